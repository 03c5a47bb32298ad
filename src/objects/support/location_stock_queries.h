#pragma once
// For a list of stock items, one number each at a location: the quantity on hand
// (tblLocationStock) and the par level an event type asks for (tblEventTypeLocationStock).
// The row's own key goes into its first field; the base ID stays 0.

#include "objects/support/declared_query.h"

namespace bv {

struct QLocationStockFilter : QBASEObjectFilter {
    int LocationID = 0;
    QString StockIDs; // keys separated by commas; kept by Assign and Clear
    void Assign(const QBASEObjectFilter* source) override;
    void Clear() override { LocationID = 0; }
    void GetConditions(BoSql& sql) const override;
};

class QLocationStock : public QDeclaredRow<QLocationStock, QLocationStockFilter> {
public:
    static const QDeclaration<QLocationStock>& Declaration();
    int LocationStockID = 0, LocationID = 0, StockID = 0;
    double Quantity = 0;
};
using QLocationStockDB = QDeclaredDB<QLocationStock>;
using QmgrLocationStock = QDeclaredRows<QLocationStock>;

struct QEventTypeLocationStockFilter : QBASEObjectFilter {
    int EventTypeID = 0, LocationID = 0;
    QString StockIDs;
    void Assign(const QBASEObjectFilter* source) override;
    void Clear() override;
    void GetConditions(BoSql& sql) const override;
};

class QEventTypeLocationStock : public QDeclaredRow<QEventTypeLocationStock, QEventTypeLocationStockFilter> {
public:
    static const QDeclaration<QEventTypeLocationStock>& Declaration();
    int EventTypeLocationStockID = 0, EventTypeID = 0, LocationID = 0, StockID = 0;
    double ParLevel = 0;
};
using QEventTypeLocationStockDB = QDeclaredDB<QEventTypeLocationStock>;
using QmgrEventTypeLocationStock = QDeclaredRows<QEventTypeLocationStock>;

} // namespace bv
