// Files written whole or not at all: the helper itself, and every writer
// failing half-way (a file-size limit stands in for a full disk).
#include <gtest/gtest.h>

#include "tests/unit/scratch_folder.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <iterator>
#include <string>

#include "interp/command_history.h"
#include "interp/variable_table.h"
#include "library/readwrite.h"
#include "text/catalogue.h"
#include "values/atomic_file.h"
#include "values/matrix.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;

class AtomicWrite : public ScratchFolderTest {
protected:
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Write(const std::string& path, const std::string& bytes) {
        // ASSERT_TRUE inside a void helper returns only from this helper, so a failed write is
        // recorded but the calling test keeps running.
        ASSERT_TRUE(WriteFileAtomically(path, bytes)) << path;
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        // Every name in the scratch folder is listed, including a half-written temporary file, so
        // a count of 2 or a list holding only the target shows whether such a file exists. Sorting
        // makes the comparison with an expected vector independent of directory order.
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

};

// Writes beyond the limit fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // Only the soft limit is lowered and the hard limit is kept from old_, so the destructor
        // may raise the soft limit back. Ignoring SIGXFSZ first means a write past the limit
        // returns an error instead of ending the test process.
        getrlimit(RLIMIT_FSIZE, &old_);
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = old_;
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        // The limit and the signal handler are restored here, so every statement outside the
        // limit's scope runs with the normal file-size limit.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }

private:
    rlimit old_{};
    void (*oldSignal_)(int) = nullptr;
};

TEST_F(AtomicWrite, ReplacesOnlyOnCommit) {
    const std::string path = Path("a.txt");
    Write(path, "old");
    // This unusual mode is checked after the atomic rewrite to show that the replacement keeps the
    // old file's permission bits.
    chmod(path.c_str(), 0640);
    {
        AtomicFile f(path);
        ASSERT_TRUE(f.ok());
        ASSERT_TRUE(f.write("new", 3));
        EXPECT_EQ(Read(path), "old");
        // The uncommitted bytes sit in a second file beside the target, which still reads "old".
        EXPECT_EQ(Entries().size(), 2u);  // the file and the one being written
    }
    EXPECT_EQ(Read(path), "old");  // dropped without a commit
    EXPECT_EQ(Entries(), std::vector<std::string>{"a.txt"});

    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    EXPECT_EQ(Read(path), "new");
    EXPECT_EQ(Entries(), std::vector<std::string>{"a.txt"});
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // Masking with 0777 keeps only the permission bits and drops the file-type bits of st_mode.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A link keeps naming the file it named.
    fs::create_symlink("a.txt", Path("link"));
    ASSERT_TRUE(WriteFileAtomically(Path("link"), "via link"));
    EXPECT_TRUE(fs::is_symlink(Path("link")));
    // Writing through the link changes the file it names and leaves the link as a link.
    EXPECT_EQ(Read(path), "via link");

    // A device cannot be replaced: it is written directly.
    EXPECT_TRUE(WriteFileAtomically("/dev/null", "x"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(AtomicWrite, PlacesThatCannotHoldAFile) {
    EXPECT_FALSE(WriteFileAtomically(Path("missing/a.txt"), "x"));
    EXPECT_FALSE(WriteFileAtomically(dir_.string(), "x"));
    EXPECT_FALSE(WriteFileAtomically("", "x"));
    // Root ignores directory write permission, so the read-only folder case only applies to other
    // users.
    if (getuid() != 0) {
        Write(Path("kept.txt"), "old");
        // Without write permission on the folder, no new file can be created next to kept.txt.
        // Permission is given back before the read so that the fixture can still work in the
        // folder afterwards.
        fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_FALSE(WriteFileAtomically(Path("kept.txt"), "new"));
        fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(Read(Path("kept.txt")), "old");
    }
    EXPECT_TRUE(fs::is_directory(dir_));
}

TEST_F(AtomicWrite, EveryWriterKeepsTheOldFileWhenTheDiskFills) {
    // Each writer is given at least 4096 bytes, well past the 512-byte limit, so each must fail
    // partway through its output.
    const std::string big(4096, 'x');
    VariableTable table;
    table.Store("m", std::make_unique<Matrix>(40, 40));
    Matrix grid(40, 40);
    Catalogue catalogue;
    catalogue.SetString("S", "k", big);
    CommandHistory history;
    for (int i = 0; i < 4; ++i) history.AddLine(big.substr(0, 1000));

    // Each writer is wrapped to return plain success or failure, so one loop can drive all four
    // through the same steps.
    const std::vector<std::pair<const char*, std::function<bool(const std::string&)>>> writers = {
        {"workspace", [&](const std::string& p) { return table.SaveWorkspace(p) == VariableTable::SaveResult::Saved; }},
        {"write", [&](const std::string& p) { return WriteDelimitedFile(p, grid, {1, 40, 1, 40}, {}); }},
        {"catalogue", [&](const std::string& p) { return catalogue.SaveFile(p); }},
        {"history", [&](const std::string& p) { return history.SaveToFile(p); }},
    };
    const std::string path = Path("target");
    for (const auto& [what, write] : writers) {
        const std::string old = std::string("old contents of the ") + what;
        Write(path, old);
        bool written;
        {
            // The limit lives only for this block, so the checks below and the retry run without
            // it.
            FileSizeLimit limit(512);
            written = write(path);
        }
        EXPECT_FALSE(written) << what;
        EXPECT_EQ(Read(path), old) << what;
        EXPECT_EQ(Entries(), std::vector<std::string>{"target"}) << what;
        // Without the limit the same writer succeeds.
        EXPECT_TRUE(write(path)) << what;
        // A size over 512 shows that the output really would have crossed the limit that made the
        // first attempt fail.
        EXPECT_GT(Read(path).size(), 512u) << what;
    }
}

}  // namespace
}  // namespace zarn
