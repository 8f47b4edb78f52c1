// The whole client as the program runs it, on a real display, so that the accessibility
// tests drive it as a screen reader would; connected at start when a port is given.
#include "app/client.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QVersionNumber>

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    using namespace vesk;
    if (argc != 2 && argc != 3) {
        std::fputs("usage: vesk_a11y_client SETTINGS_FILE [PORT]\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VesK Telnet Client"));
    const QTemporaryDir programFolder;
    Client client({QString::fromLocal8Bit(argv[1]),
                   std::filesystem::path(programFolder.path().toStdU16String()),
                   QVersionNumber(0, 0, 7), [] { QCoreApplication::exit(0); }, nullptr, nullptr});
    client.window().show();
    client.window().activateWindow();
    if (argc == 3) {
        client.session().connectRequest("127.0.0.1", argv[2]);
    }
    return QApplication::exec();
}
