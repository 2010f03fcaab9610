#include "windows/twips.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwipsPerPixel = 15.0;
// The design font's average letter width and line height in pixels at 96 pixels an inch, the
// units its dialogs were laid out in.
constexpr double kDesignLetterWidth = 6.0;
constexpr double kDesignLineHeight = 13.0;

}  // namespace

double LayoutScale(const QFont& font) {
    const QFontMetricsF metrics(font);
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const double letterWidth =
        metrics.horizontalAdvance(letters) / static_cast<double>(letters.size());
    return std::max({1.0, letterWidth / kDesignLetterWidth, metrics.height() / kDesignLineHeight});
}

TwipsLayout TwipsLayout::ForDefaultFont() {
    return TwipsLayout(LayoutScale(QApplication::font()));
}

int TwipsLayout::Pixels(int twips) const {
    return static_cast<int>(std::lround(twips * scale_ / kTwipsPerPixel));
}

QSize TwipsLayout::Size(int width, int height) const {
    return {Pixels(width), Pixels(height)};
}

QRect TwipsLayout::Rect(int left, int top, int width, int height) const {
    const int x = Pixels(left);
    const int y = Pixels(top);
    return {x, y, Pixels(left + width) - x, Pixels(top + height) - y};
}
