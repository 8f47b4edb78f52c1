/*
 * Turns a missing or unreachable display into a plain message on standard error. The check of the
 * environment needs no Qt object and can run first; the message handler then covers what the check
 * cannot see. Removing it puts back the handler kept in g_previousHandler, so the two calls belong
 * in pairs, install first.
 */
#include "app/desktop_session.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace vesk {
namespace {

constexpr const char* kHint =
    "VesK Telnet Client needs a desktop session to show its window. Start it from a "
    "desktop, or set QT_QPA_PLATFORM=offscreen to run it without one.\n";

QtMessageHandler g_previousHandler = nullptr;

void explainingHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        if (g_previousHandler != nullptr) {
            g_previousHandler(type, context, text);
        }
        return;
    }
    std::fprintf(stderr, "%s\n%s", qPrintable(text), kHint);
    // Leaves at once, without destructors or exit handlers; returning instead would let Qt abort
    // on the fatal message.
    std::_Exit(1);
}

} // namespace

std::optional<std::string> missingDesktopMessage() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return std::nullopt;
#else
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
        !qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return std::nullopt;
    }
    return std::string("Neither DISPLAY nor WAYLAND_DISPLAY is set.\n") + kHint;
#endif
}

void explainPlatformFailures() {
    g_previousHandler = qInstallMessageHandler(explainingHandler);
}

void stopExplainingPlatformFailures() {
    qInstallMessageHandler(g_previousHandler);
}

} // namespace vesk
