#include "app/client.h"
#include "platform/qt/desktop_session.h"

#include <QApplication>
#include <QVersionNumber>

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    using namespace vesk;
    if (const auto missing = missingDesktopMessage()) {
        std::fputs(missing->c_str(), stderr);
        return 1;
    }
    explainPlatformFailures();
    QApplication app(argc, argv);
    stopExplainingPlatformFailures();
    QApplication::setApplicationName(QStringLiteral("VesK Telnet Client"));
    QApplication::setApplicationVersion(QStringLiteral(VESK_VERSION));

    Client client({userSettingsFile(),
                   std::filesystem::path(QCoreApplication::applicationDirPath().toStdU16String()),
                   QVersionNumber::fromString(QApplication::applicationVersion()),
                   [] { QCoreApplication::exit(0); }, nullptr, nullptr});
    client.window().show();
    return QApplication::exec();
}
