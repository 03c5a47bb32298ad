// The stock movement packets of database mode: kept whole, once, before the till is told they
// are taken.

#include "dataaccess/global_database.h"
#include "dataaccess/sarnveld_interface.h"

#include "framework/bo_sql.h"

#include <QCryptographicHash>
#include <QDateTime>

namespace bv {

int TSarnveldInterface::MovementXMLAdd(const QString& packet)
{
    if (packet.trimmed().isEmpty()) {
        SetResult(QStringLiteral("MovementXMLAdd Failed - empty packet."), 1023);
        return ResultID();
    }
    const QByteArray text = packet.toUtf8();
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex());
    // The same packet sent again after a lost acknowledgement is already there: nothing more.
    BoExecuteOn(GlobalDirector(), QStringLiteral("MovementXMLAdd"),
                BoSql{QStringLiteral("insert into tblStockMovementPacket (PacketHash, Packet, DateAdded) values (?, ?, ?) "
                                     "on conflict (PacketHash) do nothing")}
                    .Bind(hash)
                    .Bind(packet)
                    .Bind(QDateTime::currentDateTime()));
    SetResult(QStringLiteral("MovementXMLAdd OK."), 0);
    return ResultID();
}

} // namespace bv
