/*
 * Holds the transcript's bytes and keeps the UTF-8 ranges, the colours and the observers in step
 * with them. Appended text takes the same path throughout: note the old size, store the bytes,
 * record encoding and colours from that offset, then notify. Observers are therefore told when the
 * state is complete. When the store is full, put writes one status line and refuses further text
 * until replace clears the screen.
 */
#include "core/transcript/screen.h"

#include "core/text/byte_text.h"

#include <algorithm>
#include <string>
#include <utility>

namespace vesk {

namespace {

// The longer form adds 10 bytes to the message: three CR LF pairs and the four of "*** ". The
// static_assert below counts on that number, so the two change together.
std::string statusLine(bool onEmptyScreen, std::string_view message) {
    return onEmptyScreen ? concat({"*** ", message, kCrLf})
                         : concat({kCrLf, "*** ", message, kCrLf, kCrLf});
}

} // namespace

static_assert(kOutOfMemoryMessage.size() + 10 <= ByteStore::kKeptRoom,
              "the store keeps room for the out-of-memory status line");

Screen::Screen(std::string_view initial, std::size_t reservation) : m_store(reservation) {
    put(initial);
}

// The range is noted only when the bytes went in; the out-of-memory line written in their place
// gets none.
bool Screen::appendBytes(std::string_view bytes, TextEncoding encoding) {
    const std::size_t from = m_store.size();
    if (!put(bytes)) {
        return false;
    }
    noteEncoding(from, encoding);
    return true;
}

// Must run after the bytes are stored, since the range ends at the store's present size. A range
// that touches the last one extends it: {0, 10} followed by an append up to 25 becomes {0, 25}, so
// ranges stay in order and a character split between two appends lies within one range.
void Screen::noteEncoding(std::size_t from, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8 && m_store.size() > from) {
        if (!m_utf8Ranges.empty() && m_utf8Ranges.back().to == from) {
            m_utf8Ranges.back().to = m_store.size();
        } else {
            m_utf8Ranges.push_back({from, m_store.size()});
        }
    }
}

bool Screen::put(std::string_view bytes) {
    if (m_outOfMemory) {
        return false;
    }
    if (m_store.append(bytes)) {
        return true;
    }
    // Set once and tested first, so that the message is written a single time and no later,
    // smaller append slips in after it.
    m_outOfMemory = true;
    m_store.appendKept(statusLine(empty(), kOutOfMemoryMessage));
    return false;
}

void Screen::append(std::string_view bytes, TextEncoding encoding) {
    appendPlain(bytes, encoding, Source::Received);
}

void Screen::appendWritten(std::string_view bytes, Source source, TextEncoding encoding) {
    if (m_closingOpenLines && lastLineOpen()) {
        appendPlain(concat({kCrLf, bytes}), encoding, source);
    } else {
        appendPlain(bytes, encoding, source);
    }
}

// Only received text can leave a line open here: after an echo or a status line m_lastReceived is
// false, and no CR LF is put before the next written text.
bool Screen::lastLineOpen() const {
    return m_lastReceived && !empty() && !text().ends_with(kCrLf);
}

void Screen::appendPlain(std::string_view bytes, TextEncoding encoding, Source source) {
    const std::size_t from = m_store.size();
    // The result is not needed: if the bytes were refused, `from` is where the out-of-memory line
    // starts, and it is finished as plain text too.
    appendBytes(bytes, encoding);
    finishPlain(from, source);
}

void Screen::finishPlain(std::size_t from, Source source) {
    m_lastReceived = source == Source::Received;
    // Plain text needs an entry only once colours exist, to keep it from taking on the look
    // recorded before it. A transcript without colours keeps an empty list.
    if (!m_colours.empty()) {
        m_colours.add(from, TextAttributes{});
    }
    notify({Change::Kind::Appended, from, source});
}

void Screen::append(std::string_view bytes, const AttributeChanges& changes,
                    TextEncoding encoding) {
    const std::size_t from = m_store.size();
    finishColoured(from, appendBytes(bytes, encoding), changes);
}

