// External orders: numbers, discount spreading, freight, commit, and the save of the head with
// its lines and payments.

#include "objects/support/external_order.h"

#include "core/activity_log.h"
#include "framework/common_math.h"
#include "platform/exception.h"

namespace bv {

namespace {

double Round2(double value) { return TCommonMath::RoundDecimal(value, 2); }

const QString kTable = QStringLiteral("tblExternalOrder");
// A number taken by another writer meanwhile is replaced this many times before the save gives up.
constexpr int NumberRetries = 5;

} // namespace

const QDeclaration<QExternalOrder>& QExternalOrder::Declaration()
{
    static const auto d = [] {
        using O = QExternalOrder;
        QDeclaration<O> d(kTable, QStringLiteral("EO"), QStringLiteral("ExternalOrder"));
        d.Text(QStringLiteral("OrderNumber"), &O::OrderNumber)
            .Text(QStringLiteral("PurchaseOrderNumber"), &O::PurchaseOrderNumber)
            .DateTimeNow(QStringLiteral("DateCreated"), &O::DateCreated)
            .Integer(QStringLiteral("ExternalOrderChannelID"), &O::ExternalOrderChannelID)
            .Integer(QStringLiteral("ExternalOrderCustomerID"), &O::ExternalOrderCustomerID)
            .Integer(QStringLiteral("ExternalOrderShippingTypeID"), &O::ExternalOrderShippingTypeID)
            .Integer(QStringLiteral("ExternalOrderTaxConfigurationID"), &O::ExternalOrderTaxConfigurationID)
            .Integer(QStringLiteral("ExternalOrderDiscountID"), &O::ExternalOrderDiscountID)
            .Integer(QStringLiteral("ExternalOrderFreightTypeID"), &O::ExternalOrderFreightTypeID)
            .Text(QStringLiteral("State"), &O::State, QStringLiteral("P"))
            .Text(QStringLiteral("ConsignmentNumberList"), &O::ConsignmentNumberList)
            .Integer(QStringLiteral("ClerkID"), &O::ClerkID)
            .Text(QStringLiteral("Notes"), &O::Notes)
            .Integer(QStringLiteral("OrganizationID"), &O::OrganizationID)
            .Integer(QStringLiteral("SaleID"), &O::SaleID);
        d.When(qf_EO_OrderItems).Children(&O::OrderItems, &QExternalOrderItemFilter::ExternalOrderID);
        // Payments read their media's description whatever the order reads.
        d.When(qf_EO_Transactions).Children(&O::Transactions, &QExternalOrderTransactionFilter::ExternalOrderID, QFieldSet{qfDescription});
        return d;
    }();
    return d;
}

void QExternalOrderFilter::Assign(const QBASEObjectFilter* source)
{
    QBASEObjectFilter::Assign(source);
    if (auto f = dynamic_cast<const QExternalOrderFilter*>(source))
        State = f->State;
}

void QExternalOrderFilter::GetConditions(BoSql& sql) const
{
    if (!State.isEmpty())
        sql.Add(QStringLiteral("EO.State = ?"), State);
    sql.Add(QStringLiteral("COALESCE(EO.IsDeleted,'N') <> 'Y'"));
}

QExternalOrder::QExternalOrder()
{
    OrderItems.Order = this;
    Transactions.Order = this;
}

QVariantList QExternalOrder::Arguments() const
{
    return {OrderNumber, PurchaseOrderNumber, DateCreated, ExternalOrderChannelID, ExternalOrderCustomerID,
            ExternalOrderShippingTypeID, ExternalOrderTaxConfigurationID, ExternalOrderDiscountID, ExternalOrderFreightTypeID,
            State, ConsignmentNumberList, ClerkID, Notes, OrganizationID};
}

void QExternalOrder::InsertObject()
{
    // Two writers may hand out the same next number; the unique index refuses the second, which
    // then takes the next free one. A number the caller typed is never changed.
    for (int attempt = 0;; ++attempt) {
        try {
            ID = QCreate(QStringLiteral("QExternalOrder.InsertObject"), QStringLiteral("qm_tblExternalOrder_Create"), Arguments());
            return;
        } catch (const Exception&) {
            const bool orderTaken = !OrderNumber.isEmpty() && ExternalOrder_OrderNumberExists();
            const bool purchaseTaken = !PurchaseOrderNumber.isEmpty() && ExternalOrder_PurchaseOrderNumberExists();
            const bool renumber = (orderTaken || purchaseTaken) && (!orderTaken || OrderNumber == generatedOrderNumber_)
                                  && (!purchaseTaken || PurchaseOrderNumber == generatedPurchaseNumber_) && attempt < NumberRetries;
            if (!renumber) {
                if (orderTaken || purchaseTaken)
                    throw Exception(QStringLiteral("External order number %1 is taken by another order.")
                                        .arg(orderTaken ? OrderNumber : PurchaseOrderNumber));
                throw;
            }
            if (orderTaken)
                GenerateUniqueOrderNumber();
            if (purchaseTaken)
                GenerateUniquePurchaseOrderNumber();
        }
    }
}

void QExternalOrder::UpdateObject()
{
    QRunProcedure(QStringLiteral("QExternalOrder.UpdateObject"), QStringLiteral("qm_tblExternalOrder_Update"), QVariantList{ID} + Arguments());
}

void QExternalOrder::SetIsDeleted()
{
    QRunProcedure(QStringLiteral("QExternalOrder.SetIsDeleted"), QStringLiteral("qm_tblExternalOrder_SetIsDeleted"), {ID, QStringLiteral("Y")});
}

void QExternalOrder::DoAfterSave()
{
    if (ID == 0)
        return;
    for (int i = 0; i < OrderItems.GetCount(); ++i)
        OrderItems.GetItem(i)->ExternalOrderID = ID;
    OrderItems.Save();
    for (int i = 0; i < Transactions.GetCount(); ++i)
        Transactions.GetItem(i)->ExternalOrderID = ID;
    Transactions.Save();
}

void QExternalOrder::CommitOrder()
{
    try {
        QRunProcedure(QStringLiteral("QExternalOrder.CommitOrder"), QStringLiteral("qm_tblExternalOrder_Commit"),
                      {ID, CommitParameter, PriceLevelID});
    } catch (...) {
        SetChanged();
        throw;
    }
    // The row now holds the committed state; a later save must not write the open one back.
    State = QStringLiteral("C");
    SetChanged();
}

QString ExternalOrderLastOrderNumber() { return QLastNumber(QStringLiteral("tblExternalOrder"), QStringLiteral("OrderNumber")); }
QString ExternalOrderLastPurchaseOrderNumber() { return QLastNumber(QStringLiteral("tblExternalOrder"), QStringLiteral("PurchaseOrderNumber")); }

bool QExternalOrder::ExternalOrder_OrderNumberExists() const { return QValueExists(kTable, QStringLiteral("OrderNumber"), OrderNumber, ID); }

bool QExternalOrder::ExternalOrder_PurchaseOrderNumberExists() const
{
    return QValueExists(kTable, QStringLiteral("PurchaseOrderNumber"), PurchaseOrderNumber, ID);
}

void QExternalOrder::GenerateUniqueOrderNumber()
{
    OrderNumber = generatedOrderNumber_ = QUniqueNumber(kTable, QStringLiteral("OrderNumber"));
}

void QExternalOrder::GenerateUniquePurchaseOrderNumber()
{
    PurchaseOrderNumber = generatedPurchaseNumber_ = QUniqueNumber(kTable, QStringLiteral("PurchaseOrderNumber"));
}

double QExternalOrder::GetTotalOrderItemDiscountAmount() const
{
    return Round2(OrderItems.Sum([](const QExternalOrderItem& i) { return i.IsNotRemoved() ? i.ItemDiscountAmount : 0.0; }));
}

double QExternalOrder::GetTotalOrderDiscountAmount() const
{
    return Round2(OrderItems.Sum([](const QExternalOrderItem& i) { return i.IsNotRemoved() ? Round2(i.OrderDiscountAmount) : 0.0; }));
}

void QExternalOrder::ApplyDiscount(bool addCurrent, double amount)
{
    const auto takesShare = [](const QExternalOrderItem& i) { return i.IsNotRemoved() && i.IsDiscountable; };
    const double base = Round2(OrderItems.Sum([&](const QExternalOrderItem& i) { return takesShare(i) ? i.CalculatedTotalPrice_ExcludingTax() : 0.0; }));
    if (addCurrent)
        amount += GetTotalOrderDiscountAmount();
    const double ratio = base != 0 && amount != 0 ? 1.0 - (base - amount) / base : 0.0;
    for (int i = 0; i < OrderItems.GetCount(); ++i) {
        QExternalOrderItem* item = OrderItems.GetItem(i);
        item->OrderDiscountAmount = takesShare(*item) ? ratio * item->CalculatedTotalPrice_ExcludingTax() : 0.0;
        item->SetChanged();
    }
}

QExternalOrderItem* QExternalOrder::GetFreightOrderItem() const
{
    return OrderItems.Find([](const QExternalOrderItem& i) { return i.IsNotRemoved() && i.StockPLU == FreightPLU; });
}

double QExternalOrder::GetFreightAmount()
{
    const QExternalOrderItem* freight = OrderItems.ObjectByStock_PLU(FreightPLU, false);
    return freight ? Round2(freight->UnitPrice) : 0.0;
}

void QExternalOrder::SetFreightAmount(double amount)
{
    QExternalOrderItem* freight = OrderItems.ObjectByStock_PLU(FreightPLU, false);
    if (!freight)
        return;
    freight->UnitPrice = amount;
    freight->Recalculate(PriceLevelID);
    freight->SetChanged();
}

QExternalOrderItem* QExternalOrder::FreightTaxBrokenOut(std::array<double, 8>& out)
{
    QExternalOrderItem* freight = OrderItems.ObjectByStock_PLU(FreightPLU, false);
    if (!freight)
        return nullptr;
    for (int k = 0; k < 4; ++k) {
        out[std::size_t(2 * k)] = freight->TaxInclusive[k];
        out[std::size_t(2 * k + 1)] = freight->TaxExclusive[k];
    }
    return freight;
}

} // namespace bv
