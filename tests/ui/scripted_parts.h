#pragma once

#include "platform/cursor_position.h"
#include "platform/file_dialog.h"
#include "platform/font_dialog.h"
#include "platform/settings_store.h"
#include "platform/shell.h"

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vesk::test {

// Answers the save dialog from a script; no answer left means the user cancels.
class ScriptedFileDialog : public FileDialog {
public:
    std::deque<std::optional<std::filesystem::path>> answers;
    std::vector<std::filesystem::path> proposals;

    std::optional<std::filesystem::path>
    askSaveFileName(const std::filesystem::path& proposed) override {
        proposals.push_back(proposed);
        if (answers.empty()) {
            return std::nullopt;
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class ScriptedFontDialog : public FontDialog {
public:
    std::deque<std::optional<FontChoice>> answers;
    std::vector<FontChoice> offered;

    std::optional<FontChoice> askFont(const FontChoice& current) override {
        offered.push_back(current);
        if (answers.empty()) {
            return std::nullopt;
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class MovableCursor : public CursorPosition {
public:
    ScreenPoint at;
    ScreenPoint position() const override { return at; }
};

class RecordingShell : public Shell {
public:
    std::vector<std::string> opened;
    void openUrl(std::string_view url) override { opened.emplace_back(url); }
};

// Passes everything to a real store and keeps the writes in order, "section/key=value".
class RecordingStore : public SettingsStore {
public:
    explicit RecordingStore(SettingsStore& store) : m_store(store) {}

    std::vector<std::string> writes;

    std::optional<std::string> read(std::string_view section, std::string_view key) const override {
        return m_store.read(section, key);
    }
    void write(std::string_view section, std::string_view key, std::string_view value) override {
        writes.push_back(std::string(section) + "/" + std::string(key) + "=" + std::string(value));
        m_store.write(section, key, value);
    }

private:
    SettingsStore& m_store;
};

} // namespace vesk::test