void Screen::finishColoured(std::size_t from, bool kept, const AttributeChanges& changes) {
    m_lastReceived = true;
    if (!kept) {
        // Only the out-of-memory line may have been written, in the default look.
        if (!m_colours.empty()) {
            m_colours.add(from, TextAttributes{});
        }
    } else {
        // Bytes before the first change get the default look: with `from` 100 and a first change
        // at offset 5, that is 100 to 104. The test for empty must come first, as front() needs an
        // element.
        if (changes.empty() || changes.front().offset > 0) {
            m_colours.add(from, TextAttributes{});
        }
        m_colours.addChanges(from, changes);
    }
    notify({Change::Kind::Appended, from});
}

// `write` forms the bytes straight in the store's room and returns how many it made, which must
// not exceed `most`. It is called once on either path, and its count is returned even when the
// store then refuses the text.
std::size_t Screen::appendFormed(std::size_t most, const FormWriter& write,
                                 const AttributeChanges* changes, TextEncoding encoding) {
    char* room = m_outOfMemory ? nullptr : m_store.room(most);
    if (room == nullptr) {
        // The bytes go the usual way, which writes the out-of-memory line once.
        std::string formed(most, '\0');
        formed.resize(write(formed.data()));
        if (changes != nullptr) {
            append(formed, *changes, encoding);
        } else {
            append(formed, encoding);
        }
        return formed.size();
    }
    const std::size_t from = m_store.size();
    const std::size_t written = write(room);
    // Committed before the encoding and colours are recorded, because noteEncoding reads the new
    // size.
    m_store.commit(written);
    noteEncoding(from, encoding);
    if (changes != nullptr) {
        finishColoured(from, true, *changes);
    } else {
        finishPlain(from, Source::Received);
    }
    return written;
}

// The out-of-memory state is cleared before put, which would otherwise refuse the new text. Using
// put directly gives observers a single Replaced notice and no Appended one; the observers
// themselves stay registered.
void Screen::replace(std::string_view text) {
    m_store.clear();
    m_outOfMemory = false;
    m_lastReceived = false;
    m_utf8Ranges.clear();
    m_colours.clear();
    put(text);
    notify({Change::Kind::Replaced, 0});
}

int Screen::addObserver(Observer observer) {
    // Ids count upwards and are not handed out again after a removal, so the check in notify
    // cannot take a new observer for a removed one.
    const int id = m_nextObserverId++;
    m_observers.emplace_back(id, std::move(observer));
    return id;
}

void Screen::removeObserver(int id) {
    std::erase_if(m_observers, [id](const auto& entry) { return entry.first == id; });
}

// An observer added during the round first hears of the next change.
void Screen::notify(const Change& change) {
    // Told from a copy, so that an observer may add or remove observers (itself
    // included); one removed meanwhile is no longer told.
    const auto observers = m_observers;
    for (const auto& [key, observer] : observers) {
        const int id = key;
        const bool registered = std::any_of(m_observers.begin(), m_observers.end(),
                                            [id](const auto& entry) { return entry.first == id; });
        if (registered) {
            observer(change);
        }
    }
}

void PrintStatus(Screen& screen, std::string_view message) {
    screen.appendWritten(statusLine(screen.empty(), message), Screen::Source::Status);
}

// Going through appendWritten lets an unfinished received line be closed first, when the screen is
// set to do so: "What now?" and the command "look" give "What now?", CR LF, "> look", CR LF.
void PrintEcho(Screen& screen, std::string_view command, bool echoOn, TextEncoding encoding) {
    if (!echoOn) {
        return;
    }
    if (screen.empty()) {
        screen.appendWritten(concat({"> ", command}), Screen::Source::Echo, encoding);
    } else {
        screen.appendWritten(concat({"> ", command, kCrLf}), Screen::Source::Echo, encoding);
    }
}

} // namespace vesk
