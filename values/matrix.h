// matrix.h: numeric and string matrices, the values everything else is built of.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "values/memory.h"
#include "values/short_name.h"
#include "values/value.h"
#include "values/stream.h"

namespace zarn {

// A block of a matrix: 1-based inclusive bounds; a bound of 0 means the whole extent.
struct Selection {
    int32_t rowFrom = 0, rowTo = 0, colFrom = 0, colTo = 0;
};

// Dimensions and column names shared by both matrix kinds. Never fewer than
// one row and one column. Column names take no memory until one is set: until
// then every column reads as unnamed.
class MatrixBase : public Value {
public:
    int32_t rows() const { return rows_; }
    int32_t cols() const { return cols_; }
    int64_t count() const { return int64_t(rows_) * cols_; }

    // Copy of the block rowFrom..rowTo x colFrom..colTo (resolved 1-based bounds)
    // with the names of those columns.
    virtual std::unique_ptr<MatrixBase> CreateCopy(int32_t rowFrom, int32_t rowTo,
                                                        int32_t colFrom, int32_t colTo) const = 0;
    // Full printed form of a block: line 0 the header, then a line per row.
    // False, printing nothing, when the bounds lie outside the matrix.
    virtual bool Print(int32_t rowFrom, int32_t rowTo, int32_t colFrom, int32_t colTo,
                      std::vector<std::string>& lines) const = 0;
    // One-line printed form of the whole matrix.
    virtual std::string Summary() const = 0;
    virtual void AddRows(int32_t n) = 0;
    virtual void WriteToStream(Stream& s) const = 0;

    // Column names. SetColName stores fallback when name is empty; a col below
    // 1 is taken as 1; a col beyond cols changes nothing and reports false.
    bool SetColName(int32_t col, std::string_view name, std::string_view fallback = {});
    std::string GetColName(int32_t col) const;
    const ShortName& colName(int32_t col) const {  // 1 <= col <= cols
        return names_.empty() ? kUnnamed : names_[size_t(col - 1)];
    }
    // False when no column has ever been given a name (all read as empty).
    bool HasColNames() const { return !names_.empty(); }
    // Every column unnamed again.
    void ClearColNames() { std::vector<ShortName>().swap(names_); }
    // Exact, case-sensitive; on a match the whole column as a block.
    bool FindColumn(std::string_view name, Selection& sel) const;

protected:
    // Raises a Fault when the system cannot hand out the memory of rows x cols cells.
    MatrixBase(ValueClass c, int32_t rows, int32_t cols, size_t cellBytes);
    // Reads cols_ stream name records; storage is made only when one is not empty.
    void ReadColNames(Stream& s);

    int32_t rows_, cols_;

private:
    static const ShortName kUnnamed;
    std::vector<ShortName> names_;  // empty, or exactly cols_ entries
};

// Allocator of numeric cells: a cell made without a value is left as the memory
// holds it (a matrix that is about to be written whole is not cleared first); a
// large block is backed by huge pages where the system allows, and freeing one
// lets the allocator decide whether to give memory back.
template <typename T>
struct CellAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = CellAllocator<U>;
    };
    CellAllocator() = default;
    template <typename U>
    CellAllocator(const CellAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
    T* allocate(size_t n) {
        T* p = std::allocator<T>::allocate(n);
        if (n * sizeof(T) >= kLargeBlockBytes) LargeBlockAllocated(p, n * sizeof(T));
        return p;
    }
    void deallocate(T* p, size_t n) {
        std::allocator<T>::deallocate(p, n);
        if (n * sizeof(T) >= kLargeBlockBytes) LargeBlockFreed();
    }
};

// Marks a new matrix whose every cell the caller writes: its cells are not cleared.
struct CellsUnset {};

class Matrix : public MatrixBase {
public:
    // Sizes <= 0 become 1. All cells 0.
    Matrix(int32_t rows = 1, int32_t cols = 1);
    // Cells left as the memory holds them: for results that write every cell.
    Matrix(int32_t rows, int32_t cols, CellsUnset);
    // Reads the stream form; the stream stands on the type code.
    static std::unique_ptr<Matrix> CreateFromStream(Stream& s);

    std::unique_ptr<Value> clone() const override { return std::make_unique<Matrix>(*this); }
    std::unique_ptr<MatrixBase> CreateCopy(int32_t rowFrom, int32_t rowTo, int32_t colFrom,
                                                int32_t colTo) const override;
    bool Print(int32_t rowFrom, int32_t rowTo, int32_t colFrom, int32_t colTo,
              std::vector<std::string>& lines) const override;
    std::string Summary() const override;
    void AddRows(int32_t n) override;
    void WriteToStream(Stream& s) const override;
    // The narrowest stream encoding holding every cell exactly (1, 10..15).
    uint8_t StorageCode() const;

