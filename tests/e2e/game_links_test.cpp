#include "player_fixture.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vesk::test {
namespace {

TEST_F(PlayerTest, ALinkThatACharacterSaysOrWhispersLandsOnTheClipboard) {
    ASSERT_NO_FATAL_FAILURE(enterTheGame());
    // The characters go through their links in turn: each answer holds the next one.
    const struct {
        const char* command;
        const char* clipboard;
    } kTurns[] = {
        {"parla", "www.example.com/mappe,"},
        {"parla", "http://example.org/regole.html"},
        {"parla", "oste@example.com"},
        {"parla", "tel:+39-055-0100100"},
        {"sussurrami", "www.example.com/tesoro'"},
        {"sussurrami", "<http://example.org/segreto"},
    };
    for (const auto& turn : kTurns) {
        const std::size_t mark = screenText().size();
        type(QString::fromLatin1(turn.command));
        ASSERT_TRUE(waitForText("'\r\n> \r\n", mark)) << screenText().substr(mark);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), turn.clipboard)
            << screenText().substr(mark);
    }
}

TEST_F(PlayerTest, WhatNobodySaysStaysOffTheClipboard) {
    ASSERT_NO_FATAL_FAILURE(enterTheGame());
    QGuiApplication::clipboard()->setText(QStringLiteral("mine"));
    // The help holds "sussurrami" but no link; the game repeats the player's own words
    // with "Tu dici", which is no one else speaking.
    const std::size_t mark = screenText().size();
    type(QStringLiteral("aiuto"));
    ASSERT_TRUE(waitForText("esci", mark));
    type(QStringLiteral("\"guarda www.example.com"));
    ASSERT_TRUE(waitForText("Tu dici 'guarda www.example.com'", mark));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("mine"));
}

} // namespace
} // namespace vesk::test
