// context.cpp: creation of an interpreter's process-wide state.
#include "interp/context.h"

#include <utility>

#include "interp/function_table.h"
#include "interp/random_setup.h"
#include "interp/variable_table.h"
#include "text/catalogue.h"

namespace zarn {

void MessageParams::Set(std::string_view a, std::string_view b) {
    first = std::string(a.substr(0, 128));
    second = std::string(b.substr(0, 128));
}

Context::Context()
    : globals(std::make_unique<VariableTable>()),
      functions(std::make_unique<FunctionTable>()),
      catalogue(std::make_unique<Catalogue>()) {
    // Removing the body of a user function removes the function.
    globals->onBodyRemoved = [this](const std::string& name) {
        if (!functions->IsInternal(name)) functions->Unregister(name);
    };
    catalogue->LoadBuiltIn(1);
}

Context::~Context() {
    // A model this interpreter loaded goes while the services it calls still work.
    // (The hook clears the hooks, itself among them: call a copy.)
    if (const auto release = std::exchange(model.release, nullptr)) release(*this);
    // Variables go first: removing function bodies reaches the function table.
    globals->onBodyRemoved = nullptr;
    globals.reset();
}

std::string Context::Message(int number) const {
    return FormatMessage(messages, number, params.first, params.second, model.message);
}

}  // namespace zarn
