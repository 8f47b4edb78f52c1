/*
 * Splits appended text into lines, keeps the newest that fit a byte limit and hands them out one
 * at a time. Both ways in append at the back and then let dropOldest() trim the front, while
 * next() takes from the front. The running byte count has to follow each push and pop, and a
 * single flag stands for all text lost since the last notice.
 */
#include "core/speech/speech_queue.h"

#include "core/text/byte_text.h"
#include "core/text/utf8_text.h"

#include <vector>

namespace vesk {
namespace {

constexpr std::string_view kStatusMark = "*** ";

std::string_view spokenPart(std::string_view line, Screen::Source source) {
    if (line.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos) {
        return {};
    }
    if (source == Screen::Source::Status && line.starts_with(kStatusMark)) {
        line.remove_prefix(kStatusMark.size());
    }
    return line;
}

} // namespace

void SpeechQueue::add(std::string_view appended, Screen::Source source, TextEncoding encoding) {
    if (source == Screen::Source::Echo) {
        return;
    }
    // Walked from the end so that a flood costs no more than the lines that can be kept.
    std::vector<std::string_view> newest;
    std::size_t chars = 0;
    std::size_t end = appended.size();
    for (;;) {
        // Below two bytes no break fits, and the unsigned subtraction would wrap and find the last
        // break again. For "a\r\nb" the walk yields "b" at 3, then "a" at 0.
        const std::size_t lineBreak = end >= kCrLf.size()
                                          ? appended.rfind(kCrLf, end - kCrLf.size())
                                          : std::string_view::npos;
        const std::size_t start =
            lineBreak == std::string_view::npos ? 0 : lineBreak + kCrLf.size();
        std::string_view line = spokenPart(appended.substr(start, end - start), source);
        if (!line.empty()) {
            // Tested only once a line worth speaking turns up, so blank or echoed text beyond the
            // limit raises no notice.
            if (chars >= m_limit) {
                m_skipped = true;
                break;
            }
            if (line.size() > m_limit) {
                // The tail is kept, in line with dropping the oldest text first.
                line = line.substr(line.size() - m_limit);
                // Cut at a character's start, never inside one.
                while (encoding == TextEncoding::Utf8 && !line.empty() &&
                       isUtf8Continuation(line.front())) {
                    line.remove_prefix(1);
                }
                m_skipped = true;
            }
            newest.push_back(line);
            chars += line.size();
        }
        if (lineBreak == std::string_view::npos) {
            break;
        }
        end = lineBreak;
    }
    for (auto line = newest.rbegin(); line != newest.rend(); ++line) {
        m_lines.push_back({std::string(*line), encoding});
    }
    m_chars += chars;
    dropOldest();
}

void SpeechQueue::addLine(SpokenLine line) {
    if (line.text.empty()) {
        return;
    }
    m_chars += line.text.size();
    m_lines.push_back(std::move(line));
    dropOldest();
}

void SpeechQueue::dropOldest() {
    // The last line stays even when it alone exceeds the limit, as one from addLine() can. With a
    // limit of 2000, lines of 900, 800 and 700 bytes lose the first and leave 1500.
    while (m_chars > m_limit && m_lines.size() > 1) {
        m_chars -= m_lines.front().text.size();
        m_lines.pop_front();
        m_skipped = true;
    }
}

std::optional<SpokenLine> SpeechQueue::next() {
    // The notice is never in m_lines, so the byte count stays as it is and the following call
    // returns the oldest line.
    if (m_skipped) {
        m_skipped = false;
        return SpokenLine{std::string(kSpeechSkippedNotice)};
    }
    if (m_lines.empty()) {
        return std::nullopt;
    }
    SpokenLine line = std::move(m_lines.front());
    m_lines.pop_front();
    m_chars -= line.text.size();
    return line;
}

void SpeechQueue::clear() {
    m_lines.clear();
    m_chars = 0;
    m_skipped = false;
}

} // namespace vesk
