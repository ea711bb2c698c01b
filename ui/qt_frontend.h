// qt_frontend.h: the desktop program's side of the interpreter's front-end
// seam: output, status and progress go to the console window, long work lets
// the windows breathe, and the language reaches every open window.
#pragma once

#include <QElapsedTimer>

#include "interp/frontend.h"

namespace zarn {

class TForm1;
class TForm2;

class QtFrontend : public Frontend {
public:
    QtFrontend();
    void SetConsole(TForm1* console) { console_ = console; }
    void SetFrame(TForm2* frame) { frame_ = frame; }

    void PrintLine(const std::string& text, TextColour colour) override;
    void SetStatus(int panel, const std::string& text) override;
    void Progress(int year, int maximum, int position) override;
    void SetModelLoaded(const std::string& name) override;
    bool KeepAlive() override;
    void Beep(int kind) override;
    SourceKey WaitSourceKey() override;
    void RemoveLastLine() override;
    bool OpenDocument(const std::string& path) override;
    bool HasDisplay() const override { return true; }
    bool ShowImage(const ImageRequest& request) override;
    bool ShowPlot(const PlotRequest& request) override;
    void FocusConsole() override;
    void ApplyToAllForms(TLangStrings& catalogue) override;
    void ExtractAllForms(TLangStrings& catalogue) override;

private:
    TForm1* console_ = nullptr;
    TForm2* frame_ = nullptr;
    // Events are processed at most every few milliseconds: callers breathe
    // once per step of their work, however small the step.
    QElapsedTimer sinceEvents_;
};

}  // namespace zarn
