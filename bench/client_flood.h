#pragma once

#include "core/text/text_encoding.h"

#include <QList>
#include <QSslCertificate>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace vesk::bench {

struct PlainFlood {
    double seconds = 0;
    std::uint64_t bytes = 0;
};

struct ClientFlood {
    double seconds = 0;
    // This process's processor time over the same span: what the client itself spent,
    // less swayed than `seconds` by other work on a shared machine.
    double cpuSeconds = 0;
    std::uint64_t transcriptBytes = 0;
    std::uint64_t baselineBytes = 0; // resident memory before connecting
    std::uint64_t peakBytes = 0;     // the peak of resident memory while connected
    std::uint64_t pageFaults = 0;    // minor faults while connected
    std::uint64_t colourBytes = 0;   // what the colour runs hold at the end
    std::uint64_t spokenLines = 0;   // lines given to the voice
};

// The game's flood read by a plain socket that keeps nothing, from the connection request
// to the server's close. nullopt when it does not end within the time limit. With
// agreeToCompression it agrees to a game's MCCP2 and counts the compressed bytes.
std::optional<PlainFlood> readFloodPlainly(quint16 port, bool agreeToCompression = false);

// The same flood read over TLS by a socket that keeps nothing and trusts these authorities
// beside the system's: what TLS alone costs a Qt reader. nullopt as above.
std::optional<PlainFlood> readFloodOverTls(quint16 port, const QList<QSslCertificate>& authorities);

// The same flood read by `nc` (netcat) into /dev/null, from starting it to its exit.
// nullopt when it fails or does not end within the time limit.
std::optional<PlainFlood> readFloodWithNetcat(const QString& netcat, quint16 port);

// The same flood read by the keeping reader (bench/keeping_reader.cpp), which keeps every
// byte in one reservation of `reserveBytes`, from starting it to its exit. nullopt when it
// fails, the flood outgrows the reservation, or it does not end within the time limit.
std::optional<PlainFlood> readFloodKeepingIt(const QString& reader, quint16 port,
                                             std::uint64_t reserveBytes);

// What the player has on while the flood arrives.
struct FloodOptions {
    // Some rows are on the screen before the flood; the player has scrolled up among them,
    // so the view is split and its lower pane follows the flood.
    bool readingBack = false;
    // The running log writes the flood into a day file under `folder`.
    bool log = false;
    // "Colori ANSI" on.
    bool colours = false;
    // "Leggi il testo in arrivo" on, with a voice that finishes each line at the next turn
    // of the event loop, so that the speech queue is fed all through the flood.
    bool reading = false;
    // Rows put on the screen before the flood, in every run alike.
    int rowsBefore = 0;
    // What the link speaks.
    TextEncoding encoding = TextEncoding::Windows1252;
    // Over TLS, trusting these authorities beside the system's.
    bool tls = false;
    QList<QSslCertificate> authorities = {};
    // "Formato standard dei MUD" on.
    bool standardFormat = false;
    // "Protocollo telnet" on (so that a game's compression is taken).
    bool telnet = false;
    // The player's rules file; none unless given.
    std::filesystem::path rulesFile = {};
};

// The median of one ratio per run, with its lowest and highest, on one line.
void printSpread(const char* what, std::vector<double> values);

// The whole client, its main window shown, connected to the game: from the connect
// request until the server's close is reported and the window has painted the last of it.
std::optional<ClientFlood> readFloodInClient(quint16 port, const std::filesystem::path& folder,
                                             const FloodOptions& options = {});

} // namespace vesk::bench
