// Grid review tabs: multi-row delete through the confirmation, export of the selection as a
// workbook, the module window hosting a tab, and the stock location price tab.

#include "objects/sales/tests/sales_fixture.h"

#include "core/message_box.h"
#include "objects/stock/stock.h"
#include "objects/stock/stock_price_level.h"
#include "objects/venue/location.h"
#include "objects/venue/occasion_type.h"
#include "ui/selection_dialogs.h"
#include "ui/small_dialogs.h"
#include "ui/stock_location_price_tab.h"
#include "modal_driver.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

namespace bv::test {
namespace {

class TddOccasionTypeRvwTab : public TddBASEDevExQuantumGridTab {
public:
    TddOccasionTypeRvwTab()
    {
        CreateForm(form_);
        InitializeForm(form_, true);
        SetupReportView();
        InitializeFormState("Software\\Vemra POS\\Orbisane\\Test\\OccasionTypeRvw\\");
        ActivateFormState();
    }
    ~TddOccasionTypeRvwTab() override
    {
        Finalize();
        delete form_;
    }
    void SetupReportView() override { GridDirector->AddField("Description", "Description", 120); }
    int GetRecordCount() override { return list.GetCount(); }
    QVariant PopulateGridRow(int row, int) override { return list.GetItem(row)->Description; }
    TBASEObject* ObjectByIndex(int row, int& id, QString& description) override
    {
        id = list.GetItem(row)->ID;
        description = list.GetItem(row)->Description;
        return list.GetItem(row);
    }
    bool CanDeleteObject(int row) override { return row != 1; }
    void ExecuteRefreshData() override
    {
        ++refreshes;
        GridDirector->RefreshGrid();
    }
    void ExecuteSaveData() override { ++saves; }
    void Select(std::initializer_list<int> rows)
    {
        QTableView* view = GridDirector->GridView();
        view->clearSelection();
        for (int r : rows)
            view->selectionModel()->select(view->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    TfrmBASEDevExQuantumGridTab* form_ = nullptr;
    TmgrOccasionType list;
    int refreshes = 0, saves = 0;
};

class UiTabs : public SalesTest {
protected:
    void SetUp() override
    {
        SalesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetTranslateHook({});
        for (const char* d : {"Wedding", "Party", "Gala"}) {
            TOccasionType t;
            t.Description = d;
            ASSERT_TRUE(t.Save());
        }
    }
};

TEST_P(UiTabs, MultiDeleteListsTheDeletableRowsAndRemovesOnlyWhenConfirmed)
{
    TddOccasionTypeRvwTab tab;
    tab.list.Load();
    tab.GridDirector->RefreshGrid();
    for (bool confirm : {false, true}) {
        tab.Select({0, 1, 2});
        DriveModals({[&](QWidget* w) {
            auto* f = dynamic_cast<TfrmDeleteObjectDevExQuantum*>(w);
            if (!f)
                return false;
            EXPECT_EQ(f->cxReview->View()->model()->rowCount(), 2) << "the row that cannot go is not offered";
            (confirm ? f->btnDeleteAll : f->btnCancel)->click();
            return true;
        }});
        EXPECT_EQ(tab.ExecuteDeleteMulti(true), confirm);
        EXPECT_EQ(tab.list.GetItem(0)->IsRemoved(), confirm);
        EXPECT_FALSE(tab.list.GetItem(1)->IsRemoved());
        EXPECT_EQ(tab.list.GetItem(2)->IsRemoved(), confirm);
    }
    EXPECT_EQ(tab.refreshes, 1) << "refresh only: no save";
    EXPECT_EQ(tab.saves, 0);
    tab.list.Save();
    EXPECT_EQ(Count("tblOccasionType"), 1);
}

TEST_P(UiTabs, ExportSavesTheSelectionAsAWorkbookAndTheModuleWindowHostsTheTab)
{
    TddOccasionTypeRvwTab tab;
    tab.list.Load();
    tab.GridDirector->RefreshGrid();
    tab.Select({0, 2});
    QTemporaryDir dir;
    tab.form_->AskExportFile = [&](const QString& filter) {
        EXPECT_EQ(filter, "Excel (*.xlsx)");
        return dir.filePath("occasions.xls");
    };
    ASSERT_TRUE(tab.OnClickExport("Excel"));
    EXPECT_TRUE(QFile::exists(dir.filePath("occasions.xlsx")));
    tab.form_->AskExportFile = [&](const QString&) { return dir.filePath("no/such/folder/x.txt"); };
    TakeMessages();
    EXPECT_FALSE(tab.OnClickExport("Text"));
    ASSERT_EQ(TakeMessages().size(), 1u) << "a failed export is reported";

    TddBASEModuleDevEx window;
    TfrmBASEDevExDialog* form = nullptr;
    window.CreateForm(form);
    tab.InitializePC(form->pgcPseudoForms);
    tab.InitializeCaption("Occasions");
    window.InitializeFormState(form, {});
    EXPECT_EQ(form->pgcPseudoForms->count(), 1);
    EXPECT_EQ(form->pgcPseudoForms->tabText(0), "Occasions");
    form->resize(700, 360);
    form->show();
    GrabForm(form, "module_window_with_grid_tab");
    tab.FinalizePC();
    EXPECT_EQ(form->pgcPseudoForms->count(), 0);
    window.DestroyForm(form);
}

TEST_P(UiTabs, StockLocationPricesShowOpenDisabledAndPricesAndHideDeletedRows)
{
    TStock stock;
    TmgrStockLocationPriceLevel& prices = stock.CreateLocationPrices();
    const struct {
        const char* location;
        double price;
    } rows[] = {{"Bar", 1000001}, {"Deck", 1000000}, {"Lounge", 12.5}};
    for (const auto& r : rows) {
        TStockLocationPriceLevel* p = prices.Add();
        p->Location = std::make_unique<TLocation>();
        p->Location->LongDescription = r.location;
        p->Price = r.price;
    }
    TddStockLocationPriceRvwTab tab;
    tab.InitializeStock(&stock);
    ASSERT_EQ(tab.GetRecordCount(), 3);
    const auto cell = [&](int row, const char* name) {
        for (int c = 0; c < 3; ++c)
            if (tab.GridDirector->FieldNameByIndex(c) == name)
                return tab.PopulateGridRow(row, c).toString();
        return QString();
    };
    EXPECT_EQ(cell(0, "Price"), "Open");
    EXPECT_EQ(cell(1, "Price"), "Disabled");
    EXPECT_EQ(cell(2, "Price"), "$12.50");
    EXPECT_EQ(cell(2, "StkLocDescription"), "Lounge");

    TakeMessages();
    tab.ExecuteDeleteItem();
    EXPECT_EQ(TakeMessages(), QStringList{"No Location Price selected."});
    tab.GridDirector->GridView()->setCurrentIndex(tab.GridDirector->GridView()->model()->index(1, 0));
    tab.ExecuteDeleteItem();
    EXPECT_EQ(tab.GetRecordCount(), 2) << "the row goes at once";
    tab.FinalizeStock(&stock);
    EXPECT_EQ(stock.LocationPrices->GetCount(), 3) << "the removed entry goes back for the item's save to delete";
    EXPECT_TRUE(stock.LocationPrices->GetItem(1)->IsRemoved());

    tab.ExecuteAddItem();
    EXPECT_EQ(TakeMessages(), QStringList{"Please select a category."}) << "a clerk without an organisation adds nothing";
    tab.GridForm->resize(420, 260);
    GrabForm(tab.GridForm, "stock_location_price_tab");

    TStock empty;
    TddStockLocationPriceRvwTab none;
    none.InitializeStock(&empty);
    EXPECT_EQ(none.GetRecordCount(), 0);
}

TEST_P(UiTabs, ErrorListAndLocationSelection)
{
    TddErrorListBox box;
    box.SetErrorMessage("Before the event is closed, please note that there are no sales registered for the following locations. ");
    box.SetErrorMessage("");
    box.SetErrorMessage("Do you want to continue closing this event?");
    box.AddString("Bar");
    box.AddString("Deck");
    EXPECT_EQ(box.Count(), 2);
    DriveModals({[&](QWidget* w) {
        if (w != box.ErrorForm)
            return false;
        GrabForm(w, "error_list");
        box.ErrorForm->btnCancel->click();
        return true;
    }});
    EXPECT_NE(box.Direct(), 1);

    TddAutoGrid grid(nullptr, TComboType::ctLocation);
    grid.InitializeOrganization(1);
    DriveModals({[&](QWidget* w) {
        if (w != grid.Form)
            return false;
        EXPECT_EQ(w->windowTitle(), "Please select a location(s)");
        GrabForm(w, "location_selection");
        grid.Form->btnCancel->click();
        return true;
    }});
    EXPECT_FALSE(grid.DirectBoolean());
    EXPECT_EQ(grid.NextSelectedItem(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, UiTabs, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
