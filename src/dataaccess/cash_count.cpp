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

TClerk& TSarnveldInterface::ValidatedCurrentClerk()
{
    if (currentClerk_->ID == 0)
        LoadByLogicalID(*currentClerk_, QStringLiteral("tblClerk"), 0);
    return *currentClerk_;
}

void TSarnveldInterface::CashCountOpen(int till, double dropEnd, bool temporary)
{
    SetResult(QStringLiteral("CashCountOpen OK."), 0);
    currentCashCount_ = std::make_unique<TCashroom>();
    cashCountIsOpen_ = false;
    cashCountHasMedia_ = false;
    TCashroom& count = *currentCashCount_;
    count.Temporary = temporary;
    currentTill_ = std::make_unique<TTill>();
    currentTill_->LogicalID = till;
    currentTill_->LoadByKey = true;
    currentTill_->Load();
    if (!currentTill_->DB()->IsLoaded()) {
        SetResult(QStringLiteral("CashCountOpen Failed - Invalid Till ID") + RepInt(till), kInvalidTill);
        return;
    }
    currentLocation_ = std::make_unique<TLocation>();
    currentLocation_->ID = currentTill_->LocationID;
    if (currentLocation_->ID != 0)
        currentLocation_->Load();
    count.TillID = currentTill_->ID;
    count.LocationID = currentTill_->LocationID;
    count.Created = QDateTime::currentDateTime();
    count.DropEnd = DoubleToDateTime(dropEnd);
    countDropEnd_ = count.DropEnd;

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
    cashCountIsOpen_ = true;
}

void TSarnveldInterface::CashCountAddMedia(int media, double quantity)
{
    SetResult(QStringLiteral("CashCountAddMedia OK."), 0);
    if (!cashCountIsOpen_) {
        SetResult(QStringLiteral("CashCountAddMedia Failed - No cash count open."), kMediaNotOpen);
        return;
    }
    TCashMedia cashMedia;
    if (!LoadByLogicalID(cashMedia, QStringLiteral("tblCashMedia"), media)) {
        SetResult(QStringLiteral("MovementAddMedia Failed - Invalid Media ID") + RepInt(media), kInvalidMedia);
        return;
    }
    TCashroom& count = *currentCashCount_;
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
    cashCountHasMedia_ = true;
}

void TSarnveldInterface::CashCountAddClerk(int clerk)
{
    SetResult(QStringLiteral("MovementAddClerk OK."), 0);
    if (!cashCountIsOpen_) {
        SetResult(QStringLiteral("CashCountAddClerk Failed - no cash count open."), kClerkNotOpen);
        return;
    }
    currentClerk_ = std::make_unique<TClerk>();
    LoadByLogicalID(*currentClerk_, QStringLiteral("tblClerk"), clerk);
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
    SetResult(QStringLiteral("CashCountClose OK."), 0);
    if (!cashCountIsOpen_) {
        SetResult(QStringLiteral("CashCountClose Failed - no cashcount open."), kCloseNotOpen);
        return ResultID();
    }
    if (!cashCountHasMedia_) {
        SetResult(QStringLiteral("CashCountClose Failed - no cashcount added."), kNoMedia);
        return ResultID();
    }
    TCashroom count;
    TClerk& clerk = ValidatedCurrentClerk();
    CopyOpenCount(*currentCashCount_, clerk, count);

    TDepartment department;
    department.ID = currentLocation_ ? currentLocation_->DepartmentID : 0;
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
            cashCountIsOpen_ = false;
            SetResult(QStringLiteral("CashCountClose OK - stored before."), 0);
            return 0;
        }
        DeleteTemporaryCounts(d, count.LocationID, count.TillID);
        if (!count.Save() || SaveFailed(count) || !d.InTransaction())
            throw Exception(QStringLiteral("the count was not saved"));
        if (print) {
            failure = kReceiptFailed;
            QueueCashCountReceipt(d, *currentTill_,
                                  CashCountReceipt(count, clerk, *currentLocation_, department, currentTill_->LogicalID));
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
    cashCountIsOpen_ = false;
    if (print) {
        Handler().RequestPriorityMessages2();
        Output({QStringLiteral("[ ") + GetLanguageStringDLL(QStringLiteral("CASH COUNT")) + QStringLiteral("] ") +
                count.InformationString()});
    }
    currentCashCount_ = std::make_unique<TCashroom>();
    return ResultID();
}

} // namespace bv
