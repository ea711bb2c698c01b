// matrix.cpp: numeric and string matrices: construction, names, element access,
// the printed forms and the binary stream form.
#include "values/matrix.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <type_traits>

namespace zarn {

// --- helpers -------------------------------------------------------------

// True when x has a non-zero fractional part. Quiet on NaN and infinities (no
// floating-point flag may leak from printing or saving into the caller's checks);
// every double of magnitude 2^52 or more is an integer.
static bool HasFraction(double x) {
    // std::isless is a quiet comparison that is false on NaN, so FE_INVALID is never raised. The
    // int64 cast runs only below 2^52, where it cannot overflow. For example, 2.5 casts to 2,
    // which differs, so it has a fraction.
    return std::isless(std::fabs(x), 0x1p52) && double(int64_t(x)) != x;
}

// Adds decimals while x still shows a fraction, up to 6 in all; k is the count so far.
static int CountDecimals(double x, int k) {
    // Each step shifts one decimal to the left. For example, 0.125 takes three steps (1.25, 12.5,
    // 125) and gives 3. The cap of 6 stops values whose fraction never ends, such as 1/3.
    while (k < 6 && HasFraction(x)) {
        x *= 10;
        ++k;
    }
    return k;
}

// Appends before, text right-aligned in width, after; any byte of text, NUL too.
static void AppendPadded(std::string& out, std::string_view before, int width, std::string_view text,
                         std::string_view after) {
    out += before;
    // Text wider than width is never cut; the line simply grows past the column.
    if (int(text.size()) < width) out.append(size_t(width) - text.size(), ' ');
    out += text;
    out += after;
}

__attribute__((format(printf, 2, 3)))
static void AppendF(std::string& out, const char* fmt, ...) {
    char buf[128];
    va_list ap, again;
    va_start(ap, fmt);
    va_copy(again, ap);
    // vsnprintf uses up ap, so a copy is kept for a second pass when the text does not fit the
    // 128-byte buffer.
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n >= 0 && size_t(n) < sizeof buf) {
        out.append(buf, size_t(n));
    } else if (n > 0) {
        size_t at = out.size();
        // One extra byte is made for the NUL that vsnprintf writes; the resize after it drops that
        // byte. A negative result appends nothing.
        out.resize(at + size_t(n) + 1);
        std::vsnprintf(out.data() + at, size_t(n) + 1, fmt, again);
        out.resize(at + size_t(n));
    }
    va_end(again);
}

static int32_t AtLeastOne(int32_t n) { return n < 1 ? 1 : n; }

// Clamps a copy block into the matrix; 0 bounds mean the whole extent.
static void ClampRange(int32_t& from, int32_t& to, int32_t extent) {
    // For example, with extent 5, bounds 0..0 become 1..5, and 7..3 become 5..5, so a block always
    // has at least one row or column.
    if (from < 1) from = 1;
    if (to < 1 || to > extent) to = extent;
    if (from > extent) from = extent;
    if (to < from) to = from;
}

// The block rf..rt x cf..ct of either kind of matrix, with the names of its columns.
template <typename M>
static std::unique_ptr<MatrixBase> CopyBlock(const M& src, int32_t rf, int32_t rt, int32_t cf, int32_t ct) {
    ClampRange(rf, rt, src.rows());
    ClampRange(cf, ct, src.cols());
    std::unique_ptr<M> m;
    if constexpr (std::is_same_v<M, Matrix>)
        m = std::make_unique<M>(rt - rf + 1, ct - cf + 1, CellsUnset{});
    else
        m = std::make_unique<M>(rt - rf + 1, ct - cf + 1);
    auto* dst = m->data();
    for (int32_t r = rf; r <= rt; ++r, dst += m->cols())
        std::copy_n(src.data() + size_t(r - 1) * size_t(src.cols()) + size_t(cf - 1), m->cols(), dst);
    CopyColNames(m.get(), 1, &src, cf, ct);
    return m;
}

