#include "updatefiles/seat_mirror.h"

#include "updatefiles/mirror_op.h"

namespace bv {

namespace {

// Update by id, else an insert whose new id is answered; 0 when the update found the row.
qint32 UpdateOrInsert(QSqlDatabase& db, const QString& table, const QString& update, const QVariantList& updateValues,
                      const QString& insert, const QVariantList& insertValues)
{
    if (RunStore(db, table, update, updateValues).numRowsAffected() > 0)
        return 0;
    QSqlQuery q = RunStore(db, table, insert + QStringLiteral(" RETURNING ID"), insertValues);
    return q.next() ? q.value(0).toInt() : 0;
}

bool SaveSeat(QSqlDatabase& db, Seat& seat)
{
    if (seat.Changed && !SQLMirrorSeat(db, seat))
        return false;
    for (SeatConfig& config : seat.Configs) {
        config.SeatID = seat.ID;
        if (seat.Deleted) {
            config.Deleted = 1;
            config.Changed = 1;
        }
        if (config.Changed && !(SQLMirrorSeatConfig(db, config) && SQLMirrorSeatConfigItem(db, config)))
            return false;
        for (ConfigRanges& range : config.Ranges) {
            range.ConfigID = config.ConfigID;
            if (config.Deleted) {
                range.Deleted = 1;
                range.Changed = 1;
            }
            if (range.Changed && !SQLMirrorSeatConfigRange(db, range))
                return false;
        }
    }
    return true;
}

} // namespace

bool SQLMirrorSeat(QSqlDatabase& db, Seat& seat)
{
    const QString table = QStringLiteral("tblSeat");
    return MirrorOp("SQLMirrorSeat", [&] {
        if (seat.Deleted) {
            RunStore(db, table, QStringLiteral("DELETE FROM tblSeat WHERE ID = ?"), {seat.ID});
            return true;
        }
        if (const qint32 id = UpdateOrInsert(db, table, QStringLiteral("UPDATE tblSeat SET Description = ? WHERE ID = ?"),
                                             {seat.Description, seat.ID},
                                             QStringLiteral("INSERT INTO tblSeat (Description) VALUES (?)"),
                                             {seat.Description}))
            seat.ID = id;
        return true;
    });
}

bool SQLMirrorSeatConfig(QSqlDatabase& db, SeatConfig& config)
{
    const QString table = QStringLiteral("tblSeatConfig");
    return MirrorOp("SQLMirrorSeatConfig", [&] {
        if (config.Deleted) {
            RunStore(db, table, QStringLiteral("DELETE FROM tblSeatConfig WHERE ID = ?"), {config.ConfigID});
            return true;
        }
        if (const qint32 id = UpdateOrInsert(
                db, table, QStringLiteral("UPDATE tblSeatConfig SET Enabled = ?, SLength = ? WHERE ID = ?"),
                {config.Enabled, config.Length, config.ConfigRowID},
                QStringLiteral("INSERT INTO tblSeatConfig (SeatConfigID, SeatConfigItemID, Enabled, SLength) "
                               "VALUES (?, ?, ?, ?)"),
                {config.SeatID, config.ItemID, config.Enabled, config.Length})) {
            config.ConfigID = id;
            config.ConfigRowID = id;
        }
        return true;
    });
}

bool SQLMirrorSeatConfigItem(QSqlDatabase& db, SeatConfig& config)
{
    const QString table = QStringLiteral("tblSeatConfigItems");
    return MirrorOp("SQLMirrorSeatConfigItem", [&] {
        if (const qint32 id = UpdateOrInsert(
                db, table, QStringLiteral("UPDATE tblSeatConfigItems SET Description = ? WHERE ID = ?"),
                {config.Description, config.ItemID},
                QStringLiteral("INSERT INTO tblSeatConfigItems (Description) VALUES (?)"), {config.Description}))
            config.ItemID = id;
        return true;
    });
}

bool SQLMirrorSeatConfigRange(QSqlDatabase& db, ConfigRanges& range)
{
    const QString table = QStringLiteral("tblSeatConfigRanges");
    return MirrorOp("SQLMirrorSeatConfigRange", [&] {
        if (range.Deleted) {
            RunStore(db, table, QStringLiteral("DELETE FROM tblSeatConfigRanges WHERE ID = ?"), {range.ID});
            return true;
        }
        if (const qint32 id = UpdateOrInsert(
                db, table, QStringLiteral("UPDATE tblSeatConfigRanges SET Start = ?, Finish = ? WHERE ID = ?"),
                {range.Start, range.Finish, range.ID},
                QStringLiteral("INSERT INTO tblSeatConfigRanges (SeatConfigID, Start, Finish) VALUES (?, ?, ?)"),
                {range.ConfigID, range.Start, range.Finish}))
            range.ID = id;
        return true;
    });
}

bool SQLSaveSeats(QSqlDatabase& db, std::vector<Seat>& seats)
{
    const std::vector<Seat> before = seats;
    const bool saved = MirrorOp("SQLSaveSeats", [&] {
        return InStoreTransaction(db, [&] {
            for (Seat& seat : seats)
                if (!SaveSeat(db, seat))
                    return false;
            return true;
        });
    });
    if (!saved)
        seats = before; // the ids given by inserts that were undone
    return saved;
}

} // namespace bv
