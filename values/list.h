// list.h: List, the language's record value: ordered named fields of matrices.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "values/kind.h"
#include "values/matrix.h"

namespace zarn {

class List : public Value {
public:
    List() : Value(ValueClass::List) {}
    List(const List& other);
    List& operator=(const List&) = delete;

    std::unique_ptr<Value> clone() const override { return std::make_unique<List>(*this); }
    std::unique_ptr<List> CreateCopy() const { return std::make_unique<List>(*this); }
    // Reads the stream form; the type code 0 has been consumed. Raises Fault("er").
    static std::unique_ptr<List> CreateFromStream(Stream& s);
    void WriteToStream(Stream& s) const;

    // Appends a field (name cut to 25 characters); returns its 1-based position.
    int32_t AddField(std::string_view name, std::unique_ptr<MatrixBase> value);
    bool RemoveField(std::string_view name);
    // Takes the first field of that name out of the list; null when there is none.
    std::unique_ptr<MatrixBase> TakeField(std::string_view name);
    void SetFieldValue(int32_t position, std::unique_ptr<MatrixBase> value);
    // The value at a 1-based position, or null outside 1..count; kind 6 or 7.
    MatrixBase* GetField(int32_t position, Kind* kind = nullptr) const;
    bool SetFieldName(int32_t position, std::string_view name);
    // Position 0 is taken as 1; outside the list the name is empty.
    std::string GetFieldName(int32_t position) const;
    int32_t FieldCount() const { return int32_t(fields_.size()); }
    // 1-based position of the first field of that exact name, 0 when none.
    int32_t FindField(std::string_view name) const;

    // Each field from..to: "name:" then its matrix printed whole. Nothing unless
    // from >= 0 and to <= count.
    void PrintFields(int32_t from, int32_t to, std::vector<std::string>& lines) const;
    // "name:" + the matrix summary + CR LF, for each field.
    std::string Summary() const;

private:
    struct Field {
        ShortName name;
        std::unique_ptr<MatrixBase> value;
    };
    std::vector<Field> fields_;
};

inline List* AsList(Value* o) { return o && o->valueClass() == ValueClass::List ? static_cast<List*>(o) : nullptr; }
inline const List* AsList(const Value* o) { return o && o->valueClass() == ValueClass::List ? static_cast<const List*>(o) : nullptr; }

// Reads any value stream form (type code 0 list, 1 and 10..16 numeric, 2 string),
// the stream standing on the type code. Raises Fault("er") on any other code.
std::unique_ptr<Value> ReadValueFromStream(Stream& s);

}  // namespace zarn
