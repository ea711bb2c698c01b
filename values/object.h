// object.h: the base of every value a variable, list field or argument can hold.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zarn {

// Each value tells its class by a tag of its own: values cross the plug-in
// boundary, where dynamic_cast and typeid are not reliable.
enum class ValueClass : uint8_t { Matrix, MatrixString, Lista, Lines };

class TObject {
public:
    virtual ~TObject() = default;
    ValueClass valueClass() const { return cls_; }
    // "TMatrix", "TMatrixString", "TLista" or "TStringList": the names `ls` shows.
    const char* className() const;
    virtual std::unique_ptr<TObject> clone() const = 0;

protected:
    explicit TObject(ValueClass c) : cls_(c) {}
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;

private:
    ValueClass cls_;
};

using ObjectPtr = std::unique_ptr<TObject>;

// Text lines: help texts, messages and the bodies of user functions.
class TLines : public TObject {
public:
    TLines() : TObject(ValueClass::Lines) {}
    explicit TLines(std::vector<std::string> l) : TObject(ValueClass::Lines), lines(std::move(l)) {}
    std::unique_ptr<TObject> clone() const override { return std::make_unique<TLines>(*this); }

    std::vector<std::string> lines;
};

}  // namespace zarn
