// catalogue.h: Catalogue, a language catalogue held in memory: INI sections
// of key/value texts kept in file order, loaded from the built-in catalogues
// or a file, written back to a file, and read into the message tables.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zarn {

class Catalogue {
public:
    struct Entry {
        std::string key, value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    // The first placeholder mismatch met while loading message tables.
    struct TranslationError {
        bool flag = false;
        std::string original;     // the text that was kept
        std::string translation;  // the rejected catalogue text
    };

    // 1 English, 2 Spanish; false for any other number.
    bool LoadBuiltIn(int number);
    // False when the file cannot be read or is not a catalogue; the catalogue
    // in memory is then left as it was.
    bool LoadFile(const std::string& path);
    // Catalogue text as read from a file: UTF-8 or Latin-1, LF or CR LF.
    bool LoadText(std::string_view bytes);
    // Latin-1, CR LF line ends, a blank line between sections.
    bool SaveFile(const std::string& path) const;
    std::string Text() const;

    // Sections and keys are matched regardless of ASCII case, as in INI files.
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view defaultValue) const;
    void SetString(std::string_view section, std::string_view key, std::string_view value);
    bool HasSection(std::string_view section) const;
    void Clear();
    const std::vector<Section>& sections() const { return sections_; }

    // Reads keys firstNumber .. firstNumber + lastIndex into table[0 .. lastIndex].
    // A catalogue text replaces the current one (even when empty) only if its
    // placeholders carry the same conversion letters, or the current text is empty.
    void LoadMessages(std::string* table, int lastIndex, int firstNumber,
                      std::string_view section);
    void SaveMessages(const std::string* table, int lastIndex, int firstNumber,
                      std::string_view section);

    const TranslationError& translationError() const { return error_; }
    void ClearTranslationError() { error_ = {}; }

private:
    bool Parse(std::string_view latin1);
    const Entry* FindEntry(std::string_view section, std::string_view key) const;

    std::vector<Section> sections_;
    // Lower-cased names -> positions in sections_; keys as "section\0key".
    std::unordered_map<std::string, size_t> sectionIndex_;
    std::unordered_map<std::string, std::pair<size_t, size_t>> keyIndex_;
    TranslationError error_;
};

}  // namespace zarn
