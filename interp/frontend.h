// frontend.h: what the interpreter and the library need from the program around
// them. The desktop program, zarn-cli and the tests each implement it.
#pragma once

#include <string>

namespace zarn {

class Catalogue;
struct ImageRequest;
struct PlotRequest;

// A source run asked for by `source`; the console runs it after the statement.
struct SourceRequest {
    std::string file;
    int repetitions = 1;
    bool echo = false;
    bool ask = false;
    bool stop = true;
};

// Console colours: black output and messages, red prompts and echoed commands,
// blue banner and echoed source lines, green source headers.
enum class TextColour { Black, Red, Blue, Green };

// The user's answer before a line of a source run in ask mode.
enum class SourceKey { Run, Skip, Stop };

class Frontend {
public:
    virtual ~Frontend() = default;

    // Prints a line (it may hold CR LF line breaks) into the console.
    virtual void PrintLine(const std::string& text, TextColour colour) = 0;
    // Prints a line that reports a failure: the message of a failed statement
    // and what comes before it. A terminal sends it to standard error.
    virtual void PrintError(const std::string& text) { PrintLine(text, TextColour::Black); }
    // Status-bar panels 0..3 and the model progress indicator.
    virtual void SetStatus(int panel, const std::string& text) {}
    virtual void Progress(int year, int maximum, int position) {}
    // Long work of an analysis: the share done of its step (0..1, below 0
    // when unknown), its text already set in status panel 2; then its end.
    virtual void WorkProgress(double share) {}
    virtual void WorkEnded() {}
    virtual void SetModelLoaded(const std::string& name) {}
    // Gives the console the input focus (offered to model plug-ins).
    virtual void FocusConsole() {}
    // Lets the user interface process pending events during long work; false
    // when the user asked to stop (Ctrl+Q).
    virtual bool KeepAlive() { return true; }
    virtual void Beep(int kind) {}
    // Ask mode of a source run: waits for the user's decision on the line just echoed.
    virtual SourceKey WaitSourceKey() { return SourceKey::Run; }
    // Removes the last printed console line (a skipped line of an ask-mode run).
    virtual void RemoveLastLine() {}
    // Opens a document with the desktop's program; false when that failed.
    virtual bool OpenDocument(const std::string& path) { return false; }
    // True where windows can be shown.
    virtual bool HasDisplay() const { return false; }
    // The image and plot windows; false when no window can be shown here.
    virtual bool ShowImage(const ImageRequest& request) { return false; }
    virtual bool ShowPlot(const PlotRequest& request) { return false; }

    // Language seam: translate every open window from the catalogue, or write
    // their current captions and hints into it.
    virtual void ApplyToAllForms(Catalogue& catalogue) {}
    virtual void ExtractAllForms(Catalogue& catalogue) {}
};

// A front end that prints nowhere: used by nested interpreters and tests.
class NullFrontend : public Frontend {
public:
    void PrintLine(const std::string&, TextColour) override {}
};

}  // namespace zarn
