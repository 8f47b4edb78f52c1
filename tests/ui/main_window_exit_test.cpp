/*
 * Ends the program in three ways and checks that each stores the same settings in the same order:
 * window position and size first, then the echo option. Each case supplies the action that exits,
 * the echo state to set beforehand and the text expected for it. The window is moved to a known
 * place first, and its outer frame is measured before the exit action runs.
 */
#include "client_fixture.h"

#include <QCloseEvent>

#include <functional>
#include <vector>

namespace vesk::test {
namespace {

struct ExitCase {
    const char* name;
    std::function<void(ClientTest&)> exit;
    bool echoOn;
    const char* storedEcho;
};

void PrintTo(const ExitCase& c, std::ostream* out) {
    *out << c.name;
}

class ExitWritesPlaceThenEcho : public ClientTest,
                                public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitWritesPlaceThenEcho, AndEndsTheProgram) {
    const ExitCase& c = GetParam();
    // A fatal failure inside a helper returns only from that helper; the macro makes it end the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(window->logicalDpiX(), 96);
    window->move(40, 60);
    // The window system may apply a move later, so the frame is measured only once it has arrived.
    ASSERT_TRUE(waitUntil([this] { return window->frameGeometry().topLeft() == QPoint(40, 60); }));
    session.setEcho(c.echoOn);

    const QRect outer = window->frameGeometry();
    c.exit(*this);

    // 15 twips a pixel at 96 dots per inch.
    const auto twips = [](int pixels) { return std::to_string(pixels * 15); };
    // With the frame at (40, 60) the first two entries are Left=600 and Top=900. Comparing the
    // whole list also catches a changed order or an extra write.
    const std::vector<std::string> expected = {
        "position/Left=" + twips(outer.x()),         "position/Top=" + twips(outer.y()),
        "position/Height=" + twips(outer.height()),  "position/Width=" + twips(outer.width()),
        std::string("options/Echo=") + c.storedEcho,
    };
    EXPECT_EQ(store.writes, expected);
    EXPECT_EQ(quits, 1);
    // Already in the file: nothing waits for the program's end.
    EXPECT_EQ(QtSettingsStore(iniPath()).read("options", "Echo"), c.storedEcho);
}

const ExitCase kExitCases[] = {
    {"MenuItem", [](ClientTest& t) { t.action("menu_file_exit")->trigger(); }, true, "True"},
    {"F12", [](ClientTest& t) { QTest::keyClick(t.window.get(), Qt::Key_F12); }, false, "False"},
    {"CloseBox", [](ClientTest& t) { EXPECT_TRUE(t.window->close()); }, true, "True"},
};

INSTANTIATE_TEST_SUITE_P(MainWindow, ExitWritesPlaceThenEcho, ::testing::ValuesIn(kExitCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vesk::test
