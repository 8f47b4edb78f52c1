/*
 * Appends bytes to a file named for the local day, switching files when the day changes and
 * converting a file to UTF-8 when the first UTF-8 text reaches it. Each write checks the day
 * first, then the encoding, then writes and flushes. An open file handle is what marks the log as
 * running, so a failure closes it and later writes return false until the log is started again.
 */
#include "core/transcript/running_log.h"

#include "core/text/utf8_text.h"

#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

namespace vesk {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::FILE* openForAppending(const std::filesystem::path& path) {
#ifdef _WIN32
    // Windows names files in UTF-16: the narrow fopen would read the name in the ANSI
    // code page.
    return _wfopen(path.c_str(), L"ab");
#else
    // Binary mode keeps CR LF and every other byte as given; append mode keeps what the file
    // already holds.
    return std::fopen(path.c_str(), "ab");
#endif
}

bool startsWithByteOrderMark(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    char start[kByteOrderMark.size()] = {};
    // A file shorter than the three bytes of the mark fails the read, so a new, empty file counts
    // as Windows-1252.
    return in.read(start, sizeof start) && std::string_view(start, sizeof start) == kByteOrderMark;
}

} // namespace

std::string dayLogName(std::chrono::year_month_day day) {
    char name[32];
    // Zero padding makes the names sort by date, as in vesk-2024-03-05.txt.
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
    // The tm fields count years from 1900 and months from 0: 124 and 2 mean March 2024.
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
    // The error is not checked here: if the folder cannot be made, opening the file fails and that
    // decides the result.
    std::filesystem::create_directories(m_folder, error);
    m_file = openForAppending(m_path);
    m_utf8 = m_file != nullptr && startsWithByteOrderMark(m_path);
    return m_file != nullptr;
}

bool RunningLog::convertToUtf8() {
    // Closing the handle first puts all written bytes in the file before it is read back, and
    // leaves no open handle on the file that the rename replaces.
    stop();
    std::string held;
    {
        std::ifstream in(m_path, std::ios::binary);
        held.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) {
            return false;
        }
    }
    // Written beside it and moved over it: a failure leaves the file as it was.
    auto converted = m_path;
    converted += ".utf8";
    {
        std::ofstream out(converted, std::ios::binary | std::ios::trunc);
        out << kByteOrderMark << utf8FromCp1252(held);
        // Closed by hand so that an error in the last flush shows in fail() before the old file is
        // replaced.
        out.close();
        if (out.fail()) {
            std::error_code error;
            std::filesystem::remove(converted, error);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(converted, m_path, error);
    if (error) {
        std::filesystem::remove(converted, error);
        return false;
    }
    // The old handle is gone, so appending goes on in the converted file, after the mark and the
    // converted text.
    m_file = openForAppending(m_path);
    m_utf8 = m_file != nullptr;
    return m_utf8;
}

bool RunningLog::write(std::string_view bytes, TextEncoding encoding) {
    if (m_file == nullptr) {
        return false;
    }
    // The day is checked before the encoding, because opening the new day's file sets m_utf8 anew.
    // A batch goes whole into one day's file.
    if (const auto day = m_today(); day != m_day) {
        stop();
        if (!open(day)) {
            return false;
        }
    }
    if (encoding == TextEncoding::Utf8 && !m_utf8 && !convertToUtf8()) {
        stop();
        return false;
    }
    // Declared outside the branch because bytes may view it until the write is done.
    std::string converted;
    if (m_utf8 && encoding == TextEncoding::Windows1252) {
        converted = utf8FromCp1252(bytes);
        bytes = converted;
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
