// The stock wizards' bulk work. The price level wizard's Finish over 5,000 items (each item's
// price at the destination level set and the item saved, all in one transaction) against one
// bound update per price row in one transaction, SQLite in a temporary folder (or PostgreSQL with
// BV_BENCH_ENGINE=postgres). And the free-PLU search of the PLU modifier wizard over 18,494 used
// PLUs with the only free run near the top, against one pass over a bitmap of the same PLUs.

#include "dialogs/catalogue/modifier_plu_wizard.h"
#include "dialogs/catalogue/price_level_wizard.h"
#include "objects/stock/stock_procedures.h"
#include "support/objects_database.h"
#include "ui/combos.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <set>
#include <vector>

namespace {

constexpr int kItems = 5000;

struct PriceSite : bv::bench::EngineDatabase {
    PriceSite()
    {
        bv::RegisterStockProcedures();
        director->CloseThreadConnection(); // SQLite takes the stock functions as it opens again
        Run("insert into tblOrganization (ID, LogicalID, Description) values (1, 1, 'North')");
        Run("insert into tblPriceLevel (ID, Description) values (1, 'Normal'), (2, 'Happy hour')");
        Run("insert into tblGroup (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Drinks', 1)");
        Run("insert into tblCategory (ID, LogicalID, Description, GroupID) values (1, 1, 'Beer', 1)");
        Run(QStringLiteral("insert into tblStock (ID, Code, Description, CategoryID, StockType, PLU, Saleable) "
                           "select i, 'C' || i, 'Item ' || i, 1, 'S', i, 'Y' ")
            + NumberRows(1, kItems));
        Run(QStringLiteral("insert into tblStockPriceLevel (StockID, PriceLevelID, Price) select i, 1, 2.37 ") + NumberRows(1, kItems));
    }
};

// The wizard driven as the user would: level 1 into level 2, the category ticked, rounded up to
// 0.05; Finish timed alone.
void BM_PriceLevelWizardFinish(benchmark::State& state)
{
    auto& site = bv::bench::SharedSite<PriceSite>();
    for (auto _ : state) {
        state.PauseTiming();
        site.Run("delete from tblStockPriceLevel where PriceLevelID = 2");
        auto wizard = std::make_unique<bv::TddPriceLevelWizard>(nullptr);
        bv::TfrmPriceLevelWizard* f = wizard->Frm;
        for (bv::TcxComboBox* combo : {f->cmbSource, f->cmbDestination}) {
            combo->showPopup();
            combo->hidePopup();
        }
        f->cmbSource->setCurrentIndex(f->cmbSource->findData(1));
        f->cmbDestination->setCurrentIndex(f->cmbDestination->findData(2));
        f->GoNext();
        for (int i = 0; i < f->clsCategories->count(); ++i)
            f->clsCategories->item(i)->setCheckState(Qt::Checked);
        f->edtRate->setText(QStringLiteral("0"));
        f->chkRounding->setChecked(true);
        f->edtRounding->setText(QStringLiteral("0.05"));
        f->rdoRoundUp->click();
        f->GoNext();
        if (int(wizard->Rows().size()) != kItems) {
            state.SkipWithError("the wizard did not list every item");
            break;
        }
        state.ResumeTiming();
        if (!wizard->FormFinishClick()) {
            state.SkipWithError("Finish failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_PriceLevelWizardFinish)->Unit(benchmark::kMillisecond)->Iterations(3);

// The baseline: the same 5,000 prices written by one bound statement per row.
void BM_BoundUpdatePerPriceRow(benchmark::State& state)
{
    auto& site = bv::bench::SharedSite<PriceSite>();
    for (auto _ : state) {
        state.PauseTiming();
        site.Run("delete from tblStockPriceLevel where PriceLevelID = 2");
        site.Run(QStringLiteral("insert into tblStockPriceLevel (StockID, PriceLevelID, Price) select i, 2, 0 ") + site.NumberRows(1, kItems));
        state.ResumeTiming();
        site.director->BeginTransaction();
        for (int id = 1; id <= kItems; ++id)
            bv::RunQuery(*site.director, "bench", {"update tblStockPriceLevel set Price = ? where StockID = ? and PriceLevelID = 2"},
                         {2.40, id});
        site.director->Commit();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_BoundUpdatePerPriceRow)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every PLU below 19000 used but 18,001-18,504: the first run of five free ones starts at 18,001.
struct UsedPLUs {
    std::set<int> used;
    UsedPLUs()
    {
        for (int plu = 1; plu < 19000; ++plu)
            if (plu <= 18000 || plu > 18504)
                used.insert(plu);
    }
};

void BM_FreePLURunSearch(benchmark::State& state)
{
    const UsedPLUs plus;
    for (auto _ : state)
        benchmark::DoNotOptimize(bv::FirstFreePLURun(plus.used, plus.used, 5));
    if (bv::FirstFreePLURun(plus.used, plus.used, 5) != 18001)
        state.SkipWithError("wrong run");
}
BENCHMARK(BM_FreePLURunSearch)->Unit(benchmark::kMicrosecond);

// The baseline: one pass over a bitmap of the used PLUs, counting free ones in a row.
void BM_FreePLURunBitmapPass(benchmark::State& state)
{
    const UsedPLUs plus;
    for (auto _ : state) {
        std::vector<bool> taken(19000, false);
        for (int plu : plus.used)
            taken[std::size_t(plu)] = true;
        int start = 0, run = 0;
        for (int plu = 1; plu < 19000 && run < 5; ++plu) {
            run = taken[std::size_t(plu)] ? 0 : run + 1;
            if (run == 1)
                start = plu;
        }
        benchmark::DoNotOptimize(start);
    }
}
BENCHMARK(BM_FreePLURunBitmapPass)->Unit(benchmark::kMicrosecond);

} // namespace
