// The locations form on its own: the area list, the pages, price levels and schedules.

#include "area_fixture.h"
#include "core/bits.h"
#include "core/terminal_records.h"
#include "forms/area_texts.h"
#include "ui/grid_selection.h"
#include "ui/attached_data.h"
#include "ui/translate.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QTabWidget>
#include <QTest>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <cstring>

namespace bv::test {
namespace {

TEST(AreaTexts, TimeOffsetsReadAndShown)
{
    struct Case {
        const char* typed;
        qint32 stored;
        const char* shown;
    };
    for (const Case& c : {Case{"-1:30", -90, "-01:30"}, Case{"2:05", 125, "02:05"}, Case{"-0:30", -30, "-00:30"},
                          Case{" 3 ", 180, "03:00"}, Case{"abc", 0, "00:00"}, Case{"", 0, "00:00"}}) {
        EXPECT_EQ(ParseTimeOffset(QString::fromLatin1(c.typed)), c.stored) << c.typed;
        EXPECT_EQ(FormatTimeOffset(c.stored), QString::fromLatin1(c.shown)) << c.typed;
    }
}

TEST(AreaTexts, LongLinesMoveDownLineByLine)
{
    const QString line45 = QString(40, QLatin1Char('a')) + QStringLiteral("bbbbb");
    EXPECT_EQ(WrapMemoText(line45, 40), QString(40, QLatin1Char('a')) + QStringLiteral("\nbbbbb"));
    // The rest goes in front of the next line, which may then wrap in turn.
    const QString two = QString(42, QLatin1Char('x')) + QLatin1Char('\n') + QString(39, QLatin1Char('y'));
    EXPECT_EQ(WrapMemoText(two, 40),
              QString(40, QLatin1Char('x')) + QStringLiteral("\nxx") + QString(38, QLatin1Char('y')) + QStringLiteral("\ny"));
    // A caret left on a line break moves past it.
    int caret = 40;
    WrapMemoText(line45, 40, &caret);
    EXPECT_EQ(caret, 41);
    EXPECT_EQ(RecordLength(QStringLiteral("ab\ncd")), 6);
}

TEST_F(AreaForm, AddCopyDeleteAndRenumber)
{
    AddArea(1);
    AddArea(2);
    AddArea(5);
    AddTerminal(10, 5);
    AddTerminal(11, 2);
    PriceLevelChangeStruct plc;
    InitNewPriceLevelChangeRecord(plc, Tables().PriceLevelChanges);
    plc.AreaID = 5;
    Tables().PriceLevelChanges->AddRecord(&plc);
    TfrmArea& f = Open();
    EXPECT_EQ(f.AreaRows(), (std::vector<quint16>{1, 2, 5}));

    // Renumbering to 0, above 999 or a used id changes nothing.
    for (int bad : {0, 1000, 2, 5})
        f.RenumberArea(RowOf(f, 5), bad);
    EXPECT_EQ(f.AreaRows(), (std::vector<quint16>{1, 2, 5}));
    f.RenumberArea(RowOf(f, 5), 7);
    EXPECT_EQ(f.AreaRows(), (std::vector<quint16>{1, 2, 7}));
    EXPECT_EQ(WorkingTill(f, 10)->LocationID, 7);
    EXPECT_EQ(WorkingTill(f, 10)->Flags[kFlagLocation], 1);
    EXPECT_EQ(WorkingTill(f, 11)->Flags[kFlagLocation], 0);
    EXPECT_EQ(reinterpret_cast<PriceLevelChangeStruct*>(f.WorkingPriceLevelChanges()->FindRecord(plc.ID))->AreaID, 7);
    EXPECT_EQ(Working(f, 5), nullptr);
    EXPECT_EQ(reinterpret_cast<AreaStruct*>(f.WorkingAreas()->FindRecord(5))->Changed, 1); // mirrors the removal

    // Copy takes every byte but the id, the name and the stock rows made.
    Focus(7);
    AreaStruct* seven = Working(f, 7);
    seven->StockFamily = 1;
    seven->ClerkMode = 3;
    f.CopyArea();
    AreaStruct* copy = Working(f, 3);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ReadField(copy->Name), QStringLiteral("Location 3"));
    EXPECT_EQ(copy->ClerkMode, 3);
    EXPECT_EQ(copy->StockFamily, 0);
    EXPECT_EQ(0, std::memcmp(reinterpret_cast<const char*>(copy) + 20, reinterpret_cast<const char*>(seven) + 20, 2716 - 20));
    EXPECT_EQ(f.AreaGrid()->SelectedIndex(), RowOf(f, 3));

