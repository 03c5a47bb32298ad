#pragma once
// Database mode: the members of a member request found through the tag table (or, for source
// 3, through the loyalty-access module), checked by status, with the door, the ratio and the
// key sequence they bring; the ticket operations go to the ticket step per number, tag top-ups
// (19792) create, renew or top up token tickets. Runs on the member thread's own connection.

#include "core/record_layouts.h"
#include "framework/vls_types.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace bv {

class TDatabaseDirector;

struct TTagStepRequest {
    int Kind = 0;          // 0, 1 look-ups, 2 door, 4 and 5 postings
    quint32 Member = 0;
    char Block = ' ';      // '*': the ten numbers from Member x 10
    QByteArray Code;       // operation 16
    int Source = 0;        // 3: the loyalty-access module
    int Operation = 0;
    qint32 Clerk = 0;
    quint32 TopUp = 0;     // operation 19792, whole units
    quint16 Till = 0;
    QDateTime Now;
};

struct TTagEntry {
    CustomerStruct Record{};
    bool HighBit = false;
};

struct TTagStepResult {
    std::vector<TTagEntry> Entries; // member entries, look-ups only
    bool OpenDoor = false;
    quint32 DoorMember = 0;
    int Ratio = 0;
    int KeySequence = 0;            // logical id to send after a single member, 0 none
    QString TicketText;
    QStringList Log;
    bool TillLoaded = false;
    quint32 TillVersion = 0;
};

// The module's record for a number (none when it has none or cannot be loaded) and its error text.
struct TLoyaltyAccess {
    std::function<std::optional<VLSLoyalty>(quint32)> Fetch;
    std::function<QString()> ErrorText;
};

// The location record's member-type key that opens the door.
inline constexpr qint32 kDoorKeyCode = 498;

TTagStepResult RunTagStep(TDatabaseDirector& db, const TTagStepRequest& request, const AreaStruct& location,
                          const TLoyaltyAccess& loyalty);

// Statuses 7 and 9: the tag's event (7) or event type (9) against the first active event at the
// till; false when the till or the event does not load or they differ.
bool EventBoundTagValid(int status, quint16 till, int tagEventID, int tagEventTypeID);

} // namespace bv
