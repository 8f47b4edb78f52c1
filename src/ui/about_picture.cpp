/*
 * Paints the about box's picture in code, so no image file is needed. The painting goes from back
 * to front: wall and table, the glow of the flames, the books, then the candles, each covering
 * what lies under it. The helpers share one painter and set the pen and brush they need, so none
 * depends on what the one before left behind.
 */
#include "ui/about_picture.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace vesk {
namespace {

constexpr int kWidth = 210;
constexpr int kHeight = 140;
// The candles are placed from this line, but the books have fixed coordinates that end on it: a
// new value here means moving them too.
constexpr int kTableTop = 112;

void drawBackground(QPainter& p) {
    QLinearGradient wall(0, 0, 0, kTableTop);
    wall.setColorAt(0, QColor(18, 12, 8));
    wall.setColorAt(1, QColor(52, 32, 16));
    p.fillRect(0, 0, kWidth, kTableTop, wall);

    QLinearGradient table(0, kTableTop, 0, kHeight);
    table.setColorAt(0, QColor(92, 54, 26));
    table.setColorAt(1, QColor(40, 22, 10));
    p.fillRect(0, kTableTop, kWidth, kHeight - kTableTop, table);
    p.setPen(QColor(120, 76, 38));
    p.drawLine(0, kTableTop, kWidth, kTableTop);
}

// A book lying flat: cover, cream page edges on the open side, a gilt band on the spine.
void drawLyingBook(QPainter& p, QRect cover, QColor colour) {
    p.setPen(colour.darker(160));
    p.setBrush(colour);
    p.drawRoundedRect(cover, 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(226, 210, 170));
    // Leaves 8 pixels of cover at the spine and a thin rim on the other sides.
    p.drawRect(cover.adjusted(8, 2, -1, -2));
    p.setPen(QColor(190, 170, 130));
    // A cover at top 98 and 14 high has bottom() 111, so the page lines fall at 101, 103, 105, 107
    // and 109.
    for (int y = cover.top() + 3; y < cover.bottom() - 1; y += 2) {
        p.drawLine(cover.left() + 10, y, cover.right() - 2, y);
    }
    p.fillRect(QRect(cover.left() + 3, cover.top(), 2, cover.height()), QColor(200, 160, 60));
}

// A book standing upright, seen from its spine.
void drawStandingBook(QPainter& p, QRect spine, QColor colour) {
    QLinearGradient shade(spine.left(), 0, spine.right(), 0);
    shade.setColorAt(0, colour.darker(150));
    shade.setColorAt(0.4, colour);
    shade.setColorAt(1, colour.darker(180));
    p.setPen(colour.darker(200));
    p.setBrush(shade);
    p.drawRect(spine);
    const QColor gilt(205, 165, 70);
    p.fillRect(QRect(spine.left() + 1, spine.top() + 6, spine.width() - 1, 2), gilt);
    p.fillRect(QRect(spine.left() + 1, spine.bottom() - 8, spine.width() - 1, 2), gilt);
}

void drawGlow(QPainter& p, QPointF centre, qreal radius) {
    QRadialGradient glow(centre, radius);
    glow.setColorAt(0, QColor(255, 200, 90, 150));
    glow.setColorAt(0.5, QColor(255, 150, 40, 50));
    // The last stop is fully transparent, so the glow fades out with no visible rim.
    glow.setColorAt(1, QColor(255, 120, 20, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, radius, radius);
}

// A wax candle standing on the table, with a drip, a wick and its flame.
void drawCandle(QPainter& p, int centreX, int height, int width) {
    // A candle at 92, 58 high and 14 wide, has its left at 85 and its top at 54.
    const QRect wax(centreX - width / 2, kTableTop - height, width, height);
    QLinearGradient body(wax.left(), 0, wax.right(), 0);
    body.setColorAt(0, QColor(200, 184, 150));
    body.setColorAt(0.45, QColor(246, 236, 210));
    body.setColorAt(1, QColor(170, 150, 116));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawRect(wax);
    p.setBrush(QColor(240, 228, 198));
    p.drawRoundedRect(QRect(wax.left() + 2, wax.top(), 3, height / 3), 1.5, 1.5);

    p.setPen(QPen(QColor(30, 20, 10), 1));
    p.drawLine(centreX, wax.top(), centreX, wax.top() - 3);

    const QPointF flameBase(centreX, wax.top() - 3);
    QPainterPath flame;
    flame.moveTo(flameBase);
    // Two mirrored curves: up the left side to a tip 15 pixels above the base, then down the right
    // side back to it.
    flame.cubicTo(flameBase + QPointF(-5, -2), flameBase + QPointF(-3, -10),
                  flameBase + QPointF(0, -15));
    flame.cubicTo(flameBase + QPointF(3, -10), flameBase + QPointF(5, -2), flameBase);
    QRadialGradient fire(flameBase + QPointF(0, -4), 9);
    fire.setColorAt(0, QColor(255, 255, 230));
    fire.setColorAt(0.5, QColor(255, 214, 90));
    fire.setColorAt(1, QColor(240, 120, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(fire);
    p.drawPath(flame);
}

} // namespace

QPixmap candlesAndBooksPicture() {
    // A new QImage has undefined pixels; drawBackground fills all of them, rows 0 to 111 with wall
    // and the rest with table.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    drawBackground(p);
    // The centres lie within the flames of the two candles drawn below: the first flame reaches
    // from y = 51 up to 36, the second from 69 up to 54. Moving a candle means moving its glow.
    drawGlow(p, {92, 48}, 70);
    drawGlow(p, {124, 62}, 55);

    // Top and height add up to 112 for each upright book, as in 50 + 62, so they stand on the
    // table.
    drawStandingBook(p, QRect(150, 50, 12, 62), QColor(110, 24, 22));
    drawStandingBook(p, QRect(162, 44, 15, 68), QColor(28, 60, 36));
    drawStandingBook(p, QRect(177, 56, 11, 56), QColor(70, 40, 18));
    drawStandingBook(p, QRect(188, 47, 14, 65), QColor(30, 36, 80));

    // The pile goes upwards, each book's bottom on the top of the one before: 98 + 14 = 112, 86 +
    // 12 = 98, 75 + 11 = 86.
    drawLyingBook(p, QRect(8, 98, 62, 14), QColor(96, 22, 20));
    drawLyingBook(p, QRect(13, 86, 54, 12), QColor(34, 58, 40));
    drawLyingBook(p, QRect(10, 75, 58, 11), QColor(64, 40, 20));

    drawCandle(p, 92, 58, 14);
    drawCandle(p, 124, 40, 12);
    p.end();
    return QPixmap::fromImage(image);
}

} // namespace vesk
