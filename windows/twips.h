#pragma once

#include <QRect>
#include <QSize>

class QFont;

// Window geometry is laid out in twips, 1/1440 inch, for the 8-point design font: 15 twips a
// logical pixel at 96 logical pixels an inch. Qt's high-DPI scaling maps logical pixels to the
// screen; a larger default font needs more of them, so a layout is scaled by one factor.

// How much larger than the design font the font's text runs, judged by the average width of the
// letters and by the spacing of its lines in whole pixels against the design font's 6 and 13
// pixels; never below 1, so no window gets smaller than designed.
double LayoutScale(const QFont& font);

// Twips to logical pixels at one scale. Edges are rounded rather than sizes, so controls that
// meet in twips still meet in pixels.
class TwipsLayout {
public:
    explicit TwipsLayout(double scale) : scale_(scale) {}
    // The layout for the application's default font.
    static TwipsLayout ForDefaultFont();

    double Scale() const { return scale_; }
    int Pixels(int twips) const;
    QSize Size(int width, int height) const;
    QRect Rect(int left, int top, int width, int height) const;

private:
    double scale_;
};