// Checks the print bounds and makes the empty lines: the header and one per row.
// Lower bounds of 0 are taken as 1.
static bool StartPrint(const MatrixBase& m, int32_t& rf, int32_t rt, int32_t& cf, int32_t ct,
                       std::vector<std::string>& lines) {
    lines.clear();
    // Unlike copying, printing refuses bounds outside the matrix instead of clamping them. An
    // upper bound below the lower one yields only the header line.
    if (rf < 0 || cf < 0 || rt > m.rows() || ct > m.cols()) return false;
    rf = std::max(rf, 1);
    cf = std::max(cf, 1);
    lines.resize(size_t(std::max(rt - rf + 1, 0)) + 1);
    return true;
}

static std::string ColumnLabel(const MatrixBase& m, int32_t col) {
    if (!m.colName(col).empty()) return m.colName(col).str();
    // An unnamed column is labelled by its position, for example "[,3]".
    return "[," + std::to_string(col) + "]";
}

// The one-line form: the head, then each cell as appendCell writes it; a row
// ends with ", "; the text stops with " ..." after the cell that takes it past 50.
template <typename AppendCell>
static std::string SummaryOf(const MatrixBase& m, AppendCell appendCell) {
    std::string out;
    // The head gives the shape, for example " [2, 3]: ".
    AppendF(out, " [%d, %d]: ", m.rows(), m.cols());
    for (int32_t r = 1; r <= m.rows(); ++r) {
        for (int32_t c = 1; c <= m.cols(); ++c) {
            appendCell(out, r, c);
            // The length is checked after each cell, so the text can pass 50 by a whole cell
            // before " ..." is added.
            if (out.size() > 50) return out + " ...";
        }
        out += ", ";
    }
    return out;
}

// --- MatrixBase ------------------------------------------------------

// A matrix the system cannot hand out memory for is refused with a fault, since
// filling it would drive the machine into swapping or the out-of-memory killer.
// A set limit (the fuzzers set one) refuses beyond it as well.
static uint64_t matrixMemoryLimit = 0;

// A limit of 0 turns the byte check off.
void LimitMatrixMemory(uint64_t bytes) { matrixMemoryLimit = bytes; }

static void CheckFits(int32_t rows, int32_t cols, size_t cellBytes) {
    const uint64_t cells = uint64_t(rows) * uint64_t(cols);
    // The byte limit is divided by the cell size, so it is compared as a count of cells and the
    // multiplication cannot overflow.
    if (matrixMemoryLimit && cells > matrixMemoryLimit / cellBytes)
        throw Fault("Not enough memory for a matrix of " + std::to_string(cells) + " cells");
    constexpr uint64_t kLarge = uint64_t(256) << 20;  // below this, asking the system costs more than it saves
    // Matrices of up to 256 MiB of cells skip the query of /proc/meminfo.
    if (cells <= kLarge / cellBytes) return;
    // When no MemAvailable line can be read, available stays at the maximum and nothing more is
    // refused.
    uint64_t available = UINT64_MAX;
    if (FILE* f = std::fopen("/proc/meminfo", "r")) {
        char line[128];
        unsigned long long kb = 0;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
                available = uint64_t(kb) * 1024;
                break;
            }
        std::fclose(f);
    }
    // Dividing by cellBytes + 1 refuses a matrix whose cells would take more than
    // cellBytes/(cellBytes + 1) of the available memory, which is 8/9 of it for doubles.
    if (cells > available / (cellBytes + 1))
        throw Fault("Not enough memory for a matrix of " + std::to_string(cells) + " cells");
}

const ShortName MatrixBase::kUnnamed;

MatrixBase::MatrixBase(ValueClass c, int32_t rows, int32_t cols, size_t cellBytes)
    : Value(c), rows_(AtLeastOne(rows)), cols_(AtLeastOne(cols)) {
    // The counts checked are those after AtLeastOne, so both are at least 1 and their product fits
    // in 64 bits.
    CheckFits(rows_, cols_, cellBytes);
}

