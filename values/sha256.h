// sha256.h: SHA-256 digests (FIPS 180-4) of bytes and of files: the
// fingerprints a batch run records of its script, its plug-ins and itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zarn {

class Sha256 {
public:
    Sha256();
    void Update(const void* data, size_t size);
    // The digest of everything given; the object is spent afterwards.
    std::array<uint8_t, 32> Finish();

private:
    void Compress(const uint8_t* block);

    std::array<uint32_t, 8> state_;
    std::array<uint8_t, 64> block_{};
    size_t blockUsed_ = 0;
    uint64_t totalBytes_ = 0;
};

// The digest as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);
// The digest of a regular file's contents in hexadecimal; empty when the file
// cannot be read whole (missing, not a regular file, or changed in size).
std::string FileSha256Hex(const std::string& path);

}  // namespace zarn
