#include "core/wire/server_status.h"

#include "core/text/cp1252.h"
#include "core/text/utf8_text.h"
#include "core/wire/telnet_codes.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace vesk {

namespace {

// A server's word in a status line: at most this many characters.
constexpr std::size_t kMostShown = 60;

// The server's bytes as Windows-1252 text of one line: control characters become
// spaces, UTF-8 is converted ('?' for what the code page lacks), and the text is cut.
std::string shownWord(std::string_view value, TextEncoding encoding) {
    std::string out;
    for (std::size_t at = 0; at < value.size() && out.size() < kMostShown;) {
        char32_t code = static_cast<unsigned char>(value[at]);
        std::size_t size = 1;
        if (encoding == TextEncoding::Utf8 && code >= 0x80) {
            const Utf8Char character = utf8CharAt(value, at);
            code = character.size == 0 ? U'?' : character.code;
            size = std::max<std::size_t>(character.size, 1);
        }
        at += size;
        if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0 && size > 1)) {
            out.push_back(' ');
        } else if (encoding == TextEncoding::Utf8 && code >= 0x80) {
            out += code < 0x10000 ? encodeCp1252(std::u16string(1, static_cast<char16_t>(code)))
                                  : std::string("?");
        } else {
            out.push_back(static_cast<char>(code));
        }
    }
    return out;
}

// A port number for an encrypted connection; MSSP gives 0, -1 or 1 for none or unsaid.
std::optional<int> portOf(std::string_view value) {
    int port = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
    if (error != std::errc() || end != value.data() + value.size() || port <= 1 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

} // namespace

ServerStatus ServerStatus::read(std::string_view data) {
    ServerStatus status;
    std::string* field = nullptr;
    for (char c : data) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == telnet::kMsspVar) {
            status.m_variables.emplace_back();
            field = &status.m_variables.back().first;
        } else if (byte == telnet::kMsspVal && !status.m_variables.empty()) {
            field = &status.m_variables.back().second.emplace_back();
        } else if (field != nullptr) {
            field->push_back(c);
        }
    }
    return status;
}

std::string_view ServerStatus::value(std::string_view name) const {
    for (const auto& [variable, values] : m_variables) {
        if (variable == name && !values.empty()) {
            return values.front();
        }
    }
    return {};
}

std::vector<std::string> ServerStatus::statusLines(TextEncoding encoding, bool tls) const {
    std::vector<std::string> lines;
    std::string game;
    if (const auto name = value("NAME"); !name.empty()) {
        game = shownWord(name, encoding);
    }
    if (const auto players = value("PLAYERS"); !players.empty()) {
        const std::string count = shownWord(players, encoding);
        game += (game.empty() ? "" : ", ") + count + (count == "1" ? " giocatore" : " giocatori");
    }
    if (!game.empty()) {
        lines.push_back("Gioco: " + game);
    }
    if (!tls) {
        std::optional<int> port = portOf(value("TLS"));
        if (!port) {
            port = portOf(value("SSL"));
        }
        // The number as read: written as sent, leading zeros would make a line of any length.
        if (port) {
            lines.push_back("Il gioco offre una connessione cifrata sulla porta " +
                            std::to_string(*port) + ".");
        }
    }
    return lines;
}

} // namespace vesk
