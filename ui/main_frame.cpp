// main_frame.cpp: the frame, its Window menu, settings commands and file drops.
#include "ui/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QScreen>
#include <QStyle>
#include <QStatusTipEvent>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "interp/context.h"
#include "interp/messages.h"
#include "interp/settings.h"
#include "library/plugin_host.h"
#include "text/catalogue.h"
#include "ui/console_window.h"
#include "ui/dialogs.h"
#include "ui/help_window.h"
#include "ui/mdi_layout.h"
#include "ui/ui_text.h"

namespace zarn {

namespace {

// ConfigFileName's bytes are read as UTF-8 for Qt's file functions and the messages.
QString SettingsPath() { return QString::fromUtf8(ConfigFileName().c_str()); }

// The first local file of a drop, or nothing.
QString DroppedFile(const QMimeData* data) {
    // No data or no URLs gives an empty name; URLs that are not local files are skipped and the
    // first local one is taken.
    if (!data || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

}  // namespace

MainFrame::MainFrame(Context& ctx, QWidget* parent) : PlacedWindow("Form2", "Main", parent), ctx_(ctx) {
    setWindowTitle("Zarn");
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName("MdiArea");
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);

    cascadeAction_ = MakeAction(this, "WindowCascade1", "&Cascade");
    tileHorizontalAction_ = MakeAction(this, "WindowTileHorizontal1", "Tile &Horizontally");
    tileVerticalAction_ = MakeAction(this, "WindowTileVertical1", "&Tile Vertically");
    arrangeAction_ = MakeAction(this, "WindowArrange1", "&Arrange");
    loadConfigAction_ = MakeAction(this, "AcLoadConf", "Load Config");
    saveConfigAction_ = MakeAction(this, "AcSaveConf", "Save Config");
    // Cascade goes straight to QMdiArea; tiling and arranging use this frame's own rectangle
    // helpers.
    connect(cascadeAction_, &QAction::triggered, mdi_, &QMdiArea::cascadeSubWindows);
    connect(tileHorizontalAction_, &QAction::triggered, this, [this] { TileWindows(true); });
    connect(tileVerticalAction_, &QAction::triggered, this, [this] { TileWindows(false); });
    connect(arrangeAction_, &QAction::triggered, this, &MainFrame::ArrangeIcons);
    connect(loadConfigAction_, &QAction::triggered, this, &MainFrame::LoadConfig);
    connect(saveConfigAction_, &QAction::triggered, this, &MainFrame::SaveConfig);

    windowMenu_ = menuBar()->addMenu("&Window");
    windowMenu_->setObjectName("Window1");
    windowMenu_->addAction(cascadeAction_);
    windowMenu_->addAction(tileHorizontalAction_);
    windowMenu_->addAction(tileVerticalAction_);
    windowMenu_->addAction(arrangeAction_);
    windowMenu_->addSeparator();
    windowMenu_->addAction(loadConfigAction_);
    windowMenu_->addAction(saveConfigAction_);
    // The list of windows is rebuilt each time the menu opens, so it always matches the
    // sub-windows open then.
    connect(windowMenu_, &QMenu::aboutToShow, this, &MainFrame::UpdateWindowMenu);
    CreateHelpMenu();

    setAcceptDrops(true);
    // Without a saved placement the frame takes most of the screen.
    if (const QScreen* s = screen()) {
        const QRect available = s->availableGeometry();
        // Nine tenths of the available area, centred: 1920 x 1040 gives 1728 x 936. ReadSettings
        // below can then replace it with the saved placement.
        const QSize size(available.width() * 9 / 10, available.height() * 9 / 10);
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available));
    }
    Catalogue ini;
    if (ini.LoadFile(ConfigFileName())) {
        ReadSettings(ini);
        // The language is set only when the settings file loads; "en" when it has no entry.
        ctx_.language = ini.GetString("Language", "Language", "en");
    }
}

MainFrame::~MainFrame() = default;

