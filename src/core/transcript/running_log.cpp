/*
 * Keeps a log of the transcript in one file per local day. Text goes out through write, which
 * first moves to a new file if the day has changed, then settles the file's encoding, then writes
 * and flushes. writeHidden keeps back lines that belong inside text not yet shown, and writeShown
 * weaves them into that text when it arrives. A non-null m_file marks the log as running; after a
 * failure it is null, and write returns false until start succeeds.
 */
#include "core/transcript/running_log.h"

#include "core/text/utf8_text.h"

#include <algorithm>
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
    return std::fopen(path.c_str(), "ab");
#endif
}

// A file shorter than the mark, such as one just created, fails the read and counts as not UTF-8.
// The array has no terminator, so the comparison passes its length.
bool startsWithByteOrderMark(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    char start[kByteOrderMark.size()] = {};
    return in.read(start, sizeof start) && std::string_view(start, sizeof start) == kByteOrderMark;
}

} // namespace

// Month and day are padded with zeros, so names sort by date: year 2031, month 3, day 7 gives
// "vesk-2031-03-07.txt", 19 characters in a buffer of 32.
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
    // tm_year counts from 1900 and tm_mon from 0, so 131 and 2 become March 2031; tm_mday already
    // counts from 1.
    return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

RunningLog::RunningLog(std::filesystem::path folder, Today today)
    : m_folder(std::move(folder)), m_today(std::move(today)) {}

RunningLog::~RunningLog() {
    // Hidden lines whose shown text never came are not lost.
    if (!m_held.empty()) {
        writeShown({}, m_heldEncoding);
    }
    stop();
}

bool RunningLog::start() {
    // Closes a file left open by an earlier start, so that its handle is not lost when open sets
    // m_file.
    stop();
    return open(m_today());
}

bool RunningLog::open(std::chrono::year_month_day day) {
    // Day and path are set before anything can fail, so path() names the right file even when
    // opening it does not work.
    m_day = day;
    m_path = m_folder / dayLogName(day);
    std::error_code error;
    // The error is not looked at here: a folder that could not be made shows as a failed open just
    // below.
    std::filesystem::create_directories(m_folder, error);
    m_file = openForAppending(m_path);
    m_utf8 = m_file != nullptr && startsWithByteOrderMark(m_path);
    return m_file != nullptr;
}

bool RunningLog::convertToUtf8() {
    // The file is closed before it is read and replaced, since Windows does not rename over a file
    // held open this way. m_file stays null on each failing return.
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
        // Closed by hand before the test, so that an error in the last flush is seen by fail() and
        // the rename finds the file closed.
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
    m_file = openForAppending(m_path);
    m_utf8 = m_file != nullptr;
    return m_utf8;
}

bool RunningLog::write(std::string_view bytes, TextEncoding encoding) {
    if (m_file == nullptr) {
        return false;
    }
    // This comes before the encoding steps because open sets m_utf8 afresh for the new day's file.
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
    // `bytes` may be pointed at this string, so it has to live until fwrite is done.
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

// Leading places with `before` 0 are written now; the rest is held, its ends counted from the
// start of m_held. With places {10, 0}, {20, 5}, {30, 8}, bytes 0 to 10 go out and m_heldPlaces
// becomes {10, 5}, {20, 8}.
bool RunningLog::writeHidden(std::string_view lines, TextEncoding encoding,
                             std::span<const HiddenPlace> places) {
    if (!m_held.empty() && !writeShown({}, m_heldEncoding)) {
        return false;
    }
    std::size_t first = 0;
    while (first < places.size() && places[first].before == 0) {
        ++first;
    }
    const std::size_t now = first == 0 ? 0 : places[first - 1].end;
    if (now > 0 && !write(lines.substr(0, now), encoding)) {
        return false;
    }
    if (first < places.size()) {
        m_held.assign(lines.substr(now));
        m_heldEncoding = encoding;
        for (std::size_t i = first; i < places.size(); ++i) {
            m_heldPlaces.push_back({places[i].end - now, places[i].before});
        }
    }
    return true;
}

// Alternates shown and held pieces, each written in its own encoding. With 12 shown bytes and held
// places {10, 5}, {20, 8}, the order is shown 0 to 5, held 0 to 10, shown 5 to 8, held 10 to 20,
// shown 8 to 12.
bool RunningLog::writeShown(std::string_view bytes, TextEncoding encoding) {
    if (m_held.empty()) {
        return write(bytes, encoding);
    }
    // Taken out of the members before the first write: write can call stop, which would otherwise
    // find the same lines still held and write them again.
    const std::string held = std::exchange(m_held, {});
    const std::vector<HiddenPlace> places = std::exchange(m_heldPlaces, {});
    std::size_t shown = 0;
    std::size_t hidden = 0;
    for (const HiddenPlace& place : places) {
        // Cut to the length of the shown text, so an empty `bytes` writes the held lines one after
        // another.
        const std::size_t before = std::min(place.before, bytes.size());
        if (before > shown && !write(bytes.substr(shown, before - shown), encoding)) {
            return false;
        }
        if (!write(std::string_view(held).substr(hidden, place.end - hidden), m_heldEncoding)) {
            return false;
        }
        shown = std::max(shown, before);
        hidden = place.end;
    }
    return shown == bytes.size() || write(bytes.substr(shown), encoding);
}

void RunningLog::stop() {
    // Hidden lines still waiting for their shown text were received while the log was on.
    if (m_file != nullptr && !m_held.empty()) {
        writeShown({}, m_heldEncoding);
    }
    // Tested again because the write above may have failed and closed the file through a nested
    // stop.
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

} // namespace vesk
