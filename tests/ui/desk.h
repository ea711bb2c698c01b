// desk.h: the desktop program as main() builds it, for the window tests.
#pragma once

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include "interp/context.h"
#include "interp/variables.h"
#include "ui/console_form.h"
#include "ui/main_frame.h"
#include "ui/qt_frontend.h"

namespace zarn::uitest {

struct Desk {
    Context ctx;
    QtFrontend ui;
    TForm2 frame{ctx};
    TForm1* console = nullptr;

    Desk() {
        ctx.frontend = &ui;
        console = new TForm1(ctx, {"2026-01-01 12:00:00", "9.9.9"});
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

}  // namespace zarn::uitest