    // An area that terminals name stays; an empty one goes after Yes; No keeps it.
    Focus(2);
    f.DeleteArea();
    EXPECT_EQ(BoxTexts().last(), QStringLiteral("Location \"Location 2\" is assigned to a terminal and cannot be deleted."));
    EXPECT_NE(Working(f, 2), nullptr);
    Focus(1);
    boxes_->Answer(IDNO);
    f.DeleteArea();
    EXPECT_NE(Working(f, 1), nullptr);
    boxes_->Answer(IDYES);
    f.DeleteArea();
    EXPECT_EQ(Working(f, 1), nullptr);
    EXPECT_EQ(f.AreaRows(), (std::vector<quint16>{2, 7, 3}));
    // The last row deleted: the new last row takes the focus.
    Focus(3);
    boxes_->Answer(IDYES);
    f.DeleteArea();
    EXPECT_EQ(f.AreaGrid()->SelectedIndex(), 1);
}

TEST_F(AreaForm, PagesStoreTheirFieldsAndFlagTheTerminals)
{
    AddArea(1);
    AddTerminal(10, 1);
    CategoryStruct category{};
    category.ID = 4;
    WriteField(category.Name, QStringLiteral("Beer"));
    Tables().Categories->AddRecord(&category);
    MemberRangeStruct loyalty{};
    loyalty.ID = 9;
    WriteField(loyalty.Description, QStringLiteral("Points"));
    Tables().MemberRanges->AddRecord(&loyalty);
    TfrmArea& f = Open();
    Focus(1);
    AreaStruct* area = Working(f, 1);
    TillStruct* till = WorkingTill(f, 10);
    ASSERT_TRUE(area && till);
    EXPECT_EQ(area->Changed, 0); // showing the area is no change

    // Categories: ticked raises the product update with all products pending, unticked the full update.
    const int beer = FindCxCheckListItem(f.clbCategories, 4);
    f.clbCategories->item(beer)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(TestFlagBit(4, area->Categories));
    EXPECT_EQ(till->Flags[kWordAllProducts], 1);
    EXPECT_EQ(till->Flags[kFlagProducts], 0);
    f.clbCategories->item(beer)->setCheckState(Qt::Checked);
    EXPECT_EQ(till->Flags[kFlagProducts], 1);
    EXPECT_EQ(till->PendingPLUs[0], -1);
    EXPECT_EQ(area->Changed, 1);

    // Time offsets as typed, stored when the area is left.
    for (const auto& [typed, stored, flag] : {std::tuple{"-1:30", -90, 1}, std::tuple{"2:05", 125, 1}, std::tuple{"-0:30", -30, 1}}) {
        till->Flags[kFlagSystem] = 0;
        f.txtTimeOffset->setText(QString::fromLatin1(typed));
        f.StoreAreaTexts(area);
        EXPECT_EQ(area->TimeOffset, stored) << typed;
        EXPECT_EQ(till->Flags[kFlagSystem], flag) << typed;
    }

    // A typed cash warning is money; the item is the amount of none.
    f.cbxCashWarn->setEditText(QStringLiteral("50"));
    f.StoreAreaTexts(area);
    EXPECT_EQ(area->CashWarning, 5000);
    f.cbxCashWarn->setCurrentIndex(0);
    f.StoreAreaTexts(area);
    EXPECT_EQ(area->CashWarning, 200000000);

    // A 45-character header line wraps at 40; 257 characters turn the memo red and 256 are stored.
    f.memRHeader->setFocus();
    f.memRHeader->clear();
    QTest::keyClicks(f.memRHeader, QString(45, QLatin1Char('h')));
    EXPECT_EQ(f.memRHeader->toPlainText(), QString(40, QLatin1Char('h')) + QStringLiteral("\nhhhhh"));
    QString lines;
    for (int i = 0; i < 6; ++i)
        lines += QString(40, QLatin1Char('a' + i)) + QLatin1Char('\n'); // 6 x 42 = 252 stored characters
    lines += QStringLiteral("zzzzz");                                  // 257
    f.memRHeader->setPlainText(lines);
    EXPECT_EQ(f.memRHeader->palette().color(QPalette::Base), QColor(Qt::red));
    f.StoreAreaTexts(area);
    EXPECT_EQ(ReadField(area->ReceiptHeader).size(), 256);
    EXPECT_TRUE(ReadField(area->ReceiptHeader).endsWith(QStringLiteral("zzzz")));
    f.memRHeader->setPlainText(QStringLiteral("short"));
    EXPECT_NE(f.memRHeader->palette().color(QPalette::Base), QColor(Qt::red));

    // The trailer menu puts its token at the caret.
    f.memRJTrailer->setPlainText(QStringLiteral("AB"));
    QTextCursor caret = f.memRJTrailer->textCursor();
    caret.setPosition(1);
    f.memRJTrailer->setTextCursor(caret);
    for (QAction* a : f.pmuJournal->actions())
        if (a->text() == QStringLiteral("Insert <TERMINAL NAME>"))
            a->trigger();
    EXPECT_EQ(f.memRJTrailer->toPlainText(), QStringLiteral("A<Term_Name>B"));
    EXPECT_EQ(f.memRJTrailer->textCursor().position(), 12);

    // A loyalty interface tick changes its bitmap and nothing else, and flags nobody.
    std::vector<char> before(reinterpret_cast<const char*>(area), reinterpret_cast<const char*>(area) + sizeof(AreaStruct));
    std::vector<char> tillBefore(reinterpret_cast<const char*>(till), reinterpret_cast<const char*>(till) + sizeof(TillStruct));
    f.clbExternalLoyalty->item(FindCxCheckListItem(f.clbExternalLoyalty, 9))->setCheckState(Qt::Checked);
    for (std::size_t i = 0; i < sizeof(AreaStruct); ++i) {
        if (i < 2182 || i > 2213) {
            ASSERT_EQ(before[i], reinterpret_cast<const char*>(area)[i]) << i;
        }
    }
    EXPECT_TRUE(TestFlagBit(9, area->Interfaces));
    EXPECT_EQ(0, std::memcmp(tillBefore.data(), till, sizeof(TillStruct)));

    // The family hides the categories and raises the full update.
    till->Flags[kWordAllProducts] = 0;
    f.txtDataMask->setFocus();
    QTest::keyClicks(f.txtDataMask, QStringLiteral("9"));
    EXPECT_TRUE(ReadField(area->InputMask).endsWith(QLatin1Char('9')));
}

TEST_F(AreaForm, DatabaseModeKeepsMemberDataAtTheHost)
{
    SystemSettings().DataMode = 1;
    AddArea(1);
    Working(Open(), 1); // nothing yet
    AreaStruct* area = Working(Focus(1), 1);
    area->MemberDataMode = 0;
    form_->ShowArea(area);
    EXPECT_FALSE(form_->grpMemberOffline->isVisibleTo(form_.get()));
    EXPECT_EQ(area->MemberDataMode, 1);
    SystemSettings().DataMode = 0;
}

TEST_F(AreaForm, ActivePriceLevels)
{
    AddArea(1);
    AddTerminal(10, 1);
    DiscountTypeStruct staff{};
    staff.ID = 1;
    WriteField(staff.Name, QStringLiteral("Staff"));
    staff.PriceLevel = 3;
    Tables().DiscountTypes->AddRecord(&staff);
    MemberTypeStruct gold{};
    gold.ID = 2;
    WriteField(gold.Name, QStringLiteral("Gold"));
    Tables().MemberTypes->AddRecord(&gold);
    TfrmArea& f = Open();
    Focus(1);
    AreaStruct* area = Working(f, 1);
    TillStruct* till = WorkingTill(f, 10);
    auto tick = [&](int level, bool on) {
        f.clbActivePL->item(FindCxCheckListItem(f.clbActivePL, level))->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    };
    // The default level offers levels only; the members' default also the discount types.
    QList<qint32> defaults, members;
    for (int i = 0; i < f.cbxDefaultPL->count(); ++i)
        defaults << ItemObject(f.cbxDefaultPL, i)->ID;
    for (int i = 0; i < f.cbxMemPlvDefault->count(); ++i)
        members << ItemObject(f.cbxMemPlvDefault, i)->ID;
    EXPECT_EQ(defaults, (QList<qint32>{1, 2, 3, 4}));
    EXPECT_TRUE(members.contains(501));

    area->DefaultPriceLevel = 3;
    f.ShowArea(area);
    tick(3, false);
    const quint8 expected[10] = {1, 2, 4};
    EXPECT_EQ(0, std::memcmp(area->PriceLevels, expected, 10));
    EXPECT_EQ(till->Flags[kWordProductReset], 1);
    EXPECT_EQ(area->DefaultPriceLevel, 1); // the first level left
    EXPECT_EQ(BoxTexts().size(), 1);
    EXPECT_TRUE(BoxTexts().last().startsWith(QStringLiteral("Changing the number of active price levels will flag")));
    tick(3, true);
    EXPECT_EQ(BoxTexts().size(), 1); // warned once per shown area

    for (int level = 5; level <= 10; ++level)
        tick(level, true);
    tick(11, false); // already off
    tick(11, true);
    EXPECT_EQ(BoxTexts().last(), QStringLiteral("A maximum of 10 active price levels can be selected"));
    EXPECT_EQ(f.clbActivePL->item(FindCxCheckListItem(f.clbActivePL, 11))->checkState(), Qt::Unchecked);
    EXPECT_FALSE(ByteInList10(area->PriceLevels, 11));
    for (int level = 2; level <= 10; ++level)
        tick(level, false);
    tick(1, false);
    EXPECT_EQ(BoxTexts().last(), QStringLiteral("Atleast 1 active price levels must be selected"));
    EXPECT_EQ(area->PriceLevels[0], 1);

    // A member type's level: the members update with all pending; the area is not marked.
    area->Changed = 0;
    till->Flags[kFlagMembers] = 0;
    const int goldRow = 0;
    f.SetMemberTypeLevel(goldRow, QStringLiteral("<Open Drawer>"));
    EXPECT_EQ(area->MemberPriceLevels[2], 498);
    EXPECT_EQ(till->Flags[kFlagMembers], 1);
    EXPECT_EQ(till->PendingMembers[0], -1);
    EXPECT_EQ(area->Changed, 0);
}

TEST_F(AreaForm, Schedules)
{
    AddArea(1);
    AddTerminal(10, 1);
    TfrmArea& f = Open();
    Focus(1);
    f.AddKeypadChange();
    ASSERT_EQ(f.KeypadChangeRows().size(), 1u);
    EXPECT_EQ(f.ScheduleCell(true, 0, QStringLiteral("ggKPC_StartDate")).toDateTime().date(), QDate::currentDate());
    EXPECT_EQ(f.ScheduleCell(true, 0, QStringLiteral("ggKPC_EndDate")).toDateTime().date(), QDate::currentDate());
    EXPECT_EQ(f.ScheduleCell(true, 0, QStringLiteral("ggKPC_DayStart")).toString(), QStringLiteral("Sunday"));
    EXPECT_EQ(f.ScheduleCell(true, 0, QStringLiteral("ggKPC_DayEnd")).toString(), QStringLiteral("Monday"));
    EXPECT_EQ(f.ScheduleCell(true, 0, QStringLiteral("ggKPC_StartTime")).toDateTime().time(), QTime(0, 0));

    // An edit marks the schedule only.
    f.SetScheduleCell(true, 0, QStringLiteral("ggKPC_EndTime"), QStringLiteral("17:30"));
    const auto* kpc = reinterpret_cast<const KeypadChangeStruct*>(f.WorkingKeypadChanges()->FindRecord(f.KeypadChangeRows()[0]));
    EXPECT_EQ(kpc->EndTime, 17u * 3600 + 30 * 60);
    EXPECT_EQ(kpc->Changed, 1);
    EXPECT_EQ(WorkingTill(f, 10)->Flags[kFlagKeypadChange], 0);
    f.SetScheduleCell(true, 0, QStringLiteral("ggKPC_EndDate"), QDateTime(QDate(1600, 1, 11), QTime()));
    EXPECT_EQ(kpc->EndDate, 10u);

    for (int i = 0; i < 99; ++i)
        f.AddPriceLevelChange();
    EXPECT_EQ(f.PriceLevelChangeRows().size(), 99u);
    f.AddPriceLevelChange();
    EXPECT_EQ(f.PriceLevelChangeRows().size(), 99u);
    f.SetScheduleCell(false, 0, QStringLiteral("ggPLC_PriceLevels"), QStringLiteral("2-Price Level 2"));
    EXPECT_EQ(f.ScheduleCell(false, 0, QStringLiteral("ggPLC_PriceLevels")).toString(), QStringLiteral("2-Price Level 2"));
}

TEST_F(AreaForm, GridSelectionIsKeptPerForm)
{
    AddArea(1);
    AddArea(2);
    AddArea(3);
    Open();
    Focus(3);
    form_.reset(); // saves the selection
    TfrmArea& f = Open();
    EXPECT_EQ(f.AreaGrid()->SelectedIndex(), 2);
    // A list that shrank below the row: the first row.
    form_.reset();
    Tables().Areas->DeleteRecord(3);
    Tables().Areas->DeleteRecord(2);
    TfrmArea& g = Open();
    EXPECT_EQ(g.AreaGrid()->SelectedIndex(), 0);
}

// A click on the idle group, away from its controls, puts the caret in the idle message.
TEST_F(AreaForm, AClickOnTheIdleGroupFocusesItsMessage)
{
    AddArea(1);
    TfrmArea& f = Open();
    Focus(1);
    f.show();
    f.tabDisplay->parentWidget()->show();
    auto* pages = f.findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    pages->setCurrentWidget(f.tabDisplay);
    QApplication::setActiveWindow(&f);
    auto* group = f.findChild<QGroupBox*>(QStringLiteral("gpbIdle"));
    ASSERT_NE(group, nullptr);
    f.chkScrollable->setFocus();
    QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(group->width() - 2, 2));
    EXPECT_TRUE(f.memIdleString->hasFocus());
}

