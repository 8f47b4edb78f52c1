#include "ui/transcript_commands.h"

#include "qt_text/encoded_text.h"
#include "qt_text/installed_fonts.h"
#include "ui/free_memory.h"

#include <fstream>
#include <string>
#include <string_view>

namespace vesk {
namespace {

// Replaces any file of that name; false when the file could not be written whole.
bool writeBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

} // namespace

TranscriptCommands::TranscriptCommands(Session& session, ClientSettings& settings,
                                       FileDialog& fileDialog, FontDialog& fontDialog,
                                       ScreenView& screenView)
    : m_session(session), m_settings(settings), m_fileDialog(fileDialog), m_fontDialog(fontDialog),
      m_screenView(screenView) {}

void TranscriptCommands::SaveTranscript() {
    SaveText(m_session.screen());
}

void TranscriptCommands::SaveText(const Screen& screen) {
    const auto chosen = m_fileDialog.askSaveFileName(m_proposedFile);
    if (!chosen || chosen->empty()) {
        return;
    }
    m_proposedFile = *chosen;
    // The text of the moment the user confirmed: received text may have arrived while
    // the dialog was open. Its size is taken before the status lines lengthen it.
    const std::string_view text = screen.text();
    // Once the link spoke UTF-8 the whole file is UTF-8, so that it reads in one encoding.
    const std::string converted = screen.utf8Ranges().empty()
                                      ? std::string()
                                      : utf8FromParts(text, screen.utf8Ranges(), 0, text.size());
    const std::string_view bytes = screen.utf8Ranges().empty() ? text : converted;
    const std::size_t written = bytes.size();
    if (!writeBytes(*chosen, bytes)) {
        return;
    }
    PrintStatus(m_session.screen(),
                "Log scritto su: " + toCp1252(QString::fromStdU16String(chosen->u16string())));
    PrintStatus(m_session.screen(), "Scritti " + std::to_string(written) + " bytes sul disco");
}

void TranscriptCommands::ClearScreen() {
    m_session.clearScreen();
    m_screenView.ColorScreen();
    returnFreeMemory();
}

void TranscriptCommands::ChooseScreenFont() {
    QFont font = m_screenView.font();
    const auto chosen = m_fontDialog.askFont({toCp1252(font.family()), font.pointSizeF()});
    if (!chosen || !isSelectableFont(fromCp1252(chosen->family), chosen->points)) {
        return;
    }
    font.setFamily(fromCp1252(chosen->family));
    m_screenView.setFont(font);
    font.setPointSizeF(chosen->points);
    m_screenView.setFont(font);
    m_screenView.ColorScreen();

    // What the font took, read back from the view.
    const QFont taken = m_screenView.font();
    if (m_session.standardFormat()) {
        m_settings.setStandardFont(toCp1252(taken.family()), taken.pointSizeF());
    } else {
        m_settings.setFont(toCp1252(taken.family()), taken.pointSizeF());
    }
}

} // namespace vesk
