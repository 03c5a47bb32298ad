// Stock transfers on both engines: tables, states and types, the list's criteria in SQL and in
// memory, numbering, the one-time move of the stock, and dynamic transfers to many destinations
// with their export, import and file form.

#include "stock_fixture.h"

#include "objects/stock/stock_transfer.h"
#include "objects/stock/stock_transfer_dynamic.h"
#include "objects/tests/declared_checks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace bv::test {
namespace {

class StockTransfers : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblLocation (ID, LogicalID, Description, LongDescription, Warehouse, DepartmentID, StockFamilyID) values"
            " (10, 10, 'Store', 'Back store', 'Y', 5, 0), (11, 11, 'Bar', 'Main bar', 'N', 5, 7),"
            " (12, 12, 'Kiosk', 'Kiosk', 'N', 5, 0), (13, 13, 'Deck', 'Upper deck', 'N', 5, 0)");
        ale_ = Item("Ale", stSupplied);
        cider_ = Item("Cider", stSupplied);
        crisps_ = Item("Crisps", stSupplied);
    }
    double Balance(int location, int stock)
    {
        return Scalar("select Quantity from tblLocationStock where LocationID = ? and StockID = ?", {location, stock}).toDouble();
    }
    // A dynamic transfer from the store to the bar, the kiosk and the deck.
    void FillThreeWay(TStockTransferDynamic& d)
    {
        d.Ref = "T0007";
        d.TransferState = tsComplete;
        d.TransferType = ttPreEvent;
        d.DestDate = QDateTime(QDate(2026, 5, 1), QTime(9, 0));
        d.ActualDate = QDateTime(QDate(2026, 5, 1), QTime(9, 30));
        d.SourceComments = "Weekend\tstock \\ top-up\nsecond line";
        d.SourceLocation->ID = 10;
        d.SourceClerk->ID = 3;
        d.DestClerk->ID = 4;
        for (int location : {11, 12, 13})
            d.SetDestLocation(location, true);
        d.SetDestLocation(11, true)->AddTransferItem(ale_.get(), 24, 0, true);
        d.SetDestLocation(11, true)->AddTransferItem(cider_.get(), 12, 0.5, true);
        d.SetDestLocation(12, true)->AddTransferItem(ale_.get(), 6, 0, true);
        d.SetDestLocation(13, true)->AddTransferItem(crisps_.get(), 48, 2, true);
    }
    // What the transfer moves: its header line and, per destination, each item's base units
    // (a stored item keeps only the sum of a line's quantity and extra base units).
    static QStringList Moves(const TStockTransferDynamic& d)
    {
        QStringList moves{d.ExportTransferText().section('\n', 0, 0)};
        TmgrStockTransfer out;
        d.ExportTransfers(out);
        for (int i = 0; i < out.GetCount(); ++i)
            for (int j = 0; j < out.GetItem(i)->Items->GetCount(); ++j)
                moves << QStringLiteral("%1:%2:%3")
                             .arg(out.GetItem(i)->DestLocation->ID)
                             .arg(out.GetItem(i)->Items->GetItem(j)->Stock->ID)
                             .arg(out.GetItem(i)->Items->GetItem(j)->BaseUnitQty);
        return moves;
    }
    std::unique_ptr<TStock> ale_, cider_, crisps_;
};

