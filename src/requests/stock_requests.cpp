#include "requests/stock_requests.h"

#include "requests/key_sequence_sender.h"
#include "requests/outside_stock.h"
#include "requests/report_requests.h"
#include "requests/stock_dockets.h"

#include "core/activity_log.h"
#include "core/settings_record.h"
#include "downloads/barcode_lookup.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "links/send_queue.h"
#include "objects/sales/clerk.h"
#include "objects/stock/purchase_delivery.h"
#include "objects/stock/purchase_order.h"
#include "objects/stock/stock.h"
#include "objects/stock/stock_supplier.h"
#include "objects/stock/stock_take.h"
#include "objects/stock/supplier.h"
#include "objects/support/stock_transfer_queries.h"
#include "objects/stock/stock_barcode.h"
#include "objects/stock/stock_list.h"
#include "objects/stock/unit.h"
#include "objects/venue/location.h"
#include "objects/venue/object_caches.h"
#include "platform/text8.h"

#include <QHash>
#include <cmath>
#include <cstring>

namespace bv {

void TLinkStockReplies::Send(quint16 till, const KDMStruct& route, const QByteArray& payload)
{
    PushMsgToQueue(19, 0, 0, till, int(payload.size()), reinterpret_cast<const quint8*>(payload.constData()), &route,
                   2, flag_);
}

namespace {

void PutU16(QByteArray& b, quint32 v)
{
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
}

void PutU32(QByteArray& b, quint32 v)
{
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}

// A fixed-width text: at most `width` characters, the rest filled with `fill`.
void PutText(QByteArray& b, const QString& text, int width, char fill)
{
    b += ToWin1252(text).left(width).leftJustified(width, fill);
}

// Whole numbers for the till: the fraction cut off, kept in range.
qint32 Trunc(double v)
{
    if (!std::isfinite(v))
        return 0;
    return qint32(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

// Date and time as the tills pack them: second, minute, hour, day, month, years since 1900.
QByteArray PackTillDateTime(const QDateTime& when)
{
    QByteArray b(6, '\0');
    if (!when.isValid())
        return b;
    const QDate d = when.date();
    const QTime t = when.time();
    b[0] = char(t.second());
    b[1] = char(t.minute());
    b[2] = char(t.hour());
    b[3] = char(d.day());
    b[4] = char(d.month());
    b[5] = char(std::clamp(d.year() - 1900, 0, 255));
    return b;
}

// One kind of reply page: sent when full; closed with a first page (when none has gone yet) and a
// closing page, so the till always receives both.
class TReplyPages {
public:
    TReplyPages(quint8 kind, int pageSize, IStockReplies& replies, quint16 till, const KDMStruct& route)
        : kind_(kind), pageSize_(pageSize), replies_(replies), till_(till), route_(route)
    {
    }
    void Add(const QByteArray& entry)
    {
        entries_ += entry;
        if (++count_ == pageSize_)
            Send();
    }
    void Close()
    {
        if (flag_ == 1)
            Send();
        flag_ = 2;
        Send();
    }

private:
    void Send()
    {
        QByteArray page;
        page += char(7);
        page += char(kind_);
        page += char(flag_);
        page += entries_;
        replies_.Send(till_, route_, page);
        entries_.clear();
        count_ = 0;
        if (flag_ == 1)
            flag_ = 0;
    }

    quint8 kind_;
    int pageSize_;
    IStockReplies& replies_;
    quint16 till_;
    const KDMStruct& route_;
    QByteArray entries_;
    int count_ = 0;
    quint8 flag_ = 1;
};

// Product entries with their barcode, category and unit companions (codes 5, 7 and 8).
class TProductPages {
public:
    TProductPages(IStockReplies& replies, quint16 till, const KDMStruct& route)
        : products_(2, 6, replies, till, route), barcodes_(3, 14, replies, till, route),
          units_(4, 14, replies, till, route), categories_(22, 42, replies, till, route)
    {
    }

    void Add(const TStock& s, double quantity, double cost)
    {
        QByteArray e;
        PutU32(e, quint32(s.ID));
        PutText(e, s.ShortDescription.isEmpty() ? s.Description : s.ShortDescription, 16, ' ');
        PutU32(e, quint32(Trunc(quantity)));
        PutU32(e, quint32(Trunc(cost)));
        PutU32(e, quint32(Trunc(s.GetTransferUnitBaseQty())));
        PutU32(e, quint32(Trunc(s.GetStockUnitBaseQty())));
        for (const TUniit* u : {s.BaseUnit.get(), s.TransferUnit.get(), s.StockUnit.get()}) {
            e += char(u->LogicalID & 0xFF);
            if (!unitSeen_.contains(u->LogicalID)) {
                unitSeen_.insert(u->LogicalID, true);
                unitList_.append({u->LogicalID, u->Symbol});
            }
        }
        products_.Add(e);
        for (const QString& code : s.Barcodes->Codes()) {
            QByteArray b;
            PutU32(b, quint32(s.ID));
            PutText(b, code, 14, '\0');
            barcodes_.Add(b);
        }
        QByteArray c;
        PutU32(c, quint32(s.ID));
        PutU16(c, quint32(CategoryLogicalID(s.CategoryID)));
        categories_.Add(c);
    }

    // Closes the three kinds in the request's order, then sends the units.
    void Close(bool barcodesBeforeCategories)
    {
        products_.Close();
        if (barcodesBeforeCategories) {
            barcodes_.Close();
            categories_.Close();
        } else {
            categories_.Close();
            barcodes_.Close();
        }
        for (const auto& [id, symbol] : unitList_) {
            if (id == 0)
                continue;
            QByteArray u;
            u += char(id & 0xFF);
            PutText(u, symbol, 16, '\0');
            units_.Add(u);
        }
        units_.Close();
    }

private:
    int CategoryLogicalID(int categoryID)
    {
        if (categoryID == 0)
            return 0;
        auto it = categories.find(categoryID);
        if (it == categories.end()) {
            const QVariant v = BoScalar(QStringLiteral("TDozurido_Thread.Category"),
                                        BoSql{QStringLiteral("select LogicalID from tblCategory where ID = ?")}.Bind(categoryID),
                                        QStringLiteral("LogicalID"));
            it = categories.insert(categoryID, v.toInt());
        }
        return *it;
    }

    TReplyPages products_, barcodes_, units_, categories_;
    QHash<int, bool> unitSeen_;
    QList<std::pair<int, QString>> unitList_;
    QHash<int, int> categories;
};

// The clerk by logical ID; unloaded when there is none.
void LoadClerk(TClerk& clerk, int logicalID)
{
    clerk.LogicalID = logicalID;
    clerk.LoadByKey = true;
    if (logicalID != 0)
        clerk.Load();
}

void LoadLocation(TLocation& location, int logicalID)
{
    location.LogicalID = logicalID;
    location.LoadByKey = true;
    if (logicalID != 0)
        location.Reload();
}

// Rights are denied by default: a clerk that did not load, or one without a number, has none.
bool Allowed(const TClerk& clerk, int area)
{
    return clerk.DB()->IsLoaded() && clerk.ID != 0 && clerk.LogicalID != 0 &&
           CheckAccess_ByLogicalID(clerk.LogicalID, area);
}

int OrganizationOfLocation(const TLocation& location)
{
    if (!location.DB()->IsLoaded() || location.DepartmentID == 0)
        return 0;
    const QVariant v = BoScalar(QStringLiteral("TDozurido_Thread.Organization"),
                                BoSql{QStringLiteral("select OrganizationID from tblDepartment where ID = ?")}.Bind(
                                    location.DepartmentID),
                                QStringLiteral("OrganizationID"));
    return v.toInt();
}

} // namespace

TDozurido_Thread::TDozurido_Thread(TStockRequest request, IStockReplies& replies)
    : r_(std::move(request)), replies_(replies)
{
    r_.Record = r_.Record.leftJustified(kStockRecordSize, '\0', true);
}

quint16 TDozurido_Thread::Word(int at) const
{
    return quint16(quint8(r_.Record[at]) | (quint8(r_.Record[at + 1]) << 8));
}

quint32 TDozurido_Thread::Long(int at) const
{
    return quint32(Word(at)) | (quint32(Word(at + 2)) << 16);
}

QString TDozurido_Thread::Text(int at, int width) const
{
    const QByteArray field = r_.Record.mid(at, width);
    const int end = field.indexOf('\0');
    return FromWin1252(end < 0 ? field : field.left(end));
}

void TDozurido_Thread::ReplyText(quint8 mode, bool success, const QByteArray& text)
{
    QByteArray b;
    b += char(7);
    b += char(18);
    b += char(mode);
    b += char(success ? 1 : 0);
    b += text.left(252);
    replies_.Send(r_.Till, r_.Route, b);
}

void TDozurido_Thread::Execute()
{
    if (!IsDatabaseMode())
        return;
    try {
        if (auto organization = FindOrLoadTillOrganization(r_.Till))
            organizationID_ = organization->ID;
        switch (r_.Code) {
        case 5: ProductList(); break;
        case 6: LocationList(); break;
        case 7: Delivery(); break;
        case 8: ProductLookUp(); break;
        case 12: PreviousTransactions(); break;
        case 14: Docket(); break;
        case 16: SupplierList(); break;
        case 17: SupplierCost(); break;
        default: break;
        }
    } catch (const std::exception& e) {
        // What was sent stays sent; the till has no closing page and asks again.
        LogActivity(QStringLiteral("Stock request %1 from Till %2 failed: %3").arg(r_.Code).arg(r_.Till).arg(
            QString::fromLocal8Bit(e.what())));
    }
}

void TDozurido_Thread::ProductList()
{
    TClerk clerk;
    LoadClerk(clerk, Word(10));
    const bool transfer = r_.Second != 0;
    const quint8 mode = transfer ? 1 : 0;
    if (!Allowed(clerk, transfer ? kAreaStockTransfer : kAreaStockTake)) {
        ReplyText(mode, false, "No access rights");
        return;
    }
    TLocation location, transferLocation;
    LoadLocation(location, r_.First);
    if (!transfer) {
        if (const int organization = OrganizationOfLocation(location)) {
            auto o = FindOrLoadOrganization(organization);
            if (o->DB()->IsLoaded() && o->Options->ValueByOptionTypeIDAsString(94) == QLatin1String("Y")) {
                ReplyText(mode, false, "Turn \"Take snapshot on creation\" off");
                return;
            }
        }
    }
    if (quint8(r_.Record[12]) != 0) {
        ReplyText(mode, true, {});
        return;
    }
    LoadLocation(transferLocation, r_.Second);
    TmgrStock list;
    list.Flt()->TypeSupplied = bfFilterYes;
    if (location.DB()->IsLoaded() && r_.First != 0)
        list.Flt()->FamilyID = location.StockFamilyID;
    if (transferLocation.DB()->IsLoaded() && r_.Second != 0)
        list.Flt()->Family2ID = transferLocation.StockFamilyID;
    list.Load();
    const bool quantities = r_.First != 0 && location.DB()->IsLoaded() && Allowed(clerk, kAreaStockQuantities);
    TProductPages pages(replies_, r_.Till, r_.Route);
    for (int i = 0; i < list.GetCount(); ++i) {
        const TStock& s = *list.GetItem(i);
        if (s.IsRemoved())
            continue;
        pages.Add(s, quantities ? s.CalculatedQuantityOnHandAtLocationQuick(location.ID) : 0,
                  s.GetBaseUnitCurrentCost() * 100);
    }
    pages.Close(true);
}

void TDozurido_Thread::LocationList()
{
    TReplyPages locations(1, 14, replies_, r_.Till, r_.Route);
    TReplyPages warehouses(11, 84, replies_, r_.Till, r_.Route);
    TmgrLocation list;
    const quint32 event = Long(6);
    if (event == 0) {
        list.Flt()->OrganizationID = organizationID_;
        list.Flt()->TransitFilter = bfFilterNo;
        list.Flt()->ExternalFilter = bfFilterNo;
    } else {
        list.Flt()->EventID = int(event);
    }
    list.Load();
    for (int i = 0; i < list.GetCount(); ++i) {
        const TLocation& l = *list.GetItem(i);
        if (l.IsRemoved())
            continue;
        QByteArray e;
        PutU16(e, quint32(l.LogicalID));
        PutText(e, l.Description, 16, ' ');
        locations.Add(e);
        QByteArray w;
        PutU16(w, quint32(l.LogicalID));
        w += char(l.Warehouse ? 1 : 0);
        warehouses.Add(w);
    }
    locations.Close();
    warehouses.Close();
}

void TDozurido_Thread::ProductLookUp()
{
    TClerk clerk;
    LoadClerk(clerk, Word(41));
    TLocation location;
    LoadLocation(location, Word(43));
    TmgrStock list;
    if (Word(43) != 0 && location.DB()->IsLoaded())
        list.Flt()->FamilyID = location.StockFamilyID;
    switch (quint8(r_.Record[6])) {
    case 0:
        if (Long(7) == 0)
            return;
        list.Flt()->PLU = int(Long(7));
        break;
    case 1:
        // Bound and escaped by the filter: the till's text never becomes SQL.
        if (quint8(r_.Record[45]) != 0)
            list.Flt()->SupplierCode = Text(11, 16);
        else
            list.Flt()->CodeOrDescription = Text(11, 16);
        break;
    case 2:
        list.Flt()->Barcode = Text(27, 14);
        break;
    default:
        return;
    }
    list.Flt()->OrganizationID = organizationID_;
    list.Load();
    const bool quantities = Word(43) != 0 && location.DB()->IsLoaded() && Allowed(clerk, kAreaStockQuantities);
    TProductPages pages(replies_, r_.Till, r_.Route);
    for (int i = 0; i < list.GetCount(); ++i) {
        const TStock& s = *list.GetItem(i);
        if (s.IsRemoved())
            continue;
        pages.Add(s, quantities ? s.CalculatedQuantityOnHandAtLocationQuick(location.ID) : 0,
                  s.GetBaseUnitCurrentCost() * 100);
    }
    pages.Close(false);
}

void TDozurido_Thread::Delivery()
{
    TClerk clerk;
    LoadClerk(clerk, Word(26));
    if (!Allowed(clerk, kAreaStockDelivery)) {
        ReplyText(2, false, "No access rights");
        return;
    }
    // The number is bound (a LIKE with its wildcards escaped) and then matched exactly; an order
    // of another organisation is not found.
    const QString number = Text(6, 20);
    TPurchaseOrder order;
    if (!number.isEmpty()) {
        TmgrPurchaseOrder orders;
        orders.Flt()->OrderRef = number;
        if (TPurchaseOrder* found = orders.ObjectByOrderNumber(number);
            found && (organizationID_ == 0 || found->OrganizationID == organizationID_))
            order.Assign(found);
    }
    const bool completed = order.OrderState.Value == TEnumPurchaseOrderState::osCompleted;
    QByteArray id;
    id += char(7);
    id += char(9);
    PutU32(id, completed ? 0 : quint32(order.ID));
    replies_.Send(r_.Till, r_.Route, id);
    if (completed)
        return;
    TProductPages pages(replies_, r_.Till, r_.Route);
    if (order.ID != 0) {
        order.ActivateSubjects(true, false);
        for (int i = 0; i < order.Items->GetCount(); ++i) {
            const TPurchaseOrderItem& line = *order.Items->GetItem(i);
            if (line.IsRemoved())
                continue;
            pages.Add(*line.Quantity.Stock, line.Quantity.Amount - line.QuantityDelivered.Amount,
                      line.Quantity.AltPrice * 100);
        }
    }
    pages.Close(false);
}

void TDozurido_Thread::PreviousTransactions()
{
    TReplyPages pages(13, 8, replies_, r_.Till, r_.Route);
    const QDateTime start = QDateTime::currentDateTime().addDays(-30);
    auto add = [&](int id, const QDateTime& when, int kind, const QString& text) {
        QByteArray e;
        PutU32(e, quint32(id));
        e += PackTillDateTime(when);
        e += char(kind);
        PutText(e, text, 16, ' ');
        pages.Add(e);
    };
    TmgrStockTake takes;
    takes.Flt()->OrganizationID = organizationID_;
    takes.Flt()->DateFrom = start;
    takes.Load();
    for (int i = 0; i < takes.GetCount(); ++i) {
        const TStockTake& t = *takes.GetItem(i);
        add(t.ID, t.IsStockTakeCommitted() ? t.DateCommitted : t.ActualDate, 0, t.Description);
    }
    TmgrPurchaseOrder orders;
    orders.Flt()->OrganizationID = organizationID_;
    orders.Flt()->DateFrom = start;
    orders.Load();
    for (int i = 0; i < orders.GetCount(); ++i) {
        const TPurchaseOrder& o = *orders.GetItem(i);
        add(o.ID, o.DateCreated, 3, QStringLiteral("PO(") + o.Ref + QLatin1Char(')'));
    }
    QmgrStockTransfer transfers;
    transfers.InitializeSet({qfDescription});
    transfers.GetFilter()->OrganizationID = organizationID_;
    transfers.GetFilter()->DateFrom = start;
    transfers.Load();
    for (int i = 0; i < transfers.GetCount(); ++i) {
        const QStockTransfer& t = *transfers.GetItem(i);
        add(t.ID, t.DestDate, 1, QStringLiteral("Transfer(") + t.Ref + QLatin1Char(')'));
    }
    TmgrPurchaseDelivery deliveries;
    deliveries.Flt()->OrganizationID = organizationID_;
    deliveries.Flt()->DateFrom = start;
    deliveries.Load();
    for (int i = 0; i < deliveries.GetCount(); ++i) {
        const TPurchaseDelivery& d = *deliveries.GetItem(i);
        add(d.ID, d.DateDelivered, 2, QStringLiteral("Delivery(O#") + d.OrderNumber + QLatin1Char(')'));
    }
    pages.Close();
}

void TDozurido_Thread::Docket()
{
    const quint8 kind = quint8(r_.Record[10]);
    if (kind > dkPurchaseOrder)
        return;
    const TDocket docket =
        BuildStockDocket(TDocketKind(kind), int(Long(6)), organizationID_, QDateTime::currentDateTime());
    if (!docket.Loaded)
        ReplyText(14, false, docket.FailureText);
    PrintStockDocket(r_.Till, r_.Route, docket.Text);
}

void TDozurido_Thread::SupplierList()
{
    TClerk clerk;
    LoadClerk(clerk, Word(38));
    if (!Allowed(clerk, kAreaStockDelivery)) {
        ReplyText(4, false, "No access rights");
        return;
    }
    TReplyPages pages(15, 7, replies_, r_.Till, r_.Route);
    TmgrSupplier suppliers;
    suppliers.Flt()->OrganizationID = organizationID_;
    suppliers.Flt()->Description = Text(6, 32); // bound, wildcards escaped
    suppliers.Load();
    std::vector<const TSupplier*> sorted;
    for (int i = 0; i < suppliers.GetCount(); ++i)
        if (!suppliers.GetItem(i)->IsRemoved())
            sorted.push_back(suppliers.GetItem(i));
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TSupplier* a, const TSupplier* b) { return a->Description < b->Description; });
    for (const TSupplier* supplier : sorted) {
        const TSupplier& s = *supplier;
        QByteArray e;
        PutU32(e, quint32(s.ID));
        PutText(e, s.Description, 32, ' ');
        pages.Add(e);
    }
    pages.Close();
}

void TDozurido_Thread::SupplierCost()
{
    // A new cost changes what the site pays: the delivery right guards it, as it guards the
    // supplier list the till picks from.
    TClerk clerk;
    LoadClerk(clerk, Word(23));
    if (!Allowed(clerk, kAreaStockDelivery)) {
        ReplyText(17, false, "No access rights");
        return;
    }
    TStock stock;
    stock.ID = int(Long(6));
    if (stock.ID != 0)
        stock.Load();
    if (!stock.DB()->IsLoaded()) {
        ReplyText(17, false, "Unable to locate stock supplier");
        return;
    }
    double cost = 0;
    std::memcpy(&cost, r_.Record.constData() + 10, sizeof cost);
    const int key = int(Long(19));
    int supplierID = 0;
    if (quint8(r_.Record[18]) == 0) {
        TSupplier supplier;
        supplier.ID = key;
        if (key != 0)
            supplier.Load();
        if (supplier.DB()->IsLoaded() && (organizationID_ == 0 || supplier.OrganizationID == organizationID_))
            supplierID = supplier.ID;
    } else {
        TPurchaseOrder order;
        order.ID = key;
        if (key != 0)
            order.Load();
        if (order.DB()->IsLoaded() && (organizationID_ == 0 || order.OrganizationID == organizationID_))
            supplierID = order.SupplierID;
    }
    if (supplierID == 0 || !std::isfinite(cost)) {
        ReplyText(17, false, "Invalid supplier");
        return;
    }
    stock.ActivateSubjects(true, false);
    for (int i = 0; i < stock.StockSuppliers->GetCount(); ++i) {
        TStockSupplier& entry = *stock.StockSuppliers->GetItem(i);
        if (entry.IsRemoved() || entry.SupplierID != supplierID || entry.SupplyUnitCost == cost)
            continue;
        entry.SupplyUnitCost = cost;
        entry.SetChanged();
        stock.SetChanged();
        if (stock.Save()) {
            ReplyText(17, true, {});
            return;
        }
        LogActivity(QStringLiteral("Stock request 17 from Till %1: product %2 not saved").arg(r_.Till).arg(stock.ID));
        break;
    }
    ReplyText(17, false, "Unable to locate stock supplier");
}

// ---- Workers

TStockRequestWorkers::TStockRequestWorkers(int threads) : threadCount_(std::max(1, threads)) {}

TStockRequestWorkers::~TStockRequestWorkers()
{
    Stop();
}

void TStockRequestWorkers::Start()
{
    std::lock_guard lock(mutex_);
    if (!threads_.empty())
        return;
    stopping_ = false;
    for (int i = 0; i < threadCount_; ++i)
        threads_.emplace_back([this] { Run(); });
}

void TStockRequestWorkers::Stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        if (t.joinable())
            t.join();
    threads_.clear();
}

