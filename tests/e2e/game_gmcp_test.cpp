#include "player_fixture.h"
#include "support/recording_speech.h"

#include <QLabel>

#include <algorithm>

namespace vesk::test {
namespace {

// The practice game offering GMCP, with the telnet protocol on.
class GmcpGameTest : public PlayerTest {
protected:
    QStringList gameOptions() const override { return {QStringLiteral("--gmcp")}; }
    void prepareSettings(QtSettingsStore& store) override {
        store.write("strumenti", "ProtocolloTelnet", "1");
    }
    std::unique_ptr<Speech> makeSpeech() override {
        auto recording = std::make_unique<RecordingSpeech>();
        speech = recording.get();
        return recording;
    }
    bool spoken(const std::string& text) const {
        return std::find(speech->spoken.begin(), speech->spoken.end(), text) !=
               speech->spoken.end();
    }

    RecordingSpeech* speech = nullptr;
};

// The line comes with the first vitals, follows the fight and the rest, is spoken on
// Ctrl+Shift+P, and goes at the disconnection, leaving the layout as it was.
TEST_F(GmcpGameTest, VitalsLineFollowsTheGameAndGoesAtTheEnd) {
    auto* vitals = child<QLabel>("lblVITALI");
    auto* transcript = child<QWidget>("TXTScreen");
    auto* command = child<QWidget>("txtCMD");
    ASSERT_NE(vitals, nullptr);
    EXPECT_EQ(vitals->accessibleName(), QStringLiteral("Parametri"));
    EXPECT_FALSE(vitals->isVisible());
    const QRect transcriptBefore = transcript->geometry();
    const QRect commandBefore = command->geometry();

    enterTheGame();
    ASSERT_TRUE(waitUntil([&] { return vitals->isVisible(); }));
    EXPECT_EQ(vitals->text(), QStringLiteral("hp 150/150, mp 80/80"));
    EXPECT_GT(vitals->geometry().top(), command->geometry().bottom());
    EXPECT_LE(vitals->geometry().bottom(), vitals->parentWidget()->height());
    EXPECT_LT(transcript->height(), transcriptBefore.height());

    type(QStringLiteral("combatti"));
    ASSERT_TRUE(waitUntil([&] { return vitals->text().endsWith(QLatin1String("mp 70/80")); }))
        << vitals->text().toStdString();
    const QString fought = vitals->text();
    EXPECT_NE(fought, QStringLiteral("hp 150/150, mp 70/80"));

    QTest::keyClick(&window(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QString spokenLine = fought;
    spokenLine.replace(QLatin1Char('/'), QLatin1String(" su "));
    ASSERT_TRUE(waitUntil([&] { return spoken(spokenLine.toStdString()); }))
        << spokenLine.toStdString();

    type(QStringLiteral("riposa"));
    ASSERT_TRUE(waitUntil([&] { return vitals->text().endsWith(QLatin1String("mp 80/80")); }));

    press(Qt::Key_F2);
    ASSERT_TRUE(waitUntil([&] { return !vitals->isVisible(); }));
    EXPECT_EQ(transcript->geometry(), transcriptBefore);
    EXPECT_EQ(command->geometry(), commandBefore);
}

} // namespace
} // namespace vesk::test
