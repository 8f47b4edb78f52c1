#include "core/wire/telnet_reader.h"

#include "core/wire/telnet_codes.h"

#include <cstring>

namespace vesk {

namespace {

bool accepted(unsigned char option) {
    return option == telnet::kOptionEcho || option == telnet::kOptionSga;
}

void answer(std::string& replies, unsigned char verb, unsigned char option) {
    replies.push_back(static_cast<char>(telnet::kIac));
    replies.push_back(static_cast<char>(verb));
    replies.push_back(static_cast<char>(option));
}

} // namespace

std::string TelnetReader::read(std::string_view batch, std::string& replies) {
    std::string text;
    text.reserve(batch.size());
    const char* at = batch.data();
    const char* const end = at + batch.size();
    while (at < end) {
        const auto byte = static_cast<unsigned char>(*at);
        switch (m_parse) {
        case Parse::Text: {
            // Text runs up to the next IAC are copied whole.
            const void* iac = std::memchr(at, telnet::kIac, static_cast<std::size_t>(end - at));
            const char* stop = iac ? static_cast<const char*>(iac) : end;
            text.append(at, stop);
            at = stop;
            if (iac) {
                m_parse = Parse::Iac;
                ++at;
            }
            continue;
        }
        case Parse::Iac:
            if (byte == telnet::kIac) {
                text.push_back(*at);
                m_parse = Parse::Text;
            } else if (byte >= telnet::kWill && byte <= telnet::kDont) {
                m_verb = byte;
                m_parse = Parse::Verb;
            } else if (byte == telnet::kSb) {
                m_parse = Parse::Sub;
            } else if (byte >= telnet::kEor) {
                // NOP, GA, EOR, AYT and the other two-byte commands: nothing to show.
                m_parse = Parse::Text;
            } else {
                // Not a command: the IAC alone is dropped, the byte stays text.
                text.push_back(*at);
                m_parse = Parse::Text;
            }
            break;
        case Parse::Verb:
            negotiate(m_verb, byte, replies);
            m_parse = Parse::Text;
            break;
        case Parse::Sub: {
            // No subnegotiation is read, so none of it is kept, however long.
            const void* iac = std::memchr(at, telnet::kIac, static_cast<std::size_t>(end - at));
            if (!iac) {
                return text;
            }
            at = static_cast<const char*>(iac);
            m_parse = Parse::SubIac;
            break;
        }
        case Parse::SubIac:
            m_parse = byte == telnet::kSe ? Parse::Text : Parse::Sub;
            break;
        }
        ++at;
    }
    return text;
}

void TelnetReader::negotiate(unsigned char verb, unsigned char option, std::string& replies) {
    if (verb == telnet::kWill || verb == telnet::kWont) {
        Option& state = m_him[option];
        if (verb == telnet::kWill && state == Option::No) {
            state = accepted(option) ? Option::Yes : Option::Refused;
            answer(replies, accepted(option) ? telnet::kDo : telnet::kDont, option);
        } else if (verb == telnet::kWont && state == Option::Yes) {
            state = Option::No;
            answer(replies, telnet::kDont, option);
        }
        return;
    }
    // Nothing is done on our side: every DO is refused once, and a DONT changes nothing.
    Option& state = m_us[option];
    if (verb == telnet::kDo && state == Option::No) {
        state = Option::Refused;
        answer(replies, telnet::kWont, option);
    }
}

bool TelnetReader::serverEchoes() const {
    return m_him[telnet::kOptionEcho] == Option::Yes;
}

void TelnetReader::reset() {
    m_parse = Parse::Text;
    m_verb = 0;
    m_him.fill(Option::No);
    m_us.fill(Option::No);
}

} // namespace vesk
