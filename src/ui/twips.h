#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>

#include <cmath>

namespace vesk {

inline constexpr double kTwipsPerInch = 1440;

inline int twipsToPixels(double twips, double dpi) {
    return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch));
}

inline double pixelsToTwips(double pixels, double dpi) {
    return pixels * kTwipsPerInch / dpi;
}

// Twips and pixels through a widget's logical dots per inch (15 twips are one pixel at
// 96); x and widths use the horizontal density, y and heights the vertical one.
class Twips {
public:
    explicit Twips(const QWidget* widget)
        : m_dpiX(widget->logicalDpiX()), m_dpiY(widget->logicalDpiY()) {}

    int x(double twips) const { return twipsToPixels(twips, m_dpiX); }
    int y(double twips) const { return twipsToPixels(twips, m_dpiY); }
    // The fewest whole pixels that reach the given twips.
    int atLeastX(double twips) const {
        return static_cast<int>(std::ceil(twips * m_dpiX / kTwipsPerInch));
    }
    int atLeastY(double twips) const {
        return static_cast<int>(std::ceil(twips * m_dpiY / kTwipsPerInch));
    }
    double fromX(double pixels) const { return pixelsToTwips(pixels, m_dpiX); }
    double fromY(double pixels) const { return pixelsToTwips(pixels, m_dpiY); }

    QSize size(double width, double height) const { return {x(width), y(height)}; }
    QRect rect(double left, double top, double width, double height) const {
        return {x(left), y(top), x(width), y(height)};
    }

private:
    double m_dpiX;
    double m_dpiY;
};

} // namespace vesk
