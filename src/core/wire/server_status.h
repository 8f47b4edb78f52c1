#pragma once

#include "core/text/text_encoding.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vesk {

// What a server tells of itself through MSSP: names, each with one or more values, in the
// order sent.
class ServerStatus {
public:
    using Variable = std::pair<std::string, std::vector<std::string>>;

    // The data of one MSSP subnegotiation: MSSP_VAR name, then MSSP_VAL value, one or more
    // times. Bytes before the first name are passed over; a name without a value is kept.
    static ServerStatus read(std::string_view data);

    const std::vector<Variable>& variables() const { return m_variables; }
    // The first value given for name (names compared exactly); empty when there is none.
    std::string_view value(std::string_view name) const;

    // The status lines for the player, in Windows-1252: "Gioco: NAME, N giocatori" from
    // what is present, and the offer of an encrypted port when the connection is plain.
    // The server's words are cleaned of control characters and cut short.
    std::vector<std::string> statusLines(TextEncoding encoding, bool tls) const;

private:
    std::vector<Variable> m_variables;
};

} // namespace vesk
