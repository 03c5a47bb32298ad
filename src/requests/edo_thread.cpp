#include "requests/edo_thread.h"

#include "core/activity_log.h"
#include "core/module_libraries.h"
#include "core/settings_record.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/sql_dialect.h"
#include "platform/exception.h"
#include "links/send_queue.h"
#include "links/terminal_texts.h"
#include "objects/sales/clerk.h"
#include "objects/sales/customer.h"
#include "objects/sales/suite_order_dynamic.h"
#include "objects/support/suite_order_query.h"
#include "objects/venue/department.h"
#include "objects/venue/location.h"
#include "objects/venue/till.h"
#include "objects/venue/till_update.h"
#include "platform/service_registry.h"
#include "platform/text8.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace bv {

namespace {

// The access area whose right recreating an active order needs when option 206 is "Y".
constexpr int kRecreateArea = 0xE000E;

// Running requests, so that the program can wait for them when it stops.
struct TRunning {
    std::mutex lock;
    std::condition_variable ended;
    int count = 0;
};
TRunning& Running()
{
    static TRunning r;
    return r;
}

QString OrganizationOption(int organizationID, int option)
{
    if (organizationID == 0)
        return {};
    TOrganization organization;
    organization.ID = organizationID;
    return organization.GetSystemOptionByID_Query(option);
}

// A type-38 update for every till of every suite-catering location.
void PostSuiteCateringUpdates()
{
    auto q = BoExecute(QStringLiteral("TEDOADOThread.SuiteCateringTills"),
                       BoSql{QStringLiteral("select T.ID from tblTill T join tblLocation L on (L.ID = T.LocationID)"),
                             QStringLiteral("where L.IsZarodAvividod = 'Y' and COALESCE(T.IsDeleted, 'N') = 'N' order by T.ID")});
    for (q->First(); !q->Eof(); q->Next())
        PostTillUpdateTillPriority(q->Field(0).AsInteger(), 38, QString(), 100);
}

// The pending type-38 updates of every till go; a new one follows for each suite-catering till.
void RenewSuiteCateringUpdates()
{
    BoExecute(QStringLiteral("TEDOADOThread.RemoveTillUpdates"), BoSql{QStringLiteral("delete from tblTillUpdate where UpdateTypeID = 38")});
    PostSuiteCateringUpdates();
}

void CloseConnection()
{
    if (TDatabaseDirector* director = BoDirector())
        director->CloseThreadConnection();
}

} // namespace

int LocationOrganization(const TLocation& location)
{
    if (location.DepartmentID == 0)
        return 0;
    TDepartment department;
    department.ID = location.DepartmentID;
    department.Load();
    return department.DB()->IsLoaded() ? department.OrganizationID : 0;
}

std::mutex& EDOPrintLock()
{
    static std::mutex lock;
    return lock;
}

void AskForPendingTillUpdates()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { RequestPendingTillUpdates(); }, Qt::QueuedConnection);
}

// ---- the request

TEDOADOThread::TEDOADOThread(const TEDORequest& r)
    : SuiteID(r.SuiteID), CustomerID(r.CustomerID), LocationID(r.LocationID), ClerkID(r.ClerkID),
      RequestTime(r.RequestTime), TillKDM(r.TillKDM), RequestText(r.RequestText), TableItemCount(r.TableItemCount),
      RequestMode(r.RequestMode), StoreFlag(r.StoreFlag), ModuleRequest(r.ModuleRequest)
{
    TableRecord = r.TableRecord.isEmpty() ? QByteArray(279, '\0') : r.TableRecord.leftJustified(279, '\0', true);
    if (r.TableRecord.isEmpty()) {
        TableRecord[8] = 2;
        TableRecord[9] = 0;
    }
    HasAck = r.AckRecord.has_value();
    AckRecord = HasAck ? r.AckRecord->leftJustified(500, '\0', true) : QByteArray(500, '\0');
    if (r.OrderIDText)
        OrderIDList = std::make_unique<QStringList>(r.OrderIDText->split(QLatin1Char('\n')));
}

