// process.cpp: child processes for `exec`: word splitting, spawning, waiting
// while the front end breathes, detached programs and the desktop's opener.
#include "library/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "interp/frontend.h"

namespace zarn {

namespace {

// WaitChild sleeps this long between waitpid checks and calls to KeepAlive.
constexpr auto kPollInterval = std::chrono::milliseconds(100);
// The desktop's opener normally hands the document over and ends at once; one
// that runs longer (a viewer in its place) is left running after this.
constexpr int kOpenerWaitMs = 10000;

// Needs a regular file that access grants execution to. Directories and missing files fail.
bool IsExecutableFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// An unset PATH falls back to the fixed list. Every entry is tried, so "/bin::" checks /bin, then
// ".", then ".".
bool InPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    for (;;) {
        const size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);  // an empty entry is "."
        std::string candidate(dir.empty() ? std::string_view(".") : dir);
        candidate.append("/").append(name);
        if (IsExecutableFile(candidate)) return true;
        if (colon == std::string_view::npos) return false;
        dirs.remove_prefix(colon + 1);
    }
}

// A bare name is looked for on the PATH first, then in the current directory.
std::string ProgramPath(const std::string& word) {
    // The word stays unchanged when it has a slash, is found on the PATH, or is not executable
    // here. Only a bare name that is executable in the current directory and not on the PATH gets
    // "./": "tool" becomes "./tool", so posix_spawnp runs that file instead of searching.
    if (word.find('/') != std::string::npos || InPath(word) || !IsExecutableFile(word)) return word;
    return "./" + word;
}

bool LooksLikeUrl(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '+' ||
                            s[i] == '.' || s[i] == '-'))
        ++i;
    return i >= 2 && i < s.size() && s[i] == ':' && std::isalpha(static_cast<unsigned char>(s[0]));
}

// The words are taken by value so argv can point into their buffers for the call. The child gets
// an empty signal mask with every signal at its default, so it inherits none of the host's blocked
// or ignored signals. ownSession puts it in a new session. Returns posix_spawnp's error number, 0
// on success.
int Spawn(std::vector<std::string> words, bool ownSession, pid_t& pid) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Statements fed to zarn-cli on standard input are not the child's to read.
    if (!isatty(STDIN_FILENO))
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (ownSession) flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&attr, flags);

    std::fflush(nullptr);  // what was printed so far comes before the child's output
    const int err = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return err;
}

// A child nobody waits for any more is collected when it ends.
void ReapLater(pid_t pid) {
    // The pid is copied into a detached thread that blocks in waitpid, retrying on EINTR, so the
    // ended child does not stay a zombie.
    std::thread([pid] {
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
}

enum class WaitEnd { Exited, GaveUp, Failed };

// r == 0 means the child is still running. limitMs 0 means no time limit. On giving up, the child
// is handed to ReapLater and no longer waited for here. `error` is set only on Failed, so callers
// see it unchanged after GaveUp.
WaitEnd WaitChild(pid_t pid, Frontend& ui, int limitMs, int& status, std::string& error) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WaitEnd::Exited;
        if (r < 0 && errno != EINTR) {
            error = std::strerror(errno);
            return WaitEnd::Failed;
        }
        std::this_thread::sleep_for(kPollInterval);
        const bool overdue =
            limitMs > 0 && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(limitMs);
        if (!ui.KeepAlive() || overdue) {
            ReapLater(pid);
            return WaitEnd::GaveUp;
        }
    }
}

// Empty only for exit status 0. Exit 3 gives "Exit code 3"; a signal gives its number, followed by
// strsignal's name in parentheses when there is one.
std::string ExitText(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status) == 0 ? std::string() : std::string("Exit code ") + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        const char* name = strsignal(sig);
        return std::string("Terminated by signal ") + std::to_string(sig) + (name ? std::string(" (") + name + ")" : "");
    }
    return "The program ended abnormally";
}

