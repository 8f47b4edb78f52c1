#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vesk::bench {

// A rules file of 200 rules as a player who uses many would write it: 150 look for a
// word (ten of them words the practice game's flood holds, highlighted), 40 for classes
// and alternations, and 10 use what only PCRE2 takes (branch reset groups).
inline std::string sampleRules() {
    constexpr std::array<std::string_view, 10> kFloodWords{
        "Bertoldo", "Fiammetta", "Ospite",   "tesoro",    "fabbro",
        "vento",    "pioggia",   "giornata", "Cassandro", "segreto"};
    std::string text;
    const auto add = [&text](const std::string& name, const std::string& pattern,
                             std::string_view rest = {}) {
        text += "[[regola]]\nnome = \"" + name + "\"\ncerca = '" + pattern + "'\n";
        text += rest;
        text += "\n";
    };
    for (int i = 0; i < 150; ++i) {
        const std::string word = i < static_cast<int>(kFloodWords.size())
                                     ? std::string(kFloodWords[static_cast<std::size_t>(i)])
                                     : "drago" + std::to_string(i);
        add("parola" + std::to_string(i), word, i < 10 ? "evidenzia = \"giallo\"\n" : "");
    }
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        switch (i % 4) {
        case 0:
            add("classe" + n, "^(\\w+) (ti sussurra|urla)" + n + ": (.*)$");
            break;
        case 1:
            add("classe" + n, "(?i)\\b(orco|troll|goblin)" + n + "\\b");
            break;
        case 2:
            add("classe" + n, "\\b(oro|argento|rame)\\s+(\\d+)\\s+monete" + n);
            break;
        default:
            add("classe" + n, "[A-Z][a-z]+ (dice|sussurra) [a-z]+" + n + "[.!?]");
            break;
        }
    }
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i);
        add("pcre" + n, "(?|(\\w+) ti paga (\\d+)" + n + "|(\\w+) ti deve (\\d+)" + n + ")");
    }
    return text;
}

} // namespace vesk::bench
