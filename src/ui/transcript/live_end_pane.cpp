#include "ui/transcript/live_end_pane.h"

#include "ui/transcript/screen_view.h"

#include <QPainter>

namespace vesk {

LiveEndPane::LiveEndPane(ScreenView& view) : QWidget(&view), m_view(view) {
    setObjectName(QStringLiteral("liveEnd"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Clicks and keys belong to the upper part, where the player reads.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LiveEndPane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_view.paintLiveEnd(painter, rect());
}

} // namespace vesk
