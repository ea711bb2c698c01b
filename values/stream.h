// stream.h: the byte streams behind the binary stream form of values
// (workspace files, list streams, model files). Little-endian throughout.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "values/fault.h"

namespace zarn {

class Stream {
public:
    virtual ~Stream() = default;

    // Writes all n bytes or raises a Fault.
    virtual void write(const void* p, size_t n) = 0;
    // Reads up to n bytes; returns how many were read.
    virtual size_t read(void* p, size_t n) = 0;
    // Steps the read position back by n bytes (n never exceeds what was read).
    virtual void seekBack(size_t n) = 0;
    // Bytes left to read: readers check sizes against it before allocating.
    virtual uint64_t remaining() const = 0;

    void readExact(void* p, size_t n) {
        if (read(p, n) != n) StreamFault();
    }
    uint8_t readByte();
    int32_t readInt32();
    double readDouble();
    void writeByte(uint8_t b) { write(&b, 1); }
    void writeInt32(int32_t v);
    void writeDouble(double v);
};

// A stream over bytes in memory.
class MemoryStream : public Stream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> bytes) : data_(std::move(bytes)) {}

    void write(const void* p, size_t n) override;
    size_t read(void* p, size_t n) override;
    void seekBack(size_t n) override { pos_ -= n; }
    uint64_t remaining() const override { return data_.size() - pos_; }

    const std::vector<uint8_t>& bytes() const { return data_; }
    void rewind() { pos_ = 0; }

private:
    std::vector<uint8_t> data_;
    size_t pos_ = 0;
};

class AtomicFile;

// A buffered file stream, opened for reading or for writing. Only a regular
// file is opened for reading, so that remaining() holds. What is written
// replaces the file only at close(): a stream dropped before it leaves the old
// file as it was.
class FileStream : public Stream {
public:
    enum Mode { Read, Write };
    // ok() tells whether the file could be opened.
    FileStream(const std::string& path, Mode mode);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    bool ok() const { return file_ != nullptr; }
    // Flushes and closes, putting a written file in place; false when the data
    // could not be written (the old file is then untouched).
    bool close();

    void write(const void* p, size_t n) override;
    size_t read(void* p, size_t n) override;
    void seekBack(size_t n) override;
    uint64_t remaining() const override { return pos_ < size_ ? size_ - pos_ : 0; }

private:
    std::unique_ptr<AtomicFile> out_;
    FILE* file_ = nullptr;
    uint64_t size_ = 0;
    uint64_t pos_ = 0;
};

}  // namespace zarn
