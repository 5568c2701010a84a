/*
 * Runs the registered GUI test classes by name, either one chosen class or all of them, offscreen
 * unless a platform is set.
 */
#include "gui/gui_test_main.h"

#include "gui/application.h"

#include <QTest>

#include <cstdio>

namespace zentrix::test {

std::map<std::string, TGuiTestFactory>& GuiTests() {
    // Built on its first call, so it exists whenever it is first reached.
    static std::map<std::string, TGuiTestFactory> tests;
    return tests;
}

}  // namespace zentrix::test

// zentrix_gui_tests [Class [Qt Test arguments...]]: one class, or every class.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's application object, with its locale for numbers.
    zentrix::gui::TApplication app(argc, argv);
    auto& tests = zentrix::test::GuiTests();
    int failures = 0;
    // A first argument without a leading '-' names a class. Passing argv + 1 makes that name Qt
    // Test's program name.
    if (argc > 1 && argv[1][0] != '-') {
        auto it = tests.find(argv[1]);
        if (it == tests.end()) {
            std::fprintf(stderr, "no GUI test class %s\n", argv[1]);
            return 2;
        }
        auto object = it->second();
        failures = QTest::qExec(object.get(), argc - 1, argv + 1);
    } else {
        // Classes run in name order, since the map is sorted.
        for (auto& [name, factory] : tests) {
            auto object = factory();
            failures += QTest::qExec(object.get(), argc, argv);
        }
    }
    // An unknown class exits with 2 and any failure with 1.
    return failures == 0 ? 0 : 1;
}
