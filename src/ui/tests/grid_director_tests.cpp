// The callback grid: only shown cells are asked, list indexes survive sorting and filtering,
// the "%" rule, footers, the display table, layout round trip and export of the selection.

#include "ui_fixture.h"

#include "ui/grid_director.h"
#include "modal_driver.h"

#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTemporaryDir>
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
