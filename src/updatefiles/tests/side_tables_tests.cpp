// The side tables: seat layouts in their save order, tag bands and their history, clerks'
// clock events, report periods, the boot log, stored tables and their counters.

#include "core/dates.h"
#include "core/terminal_records.h"
#include "mirror_fixture.h"
#include "updatefiles/seat_mirror.h"
#include "updatefiles/side_tables.h"
#include "updatefiles/table_store.h"

using namespace bv;
using namespace bv::test;

namespace {

QSqlRecord FirstRow(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    EXPECT_TRUE(q.next());
    return q.record();
}

TEST_F(MirrorTest, SeatLayoutsGetTheirIdsAndADeletedLayoutTakesItsParts)
{
    std::vector<Seat> seats(2);
    seats[0].Changed = 1;
    seats[0].Description = QStringLiteral("Main stand");
    SeatConfig row;
    row.Changed = 1;
    row.Description = QStringLiteral("Row");
    row.Enabled = 0;
    row.Length = 12;
    row.Ranges.push_back({0, 0, 1, "A", "K", 0});
    row.Ranges.push_back({0, 0, 1, "M", "'Z'", 0});
    seats[0].Configs.push_back(row);
    seats[1].Changed = 1;
    seats[1].Description = kAwkwardName;
    ASSERT_TRUE(SQLSaveSeats(db, seats));
    ASSERT_NE(seats[0].ID, 0);
    ASSERT_NE(seats[1].ID, 0);
    EXPECT_NE(seats[0].ID, seats[1].ID);
    const qint32 config = seats[0].Configs[0].ConfigID;
    ASSERT_NE(config, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT SeatConfigID, Enabled, SLength FROM tblSeatConfig WHERE ID = %1").arg(config)),
              QStringList{QStringLiteral("%1|0|12").arg(seats[0].ID)});
    EXPECT_EQ(Rows(QStringLiteral("SELECT Start, Finish FROM tblSeatConfigRanges WHERE SeatConfigID = %1 ORDER BY ID")
                       .arg(config)),
              (QStringList{"A|K", "M|'Z'"}));

    // Saved again: the same rows change.
    seats[0].Description = QStringLiteral("North stand");
    ASSERT_TRUE(SQLSaveSeats(db, seats));
    EXPECT_EQ(Rows("SELECT Description FROM tblSeat ORDER BY ID"),
              (QStringList{"North stand", QLatin1String(kAwkwardName)}));

    seats[0].Deleted = 1;
    seats[0].Changed = 1;
    ASSERT_TRUE(SQLSaveSeats(db, seats));
    EXPECT_EQ(Rows("SELECT count(*) FROM tblSeat"), QStringList{"1"});
    EXPECT_EQ(Rows("SELECT count(*) FROM tblSeatConfig"), QStringList{"0"});
    EXPECT_EQ(Rows("SELECT count(*) FROM tblSeatConfigRanges"), QStringList{"0"});
    EXPECT_EQ(Rows("SELECT Description FROM tblSeatConfigItems ORDER BY ID"),
              (QStringList{"Section", "Row", "Seat", "Row"}))
        << "items are never deleted";
}

TEST_F(MirrorTest, TagBandsStoreTheirRowsAndTheMemberDialogChangesOnlyWhatItMarks)
{
    TagBandItem_Struct band;
    band.TagDescription = QStringLiteral("TB-0001");
    band.DateAdded = QDateTime(QDate(2009, 3, 2), QTime(19, 30));
    band.Balance = 20;
    band.TagBandCount = 3;
    band.ZappedBalance = 12.75;
    band.Code = QStringLiteral("VIP");
    band.Name = kAwkwardName;
    band.Reason = QStringLiteral("Lost; found");
    ASSERT_TRUE(SQLUpdateTagBand(db, band));
    TagBandItem_Struct read;
    read.Edit = 9;
    ASSERT_TRUE(SQLReadTagBand(FirstRow(db, "SELECT * FROM tblTagBandList"), read));
    EXPECT_NE(read.ID, 0);
    EXPECT_EQ(read.Code, "V");
    EXPECT_EQ(read.Balance, 20);
    EXPECT_EQ(read.TagBandCount, 3);
    EXPECT_EQ(read.ZappedBalance, 12.75);
    EXPECT_EQ(read.DateAdded, band.DateAdded);
    EXPECT_FALSE(read.ZappedDate.isValid());
    EXPECT_EQ(read.Name, kAwkwardName);
    EXPECT_EQ(read.Reason, "Lost; found");
    EXPECT_EQ(read.Edit, 9) << "the edit flags are the dialog's";

    read.Balance = 5.5;
    ASSERT_TRUE(SQLUpdateTagBand(db, read));
    EXPECT_EQ(Rows("SELECT count(*), Balance FROM tblTagBandList"), QStringList{"1|5.5"});

    // The member dialog: name and blacklisted changed, handled left as stored.
    Exec({"UPDATE tblTagBandList SET Handled = 1"});
    TagBandItem_Struct edit = read;
    edit.Name = QStringLiteral("Ann");
    edit.IsBlacklisted = 1;
    edit.Handled = 0;
    edit.Edit = TagBandItem_Struct::Changed | TagBandItem_Struct::BlacklistedChanged;
    ASSERT_TRUE(SQLMirrorTagBand(db, edit));
    EXPECT_EQ(Rows("SELECT Name, IsBlacklisted, Handled FROM tblTagBandList"), QStringList{"Ann|1|1"});
    TagBandItem_Struct unsaved = edit;
    unsaved.ID = 0;
    unsaved.Name = QStringLiteral("Nobody");
    ASSERT_TRUE(SQLMirrorTagBand(db, unsaved)) << "changed but never stored: nothing sent";
    EXPECT_EQ(Rows("SELECT Name FROM tblTagBandList"), QStringList{"Ann"});

    // Handled: the zero date leaves the zapped date; a later one sets it.
    ASSERT_TRUE(SQLSetTagBandHandled(db, read.ID, 1, 0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))));
    EXPECT_EQ(Rows("SELECT Handled, IsBlacklisted, ZappedDate IS NULL FROM tblTagBandList"), QStringList{"0|1|1"});
    ASSERT_TRUE(SQLSetTagBandHandled(db, read.ID, 1, 1, QDateTime(QDate(2009, 3, 3), QTime(1, 0))));
    EXPECT_EQ(Rows("SELECT Handled, ZappedDate FROM tblTagBandList"), QStringList{"1|2009-03-03 01:00:00.000"});

    ASSERT_TRUE(SQLInsertTagBandHistory(db, {read.ID, 91, 15.5, 4.5, 4, "Charge", 0, band.DateAdded}));
    EXPECT_EQ(Rows("SELECT TagBandListID = " + QString::number(read.ID) +
                   ", SaleID, AmountAfter, ChargeAmount, TagBandCount, Code, Handled, DateAdded FROM tblTagBandHistory"),
              QStringList{"1|91|15.5|4.5|4|C|0|2009-03-02 19:30:00.000"});

    edit.Edit = TagBandItem_Struct::Deleted;
    ASSERT_TRUE(SQLMirrorTagBand(db, edit));
    EXPECT_EQ(Rows("SELECT count(*) FROM tblTagBandList"), QStringList{"0"});
}

