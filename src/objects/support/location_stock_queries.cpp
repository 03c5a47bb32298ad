#include "objects/support/location_stock_queries.h"

#include "objects/declared.h"

namespace bv {

void QLocationStockDB::Columns(QStringList& lines, const QString& t, const QString& f) const
{
    AddColumns(lines, t, f, {"LocationID", "StockID", "Quantity"});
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

void QLocationStock::Clear()
{
    QRow::Clear();
    LocationStockID = LocationID = StockID = 0;
    Quantity = 0;
}

void QLocationStock::Assign(const QBASEObject* source)
{
    auto s = dynamic_cast<const QLocationStock*>(source);
    if (!s)
        return;
    QRow::Assign(source);
    LocationStockID = s->LocationStockID;
    LocationID = s->LocationID;
    StockID = s->StockID;
    Quantity = s->Quantity;
}

void QLocationStock::LoadFields(const TBASEQuery&, const QReader& row)
{
    LocationStockID = ID;
    ID = 0;
    LocationID = row.Integer(QStringLiteral("LocationID"));
    StockID = row.Integer(QStringLiteral("StockID"));
    Quantity = row.Float(QStringLiteral("Quantity"));
}

void QEventTypeLocationStockDB::Columns(QStringList& lines, const QString& t, const QString& f) const
{
    AddColumns(lines, t, f, {"EventTypeID", "LocationID", "StockID", "ParLevel"});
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

void QEventTypeLocationStock::Clear()
{
    QRow::Clear();
    EventTypeLocationStockID = EventTypeID = LocationID = StockID = 0;
    ParLevel = 0;
}

void QEventTypeLocationStock::Assign(const QBASEObject* source)
{
    auto s = dynamic_cast<const QEventTypeLocationStock*>(source);
    if (!s)
        return;
    QRow::Assign(source);
    EventTypeLocationStockID = s->EventTypeLocationStockID;
    EventTypeID = s->EventTypeID;
    LocationID = s->LocationID;
    StockID = s->StockID;
    ParLevel = s->ParLevel;
}

void QEventTypeLocationStock::LoadFields(const TBASEQuery&, const QReader& row)
{
    EventTypeLocationStockID = ID;
    ID = 0;
    EventTypeID = row.Integer(QStringLiteral("EventTypeID"));
    LocationID = row.Integer(QStringLiteral("LocationID"));
    StockID = row.Integer(QStringLiteral("StockID"));
    ParLevel = row.Float(QStringLiteral("ParLevel"));
}

} // namespace bv