bool MatrixBase::SetColName(int32_t col, std::string_view name, std::string_view fallback) {
    // A column of 0 or below names column 1.
    col = AtLeastOne(col);
    if (col > cols_) return false;
    const std::string_view given = name.empty() ? fallback : name;
    // Name storage is made only once a name is given. An empty name on an unnamed matrix allocates
    // nothing, and the first real name makes a slot for every column.
    if (names_.empty()) {
        if (given.empty()) return true;
        names_.resize(size_t(cols_));
    }
    names_[size_t(col - 1)].assign(given);
    return true;
}

std::string MatrixBase::GetColName(int32_t col) const {
    col = AtLeastOne(col);
    return col > cols_ ? std::string() : colName(col).str();
}

// The first column with exactly that name gives a selection of all its rows. sel is left untouched
// when no column matches.
bool MatrixBase::FindColumn(std::string_view name, Selection& sel) const {
    for (int32_t c = 1; c <= cols_; ++c) {
        if (colName(c).view() != name) continue;
        sel = {1, rows_, c, c};
        return true;
    }
    return false;
}

// --- Matrix --------------------------------------------------------------

Matrix::Matrix(int32_t rows, int32_t cols)
    : MatrixBase(ValueClass::Matrix, rows, cols, sizeof(double)),
      data_(size_t(rows_) * size_t(cols_), 0.0) {}

Matrix::Matrix(int32_t rows, int32_t cols, CellsUnset)
    : MatrixBase(ValueClass::Matrix, rows, cols, sizeof(double)), data_(size_t(rows_) * size_t(cols_)) {}

std::unique_ptr<MatrixBase> Matrix::CreateCopy(int32_t rf, int32_t rt, int32_t cf, int32_t ct) const {
    return CopyBlock(*this, rf, rt, cf, ct);
}

bool Matrix::Print(int32_t rf, int32_t rt, int32_t cf, int32_t ct, std::vector<std::string>& lines) const {
    if (!StartPrint(*this, rf, rt, cf, ct, lines)) return false;
    for (int32_t c = cf; c <= ct; ++c) {
        int k = 0, intWidth = 0;
        for (int32_t r = rf; r <= rt; ++r) {
            k = CountDecimals(at(r, c), k);
            // snprintf with a null buffer only measures. The width counts the integer part with
            // its leading space, for example " -12" is 4.
            intWidth = std::max(intWidth, std::snprintf(nullptr, 0, " %1.0f", at(r, c)));
        }
        std::string label = ColumnLabel(*this, c);
        // The column is wide enough for the widest integer part, the point and k decimals, or for
        // the label if that is wider. Every cell then uses k decimals, so the points line up.
        int b = std::max(intWidth + 1 + k, int(label.size()));
        AppendPadded(lines[0], " ", b, label, " ");
        for (int32_t r = rf; r <= rt; ++r) AppendF(lines[size_t(r - rf + 1)], " %*.*f ", b, k, at(r, c));
    }
    return true;
}

std::string Matrix::Summary() const {
    return SummaryOf(*this, [this](std::string& out, int32_t r, int32_t c) {
        double x = at(r, c);
        // In the summary each cell picks its own decimals, so 2 and 0.5 show as " 2" and " 0.5".
        AppendF(out, " %1.*f", CountDecimals(x, 0), x);
    });
}

void Matrix::AddRows(int32_t n) {
    if (n <= 0) return;
    // The sum is checked in 64 bits so that rows_ + n cannot wrap.
    if (int64_t(rows_) + n > std::numeric_limits<int32_t>::max()) throw Fault("Value out of range for an integer");
    rows_ += n;
    // Cells are stored row by row, so the added zero rows go at the end and existing cells keep
    // their places.
    data_.resize(size_t(rows_) * size_t(cols_), 0.0);
}