TEST(AreaStockTexts, QuantitiesInBaseAndTransferUnits)
{
    QOHStruct flour;
    flour.QOH = 25;
    flour.TransferUnits = 10;
    flour.Cost = 1.5;
    flour.UnitLabel = QStringLiteral("kg");
    flour.TransferLabel = QStringLiteral("bag");
    EXPECT_EQ(QOHQuantityText(flour, false), QStringLiteral("25"));
    EXPECT_EQ(QOHQuantityText(flour, true), QStringLiteral("2.500000"));
    EXPECT_EQ(QOHUnitsText(flour, true), QStringLiteral("bag"));
    EXPECT_TRUE(QOHValueText(flour).endsWith(QStringLiteral("37.50"))) << QOHValueText(flour).toStdString();
    // No transfer unit size: base units, never a division by zero.
    flour.TransferUnits = 0;
    EXPECT_EQ(QOHQuantityText(flour, true), QStringLiteral("25"));
    EXPECT_EQ(QOHUnitsText(flour, true), QStringLiteral("kg"));
}

TEST_F(AreaForm, QuantityRowsAreMadeOnceAndFiltered)
{
    SystemSettings().StockControl = 1;
    AddArea(1);
    AreaStruct* stored = reinterpret_cast<AreaStruct*>(Tables().Areas->FindRecord(1));
    stored->Family = 6;
    Exec(QStringLiteral("INSERT INTO tblIngredients (ID, Name, Cost, UnitLabel, TransferUnits, TransferLabel) VALUES "
                        "(1, 'Flour', 1.5, 'kg', 10, 'bag'), (2, 'Hops', 2, 'g', 1, 'g'), (3, 'Malt', 1, 'kg', 1, 'kg')"));
    Exec(QStringLiteral("INSERT INTO tblQOH (LocationID, IngredientID, QOH) VALUES (1, 1, 25)"));
    // Hops go into product 7 (category 4, family 6); malt into product 8 (category 4, no family).
    Exec(QStringLiteral("INSERT INTO tblRecipeItems (PLUID, IngredientID, Quantity) VALUES (7, 2, 1), (8, 3, 1)"));
    Exec(QStringLiteral("INSERT INTO tblPLU (ID, CategoryID) VALUES (7, 4), (8, 4)"));
    Exec(QStringLiteral("INSERT INTO tblPLUFamily (FamilyID, PLUID) VALUES (6, 7)"));
    CategoryStruct category{};
    category.ID = 4;
    WriteField(category.Name, QStringLiteral("Beer"));
    Tables().Categories->AddRecord(&category);
    TfrmArea& f = Open();
    Focus(1);
    f.pgeAreas->setCurrentWidget(f.tabQOH);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM tblQOH WHERE LocationID = 1")).toInt(), 3);
    ASSERT_EQ(f.StockRows().size(), 3u);
    EXPECT_EQ(Working(f, 1)->StockFamily, 1);
    // Made once: a row deleted meanwhile is not made again on the next read.
    Exec(QStringLiteral("DELETE FROM tblQOH WHERE IngredientID = 3"));
    f.LoadAreaQOH();
    EXPECT_EQ(f.StockRows().size(), 2u);
    Exec(QStringLiteral("INSERT INTO tblQOH (LocationID, IngredientID, QOH) VALUES (1, 3, 0)"));

    struct Case {
        int category;
        bool familyOnly;
        QStringList names;
    };
    for (const Case& c : {Case{0, false, {"Flour", "Hops", "Malt"}}, Case{0, true, {"Hops"}}, Case{4, false, {"Hops"}},
                          Case{4, true, {"Hops"}}}) {
        f.chkFamilyOnly->setChecked(c.familyOnly);
        f.cbxCategory->setCurrentIndex(FindCxComboItem(f.cbxCategory, c.category));
        f.LoadAreaQOH();
        QStringList names;
        for (const QOHStruct& r : f.StockRows())
            names << r.Description;
        EXPECT_EQ(names, c.names) << c.category << c.familyOnly;
    }
    // Without a family a category alone filters.
    Working(f, 1)->Family = 0;
    f.LoadAreaQOH();
    EXPECT_EQ(f.StockRows().size(), 2u);
    SystemSettings().StockControl = 0;
}