TEST_F(MirrorTest, ClockEventsReadBackAsTheirInstantAndClerkZeroDeletesTheRow)
{
    TClockRecord r;
    r.ClerkID = 17;
    r.TillID = 7;
    r.LocationID = 3;
    r.Type = 1;
    r.Hour = 7;
    r.Minute = 5;
    r.Day = 2;
    r.Month = 3;
    r.Year = 2009;
    r.JobDescription = QStringLiteral("Bar \"back\"");
    r.Rate = 22.5;
    r.PreviousHoursWorked = 7.25;
    Exec({"INSERT INTO tblClerkClockData (ID, ClerkID) VALUES (411, 3), (412, 4)"});
    ASSERT_TRUE(SQLMirrorClerkClock(db, r, 412));
    ASSERT_TRUE(SQLMirrorClerkClock(db, r, 900)); // no such row: a new one
    const QStringList rows = Rows("SELECT ClerkID, TillID, LocationID, Type, DateTime, JobDescription, Rate, "
                                  "PreviousHoursWorked FROM tblClerkClockData WHERE ClerkID = 17");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], "17|7|3|1|2009-03-02 07:05:00.000|Bar \"back\"|22.5|7.25");
    EXPECT_EQ(StoreDateTimeValue(rows[0].split('|')[4]), QDateTime(QDate(2009, 3, 2), QTime(7, 5)));

    TClockRecord gone;
    ASSERT_TRUE(SQLMirrorClerkClock(db, gone, 412));
    EXPECT_EQ(Rows("SELECT ID FROM tblClerkClockData WHERE ID < 900 ORDER BY ID").first(), "411");
    EXPECT_EQ(Rows("SELECT count(*) FROM tblClerkClockData WHERE ID = 412"), QStringList{"0"});
}