bool Matrix::SetValue(int32_t row, int32_t col, double x) {
    // SetValue takes a row or column below 1 as 1, while TryGetValue refuses it.
    row = AtLeastOne(row);
    col = AtLeastOne(col);
    if (row > rows_ || col > cols_) return false;
    at(row, col) = x;
    return true;
}

bool Matrix::TryGetValue(int32_t row, int32_t col, double& x) const {
    if (row < 1 || col < 1 || row > rows_ || col > cols_) return false;
    x = at(row, col);
    return true;
}

double Matrix::GetByIndex(int64_t i) const {
    // The index counts cells row by row from 0. An index outside the cells reads 0 instead of
    // failing.
    return i >= 0 && i < count() ? data_[size_t(i)] : 0.0;
}

bool Matrix::SetByIndex(int64_t i, double x) {
    if (i < 0 || i >= count()) return false;
    data_[size_t(i)] = x;
    return true;
}

// --- StringMatrix --------------------------------------------------------

StringMatrix::StringMatrix(int32_t rows, int32_t cols)
    : MatrixBase(ValueClass::MatrixString, rows, cols, sizeof(ShortName)),
      data_(size_t(rows_) * size_t(cols_)) {}

std::unique_ptr<MatrixBase> StringMatrix::CreateCopy(int32_t rf, int32_t rt, int32_t cf,
                                                           int32_t ct) const {
    auto copy = CopyBlock(*this, rf, rt, cf, ct);
    // The whole text is carried only into the copy of a single-cell matrix, whose one cell is the
    // cell it belongs to.
    if (count() == 1) static_cast<StringMatrix&>(*copy).wholeText_ = wholeText_;
    return copy;
}

bool StringMatrix::Print(int32_t rf, int32_t rt, int32_t cf, int32_t ct,
                         std::vector<std::string>& lines) const {
    if (!StartPrint(*this, rf, rt, cf, ct, lines)) return false;
    for (int32_t c = cf; c <= ct; ++c) {
        std::string label = ColumnLabel(*this, c);
        int w = int(label.size());
        // The width is that of the widest text, the whole text included, or of the label.
        for (int32_t r = rf; r <= rt; ++r) w = std::max(w, int(Text(r, c).size()));
        AppendPadded(lines[0], "  ", w, label, "  ");
        for (int32_t r = rf; r <= rt; ++r) {
            const std::string_view t = Text(r, c);
            // Each text is right-aligned inside its quotes.
            AppendPadded(lines[size_t(r - rf + 1)], " \"", w, t, "\" ");
        }
    }
    return true;
}

std::string StringMatrix::Summary() const {
    return SummaryOf(*this, [this](std::string& out, int32_t r, int32_t c) {
        out += " \"";
        out += Text(r, c);
        out += '"';
    });
}

bool StringMatrix::SetText(int32_t row, int32_t col, std::string_view text) {
    row = AtLeastOne(row);
    col = AtLeastOne(col);
    if (row > rows_ || col > cols_) return false;
    at(row, col).assign(text);
    // A text longer than the 25-byte cell is kept whole beside the cut cell, and a shorter one
    // clears it. Only single-cell matrices keep it.
    if (count() == 1) wholeText_.assign(text.size() > ShortName::kMax ? text : std::string_view());
    return true;
}

std::string_view StringMatrix::Text(int32_t row, int32_t col) const {
    const ShortName& cell = at(row, col);
    // The whole text stands only while the cell still holds its beginning.
    if (!wholeText_.empty() && cell.len == ShortName::kMax && wholeText_.starts_with(cell.view()))
        return wholeText_;
    return cell.view();
}

// --- queries that accept an absent matrix ---------------------------------

void GetDims(const MatrixBase* m, int32_t& rows, int32_t& cols) {
    // A null matrix reports 0 by 0.
    rows = m ? m->rows() : 0;
    cols = m ? m->cols() : 0;
}

