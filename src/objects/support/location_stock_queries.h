#pragma once
// For a list of stock items, one number each at a location: the quantity on hand
// (tblLocationStock) and the par level an event type asks for (tblEventTypeLocationStock).
// The row's own key goes into its first field; the base ID stays 0.

#include "objects/support/query_classes.h"

namespace bv {

class QLocationStockDB : public QRowDB {
public:
    QLocationStockDB() : QRowDB(QStringLiteral("tblLocationStock"), QStringLiteral("LS"), QStringLiteral("LocationStock")) {}

protected:
    void Columns(QStringList& lines, const QString& t, const QString& f) const override;
};

struct QLocationStockFilter : QBASEObjectFilter {
    int LocationID = 0;
    QString StockIDs; // keys separated by commas; kept by Assign and Clear
    void Assign(const QBASEObjectFilter* source) override;
    void Clear() override { LocationID = 0; }
    void GetConditions(BoSql& sql) const override;
};

class QLocationStock : public QRow {
public:
    QLocationStock() : QRow(std::make_unique<QLocationStockDB>(), std::make_unique<QLocationStockFilter>()) {}
    int LocationStockID = 0, LocationID = 0, StockID = 0;
    double Quantity = 0;
    void Clear() override;
    void Assign(const QBASEObject* source) override;

protected:
    void LoadFields(const TBASEQuery&, const QReader& row) override;
};
using QmgrLocationStock = QRows<QLocationStock, QLocationStockDB, QLocationStockFilter>;

class QEventTypeLocationStockDB : public QRowDB {
public:
    QEventTypeLocationStockDB()
        : QRowDB(QStringLiteral("tblEventTypeLocationStock"), QStringLiteral("LS"), QStringLiteral("EventTypeLocationStock")) {}

protected:
    void Columns(QStringList& lines, const QString& t, const QString& f) const override;
};

struct QEventTypeLocationStockFilter : QBASEObjectFilter {
    int EventTypeID = 0, LocationID = 0;
    QString StockIDs;
    void Assign(const QBASEObjectFilter* source) override;
    void Clear() override;
    void GetConditions(BoSql& sql) const override;
};

class QEventTypeLocationStock : public QRow {
public:
    QEventTypeLocationStock() : QRow(std::make_unique<QEventTypeLocationStockDB>(), std::make_unique<QEventTypeLocationStockFilter>()) {}
    int EventTypeLocationStockID = 0, EventTypeID = 0, LocationID = 0, StockID = 0;
    double ParLevel = 0;
    void Clear() override;
    void Assign(const QBASEObject* source) override;

protected:
    void LoadFields(const TBASEQuery&, const QReader& row) override;
};
using QmgrEventTypeLocationStock = QRows<QEventTypeLocationStock, QEventTypeLocationStockDB, QEventTypeLocationStockFilter>;

} // namespace bv
