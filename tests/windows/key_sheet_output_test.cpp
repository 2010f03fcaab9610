// The key sheet as a PDF, read back with pdftotext as a person's PDF reader would show it: every
// pair in key order, the key's name at the head of every page and the table's header row on
// every page the table runs over.
#include "windows/key_sheet_output.h"

#include <QAction>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <string>

#include "keys/source_key.h"
#include "tests/support/temp_directory.h"
#include "windows/frm_key_editor.h"
#include "windows/qt_platform.h"
#include "windows/text_convert.h"

namespace {

// Checks the key sheet from its data to the printed page. A sheet read from a sample key or
// generated here is turned into a PDF, pdftotext turns that back into one string a page, and a
// single running index walks the pairs across all pages. The helpers answer a failure with an
// empty sheet or list, which the test rejects before it looks further. The remaining tests cover
// the sheet taken from an open editor, the file name offered and the paper size.
glyphix::KeySheet SampleSheet(const char* fileName) {
    const auto read =
        glyphix::ReadSourceKeyPairs(std::filesystem::path(GLYPHIX_SAMPLES_DIR) / fileName);
    if (!read) return {};
    return {read->Header.KeyName, read->Header.Version, read->Pairs};
}

glyphix::KeySheet LargeSheet(int pairs) {
    glyphix::KeySheet sheet{"Large", "2", {}};
    for (int i = 0; i < pairs; ++i) {
        const std::string number = std::to_string(i);
        sheet.Pairs.push_back({U"w" + std::u32string(number.begin(), number.end()),
                               U"\u0416" + std::u32string(number.begin(), number.end())});
    }
    return sheet;
}

// The text of each page of the PDF, as pdftotext lays it out.
QStringList PdfPages(const QByteArray& pdf) {
    const glyphix::testing::TempDirectory folder("key_sheet");
    const QString path = QStringFromPath(folder.Path() / "sheet.pdf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) return {};
    // Flushes the PDF to disk before the other process reads it.
    file.close();
    QProcess pdftotext;
    // With -layout the cells of a table row stay together on one line, which the row pattern
    // relies on; the final "-" sends the text to standard output.
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // False when the program can't be started as well as after 60 seconds, so a system without
    // pdftotext ends in an empty list.
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0) return {};
    // A form feed ends each page, so the split leaves an empty piece after the last one: "a\fb\f"
    // gives "a", "b" and "". It is dropped below, since the "Page 1 of 2" check counts the pages.
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

}  // namespace

class KeySheetOutputTest : public QObject {
    Q_OBJECT

private slots:
    void EveryPairInOrderWithTheHeaderOnEveryPage_data() {
        QTest::addColumn<int>("which");
        QTest::newRow("Leet") << 0;
        QTest::newRow("Elder Futhark") << 1;
        QTest::newRow("3,000 pairs") << 2;
    }

    void EveryPairInOrderWithTheHeaderOnEveryPage() {
        QFETCH(int, which);
        const glyphix::KeySheet sheet = which == 0   ? SampleSheet("Leet.eky")
                                        : which == 1 ? SampleSheet("Futhark.eky")
                                                     : LargeSheet(3000);
        QVERIFY(!sheet.Pairs.empty());
        const QStringList pages = PdfPages(KeySheetPdf(sheet, QPageSize(QPageSize::A4)));
        QVERIFY(!pages.isEmpty());
        // Makes sure the large sheet really spreads its table over many pages; otherwise the
        // repeated header would hardly be tested.
        if (which == 2) QVERIFY(pages.size() > 10);

        const QString head = QStringFromUtf8(sheet.KeyName) +
                             (sheet.Version.empty() ? QString()
                                                    : QStringLiteral(" \u00B7 version ") +
                                                          QStringFromUtf8(sheet.Version));
        const QRegularExpression tableHeader(QStringLiteral("#\\s+Plain\\s+Coded"));
        std::size_t next = 0;  // the pair looked for next
        for (int index = 0; index < pages.size(); ++index) {
            const QString& page = pages[index];
            QVERIFY2(page.trimmed().startsWith(head), qPrintable(page.left(200)));
            QVERIFY2(
                page.contains(QStringLiteral("Page %1 of %2").arg(index + 1).arg(pages.size())),
                qPrintable(page.right(200)));
            // The table runs over every page but the last, which may hold only its legend.
            if (next < sheet.Pairs.size()) QVERIFY2(page.contains(tableHeader), qPrintable(page));
            // Lines that aren't the awaited row, such as headings, are passed over. The index
            // moves only on a match, so a pair that is missing or out of order stops it there, and
            // the final comparison shows how far it got.
            for (const QString& line : page.split(u'\n')) {
                // Keeps the index inside Pairs once the last pair has been found, as lines may
                // still follow it.
                if (next == sheet.Pairs.size()) break;
                const glyphix::CodePair& pair = sheet.Pairs[next];
                // Rows are numbered from 1, so index 12 looks for 13. The anchors make the row
                // fill the line, and the sides are escaped because a key may hold characters that
                // mean something in a pattern.
                const QString row = QStringLiteral("^\\s*%1\\s+%2\\s+%3\\s*$")
                                        .arg(next + 1)
                                        .arg(QRegularExpression::escape(
                                            QStringFromUtf8(glyphix::VisibleSide(pair.FromText))))
                                        .arg(QRegularExpression::escape(
                                            QStringFromUtf8(glyphix::VisibleSide(pair.ToText))));
                if (QRegularExpression(row).match(line).hasMatch()) ++next;
            }
        }
        QCOMPARE(next, sheet.Pairs.size());
    }

