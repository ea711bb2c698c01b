// value.h: the base of every value a variable, list field or argument can hold.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zarn {

// Each value tells its class by a tag of its own: values cross the plug-in
// boundary, where dynamic_cast and typeid are not reliable.
enum class ValueClass : uint8_t { Matrix, MatrixString, List, Lines };

class Value {
public:
    virtual ~Value() = default;
    ValueClass valueClass() const { return cls_; }
    // "TMatrix", "TMatrixString", "TLista" or "TStringList": the names `ls` shows.
    const char* className() const;
    virtual std::unique_ptr<Value> clone() const = 0;

protected:
    explicit Value(ValueClass c) : cls_(c) {}
    Value(const Value&) = default;
    Value& operator=(const Value&) = default;

private:
    ValueClass cls_;
};

using ValuePtr = std::unique_ptr<Value>;

// Text lines: help texts, messages and the bodies of user functions.
class TextLines : public Value {
public:
    TextLines() : Value(ValueClass::Lines) {}
    explicit TextLines(std::vector<std::string> l) : Value(ValueClass::Lines), lines(std::move(l)) {}
    std::unique_ptr<Value> clone() const override { return std::make_unique<TextLines>(*this); }

    std::vector<std::string> lines;
};

}  // namespace zarn
