// sha256_test.cpp: SHA-256 against the published examples of FIPS 180-4 and
// against digests of coreutils' sha256sum at the padding boundaries.
#include "values/sha256.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/unit/scratch_folder.h"

namespace zarn {
namespace {

// Lowercase hex, high nibble first, two characters per byte: 0x3f gives "3f", and the 32 bytes
// give 64 characters.
std::string Hex(const std::array<uint8_t, 32>& digest) {
    std::string s;
    for (uint8_t b : digest) {
        static const char d[] = "0123456789abcdef";
        s += d[b >> 4];
        s += d[b & 15];
    }
    return s;
}

TEST(Sha256Test, PublishedExamples) {
    struct Case {
        std::string bytes;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const Case& c : cases) EXPECT_EQ(Sha256Hex(c.bytes), c.digest) << '"' << c.bytes << '"';
}

// Lengths where the padding needs one more block or just fits.
TEST(Sha256Test, LengthsAroundTheBlockBoundary) {
    // SHA-256 padding appends one 0x80 byte and an 8-byte length, so the tail fits its last
    // 64-byte block only when length % 64 is at most 55: 55 + 9 = 64 takes one block, 56 takes
    // two, 119 + 9 = 128 takes two and 120 takes three.
    struct Case {
        size_t length;
        const char* digest;
    } cases[] = {
        {55, "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
        {56, "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
        {63, "75220b47218278e656f2013bb8f0c455a25eaf01e86c64924e9d48d89776d6f2"},
        {64, "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
        {65, "9537c5fdf120482f7d58d25e9ed583f52c02b4e304ea814db1633ad565aed7e9"},
        {119, "000b48d4edf0fa7bee3c6236ecd2785baa5db4eeb8bb54341b029e0d9fa5fb0c"},
        {120, "13f05a0b594787f5ecd315edc96141bd3243203d1b7d4f0836f37308b276ba98"},
    };
    for (const Case& c : cases) EXPECT_EQ(Sha256Hex(std::string(c.length, 'x')), c.digest) << c.length;
}

// A million "a" fed in pieces that straddle blocks in every way gives one digest.
TEST(Sha256Test, PiecesGiveTheDigestOfTheWhole) {
    const std::string million(1000000, 'a');
    const char* expected = "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";
    EXPECT_EQ(Sha256Hex(million), expected);
    // The piece sizes fall below, at and above one block, plus one odd size that never lines up
    // with 64; std::min shortens the last piece, so pieces of 4099 leave 1000000 - 243 * 4099 =
    // 3943 bytes at the end.
    for (size_t piece : {size_t(1), size_t(63), size_t(64), size_t(65), size_t(4099)}) {
        Sha256 sha;
        for (size_t at = 0; at < million.size(); at += piece)
            sha.Update(million.data() + at, std::min(piece, million.size() - at));
        EXPECT_EQ(Hex(sha.Finish()), expected) << "pieces of " << piece;
    }
}

class FileSha256Test : public ScratchFolderTest {};

// FileSha256Hex hashes a regular file's bytes, and 65 'x' match the boundary case above; it
// returns an empty string for a missing path, a directory and a character device.
TEST_F(FileSha256Test, DigestOfARegularFileOnly) {
    const std::string path = Path("f.bin");
    std::ofstream(path, std::ios::binary) << std::string(65, 'x');
    EXPECT_EQ(FileSha256Hex(path), "9537c5fdf120482f7d58d25e9ed583f52c02b4e304ea814db1633ad565aed7e9");
    // Opening and flushing a temporary stream creates the file with no bytes.
    std::ofstream(Path("empty"), std::ios::binary).flush();
    EXPECT_EQ(FileSha256Hex(Path("empty")), Sha256Hex(""));
    EXPECT_EQ(FileSha256Hex(Path("missing")), "");
    EXPECT_EQ(FileSha256Hex(dir_.string()), "");
    EXPECT_EQ(FileSha256Hex("/dev/zero"), "");
}

}  // namespace
}  // namespace zarn
