/*
 * Checks that certificate pins are stored in an ini file under their host and port, survive into a
 * second object over the same path, and can be forgotten one at a time. A file that cannot be
 * parsed must be left byte for byte as it was.
 */
#include "qt/qt_certificate_pins.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vesk {
namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, so comparisons with expected content fail.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class QtCertificatePinsTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    // Nothing creates "dati" in the first test, so pinning has to make the folder itself.
    QString file = folder.filePath(QStringLiteral("dati/certificati.ini"));
};

TEST_F(QtCertificatePinsTest, KeepsAPinPerHostAndPortUntilForgotten) {
    {
        QtCertificatePins pins(file);
        EXPECT_EQ(pins.pinned("127.0.0.1_4000"), std::nullopt);
        EXPECT_TRUE(pins.pin("127.0.0.1_4000", "AB:CD:EF"));
        EXPECT_TRUE(pins.pin("127.0.0.1_4001", "01:02:03"));
    }
    EXPECT_EQ(readAll(file), "[certificati]\n127.0.0.1_4000=AB:CD:EF\n127.0.0.1_4001=01:02:03\n");
    QtCertificatePins pins(file);
    EXPECT_EQ(pins.pinned("127.0.0.1_4000"), "AB:CD:EF");
    pins.forget("127.0.0.1_4000");
    EXPECT_EQ(pins.pinned("127.0.0.1_4000"), std::nullopt);
    EXPECT_EQ(pins.pinned("127.0.0.1_4001"), "01:02:03");
}

TEST_F(QtCertificatePinsTest, AFileQtCannotReadIsNeverRewritten) {
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("dati"))));
    // The section header lacks its closing bracket. Both pin() and forget() are tried on it, since
    // either could rewrite the file.
    const QByteArray broken = "[certificati\n127.0.0.1_4000=AB:CD:EF\n";
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(broken);
    }
    QtCertificatePins pins(file);
    EXPECT_FALSE(pins.pin("127.0.0.1_4001", "01:02:03"));
    pins.forget("127.0.0.1_4000");
    EXPECT_EQ(readAll(file), broken);
}

} // namespace
} // namespace vesk
