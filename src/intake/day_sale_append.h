#pragma once
// Appending one sale's entries to its day sale file exactly once.
//
// Before the append, the terminal's store mark ("<T>.ssm") records which buffered sale
// is being stored (a hash of its buffer image), the day sale file, the offset the
// entries go to and the entries themselves; it is flushed first. So whatever stops a
// store (a failed write, a full disk, the process killed), a later attempt for the
// same buffered sale finds out whether its entries are already in the file, and the
// start-up pass cuts off a torn tail that a killed store left behind.

#include <QByteArray>
#include <QString>

namespace bv {

struct TStoreMark {
    quint64 SaleHash = 0;
    QString DayFile;   // name in the program folder
    qint64 Offset = 0; // where the entries start
    QByteArray Entries;
};

// FNV-1a over the bytes: names a buffered sale (its header count and blocks).
quint64 SaleImageHash(const QByteArray& bytes);

QString StoreMarkFileName(quint16 terminal);
// False when there is none or it is damaged (a torn mark was never acted on).
bool ReadStoreMark(quint16 terminal, TStoreMark& mark);
bool WriteStoreMark(quint16 terminal, const TStoreMark& mark);

// The day sale file holds the mark's entries at the mark's offset.
bool MarkedSaleInDayFile(const TStoreMark& mark);

// The terminal's mark names this buffered sale and its entries are in the day sale file.
bool SaleAlreadyStored(quint16 terminal, quint64 saleHash);

// Appends `entries` of the buffered sale `saleHash` to `dayFile` in one write and flushes
// it, the mark written first; the caller has checked SaleAlreadyStored. A failure cuts
// the file back to its old length and puts the mark back.
bool AppendSaleOnce(quint16 terminal, quint64 saleHash, const QString& dayFile, const QByteArray& entries);

// Start-up: when the terminal's mark names a day sale file that ends inside the marked
// entries, the rest of the store never happened; the file is cut back to the mark's offset.
void CutBackInterruptedStore(quint16 terminal);

} // namespace bv
