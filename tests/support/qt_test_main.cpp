#include <QApplication>

#include <gtest/gtest.h>

// The Qt test executables share one QApplication for the whole run: sockets need an
// event loop, widgets and the clipboard a GUI application. Without a display the
// offscreen platform is used.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
