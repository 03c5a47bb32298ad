// The callback grid: only shown cells are asked, list indexes survive sorting and filtering,
// the "%" rule, footers, the display table, layout round trip, export of the selection, the
// cell editors of combo, date and memo columns, and grouping with the group-by box.

#include "ui_fixture.h"

#include "ui/grid_cell_editors.h"
#include "ui/grid_director.h"
#include "ui/grid_groups.h"
#include "ui/grid_selection.h"
#include "modal_driver.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <set>

namespace bv::test {
namespace {

class UiGrid : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        SetTranslateHook({});
        grid_ = std::make_unique<TcxGrid>();
        grid_->resize(600, 300);
        director_ = std::make_unique<TDevExQuantumGridDirector>(grid_.get(), false);
    }
    void TearDown() override
    {
        director_.reset();
        grid_.reset();
        UiTest::TearDown();
    }
    // Rows "item <n>" with amount n - 10 in column 1.
    void Rows(int count)
    {
        count_ = count;
        director_->AddField("Name", "Name", 120);
        director_->AddFieldCurrency("Amount", "Amount", 90, {}, 2);
        director_->AssignDataSource(
            [this](int row, int column) {
                ++asked_;
                if (director_->FieldNameByIndex(column) == "Name")
                    return QVariant(QStringLiteral("item %1").arg(row));
                return QVariant(double(row - 10));
            },
            [this] { return count_; });
    }
    void Paint()
    {
        grid_->show();
        grid_->grab();
    }

    std::unique_ptr<TcxGrid> grid_;
    std::unique_ptr<TDevExQuantumGridDirector> director_;
    int count_ = 0;
    int asked_ = 0;
};

TEST_F(UiGrid, CombosDatesAndMemosAreEditedInTheirOwnEditors)
{
    std::vector<QVariant> stored{QStringLiteral("Keg"), QDateTime(QDate(2026, 3, 4), QTime(0, 0)), QStringLiteral("first line"),
                                 QStringLiteral("plain")};
    director_->AddFieldCombo("Unit", "Unit", 80, {}, {"Bottle", "Keg", "Case"}, false);
    director_->AddFieldDateTime("Day", "Day", 100, {}, false);
    director_->AddFieldMemo("Notes", "Notes", 140);
    director_->AddField("Name", "Name", 80);
    for (const char* name : {"Unit", "Day", "Notes", "Name"})
        director_->SetFieldEditable(name, true, false);
    director_->AssignDataSource([&](int, int column) { return stored[std::size_t(column)]; }, [] { return 1; });
    director_->AssignDataUpdate([&](int, int column, const QVariant& value) { stored[std::size_t(column)] = value; });
    Paint();
    QTableView* view = grid_->View();
    view->setItemDelegate(new TGridCellEditors(director_.get(), view));
    const auto open = [&](int column) {
        const QModelIndex index = view->model()->index(0, column);
        view->setCurrentIndex(index);
        view->edit(index);
        QApplication::processEvents();
        return QApplication::focusWidget(); // the editor just opened (a closed one may linger until deleted)
    };

    // The delegate commits on Enter once the editor has had the key.
    const auto press = [](QWidget* editor, Qt::Key key) {
        QTest::keyClick(editor, key);
        QApplication::processEvents();
    };
    auto* combo = qobject_cast<QComboBox*>(open(0));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), "Keg");
    combo->setCurrentIndex(2);
    press(combo, Qt::Key_Return);
    EXPECT_EQ(stored[0].toString(), "Case");

    auto* day = qobject_cast<QDateTimeEdit*>(open(1));
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->date(), QDate(2026, 3, 4));
    EXPECT_TRUE(day->calendarPopup());
    day->setDate(QDate(2026, 3, 9));
    press(day, Qt::Key_Return);
    EXPECT_EQ(stored[1].toDateTime(), QDateTime(QDate(2026, 3, 9), QTime(0, 0))) << "a date column keeps no time";

    auto* memo = qobject_cast<QPlainTextEdit*>(open(2));
    ASSERT_NE(memo, nullptr);
    EXPECT_GE(memo->height(), memo->fontMetrics().height() * 4) << "a memo opens several lines high";
    EXPECT_EQ(memo->toPlainText(), "first line");
    memo->setPlainText(QStringLiteral("first line\nsecond line"));
    Grab(*grid_, QStringLiteral("grid_memo_editor"));
    press(memo, Qt::Key_Tab);
    EXPECT_EQ(stored[2].toString(), "first line\nsecond line");

    auto* line = qobject_cast<QLineEdit*>(open(3));
    ASSERT_NE(line, nullptr) << "other kinds keep the plain editor";
    line->setText(QStringLiteral("changed"));
    press(line, Qt::Key_Return);
    EXPECT_EQ(stored[3].toString(), "changed");
}

