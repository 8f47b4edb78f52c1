/*
 * Drives the real save dialog from a handler armed beforehand, since askSaveFileName() answers
 * only once the dialog has closed. Accepting gives a path, cancelling gives nothing.
 */
#include "qt/qt_file_dialog.h"
#include "support/modal_dialog.h"

#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vesk::test {
namespace {

class QtFileDialogTest : public ::testing::Test {
public:
    std::filesystem::path inFolder(const char* name) const {
        return std::filesystem::path(folder.path().toStdU16String()) / name;
    }

    QTemporaryDir folder;
    QtFileDialog dialog;
};

TEST_F(QtFileDialogTest, ProposesTheNameAndAddsTxtToATypedOne) {
    QString proposed;
    whenModal<QFileDialog>([&proposed, this](QFileDialog* files) {
        // value(0) gives an empty string when nothing is selected, so a missing proposal fails the
        // comparison below.
        proposed = files->selectedFiles().value(0);
        // The name has no extension: "sessione" must come back as "sessione.txt".
        files->selectFile(folder.filePath(QStringLiteral("sessione")));
        static_cast<QDialog*>(files)->accept(); // QFileDialog hides its accept()
    });

    const auto chosen = dialog.askSaveFileName(inFolder("log.txt"));

    EXPECT_EQ(proposed, folder.filePath(QStringLiteral("log.txt")));
    EXPECT_EQ(chosen, inFolder("sessione.txt"));
}

TEST_F(QtFileDialogTest, CancelChoosesNothing) {
    whenModal<QFileDialog>([](QFileDialog* files) { files->reject(); });
    EXPECT_EQ(dialog.askSaveFileName(inFolder("log.txt")), std::nullopt);
}

} // namespace
} // namespace vesk::test
