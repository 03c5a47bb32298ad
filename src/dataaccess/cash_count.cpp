// Cash counts: a till reports a drop as open, media lines, the clerk, close. The count is
// built in the interface object between the calls and stored on close, together with its
// "Cashup Count" receipt for the till's printer, in one transaction.

#include "dataaccess/sarnveld_interface.h"
#include "dataaccess/till_update_handler.h"
#include "dataaccess/global_database.h"

#include "core/activity_log.h"
#include "core/dates.h"
#include "framework/application_manager.h"
#include "framework/bo_object_db.h"
#include "framework/bo_sql.h"
#include "framework/common_convert.h"
#include "framework/common_string.h"
#include "framework/db_director.h"
#include "framework/gateway.h"
#include "framework/language.h"
#include "objects/sales/cashroom.h"
#include "objects/sales/clerk.h"
#include "objects/sales/loyalty_condition.h"
#include "objects/venue/department.h"
#include "objects/venue/event.h"
#include "objects/venue/location.h"
#include "objects/venue/organization.h"
#include "objects/venue/system_option.h"
#include "objects/venue/till.h"
#include "objects/venue/till_update.h"
#include "platform/exception.h"

namespace bv {

namespace {

// Result codes: each failure its own.
constexpr int kInvalidTill = 1005;
constexpr int kInvalidMedia = 1007;
constexpr int kMediaNotOpen = 1008;
constexpr int kClerkNotOpen = 1009;
constexpr int kSaveFailed = 1010;
constexpr int kNoMedia = 1011;
constexpr int kCloseNotOpen = 1013;
constexpr int kReceiptFailed = 1014;
constexpr int kNoEvent = 1016;

// The end of the till's last drop at the location; the first drop starts at today's start of
// day (system option 106).
QDateTime LastDropEndForTill(int locationID, int tillID)
{
    auto q = BoExecuteOn(GlobalDirector(), QStringLiteral(" GetLastDropByLocationTill"),
                         BoSql{QStringLiteral("select max(DropEnd) as MaxDropEnd from tblCashroom")}
                             .Add(QStringLiteral("where LocationID = ? and TillID = ?"))
                             .Bind(locationID)
                             .Bind(tillID));
    const QDateTime last = q->IsEmpty() ? QDateTime() : q->Field(0).AsDateTime();
    if (last.isValid())
        return last;
    return QDateTime(QDate::currentDate(), TCommonConvert::TimeFromStringSpecial(SystemOptionValueByID(106)));
}

// The till's temporary counts at the location, removed in the transaction that saves the count
// replacing them: a count refused on its way never loses the one it was to replace.
void DeleteTemporaryCounts(TDatabaseDirector& d, int locationID, int tillID)
{
    const QString temporary =
        QStringLiteral("select ID from tblCashroom where LocationID = ? and TillID = ? and COALESCE(Temporary, 'N') = 'Y'");
    for (const QString& table : {QStringLiteral("tblCashroomMedia"), QStringLiteral("tblCashroomTillMedia")})
        BoExecuteOn(d, QStringLiteral(" GetLastDropByLocationTill2"),
                    BoSql{QStringLiteral("delete from ") + table + QStringLiteral(" where CashroomID in ( ") + temporary +
                          QStringLiteral(" )")}
                        .Bind(locationID)
                        .Bind(tillID));
    BoExecuteOn(d, QStringLiteral(" GetLastDropByLocationTill2"),
                BoSql{QStringLiteral("delete from tblCashroom where LocationID = ? and TillID = ? and "
                                     "COALESCE(Temporary, 'N') = 'Y'")}
                    .Bind(locationID)
                    .Bind(tillID));
}

// True when the till's count of this drop end is stored already: the till sent it again
// after the count was committed. Only a count with a drop end of its own is known again.
bool CountStoredBefore(TDatabaseDirector& d, const TCashroom& count)
{
    if (count.Temporary || count.DropEnd.date().year() < 1990)
        return false;
    auto q = BoExecuteOn(d, QStringLiteral("CashCountStoredBefore"),
                         BoSql{QStringLiteral("select count(*) from tblCashroom where TillID = ? and LocationID = ? and "
                                              "DropEnd = ? and COALESCE(Temporary, 'N') = 'N'")}
                             .Bind(count.TillID)
                             .Bind(count.LocationID)
                             .Bind(count.DropEnd));
    return q->Field(0).AsInteger() > 0;
}

template <class T>
bool LoadByLogicalID(T& object, const QString& table, int logicalID)
{
    object.ID = IDByLogicalID(table, logicalID);
    if (object.ID == 0)
        return false;
    object.Load();
    return object.DB()->IsLoaded();
}

bool SaveFailed(const TBASEObject& object)
{
    const TPersistentState state = object.DB()->PersistentState();
    return state == psSaveErr || state == psLoadErr;
}

QString QuantityText(double q) { return QString::number(q, 'g', 15); }

} // namespace

TClerk& TSarnveldInterface::ValidatedCurrentClerk(TCashCountState& c)
{
    if (c.Clerk->ID == 0)
        LoadByLogicalID(*c.Clerk, QStringLiteral("tblClerk"), 0);
    return *c.Clerk;
}

void TSarnveldInterface::CashCountOpen(int till, double dropEnd, bool temporary)
{
    TCashCountState& c = CashCount();
    SetResult(QStringLiteral("CashCountOpen OK."), 0);
    c.Count = std::make_unique<TCashroom>();
    c.IsOpen = false;
    c.HasMedia = false;
    TCashroom& count = *c.Count;
    count.Temporary = temporary;
    c.Till = std::make_unique<TTill>();
    c.Till->LogicalID = till;
    c.Till->LoadByKey = true;
    c.Till->Load();
    if (!c.Till->DB()->IsLoaded()) {
        SetResult(QStringLiteral("CashCountOpen Failed - Invalid Till ID") + RepInt(till), kInvalidTill);
        return;
    }
    c.Location = std::make_unique<TLocation>();
    c.Location->ID = c.Till->LocationID;
    if (c.Location->ID != 0)
        c.Location->Load();
    count.TillID = c.Till->ID;
    count.LocationID = c.Till->LocationID;
    count.Created = QDateTime::currentDateTime();
    count.DropEnd = DoubleToDateTime(dropEnd);
    c.DropEnd = count.DropEnd;

    TEvent event;
    bool found = event.LoadFirstActiveEventAtLocation(count.LocationID) ||
                 event.LoadFirstDatedEventAtLocation(count.LocationID, count.Created);
    if (!found && IsAutoCreateEventMode() && AppMgr && AppMgr->DataServicesDirector()) {
        event.ID = AppMgr->DataServicesDirector()->StoredProc_sp_tblEvent_CreateByDate(count.LocationID, count.Created);
        if (event.ID != 0) {
            event.Reload();
            found = event.DB()->IsLoaded();
        }
    }
    if (!found || event.ID == 0) {
        SetResult(QStringLiteral("CashCountOpen Failed - No Event found for Till ") + RepInt(till), kNoEvent);
        return;
    }
    count.EventID = event.ID;
    // The till's temporary counts are replaced when this count is saved.
    count.DropStart = LastDropEndForTill(count.LocationID, count.TillID);
    count.ActivateSubjects(true, false);
    count.GetTillMedia().Clear();
    c.IsOpen = true;
}

void TSarnveldInterface::CashCountAddMedia(int media, double quantity)
{
    TCashCountState& c = CashCount();
    SetResult(QStringLiteral("CashCountAddMedia OK."), 0);
    if (!c.IsOpen) {
        SetResult(QStringLiteral("CashCountAddMedia Failed - No cash count open."), kMediaNotOpen);
        return;
    }
    TCashMedia cashMedia;
    if (!LoadByLogicalID(cashMedia, QStringLiteral("tblCashMedia"), media)) {
        SetResult(QStringLiteral("MovementAddMedia Failed - Invalid Media ID") + RepInt(media), kInvalidMedia);
        return;
    }
    TCashroom& count = *c.Count;
    if (cashMedia.Denomination) {
        TCashroomMedia* line = count.GetMedia().ObjectByCashMedia(cashMedia.ID);
        if (!line)
            line = count.GetMedia().Add();
        line->CashMedia->Assign(&cashMedia);
        line->LooseQuantity += quantity;
        line->RollQuantity = 0;
    } else {
        TCashroomTillMedia* line = count.GetTillMedia().ObjectByCashMedia(cashMedia.ID);
        if (!line)
            line = count.GetTillMedia().Add();
        line->CashMedia->Assign(&cashMedia);
        line->Quantity += quantity;
    }
    c.HasMedia = true;
}

void TSarnveldInterface::CashCountAddClerk(int clerk)
{
    TCashCountState& c = CashCount();
    SetResult(QStringLiteral("MovementAddClerk OK."), 0);
    if (!c.IsOpen) {
        SetResult(QStringLiteral("CashCountAddClerk Failed - no cash count open."), kClerkNotOpen);
        return;
    }
    c.Clerk = std::make_unique<TClerk>();
    LoadByLogicalID(*c.Clerk, QStringLiteral("tblClerk"), clerk);
}

namespace {

// The count to store: the open one's fields and media lines, with its clerk and time now.
void CopyOpenCount(TCashroom& open, const TClerk& clerk, TCashroom& count)
{
    count.Created = QDateTime::currentDateTime();
    count.EventID = open.EventID;
    count.TillID = open.TillID;
    count.LocationID = open.LocationID;
    count.ClerkID = clerk.ID;
    count.CashierID = clerk.ID;
    count.DropStart = open.DropStart;
    count.DropEnd = open.DropEnd;
    count.Temporary = open.Temporary;
    count.ActivateSubjects(true, false);
    for (int i = 0; i < open.GetMedia().GetCount(); ++i) {
        const auto* from = open.GetMedia().GetItem(i);
        TCashroomMedia* to = count.GetMedia().Add();
        to->CashMedia->Assign(from->CashMedia.get());
        to->LooseQuantity = from->LooseQuantity;
        to->RollQuantity = from->RollQuantity;
    }
    for (int i = 0; i < open.GetTillMedia().GetCount(); ++i) {
        const auto* from = open.GetTillMedia().GetItem(i);
        TCashroomTillMedia* to = count.GetTillMedia().Add();
        to->CashMedia->Assign(from->CashMedia.get());
        to->Quantity = from->Quantity;
    }
    count.GetMedia().SetChanged();
    count.GetTillMedia().SetChanged();
    count.SetChanged();
}

// The "Cashup Count" receipt: a line per media with its quantity and amount, the total and
// the organisation's printer text for the till.
QStringList CashCountReceipt(TCashroom& count, const TClerk& clerk, const TLocation& location,
                             const TDepartment& department, int tillLogicalID)
{
    using S = TStringCollection;
    const QString rule(32, QLatin1Char('='));
    QStringList lines{rule, QStringLiteral("Cashup Count"), rule,
                      QStringLiteral("DATE    : ") + QLocale::c().toString(count.Created, QStringLiteral("dd MMM yyyy hh:mm")),
                      QStringLiteral("CLERK   : ") + S::PadCut(clerk.DisplayString(), 21),
                      QStringLiteral("LOCATION: ") + S::PadCut(location.DisplayString(), 21), rule,
                      QStringLiteral("                    QTY    TOTAL")};
    double total = 0;
    const auto line = [&](const TCashMedia& media, double quantity) {
        const double amount = quantity * media.DenominationAmount;
        total += amount;
        lines << S::PadCut(media.DisplayString(), 16) + S::PadLeft(QuantityText(quantity), 7) +
                     S::PadLeft(TCommonConvert::FloatToCurrencyString(amount), 9);
    };
    for (int i = 0; i < count.Media->GetCount(); ++i)
        line(*count.Media->GetItem(i)->CashMedia, count.Media->GetItem(i)->LooseQuantity);
    for (int i = 0; i < count.TillMedia->GetCount(); ++i)
        line(*count.TillMedia->GetItem(i)->CashMedia, count.TillMedia->GetItem(i)->Quantity);
    TOrganization organization;
    organization.ID = department.OrganizationID;
    lines << rule << S::PadCut(QStringLiteral("TOTAL"), 16) + S::PadLeft(TCommonConvert::FloatToCurrencyString(total), 16)
          << rule << GetPrinterExcapeCharacterText(organization.GetSystemOptionByID_Query(SystemOptionID::CashCountEscapeCodes), tillLogicalID);
    return lines;
}

// Queues the receipt for the till's printer in the open transaction; throws when it is not
// queued, so a row the database refused never leaves the count saved without its receipt.
void QueueCashCountReceipt(TDatabaseDirector& d, TTill& till, const QStringList& lines)
{
    const auto receiptRows = [&] {
        auto q = BoExecuteOn(d, QStringLiteral("CashCountReceipt"),
                             BoSql{QStringLiteral("select count(*) from tblTillUpdate where UpdateTypeID = 26")});
        return q->Field(0).AsInteger();
    };
    const int before = receiptRows();
    if (!TillUpdateSendReceipt(&till, lines.join(QStringLiteral("\r\n")), true, true, 0) || !d.InTransaction() ||
        receiptRows() <= before)
        throw Exception(QStringLiteral("the receipt was not queued"));
}

} // namespace

int TSarnveldInterface::CashCountClose()
{
    TCashCountState& c = CashCount();
    SetResult(QStringLiteral("CashCountClose OK."), 0);
    if (!c.IsOpen) {
        SetResult(QStringLiteral("CashCountClose Failed - no cashcount open."), kCloseNotOpen);
        return ResultID();
    }
    if (!c.HasMedia) {
        SetResult(QStringLiteral("CashCountClose Failed - no cashcount added."), kNoMedia);
        return ResultID();
    }
    TCashroom count;
    TClerk& clerk = ValidatedCurrentClerk(c);
    CopyOpenCount(*c.Count, clerk, count);

    TDepartment department;
    department.ID = c.Location ? c.Location->DepartmentID : 0;
    if (department.ID != 0)
        department.Load();
    const bool print = department.DB()->IsLoaded() && department.PrintMovements;

    TDatabaseDirector& d = GlobalDirector();
    int failure = kSaveFailed;
    try {
        if (!d.BeginTransaction())
            throw Exception(QStringLiteral("no transaction"));
        if (CountStoredBefore(d, count)) {
            d.Rollback();
            c.IsOpen = false;
            SetResult(QStringLiteral("CashCountClose OK - stored before."), 0);
            return 0;
        }
        DeleteTemporaryCounts(d, count.LocationID, count.TillID);
        if (!count.Save() || SaveFailed(count) || !d.InTransaction())
            throw Exception(QStringLiteral("the count was not saved"));
        if (print) {
            failure = kReceiptFailed;
            QueueCashCountReceipt(d, *c.Till,
                                  CashCountReceipt(count, clerk, *c.Location, department, c.Till->LogicalID));
        }
        if (!d.Commit())
            throw Exception(QStringLiteral("the count was not committed"));
    } catch (const std::exception& e) {
        if (d.InTransaction())
            d.Rollback();
        SetResult(failure == kSaveFailed ? QStringLiteral("CashCountClose Failed - event/till/clerk save operation failed.")
                                         : QStringLiteral("CashCountClose Failed - the receipt could not be queued; the count "
                                                          "is not saved."),
                  failure);
        Output({ResultMessageText() + QStringLiteral(" ") + QString::fromUtf8(e.what())});
        return ResultID();
    }
    c.IsOpen = false;
    if (print) {
        Handler().RequestPriorityMessages2();
        Output({QStringLiteral("[ ") + GetLanguageStringDLL(QStringLiteral("CASH COUNT")) + QStringLiteral("] ") +
                count.InformationString()});
    }
    c.Count = std::make_unique<TCashroom>();
    return ResultID();
}

} // namespace bv