    bool SetValue(int32_t row, int32_t col, double x);
    bool TryGetValue(int32_t row, int32_t col, double& x) const;
    double GetByIndex(int64_t i) const;
    bool SetByIndex(int64_t i, double x);
    // Unchecked access for hot loops: 1-based row and column.
    double at(int32_t row, int32_t col) const { return data_[size_t(row - 1) * cols_ + (col - 1)]; }
    double& at(int32_t row, int32_t col) { return data_[size_t(row - 1) * cols_ + (col - 1)]; }
    double* data() { return data_.data(); }
    const double* data() const { return data_.data(); }

private:
    std::vector<double, CellAllocator<double>> data_;
};

class StringMatrix : public MatrixBase {
public:
    StringMatrix(int32_t rows = 1, int32_t cols = 1);
    // Reads the stream form; the stream stands after the type code.
    static std::unique_ptr<StringMatrix> CreateFromStream(Stream& s);

    std::unique_ptr<Value> clone() const override { return std::make_unique<StringMatrix>(*this); }
    std::unique_ptr<MatrixBase> CreateCopy(int32_t rowFrom, int32_t rowTo, int32_t colFrom,
                                                int32_t colTo) const override;
    bool Print(int32_t rowFrom, int32_t rowTo, int32_t colFrom, int32_t colTo,
              std::vector<std::string>& lines) const override;
    std::string Summary() const override;
    void AddRows(int32_t) override {}
    void WriteToStream(Stream& s) const override;

    // A cell keeps 25 characters; a 1 x 1 matrix keeps its one text whole (a path,
    // say), which its printed form and Text show. The stream form holds 25.
    bool SetText(int32_t row, int32_t col, std::string_view text);
    std::string_view Text(int32_t row, int32_t col) const;
    const ShortName& at(int32_t row, int32_t col) const { return data_[size_t(row - 1) * cols_ + (col - 1)]; }
    ShortName& at(int32_t row, int32_t col) { return data_[size_t(row - 1) * cols_ + (col - 1)]; }
    ShortName* data() { return data_.data(); }
    const ShortName* data() const { return data_.data(); }

private:
    std::vector<ShortName> data_;
    std::string wholeText_;  // the text of a 1 x 1 matrix when longer than its cell
};

// Caps the memory a single matrix may take below what the system has free (a
// harness that must stay small sets it; 0 lifts it).
void LimitMatrixMemory(uint64_t bytes);

// Queries that accept an absent matrix.
void GetDims(const MatrixBase* m, int32_t& rows, int32_t& cols);
int64_t Count(const MatrixBase* m);
// Row or col 0 is taken as 1; beyond the size 0.0.
double GetValue(const MatrixBase* m, int32_t row, int32_t col);
// Empty unless m is a string matrix; 0 taken as 1; beyond the size empty.
std::string GetText(const MatrixBase* m, int32_t row, int32_t col);
void CopyColNames(MatrixBase* dest, int32_t destCol, const MatrixBase* source,
                  int32_t srcColFrom, int32_t srcColTo);

// Downcasts by the class tag (never dynamic_cast: values cross shared objects).
inline bool IsMatrix(const Value* o) { return o && o->valueClass() == ValueClass::Matrix; }
inline bool IsMatrixString(const Value* o) { return o && o->valueClass() == ValueClass::MatrixString; }
inline bool IsAnyMatrix(const Value* o) { return IsMatrix(o) || IsMatrixString(o); }
inline Matrix* AsMatrix(Value* o) { return IsMatrix(o) ? static_cast<Matrix*>(o) : nullptr; }
inline const Matrix* AsMatrix(const Value* o) { return IsMatrix(o) ? static_cast<const Matrix*>(o) : nullptr; }
inline StringMatrix* AsMatrixString(Value* o) { return IsMatrixString(o) ? static_cast<StringMatrix*>(o) : nullptr; }
inline const StringMatrix* AsMatrixString(const Value* o) { return IsMatrixString(o) ? static_cast<const StringMatrix*>(o) : nullptr; }
inline MatrixBase* AsAnyMatrix(Value* o) { return IsAnyMatrix(o) ? static_cast<MatrixBase*>(o) : nullptr; }
inline const MatrixBase* AsAnyMatrix(const Value* o) { return IsAnyMatrix(o) ? static_cast<const MatrixBase*>(o) : nullptr; }
inline TextLines* AsLines(Value* o) { return o && o->valueClass() == ValueClass::Lines ? static_cast<TextLines*>(o) : nullptr; }

}  // namespace zarn