TEDOADOThread::~TEDOADOThread() = default;

void TEDOADOThread::EndWith(const QString& text)
{
    TillMessage = text;
    SendTillMessage();
    throw TEndRequest{};
}

void TEDOADOThread::Execute()
{
    KeypadTillID = 0;
    LogLines.clear();
    if (!IsDatabaseMode())
        return;
    try {
        try {
            // A sale that names no location is the till's own location's.
            if (LocationID == 0 && TillKDM.TillNum != 0 && (RequestMode == edoCustomerOrder || RequestMode == edoCustomerSummary))
                LocationID = BoScalar(QStringLiteral("TEDOADOThread.TillLocation"),
                                      BoSql{QStringLiteral("select L.LogicalID as L from tblTill T join tblLocation L on (L.ID = T.LocationID)"),
                                            QStringLiteral("where T.LogicalID = ? and COALESCE(T.IsDeleted, 'N') = 'N'")}
                                          .Bind(TillKDM.TillNum),
                                      QStringLiteral("L"))
                                 .toInt();
            switch (RequestMode) {
            case edoCustomerOrder:
            case edoRestoreOrders:
                CustomerOrder();
                break;
            case edoTableSync:
                TableSync();
                break;
            case edoCustomerSummary:
                try {
                    CustomerSummary();
                } catch (const std::exception&) {
                    // the summary ends silently
                }
                break;
            case edoOrderSummaryList:
                OrderSummaryList();
                break;
            case edoSuitesWithoutOrder:
                SuitesWithoutOrder();
                break;
            default:
                break;
            }
        } catch (const std::exception& e) {
            LogText = QStringLiteral("EDOADOThread Exception: ") + QString::fromUtf8(e.what());
            LogLines << LogText;
        }
    } catch (const TEndRequest&) {
        TillTable.reset();
        OrderIDList.reset();
        return; // no acknowledgement, no log lines
    }
    // The common exit.
    OrderIDList.reset();
    if (HasAck) {
        const quint16 till = TillKDM.TillNum;
        if (!SendToRequestingTill(19, 0, 0, till, AckRecord.left(8), TillKDM, 2)) {
            LogText = QStringLiteral("Error Sending Msg Ack, Packet ") + QString::number(quint8(AckRecord[7]));
            LogLines << LogText;
        }
    }
    WriteLogLines();
}

// ---- replies

void TEDOADOThread::SendTillMessage()
{
    if (TillKDM.TillNum != 0)
        SendPrinterLine(TillKDM.TillNum, TillKDM, ToWin1252(TillMessage).left(32));
}

void TEDOADOThread::SendPreAuthFailureNotice()
{
    if (TillKDM.TillNum != 0)
        SendTextMessage(TillKDM.TillNum, TillKDM, 1, 1, 7, QByteArray("1234567890123456789012345678901234567890"));
}

bool TEDOADOThread::SendToRequestingTill(int type, int count, int tag, quint16 till, const QByteArray& payload,
                                         const KDMStruct& route, int priority)
{
    if (till == 0)
        return true;
    return PushMsgToQueue(type, count, tag, till, int(payload.size()), reinterpret_cast<const quint8*>(payload.constData()),
                          &route, priority, 1);
}

void TEDOADOThread::SendOrderNotice(TSuiteOrderDynamic& order)
{
    const int table = order.Summary.TableNumber;
    if (table == 0)
        return;
    QByteArray payload(19, ' ');
    payload[0] = '2';
    payload[1] = char(table & 0xFF);
    payload[2] = char((table >> 8) & 0xFF);
    const QByteArray code = ToWin1252(order.Suite.Code.trimmed()).left(16);
    QByteArray text = code;
    QString name = order.Summary.CustomerName.trimmed();
    if (name.isEmpty())
        name = order.Customer.Name.trimmed();
    if (code.size() < 15)
        text += ' ' + ToWin1252(name);
    text = text.left(16).leftJustified(16, ' ');
    payload.replace(3, 16, text);
    SendToRequestingTill(19, 0, 0, TillKDM.TillNum, payload, TillKDM, 1);
}

