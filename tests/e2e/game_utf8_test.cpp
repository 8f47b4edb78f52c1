#include "player_fixture.h"

#include "core/game/macro_file.h"
#include "core/text/encoded_parts.h"
#include "ui/find_bar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringDecoder>

namespace vesk::test {
namespace {

// The whole client against the practice game speaking UTF-8, with "Codifica UTF-8" on
// or left off.
class Utf8PlayerTest : public PlayerTest, public ::testing::WithParamInterface<bool> {
protected:
    QStringList gameOptions() const override { return {QStringLiteral("--utf8")}; }

    void chooseUtf8() {
        QAction* item = child<QAction>("menu_strumenti_utf8");
        ASSERT_NE(item, nullptr);
        ASSERT_FALSE(item->isChecked());
        item->trigger();
        ASSERT_TRUE(item->isChecked());
    }
    // Types into a field key by key, each key carrying its character.
    static void typeInto(QWidget* field, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &key);
        }
    }
    std::size_t findCount(const QString& term) {
        child<QAction>("menu_strumenti_trova")->trigger();
        auto* field = child<QLineEdit>("findField");
        typeInto(field, term);
        const std::size_t found = child<FindBar>("findBar")->total();
        QTest::keyClick(field, Qt::Key_Escape);
        return found;
    }
};

TEST_P(Utf8PlayerTest, AccentedTextComesAndGoesInTheLinksEncoding) {
    const bool utf8 = GetParam();
    if (utf8) {
        ASSERT_NO_FATAL_FAILURE(chooseUtf8());
    }
    ASSERT_NO_FATAL_FAILURE(enterTheGame());
    // The game's own bytes for "città", read as UTF-8 or shown as the bytes they are.
    EXPECT_NE(screenText().find("Benvenuto nella citt\xC3\xA0 di prova"), std::string::npos);
    EXPECT_EQ(session().screen().utf8Ranges().empty(), !utf8);
    EXPECT_EQ(findCount(QString::fromUtf8("città di prova")), utf8 ? 1U : 0U);

    const std::filesystem::path file = programFolder() / "utf8.txt";
    if (!utf8) {
        const std::string shown = saveWithF6(file);
        EXPECT_EQ(readFileBytes(file), shown);
        return;
    }

    // Letters the command line keeps reach the other player in UTF-8, and so does a
    // link they say back, which lands on the clipboard as its own text.
    const auto witness = joinWitness();
    const std::size_t mark = screenText().size();
    type(QString::fromUtf8("\"una crêpe per Noël"));
    EXPECT_TRUE(witness->waitFor("'una cr\xC3\xAApe per No\xC3\xABl'")) << witness->received();
    witness->sendLine("\"guarda www.cr\xC3\xAApe.it");
    ASSERT_TRUE(waitForText("dice 'guarda www.cr\xC3\xAApe.it'\r\n", mark))
        << screenText().substr(mark);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("www.crêpe.it'"));

    // The saved transcript is UTF-8 throughout: the client's own lines (the echo of the
    // typed line) converted, the game's text as it came.
    const std::string shown = saveWithF6(file);
    const auto saved = readFileBytes(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, utf8FromParts(shown, session().screen().utf8Ranges(), 0, shown.size()));
    EXPECT_NE(saved->find("> \"una cr\xC3\xAApe per No\xC3\xABl\r\n"), std::string::npos);
    EXPECT_NE(saved->find("Benvenuto nella citt\xC3\xA0 di prova"), std::string::npos);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString read = decoder(QByteArrayView(saved->data(), std::ssize(*saved)));
    EXPECT_FALSE(decoder.hasError());
    EXPECT_TRUE(read.contains(QString::fromUtf8("una crêpe per Noël")));
    EXPECT_EQ(screenText().substr(shown.size()),
              "\r\n*** Log scritto su: " + file.string() + "\r\n\r\n" + "\r\n*** Scritti " +
                  std::to_string(saved->size()) + " bytes sul disco\r\n\r\n");
}

INSTANTIATE_TEST_SUITE_P(Encoding, Utf8PlayerTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Utf8" : "Windows1252");
                         });

} // namespace
} // namespace vesk::test
