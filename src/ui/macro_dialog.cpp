#include "ui/macro_dialog.h"

#include "core/game/macro_file.h"
#include "qt_text/encoded_text.h"
#include "ui/add_control.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace vesk {

MacroDialog::MacroDialog(Session& session, const std::filesystem::path& macroFile, QWidget* parent)
    : FixedDialog(parent, 3015, 1770, false), m_session(session) {
    setObjectName(QStringLiteral("frmMACRO"));
    setWindowTitle(QStringLiteral("Macro"));

    auto* label = addControl<QLabel>(this, "Label1", twips().rect(120, 120, 2775, 255),
                                     QStringLiteral("Scegli la Macro da lanciare:"));

    m_names = addControl<QComboBox>(this, "Combo1", twips().rect(120, 600, 2655, 315));
    m_names->setEditable(true);
    // On Linux a combo box's name is its text: the caption reaches a screen reader as the
    // label that names it.
    label->setBuddy(m_names);
    m_names->setAccessibleName(label->text());
    m_names->setAccessibleDescription(QStringLiteral("Nome della macro da lanciare"));
    // Typing a name and pressing Enter runs it; it never joins the list.
    m_names->setInsertPolicy(QComboBox::NoInsert);
    // Names are compared exactly: the default completer would finish a typed name, or
    // swap it for one that differs only in case.
    m_names->setCompleter(nullptr);
    // A file that cannot be read now leaves the list empty.
    for (const std::string& name : ReadMacroNames(readFileBytes(macroFile).value_or(""))) {
        m_names->addItem(fromCp1252(name));
    }
    m_names->setCurrentIndex(-1);
    m_names->setEditText(QStringLiteral("Scegli:"));

    auto* back = addControl<QPushButton>(this, "cmdCANCEL", twips().rect(120, 1320, 1335, 375),
                                         QStringLiteral("Torna"));

    auto* runButton = addControl<QPushButton>(
        this, "cmdREGISTER", twips().rect(1560, 1320, 1335, 375), QStringLiteral("Esegui"));
    // Enter presses it, unless another button has the focus and takes Enter itself.
    runButton->setDefault(true);

    setTabOrder(back, runButton);
    setTabOrder(runButton, m_names);
    // The first control in the tab order that takes the focus has it at the first
    // showing, and so takes Enter itself; later showings keep the focus where it was.
    back->setFocus();

    connect(back, &QPushButton::clicked, this, &QWidget::hide);
    connect(runButton, &QPushButton::clicked, this, &MacroDialog::run);
}

void MacroDialog::showModal() {
    centreOnScreen();
    exec();
}

void MacroDialog::run() {
    // Not connected: the dialog stays open and nothing is sent.
    if (!m_session.connected()) {
        return;
    }
    hide();
    m_session.RunMacro(toCp1252(m_names->currentText()));
}

} // namespace vesk
