#include "requests/stock_dockets.h"

#include "core/master_tables.h"
#include "core/terminal_records.h"
#include "core/tills_online.h"
#include "links/send_queue.h"
#include "objects/sales/clerk.h"
#include "objects/stock/purchase_delivery.h"
#include "objects/stock/purchase_order.h"
#include "objects/stock/stock.h"
#include "objects/stock/stock_supplier.h"
#include "objects/stock/stock_take.h"
#include "objects/stock/stock_unit_type.h"
#include "objects/stock/supplier.h"
#include "objects/support/stock_transfer_queries.h"
#include "objects/venue/location.h"
#include "platform/service_registry.h"
#include "platform/text8.h"

#include <QCoreApplication>
#include <QLocale>

namespace bv {

namespace {

const char* const kEquals = "================================\r\n";
const char* const kDashes = "--------------------------------\r\n";

// Lines of a docket, kept as text until the end.
class TLines {
public:
    TLines& operator<<(const QString& s)
    {
        text_ += s;
        return *this;
    }
    TLines& Line(const QString& label, const QString& value)
    {
        text_ += label + value + QStringLiteral("\r\n");
        return *this;
    }
    QByteArray Bytes() const { return ToWin1252(text_); }

private:
    QString text_;
};

// The system's short date and a time with seconds.
QString DateTimeText(const QDateTime& t)
{
    if (!t.isValid())
        return {};
    return QLocale::system().toString(t.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           t.time().toString(QStringLiteral("HH:mm:ss"));
}

QString Name(const TStock& s)
{
    return s.ShortDescription.isEmpty() ? s.Description : s.ShortDescription;
}

// The product's name with its code in brackets, padded and cut to exactly 26 characters.
QString NameAndCode26(const TStock& s)
{
    QString text = Name(s);
    if (!s.Code.isEmpty())
        text += QLatin1Char('(') + s.Code + QLatin1Char(')');
    return text.leftJustified(26, QLatin1Char(' '), true);
}

QString SupplierCode6(const QString& code)
{
    return code.isEmpty() ? QStringLiteral("      ") : code.leftJustified(6);
}

QString ClerkName(int clerkID)
{
    if (clerkID == 0)
        return {};
    TClerk clerk;
    clerk.ID = clerkID;
    clerk.Load();
    return clerk.DB()->IsLoaded() ? clerk.FullName : QString();
}

QString SupplierName(int supplierID)
{
    if (supplierID == 0)
        return {};
    TSupplier supplier;
    supplier.ID = supplierID;
    supplier.Load();
    return supplier.DB()->IsLoaded() ? supplier.Description : QString();
}

// The supply unit of the line's supplier, as the supplier's entry for the product names it.
QString SupplyUnitText(const TStockQuantity& q)
{
    TStock& s = *q.Stock;
    const int supplierID = q.SupplyTerms().SupplierID;
    s.ActivateSubjects(true, false);
    for (int i = 0; s.StockSuppliers && i < s.StockSuppliers->GetCount(); ++i) {
        const TStockSupplier& entry = *s.StockSuppliers->GetItem(i);
        if (!entry.IsRemoved() && entry.SupplierID == supplierID)
            return entry.SupplyUnitDisplayStringPlural();
    }
    return s.SupplyUnitDescription(true);
}

bool Accepted(int documentOrganization, int organizationID)
{
    return organizationID == 0 || documentOrganization == organizationID;
}

bool StockTakeDocket(int id, int organizationID, const QDateTime& now, TLines& d)
{
    TStockTake take;
    take.ID = id;
    take.Load();
    if (id == 0 || !take.DB()->IsLoaded() || !Accepted(take.Organization ? take.Organization->ID : 0, organizationID))
        return false;
    take.ActivateSubjects(true, false);
    d << kEquals;
    d.Line(QStringLiteral("STOCKTAKE:"), take.Description);
    d.Line(QStringLiteral("CLERK:"), take.Clerk ? take.Clerk->FullName : QString());
    d.Line(QStringLiteral("DATE:"), DateTimeText(take.IsStockTakeCommitted() ? take.DateCommitted : take.ActualDate));
    d.Line(QStringLiteral("COMMITTED:"), take.Adjusted ? QStringLiteral("YES") : QStringLiteral("NO"));
    d.Line(QStringLiteral("PRINTED:"), DateTimeText(now));
    d << kEquals;
    bool first = true;
    TmgrStockTakeLocation& locations = take.GetLocations();
    for (int i = 0; i < locations.GetCount(); ++i) {
        TStockTakeLocation& location = *locations.GetItem(i);
        if (location.IsRemoved())
            continue;
        TmgrStockTakeLocationItem& items = location.GetItems();
        if (items.GetCount() == 0)
            continue;
        if (!first)
            d << kDashes;
        first = false;
        d.Line(QStringLiteral("LOCATION:"), location.Location->Description);
        d << kDashes;
        for (int j = 0; j < items.GetCount(); ++j) {
            const TStockTakeLocationItem& item = *items.GetItem(j);
            if (item.IsRemoved() ||
                !(item.CountStockUnitQuantityPosted || item.CountTransferUnitQuantityPosted ||
                  item.CountBaseUnitQuantityPosted || item.CountPurchaseUnitQuantityPosted))
                continue;
            const TStock& s = *item.ExpectedQuantity.Stock;
            QString line = s.Code.leftJustified(10) + Name(s);
            if (s.PLU != 0)
                line += QStringLiteral("(#%1)").arg(s.PLU);
            d << line << QStringLiteral("\r\n");
            const double amount = item.ExpectedQuantity.AmountFromDisplay(s.DataInputUnitType, item.TotalCountAsBaseUnit());
            d << QString::asprintf("%12.2f ", amount) << TStockUnitType{s.DataInputUnitType}.AsStockUnitDescription(&s, true)
              << QStringLiteral("\r\n");
        }
    }
    d << kEquals;
    return true;
}

bool TransferDocket(int id, int organizationID, const QDateTime& now, TLines& d)
{
    QStockTransfer t;
    t.InitializeSet({qfDescription, qf_ST_ExtendedObjects, qf_ST_Subjects});
    t.ID = id;
    if (id == 0 || !t.Load() || t.ID == 0 || !Accepted(t.Organization.ID, organizationID))
        return false;
    d << kEquals;
    d.Line(QStringLiteral("TRANSFER#:"), t.Ref);
    d.Line(QStringLiteral("CLERK:"), t.SourceClerk.FullName);
    d.Line(QStringLiteral("DATE:"), DateTimeText(t.ActualDate));
    if (t.DestEvent.ID != 0)
        d.Line(QStringLiteral("EVENT:"), t.DestEvent.Description);
    d.Line(QStringLiteral("FROM:"), t.SourceLocation.LongDescription);
    d.Line(QStringLiteral("TO:"), t.DestLocation.LongDescription);
    d.Line(QStringLiteral("STATE:"), t.TransferState == tsTransit    ? QStringLiteral("In transit")
                                     : t.TransferState == tsComplete ? QStringLiteral("Complete")
                                     : t.TransferState == tsCancelled ? QStringLiteral("Cancelled")
                                                                      : QStringLiteral("Incomplete"));
    d.Line(QStringLiteral("PRINTED:"), DateTimeText(now));
    d << kEquals;
    for (int i = 0; i < t.Items.GetCount(); ++i) {
        const QStockTransferItem& line = *t.Items.GetItem(i);
        TStock s;
        s.ID = line.StockID;
        if (s.ID != 0)
            s.Load();
        QString name = Name(s);
        if (!s.Code.isEmpty())
            name += QLatin1Char('(') + s.Code + QLatin1Char(')');
        d << name << QStringLiteral("\r\n");
        d << QString::asprintf("%12.2f ", std::abs(line.BaseUnitQty) / s.GetTransferUnitBaseQty())
          << s.TransferUnit->GetPluralDescription() << QStringLiteral("\r\n");
    }
    d << kEquals;
    return true;
}

void Notes(const QStringList& comments, TLines& d)
{
    if (comments.join(QString()).isEmpty())
        return;
    d << QStringLiteral("NOTES:\r\n");
    for (const QString& c : comments)
        d << c << QStringLiteral("\r\n");
    d << QStringLiteral("\r\n") << kEquals;
}

QString StateText(TEnumPurchaseOrderState s)
{
    return s == TEnumPurchaseOrderState::osCompleted   ? QStringLiteral("Complete")
           : s == TEnumPurchaseOrderState::osCancelled ? QStringLiteral("Cancelled")
                                                        : QStringLiteral("Incomplete");
}

bool DeliveryDocket(int id, int organizationID, const QDateTime& now, TLines& d)
{
    TPurchaseDelivery delivery;
    delivery.ID = id;
    delivery.Load();
    if (id == 0 || !delivery.DB()->IsLoaded() || !Accepted(delivery.OrganizationID, organizationID))
        return false;
    delivery.ActivateSubjects(true, false);
    TLocation location;
    location.ID = delivery.LocationID;
    if (location.ID != 0)
        location.Load();
    d << kEquals << QStringLiteral("DELIVERY:\r\n");
    if (!delivery.OrderNumber.isEmpty())
        d.Line(QStringLiteral("ORDER#:"), delivery.OrderNumber);
    d.Line(QStringLiteral("SUPPLIER:"), SupplierName(delivery.OverrideSupplierID));
    d.Line(QStringLiteral("REFERENCE:"), delivery.OverrideSupplierRef);
    d.Line(QStringLiteral("LOCATION:"), location.Description);
    d.Line(QStringLiteral("CLERK:"), ClerkName(delivery.ClerkID));
    d.Line(QStringLiteral("DATE:"), DateTimeText(delivery.DateDelivered));
    d.Line(QStringLiteral("STATE:"), StateText(delivery.DeliveryState.Value));
    d.Line(QStringLiteral("PRINTED:"), DateTimeText(now));
    d << kEquals;
    for (int i = 0; i < delivery.Items->GetCount(); ++i) {
        const TPurchaseDeliveryItem& line = *delivery.Items->GetItem(i);
        if (line.IsRemoved())
            continue;
        const TStock& s = *line.Quantity.Stock;
        d << SupplierCode6(line.CalculatedSupplierStockCodeAsString()) << NameAndCode26(s) << QStringLiteral("\r\n");
        d << QString::asprintf("Dlv %.2f/Rej %.2f ", line.Quantity.GetAmountAsSupplyUnit(),
                               line.QuantityRejected.GetAmountAsSupplyUnit())
          << SupplyUnitText(line.Quantity) << QStringLiteral("\r\n");
    }
    d << kEquals;
    Notes(delivery.Comments, d);
    return true;
}

bool OrderDocket(int id, int organizationID, const QDateTime& now, TLines& d)
{
    TPurchaseOrder order;
    order.ID = id;
    order.Load();
    if (id == 0 || !order.DB()->IsLoaded() || !Accepted(order.OrganizationID, organizationID))
        return false;
    order.ActivateSubjects(true, false);
    d << kEquals;
    d.Line(QStringLiteral("ORDER#:"), order.Ref);
    d.Line(QStringLiteral("SUPPLIER:"), SupplierName(order.SupplierID));
    d.Line(QStringLiteral("REFERENCE:"), order.SupplierRef);
    d.Line(QStringLiteral("CLERK:"), ClerkName(order.ClerkID));
    d.Line(QStringLiteral("DATE:"), DateTimeText(order.DateCreated));
    d.Line(QStringLiteral("STATE:"), StateText(order.OrderState.Value));
    if (!order.IsOrderClosed())
        d << (order.OrderSent ? QStringLiteral("SENT:YES\r\n") : QStringLiteral("SENT:NO\r\n"));
    d << (order.Payed ? QStringLiteral("PAYED:YES\r\n") : QStringLiteral("PAYED:NO\r\n"));
    d.Line(QStringLiteral("PRINTED:"), DateTimeText(now));
    d << kEquals;
    for (int i = 0; i < order.Items->GetCount(); ++i) {
        const TPurchaseOrderItem& line = *order.Items->GetItem(i);
        if (line.IsRemoved())
            continue;
        const TStock& s = *line.Quantity.Stock;
        d << SupplierCode6(line.CalculatedSupplierStockCodeAsString()) << NameAndCode26(s) << QStringLiteral("\r\n");
        d << QString::asprintf("Ord %.2f/Dlv %.2f ", line.Quantity.GetAmountAsSupplyUnit(),
                               line.QuantityDelivered.GetAmountAsSupplyUnit())
          << SupplyUnitText(line.Quantity) << QStringLiteral("\r\n");
    }
    d << kEquals;
    Notes(order.Comments, d);
    return true;
}

} // namespace

TDocket BuildStockDocket(TDocketKind kind, int id, int organizationID, const QDateTime& now)
{
    TDocket docket;
    TLines d;
    const char* failure = "";
    const char* line = "";
    switch (kind) {
    case dkStockTake:
        docket.Loaded = StockTakeDocket(id, organizationID, now, d);
        failure = "Unable to load stocktake";
        line = "    Unable to load stocktake\r\n";
        break;
    case dkTransfer:
        docket.Loaded = TransferDocket(id, organizationID, now, d);
        failure = "Unable to load transfer";
        line = "      Unable to load transfer\r\n";
        break;
    case dkDelivery:
        docket.Loaded = DeliveryDocket(id, organizationID, now, d);
        failure = "Unable to load delivery";
        line = "     Unable to load delivery\r\n";
        break;
    case dkPurchaseOrder:
        docket.Loaded = OrderDocket(id, organizationID, now, d);
        failure = "Unable to load order";
        line = "      Unable to load order\r\n";
        break;
    }
    if (docket.Loaded) {
        docket.Text = d.Bytes();
    } else {
        docket.FailureText = failure;
        docket.Text = QByteArray(kEquals) + line + "        Please try again\r\n" + kEquals;
    }
    return docket;
}

QList<TDocketPrint> DocketPrints(const TillStruct& record, const KDMStruct& route, const QByteArray& docket,
                                 const std::function<bool(quint16, KDMStruct&)>& findOnline)
{
    // Six line ends and the partial cut (GS V 1).
    const QByteArray text = docket + "\r\n\r\n\r\n\r\n\r\n\r\n" + QByteArray("\x1D\x56\x01\r\n", 5);
    QList<QByteArray> pieces;
    for (qsizetype at = 0; at < text.size(); at += kDocketPieceSize)
        pieces << text.mid(at, kDocketPieceSize);
    const int ownPorts = PrinterKindOfTillType(record.Type);
    QList<TDocketPrint> out;
    for (const TillPortEntry& port : record.Ports) {
        quint16 till = record.Number;
        KDMStruct to = route;
        int number = 0;
        if (port.PortNumber <= ownPorts) {
            if ((port.Kind & 0xFF) != 1)
                continue;
            number = port.PortNumber;
        } else {
            const quint32 word = quint32(port.Kind);
            till = quint16(word & 0xFFFF);
            if (((word >> 16) & 0xFF) != 1 || !findOnline || !findOnline(till, to))
                continue;
            number = int(word >> 24);
        }
        for (const QByteArray& piece : pieces)
            out.append({till, to, QByteArray(1, 'D') + char(number + 1) + piece});
    }
    return out;
}

void PrintStockDocket(quint16 till, const KDMStruct& route, const QByteArray& docket)
{
    auto print = [till, route, docket] {
        TillStruct* found = nullptr;
        if (!Tables().Terminals || !FindTerminalRecord(found, till, Tables().Terminals) || !found)
            return;
        const TillStruct record = *found;
        ITillsOnline* online = Services().Get<ITillsOnline>();
        const auto prints = DocketPrints(record, route, docket, [online](quint16 other, KDMStruct& entry) {
            return online && online->FindOnline(other, entry);
        });
        for (const TDocketPrint& p : prints)
            PushMsgToQueue(19, 0, 0, p.Till, int(p.Payload.size()), reinterpret_cast<const quint8*>(p.Payload.constData()),
                           &p.Route, 2, 16);
    };
    // The terminal table belongs to the main thread; the worker does not wait for the print.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, print, Qt::QueuedConnection);
}

} // namespace bv
