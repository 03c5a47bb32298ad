#pragma once
// Priority messages: a numbered request a till raises (a call for service, a request
// printed at another till, a page, a program started on the server). The routing entry
// of the number says what is done: in file mode the local table "ExceptionTypes", in
// database mode the program's priority messages (a seam the program fills). Every raised
// message that has an entry is logged in the local table "Exceptions" when the site
// requires a clerk logon.

#include "core/dates.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class QSerialPort;

namespace bv {

// One routing entry, whatever its source.
struct TPriorityEntry {
    QString Name;
    int Kind = 0;              // 0-9; others act as 0
    quint16 PrinterTerminal = 0;
    int Port = 0;              // the text kind less one (kinds 2, 4), the serial port (3, 8)
    QByteArray Text;           // the program (1), the pager number (3) or pager format (8)
    QByteArray Message;
    qint32 Baud = 9600;        // serial pages
    bool HardwareFlow = false; // serial pages: RTS/CTS
};

// The page's bytes through a serial port, each followed by at least 20 ms; run off the
// main thread. Empty text: nothing is written.
void PutStringPaced(QSerialPort& port, const QByteArray& text);

// The text of a kind-8 page: "\r", the pager format with its first "%s" taken literally
// by the request text, the message, "\r". The format is no format: any other '%' stays.
QByteArray PagerFormatText(const QByteArray& format, const QByteArray& request, const QByteArray& message);

// Where the server's priority messages go.
struct TPriorityRouting {
    // The local store holding "ExceptionTypes" and "Exceptions" (file mode).
    QString LocalStore = QStringLiteral("Kestrum32DB");
    // Pages are written off the main thread; a test may wait for them.
    std::function<void(const QByteArray& page, bool written)> PageDone;
};
TPriorityRouting& PriorityRouting();

// Database mode: the program's priority messages (the shell's module provides them); without
// them a message is logged as not handled.
class IPriorityEntries {
public:
    virtual ~IPriorityEntries() = default;
    // The entry of a logical id; nothing when there is none.
    virtual std::optional<TPriorityEntry> Entry(quint16 logicalId) = 0;
};

// Routes priority message `code` raised by `terminal`; null time or date is now, null
// text is empty.
void RoutePriorityMessage(quint16 code, quint16 terminal, const TimeRecord* time, const DateRecord* date,
                          quint16 location, quint16 clerk, const QByteArray* text);

} // namespace bv
