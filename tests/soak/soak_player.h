#pragma once

#include "app/client.h"
#include "ui/ports/file_dialog.h"

#include <QString>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace soak {

// The save dialog of the soak: it answers with the name the player put in `answer`.
class AnsweringSaveDialog : public vesk::FileDialog {
public:
    std::optional<std::filesystem::path> answer;
    std::optional<std::filesystem::path>
    askSaveFileName(const std::filesystem::path& /*proposed*/) override {
        return answer;
    }
};

// The whole client with its real window, and a player who acts on it through keys, the
// dialogs, the menu's items and the command line. Every wait has a time limit; a wait
// that runs out returns false.
class Player {
public:
    Player(const std::filesystem::path& folder, int waitSeconds);

    vesk::Session& session() { return m_client->session(); }
    std::string_view screen() { return session().screen().text(); }
    std::filesystem::path logFolder() const { return m_folder / "log"; }

    // F1, the host and the port typed into the dialog, and Enter.
    bool connectWithF1(quint16 port);
    // Ctrl+R: the last host (or world) again.
    bool reconnect();
    // Ctrl+M, the world of that name and its "Collegati"; a "Certificato sconosciuto" on
    // the way is trusted and counted in `asked`.
    bool connectToWorld(const QString& name, int& asked);
    // F2.
    bool disconnect();
    // Typed into the command line and sent with Enter.
    void type(const QString& command);
    // Types a command for the game and waits for its last line, " fine <tag> ".
    bool command(const std::string& text, const std::string& tag, int waitSeconds = 0);
    // Types a command and waits for the text.
    bool typeAndWait(const std::string& text, const std::string& awaited);
    // Ctrl+F, the term, Enter twice, Escape; true when the bar counted something.
    bool find(const QString& term);
    // Page Up a few times on the transcript (the split opens), then Escape.
    void scrollBack(int pages);
    // F6 into `file`; waits for the report.
    bool save(const std::filesystem::path& file);
    // F7.
    void clear();
    // Sets a checkable item of the tools menu by its name, as a click on it would.
    void setOption(const char* name, bool on);

    bool waitForText(std::string_view text, std::size_t from, int waitSeconds = 0);
    bool waitUntilDisconnected();

private:
    void press(const QKeySequence& key);
    template <typename T> T* child(const char* name);

    std::filesystem::path m_folder;
    int m_waitMs;
    AnsweringSaveDialog* m_save = nullptr;
    std::unique_ptr<vesk::Client> m_client;
};

} // namespace soak
