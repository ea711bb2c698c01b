// qt_frontend.cpp: the interpreter's front end in the desktop program.
#include "ui/qt_frontend.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <cfenv>
#include <cstdio>

#include "text/text_encoding.h"
#include "ui/console_window.h"
#include "ui/image_window.h"
#include "ui/plot_window.h"
#include "ui/ui_text.h"

namespace zarn {

namespace {

constexpr qint64 kBreathMs = 15;
constexpr qint64 kPrintBreathMs = 250;

// Qt's own arithmetic raises floating-point flags now and then (a chart axis
// laid out before it has a size divides by zero); they are no fault of the
// statement during which the windows worked, and it checks the flags after.
class KeepFloatFlags {
public:
    KeepFloatFlags() { std::feholdexcept(&env_); }
    ~KeepFloatFlags() { std::fesetenv(&env_); }
    KeepFloatFlags(const KeepFloatFlags&) = delete;
    KeepFloatFlags& operator=(const KeepFloatFlags&) = delete;

private:
    std::fenv_t env_;
};

}  // namespace

QtFrontend::QtFrontend() { sinceEvents_.start(); }

void QtFrontend::PrintLine(const std::string& text, TextColour colour) {
    if (!console_) {
        std::fprintf(stderr, "%s\n", Latin1ToUtf8(text).c_str());
        return;
    }
    // Controls from a file would show as nothing or cut the line: they show escaped.
    console_->AppendLine(FromL1(ShowControls(text)), colour);
    // A long print (a large matrix takes seconds) keeps the windows alive;
    // each breath lays out and paints the console, so they come seldom.
    Breathe(kPrintBreathMs);
}

void QtFrontend::Breathe(qint64 interval) {
    if (sinceEvents_.elapsed() < interval) return;
    const KeepFloatFlags keep;
    QCoreApplication::processEvents(QEventLoop::AllEvents, int(kBreathMs));
    sinceEvents_.restart();
}

void QtFrontend::SetStatus(int panel, const std::string& text) {
    if (!console_) return;
    // Painted when the window breathes: a source run sets a text per line.
    console_->SetStatusText(panel, FromL1(text));
}

void QtFrontend::Progress(int year, int maximum, int position) {
    if (!console_) return;
    console_->Progress(year, maximum, position);
    // A model's play reports each year: the windows answer between years.
    Breathe(kBreathMs);
}

void QtFrontend::WorkProgress(double share) {
    if (console_) console_->WorkProgress(share);
}

void QtFrontend::WorkEnded() {
    if (console_) console_->WorkEnded();
}

void QtFrontend::SetModelLoaded(const std::string& name) {
    if (console_) console_->SetModelLoaded(FromL1(name));
}

bool QtFrontend::KeepAlive() {
    Breathe(kBreathMs);
    return !(console_ && console_->TakeStopRequest());
}

void QtFrontend::Beep(int) { QApplication::beep(); }

SourceKey QtFrontend::WaitSourceKey() { return console_ ? console_->WaitSourceKey() : SourceKey::Run; }

void QtFrontend::RemoveLastLine() {
    if (console_) console_->RemoveLastLine();
}

bool QtFrontend::OpenDocument(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromUtf8(path.c_str())));
}

void QtFrontend::ApplyToAllForms(Catalogue& catalogue) {
    for (PlacedWindow* window : PlacedWindow::OpenWindows()) window->Translate(catalogue);
}

void QtFrontend::ExtractAllForms(Catalogue& catalogue) {
    for (PlacedWindow* window : PlacedWindow::OpenWindows()) window->Extract(catalogue);
}

void QtFrontend::FocusConsole() {
    if (console_) console_->FocusConsole();
}

bool QtFrontend::ShowImage(const ImageRequest& request) {
    const KeepFloatFlags keep;
    return frame_ && ShowImageWindow(*frame_, request);
}

bool QtFrontend::ShowPlot(const PlotRequest& request) {
    const KeepFloatFlags keep;
    return frame_ && ShowPlotWindow(*frame_, request);
}

}  // namespace zarn