TEST_P(StockTransfers, TransfersAndItemsSurviveTheirTablesUnchanged)
{
    TStockTransfer owner;
    owner.Save();
    const std::vector<RoundTripCase> cases = {
        RoundTrip<TStockTransfer>("transfer",
                                  [](TStockTransfer& t) {
                                      t.Posted = false; // only the move of the stock sets it
                                      t.TransferState = tsPending;
                                  }),
        RoundTrip<TStockTransferItem>("item", [&](TStockTransferItem& i) { i.Owner = &owner; }),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

TEST_P(StockTransfers, StatesAndTypesReadAsStored)
{
    struct State {
        const char* stored;
        TEnumStockTransferState state;
        const char* written;
        const char* shown;
    };
    for (const State& c : std::vector<State>{{"N", tsNew, "N", "New"},
                                             {"r", tsRequested, "R", "Requested"},
                                             {"P", tsPending, "P", "Pending"},
                                             {"T", tsTransit, "T", "Transit"},
                                             {"c", tsComplete, "C", "Complete"},
                                             {"A", tsCancelled, "A", "Cancelled"},
                                             {"X", tsNew, "N", "New"},
                                             {"", tsNew, "N", "New"}}) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(ReturnCharAsStockTransferState(c.stored), c.state);
        EXPECT_EQ(ReturnStockTransferStateAsChar(c.state), c.written);
        EXPECT_EQ(ReturnStockTransferStateAsString(c.state), c.shown);
    }
    EXPECT_EQ(ReturnStockTransferStateAsString(TEnumStockTransferState(9)), "");

    struct Type {
        const char *precede, *external, *internal;
        QStockTransferType type;
    };
    for (const Type& c : std::vector<Type>{{"N", "Y", "Y", ttInternal},
                                           {"Y", "Y", "N", ttExternal},
                                           {"Y", "N", "N", ttPreEvent},
                                           {"N", "N", "N", ttEvent}}) {
        Run("insert into tblStockTransfer (Ref, DestEventPrecede, DestEventExternal, DestEventInternal) values ('X', ?, ?, ?)",
            {c.precede, c.external, c.internal});
        TStockTransfer t;
        t.ID = Scalar("select max(ID) from tblStockTransfer").toInt();
        t.Load();
        EXPECT_EQ(t.TransferType, c.type) << c.precede << c.external << c.internal;
        t.SetChanged();
        t.Save();
        t.Load();
        EXPECT_EQ(t.TransferType, c.type) << "written back as read";
    }
}

TEST_P(StockTransfers, ListCriteriaMeanTheSameInSqlAndInMemory)
{
    const QDateTime may1(QDate(2026, 5, 1), QTime(0, 0));
    struct Row {
        const char* ref;
        const char* state;
        QDateTime due;
        int organization, event;
        const char* deleted;
    };
    QList<int> ids;
    for (const Row& r : std::vector<Row>{{"A1", "T", may1, 1, 0, "N"},
                                         {"A2", "P", may1.addDays(1), 1, 9, "N"},
                                         {"A3", "C", may1.addDays(2), 2, 9, "N"},
                                         {"A4", "T", may1.addDays(1), 2, 0, "Y"}}) {
        Run("insert into tblStockTransfer (Ref, TransferState, DestDate, OrganizationID, DestEventID, IsDeleted)"
            " values (?, ?, ?, ?, ?, ?)",
            {r.ref, r.state, r.due, r.organization, r.event, r.deleted});
        ids << Scalar("select max(ID) from tblStockTransfer").toInt();
    }
    using M = TmgrStockTransfer;
    auto filter = [](M& m) -> TfltStockTransfer& { return *static_cast<TfltStockTransfer*>(m.Filter()); };
    const std::vector<FilterCase<M>> cases = {
        {"none: not deleted", [](M&) {}, {ids[0], ids[1], ids[2]}},
        {"organisation", [&](M& m) { filter(m).OrganizationID = 2; }, {ids[2]}},
        {"after the first day", [&](M& m) { filter(m).DateFrom = may1; }, {ids[1], ids[2]}},
        {"before the third day", [&](M& m) { filter(m).DateTo = may1.addDays(2); }, {ids[0], ids[1]}},
        {"number", [&](M& m) { filter(m).Ref = "A2"; }, {ids[1]}},
        {"event", [&](M& m) { filter(m).DestEventID = 9; }, {ids[1], ids[2]}},
        {"in transit", [&](M& m) { filter(m).InTransitOnly = true; }, {ids[0]}},
        {"pending", [&](M& m) { filter(m).PendingOnly = true; }, {ids[1]}},
        {"in transit and pending", [&](M& m) { filter(m).InTransitOnly = filter(m).PendingOnly = true; }, {}},
    };
    CheckFilter<M>(cases, [](const TStockTransfer& t) { return t.ID; });
}

TEST_P(StockTransfers, NumbersCountOnPastTheLatestAndPastTakenOnes)
{
    EXPECT_EQ(GenerateUniqueTransferNumber(), "1") << "no transfer yet";
    Run("insert into tblStockTransfer (Ref, DestDate) values ('T0099', '2026-05-02 00:00:00'),"
        " ('Z0001', '2026-05-01 00:00:00'), ('T0100', '2026-04-01 00:00:00')");
    EXPECT_EQ(StockTransferLastTransferNumber(), "T0099");
    EXPECT_EQ(GenerateUniqueTransferNumber(), "T0101") << "T0100 is taken, if by an older transfer";
}

TEST_P(StockTransfers, ACompleteTransferMovesTheStockOnceAndAnItemOfNothingIsNotStored)
{
    TStockTransfer t;
    t.Ref = "T1";
    t.SourceLocation->ID = 10;
    t.DestLocation->ID = 11;
    t.TransferState = tsTransit;
    t.CreateSubjects();
    for (auto [stock, qty] : {std::pair{ale_->ID, 10.0}, {cider_->ID, 0.0}}) {
        TStockTransferItem* item = t.Items->Add();
        item->Stock->ID = stock;
        item->BaseUnitQty = qty;
    }
    t.Items->SetChanged();
    t.Save();
    EXPECT_EQ(Count("tblStockTransferItem"), 1) << "the item of nothing";
    EXPECT_EQ(Count("tblLocationStockMovement"), 0) << "in transit moves nothing yet";

    t.TransferState = tsComplete;
    t.SetChanged();
    t.Save();
    EXPECT_DOUBLE_EQ(Balance(10, ale_->ID), -10);
    EXPECT_DOUBLE_EQ(Balance(11, ale_->ID), 10);
    EXPECT_EQ(Count("tblLocationStockMovement", "MoveTypeID = 2"), 1);
    EXPECT_EQ(Count("tblLocationStockMovement", "MoveTypeID = 4"), 1);

    TStockTransfer stale; // a copy read before the move, saved again after it
    stale.ID = t.ID;
    stale.Load();
    t.SetChanged();
    t.Save();
    stale.Posted = false;
    stale.SetChanged();
    stale.Save();
    EXPECT_DOUBLE_EQ(Balance(11, ale_->ID), 10) << "moved once";
    EXPECT_EQ(Count("tblLocationStockMovement"), 2);
}

TEST_P(StockTransfers, AMoveThatCannotBeWrittenLeavesTheTransferUnposted)
{
    TStockTransfer t;
    t.SourceLocation->ID = 10;
    t.DestLocation->ID = 11;
    t.TransferState = tsComplete;
    t.CreateSubjects();
    TStockTransferItem* item = t.Items->Add();
    item->Stock->ID = ale_->ID;
    item->BaseUnitQty = 5;
    t.Items->SetChanged();
    Run("update tblMovementType set Adjust = 'U' where ID = 2");
    Run("drop table tblLocationStockMovement");
    EXPECT_ANY_THROW(t.Save());
    EXPECT_EQ(Count("tblStockTransfer"), 0);
    EXPECT_EQ(Count("tblStockTransferItem"), 0);
    EXPECT_EQ(Count("tblLocationStock"), 0);
}

TEST_P(StockTransfers, DestinationsAreSelectedCopiedAndDeselected)
{
    TStockTransferDynamic d;
    EXPECT_EQ(d.SetDestLocation(11, false), nullptr) << "deselecting a location that is no destination";
    TStockTransferDynamicLocation* bar = d.SetDestLocation(11, true);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Location->Description, "Bar") << "the location is loaded";
    EXPECT_TRUE(bar->TabShown);
    bar->AddTransferItem(ale_.get(), 24, 1, true);
    bar->AddTransferItem(cider_.get(), 12, 0, true);

    struct Copy {
        int location, mode;
        QList<double> amounts; // of the new entry's lines; empty: no lines
    };
    for (const Copy& c : std::vector<Copy>{{12, 0, {}}, {13, 1, {0, 0}}, {10, 2, {25, 12}}}) {
        SCOPED_TRACE(c.mode);
        TStockTransferDynamicLocation* e = d.SetDestLocation(c.location, true, {}, {}, false, c.mode);
        QList<double> amounts;
        for (int i = 0; i < e->GetLines().GetCount(); ++i)
            amounts << e->GetLines().GetItem(i)->TransferAmount();
        EXPECT_EQ(amounts, c.amounts);
    }

    EXPECT_EQ(d.SetDestLocation(11, false), bar);
    EXPECT_TRUE(bar->IsRemoved());
    EXPECT_FALSE(bar->TabShown);
    EXPECT_EQ(d.SetDestLocation(11, true), bar) << "the same entry comes back";
    EXPECT_FALSE(bar->IsRemoved());
    EXPECT_TRUE(bar->TabShown);
    EXPECT_EQ(bar->GetLines().GetCount(), 2) << "with its lines";
}

