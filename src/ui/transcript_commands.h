#pragma once

#include "core/session/session.h"
#include "ui/client_settings.h"
#include "ui/ports/file_dialog.h"
#include "ui/ports/font_dialog.h"
#include "ui/transcript/screen_view.h"

#include <filesystem>

namespace vesk {

// The save, clear and font commands of the menu. Each gives up silently on a failure or
// a cancelled dialog.
class TranscriptCommands {
public:
    TranscriptCommands(Session& session, ClientSettings& settings, FileDialog& fileDialog,
                       FontDialog& fontDialog, ScreenView& screenView);

    void SaveTranscript();
    // The same for another transcript (the channels'); the status lines go to the main one.
    void SaveText(const Screen& screen);
    void ClearScreen();
    void ChooseScreenFont();

private:
    Session& m_session;
    ClientSettings& m_settings;
    FileDialog& m_fileDialog;
    FontDialog& m_fontDialog;
    ScreenView& m_screenView;
    // The dialog proposes the name last confirmed, "log.txt" until then.
    std::filesystem::path m_proposedFile{"log.txt"};
};

} // namespace vesk