void TEDOADOThread::SendReceiptText()
{
    if (ReceiptText.isEmpty())
        return;
    try {
        TTill till;
        if (LoadByLogicalID(till, TillKDM.TillNum))
            TillUpdateSendReceipt(&till, ReceiptText, true, false, -1);
    } catch (const Exception&) {
        // dropped, as the receipt is only a copy for the till
    }
}

void TEDOADOThread::WriteLogLines()
{
    for (const QString& line : LogLines)
        LogActivity(line);
    LogLines.clear();
}

// ---- modes 0 and 6

void TEDOADOThread::CustomerOrder()
{
    TLocation location;
    if (RequestMode == edoRestoreOrders) {
        RestoreOrders(location);
        return;
    }
    if (CustomerID == 0)
        EndWith(QStringLiteral("No customer selected!"));
    if (CustomerID == 1000)
        CustomerID = 0;
    TSuite suite;
    if (!LoadByLogicalID(suite, SuiteID))
        EndWith(QStringLiteral("Invalid suite, #") + QString::number(SuiteID));
    TCustomer customer;
    const bool named = CustomerID != 0 && LoadByLogicalID(customer, CustomerID);
    TClerk clerk;
    if (ClerkID != 0)
        LoadByLogicalID(clerk, ClerkID);
    if (!LoadByLogicalID(location, LocationID))
        EndWith(QStringLiteral("Invalid location, #") + QString::number(LocationID));
    TEvent event;
    if (!event.LoadFirstActiveEventAtLocation(location.ID) || event.ID == 0)
        EndWith(QStringLiteral("No Suite Event Active"));

    auto order = std::make_unique<TSuiteOrderDynamic>();
    order->Event.Assign(&event);
    order->Suite.Assign(&suite);
    const auto recreate = [&](const QString& refused, const QString& recreating) {
        if (OrganizationOption(order->Organization.ID, 206).trimmed() == QLatin1String("Y") &&
            !CheckAccess(clerk, kRecreateArea))
            EndWith(refused);
        OrderIDList = std::make_unique<QStringList>(QStringList{QString::number(order->Summary.ID)});
        TillMessage = recreating;
        SendTillMessage();
        RequestMode = edoRestoreOrders;
        RestoreOrders(location);
    };
    if (named) {
        order->Customer.Assign(&customer);
        order->SaleStateFilter = 1;
        order->Initialize();
        if (order->Summary.ID == 0) {
            order->Summary.ID = 0;
            StartNewOrder(*order, location, event, customer, suite, clerk);
        } else {
            QDateTime timeout;
            int lastTill = 0;
            const bool table = FindOrderTable(*order, quint8(TableRecord[8]) | (quint8(TableRecord[9]) << 8), timeout, lastTill);
            if (table && TillKDM.TillNum != 0 && lastTill != 0 && timeout.isValid() &&
                timeout > QDateTime::currentDateTime()) {
                const QString description = TillDescriptionByLogicalID(lastTill);
                EndWith(QStringLiteral("Err:Order open on ") +
                        (description.isEmpty() ? QString::number(lastTill)
                                               : description + QLatin1Char('(') + QString::number(lastTill) + QLatin1Char(')')));
            }
            if (table)
                recreate(QStringLiteral("EDO already active"), QStringLiteral("Recreating Active EDO"));
            else
                recreate(QStringLiteral("Error:Recreating EDO - No Access"), QStringLiteral("Recreating EDO"));
            return;
        }
    } else {
        // A guest customer: the first temporary one without an order here, else a new one.
        TmgrCustomer guests;
        guests.Flt()->Temporary = bfFilterYes;
        guests.Load();
        guests.SortByID();
        bool taken = false;
        for (int i = 0; i < guests.GetCount() && !taken; ++i) {
            TCustomer* guest = guests.GetItem(i);
            if (!guest->Temporary || guest->DisAllowNextCustomer)
                continue;
            order = std::make_unique<TSuiteOrderDynamic>();
            order->Event.Assign(&event);
            order->Suite.Assign(&suite);
            order->Customer.Assign(guest);
            order->Initialize();
            if (order->Summary.ID == 0) {
                customer.Assign(guest);
                StartNewOrder(*order, location, event, customer, suite, clerk);
                taken = true;
            }
        }
        if (!taken) {
            order = std::make_unique<TSuiteOrderDynamic>();
            order->Event.Assign(&event);
            order->Suite.Assign(&suite);
            order->Summary.ID = 0;
            TDatabaseDirector* director = BoDirector();
            // The guest's number is taken inside the transaction that stores it, so two
            // requests never make the same guest; the sentinel 1000 is never reached.
            if (!director->BeginTransaction())
                throw Exception(QStringLiteral("Cannot begin a transaction for a guest customer"));
            try {
                if (director->Dialect().IsPostgreSQL())
                    BoExecute(QStringLiteral("TEDOADOThread.GuestLock"), BoSql{QStringLiteral("select pg_advisory_xact_lock(60038)")});
                const int logical = BoScalar(QStringLiteral("TEDOADOThread.GuestID"),
                                             BoSql{QStringLiteral("select max(LogicalID) as M from tblCustomer where LogicalID < 1000")},
                                             QStringLiteral("M"))
                                        .toInt() + 1;
                if (logical >= 1000) {
                    director->Rollback();
                    LogLines << QStringLiteral("EDOADOThread: no guest customer number left below 1000");
                    return;
                }
                TCustomer guest;
                guest.LogicalID = logical;
                guest.Name = QStringLiteral("Guest ") + QString::number(logical);
                guest.Temporary = true;
                guest.OrganizationID = LocationOrganization(location);
                if (!guest.Save())
                    throw Exception(QStringLiteral("The guest customer could not be stored"));
                if (!director->Commit())
                    throw Exception(QStringLiteral("The guest customer could not be committed"));
                customer.Assign(&guest);
            } catch (...) {
                director->Rollback();
                throw;
            }
            StartNewOrder(*order, location, event, customer, suite, clerk);
        }
    }
    CreateEventDayOrder(*order, location);
}