TEST_P(StockTransfers, AnItemIsOneLinePerDestination)
{
    TStockTransferDynamicLocation e;
    TStockTransferDynamicLocationStock* line = e.AddTransferItem(ale_.get(), 10, 1, true, suTransfer);
    EXPECT_EQ(e.AddTransferItem(ale_.get(), 4, 0, true), line) << "the same item again";
    EXPECT_DOUBLE_EQ(line->TransferAmount(), 4) << "set amounts replace";
    EXPECT_EQ(line->DisplayUnit, suTransfer) << "no unit keeps the display unit";
    line->SetRemoved();
    EXPECT_EQ(e.AddTransferItem(ale_.get(), 99, 99, false), line);
    EXPECT_FALSE(line->IsRemoved());
    EXPECT_DOUBLE_EQ(line->TransferAmount(), 4) << "brought back with its amounts";
    EXPECT_EQ(e.GetLines().ObjectByCode(ale_->Code.toLower()), line);
    EXPECT_EQ(e.GetLines().GetCount(), 1);
}

TEST_P(StockTransfers, QuantitiesOnHandAreReadOnlyForLinesWithout)
{
    Run("insert into tblLocationStock (LocationID, StockID, Quantity) values (11, ?, 5), (10, ?, 40), (10, ?, 7)",
        {ale_->ID, ale_->ID, cider_->ID});
    TStockTransferDynamic d;
    d.SourceLocation->ID = 10;
    TStockTransferDynamicLocation* bar = d.SetDestLocation(11, true);
    TStockTransferDynamicLocationStock* ale = bar->AddTransferItem(ale_.get(), 1, 0, true);
    d.CalculateQOH();
    EXPECT_DOUBLE_EQ(ale->DestQuantityOnHand.Amount, 5);
    EXPECT_DOUBLE_EQ(ale->SourceQuantityOnHand.Amount, 40);

    Run("update tblLocationStock set Quantity = 100");
    TStockTransferDynamicLocationStock* cider = bar->AddTransferItem(cider_.get(), 1, 0, true);
    TStockTransferDynamicLocationStock* crisps = bar->AddTransferItem(crisps_.get(), 1, 0, true);
    EXPECT_TRUE(bar->CalculateQOH());
    EXPECT_FALSE(bar->CalculateQOH()) << "nothing left to read";
    d.CalculateQOH();
    EXPECT_DOUBLE_EQ(ale->DestQuantityOnHand.Amount, 5) << "read before, kept";
    EXPECT_DOUBLE_EQ(ale->SourceQuantityOnHand.Amount, 40);
    EXPECT_DOUBLE_EQ(cider->DestQuantityOnHand.Amount, 0) << "no row at the bar";
    EXPECT_DOUBLE_EQ(cider->SourceQuantityOnHand.Amount, 100);
    EXPECT_TRUE(crisps->DestQOHAssigned && crisps->SourceQOHAssigned);
}

