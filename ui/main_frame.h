// main_frame.h: MainFrame, a multiple-document window holding the console and
// the windows the functions open, with the Window menu and the commands that
// save and restore the windows' placement.
#pragma once

#include <memory>

#include "ui/placed_window.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace zarn {

struct Context;
class ConsoleWindow;
class HelpWindow;

class MainFrame : public PlacedWindow {
    Q_OBJECT
public:
    // Reads the settings file: the language and the frame's placement.
    explicit MainFrame(Context& ctx, QWidget* parent = nullptr);
    ~MainFrame() override;

    // Where a child goes when the settings file does not place it.
    enum class Unplaced { FillFrame, BesideConsole };
    // Shows a window as a child of the frame, placed as the settings file says.
    QMdiSubWindow* AddChild(PlacedWindow* window, Unplaced unplaced = Unplaced::FillFrame);
    // A window a function showed: on top, also once the console takes the
    // keyboard back at the end of the statement.
    void BringForward(QMdiSubWindow* sub);
    // The console: its menus join the frame's menu bar.
    void SetConsole(ConsoleWindow* console);
    ConsoleWindow* console() const { return console_; }
    QMdiArea* mdiArea() const { return mdi_; }
    Context& context() const { return ctx_; }

    // The settings commands; false when the file was not written or read.
    bool SaveConfig();
    bool LoadConfig();

    void TileWindows(bool horizontal);
    void ArrangeIcons();

    // The Help menu: the manual, the page of the function under the console's
    // caret, the version and build date.
    void ShowManual();
    void ShowFunctionHelp();
    void ShowAbout();
    // Null until the manual was first opened.
    HelpWindow* helpWindow() const { return help_.get(); }

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void UpdateWindowMenu();
    void CreateHelpMenu();
    HelpWindow& Help();

    Context& ctx_;
    QMdiArea* mdi_ = nullptr;
    ConsoleWindow* console_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QAction *cascadeAction_ = nullptr, *tileHorizontalAction_ = nullptr, *tileVerticalAction_ = nullptr,
            *arrangeAction_ = nullptr, *loadConfigAction_ = nullptr, *saveConfigAction_ = nullptr;
    QList<QAction*> windowList_;
    // A window of its own, outside the frame's components: the catalogue's
    // texts of the frame do not cover it.
    std::unique_ptr<HelpWindow> help_;
};

}  // namespace zarn
