/*
 * Checks when missingDesktopMessage reports that no display can be used, by setting environment
 * variables and reading the result. Each DisplayCase runs as a test of its own under a
 * DisplayEnvironment, which lives until the test body ends. The environment belongs to the whole
 * process, so the old values must be back before another test runs.
 */
#include "app/desktop_session.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace vesk::test {
namespace {

// Sets the three variables for one case and puts them back afterwards.
class DisplayEnvironment {
public:
    DisplayEnvironment(const char* platform, const char* display, const char* wayland) {
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            // qgetenv gives an empty array both for an unset variable and for an empty one, so
            // m_had records which it was.
            m_saved[i] = qgetenv(kNames[i]);
            m_had[i] = qEnvironmentVariableIsSet(kNames[i]);
        }
        set(kNames[0], platform);
        set(kNames[1], display);
        set(kNames[2], wayland);
    }
    ~DisplayEnvironment() {
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            if (m_had[i]) {
                qputenv(kNames[i], m_saved[i]);
            } else {
                qunsetenv(kNames[i]);
            }
        }
    }

private:
    static void set(const char* name, const char* value) {
        // nullptr removes the variable while an empty string sets it empty, the difference between
        // the cases Nothing and EmptyDisplay.
        if (value == nullptr) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }

    static constexpr const char* kNames[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
    // Both arrays run parallel to kNames and need one slot for each name.
    QByteArray m_saved[3];
    bool m_had[3] = {};
};

struct DisplayCase {
    const char* name;
    const char* platform;
    const char* display;
    const char* wayland;
    bool available;
};

void PrintTo(const DisplayCase& c, std::ostream* out) {
    *out << c.name;
}

class DesktopSession : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DesktopSession, IsMissingOnlyWithoutAnyDisplayOrPlatform) {
    const DisplayCase& c = GetParam();
    const DisplayEnvironment environment(c.platform, c.display, c.wayland);
    const auto message = missingDesktopMessage();
    // A message means no desktop, so its presence is the opposite of available.
    EXPECT_EQ(!message.has_value(), c.available);
    if (message) {
        EXPECT_NE(message->find("needs a desktop session"), std::string::npos);
        EXPECT_NE(message->find("QT_QPA_PLATFORM=offscreen"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Startup, DesktopSession,
    ::testing::Values(DisplayCase{"Nothing", nullptr, nullptr, nullptr, false},
                      DisplayCase{"EmptyDisplay", nullptr, "", nullptr, false},
                      DisplayCase{"X11", nullptr, ":0", nullptr, true},
                      DisplayCase{"Wayland", nullptr, nullptr, "wayland-0", true},
                      DisplayCase{"Offscreen", "offscreen", nullptr, nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vesk::test
