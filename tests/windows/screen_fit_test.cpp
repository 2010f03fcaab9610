// Every window fits the available area of a small and a large screen, at 9, 12 and 16 points
// and, run again by ctest, at device scale 2: the main window keeps its designed client area
// where it fits and otherwise shows it in a scroll area, with the focus going round the controls
// as designed; the Key Editor opens at most as large as the area. The screens are the offscreen
// platform's, of the sizes tests/windows/screens/ gives.

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <cmath>
#include <functional>

#include "window_test_support.h"
#include "windows/frm_about.h"
#include "windows/frm_compile.h"
#include "windows/frm_instructions.h"
#include "windows/frm_key_editor.h"
#include "windows/frm_translate.h"
#include "windows/key_editors.h"
#include "windows/twips.h"

namespace {

QString Describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Whether the window, frame included, lies inside the screen's available area; why not.
QString OutsideTheArea(const QWidget& window) {
    const QRect area = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    if (area.contains(frame)) return {};
    return window.objectName() + QStringLiteral(" at ") + Describe(frame) +
           QStringLiteral(" leaves ") + Describe(area);
}

}  // namespace

class ScreenFitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTemporarySettings(); }
    void init() { ClearProgramSettings(); }
    void EveryWindowFitsTheScreen_data();
    void EveryWindowFitsTheScreen();
    void AboutTitleGrowsWithTheFont_data();
    void AboutTitleGrowsWithTheFont();
};

void ScreenFitTest::EveryWindowFitsTheScreen_data() {
    QTest::addColumn<double>("points");
    for (const double points : {9.0, 12.0, 16.0}) {
        const QSize screen = QGuiApplication::primaryScreen()->size();
        QTest::addRow("%g pt on %dx%d at scale %g", points, screen.width(), screen.height(),
                      qApp->devicePixelRatio())
            << points;
    }
}

void ScreenFitTest::EveryWindowFitsTheScreen() {
    QFETCH(double, points);
    const ScopedDefaultFont font(points, QStringLiteral("DejaVu Sans"));
    ProgramDirectory dir;
    QVERIFY(dir.WriteCompiledKey("Leet.dek", "Leet", "", LeetPairs()));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    QStringList outside;
    const auto look = [&outside](QWidget& window) {
        // The placing that follows the window manager's frame runs once the window is shown.
        QTest::qWait(20);
        if (QString why = OutsideTheArea(window); !why.isEmpty()) outside << why;
    };
    look(*main.Window);

    // The designed client area, whole where it fits; in a scroll area where it doesn't, whose
    // controls are all there and take the focus in the designed order.
    const TwipsLayout twips = TwipsLayout::ForDefaultFont();
    auto* client = main.Window->findChild<QWidget*>(QStringLiteral("clientArea"));
    QVERIFY(client);
    QCOMPARE(client->size(), twips.Size(8160, 6660));
    auto* scroll = main.Window->findChild<QScrollArea*>(QStringLiteral("clientScroll"));
    const QRect area = main.Window->screen()->availableGeometry();
    const bool fits = client->height() + main.Window->menuBar()->height() < area.height() - 40 &&
                      client->width() < area.width() - 10;
    if (fits) QVERIFY2(!scroll, "a client area that fits is shown whole");
    if (scroll) {
        QCOMPARE(scroll->widget(), client);
        main.Source->setFocus();
        QTest::keyClick(main.Source, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), main.Keys);
        // Tab to the last control brings it into view.
        auto* clear = main.Window->findChild<QPushButton*>(QStringLiteral("cmdClear"));
        clear->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(scroll->viewport()->rect().intersects(
            QRect(clear->mapTo(scroll->viewport(), QPoint()), clear->size())));
    }

    frmKeyEditor* editor = main.Window->Editors().NewKey();
    QVERIFY(ShowActive(*editor));
    look(*editor);
    frmAbout about(main.Window.get());
    about.show();
    look(about);
    frmInstructions instructions(main.Window.get());
    instructions.show();
    look(instructions);
    frmCompile compile(dir.FsPath(), main.Window.get());
    compile.Load();
    compile.show();
    look(compile);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("; "))));
}

void ScreenFitTest::AboutTitleGrowsWithTheFont_data() {
    QTest::addColumn<double>("points");
    QTest::newRow("design font") << kDesignSizeFontPoints;
    QTest::newRow("9 pt") << 9.0;
    QTest::newRow("16 pt") << 16.0;
}

// 13.5 points beside the design font, and as much larger as the rest of the window with a larger
// font: never smaller than the text under it.
void ScreenFitTest::AboutTitleGrowsWithTheFont() {
    QFETCH(double, points);
    const ScopedDefaultFont font(points);
    frmAbout about;
    const QFont title = about.findChild<QLabel*>(QStringLiteral("lblTitle"))->font();
    const double scale = TwipsLayout::ForDefaultFont().Scale();
    // Within the quarter points that fit its label's whole pixels.
    QVERIFY2(std::abs(title.pointSizeF() - std::max(13.5 * scale, points)) <= 1.0,
             qPrintable(QString::number(title.pointSizeF())));
    QVERIFY(title.pointSizeF() >= 13.5);
    QVERIFY(title.pointSizeF() > QApplication::font().pointSizeF());
}

QTEST_MAIN(ScreenFitTest)
#include "screen_fit_test.moc"
