// catalogue.cpp: Catalogue, reading and writing INI language catalogues.
#include "text/catalogue.h"

#include <cstdio>
#include <memory>
#include <string>

#include "text/text_encoding.h"
#include "values/atomic_file.h"
#include "text/text_format.h"

namespace zarn::embedded {
std::string_view find(std::string_view fileName);
}

namespace zarn {

namespace {

// Only ASCII letters are folded, one byte at a time, so Latin-1 letters such as 0xC9 and 0xE9 stay
// distinct and name different sections or keys.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Joins the two lower-cased names with a NUL byte, so "ab" + "c" and "a" + "bc" give different
// index names. Parse rejects any text holding a NUL for this reason.
std::string KeyIndexName(std::string_view section, std::string_view key) {
    std::string name = Lower(section);
    name += '\0';
    name += Lower(key);
    return name;
}

// Strips only spaces and tabs. A line of nothing but blanks gives an empty view.
std::string_view Trim(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A line of an INI file cannot hold a line break; keep it as the "\n" the
// formatter expands.
void AppendOneLine(std::string& out, std::string_view value) {
    // A CR LF pair becomes one "\n". The CR is skipped and the LF that follows writes it. A lone
    // CR or LF also becomes "\n".
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') continue;
        if (c == '\r' || c == '\n') out += "\\n";
        else out += c;
    }
}

bool ReadFile(const std::string& path, std::string& bytes) {
    // The deleter closes the file on every return path, including the early one.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"),
                                                           &std::fclose);
    if (!f) return false;
    char buf[1 << 14];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) bytes.append(buf, n);
    // fread returning 0 means either end of file or an error. ferror tells the two apart, so a
    // read that fails partway reports failure instead of a short catalogue.
    return !std::ferror(f.get());
}

}  // namespace

bool Catalogue::LoadBuiltIn(int number) {
    // The numbers map to the embedded files "en.ini" and "es.ini". An empty view from the lookup
    // counts as failure.
    if (number != 1 && number != 2) return false;
    const std::string_view bytes = embedded::find(number == 1 ? "en.ini" : "es.ini");
    return !bytes.empty() && Parse(bytes);
}

bool Catalogue::LoadFile(const std::string& path) {
    std::string bytes;
    return ReadFile(path, bytes) && LoadText(bytes);
}

bool Catalogue::LoadText(std::string_view bytes) {
    // Parse works on Latin-1, so UTF-8 input is converted first. Pure ASCII or Latin-1 bytes pass
    // through unchanged.
    return Parse(ToLatin1(bytes));
}

// Builds the new catalogue aside so that a malformed text leaves the current one intact.
bool Catalogue::Parse(std::string_view text) {
    // A NUL would break the "section\0key" index names, so such text is refused outright.
    if (text.find('\0') != std::string_view::npos) return false;
    Catalogue fresh;
    std::string section;
    bool inSection = false;
    while (!text.empty()) {
        const size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // The last line may have no LF. In that case the rest of the text is consumed, which ends
        // the loop.
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::string_view trimmed = Trim(line);
        if (trimmed.empty() || trimmed.front() == ';') continue;
        if (trimmed.front() == '[') {
            // "[]" is shorter than 3 and is rejected, and so is a header with text after the "]".
            if (trimmed.size() < 3 || trimmed.back() != ']') return false;
            section = Trim(trimmed.substr(1, trimmed.size() - 2));
            if (section.empty()) return false;
            // A repeated header, in any ASCII case, reopens the first section of that name. Its
            // entries append there and the first spelling is kept.
            if (!fresh.HasSection(section)) fresh.sections_.push_back({section, {}});
            fresh.sectionIndex_.try_emplace(Lower(section), fresh.sections_.size() - 1);
            inSection = true;
            continue;
        }
        // The '=' is searched in the untrimmed line. Only the key is trimmed; the value keeps its
        // blanks. For example, "1 = Hi " stores key "1" and value " Hi ".
        const size_t eq = line.find('=');
        // Any key line before the first header, or without '=', makes the whole text invalid.
        if (!inSection || eq == std::string_view::npos) return false;
        const std::string_view key = Trim(line.substr(0, eq));
        if (key.empty()) return false;
        // The first of repeated keys wins, as INI readers do.
        if (!fresh.FindEntry(section, key)) fresh.SetString(section, key, line.substr(eq + 1));
    }
    // These moves happen only after every line has been accepted. The translation error record is
    // left untouched.
    sections_ = std::move(fresh.sections_);
    sectionIndex_ = std::move(fresh.sectionIndex_);
    keyIndex_ = std::move(fresh.keyIndex_);
    return true;
}

