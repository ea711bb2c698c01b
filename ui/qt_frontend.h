// qt_frontend.h: the desktop program's side of the interpreter's front-end
// seam: output, status and progress go to the console window, long work lets
// the windows breathe, and the language reaches every open window.
#pragma once

#include <QElapsedTimer>

#include "interp/frontend.h"

namespace zarn {

class ConsoleWindow;
class MainFrame;

class QtFrontend : public Frontend {
public:
    QtFrontend();
    void SetConsole(ConsoleWindow* console) { console_ = console; }
    void SetFrame(MainFrame* frame) { frame_ = frame; }

    void PrintLine(const std::string& text, TextColour colour) override;
    void SetStatus(int panel, const std::string& text) override;
    void Progress(int year, int maximum, int position) override;
    void WorkProgress(double share) override;
    void WorkEnded() override;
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
    void ApplyToAllForms(Catalogue& catalogue) override;
    void ExtractAllForms(Catalogue& catalogue) override;

private:
    // Processes pending events when `interval` ms have passed since the last time.
    void Breathe(qint64 interval);

    ConsoleWindow* console_ = nullptr;
    MainFrame* frame_ = nullptr;
    // Events are processed at most every few milliseconds: callers breathe
    // once per step of their work, however small the step.
    QElapsedTimer sinceEvents_;
};

}  // namespace zarn
