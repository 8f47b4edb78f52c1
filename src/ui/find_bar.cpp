/*
 * Searches the transcript for the typed term, selects one match in the view and shows its number
 * and the total. A new term, or replaced text, makes termChanged count from the start; appended
 * text is counted from near its beginning by onScreenChanged, and step moves between matches. They
 * share m_current, m_index, m_total and m_countedTo, which must change together and hold offsets
 * and counts for the screen's present text. The bar observes the screen only from open to close.
 */
#include "ui/find_bar.h"

#include "qt_text/encoded_text.h"
#include "ui/transcript/screen_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace vesk {

FindBar::FindBar(Screen& screen, ScreenView& view, QWidget* parent)
    : QWidget(parent), m_screen(screen), m_view(view) {
    setObjectName(QStringLiteral("findBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* label = new QLabel(QStringLiteral("&Trova:"), this);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("findField"));
    label->setBuddy(m_field);
    m_previous = new QPushButton(QStringLiteral("&Precedente"), this);
    m_previous->setObjectName(QStringLiteral("findPrevious"));
    m_next = new QPushButton(QStringLiteral("Su&ccessivo"), this);
    m_next->setObjectName(QStringLiteral("findNext"));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("findCount"));
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("findClose"));
    m_close->setText(QStringLiteral("\u00D7"));
    m_close->setToolTip(QStringLiteral("Chiudi la ricerca"));
    for (QWidget* button : {static_cast<QWidget*>(m_previous), static_cast<QWidget*>(m_next),
                            static_cast<QWidget*>(m_close)}) {
        // The focus stays in the field when a button is clicked, so Enter and Escape still reach
        // the event filter.
        button->setFocusPolicy(Qt::NoFocus);
    }
    layout->addWidget(label);
    layout->addWidget(m_field, 1);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    layout->addWidget(m_count);
    layout->addWidget(m_close);

    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textChanged, this, &FindBar::termChanged);
    connect(m_previous, &QPushButton::clicked, this, [this] { step(false); });
    connect(m_next, &QPushButton::clicked, this, [this] { step(true); });
    connect(m_close, &QToolButton::clicked, this, &FindBar::close);
    // Hidden explicitly, so showing the parent does not show the bar; open() does.
    hide();
}

FindBar::~FindBar() {
    // The observer's callback holds this, so it must not outlive the bar. An id of 0 means none is
    // registered.
    if (m_observerId != 0) {
        m_screen.removeObserver(m_observerId);
    }
}

void FindBar::open() {
    if (m_observerId == 0) {
        m_observerId =
            m_screen.addObserver([this](const Screen::Change& change) { onScreenChanged(change); });
        // Text may have changed while nobody was observing, so the kept term is counted afresh. If
        // the bar is already open, this is skipped and the current match stays.
        termChanged();
    }
    show();
    m_field->setFocus();
    m_field->selectAll();
}

void FindBar::close() {
    if (m_observerId != 0) {
        m_screen.removeObserver(m_observerId);
        m_observerId = 0;
    }
    m_view.setHighlight(FoldedPattern());
    // The field keeps every key of every search for its undo, without end; the term
    // stays, its steps go (the text is the same, so no search runs again).
    m_field->setText(m_field->text());
    hide();
    emit closed();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            step(!(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::termChanged() {
    m_pattern = FoldedPattern(toCp1252(m_field->text()), m_field->text().toStdString());
    m_view.setHighlight(m_pattern);
    m_current.reset();
    m_total = 0;
    m_index = 0;
    m_countedTo = 0;
    if (!m_pattern.empty()) {
        // One pass counts every match and finds the first one from the top of the view;
        // past the last, the last match above it.
        const std::string_view text = m_screen.text();
        const auto& ranges = m_screen.utf8Ranges();
        const std::size_t top = m_view.firstVisibleOffset();
        std::optional<FoldedPattern::Match> last;
        for (std::size_t from = 0; const auto match = m_pattern.next(text, from, ranges);) {
            ++m_total;
            // With matches at 10, 50 and 90 and the view's top at 40, the match at 50 is chosen as
            // 2 of 3. With the top at 95 none qualifies, and the one at 90 is taken after the
            // loop.
            if (!m_current && match->start >= top) {
                m_current = match;
                m_index = m_total;
            }
            last = match;
            m_countedTo = match->end;
            // Matches do not overlap, and start + 1 moves the search on even if a match has no
            // length.
            from = std::max(match->end, match->start + 1);
        }
        if (!m_current && last) {
            m_current = last;
            m_index = m_total;
        }
    }
    showCurrent();
    showCount();
}

void FindBar::step(bool forward) {
    if (!m_current) {
        return;
    }
    const std::string_view text = m_screen.text();
    const auto& ranges = m_screen.utf8Ranges();
    std::optional<FoldedPattern::Match> found;
    if (forward) {
        found = m_pattern.next(text, std::max(m_current->end, m_current->start + 1), ranges);
        // Past the last match the number restarts at 1 and the search at offset 0; going back from
        // the first does the reverse, to m_total and the end of the text.
        m_index = found ? m_index + 1 : 1;
        if (!found) {
            found = m_pattern.next(text, 0, ranges);
        }
    } else {
        found = m_pattern.previous(text, m_current->start, ranges);
        m_index = found ? m_index - 1 : m_total;
        if (!found) {
            found = m_pattern.previous(text, text.size(), ranges);
        }
    }
    m_current = found;
    // Keeps the number within the total. A current match implies m_total is at least 1, so the
    // bounds are in order.
    m_index = std::clamp<std::size_t>(m_index, 1, m_total);
    showCurrent();
    showCount();
}

void FindBar::onScreenChanged(const Screen::Change& change) {
    if (m_pattern.empty()) {
        return;
    }
    if (change.kind == Screen::Change::Kind::Replaced) {
        termChanged();
        return;
    }
    // A match may have begun in the text before the append.
    const std::size_t reach = m_pattern.reach();
    // Starts far enough back to catch a match across the join, but not before the last counted
    // end, or that match would count twice. With a reach of 4 and an append at 100, the search
    // starts at 96, or at 98 if m_countedTo is 98. The comparison avoids unsigned wraparound.
    const std::size_t from =
        std::max(m_countedTo, change.appendedFrom > reach ? change.appendedFrom - reach : 0);
    std::size_t lastEnd = from;
    const auto& ranges = m_screen.utf8Ranges();
    const std::size_t found = m_pattern.count(m_screen.text(), from, &lastEnd, ranges);
    if (found > 0) {
        m_total += found;
        m_countedTo = lastEnd;
        // An existing match stays selected, so arriving text changes only the total. Without one,
        // the first new match is taken.
        if (!m_current) {
            m_current = m_pattern.next(m_screen.text(), from, ranges);
            m_index = m_total - found + 1;
            showCurrent();
        }
        showCount();
    }
}

void FindBar::showCurrent() {
    if (m_current) {
        m_view.setSelection(m_current->start, m_current->end);
        m_view.ensureVisible(m_current->end);
        // Asked for last, so the start wins if the match does not fit in the view.
        m_view.ensureVisible(m_current->start);
    }
}

void FindBar::showCount() {
    if (m_pattern.empty()) {
        m_count->clear();
    } else if (m_total == 0) {
        m_count->setText(QStringLiteral("Nessun risultato"));
    } else {
        m_count->setText(QStringLiteral("%1 di %2").arg(m_index).arg(m_total));
    }
    m_previous->setEnabled(m_total > 0);
    m_next->setEnabled(m_total > 0);
}

} // namespace vesk
