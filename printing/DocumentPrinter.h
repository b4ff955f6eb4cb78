#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QPrinter;

// Prints a page's text without a dialog: in the editor's font and colour over
// the whole printable area, lines wrapped at the page width, page after page;
// or writes it so to a PDF file.
namespace DocumentPrinter {

// The print-job name: the first 31 characters of the title.
QString jobName(const QString &title);

// Prints on the system's default printer. Throws Failure when there is none
// or it cannot be started.
void printOnDefaultPrinter(const QString &text, const QFont &font, const QColor &color, const QString &title);

// Writes the pages Print would print to a PDF file, on the default
// printer's paper (or the usual paper of the place where there is none),
// the title its document title. The file is written whole or not at all:
// throws Failure("Cannot create file <path>") when it cannot be.
void exportPdf(const QString &path, const QString &text, const QFont &font, const QColor &color,
               const QString &title);

// Prints on a printer already set up (a PDF file in tests). Throws Failure
// when printing cannot start. Returns the number of pages printed.
int print(QPrinter &printer, const QString &text, const QFont &font, const QColor &color, const QString &title);

} // namespace DocumentPrinter
