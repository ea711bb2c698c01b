// list.cpp: List, ordered named fields of matrices, and the reader of any value's stream form.
#include "values/list.h"

namespace zarn {

// Copies every field at its full extent, so a copied list owns matrices that do not depend on the
// source's.
static std::unique_ptr<MatrixBase> CopyWhole(const MatrixBase& m) {
    return m.CreateCopy(1, m.rows(), 1, m.cols());
}

List::List(const List& other) : Value(other) {
    fields_.reserve(other.fields_.size());
    // Each field keeps its name and gets a deep copy of its matrix. Fields must hold a matrix,
    // since each value is dereferenced here.
    for (const Field& f : other.fields_) fields_.push_back({f.name, CopyWhole(*f.value)});
}

int32_t List::AddField(std::string_view name, std::unique_ptr<MatrixBase> value) {
    // ShortName cuts the name to its limit. Duplicate names are accepted, and FindField and
    // TakeField then reach only the first of them.
    fields_.push_back({ShortName(name), std::move(value)});
    return FieldCount();
}

bool List::RemoveField(std::string_view name) { return TakeField(name) != nullptr; }

std::unique_ptr<MatrixBase> List::TakeField(std::string_view name) {
    int32_t at = FindField(name);
    // FindField gives 0 for no match and 1-based positions otherwise, hence the index at - 1.
    if (at == 0) return nullptr;
    std::unique_ptr<MatrixBase> value = std::move(fields_[size_t(at - 1)].value);
    fields_.erase(fields_.begin() + (at - 1));
    return value;
}

void List::SetFieldValue(int32_t position, std::unique_ptr<MatrixBase> value) {
    // A position outside 1..count is ignored, and that field keeps its old value.
    if (position >= 1 && position <= FieldCount()) fields_[size_t(position - 1)].value = std::move(value);
}

MatrixBase* List::GetField(int32_t position, Kind* kind) const {
    if (position < 1 || position > FieldCount()) return nullptr;
    MatrixBase* v = fields_[size_t(position - 1)].value.get();
    // The kind follows the matrix's actual class: a string matrix reports MatrixString and
    // anything else reports Matrix.
    if (kind) *kind = IsMatrixString(v) ? Kind::MatrixString : Kind::Matrix;
    return v;
}

bool List::SetFieldName(int32_t position, std::string_view name) {
    if (position < 1 || position > FieldCount()) return false;
    fields_[size_t(position - 1)].name.assign(name);
    return true;
}

std::string List::GetFieldName(int32_t position) const {
    if (position == 0) position = 1;
    if (position < 1 || position > FieldCount()) return {};
    return fields_[size_t(position - 1)].name.str();
}

int32_t List::FindField(std::string_view name) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.view() == name) return int32_t(i + 1);
    return 0;
}

void List::PrintFields(int32_t from, int32_t to, std::vector<std::string>& lines) const {
    lines.clear();
    // A from of 0 is raised to 1 by the loop, and a to below from gives no lines.
    if (from < 0 || to > FieldCount()) return;
    std::vector<std::string> block;
    for (int32_t i = std::max(from, 1); i <= to; ++i) {
        const Field& f = fields_[size_t(i - 1)];
        lines.push_back(f.name.str() + ":");
        // Print clears block on each call, so each field's lines are moved out before the next
        // field is printed.
        f.value->Print(1, f.value->rows(), 1, f.value->cols(), block);
        lines.insert(lines.end(), std::make_move_iterator(block.begin()), std::make_move_iterator(block.end()));
    }
}

std::string List::Summary() const {
    std::string out;
    for (const Field& f : fields_) {
        out += f.name.view();
        out += ':';
        out += f.value->Summary();
        out += "\r\n";
    }
    return out;
}

// --- stream form ----------------------------------------------------------

void List::WriteToStream(Stream& s) const {
    // Type code 0 marks a list. CreateFromStream expects its caller to have consumed this byte
    // already.
    s.writeByte(0);
    s.writeInt32(FieldCount());
    for (const Field& f : fields_) {
        // The name goes out as its raw fixed-size record, padding bytes included.
        s.write(&f.name, sizeof(ShortName));
        f.value->WriteToStream(s);
    }
}

// Reads a matrix of either kind; a list (code 0) or any unknown code is damage here.
static std::unique_ptr<MatrixBase> ReadMatrix(Stream& s) {
    uint8_t code = s.readByte();
    if (code == 2) return StringMatrix::CreateFromStream(s);
    // A numeric code is put back because Matrix::CreateFromStream reads its own code byte, while
    // the string reader expects the byte already consumed.
    if (code == 1 || (code >= 10 && code <= 16)) {
        s.seekBack(1);
        return Matrix::CreateFromStream(s);
    }
    // StreamFault never returns, so no value is needed after it.
    StreamFault();
}

std::unique_ptr<List> List::CreateFromStream(Stream& s) {
    int32_t count = s.readInt32();
    // A negative field count is damage.
    if (count < 0) StreamFault();
    auto list = std::make_unique<List>();
    for (int32_t i = 0; i < count; ++i) {
        ShortName raw;
        s.readExact(&raw, sizeof raw);
        // A length beyond kMax is damage; otherwise the name is rebuilt from its first len bytes
        // only.
        if (raw.len > ShortName::kMax) StreamFault();
        Field f{ShortName(raw.view()), nullptr};  // drops whatever followed the text
        f.value = ReadMatrix(s);
        list->fields_.push_back(std::move(f));
    }
    return list;
}

std::unique_ptr<Value> ReadValueFromStream(Stream& s) {
    uint8_t code = s.readByte();
    if (code == 0) return List::CreateFromStream(s);
    // The code is put back so that ReadMatrix reads it again and picks the reader.
    s.seekBack(1);
    return ReadMatrix(s);
}

}  // namespace zarn