void TEDOADOThread::RestoreOrders(TLocation& location)
{
    if (!OrderIDList)
        return;
    const QStringList ids = *OrderIDList;
    for (const QString& line : ids) {
        TSuiteOrderDynamic order;
        bool number = false;
        order.ID = line.trimmed().toInt(&number);
        if (!number || order.ID == 0)
            continue;
        order.Initialize();
        if (order.Summary.ID == 0 || order.Summary.SaleID != 0)
            continue;
        ClerkID = order.ServerClerk.LogicalID;
        CreateEventDayOrder(order, location);
    }
}

void TEDOADOThread::StartNewOrder(TSuiteOrderDynamic& order, TLocation& location, TEvent& event, TCustomer& customer,
                                  TSuite& suite, TClerk& clerk)
{
    if (order.Summary.ID != 0)
        return;
    order.EnteredClerk.Assign(&clerk);
    order.ServerClerk.Assign(&clerk);
    order.Customer.Assign(&customer);
    order.Suite.Assign(&suite);
    order.Event.Assign(&event);
    order.SaleStateFilter = 1;
    if (const int organization = LocationOrganization(location))
        order.Organization.ID = organization;
    order.Initialize();
    if (!RequestText.trimmed().isEmpty())
        order.Summary.CustomerName = RequestText.trimmed();
    const QString cards = OrganizationOption(order.Organization.ID, 3040).trimmed();
    order.AssignSuiteCustomerDefaultSettings(soEDO, cards == QLatin1String("D"));
    if (cards == QLatin1String("A") && order.Customer.DB()->IsLoaded()) {
        order.Customer.ActivateSubjects(true, true);
        const int cardMedia = BoScalar(QStringLiteral("TEDOADOThread.CardMedia"),
                                       BoSql{QStringLiteral("select ID from tblMedia where LogicalID = 3")}, QStringLiteral("ID"))
                                  .toInt();
        for (int i = 0; i < order.Customer.CreditCards->GetCount(); ++i) {
            TCustomerCreditCard* card = order.Customer.CreditCards->GetItem(i);
            QSuiteOrderSummaryTransaction* t = order.Summary.Transactions->Add();
            t->MediaID = cardMedia;
            t->LoadMedia();
            t->CardName = card->CardName;
            t->CardNumber = card->CardNumberDecryted().trimmed();
            t->CardExpiry = card->ExpirySpecial();
            t->PaymentState = sotNone;
            t->SetChanged();
        }
        order.Summary.Transactions->SetChanged();
    }
    if (!order.Finalize(false))
        throw Exception(QStringLiteral("The new order could not be stored"));
}

