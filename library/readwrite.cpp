// readwrite.cpp: the delimited text matrix format: splitting lines into
// fields, number conversion, the two reading passes and the writer.
#include "library/readwrite.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <span>

#include "interp/messages.h"
#include "library/builtins.h"
#include "text/text_encoding.h"
#include "values/atomic_file.h"
#include "values/fault.h"

namespace zarn {

namespace {


bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Lines end in LF or CR LF; a last line without its end still counts.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}

    bool Next(std::string_view& line) {
        if (pos_ >= text_.size()) return false;
        const char* start = text_.data() + pos_;
        const size_t left = text_.size() - pos_;
        const void* eol = std::memchr(start, '\n', left);
        size_t len = eol ? size_t(static_cast<const char*>(eol) - start) : left;
        pos_ += len + 1;
        if (len > 0 && start[len - 1] == '\r') --len;
        line = {start, len};
        ++number_;
        return true;
    }
    int64_t number() const { return number_; }
    size_t position() const { return pos_; }

private:
    std::string_view text_;
    size_t pos_ = 0;
    int64_t number_ = 0;
};

// The part of a data line that holds fields: cut at the first comment mark.
std::string_view CleanLine(std::string_view line, const ReadOptions& o) {
    if (o.comment.empty()) return line;
    const size_t p = o.comment.size() == 1 ? line.find(o.comment[0]) : line.find(o.comment);
    return p == std::string_view::npos ? line : line.substr(0, p);
}

// Where the first separator of rest + sep begins: an occurrence may start in
// the rest's last characters. rest holds no whole separator.
size_t AppendedSeparatorAt(std::string_view rest, std::string_view sep) {
    const size_t n = rest.size(), m = sep.size();
    for (size_t k = n >= m ? n - m + 1 : 0; k < n; ++k) {
        const size_t tail = n - k;  // characters the occurrence takes from the rest
        if (rest.substr(k) == sep.substr(0, tail) && sep.substr(0, m - tail) == sep.substr(tail))
            return k;
    }
    return n;
}

// Calls onField(column, field) for each field of a line, 0-based; returns the count.
template <class F>
int64_t ForEachField(std::string_view line, const ReadOptions& o, bool skipBlank, F&& onField) {
    if (skipBlank && std::all_of(line.begin(), line.end(), IsBlank)) return 0;
    int64_t n = 0;
    if (o.sep.empty()) {
        size_t i = 0;
        for (;;) {
            while (i < line.size() && IsBlank(line[i])) ++i;
            if (i == line.size()) return n;
            const size_t start = i;
            while (i < line.size() && !IsBlank(line[i])) ++i;
            onField(n++, line.substr(start, i - start));
        }
    }
    // The line is cut at each occurrence of the separator, as if one more were appended.
    const std::string_view sep = o.sep;
    for (;;) {
        const size_t p = line.find(sep);
        if (p == std::string_view::npos) {
            onField(n++, line.substr(0, AppendedSeparatorAt(line, sep)));
            return n;
        }
        onField(n++, line.substr(0, p));
        line.remove_prefix(p + sep.size());
    }
}

std::string QuotedLine(int64_t number, std::string_view line) {
    // The message parameter holds 128 characters: a long line is cut so that
    // the closing quote stays. Control bytes of a damaged file are masked.
    std::string text = std::to_string(number) + ": \"";
    const size_t room = 128 - text.size() - 1;
    const size_t start = text.size();
    text.append(line.substr(0, room));
    for (size_t i = start; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) < 32 && text[i] != '\t') text[i] = '?';
    return text + '"';
}

// The walk over the lines that both passes make: skipped lines, the header,
// and the data rows, whose fields go to onField(row, column, field). Rows and
// columns counted; 138 (with detail) when a row's field count differs.
struct Walk {
    int64_t rows = 0;
    int64_t cols = -1;  // unknown until the header or the first line with fields
    std::vector<std::string_view> names;
    std::string detail;

