// The write-back procedures of external orders, their lines and payments, registered by name
// for both engines.

#include "objects/support/external_order.h"

#include "framework/db_director.h"
#include "framework/procedure_registry.h"
#include "platform/exception.h"

namespace bv {

namespace {

const QStringList kOrderColumns{"OrderNumber", "PurchaseOrderNumber", "DateCreated", "ExternalOrderChannelID", "ExternalOrderCustomerID",
                                "ExternalOrderShippingTypeID", "ExternalOrderTaxConfigurationID", "ExternalOrderDiscountID",
                                "ExternalOrderFreightTypeID", "State", "ConsignmentNumberList", "ClerkID", "Notes", "OrganizationID"};
const QStringList kItemColumns{"StockID", "UnitQty", "ReturnQty", "UnitsDispatched", "ItemDiscountAmount", "OrderDiscountAmount",
                               "UnitPrice", "TaxInclusive_1", "TaxInclusive_2", "TaxInclusive_3", "TaxInclusive_4", "TaxExclusive_1",
                               "TaxExclusive_2", "TaxExclusive_3", "TaxExclusive_4", "IsTaxable", "IsDiscountable"};
const QStringList kTransactionColumns{"MediaID", "Amount", "TipAmount", "PaymentState", "CardNumber", "CardExpiry", "CardAuth", "CardName", "Notes"};

// The key of the new row.
QVariant Insert(TDatabaseDirector& d, const QString& table, const QStringList& columns, const QVariantList& values)
{
    return QInsertRow(d, table + QStringLiteral(" insert"), table, columns, values);
}

// Updates the row `values[0]`; raises when there is no such row.
void Update(TDatabaseDirector& d, const QString& table, const QStringList& columns, const QVariantList& given)
{
    const QVariantList values = QNoNullTexts(given);
    QStringList sets;
    for (const auto& c : columns)
        sets << c + QStringLiteral(" = ?");
    BoSql sql{QStringLiteral("update ") + table + QStringLiteral(" set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" where ID = ?")};
    for (int i = 1; i < values.size(); ++i)
        sql.Bind(values[i]);
    sql.Bind(values[0]);
    auto q = BoExecuteOn(d, table + QStringLiteral(" update"), sql);
    if (q->GetRowsAffected() == 0)
        throw Exception(table + QStringLiteral(": row %1 does not exist").arg(values[0].toInt()));
}

void SetIsDeleted(TDatabaseDirector& d, const QString& table, const QVariantList& a)
{
    BoExecuteOn(d, table + QStringLiteral(" delete"),
                BoSql{QStringLiteral("update ") + table + QStringLiteral(" set IsDeleted = ? where ID = ?")}.Bind(a[1]).Bind(a[0]));
}

void RegisterTable(const QString& table, const QStringList& columns, bool withParent)
{
    const QString name = QStringLiteral("qm_") + table;
    const QStringList createColumns = withParent ? QStringList{QStringLiteral("ExternalOrderID")} + columns : columns;
    Procedures().Register(name + QStringLiteral("_Create"), int(createColumns.size()), [=](TDatabaseDirector& d, const QVariantList& a) {
        return Insert(d, table, createColumns, a);
    });
    Procedures().Register(name + QStringLiteral("_Update"), int(columns.size()) + 1, [=](TDatabaseDirector& d, const QVariantList& a) {
        Update(d, table, columns, a);
        return a[0];
    });
}

} // namespace

void RegisterExternalOrderProcedures()
{
    RegisterTable(QStringLiteral("tblExternalOrder"), kOrderColumns, false);
    RegisterTable(QStringLiteral("tblExternalOrderItem"), kItemColumns, true);
    Procedures().Register(QStringLiteral("qm_tblExternalOrder_SetIsDeleted"), 2, [](TDatabaseDirector& d, const QVariantList& a) {
        SetIsDeleted(d, QStringLiteral("tblExternalOrder"), a);
        return QVariant();
    });
    Procedures().Register(QStringLiteral("qm_tblExternalOrderItem_SetIsDeleted"), 2, [](TDatabaseDirector& d, const QVariantList& a) {
        SetIsDeleted(d, QStringLiteral("tblExternalOrderItem"), a);
        return QVariant();
    });
    // Commit: an open order (state P) becomes committed (C); anything else is refused.
    Procedures().Register(QStringLiteral("qm_tblExternalOrder_Commit"), 3, [](TDatabaseDirector& d, const QVariantList& a) {
        auto q = BoExecuteOn(d, QStringLiteral("qm_tblExternalOrder_Commit"),
                             BoSql{QStringLiteral("update tblExternalOrder set State = 'C' where ID = ? and State = 'P'"
                                                  " and COALESCE(IsDeleted,'N') <> 'Y'")}
                                 .Bind(a[0]));
        if (q->GetRowsAffected() == 0)
            throw Exception(QStringLiteral("External order %1 is not open; it is not committed.").arg(a[0].toInt()));
        return QVariant();
    });
    // Payments: the creation time is the server's; the card number arrives masked.
    Procedures().Register(QStringLiteral("qm_tblExternalOrderTransaction_Create"), int(kTransactionColumns.size()) + 1,
                          [](TDatabaseDirector& d, const QVariantList& a) {
                              return Insert(d, QStringLiteral("tblExternalOrderTransaction"),
                                            QStringList{QStringLiteral("ExternalOrderID")} + kTransactionColumns + QStringList{QStringLiteral("DateCreated")},
                                            a + QVariantList{QDateTime::currentDateTime()});
                          });
    Procedures().Register(QStringLiteral("qm_tblExternalOrderTransaction_Update"), int(kTransactionColumns.size()) + 1,
                          [](TDatabaseDirector& d, const QVariantList& a) {
                              Update(d, QStringLiteral("tblExternalOrderTransaction"), kTransactionColumns, a);
                              return a[0];
                          });
    Procedures().Register(QStringLiteral("qm_tblExternalOrderTransaction_Delete"), 1, [](TDatabaseDirector& d, const QVariantList& a) {
        BoExecuteOn(d, QStringLiteral("qm_tblExternalOrderTransaction_Delete"),
                    BoSql{QStringLiteral("delete from tblExternalOrderTransaction where ID = ?")}.Bind(a[0]));
        return QVariant();
    });
}

} // namespace bv