    // The editor's sheet is the key as it stands in the editor, saved or not.
    void TheEditorsSheetIsWhatItHoldsNow() {
        const glyphix::testing::TempDirectory folder("key_sheet_editor");
        // The blank line and the comment between the pairs must leave no trace in the sheet.
        const auto path = folder.WriteFile("Mine.eky",
                                           "[keyname=Mine]\r\n[version=1]\r\n"
                                           "a,b\r\n\r\n# a comment\r\nc,d\r\n");
        frmKeyEditor editor(folder.Path());
        QtMessageBox messages(nullptr);
        QVERIFY(editor.Open(QStringFromPath(path), messages));
        // Changes the name in the editor only; the file still says Mine, so a sheet read from disk
        // would fail below.
        editor.findChild<QLineEdit*>(QStringLiteral("txtKeyName"))
            ->setText(QStringLiteral("Yours"));
        const glyphix::KeySheet sheet = editor.CurrentSheet();
        QCOMPARE(QString::fromStdString(sheet.KeyName), QStringLiteral("Yours"));
        QCOMPARE(QString::fromStdString(sheet.Version), QStringLiteral("1"));
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // argument.
        QVERIFY((sheet.Pairs == std::vector<glyphix::CodePair>{{U"a", U"b"}, {U"c", U"d"}}));

        QStringList entries;
        for (QAction* action : editor.findChild<QMenu*>(QStringLiteral("mnuKey"))->actions())
            entries << action->text();
        QVERIFY(entries.contains(QStringLiteral("&Print Key\u2026")));
        QVERIFY(entries.contains(QStringLiteral("Export Key as P&DF\u2026")));
    }

    void TheOfferedFileNameIsOneFile() {
        QCOMPARE(SheetFileName(QStringLiteral("Elder Futhark")),
                 QStringLiteral("Elder Futhark.pdf"));
        // The slash and the tab each become a hyphen, so the name can't lead into another folder.
        QCOMPARE(SheetFileName(QStringLiteral("A/B\tC")), QStringLiteral("A-B-C.pdf"));
        // A name of dots alone gets "Key " in front: "Key " + ".." + ".pdf".
        QCOMPARE(SheetFileName(QStringLiteral("..")), QStringLiteral("Key ...pdf"));
        QCOMPARE(SheetFileName(QString()), QStringLiteral("Key.pdf"));
    }

    void PaperFollowsTheLocale() {
        QCOMPARE(PaperSizeFor(QLocale(QLocale::English, QLocale::UnitedStates)).id(),
                 QPageSize::Letter);
        QCOMPARE(PaperSizeFor(QLocale(QLocale::German, QLocale::Germany)).id(), QPageSize::A4);
        // The same language as the first case with another territory, so the language alone can't
        // decide the paper.
        QCOMPARE(PaperSizeFor(QLocale(QLocale::English, QLocale::UnitedKingdom)).id(),
                 QPageSize::A4);
    }
};

QTEST_MAIN(KeySheetOutputTest)
#include "key_sheet_output_test.moc"
