// command_history.cpp: CommandHistory, the console's command history and its file.
#include "interp/command_history.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string_view>

#include "text/text_encoding.h"
#include "values/atomic_file.h"

namespace zarn {

namespace {

// Entries are joined with CR LF, the program's line break.
constexpr size_t kBreak = 2;

size_t JoinedLength(const std::vector<std::string>& entries) {
    if (entries.empty()) return 0;
    size_t n = kBreak * (entries.size() - 1);
    for (const std::string& e : entries) n += e.size();
    return n;
}

}  // namespace

void CommandHistory::AddLine(const std::string& line) {
    if (line.empty()) return;
    size_t joined = JoinedLength(entries_);
    size_t drop = 0;
    while (joined > kBound) {
        joined -= entries_[drop].size();
        joined -= drop + 1 < entries_.size() ? kBreak : 0;
        ++drop;
    }
    entries_.erase(entries_.begin(), entries_.begin() + drop);
    entries_.push_back(line);
    cursor_ = entries_.size();
}

bool CommandHistory::Previous(std::string& line) {
    line.clear();
    if (entries_.empty()) return false;
    if (cursor_ > 0) --cursor_;
    line = entries_[cursor_];
    return true;
}

bool CommandHistory::Next(std::string& line) {
    line.clear();
    if (cursor_ + 1 < entries_.size()) {
        line = entries_[++cursor_];
        return true;
    }
    cursor_ = entries_.size();
    return false;
}

bool CommandHistory::First(std::string& line) {
    line.clear();
    if (entries_.empty()) return false;
    cursor_ = 0;
    line = entries_.front();
    return true;
}

bool CommandHistory::Last(std::string& line) {
    line.clear();
    if (entries_.empty()) return false;
    cursor_ = entries_.size() - 1;
    line = entries_.back();
    return true;
}

// Latin-1 with CR LF line ends, as the program's other text files.
bool CommandHistory::SaveToFile(const std::string& path) const {
    std::string text;
    text.reserve(JoinedLength(entries_) + kBreak);
    for (const std::string& e : entries_) text.append(e).append("\r\n");
    return WriteFileAtomically(path, text);
}

// Lines end in LF or CR LF; the file may be UTF-8 or Latin-1 (ToLatin1).
// On failure the entries stay as they were.
bool CommandHistory::LoadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;

    const std::string text = ToLatin1(bytes);

    std::vector<std::string> lines;
    for (size_t pos = 0; pos < text.size();) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos) eol = text.size();
        size_t end = eol;
        if (end > pos && text[end - 1] == '\r') --end;
        lines.emplace_back(text, pos, end - pos);
        pos = eol + 1;
    }
    entries_ = std::move(lines);
    cursor_ = entries_.size();
    return true;
}

}  // namespace zarn