std::string Catalogue::Text() const {
    std::string out;
    for (const Section& s : sections_) {
        // Writing CR LF before each later header, right after the previous line's CR LF, yields
        // the blank line between sections. An empty catalogue gives an empty string.
        if (!out.empty()) out += "\r\n";
        out += '[';
        out += s.name;
        out += "]\r\n";
        for (const Entry& e : s.entries) {
            out += e.key;
            out += '=';
            AppendOneLine(out, e.value);
            out += "\r\n";
        }
    }
    return out;
}

bool Catalogue::SaveFile(const std::string& path) const {
    return WriteFileAtomically(path, Text());
}

const Catalogue::Entry* Catalogue::FindEntry(std::string_view section,
                                                   std::string_view key) const {
    const auto it = keyIndex_.find(KeyIndexName(section, key));
    if (it == keyIndex_.end()) return nullptr;
    // The pair holds the section's position in sections_ and then the entry's position within it.
    // The pointer stays valid only until the next SetString or load changes these vectors.
    return &sections_[it->second.first].entries[it->second.second];
}

std::string Catalogue::GetString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
    const Entry* e = FindEntry(section, key);
    return std::string(e ? std::string_view(e->value) : defaultValue);
}

void Catalogue::SetString(std::string_view section, std::string_view key,
                             std::string_view value) {
    // Inserting first tells in one lookup whether the key is new. A new slot holds a placeholder
    // pair until it is filled in below.
    const auto [keyIt, newKey] = keyIndex_.try_emplace(KeyIndexName(section, key));
    if (!newKey) {
        // An existing key keeps its first spelling and position; only the value changes.
        sections_[keyIt->second.first].entries[keyIt->second.second].value = value;
        return;
    }
    // sections_.size() is the position the new section takes with the push_back below.
    const auto [sectionIt, newSection] = sectionIndex_.try_emplace(Lower(section), sections_.size());
    if (newSection) sections_.push_back({std::string(section), {}});
    std::vector<Entry>& entries = sections_[sectionIt->second].entries;
    // entries.size() is read before the push, so it is the new entry's position.
    keyIt->second = {sectionIt->second, entries.size()};
    entries.push_back({std::string(key), std::string(value)});
}

bool Catalogue::HasSection(std::string_view section) const {
    return sectionIndex_.contains(Lower(section));
}

void Catalogue::Clear() {
    sections_.clear();
    sectionIndex_.clear();
    keyIndex_.clear();
}

void Catalogue::LoadMessages(std::string* table, int lastIndex, int firstNumber,
                                std::string_view section) {
    // The table must hold lastIndex + 1 strings. For example, firstNumber 100 reads keys "100" to
    // "100 + lastIndex" into table[0] onward.
    for (int i = 0; i <= lastIndex; ++i) {
        std::string& current = table[i];
        // The current text is the default, so a missing key leaves that slot unchanged.
        std::string text = GetString(section, std::to_string(firstNumber + i), current);
        // For example, current "%d files" gives letters "d" while "%s files" gives "s". The
        // catalogue text is then rejected and the current one kept. Only the first such mismatch
        // is recorded until ClearTranslationError.
        if (!current.empty() && ConversionLetters(current) != ConversionLetters(text)) {
            if (!error_.flag) error_ = {true, current, std::move(text)};
            continue;
        }
        current = std::move(text);
    }
}

void Catalogue::SaveMessages(const std::string* table, int lastIndex, int firstNumber,
                                std::string_view section) {
    // Keys already present are overwritten in place. New keys are appended to the section in table
    // order.
    for (int i = 0; i <= lastIndex; ++i)
        SetString(section, std::to_string(firstNumber + i), table[i]);
}

}  // namespace zarn
