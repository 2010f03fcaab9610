#pragma once

#include <QByteArray>
#include <QPageSize>
#include <QString>

#include "core/key_sheet.h"

class QLocale;
class QPagedPaintDevice;
class QWidget;

namespace glyphix {
class MessageBox;
}

// The key sheet on paper: the pages of core's sheet, laid out on a printer or a PDF writer.

// The file name the PDF of a key of this name is offered under: the name, made a name of one
// file, and ".pdf".
QString SheetFileName(const QString& keyName);

// The paper a user of locale expects: Letter where the locale measures in inches as the United
// States do, A4 everywhere else.
QPageSize PaperSizeFor(const QLocale& locale);

// Lays the sheet out on the device's pages and paints them: the key's name and version (when it
// has one) at the head of every page, the table of pairs with its header row repeated on each page
// the table runs over, and "Page n of m" at the foot. Returns the number of pages.
int PaintKeySheet(QPagedPaintDevice& device, const glyphix::KeySheet& sheet);

// The sheet as the bytes of a PDF file on paper of the given size.
QByteArray KeySheetPdf(const glyphix::KeySheet& sheet, const QPageSize& paper);

// Asks for a file name and writes the sheet there as a PDF on the locale's paper, whole or not at
// all; tells the user when it can't.
void ExportKeySheetAsPdf(QWidget& parent, glyphix::MessageBox& messages,
                         const glyphix::KeySheet& sheet);

// Offers the print dialog, and prints the sheet on the printer the user picks.
void PrintKeySheet(QWidget& parent, const glyphix::KeySheet& sheet);
