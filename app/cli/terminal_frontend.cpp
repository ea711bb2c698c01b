// terminal_frontend.cpp: printing and key handling on a terminal.
#include "app/cli/terminal_frontend.h"

#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "interp/text_encoding.h"

namespace zarn {

TerminalFrontend::TerminalFrontend() : stderrIsTerminal_(isatty(STDERR_FILENO)) {}

void TerminalFrontend::PrintLine(const std::string& text, TextColour) {
    if (statusShown_) {
        std::fputs("\r\033[K", stderr);
        statusShown_ = false;
    }
    // A text holds CR LF line breaks; the terminal gets plain line ends.
    std::string out;
    out.reserve(text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    out += '\n';
    std::fputs(Latin1ToUtf8(out).c_str(), stdout);
}

void TerminalFrontend::SetStatus(int panel, const std::string& text) {
    // Progress texts of long analyses overwrite one line of a terminal.
    if (!stderrIsTerminal_ || panel != 2 || text.empty()) return;
    std::fflush(stdout);
    std::fprintf(stderr, "\r\033[K%s", Latin1ToUtf8(text).c_str());
    std::fflush(stderr);
    statusShown_ = true;
}

void TerminalFrontend::Beep(int) {
    if (isatty(STDOUT_FILENO)) {
        std::fputc('\a', stdout);
        std::fflush(stdout);
    }
}

bool TerminalFrontend::OpenDocument(const std::string& path) {
    // The desktop opens the document; no shell sees the path.
    pid_t pid;
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(path.c_str()), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

SourceKey TerminalFrontend::WaitSourceKey() {
    // Without a terminal every line runs.
    if (!isatty(STDIN_FILENO)) return SourceKey::Run;
    std::fflush(stdout);
    termios saved;
    tcgetattr(STDIN_FILENO, &saved);
    termios raw = saved;
    raw.c_lflag &= ~(ICANON | ECHO | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    SourceKey key = SourceKey::Run;
    for (;;) {
        unsigned char c = 0;
        if (read(STDIN_FILENO, &c, 1) != 1) { key = SourceKey::Stop; break; }
        if (c == '\r' || c == '\n') { key = SourceKey::Run; break; }
        if (c == 27) { key = SourceKey::Skip; break; }
        if (c == 3) { key = SourceKey::Stop; break; }
        std::fputc('\a', stdout);
        std::fflush(stdout);
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return key;
}

}  // namespace zarn
