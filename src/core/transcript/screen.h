#pragma once

#include "core/text/attribute_changes.h"
#include "core/text/encoded_parts.h"
#include "core/text/text_encoding.h"
#include "core/transcript/byte_store.h"
#include "core/transcript/colour_runs.h"

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace vesk {

inline constexpr std::string_view kBanner = "VesK Telnet Client\r\n";

// The transcript: one string of bytes, lines separated by CR LF. The bytes are
// Windows-1252 except in the ranges received while the link spoke UTF-8, which are
// listed (few, merged when they touch) so that whoever shows or saves the text can
// decode each part as it came.
// Writers only append, except replace() (the clear command). Observers learn what
// changed so that a view never has to copy the whole text.
//
// The bytes sit in a ByteStore: the text never moves as it grows. When memory runs out,
// one status line says so (from room the store keeps for it), and every later append is
// dropped until the next replace(); what the screen already holds is kept.
class Screen {
public:
    // Who wrote an append: text from the server, a status line or an echo line.
    enum class Source { Received, Status, Echo };
    struct Change {
        enum class Kind { Appended, Replaced };
        Kind kind;
        // For Appended: the text's size before the append; the new bytes are
        // text().substr(appendedFrom). For Replaced: 0.
        std::size_t appendedFrom;
        Source source = Source::Received;
    };
    using Observer = std::function<void(const Change&)>;

    // `reservation`: the store's address space, smaller in tests.
    explicit Screen(std::string_view initial = kBanner,
                    std::size_t reservation = ByteStore::kReservation);

    using Range = Utf8Range;

    // Valid until the next write.
    std::string_view text() const { return m_store.view(); }
    const std::vector<Range>& utf8Ranges() const { return m_utf8Ranges; }
    // The colours beside the text; empty (every character in the default look) until
    // coloured text arrives.
    const ColourRuns& colours() const { return m_colours; }
    bool empty() const { return m_store.size() == 0; }
    // From the append that memory could not hold until the next replace().
    bool outOfMemory() const { return m_outOfMemory; }

    // Every call notifies observers, even an empty append: each write to the screen
    // scrolls the view to its end.
    void append(std::string_view bytes, TextEncoding encoding = TextEncoding::Windows1252);
    // Coloured text: `changes` are offsets in bytes. Text appended without them is in
    // the default look.
    void append(std::string_view bytes, const AttributeChanges& changes,
                TextEncoding encoding = TextEncoding::Windows1252);
    // Received text formed in place at the end of the transcript, with no copy of its own:
    // `write` is given room for `most` bytes and returns how many it wrote (and the
    // changes, offsets in those bytes, when given). The same as append() of those bytes;
    // returns how many there were.
    using FormWriter = std::function<std::size_t(char* room)>;
    std::size_t appendFormed(std::size_t most, const FormWriter& write,
                             const AttributeChanges* changes,
                             TextEncoding encoding = TextEncoding::Windows1252);
    // A line the client writes itself (a status or an echo line), in Windows-1252 unless
    // it echoes what was typed for a UTF-8 link.
    void appendWritten(std::string_view bytes, Source source,
                       TextEncoding encoding = TextEncoding::Windows1252);
    // While on (the MUD servers' standard format), a line the client writes itself starts
    // on a row of its own: a last line left open by the server is closed with CR LF first.
    void setClosingOpenLines(bool on) { m_closingOpenLines = on; }
    // The server's text left the last line without its end (a prompt, or a line whose
    // rest is still to come).
    bool lastLineOpen() const;
    void replace(std::string_view text);

    int addObserver(Observer observer);
    void removeObserver(int id);

private:
    // false when the bytes were dropped.
    bool appendBytes(std::string_view bytes, TextEncoding encoding);
    void noteEncoding(std::size_t from, TextEncoding encoding);
    bool put(std::string_view bytes);
    void appendPlain(std::string_view bytes, TextEncoding encoding, Source source);
    // What every append does once its bytes are in the store (or were dropped).
    void finishPlain(std::size_t from, Source source);
    void finishColoured(std::size_t from, bool kept, const AttributeChanges& changes);
    void notify(const Change& change);

    ByteStore m_store;
    bool m_outOfMemory = false;
    bool m_closingOpenLines = false;
    // The last write was received text, not a line of the client's own or a replace().
    bool m_lastReceived = false;
    std::vector<Range> m_utf8Ranges;
    ColourRuns m_colours;
    std::vector<std::pair<int, Observer>> m_observers;
    int m_nextObserverId = 1;
};

// Italian, Windows-1252: the status line written when memory runs out.
inline constexpr std::string_view kOutOfMemoryMessage =
    "Memoria esaurita: il testo in arrivo \xE8 scartato fino a Pulisci (F7).";

// "*** " and the message; one CR LF before it and two after it, or only one after it
// on an empty screen.
void PrintStatus(Screen& screen, std::string_view message);
// "> " and the command, only while echoOn; CR LF after it unless the screen was empty.
void PrintEcho(Screen& screen, std::string_view command, bool echoOn,
               TextEncoding encoding = TextEncoding::Windows1252);

} // namespace vesk
