#include "dataaccess/loyalty_apply.h"
#include "dataaccess/global_database.h"

#include "core/activity_log.h"
#include "framework/bo_object_db.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/sql_dialect.h"
#include "objects/sales/loyalty_condition.h"
#include "objects/sales/member.h"
#include "objects/sales/tag.h"
#include "platform/exception.h"

#include <cmath>
#include <mutex>

namespace bv {

namespace {

std::mutex g_chargeMutex;
TCardCharge g_charge;

// Tag types whose balance a sale does not take from.
bool KeepsBalance(const TTag& tag) { return tag.TagType->ID == 65530 || tag.TagType->ID == 65531; }
constexpr int kOlderMemberTagType = 5;

// A nested object save that failed rolls the whole transaction back: nothing may run after it.
void EnsureStillInTransaction(const QString& what)
{
    if (!GlobalDirector().InTransaction())
        throw Exception(what + QStringLiteral(" could not be saved"));
}

bool LoadTag(TTag& tag, int logicalID)
{
    tag.LogicalID = logicalID;
    tag.LoadByKey = true;
    tag.Load();
    return tag.DB()->IsLoaded();
}

bool SaveFailed(const TBASEObject& object)
{
    const TPersistentState state = object.DB()->PersistentState();
    return state == psSaveErr || state == psLoadErr;
}

void DeductBalance(int tagLogicalID, double amount)
{
    BoExecuteOn(GlobalDirector(), QStringLiteral("tblTag"),
                BoSql{}.Add(QStringLiteral("update tblTag set Balance = COALESCE(Balance, 0) - ?"), amount)
                    .Add(QStringLiteral("where LogicalID = ?"), tagLogicalID));
}

} // namespace

void SetCardCharge(TCardCharge charge)
{
    std::lock_guard lock(g_chargeMutex);
    g_charge = std::move(charge);
}

bool LoyaltyOn(const TSaleToSubmit& sale, const TSalePlace& place)
{
    if (sale.Form == sfCreditData)
        return place.LoyaltyOption == QLatin1String("T");
    return place.LoyaltyOption.isEmpty() || place.LoyaltyOption == QLatin1String("T");
}

double ApplyTagPayment(const TSaleToSubmit& sale, const TSalePlace& place, int tagID, double amount, TPendingTopUp& topUp)
{
    topUp = TPendingTopUp();
    if (tagID <= 0 || !LoyaltyOn(sale, place))
        return 0;
    // The older forms take the amount off every tag type, before the tag is read.
    if (sale.OlderLoyalty())
        DeductBalance(tagID, amount);
    TTag tag;
    const bool loaded = LoadTag(tag, tagID);
    if (!sale.OlderLoyalty() && !(loaded && KeepsBalance(tag))) {
        DeductBalance(tagID, amount);
        if (loaded)
            tag.Balance -= amount;
    }
    const double tagValue = tag.Balance + amount;
    // Option 171 asks for a tag history receipt, which this module does not print.
    if (loaded && tag.CC_EnableAuto) {
        double amountToAdd = 0;
        if (tag.Balance < tag.CC_Limit) {
            if (tag.CC_TopUp != 0)
                amountToAdd = tag.CC_TopUp;
            else if (tag.Balance <= 0)
                amountToAdd = -tag.Balance;
        }
        if (amountToAdd != 0)
            topUp = {tag.ID, tag.LogicalID, amountToAdd, tag.CC_Number, tag.CC_Expiry};
    }
    return tagValue;
}

void ApplyMemberPoints(TSaleToSubmit& sale, const TSalePlace& place, const QDateTime& saleTime, double saleItemsTotal,
                       double& previousPoints, double& points)
{
    previousPoints = 0;
    points = 0;
    if (sale.MemberID == 0)
        return;
    TTag tag;
    if (!LoadTag(tag, sale.MemberID) || tag.MemberID == 0)
        return;
    if (sale.OlderLoyalty() && tag.TagType->ID != kOlderMemberTagType)
        return;
    // Sales of two tags of one member may run side by side: on PostgreSQL the member's row is
    // held from here to the commit, so the points are read and added by one of them at a time
    // (SQLite has one writer at a time already).
    if (GlobalDirector().Dialect().IsPostgreSQL())
        BoExecuteOn(GlobalDirector(), QStringLiteral("tblMember"),
                    BoSql{}.Add(QStringLiteral("select ID from tblMember where ID = ? for update"), tag.MemberID));
    TMember member;
    member.ID = tag.MemberID;
    member.Load();
    if (!member.DB()->IsLoaded())
        return;
    TMemberType& type = *member.MemberType;
    if (sale.Redemption == 0) {
        type.ActivateSubjects(true, false);
        previousPoints = member.PointsObtained;
        for (int i = 0; type.LoyaltyConditions && i < type.LoyaltyConditions->GetCount(); ++i) {
            auto* entry = static_cast<TMemberTypeLoyaltyCondition*>(type.LoyaltyConditions->GetItem(i));
            TLoyaltyCondition& condition = *entry->LoyaltyCondition;
            if (!condition.InForceAt(saleTime))
                continue;
            condition.ActivateSubjects(true, false);
            const bool here = (place.DepartmentID != 0 && condition.Departments->ObjectByLinkedID(place.DepartmentID)) ||
                              (place.LocationID != 0 && condition.Locations->ObjectByLinkedID(place.LocationID));
            if (!here)
                continue;
            if (condition.ConditionType == ctCategory) {
                for (VLSSaleItemFractional& item : sale.LoyaltySale.SaleItems) {
                    if (!condition.Categories->ObjectByStockPLU(int(item.ID), place.OrganizationID))
                        continue;
                    const double earned = std::trunc(item.LineTotal) * condition.PointsPerDollar;
                    points += earned;
                    item.Misc3 += earned;
                }
            } else {
                for (VLSTender2& tender : sale.LoyaltySale.Tenders) {
                    if (!condition.Media->ObjectByLinkedLogicalID(int(tender.ID)))
                        continue;
                    const double base = tender.Amount < saleItemsTotal ? tender.Amount : saleItemsTotal;
                    const double earned = std::trunc(base) * condition.PointsPerDollar;
                    points += earned;
                    tender.Misc2 += earned;
                }
            }
        }
    } else {
        double rate = type.RedemptionRate;
        if (rate != 0)
            rate = 1000 / rate;
        points = -std::trunc(sale.Redemption / 100 * rate);
    }
    if (points == 0)
        return; // nothing to write
    member.PointsObtained += points;
    member.SetChanged();
    if (!member.Save() || SaveFailed(member))
        throw Exception(QStringLiteral("the points of member %1 could not be saved").arg(member.LogicalID));
    previousPoints = member.PointsObtained - points; // as stored when the points were added
    EnsureStillInTransaction(QStringLiteral("member %1").arg(member.LogicalID));
    BoMarkTableChanged(QStringLiteral("tblMember"));
}

bool ChargeTopUp(const TPendingTopUp& topUp)
{
    if (topUp.TagID == 0)
        return true;
    TCardCharge charge;
    {
        std::lock_guard lock(g_chargeMutex);
        charge = g_charge;
    }
    if (!charge) {
        LogActivity(QStringLiteral("Tag %1: automatic top-up of %2 not handled: no card payment service is available")
                        .arg(topUp.TagLogicalID)
                        .arg(topUp.Amount, 0, 'f', 2));
        return true;
    }
    if (!charge(topUp.Amount, topUp.CardNumber, topUp.CardExpiry)) {
        LogActivity(QStringLiteral("Tag %1: automatic top-up of %2 declined").arg(topUp.TagLogicalID).arg(topUp.Amount, 0, 'f', 2));
        return true;
    }
    TTag tag;
    tag.ID = topUp.TagID;
    tag.Load();
    tag.IncrementPending = true;
    tag.IncrementAmount = topUp.Amount;
    tag.SetChanged();
    if (tag.Save() && !SaveFailed(tag) && GlobalDirector().InTransaction())
        return true;
    LogActivity(QStringLiteral("Tag %1: automatic top-up of %2 was charged to the card but could not be credited; the "
                               "sale is not stored and the charge must be refunded")
                    .arg(topUp.TagLogicalID)
                    .arg(topUp.Amount, 0, 'f', 2),
                TLogFlags{.Show = true});
    return false;
}

} // namespace bv
