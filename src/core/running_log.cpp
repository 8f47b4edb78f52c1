#include "core/running_log.h"

#include <ctime>
#include <system_error>
#include <utility>

namespace vesk {

std::string dayLogName(std::chrono::year_month_day day) {
    char name[32];
    std::snprintf(name, sizeof name, "vesk-%04d-%02u-%02u.txt", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return name;
}

std::chrono::year_month_day localToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

RunningLog::RunningLog(std::filesystem::path folder, Today today)
    : m_folder(std::move(folder)), m_today(std::move(today)) {}

RunningLog::~RunningLog() {
    stop();
}

bool RunningLog::start() {
    stop();
    return open(m_today());
}

bool RunningLog::open(std::chrono::year_month_day day) {
    m_day = day;
    m_path = m_folder / dayLogName(day);
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
#ifdef _WIN32
    // Windows names files in UTF-16: the narrow fopen would read the name in the ANSI
    // code page.
    m_file = _wfopen(m_path.c_str(), L"ab");
#else
    m_file = std::fopen(m_path.c_str(), "ab");
#endif
    return m_file != nullptr;
}

bool RunningLog::write(std::string_view bytes) {
    if (m_file == nullptr) {
        return false;
    }
    if (const auto day = m_today(); day != m_day) {
        stop();
        if (!open(day)) {
            return false;
        }
    }
    // Flushed at once: what the player saw is on disk even if the program is killed,
    // and a full disk is noticed at the batch that met it.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), m_file) == bytes.size() &&
                         std::fflush(m_file) == 0;
    if (!written) {
        stop();
    }
    return written;
}

void RunningLog::stop() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

} // namespace vesk
