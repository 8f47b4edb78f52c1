/*
 * Turns the command line into an Options value, or into an error text or a request for help.
 * Arguments are read from left to right: plain flags are handled first, --tls takes the two
 * arguments after it, and the rest need one value, joined with an equals sign or given as the next
 * argument. The first problem ends the parsing, and the options are handed over only when every
 * argument was accepted.
 */
#include "options.h"

#include <charconv>
#include <limits>

namespace practice {

namespace {

// Parses into 64 bits whatever the target type, then compares with max, so the final cast cannot
// cut anything off. from_chars accepts neither a leading space nor a sign for an unsigned number,
// and the end check refuses trailing text: "-1", "+5" and "80x" all fail, and so does 65536 with a
// max of 65535. max itself must not be negative.
template <typename Number> std::optional<Number> parseNumber(std::string_view text, Number max) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end ||
        value > static_cast<std::uint64_t>(max)) {
        return std::nullopt;
    }
    return static_cast<Number>(value);
}

// A day is 86,400,000 milliseconds, well within an int.
constexpr int kDay = 24 * 60 * 60 * 1000;

} // namespace

std::string_view usage() {
    // The defaults in brackets are typed by hand and must follow the initialisers in Options.
    return "Usage: vesk-practice-server [options]\n"
           "  --port N          port to listen on (8010; 0 picks a free one)\n"
           "  --host ADDRESS    loopback address to listen on (127.0.0.1)\n"
           "  --chatter-ms N    how often characters speak and whisper (20000; 0 never)\n"
           "  --keepalive-ms N  how often an IAC NOP is sent (30000; 0 never)\n"
           "  --flood-mb N      send N MiB of game text to each connection, then close\n"
           "  --seed N          seed of the generated chatter (1)\n"
           "  --telnet          negotiate telnet options as TinyMUX does\n"
           "  --utf8            speak UTF-8 instead of Windows-1252\n"
           "  --colour          colour the game's text with ANSI codes\n"
           "  --naws            ask for the window's size (NAWS) and say it to the player\n"
           "  --mtts            ask for the terminal types (MTTS) and say them to the player\n"
           "  --mssp            offer the game's status (MSSP), with an encrypted port\n"
           "  --mccp            compress what is sent (MCCP2), the flood too\n"
           "  --gmcp            offer GMCP: vitals (combatti, riposa) and two channels;\n"
           "                    the flood sends vitals every 100 lines\n"
           "  --lf              end lines with LF, LF CR or CR NUL LF, cut texts in two\n"
           "  --tls CERT KEY    speak TLS with the certificate and key (PEM files)\n";
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view name = args[i];
        // Help wins over whatever comes after it, but an error in an earlier argument has already
        // returned.
        if (name == "--help" || name == "-h") {
            parsed.help = true;
            return parsed;
        }
        if (name == "--telnet") {
            options.telnet = true;
            continue;
        }
        if (name == "--utf8") {
            options.utf8 = true;
            continue;
        }
        if (name == "--colour") {
            options.colour = true;
            continue;
        }
        if (name == "--tls") {
            // Both file names must exist: with only "--tls cert" the size is 2 and i + 2 is 2,
            // which is refused before args[i + 2] is read.
            if (i + 2 >= args.size() || args[i + 1].empty() || args[i + 2].empty()) {
                parsed.error = "--tls needs a certificate file and a key file";
                return parsed;
            }
            options.tlsCertificate = args[i + 1];
            options.tlsKey = args[i + 2];
            i += 2;
            continue;
        }
        if (name == "--lf") {
            options.lf = true;
            continue;
        }
        // Picks the field to set by name; a null pointer means that the argument is none of these
        // flags and goes on to the options with a value.
        if (bool* flag = name == "--naws"   ? &options.server.naws
                         : name == "--mtts" ? &options.server.mtts
                         : name == "--mssp" ? &options.server.mssp
                         : name == "--mccp" ? &options.server.mccp
                         : name == "--gmcp" ? &options.server.gmcp
                                            : nullptr) {
            *flag = true;
            continue;
        }
        std::string value;
        // Splits at the first equals sign, so a value may contain others. The value has to be
        // taken before name is shortened, since both come from the same view.
        if (const auto equals = name.find('='); equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        } else if (i + 1 < args.size()) {
            // Moves i past the value, so the loop does not read it as an option. The next argument
            // is taken whatever it looks like, even with leading dashes.
            value = args[++i];
        } else {
            parsed.error = "missing value for " + std::string(name);
            return parsed;
        }
        bool valid = true;
        if (name == "--host") {
            options.host = value;
            valid = !value.empty();
        } else if (name == "--port") {
            const auto port = parseNumber<std::uint16_t>(value, 65535);
            valid = port.has_value();
            // The 0 is only a filler for a failed parse: valid is false then, and the function
            // returns before the options are used.
            options.port = port.value_or(0);
        } else if (name == "--chatter-ms") {
            const auto ms = parseNumber<int>(value, kDay);
            valid = ms.has_value();
            options.chatterMs = ms.value_or(0);
        } else if (name == "--keepalive-ms") {
            const auto ms = parseNumber<int>(value, kDay);
            valid = ms.has_value();
            options.keepaliveMs = ms.value_or(0);
        } else if (name == "--flood-mb") {
            // The largest flood is 1,048,576 MiB, which is one TiB.
            const auto mb = parseNumber<std::uint64_t>(value, 1024 * 1024);
            valid = mb.has_value();
            options.floodMb = mb.value_or(0);
        } else if (name == "--seed") {
            const auto seed =
                parseNumber<std::uint32_t>(value, std::numeric_limits<std::uint32_t>::max());
            valid = seed.has_value();
            options.seed = seed.value_or(0);
        } else {
            parsed.error = "unknown option " + std::string(name);
            return parsed;
        }
        // One check serves all the options with a value, so a new branch only has to set valid.
        if (!valid) {
            parsed.error = "invalid value '" + value + "' for " + std::string(name);
            return parsed;
        }
    }
    // Set only here, so an error or help leaves it empty.
    parsed.options = options;
    return parsed;
}

} // namespace practice
