#pragma once
// Suite prints on the site's own printers: a page in a fixed-pitch font (Qt Print Support) or
// the bytes raw through the system's print service. The printers are a service so that a site
// without CUPS, and the tests, can put theirs in its place.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QPrinter;

namespace bv {

class ISuitePrinters {
public:
    virtual ~ISuitePrinters() = default;
    // Draws the lines on one page of the named printer (the default one when none has the name).
    virtual void PrintPage(const QString& printer, const QStringList& lines) = 0;
    // Hands the bytes to the print service as one raw document.
    virtual void PrintRaw(const QString& printer, const QString& document, const QByteArray& bytes) = 0;
};

// The printers of this machine: QPrinter, and "lp -o raw" for raw documents.
ISuitePrinters& SystemSuitePrinters();

// Draws lines in a fixed-pitch font from the top of one page, each line under the last.
void DrawTextPage(QPrinter& printer, const QStringList& lines);

// Mode 1 a page, mode 2 raw ("POS print from ZarodAvividod"); any other mode and an empty text
// print nothing. Escapes are expanded and line ends made CR LF first. Through the registered
// ISuitePrinters, else the system's.
void PrintTextReport(int mode, const QString& printer, const QString& text);

} // namespace bv
