// object.cpp: the class names of values, as the workspace listing shows them.
#include "values/object.h"

namespace zarn {

const char* TObject::className() const {
    switch (cls_) {
    case ValueClass::Matrix: return "TMatrix";
    case ValueClass::MatrixString: return "TMatrixString";
    case ValueClass::Lista: return "TLista";
    case ValueClass::Lines: return "TStringList";
    }
    return "TObject";
}

}  // namespace zarn
