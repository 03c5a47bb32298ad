#include "requests/tag_step.h"

#include "downloads/record_helpers.h"
#include "framework/common_convert.h"
#include "framework/db_director.h"
#include "framework/query.h"
#include "intake/loyalty_lines.h"
#include "objects/venue/event.h"
#include "objects/venue/object_caches.h"
#include "objects/venue/system_option.h"
#include "objects/venue/till.h"
#include "platform/text8.h"
#include "requests/ticket_step.h"

#include <cmath>
#include <cstring>

namespace bv {

namespace {

constexpr int kUnlimitedRides = 65532, kRides = 65533, kTokens = 65534;
constexpr int kTopUp = 19792;

std::unique_ptr<TBASEQuery> Select(TDatabaseDirector& db, const char* label, const QString& sql, const QVariantList& values)
{
    auto q = RunQuery(db, QLatin1String(label), {sql}, values, true);
    if (q->IsSuccessful())
        q->First();
    return q;
}

bool Found(const std::unique_ptr<TBASEQuery>& q)
{
    return q->IsSuccessful() && !q->Eof();
}

// The requesting till as the step needs it: its location, department and organisation's
// ticket days, loaded once.
struct TTillSlot {
    bool Tried = false;
    bool Loaded = false;
    quint32 Version = 0;
    int LocationID = 0;
    int DepartmentID = 0;
    int TicketDays = 0;
    bool LoyaltyModule = false; // organisation option 184 "L"
};

void LoadTill(TDatabaseDirector& db, quint16 number, TTillSlot& slot)
{
    if (slot.Tried)
        return;
    slot.Tried = true;
    auto q = Select(db, "member till",
                    QStringLiteral("SELECT t.Version, t.LocationID, l.DepartmentID, d.OrganizationID FROM tblTill t "
                                   "LEFT JOIN tblLocation l ON l.ID = t.LocationID "
                                   "LEFT JOIN tblDepartment d ON d.ID = l.DepartmentID "
                                   "WHERE t.LogicalID = ? ORDER BY t.ID"),
                    {number});
    if (!Found(q))
        return;
    slot.Loaded = true;
    slot.Version = quint32(q->Field(0).AsInteger());
    slot.LocationID = q->Field(1).AsInteger();
    slot.DepartmentID = q->Field(2).AsInteger();
    if (const int organisation = q->Field(3).AsInteger(); organisation != 0) {
        auto o = RunQuery(db, QStringLiteral("member options"),
                          {QStringLiteral("SELECT OptionTypeID, Value FROM tblOrganizationOption WHERE OrganizationID = ? "
                                          "AND OptionTypeID IN (184, 220) ORDER BY ID DESC")},
                          {organisation}, true);
        if (o->IsSuccessful())
            for (o->First(); !o->Eof(); o->Next()) {
                const QString value = o->Field(1).AsString().trimmed();
                if (o->Field(0).AsInteger() == 220)
                    slot.TicketDays = value.toInt();
                else
                    slot.LoyaltyModule = value == QLatin1String("L");
            }
    }
}

bool Linked(TDatabaseDirector& db, const char* table, const char* owner, int ownerID, const char* column, int id)
{
    auto q = Select(db, "member link",
                    QStringLiteral("SELECT ID FROM %1 WHERE %2 = ? AND %3 = ?")
                        .arg(QLatin1String(table), QLatin1String(owner), QLatin1String(column)),
                    {ownerID, id});
    return Found(q);
}

// One tag row.
struct TTagRow {
    bool Loaded = false;
    int ID = 0;
    quint32 LogicalID = 0;
    QString Name;
    int Type = 0;
    int Status = 0;
    bool Active = false;
    int EventID = 0;
    int EventTypeID = 0;
    int MemberID = 0;
    double Balance = 0;
    double CreditLimit = 0;
    QDateTime Start, End;
    int KeySequenceID = 0;
};

TTagRow LoadTag(TDatabaseDirector& db, quint32 number, const QByteArray& code, bool byCode, QStringList& log)
{
    TTagRow t;
    auto q = Select(db, "member tag",
                    QStringLiteral("SELECT t.ID, t.LogicalID, t.Name, t.TagTypeID, t.TagStatusID, s.IsActive, t.EventID, "
                                   "t.EventTypeID, t.MemberID, t.Balance, t.CreditLimit, t.StartDate, t.EndDate, "
                                   "t.KeySequenceID FROM tblTag t LEFT JOIN tblTagStatus s ON s.ID = t.TagStatusID "
                                   "WHERE %1 AND t.IsDeleted = 'N' ORDER BY t.ID")
                        .arg(byCode ? QStringLiteral("t.Code = ?") : QStringLiteral("t.LogicalID = ?")),
                    {byCode ? QVariant(QString::fromLatin1(code)) : QVariant(number)});
    if (!q->IsSuccessful()) {
        log << QStringLiteral("Got exception in Member Thread -> ") + q->ErrorText();
        return t;
    }
    if (q->Eof())
        return t;
    t.Loaded = true;
    t.ID = q->Field(0).AsInteger();
    t.LogicalID = quint32(q->Field(1).AsInteger());
    t.Name = q->Field(2).AsString();
    t.Type = q->Field(3).AsInteger();
    t.Status = q->Field(4).AsInteger();
    t.Active = q->Field(5).AsString() == QLatin1String("Y");
    t.EventID = q->Field(6).AsInteger();
    t.EventTypeID = q->Field(7).AsInteger();
    t.MemberID = q->Field(8).AsInteger();
    t.Balance = q->Field(9).AsFloat();
    t.CreditLimit = q->Field(10).AsFloat();
    t.Start = q->Field(11).AsDateTime();
    t.End = q->Field(12).AsDateTime();
    t.KeySequenceID = q->Field(13).AsInteger();
    return t;
}

// A new tag for a top-up of a number no tag holds: a ride ticket until the day's end when the
// number is above option 257 (compared as numbers), else a token ticket holding the amount.
void CreateTag(TDatabaseDirector& db, const TTagStepRequest& r, quint32 n, int ticketDays, TTagStepResult& out)
{
    // The threshold is compared as a number ("10000" is above "5000"); none counts as 0.
    const qulonglong threshold = SystemOptionValueByID(257).trimmed().toULongLong();
    const bool rides = threshold < n;
    QDateTime start, end;
    double balance = 0;
    int type = kTokens;
    if (rides) {
        type = kUnlimitedRides;
        start = QDateTime(r.Now.date(), QTime(0, 0));
        const QDateTime dayEnd(r.Now.date(), TCommonConvert::TimeFromStringSpecial(SystemOptionValueByID(106)));
        end = r.Now < dayEnd ? dayEnd : dayEnd.addMSecs(((23 * 60 + 59) * 60 + 59) * 1000LL + 999);
    } else {
        start = r.Now;
        end = r.Now.addDays(ticketDays);
        balance = r.TopUp;
    }
    if (!db.BeginTransaction()) {
        out.Log << QStringLiteral("Got exception in Member Thread -> the new tag %1 cannot begin a transaction").arg(n);
        return;
    }
    auto made = RunQuery(db, QStringLiteral("new tag"),
                         {QStringLiteral("INSERT INTO tblTag (LogicalID, Name, TagTypeID, TagStatusID, Balance, StartDate, "
                                         "EndDate) VALUES (?, ?, ?, 8, ?, ?, ?) RETURNING ID")},
                         {n, QStringLiteral("Token %1").arg(n), type, balance, start, end}, true);
    bool ok = made->IsSuccessful() && (made->First(), !made->Eof());
    if (ok && balance != 0) {
        auto history = RunQuery(db, QStringLiteral("new tag history"),
                                {QStringLiteral("INSERT INTO tblTagHistory (TagID, PointsBefore, Amount, PointsAfter, "
                                                "ClerkID, SaleDate, TillLogicalID) VALUES (?, 0, ?, ?, "
                                                "COALESCE((SELECT MIN(ID) FROM tblClerk WHERE LogicalID = ?), 0), ?, ?)")},
                                {made->Field(0).AsInteger(), balance, balance, r.Clerk, r.Now, r.Till});
        ok = history->IsSuccessful();
    }
    if (!ok || !db.Commit()) {
        db.Rollback();
        out.Log << QStringLiteral("Got exception in Member Thread -> the new tag %1 was not stored").arg(n);
    }
}

// A top-up of a valid tag: token tickets take the amount (an expired date-limited one is renewed
// first, its balance then exactly the amount); other types are left alone.
void TopUp(TDatabaseDirector& db, const TTagStepRequest& r, const TTagRow& tag, bool renew, int ticketDays,
           TTagStepResult& out)
{
    if (tag.Type != kTokens && !renew)
        return;
    if (!db.BeginTransaction()) {
        out.Log << QStringLiteral("Got exception in Member Thread -> the top-up of tag %1 cannot begin a transaction").arg(tag.LogicalID);
        return;
    }
    bool ok = true;
    double before = tag.Balance;
    if (renew) {
        auto q = RunQuery(db, QStringLiteral("tag renewal"),
                          {QStringLiteral("UPDATE tblTag SET Balance = 0, StartDate = ?, EndDate = ? WHERE ID = ?")},
                          {r.Now, r.Now.addDays(ticketDays), tag.ID});
        ok = q->IsSuccessful();
        before = 0;
    }
    if (ok && tag.Type == kTokens && r.TopUp != 0) {
        auto q = RunQuery(db, QStringLiteral("tag top-up"),
                          {QStringLiteral("UPDATE tblTag SET Balance = COALESCE(Balance, 0) + ? WHERE ID = ?")},
                          {double(r.TopUp), tag.ID});
        ok = q->IsSuccessful() && q->GetRowsAffected() == 1;
        if (ok) {
            auto now = Select(db, "tag top-up balance", QStringLiteral("SELECT Balance FROM tblTag WHERE ID = ?"), {tag.ID});
            const double after = Found(now) ? now->Field(0).AsFloat() : before + r.TopUp;
            auto history = RunQuery(db, QStringLiteral("tag top-up history"),
                                    {QStringLiteral("INSERT INTO tblTagHistory (TagID, PointsBefore, Amount, PointsAfter, "
                                                    "ClerkID, SaleDate, TillLogicalID) VALUES (?, ?, ?, ?, "
                                                    "COALESCE((SELECT MIN(ID) FROM tblClerk WHERE LogicalID = ?), 0), ?, ?)")},
                                    {tag.ID, after - r.TopUp, double(r.TopUp), after, r.Clerk, r.Now, r.Till});
            ok = history->IsSuccessful();
        }
    }
    if (!ok || !db.Commit()) {
        db.Rollback();
        out.Log << QStringLiteral("Got exception in Member Thread -> the top-up of tag %1 was not stored").arg(tag.LogicalID);
    }
}

void UnknownRecord(CustomerStruct& c, quint32 number)
{
    c.ID = 0;
    std::memset(c.Name, 0, sizeof c.Name);
    std::strcpy(c.Name, "Unknown");
    c.MemberID = number;
    c.Limit = 0;
    c.Balance = 0;
}

} // namespace

bool EventBoundTagValid(int status, quint16 till, int tagEventID, int tagEventTypeID)
{
    TTill t;
    t.LogicalID = till;
    if (!FindOrLoadTill(t) || !t.DB()->IsLoaded())
        return false;
    TEvent event;
    if (!event.LoadFirstActiveEventAtTill(&t) || !event.DB()->IsLoaded())
        return false;
    if (status == 7)
        return event.ID == tagEventID;
    const TEventType* type = event.GetEventType();
    return type && type->ID == tagEventTypeID;
}

TTagStepResult RunTagStep(TDatabaseDirector& db, const TTagStepRequest& r, const AreaStruct& location,
                          const TLoyaltyAccess& loyalty)
{
    TTagStepResult out;
    TTillSlot till;
    const bool block = r.Block == '*';
    // A block is the ten numbers from Member x 10, as in the other paths.
    const int count = block ? 10 : 1;
    const quint32 first = block ? r.Member * 10 : r.Member;
    const bool ticket = IsTicketOperation(r.Operation) || r.Operation == kTopUp;
    LoadTill(db, r.Till, till);
    out.TillLoaded = till.Loaded;
    out.TillVersion = till.Version;
    // Organisation option 184 "L": the reader's look-ups go to the loyalty-access module.
    const int source = r.Source == 1 && till.LoyaltyModule ? 3 : r.Source;

    for (int i = 0; i < count; ++i) {
        const quint32 n = first + quint32(i);
        CustomerStruct c{};
        c.ID = 1;
        bool highBit = false;

        if (source == 3) {
            const std::optional<VLSLoyalty> record = loyalty.Fetch ? loyalty.Fetch(n) : std::nullopt;
            if (!record) {
                out.TicketText = loyalty.ErrorText ? loyalty.ErrorText() : QString();
                continue;
            }
            WriteField(c.Name, StripNonPrintable(record->Name_));
            c.MemberID = record->ID;
            c.Balance = AmountToCents(record->DollarBalance);
            c.Limit = AmountToCents(-record->DollarLimit);
            c.Points = record->PointsBalance;
            out.Ratio = record->ConversionRatio != 0 ? int(1000 / record->ConversionRatio) : 0;
            out.Entries.push_back({c, false});
            continue;
        }

        // Ticket enquiries, redemptions and returns: the ticket step, number by number.
        if (IsTicketOperation(r.Operation)) {
            TTicketRequest t;
            t.Operation = r.Operation;
            t.Number = n;
            t.Till = r.Till;
            t.Clerk = r.Clerk;
            t.Now = r.Now;
            const TTicketResult result = RunTicketStep(db, t);
            if (!result.Text.isEmpty())
                out.TicketText = result.Text;
            out.Log << result.Log;
            continue;
        }

        const TTagRow tag = LoadTag(db, n, r.Code, r.Operation == 16, out.Log);
        enum { None, Unknown, Expired } error = None;
        bool renew = false;
        if (!tag.Loaded) {
            if (r.Operation == kTopUp) {
                CreateTag(db, r, n, till.TicketDays, out);
                continue;
            }
            error = Unknown;
        } else if (!tag.Active) {
            error = Expired;
        } else if (tag.Status == 7 || tag.Status == 9) {
            if (!till.Loaded)
                error = Unknown;
            else if (!EventBoundTagValid(tag.Status, r.Till, tag.EventID, tag.EventTypeID))
                error = Expired;
        } else if (tag.Status == 8) {
            const bool outside = (tag.Start.isValid() && r.Now < tag.Start) || (tag.End.isValid() && r.Now > tag.End);
            if (outside) {
                if (r.Operation == kTopUp && tag.Type == kTokens)
                    renew = true;
                else if (r.Operation != kTopUp)
                    error = Expired;
            }
        }
        if (error != None)
            c.ID = 0;
        if (ticket) {
            if (error == None)
                TopUp(db, r, tag, renew, till.TicketDays, out);
            continue;
        }

        // The member record from the tag.
        WriteField(c.Name, tag.Name);
        c.MemberID = tag.Loaded ? tag.LogicalID : 0;
        c.Limit = AmountToCents(tag.CreditLimit);
        c.Balance = tag.Type == 65531 || tag.Type == 65530 ? 0 : AmountToCents(tag.Balance);
        int memberTypeID = 0, memberTypeLogical = 0;
        double rate = 0;
        bool memberLoaded = false;
        if (tag.MemberID != 0) {
            auto m = Select(db, "tag member",
                            QStringLiteral("SELECT m.PointsObtained, m.MemberTypeID, mt.LogicalID, mt.RedemptionRate FROM "
                                           "tblMember m LEFT JOIN tblMemberType mt ON mt.ID = m.MemberTypeID WHERE m.ID = ?"),
                            {tag.MemberID});
            if (Found(m)) {
                memberLoaded = true;
                c.Points = m->Field(0).AsFloat();
                memberTypeID = m->Field(1).AsInteger();
                memberTypeLogical = m->Field(2).AsInteger();
                rate = m->Field(3).AsFloat();
            }
        }
        if (i == 0 && tag.Loaded) {
            out.Ratio = int(rate);
            if (tag.KeySequenceID != 0) {
                auto k = Select(db, "tag key sequence", QStringLiteral("SELECT LogicalID FROM tblKeySequence WHERE ID = ?"),
                                {tag.KeySequenceID});
                if (Found(k))
                    out.KeySequence = k->Field(0).AsInteger();
            }
        }
        if (c.MemberID == 0) {
            UnknownRecord(c, r.Operation == 16 ? 0 : n);
        } else if (c.ID != 0) {
            const bool memberTag = tag.Type == 5 || tag.Type == 65531 || tag.Type == 65530;
            const bool inRange = till.Version >= 604 && till.Version <= 699;
            if (tag.Type == kUnlimitedRides || tag.Type == kRides || tag.Type == kTokens) {
                c.Points = double(c.Balance / 100);
                c.Balance = 0;
            } else if (memberTag && tag.MemberID != 0) {
                if (!memberLoaded) {
                    // a member that no longer loads: the entry as the tag gives it
                } else if (!till.Loaded || !Linked(db, "tblDepartmentmemberType", "DepartmentID", till.DepartmentID, "MemberTypeID",
                                            memberTypeID)) {
                    // A member type the till's department does not serve: no entry.
                    c.MemberActive = 0;
                    c.MemberType = 0;
                    c.MemberID = 0;
                    c.ID = 0;
                } else {
                    highBit = inRange && Linked(db, "tblLocationTagType", "LocationID", till.LocationID, "TagTypeID", tag.Type);
                    if (r.Kind == 2) {
                        const bool opens = memberTypeLogical > 0 && memberTypeLogical < 255 && location.ID != 0 &&
                                           location.MemberPriceLevels[memberTypeLogical] == kDoorKeyCode;
                        if (opens) {
                            out.OpenDoor = true;
                            out.DoorMember = c.MemberID;
                        }
                    } else if (r.Kind == 0 && memberTypeLogical != 0) {
                        c.MemberActive = 1;
                        c.MemberType = quint16(memberTypeLogical);
                    }
                }
            } else {
                highBit = inRange && till.Loaded &&
                          Linked(db, "tblLocationTagType", "LocationID", till.LocationID, "TagTypeID", tag.Type);
            }
        }
        out.Entries.push_back({c, highBit});
    }
    return out;
}

} // namespace bv