// A null matrix counts 0 cells.
int64_t Count(const MatrixBase* m) { return m ? m->count() : 0; }

double GetValue(const MatrixBase* m, int32_t row, int32_t col) {
    // A string matrix or null reads as 0, and row and column numbers below 1 read the first.
    const Matrix* n = AsMatrix(m);
    row = AtLeastOne(row);
    col = AtLeastOne(col);
    if (!n || row > n->rows() || col > n->cols()) return 0.0;
    return n->at(row, col);
}

std::string GetText(const MatrixBase* m, int32_t row, int32_t col) {
    // Returns the whole text when one is kept, so a long single text comes back uncut.
    const StringMatrix* s = AsMatrixString(m);
    row = AtLeastOne(row);
    col = AtLeastOne(col);
    if (!s || row > s->rows() || col > s->cols()) return {};
    return std::string(s->Text(row, col));
}

void CopyColNames(MatrixBase* dest, int32_t destCol, const MatrixBase* source, int32_t srcColFrom,
                  int32_t srcColTo) {
    if (!dest || !source) return;
    destCol = AtLeastOne(destCol);
    srcColFrom = AtLeastOne(srcColFrom);
    if (destCol > dest->cols() || srcColFrom > source->cols()) return;
    srcColTo = std::min(srcColTo, source->cols());
    // The number of names copied is limited by both the source range and the room left in dest.
    // For example, source columns 2..9 into a 4-column dest at column 3 copy 2 names.
    int32_t n = std::min(srcColTo - srcColFrom + 1, dest->cols() - destCol + 1);
    // When neither matrix has names there is nothing to copy.
    if (n <= 0 || (!source->HasColNames() && !dest->HasColNames())) return;
    // Through a copy: dest and source may be the same matrix.
    std::vector<ShortName> names(static_cast<size_t>(n), ShortName{});
    for (int32_t i = 0; i < n; ++i) names[size_t(i)] = source->colName(srcColFrom + i);
    for (int32_t i = 0; i < n; ++i) dest->SetColName(destCol + i, names[size_t(i)].view());
}

// --- stream form ----------------------------------------------------------

enum : uint8_t { kCodeDouble = 1, kCodeString = 2, kCodeDouble10 = 10, kCodeInt32 = 11, kCodeUInt16 = 12,
                 // StorageCode never chooses kCodeDouble16; it is accepted only when reading, and
                 // it holds 8-byte doubles like codes 1 and 10.
                 kCodeInt16 = 13, kCodeUInt8 = 14, kCodeInt8 = 15, kCodeDouble16 = 16 };

static size_t CellSize(uint8_t code) {
    switch (code) {
    case kCodeInt32: return 4;
    case kCodeUInt16: case kCodeInt16: return 2;
    case kCodeUInt8: case kCodeInt8: return 1;
    // Codes 1, 10 and 16 all hold 8-byte doubles.
    default: return 8;
    }
}

uint8_t Matrix::StorageCode() const {
    // The NaN test comes before any ordered comparison, which would raise FE_INVALID.
    double lo = data_[0], hi = data_[0];
    for (double x : data_) {
        // x != x is true only for NaN, which is stored as a double.
        if (x != x || HasFraction(x)) return kCodeDouble;
        lo = x < lo ? x : lo;
        hi = x > hi ? x : hi;
    }
    // The narrowest type wins, and at each width signed is tried before unsigned. For example,
    // values 0..200 get kCodeUInt8 and -1..200 get kCodeInt16.
    if (lo >= -128 && hi <= 127) return kCodeInt8;
    if (lo >= 0 && hi <= 255) return kCodeUInt8;
    if (lo >= -32768 && hi <= 32767) return kCodeInt16;
    if (lo >= 0 && hi <= 65535) return kCodeUInt16;
    if (lo >= -2147483648.0 && hi <= 2147483647.0) return kCodeInt32;
    // Whole numbers beyond 32 bits, infinities included, are stored as doubles under code 10.
    return kCodeDouble10;
}

