// desk.h: the desktop program as main() builds it, for the window tests.
#pragma once

#include <QDir>
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include "interp/context.h"
#include "interp/variable_table.h"
#include "tests/test_context.h"
#include "ui/console_window.h"
#include "ui/dialogs.h"
#include "ui/main_frame.h"
#include "ui/qt_frontend.h"

namespace zarn::uitest {

struct Desk {
    TestContext ctx;
    QtFrontend ui;
    MainFrame frame{ctx};
    ConsoleWindow* console = nullptr;

    Desk() {
        ctx.frontend = &ui;
        console = new ConsoleWindow(ctx, {"2026-01-01 12:00:00", "9.9.9"});
        ui.SetConsole(console);
        ui.SetFrame(&frame);
        frame.SetConsole(console);
        frame.show();
        console->Start({});
    }
    ~Desk() {
        ui.SetConsole(nullptr);
        ui.SetFrame(nullptr);
        ctx.frontend = nullptr;
    }
    QPlainTextEdit* edit() const { return console->editor(); }
    QString lastLine() const { return edit()->document()->lastBlock().text(); }
    QString text() const { return edit()->toPlainText(); }
    void type(const QString& s) { QTest::keyClicks(edit(), s); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(edit(), k, m); }
    void enter(const QString& s) {
        type(s);
        key(Qt::Key_Return);
    }
    bool has(const char* name) { return ctx.globals->Find(name) != nullptr; }
    template <class T>
    T* find(const char* name) {
        return console->findChild<T*>(name) ? console->findChild<T*>(name) : frame.findChild<T*>(name);
    }
};

// A test class's own folder: it is the current directory and holds the
// settings file while the class runs; each test starts without settings and
// with the real dialogs' hooks cleared.
class DeskFolder {
public:
    bool Enter() {
        if (!dir_.isValid()) return false;
        qputenv("ZARN_CONFIG", filePath("config/Default.ini").toUtf8());
        oldCwd_ = QDir::currentPath();
        return QDir::setCurrent(dir_.path());
    }
    void Leave() { QDir::setCurrent(oldCwd_); }
    void AfterTest() {
        TestDialogHooks() = {};
        QFile::remove(filePath("config/Default.ini"));
    }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QString oldCwd_;
};

// Answers the message boxes that open, in order, and keeps their texts.
class MessageAnswers {
public:
    explicit MessageAnswers(QList<QMessageBox::StandardButton> answers) : answers_(std::move(answers)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || answers_.isEmpty()) return;
            texts << box->text();
            box->button(answers_.takeFirst())->click();
        });
        timer_.start();
    }
    QStringList texts;

private:
    QList<QMessageBox::StandardButton> answers_;
    QTimer timer_;
};

}  // namespace zarn::uitest