// ENOENT from Spawn means no xdg-open was found on the PATH. The wait lasts at most kOpenerWaitMs.
std::string OpenOnDesktop(const std::string& target, Frontend& ui) {
    pid_t pid;
    const int err = Spawn({"xdg-open", target}, true, pid);
    if (err == ENOENT) return "No desktop opener (xdg-open) to open \"" + target + "\"";
    if (err) return std::strerror(err);
    int status = 0;
    std::string error;
    const WaitEnd end = WaitChild(pid, ui, kOpenerWaitMs, status, error);
    // After a give-up `error` is still empty, so an opener that outlasts the wait counts as
    // success.
    if (end != WaitEnd::Exited) return error;
    if (!WIFEXITED(status)) return ExitText(status);
    // The opener's documented exit codes.
    switch (WEXITSTATUS(status)) {
    case 0: return {};
    case 2: return std::strerror(ENOENT);
    case 3: return "No program found to open \"" + target + "\"";
    default:
        return "The desktop could not open \"" + target + "\" (exit code " +
               std::to_string(WEXITSTATUS(status)) + ")";
    }
}

}  // namespace

// inWord records that a word has begun even when it stays empty, so "a '' b" gives "a", "", "b".
// The result is cleared first, so a failure leaves only the words read so far.
bool SplitShellWords(std::string_view line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    std::string word;
    bool inWord = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\\') {
            // A backslash at the very end is kept as it is. A backslash before a line break drops
            // both.
            if (i + 1 == line.size()) {
                word += c;
            } else if (line[++i] != '\n') {
                word += line[i];
            }
        } else if (c == '\'') {
            // i jumps to the closing quote, and the text between is taken as it is.
            const size_t close = line.find('\'', i + 1);
            if (close == std::string_view::npos) {
                error = "Unclosed quote in the command line";
                return false;
            }
            word.append(line.substr(i + 1, close - i - 1));
            i = close;
        } else if (c == '"') {
            // Inside double quotes a backslash before any other character is kept: "a\x" gives
            // a\x, while "a\"b" gives a"b.
            for (++i;; ++i) {
                if (i == line.size()) {
                    error = "Unclosed quote in the command line";
                    return false;
                }
                if (line[i] == '"') break;
                if (line[i] == '\\' && i + 1 < line.size() &&
                    std::strchr("$`\"\\\n", line[i + 1])) {
                    if (line[++i] != '\n') word += line[i];
                    continue;
                }
                word += line[i];
            }
        } else {
            word += c;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return true;
}

// An empty line yields the ENOENT text. The child stays in the host's session and is waited for
// without a time limit; a give-up returns empty.
std::string RunAndWait(const std::string& commandLine, Frontend& ui) {
    std::vector<std::string> words;
    std::string error;
    if (!SplitShellWords(commandLine, words, error)) return error;
    if (words.empty()) return std::strerror(ENOENT);
    words[0] = ProgramPath(words[0]);
    pid_t pid;
    if (int err = Spawn(std::move(words), false, pid)) return std::strerror(err);
    int status = 0;
    switch (WaitChild(pid, ui, 0, status, error)) {
    case WaitEnd::Exited: return ExitText(status);
    case WaitEnd::GaveUp: return {};
    case WaitEnd::Failed: return error;
    }
    return error;
}

// A prog with a slash must be an executable file; a bare name must be on the PATH or executable in
// the current directory. Otherwise any existing path or URL goes to the desktop, and anything else
// gives ENOENT. Only `params` is split, so prog may contain blanks. The started child is reaped in
// the background.
std::string OpenOrStart(const std::string& prog, const std::string& params, Frontend& ui) {
    if (prog.empty()) return std::strerror(ENOENT);
    const bool program = prog.find('/') != std::string::npos ? IsExecutableFile(prog)
                                                             : InPath(prog) || IsExecutableFile(prog);
    if (!program) {
        struct stat st;
        if (stat(prog.c_str(), &st) == 0 || LooksLikeUrl(prog)) return OpenOnDesktop(prog, ui);
        return std::strerror(ENOENT);
    }
    std::vector<std::string> words;
    std::string error;
    if (!SplitShellWords(params, words, error)) return error;
    words.insert(words.begin(), ProgramPath(prog));
    pid_t pid;
    if (int err = Spawn(std::move(words), true, pid)) return std::strerror(err);
    ReapLater(pid);
    return {};
}

}  // namespace zarn