// ---- creation

void TEDOADOThread::CreateEventDayOrder(TSuiteOrderDynamic& order, TLocation& location)
{
    ReplyCount = 0;
    ReplyBuffer.fill(0);
    ReplyBuffer[0] = 'n';
    ReplyBuffer[1] = 'Q';
    ReplyBuffer[2] = 0xFF;
    TillTable = std::make_unique<TOrderTable>();
    const int logicalTill = quint8(TableRecord[8]) | (quint8(TableRecord[9]) << 8);
    if (order.Summary.SaleID != 0)
        order.Summary.TableNumber = 0;

    // The table's items are built first (a pre-authorisation waits for the card provider, so
    // no lock or transaction is held meanwhile); the order, the old table's removal and the
    // new table are then stored in one transaction.
    BuildOrderTable(*TillTable, order, location);

    static std::mutex eventOrderLock;
    TDatabaseDirector* director = BoDirector();
    {
        std::lock_guard guard(eventOrderLock);
        if (!director->BeginTransaction())
            throw Exception(QStringLiteral("Cannot begin the order's transaction"));
        try {
            // Other programs on the same database take their numbers one at a time too.
            if (director->Dialect().IsPostgreSQL())
                BoExecute(QStringLiteral("TEDOADOThread.TableLock"), BoSql{QStringLiteral("select pg_advisory_xact_lock(60038)")});
            if (order.Summary.TableNumber == 0)
                GenerateUniqueTableNumber(order.Summary);
            order.TableNumber = order.Summary.TableNumber;
            TDatabaseTableRows rows(*director);
            TStoreTable old;
            while (rows.FindTable(logicalTill, order.Summary.TableNumber, old)) {
                old.Row.EditState = 2;
                rows.WriteTable(old);
                old = TStoreTable();
            }
            if (!order.Finalize(false))
                throw Exception(QStringLiteral("The order could not be stored"));
            TStoreTable& table = TillTable->Table;
            table.Row.LogicalID = order.Summary.TableNumber;
            table.Row.TillLogicalID = logicalTill;
            table.Row.TotalValue = CalculateTableTotal(TillTable->Items);
            table.Row.EditState = 1;
            rows.WriteTable(table);
            int sort = 0;
            for (TBVTableItem& item : TillTable->Items) {
                item.TableID = table.Row.ID;
                item.SortOrder = ++sort;
                item.EditState = 1;
                rows.WriteItem(item);
            }
            if (!director->Commit())
                throw Exception(QStringLiteral("The order's transaction could not be committed"));
        } catch (...) {
            director->Rollback();
            throw;
        }
    }
    TillMessage = QStringLiteral("EDO created");
    SendTillMessage();
    if (!ModuleRequest) {
        SendOrderNotice(order);
        RenewSuiteCateringUpdates();
    }
    AskForPendingTillUpdates();

    if (RequestMode != edoCustomerOrder)
        return;
    if (OrganizationOption(order.Suite.OrganizationID, 205).trimmed() == QLatin1String("Y"))
        return;
    bool hadLines = false;
    {
        std::lock_guard guard(EDOPrintLock());
        const int copies = Copies(order.Organization.ID, QStringLiteral("customer summary"));
        if (order.Summary.ID != 0)
            PrintCustomerSummary(order, 40, copies, TillKDM.TillNum, hadLines);
    }
    if (hadLines)
        AskForPendingTillUpdates();
    else {
        TillMessage = QStringLiteral("No Customer Summary to print!");
        SendTillMessage();
    }
}

