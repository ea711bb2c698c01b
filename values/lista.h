// lista.h: TLista, the language's record value: ordered named fields of matrices.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "values/kind.h"
#include "values/matrix.h"

namespace zarn {

class TLista : public TObject {
public:
    TLista() : TObject(ValueClass::Lista) {}
    TLista(const TLista& other);
    TLista& operator=(const TLista&) = delete;

    std::unique_ptr<TObject> clone() const override { return std::make_unique<TLista>(*this); }
    std::unique_ptr<TLista> CreateCopy() const { return std::make_unique<TLista>(*this); }
    // Reads the stream form; the type code 0 has been consumed. Raises TFault("er").
    static std::unique_ptr<TLista> CreateFromStream(TStream& s);
    void WriteToStream(TStream& s) const;

    // Appends a field (name cut to 25 characters); returns its 1-based position.
    int32_t AddField(std::string_view name, std::unique_ptr<TMatrixAbstract> value);
    bool RemoveField(std::string_view name);
    void SetFieldValue(int32_t position, std::unique_ptr<TMatrixAbstract> value);
    // The value at a 1-based position, or null outside 1..count; kind 6 or 7.
    TMatrixAbstract* GetField(int32_t position, Kind* kind = nullptr) const;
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
        TNombre name;
        std::unique_ptr<TMatrixAbstract> value;
    };
    std::vector<Field> fields_;
};

inline TLista* AsLista(TObject* o) { return o && o->valueClass() == ValueClass::Lista ? static_cast<TLista*>(o) : nullptr; }
inline const TLista* AsLista(const TObject* o) { return o && o->valueClass() == ValueClass::Lista ? static_cast<const TLista*>(o) : nullptr; }

// Reads any value stream form (type code 0 list, 1 and 10..16 numeric, 2 string),
// the stream standing on the type code. Raises TFault("er") on any other code.
std::unique_ptr<TObject> ReadValueFromStream(TStream& s);

}  // namespace zarn
