#pragma once

#include "core/session/session.h"
#include "ui/fixed_dialog.h"

#include <filesystem>

class QComboBox;

namespace vesk {

// frmMACRO: lists the macro names once, when it is created, and runs the chosen macro.
class MacroDialog : public FixedDialog {
    Q_OBJECT

public:
    MacroDialog(Session& session, const std::filesystem::path& macroFile, QWidget* parent);

    // Returns once the dialog is hidden, by "Esegui" while connected or by "Torna".
    void showModal();

private:
    void run();

    Session& m_session;
    QComboBox* m_names;
};

} // namespace vesk