    template <class F>
    int Run(std::string_view text, const ReadOptions& o, const char* step, F&& onField) {
        LineReader reader(text);
        std::string_view line;
        bool headerPending = o.header;
        ProgressMeter meter(o.progress);
        meter.Step(step, int64_t(text.size()));
        while (reader.Next(line)) {
            meter.At(int64_t(reader.position()));
            if (reader.number() <= o.skip) continue;
            if (headerPending) {
                headerPending = false;
                names.clear();
                ForEachField(line, o, false, [&](int64_t, std::string_view f) { names.push_back(f); });
                cols = int64_t(names.size());
                continue;
            }
            const int64_t row = rows;
            const int64_t n = ForEachField(CleanLine(line, o), o, o.skipBlank,
                                           [&](int64_t c, std::string_view f) { onField(row, c, f); });
            if (n == 0 && (o.skipBlank || cols < 0)) continue;
            if (cols < 0) cols = n;
            if (n != cols) {
                detail = QuotedLine(reader.number(), line);
                return kMsgReadLine;
            }
            if (n > 0) ++rows;
        }
        return 0;
    }
};

std::string ColumnName(std::string_view field) {
    return IsDigit(field.empty() ? ' ' : field[0]) ? std::string("x").append(field) : std::string(field);
}

// Physical memory in bytes: a file larger than half of it is not read into memory.
uint64_t MemoryLimit() {
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? uint64_t(pages) * uint64_t(size) / 2 : UINT64_MAX;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // Files and pipes; a folder or a device (/dev/zero never ends) is no text file.
    struct stat st;
    bool ok = fstat(fileno(f), &st) == 0 && (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode));
    if (ok && S_ISREG(st.st_mode)) {
        if (uint64_t(st.st_size) > MemoryLimit()) {
            std::fclose(f);
            throw Fault(std::string("File too large to read: ") + std::to_string(st.st_size) + " bytes");
        }
        bytes.resize(size_t(st.st_size));
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    }
    // Whatever the size did not tell: a file that grew meanwhile, a pipe.
    char more[65536];
    for (size_t got; ok && (got = std::fread(more, 1, sizeof more, f)) > 0;) {
        if (bytes.size() + got > MemoryLimit()) {
            std::fclose(f);
            throw Fault("File too large to read");
        }
        bytes.append(more, got);
    }
    ok = ok && !std::ferror(f);
    std::fclose(f);
    return ok;
}

// The common short decimal: at most 19 digits, an exponent of at most 22 and
// a mantissa of at most 2^53 give an exact double operation, so the result is
// correctly rounded without the general conversion. False for anything else
// (then the general path decides).
bool QuickDecimal(std::string_view f, double& v) {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    uint64_t mantissa = 0;
    int digits = 0, scale = 0;
    size_t i = 0;
    for (; i < f.size() && IsDigit(f[i]); ++i, ++digits) mantissa = mantissa * 10 + uint64_t(f[i] - '0');
    if (i < f.size() && f[i] == '.') {
        for (++i; i < f.size() && IsDigit(f[i]); ++i, ++digits, --scale)
            mantissa = mantissa * 10 + uint64_t(f[i] - '0');
    }
    if (digits == 0 || digits > 19 || mantissa > (uint64_t(1) << 53)) return false;
    if (i < f.size() && (f[i] == 'e' || f[i] == 'E')) {
        ++i;
        bool minus = false;
        if (i < f.size() && (f[i] == '+' || f[i] == '-')) minus = f[i++] == '-';
        int e = 0, eDigits = 0;
        for (; i < f.size() && IsDigit(f[i]) && eDigits < 4; ++i, ++eDigits) e = e * 10 + (f[i] - '0');
        if (eDigits == 0) return false;
        scale += minus ? -e : e;
    }
    if (i != f.size() || scale < -22 || scale > 22) return false;
    v = scale < 0 ? double(mantissa) / kPow10[-scale] : double(mantissa) * kPow10[scale];
    return true;
}

