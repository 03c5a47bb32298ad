#include "objects/support/suite_order_components.h"

#include "core/activity_log.h"
#include "framework/bo_sql.h"

#include <cmath>
#include <functional>

namespace bv {

namespace {

struct TComponent {
    int StockID = 0;
    double Amount = 0;
    bool IncludeItemPrices = false;
};

std::vector<TComponent> Components(int stockID)
{
    std::vector<TComponent> rows;
    auto q = BoExecute(QStringLiteral("QSuiteOrder.AddStockLink"),
                       BoSql{QStringLiteral("select SQF.StockID, SQF.Amount, SSL.IncludeItemPrices from tblSuiteStockLink SSL"),
                             QStringLiteral("join tblStockQuantityFamilyItem SQF on (SQF.FamilyID = SSL.StockQuantityFamilyID)"),
                             QStringLiteral("where SSL.StockID = ? order by SSL.ID, SQF.ID")}
                           .Bind(stockID));
    for (q->First(); !q->Eof(); q->Next())
        rows.push_back({q->Field(0).AsInteger(), q->Field(1).AsFloat(), q->Field(2).AsBoolean()});
    return rows;
}

// The first product met again on its own path of components, 0 when there is none.
int CycleFrom(int stockID, QList<int>& path)
{
    if (path.contains(stockID))
        return stockID;
    path << stockID;
    for (const TComponent& c : Components(stockID))
        if (const int again = CycleFrom(c.StockID, path))
            return again;
    path.removeLast();
    return 0;
}

} // namespace

QSuiteOrderItem* AddStockWithComponents(QSuiteOrder& order, int stockID, double quantity, double returned, double price, const QString& note,
                                        bool priceFromLevel, QString* message)
{
    QList<int> path;
    if (const int again = CycleFrom(stockID, path)) {
        const QString text = QStringLiteral("Product %1 is not added: its components lead back to product %2.").arg(stockID).arg(again);
        LogActivity(text, {.ReplaceLast = true, .Show = true});
        if (message)
            *message = text;
        return nullptr;
    }
    const bool hasComponents = !Components(stockID).empty();
    QSuiteOrderItem* head = order.AddStock(stockID, quantity, returned, price, note, priceFromLevel, hasComponents ? stockID : 0);
    if (!head)
        return nullptr;
    // A disabled or open price mark is no price.
    const auto real = [](double p) { return std::fabs(p) >= 1000000 ? 0.0 : p; };
    head->SellUnitPrice = real(head->SellUnitPrice);
    double included = 0;
    const std::function<void(int, double)> add = [&](int parent, double per) {
        for (const TComponent& c : Components(parent)) {
            const double amount = per * c.Amount;
            QSuiteOrderItem* line = order.AddStock(c.StockID, quantity * amount, returned * amount, 0, QString(), c.IncludeItemPrices, stockID);
            if (!line)
                continue; // a component no longer there is skipped
            if (c.IncludeItemPrices)
                included += real(line->SellUnitPrice) * amount;
            line->SellUnitPrice = 0;
            add(c.StockID, amount);
        }
    };
    add(stockID, 1);
    head->SellUnitPrice += included;
    if (message)
        message->clear();
    return head;
}

} // namespace bv
