#pragma once

#include "core/session/command_history.h"

#include <QObject>

class QLineEdit;

namespace vesk {

// Up and Down on the command line walk its history. Text that the player types (not a
// recalled line), with the caret at its end, recalls only the lines that begin with it.
class CommandHistoryKeys : public QObject {
    Q_OBJECT

public:
    CommandHistoryKeys(CommandHistory& history, QLineEdit& line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(const std::string& text);

    CommandHistory& m_history;
    QLineEdit& m_line;
    // Whether the line's text came from the player's keys rather than from the history.
    bool m_typed = true;
    bool m_showing = false;
};

} // namespace vesk