// ---- printing modes

int TEDOADOThread::Copies(int organizationID, const QString& what)
{
    bool number = false;
    const int copies = OrganizationOption(organizationID, 3011).trimmed().toInt(&number);
    if (!number)
        LogLines << QStringLiteral("EDOADOThread: option 3011 gives no number of copies, the %1 is not printed").arg(what);
    return number ? copies : 0;
}

void TEDOADOThread::PrintCustomerSummary(TSuiteOrderDynamic& order, int width, int copies, int till, bool& hadLines)
{
    QStringList lines;
    order.GetCustomerSummary(lines, width, false);
    if (!lines.isEmpty())
        hadLines = true;
    const QString text = lines.join(QStringLiteral("\r\n"));
    for (int i = 0; i < copies; ++i)
        PrintSuiteText(till, text);
}

void TEDOADOThread::CustomerSummary()
{
    std::unique_lock guard(EDOPrintLock());
    if (CustomerID == 1000)
        CustomerID = 0;
    TSuiteOrderDynamic order;
    TSuite suite;
    LoadByLogicalID(suite, SuiteID);
    TCustomer customer;
    if (CustomerID != 0)
        LoadByLogicalID(customer, CustomerID);
    TLocation location;
    if (!LoadByLogicalID(location, LocationID)) {
        guard.unlock();
        EndWith(QStringLiteral("Invalid Location!"));
    }
    TEvent event;
    if (!event.LoadFirstActiveEventAtLocation(location.ID)) {
        guard.unlock();
        EndWith(QStringLiteral("No Suite Event Active"));
    }
    // The stored order of that suite, customer and event.
    order.Suite.Assign(&suite);
    order.Customer.Assign(&customer);
    order.Event.Assign(&event);
    if (suite.ID != 0 && customer.ID != 0)
        order.Initialize();
    if (order.Summary.ID == 0) {
        guard.unlock();
        EndWith(QStringLiteral("No Suite Order!"));
    }
    bool hadLines = false;
    PrintCustomerSummary(order, 40, Copies(order.Organization.ID, QStringLiteral("customer summary")), TillKDM.TillNum, hadLines);
    guard.unlock();
    if (hadLines)
        AskForPendingTillUpdates();
    else {
        TillMessage = QStringLiteral("No Customer Summary to print!");
        SendTillMessage();
    }
}

void TEDOADOThread::OrderSummaryList()
{
    TTill till;
    LoadByLogicalID(till, TillKDM.TillNum);
    TClerk clerk;
    const bool clerkLoaded = ClerkID != 0 && LoadByLogicalID(clerk, ClerkID);
    if (till.LocationID == 0)
        EndWith(QStringLiteral("No Active Event!"));
    TEvent event;
    if (!event.LoadFirstActiveEventAtLocation(till.LocationID))
        EndWith(QStringLiteral("No Suite Event Active"));
    QmgrSuiteOrderSummary summaries;
    summaries.Filter.EventID = event.ID;
    if (clerkLoaded && SuiteID == 60000)
        summaries.Filter.ServerClerkID = clerk.ID;
    else {
        summaries.Filter.TableNumber = SuiteID;
        summaries.Filter.TableState = 1;
    }
    if (!summaries.Load())
        throw Exception(QStringLiteral("The order summaries could not be read"));
    summaries.SortByEventSuiteCustomer();
    if (summaries.GetCount() == 0)
        EndWith(QStringLiteral("No Orders active"));
    bool hadLines = false;
    {
        std::lock_guard guard(EDOPrintLock());
        const int organization =
            BoScalar(QStringLiteral("TEDOADOThread.FamilyOrganization"),
                     BoSql{QStringLiteral("select SF.OrganizationID as O from tblLocation L join tblStockFamily SF on (SF.ID = L.StockFamilyID)"),
                           QStringLiteral("where L.ID = ?")}
                         .Bind(till.LocationID),
                     QStringLiteral("O"))
                .toInt();
        const int copies = Copies(organization, QStringLiteral("order summary list"));
        const int width = till.GetTerminalType() && till.GetTerminalType()->ID == 15 ? 32 : 40;
        for (int i = 0; i < summaries.GetCount(); ++i) {
            const QSuiteOrderSummary* s = summaries.GetItem(i);
            if (s->TableNumber == 0)
                continue;
            TSuiteOrderDynamic order;
            order.ID = s->ID;
            order.Initialize();
            if (order.Summary.ID != 0)
                PrintCustomerSummary(order, width, copies, till.LogicalID, hadLines);
        }
    }
    if (hadLines)
        AskForPendingTillUpdates();
    else {
        TillMessage = QStringLiteral("No Customer Summary to print!");
        SendTillMessage();
    }
}

