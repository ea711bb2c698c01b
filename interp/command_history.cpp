// command_history.cpp: CommandHistory, the console's command history and its file.
#include "interp/command_history.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "text/text_encoding.h"
#include "values/atomic_file.h"
#include "values/regular_file.h"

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

// Reads the end of a regular file that can hold the bound: an older history
// beyond it would be dropped anyway, and a device or a pipe is no history.
bool ReadHistoryBytes(const std::string& path, std::string& bytes) {
    uint64_t size = 0;
    const int fd = OpenRegularFile(path, size);
    if (fd < 0) return false;
    // Room for the bound in UTF-8 with CR LF line ends.
    constexpr uint64_t kMostBytes = 4 * CommandHistory::kBound;
    const off_t from = off_t(size > kMostBytes ? size - kMostBytes : 0);
    bytes.assign(size_t(std::min(size, kMostBytes)), '\0');
    bool ok = true;
    size_t got = 0;
    while (ok && got < bytes.size()) {
        const ssize_t n = pread(fd, bytes.data() + got, bytes.size() - got, from + off_t(got));
        if (n < 0 && errno == EINTR) continue;
        ok = n >= 0;
        if (n <= 0) break;
        got += size_t(n);
    }
    close(fd);
    bytes.resize(got);
    // A cut first line is no command.
    if (ok && from > 0) {
        const size_t eol = bytes.find('\n');
        bytes.erase(0, eol == std::string::npos ? bytes.size() : eol + 1);
    }
    return ok;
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
// The newest entries within the bound are kept; on failure the entries stay as they were.
bool CommandHistory::LoadFromFile(const std::string& path) {
    std::string bytes;
    if (!ReadHistoryBytes(path, bytes)) return false;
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
    size_t joined = JoinedLength(lines), drop = 0;
    while (joined > kBound && drop + 1 < lines.size()) joined -= lines[drop++].size() + kBreak;
    lines.erase(lines.begin(), lines.begin() + drop);
    entries_ = std::move(lines);
    cursor_ = entries_.size();
    return true;
}

}  // namespace zarn
