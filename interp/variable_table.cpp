// variable_table.cpp: VariableTable, an AVL tree of named values, and the workspace file.
#include "interp/variable_table.h"

#include <algorithm>
#include <new>
#include <utility>

#include "values/list.h"
#include "values/matrix.h"
#include "values/stream.h"

namespace zarn {

struct VariableTable::Node {
    std::string name;
    std::unique_ptr<Value> value;
    int height = 0;  // a leaf 0, a missing subtree -1
    Node* left = nullptr;
    Node* right = nullptr;
};

// The tree helpers take the node type as a template parameter: the node is
// private to the table and these functions are not members.
namespace {

// Names compare as unsigned bytes (string_view does so), a prefix first.
int Compare(std::string_view a, std::string_view b) { return a.compare(b); }

// A name is a ShortName: only its first 25 characters count.
std::string_view Key(std::string_view name) { return name.substr(0, ShortName::kMax); }

int HeightOf(const auto* n) { return n ? n->height : -1; }

void Update(auto* n) { n->height = 1 + std::max(HeightOf(n->left), HeightOf(n->right)); }

template <class N>
N* RotateRight(N* n) {
    N* l = n->left;
    n->left = l->right;
    l->right = n;
    Update(n);
    Update(l);
    return l;
}

template <class N>
N* RotateLeft(N* n) {
    N* r = n->right;
    n->right = r->left;
    r->left = n;
    Update(n);
    Update(r);
    return r;
}

// Restores the AVL condition at n after one of its subtrees changed by one level.
template <class N>
N* Rebalance(N* n) {
    Update(n);
    const int diff = HeightOf(n->left) - HeightOf(n->right);
    if (diff > 1) {
        if (HeightOf(n->left->left) < HeightOf(n->left->right)) n->left = RotateLeft(n->left);
        return RotateRight(n);
    }
    if (diff < -1) {
        if (HeightOf(n->right->right) < HeightOf(n->right->left)) n->right = RotateRight(n->right);
        return RotateLeft(n);
    }
    return n;
}

// Inserts name, or finds it; `at` receives the node that holds the name.
template <class N>
N* Insert(N* n, std::string_view name, N*& at, bool& added) {
    if (!n) {
        at = new N{std::string(name), nullptr, 0, nullptr, nullptr};
        added = true;
        return at;
    }
    const int c = Compare(name, n->name);
    if (c == 0) {
        at = n;
        return n;
    }
    if (c < 0)
        n->left = Insert(n->left, name, at, added);
    else
        n->right = Insert(n->right, name, at, added);
    return added ? Rebalance(n) : n;
}

// Unlinks the smallest node of the subtree n into `min`.
template <class N>
N* UnlinkMin(N* n, N*& min) {
    if (!n->left) {
        min = n;
        return n->right;
    }
    n->left = UnlinkMin(n->left, min);
    return Rebalance(n);
}

// Removes name from the subtree n; its value is handed to `value`.
template <class N>
N* Erase(N* n, std::string_view name, std::unique_ptr<Value>& value, bool& found) {
    if (!n) return nullptr;
    const int c = Compare(name, n->name);
    if (c < 0) {
        n->left = Erase(n->left, name, value, found);
    } else if (c > 0) {
        n->right = Erase(n->right, name, value, found);
    } else {
        found = true;
        value = std::move(n->value);
        if (!n->left || !n->right) {
            N* child = n->left ? n->left : n->right;
            delete n;
            return child;
        }
        // Two children: the smallest name on the right takes this node's place.
        N* min = nullptr;
        n->right = UnlinkMin(n->right, min);
        n->name = std::move(min->name);
        n->value = std::move(min->value);
        delete min;
    }
    return found ? Rebalance(n) : n;
}

template <class N>
N* FindNode(N* n, std::string_view name) {
    while (n) {
        const int c = Compare(name, n->name);
        if (c == 0) return n;
        n = c < 0 ? n->left : n->right;
    }
    return nullptr;
}

template <class N>
void DeleteTree(N* n) {
    if (!n) return;
    DeleteTree(n->left);
    DeleteTree(n->right);
    delete n;
}

template <class N, class F>
void InOrder(N* n, F&& visit) {
    if (!n) return;
    InOrder(n->left, visit);
    visit(*n);
    InOrder(n->right, visit);
}

bool IsBody(const Value* v) { return v && v->valueClass() == ValueClass::Lines; }

// Function bodies live only in memory; everything else has a stream form.
bool IsWritable(const Value* v) { return IsAnyMatrix(v) || AsList(v); }

void WriteValue(const Value* v, Stream& s) {
    if (const List* l = AsList(v))
        l->WriteToStream(s);
    else
        AsAnyMatrix(v)->WriteToStream(s);
}

bool IsNameLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == 209 || c == 241;  // Ñ ñ
}

}  // namespace

VariableTable::~VariableTable() { DeleteTree(root_); }

VariableTable::Hold::~Hold() {
    if (--table_.holds_ == 0) table_.retired_.clear();
}

void VariableTable::Retire(std::unique_ptr<Value> value) {
    if (holds_ > 0 && value) retired_.push_back(std::move(value));
}