template <typename T>
static void StoreLE(unsigned char* p, T v) {
    std::memcpy(p, &v, sizeof v);
    // Bytes are stored little-endian whatever the machine's byte order.
    if constexpr (std::endian::native == std::endian::big) std::reverse(p, p + sizeof v);
}

template <typename T>
static T LoadLE(const unsigned char* p) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, p, sizeof b);
    if constexpr (std::endian::native == std::endian::big) std::reverse(b, b + sizeof b);
    T v;
    std::memcpy(&v, b, sizeof v);
    return v;
}

constexpr size_t kChunk = 1 << 16;

// Cells pass through a fixed chunk so a large matrix needs no second full-size buffer.
template <typename T>
static void WriteCellsAs(Stream& s, const double* x, size_t n) {
    // The chunk takes 64 KiB on the stack for each call.
    unsigned char buf[kChunk];
    constexpr size_t per = kChunk / sizeof(T);
    for (size_t done = 0; done < n;) {
        size_t m = std::min(per, n - done);
        // The cast keeps each value, because StorageCode chose a T whose range holds them all.
        for (size_t i = 0; i < m; ++i) StoreLE<T>(buf + i * sizeof(T), T(x[done + i]));
        s.write(buf, m * sizeof(T));
        done += m;
    }
}

template <typename T>
static void ReadCellsAs(Stream& s, double* x, size_t n) {
    unsigned char buf[kChunk];
    constexpr size_t per = kChunk / sizeof(T);
    for (size_t done = 0; done < n;) {
        size_t m = std::min(per, n - done);
        s.readExact(buf, m * sizeof(T));
        for (size_t i = 0; i < m; ++i) x[done + i] = double(LoadLE<T>(buf + i * sizeof(T)));
        done += m;
    }
}

static void WriteHead(Stream& s, uint8_t code, const MatrixBase& m) {
    s.writeByte(code);
    s.writeInt32(m.rows());
    s.writeInt32(m.cols());
    // The cell count is also written as a double, and ReadHead checks it against rows x cols.
    s.writeDouble(double(m.rows()) * double(m.cols()));
    if (m.HasColNames()) {
        // All name records go out as one block that starts at column 1's record.
        s.write(&m.colName(1), size_t(m.cols()) * sizeof(ShortName));
        return;
    }
    // Unnamed columns are written as the empty records they read as.
    static const ShortName empty[kChunk / sizeof(ShortName)] = {};
    for (size_t left = size_t(m.cols()); left > 0;) {
        const size_t n = std::min(left, std::size(empty));
        s.write(empty, n * sizeof(ShortName));
        left -= n;
    }
}

void Matrix::WriteToStream(Stream& s) const {
    uint8_t code = StorageCode();
    WriteHead(s, code, *this);
    size_t n = data_.size();
    switch (code) {
    case kCodeInt32: return WriteCellsAs<int32_t>(s, data(), n);
    case kCodeUInt16: return WriteCellsAs<uint16_t>(s, data(), n);
    case kCodeInt16: return WriteCellsAs<int16_t>(s, data(), n);
    case kCodeUInt8: return WriteCellsAs<uint8_t>(s, data(), n);
    case kCodeInt8: return WriteCellsAs<int8_t>(s, data(), n);
    }
    // On a little-endian machine the doubles are written straight from the cells.
    if constexpr (std::endian::native == std::endian::little)
        s.write(data(), n * sizeof(double));
    else
        WriteCellsAs<double>(s, data(), n);
}