// The words `write` gives the values that are not finite ("NaN", "Inf"), in
// any case; the sign stands before them.
bool NonFinite(std::string_view f, double& v) {
    const auto is = [f](std::string_view word) {
        return f.size() == word.size() &&
               std::equal(f.begin(), f.end(), word.begin(), [](char a, char b) { return (a | 0x20) == b; });
    };
    if (is("nan")) v = std::numeric_limits<double>::quiet_NaN();
    else if (is("inf") || is("infinity")) v = std::numeric_limits<double>::infinity();
    else return false;
    return true;
}

// A cell as `write` gives it: fixed notation, or one of the words above.
std::string_view NumberCell(double x, int decimals, std::span<char> room) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "Inf" : "-Inf";
    const auto res = std::to_chars(room.data(), room.data() + room.size(), x, std::chars_format::fixed, decimals);
    return {room.data(), res.ec == std::errc() ? size_t(res.ptr - room.data()) : 0};
}

}  // namespace

bool ParseNumber(std::string_view field, char dec, char thousand, double& x) {
    while (!field.empty() && IsBlank(field.front())) field.remove_prefix(1);
    while (!field.empty() && IsBlank(field.back())) field.remove_suffix(1);
    bool negative = false;
    if (!field.empty() && (field[0] == '+' || field[0] == '-')) {
        negative = field[0] == '-';
        field.remove_prefix(1);
    }
    double v;
    if (NonFinite(field, v)) {
        x = negative ? -v : v;
        return true;
    }
    if (field.empty() || !(IsDigit(field[0]) || field[0] == dec || field[0] == thousand)) return false;
    if (dec == '.' && (!thousand || field.find(thousand) == std::string_view::npos) &&
        QuickDecimal(field, v)) {
        x = negative ? -v : v;
        return true;
    }
    // Bring the field to the form from_chars reads: digits, '.', exponent.
    char small[64];
    std::string large;
    char* buf = small;
    if (field.size() > sizeof small) {
        large.resize(field.size());
        buf = large.data();
    }
    size_t len = 0;
    int64_t intDigits = 0, leadingZeros = 0, digits = 0, exponentDigits = 0;
    bool point = false, exponent = false, exponentSign = false, significant = false;
    for (char c : field) {
        if (thousand && c == thousand) continue;
        if (c == dec) c = '.';
        else if (c == '.') return false;  // a point that is not the decimal separator
        if (IsDigit(c)) {
            if (exponent) {
                ++exponentDigits;
            } else {
                ++digits;
                significant |= c != '0';
                if (!point && significant) ++intDigits;
                if (point && !significant) ++leadingZeros;
            }
        } else if (c == '.' && !point && !exponent) {
            point = true;
        } else if ((c == 'e' || c == 'E') && !exponent && digits > 0) {
            exponent = true;
        } else if ((c == '+' || c == '-') && exponent && !exponentSign && exponentDigits == 0 &&
                   len > 0 && (buf[len - 1] == 'e' || buf[len - 1] == 'E')) {
            exponentSign = true;
        } else {
            return false;
        }
        buf[len++] = c;
    }
    if (digits == 0 || (exponent && exponentDigits == 0)) return false;
    v = 0;
    const auto [end, ec] = std::from_chars(buf, buf + len, v, std::chars_format::general);
    if (end != buf + len) return false;
    if (ec == std::errc::result_out_of_range) {
        // Too small for a double reads as 0; too large is no number.
        const char* e = std::find_if(buf, buf + len, [](char c) { return c == 'e' || c == 'E'; });
        int64_t exp10 = 0;
        if (e != buf + len &&
            std::from_chars(e + 1 + (e[1] == '+'), buf + len, exp10).ec != std::errc())
            exp10 = e[1] == '-' ? -(int64_t(1) << 40) : int64_t(1) << 40;
        const int64_t magnitude = (intDigits > 0 ? intDigits - 1 : -(leadingZeros + 1)) + exp10;
        if (magnitude > 0) return false;
        v = 0;
    } else if (ec != std::errc()) {
        return false;
    }
    x = negative ? -v : v;
    return true;
}

