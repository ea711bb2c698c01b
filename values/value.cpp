// value.cpp: the class names of values, as the workspace listing shows them.
#include "values/value.h"

namespace zarn {

const char* Value::className() const {
    switch (cls_) {
    case ValueClass::Matrix: return "TMatrix";
    case ValueClass::MatrixString: return "TMatrixString";
    case ValueClass::List: return "TLista";
    case ValueClass::Lines: return "TStringList";
    }
    return "TObject";
}

}  // namespace zarn
