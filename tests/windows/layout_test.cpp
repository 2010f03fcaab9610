// Every caption and text fits its control at any default font from 8 to 14 points, in the two
// common desktop fonts; ctest runs this at device scale 1 and 2. A control that clips is named with
// what it needs and what it got.
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <memory>

#include "window_test_support.h"
#include "windows/frm_about.h"
#include "windows/frm_compile.h"
#include "windows/frm_gallery.h"
#include "windows/frm_instructions.h"
#include "windows/frm_translate.h"
#include "windows/twips.h"

namespace {

QString Describe(const QWidget& control, QSize needed, QSize got) {
    return QStringLiteral("%1 needs %2x%3, has %4x%5")
        .arg(control.objectName())
        .arg(needed.width())
        .arg(needed.height())
        .arg(got.width())
        .arg(got.height());
}

bool Fits(QSize needed, QSize got) {
    return needed.width() <= got.width() && needed.height() <= got.height();
}

// What each control needs to show its caption or text whole, where it falls short.
QStringList Clipped(const QWidget& window, double scale) {
    QStringList clipped;
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        if (control->objectName().isEmpty() || !control->parentWidget()) continue;
        const QSize got = control->size();
        QSize needed;
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            if (!label->pixmap().isNull()) {
                needed = label->pixmap().deviceIndependentSize().toSize();
            } else if (label->wordWrap()) {
                needed = QSize(got.width(), label->heightForWidth(got.width()));
            } else {
                needed = label->sizeHint();
            }
        } else if (qobject_cast<const QPushButton*>(control) ||
                   qobject_cast<const QComboBox*>(control)) {
            needed = control->sizeHint();
            if (qobject_cast<const QComboBox*>(control)) needed.setWidth(0);  // entries vary
        } else if (const auto* box = qobject_cast<const QPlainTextEdit*>(control)) {
            // As many whole lines as the design showed in its 13-pixel lines, or more.
            const int lineHeight = box->fontMetrics().lineSpacing();
            const int designLines = static_cast<int>(box->viewport()->height() / scale / 13.0);
            const int lines = box->viewport()->height() / lineHeight;
            if (lines < designLines) {
                clipped << QStringLiteral("%1 shows %2 lines, designed for %3")
                               .arg(box->objectName())
                               .arg(lines)
                               .arg(designLines);
            }
            continue;
        } else {
            continue;
        }
        if (!Fits(needed, got)) clipped << Describe(*control, needed, got);
        // Nothing sticks out of the window's client area either.
        if (!control->parentWidget()->rect().contains(control->geometry())) {
            clipped << control->objectName() + QStringLiteral(" sticks out of its window");
        }
    }
    return clipped;
}

// The area the window's controls are placed on: its client area, which a window too large for
// the screen shows in a scroll area.
QSize ClientOf(const QWidget& window) {
    const auto* client = window.findChild<const QWidget*>(QStringLiteral("clientArea"));
    return client ? client->size() : window.size();
}

// The client area keeps the design's proportions, to the rounding of one pixel.
bool KeepsShape(QSize client, QSize designTwips) {
    const double width = client.height() * designTwips.width() / double(designTwips.height());
    return std::abs(width - client.width()) <= 1.5;
}

}  // namespace

class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTemporarySettings(); }
    void LayoutScaleNeverBelowOneAndGrowsWithTheFont();
    void WindowsEveryCaptionFits_data();
    void WindowsEveryCaptionFits();
};

void LayoutTest::LayoutScaleNeverBelowOneAndGrowsWithTheFont() {
    QFont font = QApplication::font();
    font.setPointSizeF(kDesignSizeFontPoints);
    QCOMPARE(LayoutScale(font), 1.0);
    double previous = 1.0;
    for (int points = 9; points <= 14; ++points) {
        font.setPointSize(points);
        const double scale = LayoutScale(font);
        QVERIFY2(scale > previous, qPrintable(QString::number(points)));
        previous = scale;
    }
    // The issue that showed it: at 9 points "Copy to Clipboard" needed more than the design's
    // 105 pixels.
    font.setPointSize(9);
    const QSize copy = TwipsLayout(LayoutScale(font)).Size(1575, 375);
    QVERIFY(copy.width() > 105);
}

void LayoutTest::WindowsEveryCaptionFits_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    // DejaVu Sans, Debian's default, and Noto Sans, the other common desktop font, whose lines
    // are taller for their size (the package recommends it for the rune sample key, so its users
    // often get it as their default).
    for (const QString& family : {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans")}) {
        for (int points = 8; points <= 14; ++points) {
            QTest::addRow("%s %d pt at device scale %g", qPrintable(family), points,
                          qApp->devicePixelRatio())
                << family << points;
        }
    }
}

void LayoutTest::WindowsEveryCaptionFits() {
    QFETCH(QString, family);
    QFETCH(int, points);
    if (!QFontDatabase::hasFamily(family)) QSKIP("the font is not installed");
    const ScopedDefaultFont font(points, family);
    const double scale = LayoutScale(QApplication::font());
    ProgramDirectory dir;
    QVERIFY(dir.WriteCompiledKey("Leet.dek", "Leet", "1.0", LeetPairs()));
    QVERIFY(dir.WriteText("Leet.eky", "[keyname=Leet]\r\n[version=1.0]\r\nelite,l33t\r\n"));
    SetLastKeySetting(QStringLiteral("Leet"));
    MessageBoxCatcher catcher;

    MainWindow main(dir);
    QVERIFY(main.Ok);
    CompileWindow compile(dir);
    QVERIFY(compile.Ok);
    frmAbout about;
    QVERIFY(ShowActive(about));
    frmInstructions instructions;
    QVERIFY(ShowActive(instructions));
    frmGallery gallery(GLYPHIX_GALLERY_SOURCE_DIR, dir.FsPath());
    gallery.Load();
    QVERIFY(ShowActive(gallery));

    const struct {
        QWidget* Window;
        QSize Client;
        QSize DesignTwips;
    } windows[] = {
        {main.Window.get(), ClientOf(*main.Window), {8160, 6660}},
        {compile.Window.get(), ClientOf(*compile.Window), {3675, 3525}},
        {&about, ClientOf(about), {5640, 3855}},
        {&instructions, ClientOf(instructions), {6360, 5310}},
        {&gallery, ClientOf(gallery), {8400, 5700}},
    };
    for (const auto& window : windows) {
        const QStringList clipped = Clipped(*window.Window, scale);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
        QVERIFY2(KeepsShape(window.Client, window.DesignTwips),
                 qPrintable(window.Window->objectName()));
    }
    QCOMPARE(catcher.Texts(), QStringList{});
}

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
