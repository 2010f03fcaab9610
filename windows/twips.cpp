#include "windows/twips.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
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
    // A line as widgets lay it out, in whole pixels, not the font's fractional height: with a
    // tall font (Noto Sans: 16.3 pixels at 9 points, laid out in 17) the fraction made every
    // caption one pixel short and every box a line short of its design. A label measures its
    // line through the text layout, which can round up once more than the line spacing does.
    const QFontMetrics whole(font);
    const double lineHeight = std::max(
        whole.lineSpacing(),
        whole.boundingRect(QRect(0, 0, 4096, 4096), Qt::AlignLeft | Qt::TextSingleLine, letters)
            .height());
    return std::max({1.0, letterWidth / kDesignLetterWidth, lineHeight / kDesignLineHeight});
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
