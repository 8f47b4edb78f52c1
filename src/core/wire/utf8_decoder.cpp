#include "core/wire/utf8_decoder.h"

#include "core/text/utf8_text.h"

namespace vesk {

namespace {

// What a first byte says of its character: its length (0 for a byte that never starts
// one) and the range of the second byte, narrower where it rules out overlong forms,
// surrogates and code points past U+10FFFF.
struct LeadByte {
    std::uint8_t length;
    unsigned char lower;
    unsigned char upper;
};

constexpr LeadByte leadByte(unsigned char byte) {
    if (byte < 0x80) {
        return {1, 0, 0};
    }
    if (byte >= 0xC2 && byte <= 0xDF) {
        return {2, 0x80, 0xBF};
    }
    if (byte >= 0xE0 && byte <= 0xEF) {
        return {3, static_cast<unsigned char>(byte == 0xE0 ? 0xA0 : 0x80),
                static_cast<unsigned char>(byte == 0xED ? 0x9F : 0xBF)};
    }
    if (byte >= 0xF0 && byte <= 0xF4) {
        return {4, static_cast<unsigned char>(byte == 0xF0 ? 0x90 : 0x80),
                static_cast<unsigned char>(byte == 0xF4 ? 0x8F : 0xBF)};
    }
    return {0, 0, 0};
}

bool inRange(char c, unsigned char lower, unsigned char upper) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= lower && byte <= upper;
}

// The length of the whole well-formed character that text opens with, or 0. Its first byte
// is past ASCII.
std::size_t characterLength(std::string_view text) {
    const auto lead = leadByte(static_cast<unsigned char>(text.front()));
    if (lead.length < 2 || text.size() < lead.length || !inRange(text[1], lead.lower, lead.upper)) {
        return 0;
    }
    for (std::size_t i = 2; i < lead.length; ++i) {
        if (!inRange(text[i], 0x80, 0xBF)) {
            return 0;
        }
    }
    return lead.length;
}

// How many bytes at the start of text are whole well-formed characters.
std::size_t wellFormedPrefix(std::string_view text) {
    std::size_t at = 0;
    while (true) {
        at += asciiPrefix(text.substr(at));
        if (at == text.size()) {
            return at;
        }
        const auto length = characterLength(text.substr(at));
        if (length == 0) {
            return at;
        }
        at += length;
    }
}

} // namespace

std::string Utf8Decoder::decode(std::string batch) {
    const std::string_view bytes = batch;
    std::string out;
    std::size_t at = 0;
    if (m_need != 0) {
        // The character held from the last batch goes in front of this one.
        out.reserve(m_have + bytes.size() + kReplacementCharacter.size());
        at = readCharacter(bytes, 0, out);
    } else {
        const auto whole = wellFormedPrefix(bytes);
        if (whole == bytes.size()) {
            return batch;
        }
        std::string fault;
        at = readCharacter(bytes, whole, fault);
        if (fault.empty()) {
            // Only an unfinished character at the end, now held for the next batch.
            batch.resize(whole);
            return batch;
        }
        out.reserve(bytes.size() + 2 * kReplacementCharacter.size());
        out.append(bytes.substr(0, whole));
        out.append(fault);
    }
    while (at < bytes.size()) {
        const auto whole = at + wellFormedPrefix(bytes.substr(at));
        out.append(bytes.substr(at, whole - at));
        at = whole < bytes.size() ? readCharacter(bytes, whole, out) : whole;
    }
    return out;
}

std::size_t Utf8Decoder::readCharacter(std::string_view bytes, std::size_t at, std::string& out) {
    if (m_need == 0) {
        const auto lead = leadByte(static_cast<unsigned char>(bytes[at]));
        if (lead.length <= 1) {
            out.append(lead.length == 1 ? bytes.substr(at, 1) : kReplacementCharacter);
            return at + 1;
        }
        m_pending[0] = bytes[at];
        m_have = 1;
        m_need = lead.length - 1;
        m_lower = lead.lower;
        m_upper = lead.upper;
        ++at;
    }
    for (; at < bytes.size(); ++at) {
        if (!inRange(bytes[at], m_lower, m_upper)) {
            // The character broke off: it becomes one U+FFFD and this byte starts afresh.
            out.append(kReplacementCharacter);
            reset();
            return at;
        }
        m_lower = 0x80;
        m_upper = 0xBF;
        m_pending[m_have++] = bytes[at];
        if (m_have == m_need + 1) {
            out.append(m_pending.data(), m_have);
            m_have = 0;
            m_need = 0;
            return at + 1;
        }
    }
    return at;
}

std::string Utf8Decoder::finish() {
    const bool unfinished = m_need != 0;
    reset();
    return unfinished ? std::string(kReplacementCharacter) : std::string();
}

void Utf8Decoder::reset() {
    m_have = 0;
    m_need = 0;
    m_lower = 0x80;
    m_upper = 0xBF;
}

} // namespace vesk
