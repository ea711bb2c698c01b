// terminal_frontend.cpp: printing and key handling on a terminal.
#include "app/cli/terminal_frontend.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "text/text_encoding.h"

namespace zarn {

TerminalFrontend::TerminalFrontend(bool quiet)
    : stderrIsTerminal_(isatty(STDERR_FILENO)), stdoutIsTerminal_(isatty(STDOUT_FILENO)), quiet_(quiet) {}

// A text holds CR LF line breaks; the terminal gets plain line ends. A
// terminal shows the controls a file brought as text instead of obeying them.
static std::string TerminalLines(const std::string& text, bool terminal) {
    std::string out;
    out.reserve(text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return terminal ? ShowControls(out) : out;
}

void TerminalFrontend::PrintLine(const std::string& text, TextColour) {
    if (quiet_) return;
    ClearStatusLine();
    std::string out = TerminalLines(text, stdoutIsTerminal_);
    const size_t lastBreak = out.rfind('\n');
    lastLineWidth_ = out.size() - (lastBreak == std::string::npos ? 0 : lastBreak + 1);
    out += '\n';
    const std::string utf8 = Latin1ToUtf8(out);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

void TerminalFrontend::PrintError(const std::string& text) {
    ClearStatusLine();
    // What was printed before the failure comes before its message, also
    // where both streams go to one file.
    std::fflush(stdout);
    const std::string utf8 = Latin1ToUtf8(TerminalLines(text, stderrIsTerminal_) + '\n');
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fflush(stderr);
    // The error is the last line on a shared terminal; a removal would hit the wrong one.
    lastLineWidth_ = 0;
}

void TerminalFrontend::ClearStatusLine() {
    if (!statusShown_) return;
    std::fputs("\r\033[K", stderr);
    statusShown_ = false;
}

void TerminalFrontend::SetStatus(int panel, const std::string& text) {
    // Progress texts of long analyses overwrite one line of a terminal.
    if (quiet_ || !stderrIsTerminal_ || panel != 2 || text.empty()) return;
    statusText_ = text;
    ShowStatusLine(text);
}

void TerminalFrontend::WorkProgress(double share) {
    if (quiet_ || !stderrIsTerminal_) return;
    if (share < 0) return ShowStatusLine(statusText_);
    ShowStatusLine(statusText_ + " " + std::to_string(int(share * 100)) + "%");
}

void TerminalFrontend::Progress(int, int maximum, int position) {
    if (quiet_ || !stderrIsTerminal_) return;
    if (position < 1) return WorkEnded();
    // A terminal redraws its line at most ten times a second.
    const auto now = std::chrono::steady_clock::now();
    if (position != maximum && statusShown_ && now - lastProgress_ < std::chrono::milliseconds(100)) return;
    lastProgress_ = now;
    ShowStatusLine(std::to_string(position) + " / " + std::to_string(maximum));
}

void TerminalFrontend::WorkEnded() {
    statusText_.clear();
    if (!statusShown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    statusShown_ = false;
}

void TerminalFrontend::ShowStatusLine(const std::string& line) {
    std::fflush(stdout);
    std::fprintf(stderr, "\r\033[K%s", Latin1ToUtf8(ShowControls(line)).c_str());
    std::fflush(stderr);
    statusShown_ = true;
}

void TerminalFrontend::Beep(int) {
    if (stdoutIsTerminal_ && !quiet_) {
        std::fputc('\a', stdout);
        std::fflush(stdout);
    }
}

// Bytes that follow an Escape at once belong to a key's escape sequence (an
// arrow, a function key), not to the Escape key itself.
static bool EscapeSequenceFollows() {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 30) <= 0) return false;
    unsigned char rest[32];
    while (poll(&p, 1, 0) > 0 && read(STDIN_FILENO, rest, sizeof rest) > 0) {}
    return true;
}

SourceKey TerminalFrontend::WaitSourceKey() {
    // Without a terminal every line runs.
    if (!isatty(STDIN_FILENO)) return SourceKey::Run;
    std::fflush(stdout);
    termios saved;
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return SourceKey::Run;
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
        if (c == 27 && !EscapeSequenceFollows()) { key = SourceKey::Skip; break; }
        if (c == 3) { key = SourceKey::Stop; break; }
        Beep(0);
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return key;
}

void TerminalFrontend::RemoveLastLine() {
    if (!stdoutIsTerminal_) return;
    winsize ws{};
    const size_t cols = ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 ? ws.ws_col : 80;
    // A long line wrapped over several rows of the terminal.
    const size_t rows = lastLineWidth_ == 0 ? 1 : (lastLineWidth_ + cols - 1) / cols;
    for (size_t i = 0; i < rows; ++i) std::fputs("\033[A\r\033[K", stdout);
    std::fflush(stdout);
    lastLineWidth_ = 0;
}

}  // namespace zarn