bool TStockRequestWorkers::Post(TStockRequest request)
{
    {
        std::lock_guard lock(mutex_);
        if (queue_.size() >= MaxQueued) {
            if (!full_)
                LogActivity(QStringLiteral("Stock requests: queue full, request from Till %1 dropped").arg(request.Till));
            full_ = true;
            return false;
        }
        full_ = false;
        queue_.push_back(std::move(request));
    }
    wake_.notify_one();
    return true;
}

void TStockRequestWorkers::Run()
{
    for (;;) {
        TStockRequest request;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                break;
            request = std::move(queue_.front());
            queue_.pop_front();
        }
        IStockReplies& replies = Replies ? *Replies : linkReplies_;
        if (request.Report) {
            TRanger_Thread(std::move(request), replies).Execute();
        } else if (request.BarcodeLookup) {
            // The reply goes as the key sequences do: type 19, count 0, priority 2, flag 1.
            (Replies ? *Replies : keyReplies_).Send(request.Till, request.Route, TillBarcodeReply(request.Till, request.Record));
        } else if (request.KeySequence >= 0) {
            SendKeySequence(request.KeySequence, request.Route, Replies ? *Replies : keyReplies_);
        } else if (request.Outside) {
            TOutsideStockRequest outside{request.Program, request.Record, request.StockText, request.Till, request.Route,
                                         request.TimeoutMs};
            TBVDozurido_Thread(std::move(outside), replies).Execute();
        } else {
            TDozurido_Thread(std::move(request), replies).Execute();
        }
    }
    if (TDatabaseDirector* director = BoDirector())
        director->CloseThreadConnection();
}

} // namespace bv
