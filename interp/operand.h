// operand.h: a value during evaluation, and an argument slot of a call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "values/kind.h"
#include "values/list.h"
#include "values/matrix.h"

namespace zarn {

// Where an operand's object comes from.
enum class Origin : uint8_t {
    Variable,  // a part of a variable: never released by the evaluation
    Call,      // the result of a call
    Temp,      // a temporary of the evaluation
    Name,      // a plain name not yet looked up
};

// An operand of the evaluator; the same record is an argument slot of a call
// (a slot is "owned" when it holds its object in `owned`).
struct Operand {
    std::string text;  // name, string value, or "TRUE"/"FALSE"; at most 128 characters
    int32_t rowFrom = 0, rowTo = 0, colFrom = 0, colTo = 0;  // selection; 0 = whole extent
    int32_t fieldFrom = 0, fieldTo = 0;                      // list fields; fieldFrom -1: to be created
    double number = 0;
    Origin origin = Origin::Temp;
    Kind kind = Kind::Nothing;
    Value* object = nullptr;
    std::unique_ptr<Value> owned;  // holds object when this operand owns it

    bool owns() const { return owned != nullptr; }
    void Own(std::unique_ptr<Value> o) {
        object = o.get();
        owned = std::move(o);
    }
    Selection selection() const { return {rowFrom, rowTo, colFrom, colTo}; }
    void Select(const Selection& s) {
        rowFrom = s.rowFrom; rowTo = s.rowTo; colFrom = s.colFrom; colTo = s.colTo;
    }
    // The selection with bounds of 0 resolved to the object's extent.
    Selection ResolvedSelection() const;
    // Number of cells in the selected block (0 without a matrix).
    int64_t SelectedCells() const;
    bool IsNumber() const { return kind == Kind::Integer || kind == Kind::Real; }
};

// Cuts a text to the 128 characters of an operand text or a message parameter.
inline std::string CutText(std::string_view s) { return std::string(s.substr(0, 128)); }

}  // namespace zarn
