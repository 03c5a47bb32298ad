#pragma once
// The database-mode import of a stored sale: its blocks are read from the terminal's sales
// buffer, every entry is handed to its case, and the step of the sale's kind submits what
// they collected to the data-access module (a sale, a stock movement, a cash count) or
// carries out the till's request. A sale is imported once: a resent sale that was already
// imported is known by its terminal, sale id and sale date and counts as stored.

#include "intake/sale_import_state.h"

#include <QString>

namespace bv {

struct TTrailerKind {
    qint32 Kind = 0;
    bool Overwrite = true;
};
// The sale kind and the movement's overwrite flag that a sale's trailer code gives.
TTrailerKind TrailerKind(quint16 trailer);

// Imports the sale whose `blockCount` blocks the open `buffer` holds from its current
// position (the first block). The position is left as it was. True when the sale counts
// as stored; false when the till must send it again.
bool ImportTillSale(quint32 blockCount, int buffer);

// The import's key of a sale: sale id and sale date-time (or, for a sale without a date
// entry, a digest of its blocks).
QString SaleImportKey(const SaleImportState& s, const QByteArray& blocks);
// Imported sales of a terminal ("<T>.sim"): known keys and the note of a new one (flushed).
bool SaleAlreadyImported(quint16 terminal, const QString& key);
bool NoteSaleImported(quint16 terminal, const QString& key);

} // namespace bv