QMdiSubWindow* MainFrame::AddChild(PlacedWindow* window, Unplaced unplaced) {
    // The sub-window takes the window's title at this moment.
    QMdiSubWindow* sub = mdi_->addSubWindow(window);
    sub->setWindowTitle(window->windowTitle());
    Catalogue ini;
    ini.LoadFile(ConfigFileName());
    // A window with a saved placement is shown where it was saved.
    if (window->ReadSettings(ini)) {
        sub->show();
        return sub;
    }
    if (unplaced == Unplaced::BesideConsole && mdi_->isVisible()) {
        // The console fills the frame; the right half keeps both in view.
        const QRect r = mdi_->viewport()->rect();
        // A viewport 1000 pixels wide gives the sub-window x from 500 to 1000, full height.
        sub->setGeometry(r.adjusted(r.width() / 2, 0, 0, 0));
    } else {
        // An unplaced window fills the frame; before the frame is shown its
        // area is only estimated, and set once the layout is done.
        const QRect estimate(0, 0, std::max(400, width() - 8), std::max(300, height() - 60));
        sub->setGeometry(mdi_->isVisible() ? mdi_->viewport()->rect() : estimate);
        if (!mdi_->isVisible())
            QTimer::singleShot(0, sub, [this, sub, estimate] {
                if (sub->geometry() == estimate) sub->setGeometry(mdi_->viewport()->rect());
            });
    }
    sub->show();
    return sub;
}

void MainFrame::BringForward(QMdiSubWindow* sub) {
    if (sub->isMinimized()) sub->showNormal();
    // Raised now, then again after one pass of the event loop and once more after a second.
    sub->raise();
    // The console's sub-window is raised when it takes the focus back, which
    // may come through posted activation events: raise again after those.
    QTimer::singleShot(0, sub, [sub] {
        sub->raise();
        QTimer::singleShot(0, sub, [sub] { sub->raise(); });
    });
}

void MainFrame::SetConsole(ConsoleWindow* console) {
    console_ = console;
    // The console's menus go before the Window menu, which stays after them with Help.
    for (QMenu* menu : console->Menus()) menuBar()->insertMenu(windowMenu_->menuAction(), menu);
    AddChild(console);
}

void MainFrame::TileWindows(bool horizontal) {
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (!sub->isMinimized() && !sub->isHidden()) shown << sub;
    const QList<QRect> rects = TileRects(mdi_->viewport()->rect(), int(shown.size()), horizontal);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // Restored first, so a maximized window takes its tile's geometry.
        shown[i]->showNormal();
        shown[i]->setGeometry(rects[i]);
    }
}

void MainFrame::ArrangeIcons() {
    QList<QMdiSubWindow*> icons;
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (sub->isMinimized()) icons << sub;
    if (icons.isEmpty()) return;
    // Every icon is placed as if it had the first one's size.
    const QList<QRect> rects = IconRects(mdi_->viewport()->rect(), int(icons.size()), icons.front()->size());
    for (qsizetype i = 0; i < icons.size(); ++i) icons[i]->move(rects[i].topLeft());
}

void MainFrame::UpdateWindowMenu() {
    for (QAction* a : windowList_) {
        windowMenu_->removeAction(a);
        // Deleted later rather than now; the separator is in the list too, so it goes with the
        // entries.
        a->deleteLater();
    }
    windowList_.clear();
    const QList<QMdiSubWindow*> subs = mdi_->subWindowList();
    if (subs.isEmpty()) return;
    windowList_ << windowMenu_->addSeparator();
    int n = 0;
    for (QMdiSubWindow* sub : subs) {
        // Unnamed: the list is no component of the frame, translation leaves it alone.
        QAction* a = windowMenu_->addAction(QString("&%1 %2").arg(++n).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == mdi_->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, sub] {
            if (sub->isMinimized()) sub->showNormal();
            mdi_->setActiveSubWindow(sub);
        });
        windowList_ << a;
    }
}

void MainFrame::CreateHelpMenu() {
    QAction* manual = MakeAction(this, "AcManual", "&Manual");
    QAction* function = MakeAction(this, "AcFunctionHelp", "&Function under the caret", QKeySequence(Qt::Key_F1));
    QAction* about = MakeAction(this, "AcAbout", "&About");
    // F1 works wherever the keyboard is in the frame, the console's editor included.
    function->setShortcutContext(Qt::WindowShortcut);
    // Added to the frame as well as the menu, so the window-wide shortcut is live even while the
    // menu is closed.
    addAction(function);
    connect(manual, &QAction::triggered, this, &MainFrame::ShowManual);
    connect(function, &QAction::triggered, this, &MainFrame::ShowFunctionHelp);
    connect(about, &QAction::triggered, this, &MainFrame::ShowAbout);
    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("Help1");
    help->addAction(manual);
    help->addAction(function);
    help->addSeparator();
    help->addAction(about);
}

