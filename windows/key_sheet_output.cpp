/*
 * Lays out a key sheet as pages with a head line and a page number, for a PDF file or a printer.
 * PaintKeySheet does the drawing for both and takes its measures from the device, so paper,
 * margins and printer settings have to be set before it is called. The export makes the whole PDF
 * in memory and only then writes the file, while printing paints straight to the printer the user
 * accepted.
 */
#include "windows/key_sheet_output.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

#include "core/messages.h"
#include "core/platform.h"
#include "glyphix/program_info.h"
#include "keys/replace_file.h"
#include "windows/text_convert.h"

namespace {

// The gap between the head or foot line and the table, in the head line's heights.
constexpr double kBandLines = 2.0;

QString HeadLine(const glyphix::KeySheet& sheet) {
    QString head = QStringFromUtf8(glyphix::VisibleName(sheet.KeyName));
    if (!sheet.Version.empty()) {
        head += QStringLiteral(" \u00B7 version ") +
                QStringFromUtf8(glyphix::VisibleName(sheet.Version));
    }
    return head;
}

}  // namespace

QString SheetFileName(const QString& keyName) {
    QString name = keyName;
    // A '/' would name a folder, a control no file a user can type.
    for (QChar& c : name) {
        // A key named a/b is offered as a-b.pdf. This runs before the trim, so a tab at either end
        // becomes a dash and stays.
        if (c == u'/' || c.category() == QChar::Other_Control) c = u'-';
    }
    name = name.trimmed();
    // Nor should the offer be a hidden file.
    if (name.isEmpty()) name = QStringLiteral("Key");
    // .x becomes "Key .x", so the file name no longer starts with a dot.
    if (name.startsWith(u'.')) name.prepend(QStringLiteral("Key "));
    return name + QStringLiteral(".pdf");
}

QPageSize PaperSizeFor(const QLocale& locale) {
    return {locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                    : QPageSize::A4};
}

int PaintKeySheet(QPagedPaintDevice& device, const glyphix::KeySheet& sheet) {
    QPainter painter(&device);
    // The device can't be painted on, so no page is made and the count is 0.
    if (!painter.isActive()) return 0;

    QTextDocument document;
    QFont font = document.defaultFont();
    font.setPointSizeF(10);
    document.setDefaultFont(font);
    // Laid out in the device's own units, so the fonts are measured at its resolution.
    document.documentLayout()->setPaintDevice(&device);
    document.setHtml(QStringFromUtf8(glyphix::KeySheetHtml(sheet)));

    // Only the width and height are used below, as the painter's origin is already the corner of
    // the printable area.
    const QRectF page = device.pageLayout().paintRectPixels(device.logicalDpiX());
    QFont bandFont = font;
    bandFont.setPointSizeF(8);
    painter.setFont(bandFont);
    const double line = painter.fontMetrics().height();
    // Kept free at the top and again at the bottom. With a page 1000 high and a line of 20, each
    // band is 40 and the body 920.
    const double band = line * kBandLines;
    const QSizeF body(page.width(), page.height() - 2 * band);
    // Breaks the document into pages as high as the body, which the page count and the offsets
    // below rely on.
    document.setPageSize(body);

    const int pages = document.pageCount();
    const QString head = HeadLine(sheet);
    for (int index = 0; index < pages; ++index) {
        // Asked for before each page but the first, so no blank page comes at either end.
        if (index > 0) device.newPage();
        painter.setFont(bandFont);
        painter.drawText(QRectF(0, 0, page.width(), line), Qt::AlignLeft | Qt::AlignTop, head);
        painter.drawText(QRectF(0, page.height() - line, page.width(), line),
                         Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("Page %1 of %2").arg(index + 1).arg(pages));
        painter.save();
        // The document is one tall strip, and page index shows its slice. With the numbers above,
        // index 2 shows 1840 to 2760, moved by 40 - 1840 to stand at 40 to 960, between the bands.
        painter.translate(0, band - index * body.height());
        document.drawContents(&painter,
                              QRectF(0, index * body.height(), body.width(), body.height()));
        painter.restore();
    }
    return pages;
}

QByteArray KeySheetPdf(const glyphix::KeySheet& sheet, const QPageSize& paper) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in a block of its own, so it is finished with the buffer before the
        // bytes are returned.
        QPdfWriter writer(&buffer);
        writer.setPageSize(paper);
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setTitle(QStringFromUtf8(sheet.KeyName));
        writer.setCreator(QStringFromUtf8(glyphix::kProgramName));
        PaintKeySheet(writer, sheet);
    }
    return bytes;
}

void ExportKeySheetAsPdf(QWidget& parent, glyphix::MessageBox& messages,
                         const glyphix::KeySheet& sheet) {
    const QString suggested = QDir::home().filePath(SheetFileName(QStringFromUtf8(sheet.KeyName)));
    QString path = QFileDialog::getSaveFileName(&parent, QObject::tr("Export Key as PDF"),
                                                suggested, QObject::tr("PDF files (*.pdf)"));
    if (path.isEmpty()) return;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    const QByteArray pdf = KeySheetPdf(sheet, PaperSizeFor(QLocale()));
    // The length is passed along because a PDF is binary and may hold zero bytes.
    const glyphix::Result<void> written = glyphix::ReplaceFile(
        PathFromQString(path),
        std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())));
    // Only a failure is reported; a finished export says nothing.
    if (!written) messages.ShowMessage(glyphix::FileErrorMessage(written.error()));
}

void PrintKeySheet(QWidget& parent, const glyphix::KeySheet& sheet) {
    QPrinter printer(QPrinter::HighResolution);
    // Just the paper the dialog starts with. What the user picks there goes into the same printer,
    // which is then painted on.
    printer.setPageSize(PaperSizeFor(QLocale()));
    printer.setDocName(QStringFromUtf8(sheet.KeyName));
    QPrintDialog dialog(&printer, &parent);
    dialog.setWindowTitle(QObject::tr("Print Key"));
    if (dialog.exec() != QDialog::Accepted) return;
    PaintKeySheet(printer, sheet);
}
