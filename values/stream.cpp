// stream.cpp: little-endian field helpers, memory streams and buffered file streams.
#include "values/stream.h"

#include <unistd.h>

#include <bit>
#include <cstring>

#include "values/atomic_file.h"
#include "values/regular_file.h"

namespace zarn {

// ToLittle can only swap bytes end to end, so a host of any other byte order is refused at compile
// time.
static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);

// Fields are stored little-endian whatever the host.
template <typename T>
static void ToLittle(T& v) {
    // On a little-endian host nothing happens. Reversing is its own inverse, so the same call
    // serves reading and writing.
    if constexpr (std::endian::native == std::endian::big) {
        auto* b = reinterpret_cast<unsigned char*>(&v);
        for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
    }
}

uint8_t Stream::readByte() {
    uint8_t b;
    readExact(&b, 1);
    return b;
}

int32_t Stream::readInt32() {
    int32_t v;
    readExact(&v, sizeof v);
    ToLittle(v);
    return v;
}

double Stream::readDouble() {
    double v;
    readExact(&v, sizeof v);
    ToLittle(v);
    return v;
}

void Stream::writeInt32(int32_t v) {
    // v is a by-value copy, so swapping it in place leaves the caller's value as it was.
    ToLittle(v);
    write(&v, sizeof v);
}

void Stream::writeDouble(double v) {
    ToLittle(v);
    write(&v, sizeof v);
}

// --- memory stream: writes at the position, growing the buffer as needed ---

void MemoryStream::write(const void* p, size_t n) {
    if (n == 0) return;
    // After rewind() a write overwrites in place: for example, 4 bytes written over a 10-byte
    // buffer leave its size at 10.
    if (pos_ + n > data_.size()) data_.resize(pos_ + n);
    std::memcpy(data_.data() + pos_, p, n);
    pos_ += n;
}

size_t MemoryStream::read(void* p, size_t n) {
    size_t left = data_.size() - pos_;
    // A read past the end returns a short count rather than failing; readExact turns that into a
    // StreamFault.
    if (n > left) n = left;
    if (n) std::memcpy(p, data_.data() + pos_, n);
    pos_ += n;
    return n;
}

// --- file stream: stdio does the buffering; large blocks go straight through ---

FileStream::FileStream(const std::string& path, Mode mode) {
    if (mode == Write) {
        out_ = std::make_unique<AtomicFile>(path);
        // file_ borrows the AtomicFile's FILE*, so the destructor discards through out_ instead of
        // calling fclose.
        file_ = out_->file();
        return;
    }
    uint64_t size = 0;
    const int fd = OpenRegularFile(path, size);
    if (fd < 0) return;
    // Until fdopen succeeds the descriptor is still ours, so a failure must close it here.
    if (!(file_ = fdopen(fd, "rb"))) {
        ::close(fd);
        return;
    }
    size_ = size;
}

FileStream::~FileStream() {
    // Dropping a written stream without close() discards its output.
    if (out_) out_->discard();
    else if (file_) std::fclose(file_);
}

bool FileStream::close() {
    if (!file_) return false;
    std::FILE* f = file_;
    // Clearing file_ first makes a second close() return false and keeps the destructor away from
    // f.
    file_ = nullptr;
    if (out_) return out_->commit();
    const bool good = !std::ferror(f);
    return std::fclose(f) == 0 && good;
}

void FileStream::write(const void* p, size_t n) {
    if (!file_ || std::fwrite(p, 1, n, file_) != n) throw Fault("Cannot write the file");
    pos_ += n;
    // size_ follows the furthest byte written, so remaining() stays 0 on a write stream.
    if (pos_ > size_) size_ = pos_;
}

size_t FileStream::read(void* p, size_t n) {
    if (!file_ || n == 0) return 0;
    size_t got = std::fread(p, 1, n, file_);
    pos_ += got;
    return got;
}

void FileStream::seekBack(size_t n) {
    if (!file_ || n == 0) return;
    // pos_ is moved back only once the seek has succeeded.
    if (fseeko(file_, -off_t(n), SEEK_CUR) != 0) StreamFault();
    pos_ -= n;
}

}  // namespace zarn
