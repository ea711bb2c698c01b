// atomic_file.cpp: AtomicFile, a temporary file beside the target renamed over it.
#include "values/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace zarn {

namespace {

// The folder part of a path: "." for a bare name and "/" for a name directly under the root. For
// example, "a/b/c" gives "a/b".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links so that the file they name is replaced, not the link.
std::string FinalTarget(std::string path) {
    // At most 40 links are followed, so a loop of links still ends; the path reached by then is
    // used as it stands.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        char buf[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), buf, sizeof buf);
        // A link target that fills the whole buffer may have been cut short, so following stops
        // there.
        if (n <= 0 || size_t(n) >= sizeof buf) break;
        std::string link(buf, size_t(n));
        // A relative link is resolved against the folder holding the link, not against the working
        // folder.
        path = link.front() == '/' ? link : FolderOf(path) + "/" + link;
    }
    return path;
}

// The mode a file created by fopen would get.
mode_t NewFileMode() {
    // umask can only be read by setting it, so it is set and restored once and the result is kept
    // for every later call.
    static const mode_t mask = [] {
        const mode_t m = umask(022);
        umask(m);
        return m;
    }();
    return 0666 & ~mask;
}

void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

AtomicFile::AtomicFile(const std::string& path) {
    if (path.empty()) return;
    target_ = FinalTarget(path);
    struct stat st;
    const bool exists = stat(target_.c_str(), &st) == 0;
    // A folder cannot be written as a file: file_ stays null, so ok() is false and write() and
    // commit() fail.
    if (exists && S_ISDIR(st.st_mode)) return;
    if (exists && !S_ISREG(st.st_mode)) {
        // Devices, pipes and other non-regular files are opened in place with temporary_ left
        // empty, so commit() only flushes and closes them.
        file_ = std::fopen(target_.c_str(), "wb");
        return;
    }
    std::string name = FolderOf(target_) + "/.zarn-XXXXXX.tmp";
    // The temporary sits in the target's own folder, so the later rename stays within one file
    // system. The 4 keeps the ".tmp" suffix fixed while the X's are replaced.
    const int fd = mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0) return;
    temporary_ = std::move(name);
    // The replacement takes the old file's permission bits, or those a newly created file would
    // get.
    fchmod(fd, exists ? (st.st_mode & 07777) : NewFileMode());
    file_ = fdopen(fd, "wb");
    if (!file_) {
        close(fd);
        unlink(temporary_.c_str());
        temporary_.clear();
    }
}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::write(const void* p, size_t n) {
    return file_ && (n == 0 || std::fwrite(p, 1, n, file_) == n);
}

bool AtomicFile::commit() {
    if (!file_) return false;
    std::FILE* f = file_;
    // Cleared first so the destructor's discard() never closes f a second time, whatever the
    // outcome below.
    file_ = nullptr;
    bool good = std::fflush(f) == 0 && !std::ferror(f);
    if (temporary_.empty()) return std::fclose(f) == 0 && good;
    // The data is synced before the rename, so the target name never points at a file whose bytes
    // have not reached the disk.
    good = good && fsync(fileno(f)) == 0;
    good = std::fclose(f) == 0 && good;
    good = good && std::rename(temporary_.c_str(), target_.c_str()) == 0;
    if (!good) {
        unlink(temporary_.c_str());
        temporary_.clear();
        return false;
    }
    temporary_.clear();
    // Syncing the folder makes the rename itself durable.
    SyncFolder(FolderOf(target_));
    return true;
}

void AtomicFile::discard() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
    AtomicFile f(path);
    return f.write(bytes.data(), bytes.size()) && f.commit();
}

}  // namespace zarn
