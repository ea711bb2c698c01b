// regular_file.cpp: opening a file for reading only when it is a regular file.
#include "values/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarn {

int OpenRegularFile(const std::string& path, uint64_t& size) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    size = uint64_t(st.st_size);
    return fd;
}

}  // namespace zarn
