// context.cpp: creation of an interpreter's process-wide state.
#include "interp/context.h"

#include "interp/catalogue.h"
#include "interp/variables.h"
#include "library/builtins.h"
#include "library/functions.h"
#include "library/random.h"
#include "plugin/host_loader.h"

namespace zarn {

void MessageParams::Set(std::string_view a, std::string_view b) {
    first = std::string(a.substr(0, 128));
    second = std::string(b.substr(0, 128));
}

Context::Context()
    : globals(std::make_unique<TTablaVariables>()),
      functions(std::make_unique<TTablaFunciones>()),
      catalogue(std::make_unique<TLangStrings>()) {
    // Removing the body of a user function removes the function.
    globals->onBodyRemoved = [this](const std::string& name) {
        if (!functions->IsInternal(name)) functions->Unregister(name);
    };
    catalogue->LoadBuiltIn(1);
    RegisterInternalFunctions(*this);
}

Context::~Context() {
    // A model this interpreter loaded goes while the services it calls still work.
    ReleaseModelAtEnd(*this);
    // Variables go first: removing function bodies reaches the function table.
    globals->onBodyRemoved = nullptr;
    globals.reset();
}

std::string Context::Message(int number) const {
    return FormatMessage(messages, number, params.first, params.second, model.message);
}

}  // namespace zarn