TEST_F(MirrorTest, ReportPeriodsReadBackWhole)
{
    ReportPeriodsStruct p;
    p.ID = p.LiveID = 4;
    p.Name = QStringLiteral("All day");
    p.Start = 0;
    p.End = 86399;
    ASSERT_TRUE(SQLMirrorReportPeriod(db, p));
    EXPECT_EQ(Rows("SELECT StartTime, EndTime FROM tblReportPeriods"),
              QStringList{"1899-12-30 00:00:00.000|1899-12-30 23:59:59.000"});
    Exec({"UPDATE tblReportPeriods SET Name = '12345678901234567890123456789012345678901234567890+more'"});
    ReportPeriodsStruct read;
    ASSERT_TRUE(SQLReadReportPeriod(FirstRow(db, "SELECT * FROM tblReportPeriods"), read));
    EXPECT_EQ(read.ID, 4);
    EXPECT_EQ(read.LiveID, 4);
    EXPECT_EQ(read.Start, 0);
    EXPECT_EQ(read.End, 86399);
    EXPECT_EQ(read.Name.size(), 50);
    EXPECT_FALSE(SQLReadReportPeriod(FirstRow(db, "SELECT ID, Name, StartTime FROM tblReportPeriods"), read));
    Exec({"UPDATE tblReportPeriods SET EndTime = 'late'"});
    EXPECT_FALSE(SQLReadReportPeriod(FirstRow(db, "SELECT * FROM tblReportPeriods"), read));

    p.LiveID = 0;
    ASSERT_TRUE(SQLMirrorReportPeriod(db, p));
    EXPECT_EQ(Rows("SELECT count(*) FROM tblReportPeriods"), QStringList{"0"});
}

TEST_F(MirrorTest, BootLogRowsCarryTheTrimmedFirmwareAndTerminalZeroWritesNothing)
{
    SetCoreNow(QDateTime(QDate(2009, 3, 2), QTime(6, 0)));
    TillStruct t{};
    t.Number = 7;
    t.Version = 300;
    t.Revision = 2;
    t.LastSaleID = 1234;
    t.LastClerk = 17;
    ASSERT_TRUE(SQLInsertBootLog(db, &t, 1));
    TillStruct none{};
    EXPECT_FALSE(SQLInsertBootLog(db, &none, 0));
    EXPECT_FALSE(SQLInsertBootLog(db, nullptr, 0));
    SetCoreNow({});
    const QString version = GetTillFirmwareText(t).trimmed();
    ASSERT_FALSE(version.isEmpty());
    EXPECT_EQ(Rows("SELECT DateTime, TillID, Version, LastSaleID, LastClerkID, ResetType FROM tblBootLog"),
              QStringList{"2009-03-02 06:00:00.000|7|" + version + "|1234|17|1"});
}

