#include "ui/command_history_keys.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace vesk {

CommandHistoryKeys::CommandHistoryKeys(CommandHistory& history, QLineEdit& line)
    : QObject(&line), m_history(history), m_line(line) {
    line.installEventFilter(this);
    // Any text not put there by the walk is the player's: typed, or left by Enter.
    connect(&line, &QLineEdit::textChanged, this, [this] {
        if (!m_showing) {
            m_typed = true;
        }
    });
    connect(&line, &QLineEdit::textEdited, this, [this] { m_history.edited(); });
}

bool CommandHistoryKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_line || event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier) {
        return false;
    }
    std::optional<std::string> recalled;
    if (key->key() == Qt::Key_Up) {
        const bool typedAtEnd =
            m_typed && !m_line.hasSelectedText() && m_line.cursorPosition() == m_line.text().size();
        recalled = m_history.older(m_line.text().toStdString(), typedAtEnd);
    } else if (key->key() == Qt::Key_Down) {
        recalled = m_history.newer();
    } else {
        return false;
    }
    if (recalled) {
        show(*recalled);
    }
    return true;
}

void CommandHistoryKeys::show(const std::string& text) {
    m_showing = true;
    m_line.setText(QString::fromStdString(text));
    m_showing = false;
    m_line.end(false);
    // The draft given back past the newest line is the player's own text again.
    m_typed = !m_history.walking();
}

} // namespace vesk
