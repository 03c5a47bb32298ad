#include "intake/stock_countdown.h"

#include "core/activity_log.h"
#include "core/module_libraries.h"
#include "framework/bo_sql.h"
#include "framework/common_convert.h"
#include "framework/db_director.h"
#include "framework/procedure_registry.h"
#include "links/terminal_texts.h"

#include <exception>

namespace bv {

namespace {

constexpr int kStockUpdate = 9;
constexpr int kDisplayStringUpdate = 37;

void AddLocationUpdate(int locationId, int kind, const QString& text)
{
    TDatabaseDirector* director = BoDirector();
    if (!director) {
        LogActivity(QStringLiteral("Till update %1 for location %2 not added: no database").arg(kind).arg(locationId));
        return;
    }
    try {
        Procedures().Call(*director, QStringLiteral("sp_tblTillUpdate_AddLocation_Priority"),
                          {locationId, kind, text, 0});
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("Till update %1 for location %2 not added: %3")
                        .arg(kind)
                        .arg(locationId)
                        .arg(QString::fromUtf8(e.what())));
    }
}

} // namespace

TTillPlace TillPlaceOf(quint16 terminal)
{
    TTillPlace place;
    const BoQueryPtr q = BoRun(QStringLiteral("TillPlaceOf"),
                               BoSql{QStringLiteral("select ID, LocationID from tblTill where LogicalID = ? and IsDeleted <> 'Y'")}
                                   .Bind(int(terminal)));
    if (!q || !q->IsSuccessful() || q->IsEmpty())
        return place;
    place.Loaded = true;
    place.TillID = q->FieldByName(QStringLiteral("ID")).AsInteger();
    place.LocationID = q->FieldByName(QStringLiteral("LocationID")).AsInteger();
    return place;
}

void FlagStockUpdateByLocation(int locationId, int plu)
{
    AddLocationUpdate(locationId, kStockUpdate, QString::number(plu));
}

void FlagDisplayStringUpdateByLocation(int locationId, const QString& text)
{
    AddLocationUpdate(locationId, kDisplayStringUpdate, text);
}

bool EnableStockCountDown(int plu, int locationId, int quantity)
{
    // One statement: two tills enabling the same count-down at once cannot both insert, and
    // no retry loop is needed when the row appears between a test and an insert.
    const BoQueryPtr q = BoRun(QStringLiteral("EnableStockCountDown"),
                               BoSql{QStringLiteral("insert into tblstockcountdown (PLU, LocationID, Quantity) values (?, ?, ?)"),
                                     QStringLiteral("on conflict (PLU, LocationID) do update set Quantity = excluded.Quantity")}
                                   .Bind(plu)
                                   .Bind(locationId)
                                   .Bind(quantity));
    if (!q || !q->IsSuccessful() || q->GetRowsAffected() == 0) {
        LogActivity(QStringLiteral("Stock count-down of PLU %1 at location %2 not stored").arg(plu).arg(locationId));
        return false;
    }
    FlagStockUpdateByLocation(locationId, plu);
    return true;
}

QString StockCountDownText(int plu, int locationId)
{
    const BoQueryPtr q = BoRun(QStringLiteral("ShowzTillOpenStockCountDown"),
                               BoSql{QStringLiteral("select scd.PLU as splu, scd.Quantity as squantity, s.ShortDescription as sdesc"),
                                     QStringLiteral("from tblstockcountdown scd join tblStock s on (scd.PLU = s.PLU)"),
                                     QStringLiteral("where scd.PLU = ? and scd.LocationID = ?")}
                                   .Bind(plu)
                                   .Bind(locationId));
    if (!q || !q->IsSuccessful() || q->IsEmpty())
        return QStringLiteral("Not enabled");
    return QStringLiteral("%1 remaining(%2)")
        .arg(q->FieldByName(QStringLiteral("squantity")).AsInteger())
        .arg(q->FieldByName(QStringLiteral("sdesc")).AsString());
}

void ShowStockCountDown(int plu, quint16 till, const KDMStruct& entry)
{
    const TTillPlace place = TillPlaceOf(till);
    if (!place.Loaded)
        return;
    SendPrinterLine(till, entry, StockCountDownText(plu, place.LocationID).toLatin1());
}

bool CancelStockCountDown(int plu, quint16 till)
{
    const TTillPlace place = TillPlaceOf(till);
    if (!place.Loaded)
        return false;
    BoRun(QStringLiteral("CancelStockCountDown"),
          BoSql{QStringLiteral("delete from tblstockcountdown where PLU = ? and LocationID = ?")}.Bind(plu).Bind(
              place.LocationID));
    FlagStockUpdateByLocation(place.LocationID, plu);
    FlagDisplayStringUpdateByLocation(place.LocationID, QStringLiteral("Countdown cancelled"));
    RequestPendingTillUpdates();
    return true;
}

QDateTime GetLastDropByLocationTill(int locationId, int tillId, const QString& dayStart, const QDate& today)
{
    const BoQueryPtr q = BoRun(QStringLiteral("GetLastDropByLocationTill"),
                               BoSql{QStringLiteral("select max(DropEnd) as MaxDropEnd from tblCashroom where LocationID = ? and TillID = ?")}
                                   .Bind(locationId)
                                   .Bind(tillId));
    if (q && q->IsSuccessful() && !q->IsEmpty()) {
        const QDateTime last = q->FieldByName(QStringLiteral("MaxDropEnd")).AsDateTime();
        if (last.isValid())
            return last;
    }
    return QDateTime(today, TCommonConvert::TimeFromStringSpecial(dayStart));
}

} // namespace bv
