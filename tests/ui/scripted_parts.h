/*
 * Test implementations of the client's ports: dialogs that answer from a script, a cursor placed
 * by hand, a shell and a settings store that record what they are asked to do. A test fills in the
 * public fields, runs the client code and then reads the records.
 */
#pragma once

#include "ui/ports/cursor_position.h"
#include "ui/ports/file_dialog.h"
#include "ui/ports/font_dialog.h"
#include "ui/ports/settings_store.h"
#include "ui/ports/shell.h"

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vesk::test {

// A dialog's answers, given in advance; when none is left the user cancels. Every offer
// the code made to the dialog is kept.
template <typename Answer, typename Offer> class Script {
public:
    // Taken from the front. An empty entry cancels too, so a script can cancel once and still
    // answer the next call.
    std::deque<std::optional<Answer>> answers;
    std::vector<Offer> offers;

protected:
    std::optional<Answer> next(const Offer& offer) {
        // Recorded before the answers are looked at, so a cancelled call leaves its offer as well.
        offers.push_back(offer);
        if (answers.empty()) {
            return std::nullopt;
        }
        // A copy, since pop_front destroys the element.
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class ScriptedFileDialog : public FileDialog,
                           public Script<std::filesystem::path, std::filesystem::path> {
public:
    std::optional<std::filesystem::path>
    askSaveFileName(const std::filesystem::path& proposed) override {
        return next(proposed);
    }
};

class ScriptedFontDialog : public FontDialog, public Script<FontChoice, FontChoice> {
public:
    std::optional<FontChoice> askFont(const FontChoice& current) override { return next(current); }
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
    // Only a reference is kept, so the real store must outlive this one.
    explicit RecordingStore(SettingsStore& store) : m_store(store) {}

    std::vector<std::string> writes;

    std::optional<std::string> read(std::string_view section, std::string_view key) const override {
        return m_store.read(section, key);
    }
    void write(std::string_view section, std::string_view key, std::string_view value) override {
        // Reads are not recorded, only writes.
        writes.push_back(std::string(section) + "/" + std::string(key) + "=" + std::string(value));
        m_store.write(section, key, value);
    }

private:
    SettingsStore& m_store;
};

} // namespace vesk::test
