#pragma once

#include "core/transcript/folded_search.h"
#include "core/transcript/screen.h"

#include <QWidget>

#include <cstddef>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vesk {

class ScreenView;

// The find bar under the transcript: a field, "Precedente", "Successivo", the count of
// matches ("3 di 17") and a close button. Enter steps forward, Shift+Enter back, Escape
// closes. The current match is selected in the view and scrolled into sight; every
// match is highlighted there. Text that arrives while the bar is open is counted as it
// comes.
class FindBar : public QWidget {
    Q_OBJECT

public:
    FindBar(Screen& screen, ScreenView& view, QWidget* parent = nullptr);
    ~FindBar() override;

    // Shows the bar with the focus in its field, its text selected.
    void open();
    void close();

    std::size_t total() const { return m_total; }
    // 1 for the first match; 0 when there is no current match.
    std::size_t index() const { return m_index; }

signals:
    // The bar was closed: the command line takes the focus back.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void termChanged();
    void step(bool forward);
    void onScreenChanged(const Screen::Change& change);
    void showCurrent();
    void showCount();

    Screen& m_screen;
    ScreenView& m_view;
    int m_observerId = 0;
    QLineEdit* m_field;
    QPushButton* m_previous;
    QPushButton* m_next;
    QLabel* m_count;
    QToolButton* m_close;

    FoldedPattern m_pattern;
    std::optional<FoldedPattern::Match> m_current;
    std::size_t m_total = 0;
    std::size_t m_index = 0;
    // Where the last counted match ends: counting goes on from there as text arrives.
    std::size_t m_countedTo = 0;
};

} // namespace vesk
