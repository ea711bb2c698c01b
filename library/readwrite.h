// readwrite.h: the delimited text matrix format of `read` and `write`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "analysis/progress.h"
#include "values/matrix.h"

namespace zarn {

struct ReadOptions {
    bool header = false;
    std::string sep;          // empty: fields are runs of characters other than blank and tab
    char dec = '.';           // decimal separator of the file
    char thousand = 0;        // removed from a field before conversion; 0 for none
    int32_t skip = 0;         // lines passed over before anything else
    std::string comment = "#";  // empty: no comments
    bool skipBlank = true;
    ProgressSink* progress = nullptr;  // told how far the passes are; may stop the read
};

// A read's matrix, or the message of a failed read.
struct ReadOutcome {
    int message = 0;  // 0 done, kMsgCannotRead or kMsgReadLine
    // For 138: the line's number in the file, ": " and the line in double quotes.
    std::string detail;
    std::unique_ptr<MatrixBase> matrix;
};

// Parses the text of a file (Latin-1, lines ending in LF or CR LF) in two
// passes: the first counts rows and columns and decides the kind, the second
// fills the matrix.
ReadOutcome ReadDelimitedText(std::string_view text, const ReadOptions& options);
// Reads the file (taken as UTF-8 when it is valid UTF-8 with non-ASCII bytes,
// else as Latin-1) and parses it.
ReadOutcome ReadDelimitedFile(const std::string& path, const ReadOptions& options);

// A field as a number: blanks around, an optional sign, digits with an
// optional decimal separator `dec`, an optional exponent. Every `thousand`
// character is dropped first. Locale independent.
bool ParseNumber(std::string_view field, char dec, char thousand, double& x);

struct WriteOptions {
    std::string sep = " ";
    int decimals = 3;  // digits after the point of numeric cells
    bool header = false;
};

// Writes the block of m with CR LF line ends. On any write error the file is
// removed and false returned.
bool WriteDelimitedFile(const std::string& path, const MatrixBase& m, const Selection& block,
                        const WriteOptions& options);

}  // namespace zarn