TEST_P(StockTransfers, ParLevelsComeForTheEventTypeAndStayWithoutARow)
{
    TStockTransferDynamic d;
    TStockTransferDynamicLocation* bar = d.SetDestLocation(11, true);
    TStockTransferDynamicLocationStock* ale = bar->AddTransferItem(ale_.get(), 1, 0, true);
    TStockTransferDynamicLocationStock* cider = bar->AddTransferItem(cider_.get(), 1, 0, true);
    cider->ParLevel.Amount = 7;
    EXPECT_TRUE(bar->CalculateParLevel(3)) << "without the par-level table: logged, earlier values kept";
    EXPECT_DOUBLE_EQ(cider->ParLevel.Amount, 7);
    EXPECT_FALSE(bar->CalculateParLevel(3)) << "every line has one";

    Run("CREATE TABLE IF NOT EXISTS tblEventTypeLocationStock (ID integer PRIMARY KEY, EventTypeID integer, LocationID integer,"
        " StockID integer, ParLevel double precision)");
    Run("insert into tblEventTypeLocationStock (ID, EventTypeID, LocationID, StockID, ParLevel) values"
        " (1, 3, 11, ?, 30), (2, 4, 11, ?, 99), (3, 3, 12, ?, 98)",
        {ale_->ID, cider_->ID, cider_->ID});
    ale->ParLevelAssigned = cider->ParLevelAssigned = false;
    Run("insert into tblEventType (ID, Description, IsDefault) values (3, 'Match day', 'Y')");
    d.CalculateQOH(); // no event: the default event type's
    EXPECT_DOUBLE_EQ(ale->ParLevel.Amount, 30);
    EXPECT_DOUBLE_EQ(cider->ParLevel.Amount, 7) << "no row for the type at the bar";
}

