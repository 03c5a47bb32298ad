#pragma once
// The database's side of the banquet terminals: the ban_ procedures, each with the rows and
// result columns the message manager reads. Every value reaches SQL bound.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace bv {

class BoSql;
class TBASEQuery;
class TDatabaseDirector;

// One result row by column name.
using TBanquetRows = QList<QVariantMap>;

// Registers ban_tblBanquetUpdate_AddUpdate (ID, update type, terminal, extra),
// ban_tblReservation_IncomingReservation (13 values; the stored LogicalID) and
// ban_tblLayoutItem_IncomingLayoutItemMergeUnmerge (number, operation, items text; the
// layout's LogicalID); idempotent.
void RegisterBanquetProcedures();

// Layout of a location and session on a day (one of that day first, else the every-day one):
// LayoutID, Description, Rows, Columns. An invalid date takes the every-day one only.
TBanquetRows BanquetLayoutByLocationSessionDate(TDatabaseDirector& d, int location, int session, const QDate& date);
// The same for the session whose hours hold the time.
TBanquetRows BanquetLayoutByDateTimeLocation(TDatabaseDirector& d, const QDateTime& at, int location);
// A layout by its LogicalID (the pump's filter).
TBanquetRows BanquetLayoutByLogicalID(TDatabaseDirector& d, int layout);
// The session (SessionID) whose hours hold the time of day.
TBanquetRows BanquetSessionAt(TDatabaseDirector& d, const QTime& time);
// Items of one page of a layout: LayoutLogicalID, ItemLogicalID, Description, TableNumber,
// XPosition, YPosition, Covers, TableType, IsMasterTable, MasterTableNumber, LayoutRows,
// LayoutColumns. On a grid of two pages in a direction only the page's items come.
TBanquetRows BanquetLayoutItems(TDatabaseDirector& d, int layout, int pageRow, int pageColumn);
// Reservations of a location between two moments, or of the listed numbers ("3,4").
TBanquetRows BanquetReservationsByLocation(TDatabaseDirector& d, int location, const QDateTime& from, const QDateTime& to);
TBanquetRows BanquetReservationsByNumbers(TDatabaseDirector& d, const QString& numbers, const QDateTime& from,
                                         const QDateTime& to);

// The rows of a statement run (none when it failed), and a column of a row under any case of
// its name (PostgreSQL gives names in lower case).
TBanquetRows BanquetRowsOf(TBASEQuery& query);
TBanquetRows BanquetSelect(TDatabaseDirector& d, const QString& label, const BoSql& sql);
QVariant BanquetColumn(const QVariantMap& row, const QString& name);

// Whole numbers of a comma-separated text; anything else in it is left out.
QList<qint64> BanquetNumberList(const QString& text);

} // namespace bv
