#pragma once

#include "core/text/text_encoding.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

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
};

} // namespace vesk
