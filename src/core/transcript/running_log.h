#pragma once

#include "core/text/hidden_place.h"
#include "core/text/text_encoding.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// "vesk-YYYY-MM-DD.txt": the running log's file for a day.
std::string dayLogName(std::chrono::year_month_day day);

// The local calendar day now.
std::chrono::year_month_day localToday();

// Appends what reaches the transcript, byte for byte, to one file a day in `folder`:
// text is written to the file of the day it arrives, so a session past midnight goes on
// in the next day's file. A file that cannot be opened or written stops the log.
//
// A day file is in one encoding, so that it reads right: Windows-1252 until the first
// UTF-8 text reaches it; then what it holds is converted once, and from then on all it
// receives is written in UTF-8. A UTF-8 day file begins with the byte order mark, by
// which the log knows it when it opens the file again (and editors read it right).
class RunningLog {
public:
    using Today = std::function<std::chrono::year_month_day()>;

    RunningLog(std::filesystem::path folder, Today today = localToday);
    ~RunningLog();
    RunningLog(const RunningLog&) = delete;
    RunningLog& operator=(const RunningLog&) = delete;

    // Opens today's file for appending, creating the folder. false when it cannot.
    bool start();
    // false, and the log stopped, when the bytes could not be written.
    bool write(std::string_view bytes, TextEncoding encoding = TextEncoding::Windows1252);
    // Lines the rules hid from received text about to be shown (`places` in order): those
    // that came before all of it are written now, the others with that text, by
    // writeShown. Hidden lines still held when more come are written first.
    bool writeHidden(std::string_view lines, TextEncoding encoding,
                     std::span<const HiddenPlace> places);
    // What reached the transcript, with the hidden lines held for it in their places.
    bool writeShown(std::string_view bytes, TextEncoding encoding = TextEncoding::Windows1252);
    void stop();

    bool running() const { return m_file != nullptr; }
    // Today's file while running; the file that failed after a failure.
    const std::filesystem::path& path() const { return m_path; }

private:
    bool open(std::chrono::year_month_day day);
    // Rewrites the day file in UTF-8, its mark first.
    bool convertToUtf8();

    std::filesystem::path m_folder;
    Today m_today;
    std::chrono::year_month_day m_day{};
    std::filesystem::path m_path;
    std::FILE* m_file = nullptr;
    bool m_utf8 = false;
    // Hidden lines waiting for the shown text they came within.
    std::string m_held;
    std::vector<HiddenPlace> m_heldPlaces;
    TextEncoding m_heldEncoding = TextEncoding::Windows1252;
};

} // namespace vesk
