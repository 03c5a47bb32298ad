#pragma once
// Printing on a till: the shelf-label scripts of a product, the stock quantity report, and
// `PrintTextOnTerminal`, which sends a text to the printer port of a kind at once when the
// till holding that printer is on line, and otherwise queues it as till-update rows.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <vector>

namespace bv {

// Printer kinds callers pass.
constexpr int kPrintStockReport = 1;
constexpr int kPrintSmallLabel = 33;
constexpr int kPrintLargeLabel = 289;

// A text as a label printer command takes it: control characters (line ends above all, which
// would start a command of their own) are dropped, other characters kept as Latin-1.
QByteArray LabelField(const QString& text);

struct TStockLabelScripts {
    QByteArray Small; // printer kind 33
    QByteArray Large; // printer kind 289
};
TStockLabelScripts BuildStockLabelScripts(int count, const QString& description, int plu, const QString& price,
                                          const QString& barcode);

// One location's holding in the stock quantity report.
struct TStockQohRow {
    QString Location;
    double Quantity = 0;
};
struct TStockQohReport {
    QDateTime Generated;
    quint16 Till = 0;
    QString TillDescription;
    int Plu = 0;
    QString ShortDescription;
    QString Description;
    QString UnitSingular; // the product's unit, for a quantity of exactly 1
    QString UnitPlural;
    std::vector<TStockQohRow> Rows;
    QString Trailer; // appended after the closing line when not empty
};
// The report's text, lines ended by CR LF.
QByteArray FormatStockQohReport(const TStockQohReport& report);

// A location's receipt or report trailer with its date, time and till tokens expanded
// (<DDMMMYY>, <HH:MM:SS>, <HH:MM>, <TIME/SEC>, <TIME>, <DATE>, <TILL>; any case).
QString FormatDateTimeTokens(QString text, quint16 terminal, const QDateTime& now);

// The pieces of a queued print text: at most `limit` characters each, a two-character
// backslash escape never cut, the whole text kept in order.
QList<QByteArray> SplitPrintPieces(const QByteArray& text, int limit = 1022);

// Prints the text on the printer of `kind` for the till (see above). False when nothing was
// sent or queued (till 0, no printer of the kind, an off-line till not set up).
bool PrintTextOnTerminal(quint16 till, const QByteArray& text, int kind);

} // namespace bv
