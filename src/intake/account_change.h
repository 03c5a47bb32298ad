#pragma once
// The account change file "account.chg": one comma-separated record for every account
// charge and account payment of the stored sales, for the site's account interface.

#include "core/dates.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace bv {

struct TAccountChange {
    TimeRecord Time;
    DateRecord Date;
    quint32 Location = 0;
    quint32 Clerk = 0;
    quint16 SaleID = 0;
    quint32 Account = 0;
    qint64 Amount = 0; // hundredths
    bool operator==(const TAccountChange&) const = default;
};

// A name, padded to its width, as a quoted field of the file holds it: a quote doubled, and a line break or other
// control character a blank, so a name never adds a field or a record.
QString AccountChangeText(const QString& text);
// One record line, CR LF ended.
QByteArray AccountChangeLine(const TAccountChange& change);
// Appends the records of one sale in one write (the header line first when the file is
// new); the caller skips it when the site's account interface is off. False when the file cannot be
// written; a short write is cut back, so the file never holds half a sale.
bool AppendAccountChanges(const std::vector<TAccountChange>& changes);

} // namespace bv
