#pragma once

#include "core/text/text_encoding.h"
#include "core/transcript/screen.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// Characters that may wait to be spoken before the oldest lines are dropped: about a
// minute and a half of speech at the usual rate.
inline constexpr std::size_t kSpeechQueueLimit = 2000;
inline constexpr std::string_view kSpeechSkippedNotice = "Testo saltato.";

// A line to speak, in the encoding it reached the transcript in.
struct SpokenLine {
    std::string text;
    TextEncoding encoding = TextEncoding::Windows1252;
};

// The lines waiting to be spoken, oldest first. Past the limit the oldest lines go and
// one notice, spoken first, says that text was skipped.
class SpeechQueue {
public:
    explicit SpeechQueue(std::size_t limit = kSpeechQueueLimit) : m_limit(limit) {}

    // Takes the lines that one append to the transcript brought: whole lines in order,
    // blank ones left out, echo lines left out, a status line without its "*** ".
    void add(std::string_view appended, Screen::Source source,
             TextEncoding encoding = TextEncoding::Windows1252);
    // One line to speak as it is (an alert of the player's rules).
    void addLine(SpokenLine line);
    std::optional<SpokenLine> next();
    void clear();
    bool empty() const { return m_lines.empty() && !m_skipped; }

private:
    void dropOldest();

    std::size_t m_limit;
    std::deque<SpokenLine> m_lines;
    std::size_t m_chars = 0;
    bool m_skipped = false;
};

} // namespace vesk
