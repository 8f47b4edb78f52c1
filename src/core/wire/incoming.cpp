#include "core/wire/incoming.h"

#include "core/text/byte_text.h"
#include "core/text/utf8_text.h"
#include "core/wire/format_colours.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace vesk {

namespace {

// The bytes of the next 80 characters of text: one byte a character in Windows-1252.
template <TextEncoding encoding> std::size_t columnsBytes(std::string_view text) {
    if constexpr (encoding == TextEncoding::Utf8) {
        return utf8PrefixBytes(text, kScreenColumns);
    } else {
        return std::min(text.size(), kScreenColumns);
    }
}

// Output written in place, into room for the most a batch can make.
class RoomOut {
public:
    explicit RoomOut(char* room) : m_room(room) {}

    std::size_t size() const { return m_size; }
    void append(std::string_view bytes) {
        // An empty part may have no bytes at all to point at.
        if (!bytes.empty()) {
            std::memcpy(m_room + m_size, bytes.data(), bytes.size());
            m_size += bytes.size();
        }
    }
    void push_back(char c) { m_room[m_size++] = c; }

private:
    char* m_room;
    std::size_t m_size = 0;
};

// Output only counted.
class CountOut {
public:
    std::size_t size() const { return m_size; }
    void append(std::string_view bytes) { m_size += bytes.size(); }
    void push_back(char) { ++m_size; }

private:
    std::size_t m_size = 0;
};

// Appends part of the batch that begins at `batch` to out.
template <class Out>
void appendCopied(Out& out, std::string_view part, const char* batch, FollowFormat* follow) {
    if (follow != nullptr && !part.empty()) {
        follow->copied(static_cast<std::size_t>(part.data() - batch), out.size(), part.size());
    }
    out.append(part);
}

// Appends the wrapped form of line, whose first piece takes `firstSize` bytes, to out, so
// that FormatBatch writes straight into its output.
template <TextEncoding encoding, class Out>
void appendWrapped(Out& out, std::string_view line, std::size_t firstSize,
                   const char* batch = nullptr, FollowFormat* follow = nullptr) {
    bool emptySoFar = true;
    for (std::size_t at = 0, size = firstSize; at < line.size();
         at += size, size = columnsBytes<encoding>(line.substr(at))) {
        const auto piece = trimSpaces(line.substr(at, size));
        if (at > 0) {
            // The joining space would lead the result when the first piece is blank,
            // and the result loses its leading spaces.
            if (!emptySoFar) {
                out.push_back(' ');
            }
            out.append(kCrLf);
        }
        appendCopied(out, piece, batch, follow);
        emptySoFar = emptySoFar && piece.empty() && at == 0;
    }
}

template <TextEncoding encoding, class Out>
void formatBatch(std::string_view batch, FollowFormat* follow, Out& out) {
    if (batch.empty()) {
        return;
    }
    std::size_t from = 0;
    while (true) {
        const auto end = batch.find(kCrLf, from);
        const auto line =
            batch.substr(from, end == std::string_view::npos ? batch.npos : end - from);
        // Counting characters is needed only past 80 bytes.
        const auto firstSize =
            line.size() > kScreenColumns ? columnsBytes<encoding>(line) : line.size();
        if (firstSize < line.size()) {
            appendWrapped<encoding>(out, line, firstSize, batch.data(), follow);
            out.append(kCrLf);
        } else if (!isBlankLine(line)) {
            appendCopied(out, line, batch.data(), follow);
            out.append(kCrLf);
        }
        if (end == std::string_view::npos) {
            break;
        }
        from = end + kCrLf.size();
    }
}

template <class Out>
void formatBatchTo(Out& out, std::string_view batch, TextEncoding encoding,
                   AttributeChanges* changes) {
    std::optional<FollowFormat> follow;
    if (changes != nullptr) {
        follow.emplace(*changes);
    }
    FollowFormat* following = follow ? &*follow : nullptr;
    if (encoding == TextEncoding::Utf8) {
        formatBatch<TextEncoding::Utf8>(batch, following, out);
    } else {
        formatBatch<TextEncoding::Windows1252>(batch, following, out);
    }
    if (follow) {
        follow->finish();
    }
}

} // namespace

void removeIacNopFrom(std::string& batch) {
    auto at = batch.find(kIacNop);
    if (at == std::string::npos) {
        return;
    }
    // Each stretch between pairs moves down over the pairs before it; the search goes on
    // in bytes not yet moved, so a pair that a removal forms is left.
    std::size_t kept = at;
    std::size_t from = at + kIacNop.size();
    const auto moveDown = [&](std::size_t end) {
        std::copy(batch.begin() + static_cast<std::ptrdiff_t>(from),
                  batch.begin() + static_cast<std::ptrdiff_t>(end),
                  batch.begin() + static_cast<std::ptrdiff_t>(kept));
        kept += end - from;
    };
    for (at = batch.find(kIacNop, from); at != std::string::npos; at = batch.find(kIacNop, from)) {
        moveDown(at);
        from = at + kIacNop.size();
    }
    moveDown(batch.size());
    batch.resize(kept);
}

std::string removeIacNop(std::string_view batch) {
    std::string out(batch);
    removeIacNopFrom(out);
    return out;
}

std::string FormatBatch(std::string_view batch, TextEncoding encoding, AttributeChanges* changes) {
    std::string out;
    // Room for the most, so that the output never grows twice.
    out.reserve(formattedSizeBound(batch.size()));
    formatBatchTo(out, batch, encoding, changes);
    return out;
}

std::size_t FormatBatchInto(char* room, std::string_view batch, TextEncoding encoding,
                            AttributeChanges* changes) {
    RoomOut out(room);
    formatBatchTo(out, batch, encoding, changes);
    return out.size();
}

std::size_t formattedSize(std::string_view batch, TextEncoding encoding) {
    CountOut out;
    formatBatchTo(out, batch, encoding, nullptr);
    return out.size();
}

} // namespace vesk
