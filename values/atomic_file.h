// atomic_file.h: AtomicFile, a file written whole or not at all.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace zarn {

// The bytes go to a new file beside the target, which replaces the target only
// once they are all on disk: a failure at any point leaves the old file as it
// was. A target that is a device or a pipe cannot be replaced and is written
// directly; a symbolic link keeps pointing at the file it names.
class AtomicFile {
public:
    explicit AtomicFile(const std::string& path);
    // Drops what was written unless commit() succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Whether the file could be created.
    bool ok() const { return file_ != nullptr; }
    // Buffered output; null when !ok().
    std::FILE* file() const { return file_; }
    bool write(const void* p, size_t n);
    // Flushes, syncs and puts the file in place; false leaves the target untouched.
    bool commit();
    // Drops what was written.
    void discard();
    // Where the bytes go until commit(), for a writer that opens the file by
    // its name (a library writing a format of its own) instead of write().
    const std::string& writingPath() const { return temporary_.empty() ? target_ : temporary_; }

private:
    std::FILE* file_ = nullptr;
    std::string target_;     // the file that is replaced
    std::string temporary_;  // empty when writing straight to a device or pipe
};

// Writes all of bytes to path through an AtomicFile.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace zarn