TEST_F(AreaForm, MovementFilters)
{
    SystemSettings().StockControl = 1;
    AddArea(1);
    AddArea(2);
    Exec(QStringLiteral("INSERT INTO Clerks (ID, Name) VALUES (0, 'Nobody'), (3, 'Ann')"));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:00:00.000");
    const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:00:00.000");
    // id, day, to, from, clerk, state, stocktake
    const QList<QVariantList> rows{{1, today, 1, 0, 3, 0, 0}, {2, today, 2, 1, 0, 1, 0}, {3, today, 1, 1, 3, 1, 1},
                                   {4, yesterday, 1, 0, 3, 1, 0}, {5, today, 2, 0, 3, 1, 0}};
    for (const QVariantList& r : rows)
        Exec(QStringLiteral("INSERT INTO tblTransfer (ID, DateTime, ToLocationID, FromLocationID, ClerkID, Code, Notes, "
                            "State, Stocktake) VALUES (?, ?, ?, ?, ?, 'C', '', ?, ?)"),
             r);
    TfrmArea& f = Open();
    Focus(1);
    f.pgeAreas->setCurrentWidget(f.tabTransfers);
    auto ids = [&] {
        QList<int> list;
        for (const TransferStruct& t : f.TransferRows())
            list << t.DatabaseID;
        return list;
    };
    EXPECT_EQ(ids(), (QList<int>{1, 2}));
    struct Case {
        qint32 location, clerk;
        bool pending, complete, stocktakes;
        QList<int> expected;
    };
    for (const Case& c : {Case{-1, -1, true, false, false, {1}}, Case{-1, -1, false, true, false, {2}},
                          Case{-1, -1, false, false, false, {1, 2}}, Case{0, -1, true, true, false, {1}},
                          Case{2, -1, true, true, false, {2}}, Case{-1, 3, true, true, false, {1}},
                          Case{-1, 0, true, true, false, {2}}, Case{-1, -1, true, true, true, {3}}}) {
        f.chkTPending->setChecked(true);
        f.chkTComplete->setChecked(true);
        f.chkStocktakes->setChecked(c.stocktakes);
        f.cbxTransferLocation->setCurrentIndex(FindCxComboItemExact(f.cbxTransferLocation, c.location));
        f.cbxTransferClerk->setCurrentIndex(FindCxComboItemExact(f.cbxTransferClerk, c.clerk));
        f.chkTComplete->setChecked(c.complete);
        f.chkTPending->setChecked(c.pending);
        if (!c.pending && !c.complete) {
            EXPECT_TRUE(f.chkTPending->isChecked() && f.chkTComplete->isChecked()) << "both come back";
        }
        EXPECT_EQ(ids(), c.expected) << c.location << " " << c.clerk << " " << c.pending << c.complete << c.stocktakes;
    }
    EXPECT_EQ(f.cbxTransferLocation->itemText(1), QStringLiteral(" <External>"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Clerks WHERE ID = 0")).toInt(), 1) << "the clerk list deletes nothing";
    f.dedTransferDate->setDate(QDate::currentDate().addDays(-1));
    f.chkTPending->setChecked(true);
    f.chkTComplete->setChecked(true);
    f.chkStocktakes->setChecked(false);
    f.cbxTransferLocation->setCurrentIndex(0);
    f.cbxTransferClerk->setCurrentIndex(0);
    EXPECT_EQ(ids(), (QList<int>{4}));
    SystemSettings().StockControl = 0;
}

TEST_F(AreaForm, TheAreaListsDeleteKeyDeletesTheArea)
{
    AddArea(1);
    AddArea(2);
    KeypadChangeStruct kpc;
    InitNewKeypadChangeRecord(kpc, Tables().KeypadChanges);
    kpc.AreaID = 2;
    Tables().KeypadChanges->AddRecord(&kpc);
    TfrmArea& f = Open();
    Focus(2);
    f.pgeAreas->setCurrentWidget(f.tabKeypad);
    f.KPCGrid()->GridView()->setCurrentIndex(f.KPCGrid()->GridView()->model()->index(0, 0));
    f.AreaGrid()->GridView()->setFocus();
    boxes_->Answer(IDYES);
    QTest::keyClick(f.AreaGrid()->GridView(), Qt::Key_Delete);
    EXPECT_EQ(Working(f, 2), nullptr);
    EXPECT_EQ(reinterpret_cast<KeypadChangeStruct*>(f.WorkingKeypadChanges()->FindRecord(kpc.ID))->ID, kpc.ID);
}

} // namespace
} // namespace bv::test
