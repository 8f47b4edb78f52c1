#include "core/wire/ansi_reader.h"

#include "core/wire/sgr.h"

#include <algorithm>
#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vesk {

namespace {

constexpr char kEsc = '\x1B';
constexpr unsigned char kBel = 0x07;

bool inSequenceRange(unsigned char byte) {
    return byte >= 0x20 && byte <= 0x7E;
}

// Moves text[in, the next ESC) down to text[out, ...) and returns the ESC's index (size
// when there is none); out moves on by as much. Most stretches between escape codes are
// short: a vector step finds the ESC and moves the bytes before it at once.
std::size_t moveDownToEsc(char* text, std::size_t& out, std::size_t in, std::size_t size) {
    if (out == in) {
        const auto* esc = static_cast<const char*>(std::memchr(text + in, kEsc, size - in));
        const std::size_t end = esc == nullptr ? size : static_cast<std::size_t>(esc - text);
        out = end;
        return end;
    }
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi8(kEsc);
    for (; in + 16 <= size; in += 16, out += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + in));
        const auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)));
        if (hits == 0 || in - out >= 16) {
            // The block stored lies wholly below `in`: it overwrites only bytes already
            // read.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(text + out), block);
        }
        if (hits != 0) {
            const std::size_t end = in + static_cast<std::size_t>(std::countr_zero(hits));
            if (in - out < 16) {
                // A whole block would overwrite the bytes from the ESC on before they
                // are read: only those before it move.
                std::memmove(text + out, text + in, end - in);
            }
            out += end - in;
            return end;
        }
    }
#endif
    const auto* esc = static_cast<const char*>(std::memchr(text + in, kEsc, size - in));
    const std::size_t end = esc == nullptr ? size : static_cast<std::size_t>(esc - text);
    std::memmove(text + out, text + in, end - in);
    out += end - in;
    return end;
}

inline void noteChange(std::size_t offset, std::uint64_t attributes, AttributeChanges& changes) {
    if (!changes.empty() && changes.back().offset == offset) {
        changes.back().attributesKey = attributes;
        if (changes.size() > 1 && changes[changes.size() - 2].attributesKey == attributes) {
            changes.pop_back();
        }
        return;
    }
    if (!changes.empty() && changes.back().attributesKey == attributes) {
        return;
    }
    changes.push_back({offset, attributes});
}

} // namespace

void AnsiReader::reset() {
    *this = AnsiReader();
}

void AnsiReader::read(std::string& batch, AttributeChanges& changes) {
    batch.resize(compact(batch.data(), batch.size(), changes));
}

void AnsiReader::read(std::string_view batch, std::string& text, AttributeChanges& changes) {
    const std::size_t base = text.size();
    text.append(batch);
    text.resize(base + compact(text.data() + base, batch.size(), changes));
}

std::size_t AnsiReader::compact(char* text, std::size_t size, AttributeChanges& changes) {
    changes.clear();
    changes.push_back({0, m_attributes});
    std::size_t in = 0;
    std::size_t out = 0;
    while (in < size) {
        if (m_state == State::Text) {
            // The text up to the next ESC moves down over the sequences taken out before
            // it.
            const std::size_t end = moveDownToEsc(text, out, in, size);
            if (end == size) {
                break;
            }
            if (const std::size_t after = wholeSgr(text, end, size); after != end) {
                noteChange(out, m_attributes, changes);
                in = after;
                continue;
            }
            m_state = State::Escape;
            m_length = 1;
            m_overflow = false;
            in = end + 1;
            continue;
        }
        if (m_state == State::Csi) {
            in = csiParameters(text, in, size);
            if (in == size) {
                break;
            }
        }
        if (continueSequence(static_cast<unsigned char>(text[in]))) {
            ++in;
            // Attributes change only as a sequence ends.
            if (m_state == State::Text) {
                noteChange(out, m_attributes, changes);
            }
        } else {
            // Not part of a sequence: the unfinished one ends and the byte is text (an
            // ESC opens the next sequence).
            m_state = State::Text;
        }
    }
    return out;
}

bool AnsiReader::continueSequence(unsigned char byte) {
    if (m_state == State::String && byte == kBel) {
        m_state = State::Text;
        return true;
    }
    if (!inSequenceRange(byte)) {
        return false;
    }
    if (++m_length > kMaxSequence) {
        m_overflow = true;
    }
    switch (m_state) {
    case State::Escape:
        if (byte == '[') {
            startCsi();
        } else if (byte == ']' || byte == 'P' || byte == 'X' || byte == '^' || byte == '_') {
            // OSC, DCS, SOS, PM and APC: text up to BEL or ESC \, dropped whole.
            m_state = State::String;
        } else if (byte < 0x30) {
            m_state = State::EscapeTail;
        } else {
            m_state = State::Text;
        }
        break;
    case State::EscapeTail:
        if (byte >= 0x30) {
            m_state = State::Text;
        }
        break;
    case State::Csi:
        csiByte(byte);
        break;
    case State::String:
    case State::Text:
        break;
    }
    return true;
}

