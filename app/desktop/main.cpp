// main.cpp: zarn, the desktop program: the main frame with the console.
#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <clocale>

#include "interp/context.h"
#include "library/builtin_function.h"
#include "ui/console_window.h"
#include "ui/main_frame.h"
#include "ui/qt_frontend.h"
#include "values/memory.h"

int main(int argc, char** argv) {
    // Runs before the QApplication is built, so the allocator is set up as the benchmarks set it
    // before Qt allocates anything.
    zarn::TuneAllocator();
    QApplication app(argc, argv);
    // Qt took the locale from the environment; numbers are written with "." everywhere.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Zarn");

    zarn::Context ctx;
    zarn::RegisterBuiltins(ctx);
    zarn::QtFrontend ui;
    // A plain pointer to `ui`, which is destroyed before `ctx` because it is declared after it; it
    // is reset to nullptr before main returns.
    ctx.frontend = &ui;

    const QFileInfo program(QCoreApplication::applicationFilePath());
    const zarn::ConsoleIdentity identity{
        program.lastModified().toString("yyyy-MM-dd HH:mm:ss"), QStringLiteral(ZARN_VERSION)};

    int status = 0;
    {
        // The frame lives in this inner scope, so it is gone before `ui` and `ctx` are destroyed.
        zarn::MainFrame frame(ctx);
        auto* console = new zarn::ConsoleWindow(ctx, identity);
        ui.SetConsole(console);
        ui.SetFrame(&frame);
        frame.SetConsole(console);
        frame.show();
        const QStringList args = QCoreApplication::arguments();
        // The first command-line argument is handed to the console, or an empty string when there
        // is none.
        console->Start(args.size() > 1 ? args[1] : QString());
        console->FocusConsole();
        status = QApplication::exec();
        // The front end forgets the console and frame before the frame is destroyed at the end of
        // this scope.
        ui.SetConsole(nullptr);
        ui.SetFrame(nullptr);
    }
    ctx.frontend = nullptr;
    return status;
}
