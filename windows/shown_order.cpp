#include "windows/shown_order.h"

#include <QLocale>

namespace {

QLocale CollationLocale() {
    const QLocale locale;
    // The C locale compares code points, every capital letter before every small one and 'É'
    // after 'z'; English adds nothing of its own to Unicode's default order of names.
    if (locale.language() == QLocale::C) return {QLocale::English};
    return locale;
}

}  // namespace

ShownOrder::ShownOrder() : collator_(CollationLocale()) {
    collator_.setCaseSensitivity(Qt::CaseSensitive);
    collator_.setNumericMode(true);
}

bool ShownOrder::Before(const QString& first, const QString& second) const {
    return collator_.compare(first, second) < 0;
}

int ShownOrder::InsertRow(const std::function<QString(int)>& textAt, int count,
                          const QString& text) const {
    // The first row whose entry comes after text.
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (Before(text, textAt(middle))) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}