void AnsiReader::startCsi() {
    m_state = State::Csi;
    m_private = false;
    m_intermediate = false;
    m_number = 0;
    m_count = 0;
    m_nextJoined = false;
}

void AnsiReader::csiByte(unsigned char byte) {
    if (byte >= 0x40) {
        m_state = State::Text;
        finishCsi(byte);
        return;
    }
    if (byte < 0x30) {
        m_intermediate = true;
        return;
    }
    if (m_intermediate) {
        // A parameter after an intermediate byte: not a sequence anyone sends; dropped.
        m_overflow = true;
        return;
    }
    if (byte >= '0' && byte <= '9') {
        digit(byte);
    } else if (byte == ';' || byte == ':') {
        separator(byte);
    } else {
        // '<', '=', '>' and '?': a private sequence, never SGR.
        m_private = true;
    }
}

std::size_t AnsiReader::wholeSgr(const char* text, std::size_t at, std::size_t size) {
    // What most servers send: the same as the way byte by byte, without its state. A
    // sequence read lately is not read again; colons, long lists and large numbers go the
    // way byte by byte.
    const std::size_t numbers = at + 2;
    if (numbers >= size || text[at + 1] != '[') {
        return at;
    }
    const bool cacheable = size - numbers >= SgrCache::kReadBytes;
    SgrCache::Key key;
    if (cacheable) {
        if (!SgrCache::readKey(text + numbers, key)) {
            return at;
        }
        if (const SgrEffect* effect = m_recentSgrs.find(key)) {
            m_attributes = effect->applyTo(m_attributes);
            return numbers + key.length + 1;
        }
    }
    constexpr std::size_t kFewNumbers = 16;
    const std::size_t end = std::min(size, at + kMaxSequence);
    std::array<std::uint16_t, kFewNumbers> values;
    std::size_t count = 0;
    std::uint32_t number = 0;
    for (std::size_t i = numbers; i < end; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (static_cast<unsigned>(byte - '0') <= 9u) {
            number = number * 10 + (byte - '0');
            if (number > kMaxNumber) {
                return at;
            }
            continue;
        }
        if ((byte != ';' && byte != 'm') || count == kFewNumbers) {
            return at;
        }
        values[count++] = static_cast<std::uint16_t>(number);
        number = 0;
        if (byte == 'm') {
            const SgrEffect effect = SgrEffect::of({values.data(), nullptr, count});
            if (cacheable) {
                m_recentSgrs.add(key, effect);
            }
            m_attributes = effect.applyTo(m_attributes);
            return i + 1;
        }
    }
    return at;
}

std::size_t AnsiReader::csiParameters(const char* text, std::size_t at, std::size_t size) {
    // The numbers and separators that make most of a sequence, without the byte-by-byte
    // way through continueSequence; the rest goes that way.
    if (m_intermediate) {
        return at;
    }
    const std::size_t start = at;
    for (; at < size; ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= '0' && byte <= '9') {
            digit(byte);
        } else if (byte == ';' || byte == ':') {
            separator(byte);
        } else {
            break;
        }
    }
    m_length += at - start;
    if (m_length > kMaxSequence) {
        m_overflow = true;
    }
    return at;
}

void AnsiReader::digit(unsigned char byte) {
    m_number = m_number * 10 + (byte - '0');
    if (m_number > kMaxNumber) {
        m_overflow = true;
        m_number = kMaxNumber;
    }
}

void AnsiReader::keepNumber() {
    if (m_count < m_params.size()) {
        m_params[m_count] = static_cast<std::uint16_t>(m_number);
        m_joined[m_count] = m_nextJoined;
        ++m_count;
    }
}

void AnsiReader::separator(unsigned char byte) {
    keepNumber();
    m_nextJoined = byte == ':';
    m_number = 0;
}

void AnsiReader::finishCsi(unsigned char final) {
    if (final != 'm' || m_overflow || m_private || m_intermediate) {
        return;
    }
    keepNumber();
    TextAttributes attributes = TextAttributes::fromKey(m_attributes);
    applySgr({m_params.data(), m_joined.data(), m_count}, attributes);
    m_attributes = attributes.key();
}

} // namespace vesk
