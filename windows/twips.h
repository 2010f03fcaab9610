#pragma once

#include <QRect>
#include <QSize>

// Window geometry is laid out in twips, 1/1440 inch. At 96 logical pixels an inch that is 15
// twips a pixel; Qt's high-DPI scaling maps logical pixels to the screen.
inline constexpr int kTwipsPerPixel = 15;

constexpr int TwipsToPixels(int twips) {
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

constexpr QSize TwipsSize(int width, int height) {
    return QSize(TwipsToPixels(width), TwipsToPixels(height));
}

constexpr QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                 TwipsToPixels(height));
}
