// The database's event procedures.
//
// sp_tblEventTillOnline_Generate (event): the event's tills on line become every till (not
//   deleted) standing at one of its locations. sp_tblEventTillOnline_Delete (event): none.
// sp_tblEvent_StartPriceLevelProfile (event): the price-level periods of the event's profile
//   at the event's locations become active; sp_tblEvent_StopPriceLevelProfile: inactive. An
//   event without a profile changes nothing.
// sp_tblEventTillClerkMedia_Adj2 (event, till, location, clerk, media, amount, count, when,
//   tip): adds a sale's use of a media to the takings row of that event, till, location, clerk
//   and media (made when missing, key max + 1), widening its first and last sale.

#include "objects/venue/event.h"
#include "objects/venue/stand_sheet.h"
#include "objects/venue/stand_work_sheet.h"

#include "framework/key_generation.h"
#include "framework/procedure_registry.h"
#include "platform/exception.h"

#include <mutex>

namespace bv {

namespace {

int Rows(TDatabaseDirector& d, const QString& label, const BoSql& sql) { return BoExecuteOn(d, label, sql)->GetRowsAffected(); }

QVariant SetProfileActive(TDatabaseDirector& d, const QString& label, int eventID, bool active)
{
    BoSql sql;
    sql.Add(QStringLiteral("update tblLocationPriceLevelPeriod set IsActive = ?"), BooleanText(active))
        .Add(QStringLiteral("where PriceLevelProfileID <> 0"))
        .Add(QStringLiteral("  and PriceLevelProfileID = (select PriceLevelProfileID from tblEvent where ID = ?)"), eventID)
        .Add(QStringLiteral("  and LocationID in (select LocationID from tblEventLocation where EventID = ?)"), eventID);
    return Rows(d, label, sql);
}

void Register()
{
    TProcedureRegistry& r = Procedures();
    r.Register(QStringLiteral("sp_tblEventTillOnline_Generate"), 1, [](TDatabaseDirector& d, const QVariantList& a) {
        const int event = a[0].toInt();
        Rows(d, QStringLiteral("sp_tblEventTillOnline_Generate"),
             BoSql{QStringLiteral("delete from tblEventTillOnline where EventID = ?")}.Bind(event));
        BoSql insert;
        insert.Add(QStringLiteral("insert into tblEventTillOnline (EventID, TillID, LocationID)"))
            .Add(QStringLiteral("select ?, T.ID, T.LocationID from tblTill T where COALESCE(T.IsDeleted, 'N') <> 'Y'"), event)
            .Add(QStringLiteral("  and T.LocationID in (select LocationID from tblEventLocation where EventID = ?)"), event);
        return QVariant(Rows(d, QStringLiteral("sp_tblEventTillOnline_Generate"), insert));
    });
    r.Register(QStringLiteral("sp_tblEventTillOnline_Delete"), 1, [](TDatabaseDirector& d, const QVariantList& a) {
        return QVariant(Rows(d, QStringLiteral("sp_tblEventTillOnline_Delete"),
                             BoSql{QStringLiteral("delete from tblEventTillOnline where EventID = ?")}.Bind(a[0].toInt())));
    });
    r.Register(QStringLiteral("sp_tblEvent_StartPriceLevelProfile"), 1, [](TDatabaseDirector& d, const QVariantList& a) {
        return SetProfileActive(d, QStringLiteral("sp_tblEvent_StartPriceLevelProfile"), a[0].toInt(), true);
    });
    r.Register(QStringLiteral("sp_tblEvent_StopPriceLevelProfile"), 1, [](TDatabaseDirector& d, const QVariantList& a) {
        return SetProfileActive(d, QStringLiteral("sp_tblEvent_StopPriceLevelProfile"), a[0].toInt(), false);
    });
    r.Register(QStringLiteral("sp_tblEventTillClerkMedia_Adj2"), 9, [](TDatabaseDirector& d, const QVariantList& a) {
        const QString label = QStringLiteral("sp_tblEventTillClerkMedia_Adj2");
        const QVariantList key{a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt(), a[4].toInt()};
        const QDateTime when = a[7].toDateTime();
        BoSql update;
        update.Add(QStringLiteral("update tblEventTillClerkMedia set Amount = Amount + ?, Qty = Qty + ?,"), a[5].toDouble())
            .Bind(a[6].toInt())
            .Add(QStringLiteral("  FirstSale = CASE WHEN FirstSale IS NULL OR FirstSale > ? THEN ? ELSE FirstSale END,"), when)
            .Bind(when)
            .Add(QStringLiteral("  LastSale = CASE WHEN LastSale IS NULL OR LastSale < ? THEN ? ELSE LastSale END"), when)
            .Bind(when)
            .Add(QStringLiteral("where EventID = ? and TillID = ? and LocationID = ? and ClerkID = ? and MediaID = ?"));
        for (const auto& v : key)
            update.Bind(v);
        if (Rows(d, label, update) > 0)
            return QVariant(1);
        TKeyedInsert insert;
        insert.Table = QStringLiteral("tblEventTillClerkMedia");
        insert.Mode = itIncrementMax;
        insert.Columns = {QStringLiteral("EventID"), QStringLiteral("TillID"), QStringLiteral("LocationID"),
                          QStringLiteral("ClerkID"), QStringLiteral("MediaID"), QStringLiteral("Qty"),
                          QStringLiteral("Amount"), QStringLiteral("FirstSale"), QStringLiteral("LastSale")};
        insert.Values = key;
        insert.Values << a[6].toInt() << a[5].toDouble() << when << when;
        if (InsertWithKey(d, insert) == 0)
            throw Exception(label + QStringLiteral(" : the row could not be added"));
        return QVariant(1);
    });
}

} // namespace

void RegisterEventProcedures()
{
    static std::once_flag once;
    std::call_once(once, Register);
    RegisterEventLocationFunctions();
    RegisterStandSheetProcedures();
    RegisterStandWorkSheetProcedures();
}

} // namespace bv