TEST_F(UiGrid, GroupedRowsShowUnderTheirCaptionsAndStillHandBackListIndexes)
{
    const QStringList places{"North", "South", "North", "East", "South", "North"};
    director_->AddField("Name", "Name", 120);
    director_->AddField("Place", "Place", 90);
    director_->AssignDataSource(
        [&](int row, int column) {
            return column == 0 ? QVariant(QStringLiteral("item %1").arg(row)) : QVariant(places[row]);
        },
        [&] { return int(places.size()); });
    director_->SetOptionGrouping(true);
    Paint();
    QWidget* box = grid_->GroupBox();
    ASSERT_TRUE(box->isVisible());
    EXPECT_NE(box->findChild<QWidget*>("GroupByHint"), nullptr) << "the hint while nothing is grouped";
    QTableView* view = grid_->View();
    const auto captions = [&] {
        QStringList texts;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (director_->Groups()->IsCaption(r))
                texts << view->model()->index(r, 0).data().toString().trimmed();
        return texts;
    };

    // A header dropped on the box groups by its column.
    QMimeData mime;
    mime.setData("application/x-bv-grid-column", "Place");
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject*>(box)->event(&drop); // as a drag ends on it (the application passes no drop without a drag)
    EXPECT_EQ(director_->GroupedFields(), QStringList{"Place"});
    EXPECT_EQ(captions(), (QStringList{"- Place : East", "- Place : North", "- Place : South"}));
    EXPECT_EQ(view->model()->rowCount(), 9);
    EXPECT_TRUE(view->isColumnHidden(1)) << "a grouped column shows in the captions";
    EXPECT_EQ(director_->VisibleRows(), (std::vector<int>{3, 0, 2, 5, 1, 4}));
    EXPECT_NE(box->findChild<QWidget*>("Group_Place"), nullptr);
    Grab(*grid_, QStringLiteral("grid_grouped"));

    // Sorting works inside the groups; selections give list indexes, never a caption.
    director_->ApplyFieldSorted("Name", false);
    EXPECT_EQ(director_->VisibleRows(), (std::vector<int>{3, 5, 2, 0, 4, 1}));
    view->selectAll();
    EXPECT_EQ(director_->SelectedRows().size(), 6u);
    view->clearSelection();
    FocusGridCell(*director_, 2, true);
    EXPECT_EQ(director_->SelectedRows(), std::vector<int>{2});
    EXPECT_EQ(director_->SelectedIndex(), 2);
    EXPECT_EQ(director_->Proxy()->mapToSource(view->currentIndex()).row(), 2) << "callers mapping the view's index";

    // A click on a caption folds its group, another unfolds it.
    const auto clickRow = [&](int row) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
    };
    clickRow(2); // "North"
    EXPECT_EQ(director_->VisibleRows(), (std::vector<int>{3, 4, 1}));
    EXPECT_EQ(captions()[1], "+ Place : North");
    clickRow(2);
    EXPECT_EQ(director_->VisibleRows().size(), 6u);

    // The grouping is part of the layout.
    director_->SaveToRegistry("\\Software\\Vemra POS\\Morvessa\\Grids\\frmTest\\ggGroups\\");
    {
        TcxGrid other;
        TDevExQuantumGridDirector again(&other, false);
        again.AddField("Name", "Name", 120);
        again.AddField("Place", "Place", 90);
        again.LoadFromRegistry("\\Software\\Vemra POS\\Morvessa\\Grids\\frmTest\\ggGroups\\");
        EXPECT_EQ(again.GroupedFields(), QStringList{"Place"});
    }

    // A click on the box's chip ungroups.
    QTest::mouseClick(box->findChild<QToolButton*>("Group_Place"), Qt::LeftButton);
    EXPECT_TRUE(director_->GroupedFields().isEmpty());
    EXPECT_EQ(view->model()->rowCount(), 6);
    EXPECT_FALSE(view->isColumnHidden(1));
    EXPECT_EQ(director_->VisibleRows(), (std::vector<int>{5, 4, 3, 2, 1, 0}));
}

