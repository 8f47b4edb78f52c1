#pragma once

#include "core/screen.h"

#include <QAbstractScrollArea>
#include <QString>

namespace vesk {

// TXTScreen: the transcript view. It draws straight from the Screen's text, the one
// copy of the transcript, and follows its change notifications.
class ScreenView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit ScreenView(Screen& screen, QWidget* parent = nullptr);
    ~ScreenView() override;

    // The selected characters of the screen text, CR LF kept, as Unicode.
    QString selectedText() const;
    void selectAll();
    void copy() const;

private:
    void onScreenChanged(const Screen::Change& change);

    Screen& m_screen;
    int m_observerId = 0;
};

} // namespace vesk
