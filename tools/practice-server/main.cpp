/*
 * Turns the arguments into options, starts the server and leaves the rest to Qt's event loop. The
 * exit status tells failures apart: 2 for bad arguments, 1 when the server cannot listen.
 */
#include "options.h"
#include "practice_server.h"

#include <QCoreApplication>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // Taken after QCoreApplication is built, as it may remove arguments of its own from argc and
    // argv.
    const std::vector<std::string> args(argv + 1, argv + argc);
    const practice::ParsedOptions parsed = practice::parseOptions(args);
    if (parsed.help) {
        std::cout << practice::usage();
        return 0;
    }
    if (!parsed.options) {
        std::cerr << "vesk-practice-server: " << parsed.error << "\n" << practice::usage();
        return 2;
    }
    practice::PracticeServer server(*parsed.options);
    if (!server.listen()) {
        std::cerr << "vesk-practice-server: " << server.errorString().toStdString() << "\n";
        return 1;
    }
    // Scripts and tests wait for this line through a pipe, so it is flushed at once.
    std::cout << "listening on " << server.address().toString().toStdString() << ":"
              << server.port() << std::endl;
    return app.exec();
}
