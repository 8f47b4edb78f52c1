/*
 * Ties a scrollable widget to a Screen: the constructor registers a callback that schedules a
 * repaint of the whole viewport on every change, and the destructor removes it because it captures
 * this.
 */
#include "ui/screen_view.h"

#include "core/cp1252.h"

#include <QApplication>
#include <QClipboard>

namespace vesk {

ScreenView::ScreenView(Screen& screen, QWidget* parent)
    : QAbstractScrollArea(parent), m_screen(screen) {
    setObjectName(QStringLiteral("TXTScreen"));
    m_observerId = m_screen.addObserver([this](const Screen::Change& c) { onScreenChanged(c); });
}

ScreenView::~ScreenView() { m_screen.removeObserver(m_observerId); }

QString ScreenView::selectedText() const { return {}; }

void ScreenView::selectAll() {}

void ScreenView::copy() const {}

void ScreenView::onScreenChanged(const Screen::Change&) { viewport()->update(); }

} // namespace vesk
