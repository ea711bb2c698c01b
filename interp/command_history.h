// command_history.h: CommandHistory, the bounded list of lines typed at the console.
#pragma once

#include <string>
#include <vector>

namespace zarn {

class CommandHistory {
public:
    static constexpr size_t kBound = 5000;  // characters of the entries joined by line breaks

    void AddLine(const std::string& line);
    bool Previous(std::string& line);
    bool Next(std::string& line);
    bool First(std::string& line);
    bool Last(std::string& line);
    bool SaveToFile(const std::string& path) const;
    bool LoadFromFile(const std::string& path);

    const std::vector<std::string>& entries() const { return entries_; }
    size_t cursor() const { return cursor_; }

private:
    std::vector<std::string> entries_;
    size_t cursor_ = 0;
};

}  // namespace zarn
