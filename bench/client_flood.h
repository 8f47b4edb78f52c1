#pragma once

#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace vesk::bench {

struct PlainFlood {
    double seconds = 0;
    std::uint64_t bytes = 0;
};

struct ClientFlood {
    double seconds = 0;
    std::uint64_t transcriptBytes = 0;
    std::uint64_t baselineBytes = 0; // resident memory before connecting
    std::uint64_t peakBytes = 0;     // the peak of resident memory while connected
    std::uint64_t pageFaults = 0;    // minor faults while connected
    std::uint64_t colourBytes = 0;   // what the colour runs hold at the end
};

// The game's flood read by a plain socket that keeps nothing, from the connection request
// to the server's close. nullopt when it does not end within the time limit.
std::optional<PlainFlood> readFloodPlainly(quint16 port);

// The same flood read by `nc` (netcat) into /dev/null, from starting it to its exit.
// nullopt when it fails or does not end within the time limit.
std::optional<PlainFlood> readFloodWithNetcat(const QString& netcat, quint16 port);

// The whole client, its main window shown, connected to the game: from the connect
// request until the server's close is reported and the window has painted the last of it.
// `colours` switches "Colori ANSI" on.
std::optional<ClientFlood> readFloodInClient(quint16 port, const std::filesystem::path& folder,
                                             bool colours = false);

} // namespace vesk::bench