void TEDOADOThread::SuitesWithoutOrder()
{
    QStringList lines;
    if (!PrintSuiteCustomerWithoutEDOReceipt(lines, TillKDM.TillNum) || lines.isEmpty()) {
        TillMessage = QStringLiteral("No suite exceptions to print!");
        SendTillMessage();
        return;
    }
    PrintSuiteText(TillKDM.TillNum, lines.join(QStringLiteral("\r\n")));
    AskForPendingTillUpdates();
}

// ---- threads

void StartEDORequest(const TEDORequest& request)
{
    {
        std::lock_guard guard(Running().lock);
        ++Running().count;
    }
    std::thread([request] {
        {
            TEDOADOThread thread(request);
            thread.Execute();
        }
        CloseConnection();
        std::lock_guard guard(Running().lock);
        --Running().count;
        Running().ended.notify_all();
    }).detach();
}

void RunEDORequestAndWait(const TEDORequest& request)
{
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    QEventLoop* loop = nullptr;
    const bool mainThread = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    QEventLoop mainLoop;
    if (mainThread)
        loop = &mainLoop;
    std::thread worker([&] {
        {
            TEDOADOThread thread(request);
            thread.Execute();
        }
        CloseConnection();
        std::lock_guard guard(lock);
        done = true;
        ended.notify_all();
        if (loop)
            QMetaObject::invokeMethod(loop, "quit", Qt::QueuedConnection);
    });
    if (mainThread) {
        // The tills are served while the request runs.
        for (;;) {
            {
                std::lock_guard guard(lock);
                if (done)
                    break;
            }
            mainLoop.exec();
        }
    }
    worker.join();
}

bool WaitForEDORequests(int ms)
{
    std::unique_lock guard(Running().lock);
    return Running().ended.wait_for(guard, std::chrono::milliseconds(ms), [] { return Running().count == 0; });
}

int SuiteRestoreRequest(const QString& orderIDs)
{
    TEDORequest r;
    r.RequestMode = edoRestoreOrders;
    r.OrderIDText = orderIDs;
    RunEDORequestAndWait(r);
    return 0;
}

int SuiteCustomerOrderRequest(int suite, int customer, int location, int clerk)
{
    TEDORequest r;
    r.RequestMode = edoCustomerOrder;
    r.SuiteID = suite;
    r.CustomerID = customer;
    r.LocationID = location;
    r.ClerkID = clerk;
    r.RequestTime = QDateTime::currentDateTime();
    r.ModuleRequest = true;
    RunEDORequestAndWait(r);
    if (IsDatabaseMode() && BoDirector()) {
        try {
            RenewSuiteCateringUpdates();
        } catch (const std::exception& e) {
            LogActivity(QStringLiteral("EDOADOThread Exception: ") + QString::fromUtf8(e.what()));
        }
    }
    return 0;
}

} // namespace bv
