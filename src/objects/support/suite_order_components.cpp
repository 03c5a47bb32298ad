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
    // Each component (at every level) with its amount per head unit; one no longer there is skipped.
    std::vector<std::pair<TComponent, double>> lines;
    double included = 0;
    const std::function<void(int, double)> collect = [&](int parent, double per) {
        for (const TComponent& c : Components(parent)) {
            QSuiteOrderItem probe;
            probe.StockID = c.StockID;
            if (!probe.LoadStock())
                continue;
            const double amount = per * c.Amount;
            lines.emplace_back(c, amount);
            if (c.IncludeItemPrices)
                included += order.LevelPrice(c.StockID) * amount;
            collect(c.StockID, amount);
        }
    };
    collect(stockID, 1);
    // The head's whole price is known before its line is looked for, so adding the product
    // again finds the same line.
    const double headPrice = (priceFromLevel ? order.LevelPrice(stockID) : RealSuitePrice(price)) + included;
    QSuiteOrderItem* head = order.AddStock(stockID, quantity, returned, headPrice, note, false, hasComponents ? stockID : 0);
    if (!head)
        return nullptr;
    for (const auto& [c, amount] : lines)
        order.AddStock(c.StockID, quantity * amount, returned * amount, 0, QString(), false, stockID);
    if (message)
        message->clear();
    return head;
}

} // namespace bv