Value* VariableTable::Store(std::string_view name, std::unique_ptr<Value> value) {
    const std::string_view key = Key(name);
    Node* at = nullptr;
    bool added = false;
    root_ = Insert(root_, key, at, added);
    std::unique_ptr<Value> previous = std::exchange(at->value, std::move(value));
    Retire(std::move(previous));
    if (added) {
        ++count_;
        if (!global_ && onNameAdded) onNameAdded(std::string(key));
    }
    return at->value.get();
}

Value* VariableTable::Find(std::string_view name) {
    const std::string_view key = Key(name);
    if (Node* n = FindNode(root_, key)) return n->value.get();
    if (!global_) return nullptr;
    // A function body sees global matrices and lists as private copies; bodies
    // themselves are not copied (a call from a body finds no body).
    const Value* g = global_->Find(key);
    if (!IsWritable(g)) return nullptr;
    return Store(key, g->clone());
}

bool VariableTable::Remove(std::string_view name) {
    const std::string key(Key(name));
    std::unique_ptr<Value> value;
    bool found = false;
    root_ = Erase(root_, key, value, found);
    if (!found) return false;
    --count_;
    // Callbacks run once the tree is consistent again.
    if (IsBody(value.get()) && onBodyRemoved) onBodyRemoved(key);
    if (!global_ && onNameRemoved) onNameRemoved(key);
    Retire(std::move(value));
    return true;
}

std::unique_ptr<Value> VariableTable::Detach(std::string_view name) {
    Node* n = FindNode(root_, Key(name));
    return n ? std::move(n->value) : nullptr;
}

void VariableTable::Clear() {
    std::vector<std::pair<std::string, bool>> gone;  // name, held a function body
    InOrder(root_, [&](Node& n) {
        gone.emplace_back(std::move(n.name), IsBody(n.value.get()));
        Retire(std::move(n.value));
    });
    DeleteTree(root_);
    root_ = nullptr;
    count_ = 0;
    const bool clearedAtOnce = !global_ && onCleared;
    for (const auto& [name, body] : gone) {
        if (body && onBodyRemoved) onBodyRemoved(name);
        if (!global_ && !clearedAtOnce && onNameRemoved) onNameRemoved(name);
    }
    if (clearedAtOnce) onCleared();
}

std::vector<VariableTable::Entry> VariableTable::Listing() const {
    std::vector<Entry> out;
    out.reserve(size_t(count_));
    InOrder(root_, [&](const Node& n) { out.push_back({n.name, n.value.get()}); });
    return out;
}

std::string VariableTable::ListingText() const {
    std::string text;
    InOrder(root_, [&](const Node& n) {
        text += n.name;
        text += ':';
        if (n.value) text += n.value->className();
        text += ',';
    });
    return text;
}

VariableTable::SaveResult VariableTable::SaveWorkspace(const std::string& fileName) const {
    if (count_ == 0) return SaveResult::Empty;
    FileStream s(fileName, FileStream::Write);
    if (!s.ok()) return SaveResult::Failed;
    int32_t written = 0;
    InOrder(root_, [&](const Node& n) { written += IsWritable(n.value.get()); });
    try {
        s.writeInt32(written);
        InOrder(root_, [&](const Node& n) {
            if (!IsWritable(n.value.get())) return;
            const ShortName name(n.name);
            s.write(&name, sizeof name);
            WriteValue(n.value.get(), s);
        });
    } catch (const Fault&) {
        return SaveResult::Failed;  // the stream drops the partial file
    }
    return s.close() ? SaveResult::Saved : SaveResult::Failed;
}

// All or nothing: entries are read aside and stored only once the whole file has been read.
bool VariableTable::LoadWorkspace(const std::string& fileName) {
    FileStream s(fileName, FileStream::Read);
    return s.ok() && LoadWorkspace(s);
}

bool VariableTable::LoadWorkspace(Stream& s) {
    std::vector<std::pair<std::string, std::unique_ptr<Value>>> entries;
    try {
        // The count is not trusted: every reader checks sizes against what is left.
        const int32_t count = s.readInt32();
        // An entry is at least its name and a type code.
        if (count < 0 || uint64_t(count) * (sizeof(ShortName) + 1) > s.remaining()) return false;
        for (int32_t i = 0; i < count; ++i) {
            ShortName name;
            s.readExact(&name, sizeof name);
            if (name.len == 0 || name.len > ShortName::kMax) return false;
            std::unique_ptr<Value> value = ReadValueFromStream(s);
            entries.emplace_back(std::string(name.view()), std::move(value));
        }
    } catch (const Fault&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (auto& [name, value] : entries) Store(name, std::move(value));
    return true;
}

VariableTable::NameProblem VariableTable::CheckName(std::string_view name, std::string* badChar,
                                                   size_t* badPosition) {
    if (name.size() > 14) return NameProblem::TooLong;
    if (name.empty() || !IsNameLetter(static_cast<unsigned char>(name[0]))) return NameProblem::FirstLetter;
    for (size_t i = 1; i < name.size(); ++i) {
        const unsigned char c = name[i];
        if (IsNameLetter(c) || (c >= '0' && c <= '9') || c == '_') continue;
        if (badChar) badChar->assign(1, char(c));
        if (badPosition) *badPosition = i + 1;
        return NameProblem::BadCharacter;
    }
    return NameProblem::None;
}

int VariableTable::Height() const { return HeightOf(root_); }

}  // namespace zarn
