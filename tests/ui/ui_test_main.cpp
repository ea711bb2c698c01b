// ui_test_main.cpp: runs every registered window test class on one application object.
#include <QApplication>
#include <clocale>

#include "ui_test.h"

namespace zarn::uitest {

std::vector<RunTests>& Registry() {
    static std::vector<RunTests> all;
    return all;
}

}  // namespace zarn::uitest

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    // The closing tests hide the frame; the tests go on.
    QApplication::setQuitOnLastWindowClosed(false);
    int status = 0;
    for (const auto& run : zarn::uitest::Registry()) status |= run(argc, argv);
    return status;
}