TEST_P(StockTransfers, AutoPopulatingFillsTheFamilyOnce)
{
    Run("insert into tblStockFamilyItem (ID, FamilyID, StockID) values (1, 7, ?), (2, 7, ?), (3, 8, ?)",
        {ale_->ID, cider_->ID, crisps_->ID});
    TStockTransferDynamic d;
    TStockTransferDynamicLocation* bar = d.SetDestLocation(11, true);
    bar->DoAutoPopulate(suStock, 0);
    ASSERT_EQ(bar->GetLines().GetCount(), 2) << "the bar's family";
    EXPECT_EQ(bar->GetLines().GetItem(0)->DisplayUnit, suStock);
    EXPECT_DOUBLE_EQ(bar->GetLines().GetItem(0)->TransferAmount(), 0);
    bar->DoAutoPopulate(suStock, 8);
    EXPECT_EQ(bar->GetLines().GetCount(), 2) << "a second call adds nothing, whatever the family";
}

// Three destinations stored, read back, written as a file and read from it: the same transfer.
TEST_P(StockTransfers, ThreeDestinationsExportAndImportBackEqual)
{
    TStockTransferDynamic d;
    FillThreeWay(d);
    TmgrStockTransfer out;
    d.ExportTransfers(out);
    ASSERT_EQ(out.GetCount(), 3);
    for (int i = 0; i < out.GetCount(); ++i)
        out.GetItem(i)->Save();
    EXPECT_EQ(Count("tblStockTransfer"), 3);
    EXPECT_EQ(Count("tblStockTransferItem"), 4);
    EXPECT_DOUBLE_EQ(Balance(10, ale_->ID), -30);
    EXPECT_DOUBLE_EQ(Balance(13, crisps_->ID), 50) << "the line's quantity and its extra base units";

    TmgrStockTransfer stored;
    stored.Load();
    TStockTransferDynamic back;
    back.ImportTransfers(stored, true, false, false);
    EXPECT_EQ(Moves(back), Moves(d));
    EXPECT_EQ(back.SourceComments, d.SourceComments);

    // Modified and exported again: the stored transfers and items are updated, not added.
    TmgrStockTransfer again;
    back.ExportTransfers(again);
    for (int i = 0; i < again.GetCount(); ++i) {
        EXPECT_NE(again.GetItem(i)->ID, 0);
        again.GetItem(i)->Save();
    }
    EXPECT_EQ(Count("tblStockTransfer"), 3);
    EXPECT_EQ(Count("tblStockTransferItem"), 4);

    QTemporaryDir dir;
    const QString path = dir.filePath("transfer.txt");
    ASSERT_TRUE(ExportStockTransferFile(d, path));
    TStockTransferDynamic fromFile;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString error;
    ASSERT_TRUE(fromFile.ImportTransferText(QString::fromUtf8(f.readAll()), &error)) << error.toStdString();
    EXPECT_EQ(fromFile.ExportTransferText(), d.ExportTransferText());

    EXPECT_EQ(ImportStockTransferFile(path), 3) << "the file posts three new transfers";
    EXPECT_EQ(Count("tblStockTransfer"), 6);
    EXPECT_DOUBLE_EQ(Balance(10, ale_->ID), -60);
}

