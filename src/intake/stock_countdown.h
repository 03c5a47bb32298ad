#pragma once
// Stock count-downs (tblstockcountdown: how many more of a PLU a location may sell), the
// location-wide till updates that carry a change to the tills, and the end of a till's last
// cash-room drop. Everything runs on the "GLOBAL" database with bound values; locations and
// tills are their row ids (tblLocation.ID, tblTill.ID).

#include "core/till_map.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace bv {

// The row ids of a terminal's till and of its location; Loaded false when the till is not set up.
struct TTillPlace {
    bool Loaded = false;
    int TillID = 0;
    int LocationID = 0;
};
TTillPlace TillPlaceOf(quint16 terminal);

// The stock update (type 9, the PLU as its text) for every till of the location.
void FlagStockUpdateByLocation(int locationId, int plu);
// A display text (type 37) for every till of the location.
void FlagDisplayStringUpdateByLocation(int locationId, const QString& text);

// Sets the count-down of the PLU at the location (one upsert, so a row made meanwhile by
// another writer is updated, never duplicated); the location's tills get a stock update.
// False when the row could not be stored.
bool EnableStockCountDown(int plu, int locationId, int quantity);
// "Not enabled", or "<quantity> remaining(<short description>)".
QString StockCountDownText(int plu, int locationId);
// The count-down text on the till's message line; nothing when the till is not set up.
void ShowStockCountDown(int plu, quint16 till, const KDMStruct& entry);
// Removes the count-down at the till's location and tells the location's tills (a stock
// update, then "Countdown cancelled"), then asks for the pending updates to be sent.
// False when the till is not set up.
bool CancelStockCountDown(int plu, quint16 till);

// The latest DropEnd of the location's and till's drops; with none, `today` at the time of
// day `dayStart` names ("hhmmss" and "a" or "p"; midnight for any other text).
QDateTime GetLastDropByLocationTill(int locationId, int tillId, const QString& dayStart, const QDate& today);

} // namespace bv
