// context.h: the process-wide state of one interpreter: message parameters,
// the global variables, the function table, the random generator, the language.
// The console's interpreter owns it; handlers receive it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "interp/frontend.h"
#include "interp/command_history.h"
#include "interp/messages.h"

namespace zarn {

class VariableTable;
class FunctionTable;
class Catalogue;
struct RandomSetup;

// Parameters of the message being reported: the first and second "%s".
struct MessageParams {
    std::string first, second;
    void Clear() { first.clear(); second.clear(); }
    // Sets both, each cut to 128 characters.
    void Set(std::string_view a, std::string_view b = {});
};

// The loaded model plug-in's side of the messages and the language. The
// plug-in loader fills it while a model is loaded; an empty member means no model.
struct Context;

// How switching the loaded model's language went.
enum class ModelLanguageLoad {
    Done,
    NoModel,   // no model, or it cannot switch
    Rejected,  // a translation error: the message parameters name the kept and the rejected texts
};

struct ModelHooks {
    ModelMessage message;
    // Switches the model to a language code or catalogue file.
    std::function<ModelLanguageLoad(const std::string& language)> loadLanguage;
    // Writes the model's catalogue to a file; false when it was not written.
    std::function<bool(const std::string& path)> saveLanguage;
    // Called as the interpreter ends, so that the model goes while the
    // services it calls still work.
    std::function<void(Context&)> release;
};

struct Context {
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    MessageParams params;
    std::unique_ptr<VariableTable> globals;
    std::unique_ptr<FunctionTable> functions;
    std::unique_ptr<Catalogue> catalogue;
    MessageTables messages;
    // "EN", "ES" or the full path of a catalogue file.
    std::string language = "EN";
    // Name of the variable the running statement assigns to (read by plug-ins).
    std::string assignmentTarget;
    // The shared random generator's 32-bit state.
    uint32_t randSeed = 0;
    std::unique_ptr<RandomSetup> randomSetup;
    CommandHistory history;
    // A source run recorded by `source`, run by the console after the statement.
    std::optional<SourceRequest> sourceRequest;
    Frontend* frontend = nullptr;
    ModelHooks model;

    Frontend& ui() { return frontend ? *frontend : nullFrontend; }
    // Text of message `number` with the current parameters, "Error: N" line first.
    std::string Message(int number) const;
    // A text of the program's own that no catalogue holds, in the current language.
    std::string_view InLanguage(std::string_view english, std::string_view spanish) const {
        return language == "ES" ? spanish : english;
    }

private:
    NullFrontend nullFrontend;
};

}  // namespace zarn