TEST_F(UiGrid, OnePaintAsksOnlyTheVisibleCellsOfAHundredThousandRows)
{
    Rows(100000);
    director_->RefreshGrid();
    Paint();
    director_->DataSource()->AskedRows.clear();
    grid_->View()->viewport()->grab();
    const auto& asked = director_->DataSource()->AskedRows;
    ASSERT_FALSE(asked.empty());
    const int perPage = grid_->View()->viewport()->height() / grid_->View()->verticalHeader()->defaultSectionSize() + 2;
    const std::set<int> rows(asked.begin(), asked.end());
    EXPECT_LE(int(rows.size()), perPage);
    EXPECT_LT(*rows.rbegin(), perPage);
}

TEST_F(UiGrid, SortedAndFilteredRowsHandBackListIndexes)
{
    Rows(30);
    director_->RefreshGrid();
    director_->ApplyFieldSorted("Amount", false);
    QTableView* view = grid_->View();
    view->setCurrentIndex(view->model()->index(0, 0));
    EXPECT_EQ(director_->SelectedIndex(), 29) << "the highest amount is the last list row";

    director_->ApplyLikeFilter("Name", "%2");
    EXPECT_EQ(director_->FilterValue("Name"), "%2%");
    std::vector<int> shown = director_->VisibleRows();
    EXPECT_EQ(shown, (std::vector<int>{29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 12, 2}));
    view->clearSelection();
    view->selectionModel()->select(view->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->selectionModel()->select(view->model()->index(11, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(director_->SelectedRows(), (std::vector<int>{28, 2}));
}

TEST_F(UiGrid, TheLikeRuleWrapsTextInWildcards)
{
    Rows(1);
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"%cola", "%cola%"}, {"cola%", "%cola%"}, {"cola", "%cola%"}, {"", ""}};
    for (const auto& c : cases) {
        director_->ApplyLikeFilter("Name", c.typed);
        EXPECT_EQ(director_->FilterValue("Name"), c.stored) << c.typed;
    }
    director_->ApplyLikeFilter("Name", "ITEM");
    EXPECT_EQ(director_->VisibleRows().size(), 1u) << "case does not matter";
    director_->AddField("Stock Code", "Code", 50);
    EXPECT_EQ(director_->FieldByName("Stock Code"), nullptr) << "a name with a blank makes no column";
}

TEST_F(UiGrid, FootersCountRowsAndAddAmountsWithTheSitesSign)
{
    Rows(7); // amounts -10 .. -4: -49
    director_->SetFieldSummary("Name", true, {});
    director_->SetFieldSummary("Amount", false, {});
    director_->RefreshGrid();
    EXPECT_EQ(director_->FooterText("Name"), "Rows : 7");
    EXPECT_EQ(director_->FooterText("Amount"), "Total : -$49.00");
    count_ = 3;
    director_->AssignDataSource([](int, int c) { return c == 1 ? QVariant(-4.0) : QVariant("x"); }, [this] { return count_; });
    director_->RefreshGrid();
    EXPECT_EQ(director_->FooterText("Amount"), "Total : -$12.00");
    TDevExQuantumGridDirector::SetCurrencySymbolSource([] { return QStringLiteral("£"); });
    director_->RefreshGrid();
    EXPECT_EQ(director_->FooterText("Amount"), "Total : -£12.00");
    TDevExQuantumGridDirector::SetCurrencySymbolSource({});
}

TEST_F(UiGrid, DisplayTable)
{
    TGridColumn c;
    const struct {
        TGridColumnKind kind;
        int decimals;
        QVariant value;
        const char* shown;
    } cases[] = {
        {TGridColumnKind::Float, 3, 0.25, "0.250"},         {TGridColumnKind::Float, 1, QVariant(), "0.0"},
        {TGridColumnKind::Float, 0, QVariant(), "0"},        {TGridColumnKind::Currency, 0, 1234.4, "$1234"},
        {TGridColumnKind::Currency, 0, 0.0, "$0"},           {TGridColumnKind::Currency, 3, 0.25, "$0.250"},
        {TGridColumnKind::Currency, 3, 12.5, "$12.500"},     {TGridColumnKind::Currency, 2, -12.0, "-$12.00"},
        {TGridColumnKind::Percentage, 2, 12.5, "12.50%"},    {TGridColumnKind::Percentage, 0, QVariant(), "0%"},
        {TGridColumnKind::DateTime, 0, QVariant(), ""},
    };
    for (const auto& x : cases) {
        c.Kind = x.kind;
        c.Tag = x.decimals;
        EXPECT_EQ(director_->DisplayText(c, x.value), x.shown) << x.shown;
    }
}

TEST_F(UiGrid, ALayoutSurvivesARoundTripAndKeepsNewColumns)
{
    Rows(5);
    const QString key = "Software\\Vemra POS\\Orbisane\\Test\\GridControl\\";
    grid_->View()->horizontalHeader()->resizeSection(0, 222);
    director_->SetFieldVisible("Amount", false);
    director_->ApplyLikeFilter("Name", "item 3");
    director_->ApplyFieldSorted("Name", false);
    director_->SaveToRegistry(key);

    TcxGrid other;
    TDevExQuantumGridDirector again(&other, false);
    again.AddField("Name", "Name", 120);
    again.AddFieldCurrency("Amount", "Amount", 90, {}, 2);
    again.AddField("Added", "Added later", 77);
    again.AssignDataSource([](int r, int) { return QVariant(QStringLiteral("item %1").arg(r)); }, [] { return 5; });
    again.LoadFromRegistry(key);
    EXPECT_EQ(other.View()->horizontalHeader()->sectionSize(0), 222);
    EXPECT_TRUE(other.View()->horizontalHeader()->isSectionHidden(1));
    EXPECT_FALSE(other.View()->horizontalHeader()->isSectionHidden(2));
    EXPECT_EQ(other.View()->horizontalHeader()->sectionSize(2), 77);
    EXPECT_EQ(again.FilterValue("Name"), "%item 3%");
    EXPECT_EQ(again.Proxy()->sortColumn(), 0);
}

TEST_F(UiGrid, ExportWritesTheSelectedRowsAndReportsAFailure)
{
    Rows(5);
    director_->RefreshGrid();
    QTableView* view = grid_->View();
    view->selectionModel()->select(view->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->selectionModel()->select(view->model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTemporaryDir dir;
    ASSERT_TRUE(director_->ExportGrid(dir.filePath("rows.txt"), etText));
    QFile text(dir.filePath("rows.txt"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_EQ(text.readAll(), "item 1,-$9.00\nitem 3,-$7.00\n");
    ASSERT_TRUE(director_->ExportGrid(dir.filePath("rows.xlsx"), etExcel));
    QFile book(dir.filePath("rows.xlsx"));
    ASSERT_TRUE(book.open(QIODevice::ReadOnly));
    const QByteArray bytes = book.readAll();
    EXPECT_TRUE(bytes.startsWith("PK\x03\x04"));
    EXPECT_TRUE(bytes.contains("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(bytes.contains("item 3"));
    QString error;
    EXPECT_FALSE(director_->ExportGrid(dir.filePath("missing/rows.txt"), etText, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/rows.txt")));
}

TEST_F(UiGrid, BandsAndTheFilterRowAreDrawnOverTheColumns)
{
    Rows(40);
    director_->AddBand("Item");
    director_->SetFieldBand("Name", "Item");
    director_->SetFieldBand("Amount", "Item");
    EXPECT_TRUE(director_->BandByName("Item"));
    director_->SetOptionBand(true);
    director_->SetOptionFilterRow(true);
    director_->SetFieldSummary("Amount", false, {});
    director_->RefreshGrid();
    Paint();
    GrabForm(grid_.get(), "grid");
}

} // namespace
} // namespace bv::test
