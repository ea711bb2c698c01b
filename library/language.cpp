// language.cpp: the language functions (language, language.get, langmodel, ...).
#include "library/builtins.h"

namespace zarn {

void AddLanguageHandlers(HandlerMap&) {}

}  // namespace zarn
