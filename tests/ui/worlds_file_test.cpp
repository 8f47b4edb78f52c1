/*
 * Checks how the list of worlds is read from its file, changed and written back, and how a world's
 * stored certificate is forgotten. Each test writes the file before open(), because the window
 * loads it then. Later changes go through window->worlds() or the Mondi dialog, and the file is
 * compared byte for byte wherever it must stay as it was.
 */
#include "support/modal_dialog.h"
#include "ui/client_fixture.h"
#include "ui/worlds.h"
#include "ui/worlds_dialog.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>

namespace vesk::test {
namespace {

// A file that cannot be opened reads as empty, so comparing it with expected content fails rather
// than passes.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class WorldsFileTest : public ClientTest {
public:
    void writeWorlds(const QByteArray& content) {
        // The file closes when this goes out of scope, so the content is on disk when the helper
        // returns. The fatal check leaves only the helper, which is why callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        QFile file(worldsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
};

TEST_F(WorldsFileTest, ABrokenFileIsNamedOnceAndKeptUntilAChangeIsSaved) {
    // Two things are wrong here: "forse" where a 0 or 1 belongs, and a section header without its
    // closing bracket. The world Buono must still be usable.
    const QByteArray broken =
        "[mondo.Buono]\nHost=127.0.0.1\nPorta=" + QByteArray::number(server.port()) +
        "\nColoriAnsi=forse\n[mondo.Rotto\nHost=x\n";
    ASSERT_NO_FATAL_FAILURE(writeWorlds(broken));
    ASSERT_NO_FATAL_FAILURE(open());
    const std::string line = "*** Il file dei mondi " + toCp1252(worldsPath()) +
                             " non si legge per intero: resta com'\xE8 finch\xE9 non salvi una "
                             "modifica in Mondi.";
    const std::string_view shown = screenText();
    ASSERT_NE(shown.find(line), std::string_view::npos) << shown;
    // The first and the last place found are the same, so the line appears exactly once.
    EXPECT_EQ(shown.find(line), shown.rfind(line));

    // Using what could be read changes nothing in the file.
    ASSERT_TRUE(window->connectToWorld("Buono"));
    ASSERT_TRUE(server.acceptClient());
    ASSERT_TRUE(waitUntil([this] { return session.connected(); }));
    session.disconnect();
    EXPECT_EQ(readAll(worldsPath()), broken);

    // A copy is changed, not the world in the list. Saving it under its old name replaces that
    // world, and only then is the file rewritten.
    World changed = *window->worlds().find("Buono");
    changed.telnet = true;
    ASSERT_EQ(window->worlds().save(changed, "Buono"), Worlds::SaveResult::Saved);
    const QByteArray saved = readAll(worldsPath());
    EXPECT_TRUE(saved.contains("ProtocolloTelnet=1")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("[mondo.Buono]")) << saved.toStdString();
}

TEST_F(WorldsFileTest, SavingChecksTheFieldsAndWritesOnlyTheWorldItTouches) {
    ASSERT_NO_FATAL_FAILURE(writeWorlds("[strumenti]\nAltro=1\n"));
    ASSERT_NO_FATAL_FAILURE(open());
    Worlds& worlds = window->worlds();
    World world;
    world.name = "Il Gioco";
    world.host = "mud.example.org";
    world.port = "4000";
    world.login = {"Gandalf"};
    // Each row spoils one field of a fresh copy of a valid world, so the result can come from that
    // field alone.
    const struct {
        void (*spoil)(World&);
        Worlds::SaveResult result;
    } refusals[] = {
        {[](World& w) { w.name = "a/b"; }, Worlds::SaveResult::BadName},
        {[](World& w) { w.host.clear(); }, Worlds::SaveResult::BadHost},
        {[](World& w) { w.port = "0"; }, Worlds::SaveResult::BadPort},
        {[](World& w) { w.port = "40a"; }, Worlds::SaveResult::BadPort},
    };
    for (const auto& refusal : refusals) {
        World spoilt = world;
        refusal.spoil(spoilt);
        EXPECT_EQ(worlds.save(spoilt, ""), refusal.result);
    }
    // Refused saves leave the file untouched, including a section that holds no world.
    EXPECT_EQ(readAll(worldsPath()), "[strumenti]\nAltro=1\n");

    ASSERT_EQ(worlds.save(world, ""), Worlds::SaveResult::Saved);
    // The second argument is the name the world had so far, empty for a new one. Saving the same
    // new world twice therefore clashes with itself, while the rename below gives the old name and
    // replaces the entry.
    EXPECT_EQ(worlds.save(world, ""), Worlds::SaveResult::NameTaken);
    World renamed = world;
    renamed.name = "Nuovo";
    ASSERT_EQ(worlds.save(renamed, "Il Gioco"), Worlds::SaveResult::Saved);
    EXPECT_EQ(worlds.find("Il Gioco"), nullptr);
    // Qt's writer puts sections and keys in order of their names.
    EXPECT_EQ(readAll(worldsPath()),
              "[mondo.Nuovo]\nAccesso=Gandalf\nCodifica=windows-1252\nColoriAnsi=0\n"
              "FormatoStandard=1\nHost=mud.example.org\nPorta=4000\nProtocolloTelnet=0\n"
              "RegistraSessione=0\nTLS=0\n\n[strumenti]\nAltro=1\n");
    ASSERT_TRUE(worlds.remove("Nuovo"));
    EXPECT_EQ(readAll(worldsPath()), "[strumenti]\nAltro=1\n");
}

TEST_F(WorldsFileTest, DimenticaForgetsTheChosenWorldsCertificate) {
    ASSERT_NO_FATAL_FAILURE(writeWorlds("[mondo.Cifrato]\nHost=127.0.0.1\nPorta=4000\nTLS=1\n"
                                        "[mondo.Altro]\nHost=127.0.0.1\nPorta=4001\nTLS=1\n"));
    // Certificates are kept by host and port, here joined with an underscore. The two worlds share
    // a host, so only the port tells their entries apart.
    ASSERT_TRUE(pins.pin("127.0.0.1_4000", "AA:BB"));
    ASSERT_TRUE(pins.pin("127.0.0.1_4001", "CC:DD"));
    ASSERT_NO_FATAL_FAILURE(open());
    // Without this flag the test could pass without the dialog ever having appeared.
    bool checked = false;
    // Set up before the menu item is triggered, since that call does not return until the modal
    // dialog is closed.
    whenModal<WorldsDialog>([&](WorldsDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstMONDI"));
        auto* forget = dialog->findChild<QPushButton*>(QStringLiteral("cmdDIMENTICA"));
        const auto found = list->findItems(QStringLiteral("Cifrato"), Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1);
        // The check above does not stop the function. A fatal one would leave it before the
        // closing click and the dialog would stay open.
        if (!found.isEmpty()) {
            list->setCurrentItem(found.first());
        }
        EXPECT_TRUE(forget->isEnabled());
        forget->click();
        // With the certificate gone there is nothing left to forget for the chosen world, so the
        // button goes off at once.
        EXPECT_FALSE(forget->isEnabled());
        checked = true;
        dialog->findChild<QPushButton*>(QStringLiteral("cmdCHIUDI"))->click();
    });
    action("menu_strumenti_mondi")->trigger();
    EXPECT_TRUE(checked);
    EXPECT_EQ(pins.pinned("127.0.0.1_4000"), std::nullopt);
    EXPECT_EQ(pins.pinned("127.0.0.1_4001"), "CC:DD");
    EXPECT_FALSE(session.connected());
}

} // namespace
} // namespace vesk::test
