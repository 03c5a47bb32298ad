#include "objects/support/location_stock_queries.h"

#include "objects/declared.h"

namespace bv {

namespace {

// The row's own key goes into `own`; the base key stays 0.
template <class T>
void MoveKey(QDeclaration<T>& d, int T::*own)
{
    d.Add({std::nullopt, nullptr, [own](T& o, const TBASEQuery&, const QReader&) { o.*own = std::exchange(o.ID, 0); },
           [own](T& o) { o.*own = 0; }, [own](T& o, const T& s) { o.*own = s.*own; }, nullptr});
}

} // namespace

const QDeclaration<QLocationStock>& QLocationStock::Declaration()
{
    static const auto d = [] {
        QDeclaration<QLocationStock> d(QStringLiteral("tblLocationStock"), QStringLiteral("LS"), QStringLiteral("LocationStock"));
        MoveKey(d, &QLocationStock::LocationStockID);
        d.Integer(QStringLiteral("LocationID"), &QLocationStock::LocationID)
            .Integer(QStringLiteral("StockID"), &QLocationStock::StockID)
            .Real(QStringLiteral("Quantity"), &QLocationStock::Quantity);
        return d;
    }();
    return d;
}

void QLocationStockFilter::Assign(const QBASEObjectFilter* source)
{
    QBASEObjectFilter::Assign(source);
    if (auto f = dynamic_cast<const QLocationStockFilter*>(source))
        LocationID = f->LocationID;
}

void QLocationStockFilter::GetConditions(BoSql& sql) const
{
    if (LocationID != 0)
        sql.Add(QStringLiteral("LocationID = ?"), LocationID);
    if (!StockIDs.isEmpty())
        IDListCondition(sql, QStringLiteral("StockID"), StockIDs); // parsed to numbers and bound
}

const QDeclaration<QEventTypeLocationStock>& QEventTypeLocationStock::Declaration()
{
    static const auto d = [] {
        QDeclaration<QEventTypeLocationStock> d(QStringLiteral("tblEventTypeLocationStock"), QStringLiteral("LS"),
                                                QStringLiteral("EventTypeLocationStock"));
        MoveKey(d, &QEventTypeLocationStock::EventTypeLocationStockID);
        d.Integer(QStringLiteral("EventTypeID"), &QEventTypeLocationStock::EventTypeID)
            .Integer(QStringLiteral("LocationID"), &QEventTypeLocationStock::LocationID)
            .Integer(QStringLiteral("StockID"), &QEventTypeLocationStock::StockID)
            .Real(QStringLiteral("ParLevel"), &QEventTypeLocationStock::ParLevel);
        return d;
    }();
    return d;
}

void QEventTypeLocationStockFilter::Assign(const QBASEObjectFilter* source)
{
    QBASEObjectFilter::Assign(source);
    if (auto f = dynamic_cast<const QEventTypeLocationStockFilter*>(source)) {
        EventTypeID = f->EventTypeID;
        LocationID = f->LocationID;
        StockIDs = f->StockIDs;
    }
}

void QEventTypeLocationStockFilter::Clear()
{
    EventTypeID = LocationID = 0;
    StockIDs.clear();
}

void QEventTypeLocationStockFilter::GetConditions(BoSql& sql) const
{
    if (EventTypeID != 0)
        sql.Add(QStringLiteral("EventTypeID = ?"), EventTypeID);
    if (LocationID != 0)
        sql.Add(QStringLiteral("LocationID = ?"), LocationID);
    if (!StockIDs.isEmpty())
        IDListCondition(sql, QStringLiteral("StockID"), StockIDs);
}

} // namespace bv
