#include "ui/script_window_host.h"

#include "core/text/utf8_text.h"
#include "qt_text/encoded_text.h"

#include <QString>

#include <string>

namespace vesk {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// Each line of a text, without its CR or LF.
template <typename Each> void forEachLine(std::string_view text, Each&& each) {
    while (true) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        each(line);
        if (end == std::string_view::npos) {
            return;
        }
        text.remove_prefix(end + 1);
    }
}

} // namespace

void ScriptWindowHost::send(std::string_view text) {
    // Line by line, as typed: a line end inside the text never reaches the server raw.
    forEachLine(text, [this](std::string_view line) {
        if (m_sink) {
            m_sink(line);
        } else {
            m_session.enterCommand(cp1252FromUtf8(line));
        }
    });
}

void ScriptWindowHost::write(std::string_view text) {
    // Laid out as a status line is, without its "*** ".
    Screen& screen = m_session.screen();
    std::string lines = screen.empty() ? std::string() : std::string(kCrLf);
    forEachLine(text, [&lines](std::string_view line) {
        lines += cp1252FromUtf8(line);
        lines += kCrLf;
    });
    if (!screen.empty()) {
        lines += kCrLf;
    }
    screen.appendWritten(lines, Screen::Source::Status);
}

void ScriptWindowHost::speak(std::string_view text) {
    m_speech.speak(text, TextEncoding::Utf8);
}

void ScriptWindowHost::report(std::string_view message) {
    PrintStatus(m_session.screen(), cp1252FromUtf8(message));
}

} // namespace vesk