TEST_F(MirrorTest, StoredTablesAndTheirItems)
{
    TBVTable t{0, 12, 4550, 3, 7, 17, 0};
    ASSERT_TRUE(SQLMirrorTable(db, t));
    TBVTable read;
    ASSERT_TRUE(SQLReadTable(FirstRow(db, "SELECT * FROM tblTable"), read));
    EXPECT_NE(read.ID, 0);
    EXPECT_EQ(read.LogicalID, 12);
    EXPECT_EQ(read.TotalValue, 4550);
    read.TotalValue = 5000;
    ASSERT_TRUE(SQLMirrorTable(db, read));

    const QDateTime timeout(QDate(2009, 3, 2), QTime(23, 0));
    TBVTableItem item{0, read.ID, 40, 2, 650, 1, 3, 1, 7, 9, timeout, 0};
    ASSERT_TRUE(SQLMirrorTableItem(db, item));
    item.Quantity = 3;
    ASSERT_TRUE(SQLMirrorTableItem(db, item)); // id 0: a second item
    TBVTableItem readItem;
    ASSERT_TRUE(SQLReadTableItem(FirstRow(db, "SELECT * FROM tblTableItem ORDER BY ID"), readItem));
    EXPECT_EQ(readItem.Timeout, timeout);
    EXPECT_EQ(readItem.PLU, 40);
    readItem.Quantity = 4;
    ASSERT_TRUE(SQLMirrorTableItem(db, readItem));
    EXPECT_EQ(SQLTableItemQuantity(db, 7, 12, 40), 7);
    EXPECT_EQ(SQLTableItemQuantity(db, 7, 12, 41), 0);
    EXPECT_EQ(SQLTableItemQuantity(db, 8, 12, 40), 0);

    readItem.EditState = 2;
    ASSERT_TRUE(SQLMirrorTableItem(db, readItem));
    EXPECT_EQ(SQLTableItemQuantity(db, 7, 12, 40), 3);
    TBVTable unsaved{0, 13, 0, 0, 7, 17, 2};
    ASSERT_TRUE(SQLMirrorTable(db, unsaved)) << "deleted before it was stored: nothing sent";
    read.EditState = 2;
    ASSERT_TRUE(SQLMirrorTable(db, read));
    EXPECT_EQ(Rows("SELECT count(*) FROM tblTable"), QStringList{"0"});
}

TEST_F(MirrorTest, CountersStartAtZeroAndTheOrderNumberEachDay)
{
    EXPECT_EQ(SQLNextTablePacketNumber(db, 5), 0);
    EXPECT_EQ(SQLNextTablePacketNumber(db, 5), 1);
    EXPECT_EQ(SQLNextTablePacketNumber(db, 6), 0);
    EXPECT_EQ(SQLNextTablePacketNumber(db, 5), 2);

    SetCoreNow(QDateTime(QDate(2009, 3, 2), QTime(23, 58)));
    EXPECT_EQ(SQLNextTableOrderNumber(db, 9), 0);
    EXPECT_EQ(SQLNextTableOrderNumber(db, 9), 1);
    SetCoreNow(QDateTime(QDate(2009, 3, 3), QTime(0, 1)));
    EXPECT_EQ(SQLNextTableOrderNumber(db, 9), 0);
    EXPECT_EQ(SQLNextTableOrderNumber(db, 9), 1);
    SetCoreNow({});
    EXPECT_EQ(SQLNextTablePacketNumber(db, 5), 3) << "the packet number never starts again";

    Exec({"DROP TABLE tblTableMasterPacket"});
    Logged();
    EXPECT_EQ(SQLNextTablePacketNumber(db, 5), std::nullopt);
    EXPECT_EQ(SQLNextTableOrderNumber(db, 5), std::nullopt);
    EXPECT_EQ(Logged().size(), 2);
}

TEST_F(MirrorTest, IsSameDateValueComparesInstants)
{
    const QDateTime day(QDate(2009, 3, 2), QTime(0, 0));
    EXPECT_TRUE(IsSameDateValue(StoreDateTime(day), day));
    EXPECT_TRUE(IsSameDateValue(QVariant(day), day));
    EXPECT_FALSE(IsSameDateValue(StoreDateTime(day.addDays(1)), day));
    EXPECT_FALSE(IsSameDateValue(QVariant(), day));
}

} // namespace