HelpWindow& MainFrame::Help() {
    // Created on first use; each call passes the current language and brings the window to the
    // front.
    if (!help_) help_ = std::make_unique<HelpWindow>();
    help_->SetLanguage(QString::fromStdString(ctx_.language));
    help_->show();
    help_->raise();
    help_->activateWindow();
    return *help_;
}

void MainFrame::ShowManual() { Help().ShowHome(); }

void MainFrame::ShowFunctionHelp() {
    QString name;
    if (console_) {
        const QTextCursor caret = console_->editor()->textCursor();
        // The name around the caret in the console editor's current line; with no console the name
        // stays empty.
        name = NameAt(caret.block().text(), caret.positionInBlock());
    }
    Help().ShowFunction(name);
}

void MainFrame::ShowAbout() {
    // The program file's time is its build time, as the console's banner says.
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // Spanish text only for language "es", in any case; every other language gets English.
    const bool spanish = QString::fromStdString(ctx_.language).compare("es", Qt::CaseInsensitive) == 0;
    ShowMessage(this, QString(spanish ? "Zarn, versión %1\nCompilado: %2" : "Zarn, version %1\nBuilt: %2")
                          .arg(QStringLiteral(ZARN_VERSION), program.lastModified().toString("yyyy-MM-dd HH:mm:ss")));
}

bool MainFrame::SaveConfig() {
    const std::string path = ConfigFileName();
    // Sections of others (a model's settings) are kept.
    Catalogue ini;
    // The existing file is read first, so sections this frame does not write stay; a missing file
    // gives an empty catalogue.
    ini.LoadFile(path);
    ini.SetString("Language", "Language", ctx_.language);
    for (PlacedWindow* window : OpenWindows()) window->WriteSettings(ini);
    // The settings folder is created if needed, so a first save has somewhere to go.
    QDir().mkpath(QFileInfo(SettingsPath()).absolutePath());
    if (ini.SaveFile(path)) {
        // The loaded model writes its own sections into the same file.
        CallWriteIni(path);
        return true;
    }
    // On failure the path fills the message's parameter.
    ctx_.params.Set(ToL1(SettingsPath()));
    ShowMessage(this, FromL1(ctx_.Message(kMsgCannotCreate)).replace("\r\n", "\n"));
    return false;
}

bool MainFrame::LoadConfig() {
    Catalogue ini;
    if (!ini.LoadFile(ConfigFileName())) {
        ctx_.params.Set(ToL1(SettingsPath()));
        ShowMessage(this, FromL1(ctx_.Message(kMsgCannotRead)).replace("\r\n", "\n"));
        return false;
    }
    // Each open window reads its own section; then the loaded model reads its own from the same
    // file.
    for (PlacedWindow* window : OpenWindows()) window->ReadSettings(ini);
    CallReadIni(ConfigFileName());
    return true;
}

bool MainFrame::event(QEvent* e) {
    // The frame has no status bar of its own: hints show in the console's.
    if (e->type() == QEvent::StatusTip && console_) {
        // The tip goes to the console's panel 0; returning true stops the event here.
        console_->SetStatusText(0, static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return PlacedWindow::event(e);
}

void MainFrame::closeEvent(QCloseEvent* e) {
    // The console can refuse, for example to keep unsaved text, and the frame then stays open.
    if (console_ && !console_->ApproveClose()) {
        e->ignore();
        return;
    }
    e->accept();
}

void MainFrame::dragEnterEvent(QDragEnterEvent* e) {
    // Only a drag carrying a local file is accepted, so other drags show that no drop is possible.
    if (!DroppedFile(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void MainFrame::dropEvent(QDropEvent* e) {
    const QString file = DroppedFile(e->mimeData());
    // Without a console the drop is not accepted and nothing opens.
    if (file.isEmpty() || !console_) return;
    e->acceptProposedAction();
    console_->OpenFile(file);
}

}  // namespace zarn
