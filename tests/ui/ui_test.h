// ui_test.h: window tests register their Qt Test classes here; one program runs them all.
#pragma once

#include <QTest>
#include <functional>
#include <vector>

namespace zarn::uitest {

using RunTests = std::function<int(int argc, char** argv)>;
std::vector<RunTests>& Registry();

template <typename TestClass>
bool Register() {
    Registry().push_back([](int argc, char** argv) {
        TestClass tests;
        return QTest::qExec(&tests, argc, argv);
    });
    return true;
}

}  // namespace zarn::uitest

// Put once per test class, after its definition, at namespace scope.
#define ZARN_UI_TEST(TestClass) \
    [[maybe_unused]] static const bool TestClass##Registered = zarn::uitest::Register<TestClass>();
