// messages.cpp: the message tables and the formatter that turns a numbered
// message and its parameters into the text shown to the user.
#include "interp/messages.h"

#include <string>

#include "text/catalogue.h"
#include "text/text_format.h"

namespace zarn {

MessageTables::MessageTables() {
    // The English catalogue is the one source of the texts.
    Catalogue english;
    english.LoadBuiltIn(1);
    LoadMessageTables(english, *this);
}

const std::string* MessageTables::Find(int number) const {
    if (number >= 0 && number < static_cast<int>(error.size())) return &error[number];
    if (number >= 101 && number < 101 + static_cast<int>(errorFunc.size()))
        return &errorFunc[number - 101];
    return nullptr;
}

constexpr size_t kMaxParam = 128;

// Calls fn(table, lastIndex, firstNumber, section) for each of the three tables.
template <class Tables, class Fn>
static void ForEachTable(Tables& t, Fn fn) {
    const auto last = [](const auto& a) { return static_cast<int>(a.size()) - 1; };
    fn(t.error.data(), last(t.error), 0, "MsgError");
    fn(t.info.data(), last(t.info), 0, "MsgInfo");
    fn(t.errorFunc.data(), last(t.errorFunc), 101, "MsgErrorFunc");
}

bool LoadMessageTables(Catalogue& catalogue, MessageTables& tables) {
    catalogue.ClearTranslationError();
    ForEachTable(tables, [&](std::string* table, int last, int first, std::string_view section) {
        catalogue.LoadMessages(table, last, first, section);
    });
    return !catalogue.translationError().flag;
}

void SaveMessageTables(Catalogue& catalogue, const MessageTables& tables) {
    ForEachTable(tables,
                 [&](const std::string* table, int last, int first, std::string_view section) {
                     catalogue.SaveMessages(table, last, first, section);
                 });
}

std::string FormatMessage(const MessageTables& tables, int number, std::string_view first,
                          std::string_view second, const ModelMessage& modelText) {
    first = first.substr(0, kMaxParam);
    second = second.substr(0, kMaxParam);
    const std::string numberText = std::to_string(number);
    const std::string* text = tables.Find(number);
    std::optional<std::string> worded;
    if (!text && modelText) worded = modelText(number);
    std::string body;
    if (worded) {
        // Worded by the model already: formatting it again would misread a "%" in it.
        body = std::move(*worded);
    } else if (text && number != 0) {
        body = FormatText(*text, {first, second});
    } else {
        body = FormatText(tables.error[0], {numberText, first, second});
    }
    return ExpandLineBreaks("Error: " + numberText + "\r\n" + body);
}

}  // namespace zarn