ReadOutcome ReadDelimitedText(std::string_view text, const ReadOptions& o) {
    ReadOutcome out;
    // First pass: shape and kind; the numbers are tried until one fails.
    Walk first;
    bool numeric = true;
    double x;
    out.message = first.Run(text, o, "read: scanning", [&](int64_t, int64_t, std::string_view f) {
        if (numeric && !ParseNumber(f, o.dec, o.thousand, x)) numeric = false;
    });
    if (out.message) {
        out.detail = std::move(first.detail);
        return out;
    }
    const int64_t cols = std::max<int64_t>(first.cols, 1);
    if (first.rows == 0) numeric = true;  // no data: one row of zeros

    // Second pass: fill.
    std::unique_ptr<MatrixBase> m;
    Walk second;
    if (numeric) {
        auto num = NewMatrix(first.rows, cols);
        double* cells = num->data();
        second.Run(text, o, "read: numbers", [&](int64_t r, int64_t c, std::string_view f) {
            if (c < cols && ParseNumber(f, o.dec, o.thousand, x)) cells[r * cols + c] = x;
        });
        m = std::move(num);
    } else {
        auto str = NewStringMatrix(first.rows, cols);
        ShortName* cells = str->data();
        second.Run(text, o, "read: texts", [&](int64_t r, int64_t c, std::string_view f) {
            if (c < cols) cells[r * cols + c].assign(f);
        });
        m = std::move(str);
    }
    for (size_t c = 0; c < first.names.size() && int64_t(c) < cols; ++c)
        m->SetColName(int32_t(c + 1), ColumnName(first.names[c]));
    out.matrix = std::move(m);
    return out;
}

ReadOutcome ReadDelimitedFile(const std::string& path, const ReadOptions& options) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        ReadOutcome out;
        out.message = kMsgCannotRead;
        return out;
    }
    // Plain ASCII needs no decoding (and most data files are).
    const bool ascii = std::none_of(bytes.begin(), bytes.end(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (ascii) return ReadDelimitedText(bytes, options);
    const std::string text = ToLatin1(bytes);
    bytes = std::string();
    return ReadDelimitedText(text, options);
}

bool WriteDelimitedFile(const std::string& path, const MatrixBase& m, const Selection& b,
                        const WriteOptions& o) {
    AtomicFile f(path);
    if (!f.ok()) return false;
    bool ok = true;
    std::string buf;
    constexpr size_t kChunk = 1 << 16;
    buf.reserve(kChunk + 1024);
    const auto flush = [&] {
        ok = ok && f.write(buf.data(), buf.size());
        buf.clear();
    };
    const auto endCell = [&](int32_t c) {
        if (c < b.colTo)
            buf += o.sep;
        else
            buf += "\r\n";
    };

    if (o.header) {
        for (int32_t c = b.colFrom; c <= b.colTo; ++c) {
            const std::string_view name = m.colName(c).view();
            if (name.empty()) {
                buf += 'x';
                buf += std::to_string(c);
            } else {
                buf += name;
            }
            endCell(c);
            if (buf.size() > kChunk) flush();
        }
    }
    const Matrix* num = AsMatrix(&m);
    const StringMatrix* str = AsMatrixString(&m);
    // Room for the widest fixed form: 309 integer digits, the point and the decimals.
    char cell[320 + 400];
    for (int32_t r = b.rowFrom; r <= b.rowTo && ok; ++r) {
        for (int32_t c = b.colFrom; c <= b.colTo; ++c) {
            if (num) {
                buf += NumberCell(num->at(r, c), o.decimals, cell);
            } else if (str) {
                buf += str->at(r, c).view();
            }
            endCell(c);
        }
        if (buf.size() > kChunk) flush();
    }
    flush();
    return ok && f.commit();
}

}  // namespace zarn
