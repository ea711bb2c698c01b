// variable_table.h: VariableTable, the AVL tree of named values, and the workspace file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "values/stream.h"
#include "values/value.h"

namespace zarn {

class VariableTable {
public:
    // A local table (global != null) copies missing names from the global one on Find.
    explicit VariableTable(VariableTable* global = nullptr) : global_(global) {}
    ~VariableTable();
    VariableTable(const VariableTable&) = delete;
    VariableTable& operator=(const VariableTable&) = delete;

    // Called with the name of a removed user-function body (so the function table
    // can drop the function), and when names come and go (syntax hints).
    std::function<void(const std::string&)> onBodyRemoved;
    std::function<void(const std::string&)> onNameAdded;
    std::function<void(const std::string&)> onNameRemoved;
    // Called once by Clear instead of onNameRemoved for each name, when set.
    std::function<void()> onCleared;

    // Inserts or replaces (the previous value is released). Returns the stored value.
    Value* Store(std::string_view name, std::unique_ptr<Value> value);
    // Exact lookup; a local table copies a missing name from the global table.
    Value* Find(std::string_view name);
    // Releases the entry and its value; false if absent.
    bool Remove(std::string_view name);
    // The entry keeps its name but gives up its value, which is returned.
    std::unique_ptr<Value> Detach(std::string_view name);
    void Clear();
    int32_t Count() const { return count_; }
    // Names with the class names of their values, in ascending name order.
    struct Entry {
        std::string name;
        const Value* value;
    };
    std::vector<Entry> Listing() const;
    // "name:Class," for each entry, in name order.
    std::string ListingText() const;

    enum class SaveResult { Saved, Empty /* no file made */, Failed /* not created or not written */ };
    SaveResult SaveWorkspace(const std::string& fileName) const;
    // False on any failure, and then no variable changes.
    bool LoadWorkspace(const std::string& fileName);
    bool LoadWorkspace(Stream& s);

    enum class NameProblem {
        None,
        TooLong,       // longer than 14 characters (message 51)
        FirstLetter,   // not starting with a letter (52)
        BadCharacter,  // a character other than letters, digits and "_" (53)
    };
    // The first rule a variable name breaks; for a bad character, that character
    // and its 1-based position.
    static NameProblem CheckName(std::string_view name, std::string* badChar = nullptr,
                                 size_t* badPosition = nullptr);

    // While a Hold lives, values the table lets go of (replaced, removed,
    // cleared) are kept until the last Hold ends: a running statement may
    // still read or write them.
    class Hold {
    public:
        explicit Hold(VariableTable& table) : table_(table) { ++table_.holds_; }
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        VariableTable& table_;
    };

    // A value taken out of one of the table's values (a list's field) is let go
    // of the same way: kept while a Hold lives, else released at once.
    void Retire(std::unique_ptr<Value> value);

    // Tree height (a leaf 0), for tests of the balance.
    int Height() const;

private:
    struct Node;
    Node* root_ = nullptr;
    int32_t count_ = 0;
    VariableTable* global_;
    int holds_ = 0;
    std::vector<std::unique_ptr<Value>> retired_;
};

}  // namespace zarn