TEST_P(StockTransfers, RemovedLinesAndReversalsExportAsTheyMust)
{
    TStockTransferDynamic d;
    FillThreeWay(d);
    d.TransferState = tsPending;
    TmgrStockTransfer out;
    d.ExportTransfers(out);
    for (int i = 0; i < out.GetCount(); ++i)
        out.GetItem(i)->Save();

    TmgrStockTransfer stored;
    stored.Load();
    TStockTransferDynamic edit;
    edit.ImportTransfers(stored, true, false, false);
    edit.SetDestLocation(12, false); // a removed destination exports nothing
    TStockTransferDynamicLocationStock* cider = edit.SetDestLocation(11, true)->GetLines().ObjectByStockID(cider_->ID);
    const int ciderItem = cider->ID;
    cider->SetRemoved();
    TmgrStockTransfer changed;
    edit.ExportTransfers(changed);
    ASSERT_EQ(changed.GetCount(), 2);
    for (int i = 0; i < changed.GetCount(); ++i)
        changed.GetItem(i)->Save();
    EXPECT_DOUBLE_EQ(Scalar("select BaseUnitQty from tblStockTransferItem where ID = ?", {ciderItem}).toDouble(), 0)
        << "a removed line is updated to nothing, not deleted";

    TStockTransferDynamic reverse;
    reverse.ImportTransfers(stored, true, true, true);
    TmgrStockTransfer reversed;
    reverse.ExportTransfers(reversed);
    ASSERT_EQ(reversed.GetCount(), 3);
    for (int i = 0; i < reversed.GetCount(); ++i) {
        const TStockTransfer* t = reversed.GetItem(i);
        EXPECT_EQ(t->ID, 0) << "a new transfer";
        for (int j = 0; j < t->Items->GetCount(); ++j) {
            EXPECT_EQ(t->Items->GetItem(j)->ID, 0);
            EXPECT_LT(t->Items->GetItem(j)->BaseUnitQty, 0);
        }
    }
    EXPECT_FALSE(TStockTransferDynamic().HasTransferItems());
    EXPECT_TRUE(reverse.HasTransferItems());
}

TEST_P(StockTransfers, AFileWithABadLineIsReportedByLineAndPostsNothing)
{
    TStockTransferDynamic good;
    FillThreeWay(good);
    const QStringList lines = good.ExportTransferText().split('\n');
    const QString item = QStringLiteral("ITEM\t%1\t5\t0").arg(ale_->ID);
    struct Case {
        const char* name;
        int at;       // the line replaced (1-based); 0 adds `line` at the end
        QString line; // the bad line
        const char* says;
    };
    const std::vector<Case> cases = {
        {"unknown record", 3, "ITEMS\t1\t2\t3", "line 3: unknown record"},
        {"too few fields", 2, "DEST", "line 2: DEST has 1 fields"},
        {"quantity not a number", 4, QStringLiteral("ITEM\t%1\tsix\t0").arg(ale_->ID), "line 4: quantity \"six\""},
        {"quantity not finite", 4, QStringLiteral("ITEM\t%1\tinf\t0").arg(ale_->ID), "line 4: quantity \"inf\""},
        {"no such item", 0, "ITEM\t999\t1\t0", "stock item 999 does not exist"},
        {"item twice", 0, QStringLiteral("ITEM\t%1\t1\t0").arg(crisps_->ID), "given twice"},
        {"no such destination", 0, "DEST\t77", "destination 77 does not exist"},
        {"negative key", 0, "DEST\t-11", "destination \"-11\" is not a valid key"},
        {"broken escape", 1, lines[0].section('\t', 0, 10) + "\tbad \\q", "line 1: text"},
        {"bad state", 1, QString(lines[0]).replace("\tC\t", "\tQ\t"), "line 1: state \"Q\""},
        {"item first", 1, item, "line 1: ITEM before the transfer header"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList text = lines;
        if (c.at == 0)
            text.insert(text.size() - 1, c.line);
        else
            text[c.at - 1] = c.line;
        const QString path = dir.filePath("bad.txt");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.join('\n').toUtf8());
        f.close();
        QString error;
        EXPECT_EQ(ImportStockTransferFile(path, &error), -1);
        EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
        if (c.at == 0) {
            EXPECT_TRUE(error.contains(QStringLiteral("line %1:").arg(text.size() - 1))) << error.toStdString();
        }
        EXPECT_TRUE(error.contains("nothing posted"));
    }
    EXPECT_EQ(ImportStockTransferFile(dir.filePath("missing.txt")), -1);
    EXPECT_EQ(Count("tblStockTransfer"), 0);
    EXPECT_EQ(Count("tblStockTransferItem"), 0);
    EXPECT_EQ(Count("tblLocationStockMovement"), 0);

    TStockTransferDynamic kept;
    FillThreeWay(kept);
    QString error;
    EXPECT_FALSE(kept.ImportTransferText("TRANSFER\tonly", &error));
    EXPECT_EQ(kept.ExportTransferText(), good.ExportTransferText()) << "a failed read changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Engines, StockTransfers, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
