/*
 * Runs the whole game in memory. Bytes handed to receive are cut into lines by the player's own
 * reader, parsed, and dispatched by run, and the answers pile up in that player's output until
 * takeOutput collects them. Text reaches other players through tellOthers and whisper, so one call
 * can leave output waiting for several players. GMCP messages wait in a separate queue, emptied by
 * takeGmcp. Saying goodbye only marks a player as closing: the entry stays in the map until leave
 * is called. Calls with an unknown id do nothing or return an empty or false result.
 */
#include "game.h"

#include <utility>

namespace practice {

namespace {

// Makes tellOthers skip its room test, so no real room may have this number.
constexpr int kEveryRoom = -1;

// The text is Windows-1252, one byte per accented letter. A hex escape swallows every hex digit
// that follows it, so the space after \xE8 is what ends it here.
constexpr std::string_view kHelp =
    "Comandi:\r\n"
    "  n s e o ne no se so   per muoverti (anche nord, sudovest, ...)\r\n"
    "  guarda                per guardarti intorno\r\n"
    "  \"testo                per parlare a chi \xE8 con te\r\n"
    "  %nome testo           per parlare piano a qualcuno\r\n"
    "  !testo                per urlare a tutti\r\n"
    "  parla, sussurrami     per sentire subito i personaggi\r\n"
    "  chi                   per vedere chi gioca\r\n"
    "  esci                  per andartene\r\n";
constexpr std::string_view kGmcpHelp =
    "  combatti, riposa      per perdere e riprendere le forze\r\n";

// Folds only A to Z, so "viandante2" matches "Viandante2", while accented letters must match byte
// for byte.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

std::string line(std::string_view head, std::string_view text, std::string_view tail) {
    std::string result;
    result.append(head).append(text).append(tail).append("\r\n");
    return result;
}

} // namespace

Game::Game(std::uint32_t seed, std::size_t lineLimit, bool gmcp, bool colour)
    : m_lineLimit(lineLimit), m_chatter(seed), m_gmcp(gmcp), m_colour(colour), m_seed(seed) {}

PlayerId Game::join() {
    const PlayerId id = m_nextId++;
    Player fresh;
    fresh.name = "Viandante" + std::to_string(id);
    fresh.reader = LineReader(m_lineLimit);
    if (m_gmcp) {
        // Adding the id gives each player a random sequence of their own that still repeats from
        // run to run: with seed 1, player 1 draws from seed 2 and player 2 from seed 3.
        fresh.gmcp.emplace(m_seed + static_cast<std::uint32_t>(id));
        fresh.messages.push_back(fresh.gmcp->vitals());
    }
    // Ids only count upwards, so the emplace finds no earlier entry. Map nodes do not move, which
    // keeps this reference good while others join or leave.
    Player& player = m_players.emplace(id, std::move(fresh)).first->second;
    player.output = line("Benvenuto nella citt\xE0 di prova, ", player.name, "!");
    player.output += "Scrivi aiuto per l'elenco dei comandi.\r\n\r\n";
    player.output += describeRoom(player.room);
    player.output += kPrompt;
    tellOthers(player, player.room, line("", player.name, " arriva."));
    return id;
}

void Game::leave(PlayerId id) {
    const auto it = m_players.find(id);
    if (it == m_players.end()) {
        return;
    }
    // The player is moved out before the erase because the farewell still needs the name and the
    // room.
    const Player player = std::move(it->second);
    m_players.erase(it);
    tellOthers(player, player.room, line("", player.name, " lascia il gioco."));
}

void Game::receive(PlayerId id, std::string_view bytes) {
    const auto it = m_players.find(id);
    if (it == m_players.end()) {
        return;
    }
    Player& player = it->second;
    // Only finished lines come back; the start of an unfinished one stays in the reader until a
    // later call completes it.
    for (const InputLine& input : player.reader.feed(bytes)) {
        // Lines that arrived in the same piece after the goodbye are dropped.
        if (player.closing) {
            return;
        }
        if (input.tooLong) {
            player.output += "Riga troppo lunga, l'ho scartata.\r\n";
            player.output += kPrompt;
            continue;
        }
        run(player, parseCommand(input.text));
    }
}

void Game::chatter(PlayerId id) {
    const auto it = m_players.find(id);
    if (it == m_players.end() || it->second.closing) {
        return;
    }
    Player& player = it->second;
    player.output += m_chatter.next(player.room);
    if (player.gmcp) {
        auto talk = player.gmcp->talk(m_colour);
        player.output += talk.line;
        player.messages.push_back(std::move(talk.message));
    }
    player.output += kPrompt;
}

void Game::gmcpStarted(PlayerId id) {
    const auto it = m_players.find(id);
    if (it != m_players.end() && it->second.gmcp) {
        it->second.messages.push_back(it->second.gmcp->vitals());
    }
}

std::vector<std::string> Game::takeGmcp(PlayerId id) {
    const auto it = m_players.find(id);
    if (it == m_players.end()) {
        return {};
    }
    // The exchange leaves an empty queue behind, so each message is handed out once.
    return std::exchange(it->second.messages, {});
}

std::string Game::takeOutput(PlayerId id) {
    const auto it = m_players.find(id);
    if (it == m_players.end()) {
        return {};
    }
    return std::exchange(it->second.output, {});
}

bool Game::closing(PlayerId id) const {
    const auto it = m_players.find(id);
    return it != m_players.end() && it->second.closing;
}

// Cases that break get their prompt from the end of the function; those that return have written
// their own or want none. A new case must choose one of the two, or the prompt appears twice or
// not at all.
void Game::run(Player& player, const Command& command) {
    std::string& out = player.output;
    switch (command.verb) {
    case Verb::Nothing:
        break;
    case Verb::Move:
        move(player, command.direction);
        return; // move writes its own answer and prompt
    case Verb::Look:
        out += describeRoom(player.room);
        break;
    case Verb::Say:
        if (command.text.empty()) {
            out += "Cosa vuoi dire?\r\n";
            break;
        }
        out += line("Tu dici '", command.text, "'");
        tellOthers(player, player.room, sayLine(player.name, command.text));
        break;
    case Verb::Whisper:
        whisper(player, command);
        break;
    case Verb::Shout:
        if (command.text.empty()) {
            out += "Cosa vuoi urlare?\r\n";
            break;
        }
        out += line("Urli '", command.text, "'");
        tellOthers(player, kEveryRoom, line(player.name + " urla '", command.text, "'"));
        break;
    case Verb::Talk:
        out += speechWithLink(player.room, player.talkTurn++);
        break;
    case Verb::WhisperMe:
        out += whisperWithLink(player.whisperTurn++);
        break;
    case Verb::Help:
        out += kHelp;
        if (player.gmcp) {
            out += kGmcpHelp;
        }
        break;
    case Verb::Fight:
    case Verb::Rest:
        // Without GMCP these two verbs get the same answer as an unknown one, and the help does
        // not list them.
        if (!player.gmcp) {
            out += "Non capisco.\r\n";
            break;
        }
        out += command.verb == Verb::Fight ? player.gmcp->fight() : player.gmcp->rest();
        // Taken after the fight or the rest, so that the message carries the changed values.
        player.messages.push_back(player.gmcp->vitals());
        break;
    case Verb::Who: {
        std::string names;
        // The map is ordered by id, so names appear in order of joining. The asker is listed too,
        // and so is a player who said goodbye but has not been removed yet.
        for (const auto& entry : m_players) {
            names += (names.empty() ? "" : ", ") + entry.second.name;
        }
        out += line("Giocano ora: ", names, ".");
        break;
    }
    case Verb::Quit:
        out += line("Arrivederci, ", player.name, "!");
        player.closing = true;
        return; // no prompt: the connection ends
    case Verb::Unknown:
        out += "Non capisco.\r\n";
        break;
    }
    out += kPrompt;
}

void Game::move(Player& player, Direction direction) {
    const auto to = exitFrom(player.room, direction);
    if (!to) {
        player.output += "Non puoi andare da quella parte.\r\n";
        player.output += kPrompt;
        return;
    }
    // The order matters: tellOthers picks its listeners by room, so the departure is told first to
    // the old room, and the arrival only once the room has changed.
    tellOthers(player, player.room,
               line(player.name + " va verso ", directionWord(direction), "."));
    player.room = *to;
    tellOthers(player, player.room, line("", player.name, " arriva."));
    player.output += describeRoom(player.room);
    player.output += kPrompt;
}

// Writes no prompt on any path, because run adds it afterwards.
void Game::whisper(Player& player, const Command& command) {
    if (command.target.empty()) {
        player.output += "A chi? Scrivi %nome e il testo.\r\n";
        return;
    }
    if (command.text.empty()) {
        player.output += line("Cosa vuoi dire a ", command.target, "?");
        return;
    }
    // Anyone may be named: the game's characters listen without answering, and another
    // player hears it only when the name is theirs.
    player.output += line("Sussurri a " + command.target + " '", command.text, "'");
    // Naming oneself gives only the echo above. With target "viandante2", the echo keeps that
    // spelling and Viandante2 gets the whisper and a fresh prompt.
    if (Player* other = find(command.target); other && other != &player && !other->closing) {
        other->output += whisperLine(player.name, command.text);
        other->output += kPrompt;
    }
}

void Game::tellOthers(const Player& from, int inRoom, std::string_view text) {
    for (auto& [id, other] : m_players) {
        // The sender is recognised by address, so `from` must be the map's own entry, or one
        // already taken out of it as in leave.
        if (&other == &from || other.closing || (inRoom != kEveryRoom && other.room != inRoom)) {
            continue;
        }
        other.output += text;
        other.output += kPrompt;
    }
}

// The pointer leads into the map and is good until that player leaves.
Game::Player* Game::find(std::string_view name) {
    for (auto& entry : m_players) {
        if (sameName(entry.second.name, name)) {
            return &entry.second;
        }
    }
    return nullptr;
}

} // namespace practice