// Reads rows, cols and count, and makes sure the stream holds the names and
// cellSize bytes per cell before anything is allocated.
static void ReadHead(Stream& s, size_t cellSize, int32_t& rows, int32_t& cols) {
    rows = s.readInt32();
    cols = s.readInt32();
    double count = s.readDouble();
    // Counts below 1 and a stored count that differs from rows x cols are damage.
    if (rows < 1 || cols < 1 || count != double(rows) * double(cols)) StreamFault();
    // Both counts lie below 2^31, so the product stays below 2^62.
    uint64_t cells = uint64_t(rows) * uint64_t(cols);  // < 2^62
    uint64_t nameBytes = uint64_t(cols) * sizeof(ShortName);
    uint64_t left = s.remaining();
    // Bytes are checked before allocating, so damaged counts cannot ask for a huge matrix.
    // nameBytes is compared first, so the subtraction cannot wrap.
    if (nameBytes > left || cells > (left - nameBytes) / cellSize) StreamFault();
}

// Names and text cells are read as their 26-byte records; a length beyond 25
// means damage. The bytes after the length are cleared: old writers left junk there.
static void ReadShortNames(Stream& s, ShortName* p, size_t n) {
    static_assert(sizeof(ShortName) == 26 && alignof(ShortName) == 1);
    s.readExact(p, n * sizeof(ShortName));
    for (size_t i = 0; i < n; ++i) {
        if (p[i].len > ShortName::kMax) StreamFault();
        // For example, a length of 3 clears text bytes 3 to 24.
        std::memset(p[i].text + p[i].len, 0, size_t(ShortName::kMax - p[i].len));
    }
}

void MatrixBase::ReadColNames(Stream& s) {
    // The chunk holds as many 26-byte records as fit in 64 KiB.
    ShortName chunk[kChunk / sizeof(ShortName)];
    for (size_t done = 0, total = size_t(cols_); done < total;) {
        const size_t n = std::min(std::size(chunk), total - done);
        ReadShortNames(s, chunk, n);
        for (size_t i = 0; i < n; ++i)
            if (!chunk[i].empty()) SetColName(int32_t(done + i + 1), chunk[i].view());
        done += n;
    }
}

std::unique_ptr<Matrix> Matrix::CreateFromStream(Stream& s) {
    uint8_t code = s.readByte();
    // The code byte is read here, so callers put it back before calling.
    if (code != kCodeDouble && (code < kCodeDouble10 || code > kCodeDouble16)) StreamFault();
    int32_t rows, cols;
    ReadHead(s, CellSize(code), rows, cols);
    // Cells are left unset, because the reads below fill every one of them.
    auto m = std::make_unique<Matrix>(rows, cols, CellsUnset{});
    m->ReadColNames(s);
    double* x = m->data();
    size_t n = m->data_.size();
    switch (code) {
    case kCodeInt32: ReadCellsAs<int32_t>(s, x, n); break;
    case kCodeUInt16: ReadCellsAs<uint16_t>(s, x, n); break;
    case kCodeInt16: ReadCellsAs<int16_t>(s, x, n); break;
    case kCodeUInt8: ReadCellsAs<uint8_t>(s, x, n); break;
    case kCodeInt8: ReadCellsAs<int8_t>(s, x, n); break;
    default:
        // On a little-endian machine the doubles are read straight into the cells.
        if constexpr (std::endian::native == std::endian::little)
            s.readExact(x, n * sizeof(double));
        else
            ReadCellsAs<double>(s, x, n);
    }
    return m;
}

void StringMatrix::WriteToStream(Stream& s) const {
    WriteHead(s, kCodeString, *this);
    // Text cells go out as raw 26-byte records. wholeText_ is not written, so a longer single text
    // reads back cut to its cell.
    s.write(data(), data_.size() * sizeof(ShortName));
}

std::unique_ptr<StringMatrix> StringMatrix::CreateFromStream(Stream& s) {
    int32_t rows, cols;
    // The string code byte has already been consumed by the caller.
    ReadHead(s, sizeof(ShortName), rows, cols);
    auto m = std::make_unique<StringMatrix>(rows, cols);
    m->ReadColNames(s);
    ReadShortNames(s, m->data(), m->data_.size());
    return m;
}

}  // namespace zarn
