#pragma once
// Seat layouts in the local store: a layout (tblSeat), the parts of a seat address it uses
// (tblSeatConfig, named by tblSeatConfigItems) and the allowed ranges of each part
// (tblSeatConfigRanges).

#include <QSqlDatabase>
#include <QString>
#include <vector>

namespace bv {

struct ConfigRanges {
    qint32 ID = 0;
    qint32 ConfigID = 0; // the tblSeatConfig row
    quint8 Changed = 0;
    QString Start;
    QString Finish;
    quint8 Deleted = 0;
};

struct SeatConfig {
    qint32 ConfigID = 0;    // the tblSeatConfig row: the key of the delete
    qint32 ItemID = 0;      // the tblSeatConfigItems row
    qint32 ConfigRowID = 0; // the tblSeatConfig row: the key of the update
    qint32 SeatID = 0;
    quint8 Changed = 0;
    QString Description = QStringLiteral(" ");
    quint8 Enabled = 1;
    qint32 Length = 2;
    quint8 Deleted = 0;
    std::vector<ConfigRanges> Ranges;
};

struct Seat {
    qint32 ID = 0;
    quint8 Changed = 0;
    QString Description = QStringLiteral(" ");
    quint8 Deleted = 0;
    std::vector<SeatConfig> Configs;
};

// A new layout gets the id of its own insert.
bool SQLMirrorSeat(QSqlDatabase& db, Seat& seat);
// A new configuration is stored under its layout and gets the id of its own insert.
bool SQLMirrorSeatConfig(QSqlDatabase& db, SeatConfig& config);
// The configuration's item name (never deleted); a new item gets the id of its insert.
bool SQLMirrorSeatConfigItem(QSqlDatabase& db, SeatConfig& config);
bool SQLMirrorSeatConfigRange(QSqlDatabase& db, ConfigRanges& range);

// The settings dialog's save, in one transaction: each changed layout, then its
// configurations (deleted with a deleted layout) and their ranges (deleted with a deleted
// configuration). False, with nothing stored, when a statement failed.
bool SQLSaveSeats(QSqlDatabase& db, std::vector<Seat>& seats);

} // namespace bv
