#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A property that does not hold aborts, so libFuzzer keeps the input as a crash.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: property does not hold: %s\n", __FILE__, __LINE__,        \
                         #condition);                                                              \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace vesk::fuzz {

inline constexpr std::string_view kCrLf = "\r\n";

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// An input for a reader that must give the same result however its batches are cut: the
// first byte picks the size of the pieces (1 to maxStep), the rest is what is read.
struct CutInput {
    std::size_t step;
    std::string_view bytes;
};

inline std::optional<CutInput> cutInput(const std::uint8_t* data, std::size_t size,
                                        std::size_t maxStep) {
    if (size == 0) {
        return std::nullopt;
    }
    return CutInput{data[0] % maxStep + 1, bytesOf(data + 1, size - 1)};
}

inline bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

inline bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// What the formatting steps can neither add nor take away: the text less every space,
// CR and LF.
inline std::string withoutSpacesAndLineEnds(std::string_view text) {
    std::string kept;
    for (char c : text) {
        if (c != ' ' && c != '\r' && c != '\n') {
            kept.push_back(c);
        }
    }
    return kept;
}

// The rows of a text cut at every CR LF, left to right; text after the last CR LF is
// a row of its own only when it is not empty.
inline std::vector<std::string_view> rowsOf(std::string_view text) {
    std::vector<std::string_view> rows;
    while (!text.empty()) {
        const auto end = text.find(kCrLf);
        rows.push_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + kCrLf.size());
    }
    return rows;
}

// Every piece between separators, empty pieces included; the empty text is one piece.
inline std::vector<std::string_view> piecesOf(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (std::size_t from = 0;;) {
        const auto at = text.find(separator, from);
        pieces.push_back(text.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos) {
            return pieces;
        }
        from = at + 1;
    }
}

// Takes out each occurrence of pattern met in one walk from the left; what meets only
// after a removal stays.
inline std::string withoutEach(std::string_view text, std::string_view pattern) {
    if (pattern.empty()) {
        return std::string(text);
    }
    std::string kept;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, pattern.size(), pattern) == 0) {
            i += pattern.size();
        } else {
            kept.push_back(text[i++]);
        }
    }
    return kept;
}

} // namespace vesk::fuzz
