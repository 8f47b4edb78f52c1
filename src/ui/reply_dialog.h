#pragma once

#include "core/session/session.h"
#include "ui/fixed_dialog.h"

class QCheckBox;
class QLineEdit;

namespace vesk {

// frmRISPOSTA: sets ReplyText and ReplyShout and switches the auto-reply. Its buttons
// only hide it, so it shows again what was last typed; after its close box it is filled
// from the session again at the next opening.
class ReplyDialog : public FixedDialog {
    Q_OBJECT

public:
    ReplyDialog(Session& session, QWidget* parent);

    // Returns once the dialog is hidden or closed.
    void showModal();

    // The close box (and Escape): stores nothing.
    void reject() override;

private:
    void load();
    void activate();
    void deactivate();

    Session& m_session;
    QLineEdit* m_text;
    QCheckBox* m_shout;
    bool m_loaded = false;
};

} // namespace vesk
