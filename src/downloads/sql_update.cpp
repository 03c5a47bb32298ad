#include "downloads/sql_update.h"

#include "core/activity_log.h"
#include "core/field_readers.h"
#include "core/master_tables.h"
#include "core/settings_record.h"
#include "core/module_libraries.h"
#include "core/terminal_records.h"
#include "downloads/downloads_worker.h"
#include "downloads/location_records.h"
#include "downloads/location_settings.h"
#include "downloads/prompts.h"
#include "downloads/seat_config.h"
#include "objects/venue/organization.h"
#include "objects/venue/seat_assignment.h"
#include "downloads/people_downloads.h"
#include "downloads/record_helpers.h"
#include "downloads/system_download.h"
#include "downloads/system_messages.h"
#include "downloads/terminal_from_db.h"
#include "downloads/work_tables.h"
#include "framework/bo_sql.h"
#include "links/send_fail.h"
#include "links/send_queue.h"
#include "framework/query.h"
#include "links/terminal_texts.h"
#include "objects/sales/clerk.h"
#include "objects/sales/clerk_type.h"
#include "objects/sales/discount_type.h"
#include "objects/sales/tag.h"
#include "objects/venue/department.h"
#include "objects/venue/location.h"
#include "objects/venue/location_links.h"
#include "objects/venue/system_option.h"
#include "objects/venue/till.h"
#include "platform/text8.h"

#include <QRegularExpression>
#include <atomic>
#include <set>

namespace bv {

namespace {

std::atomic<TSQLTillUpdates*> g_updates{nullptr};

// The numbers of a list text (blanks, commas, semicolons or colons between them); a field
// that is no number reads 0.
std::vector<quint32> ListNumbers(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[ ,;:]"));
    std::vector<quint32> numbers;
    for (const QString& field : text.split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        const quint32 n = field.toUInt(&ok);
        numbers.push_back(ok ? n : 0);
    }
    return numbers;
}

quint32 FirstNumber(const QString& text)
{
    const std::vector<quint32> n = ListNumbers(text);
    return n.empty() ? 0 : n.front();
}

bool InSkipSet(quint16 type)
{
    return type == 2 || type == 11 || type == 13;
}

QString Building(const char* what, qint32 id)
{
    return QStringLiteral("Building %1 Msgs[%2]...").arg(QLatin1String(what)).arg(id);
}

} // namespace

// ---------------------------------------------------------------------------------------
// The row on the worker

TSQLUpdate::TSQLUpdate(TSQLUpdateRequest request, TRecordSender& out, TJobResult& result)
    : Priority(request.Priority), r_(std::move(request)), out_(out), result_(result)
{
    out_.SetPriority(Priority ? 1 : 0);
    Levels = SQLPriceLevels(r_.PriceLevelText);
}

void TSQLUpdate::Close(bool done, bool clearLine)
{
    CallUpdateClose2(r_.RequestId, done ? 1 : 0);
    Closed = true;
    Reopened = !done;
    if (clearLine)
        Progress(QString());
}

void TSQLUpdate::FollowUp(qint32 updateType)
{
    FollowUp(updateType, Priority);
}

void TSQLUpdate::FollowUp(qint32 updateType, bool priority)
{
    CallSetTillUpdate2(r_.Till, updateType, QString(), priority);
}

void TSQLUpdate::Progress(const QString& text) const
{
    LogActivity(text, {.Transient = true, .ReplaceLast = true, .Show = true});
}

void TSQLUpdate::Final(const QString& text) const
{
    LogActivity(text, {.ReplaceLast = true, .Show = true});
}

void TSQLUpdate::OnMainThread(std::function<void()> work)
{
    result_.Apply.push_back(std::move(work));
}

bool LocationOrClose(TSQLUpdate& u, TTerminalLocation& t)
{
    t = LoadTillAndLocation(u.Request().Till);
    if (t.LocationLoaded)
        return true;
    u.Close(true);
    u.Final(QStringLiteral("Error: Location not assigned to terminal %1").arg(u.Request().Till));
    return false;
}

void LoadTerminalLocation(quint16 number, TLocation& location)
{
    TTill till;
    till.LogicalID = number;
    till.LoadByKey = true;
    till.Load();
    location.ID = till.LocationID;
    location.Load();
}

PriceLevelList SQLPriceLevels(const QString& text)
{
    PriceLevelList list{};
    for (quint32 level : ListNumbers(text)) {
        if (level == 0 || level > 500 || level > 255)
            continue;
        if (list[0] >= 10)
            break;
        if (std::find(list.begin() + 1, list.begin() + 1 + list[0], quint8(level)) == list.begin() + 1 + list[0])
            list[++list[0]] = quint8(level);
    }
    if (list[0] == 0)
        list = {0, 1, 2, 3, 4};
    return list;
}

// ---------------------------------------------------------------------------------------
// Builders

bool SQLSendClerks(TSQLUpdate& u, bool replaceAll)
{
    const TSQLUpdateRequest& r = u.Request();
    TTill till;
    till.LogicalID = r.Till;
    till.LoadByKey = true;
    till.Load();
    TLocation location;
    if (till.DB()->IsLoaded() && till.LocationID != 0) {
        location.ID = till.LocationID;
        location.Load();
    }
    if (!till.DB()->IsLoaded() || !location.DB()->IsLoaded()) {
        u.Final(till.DB()->IsLoaded() ? QStringLiteral("Error: Location not assigned to terminal %1").arg(r.Till)
                                      : QStringLiteral("Error: Terminal not defined, %1").arg(r.Till));
        u.Close(true);
        return true;
    }
    TDepartment department;
    int organisation = 0;
    if (location.DepartmentID != 0) {
        department.ID = location.DepartmentID;
        department.Load();
        if (department.DB()->IsLoaded())
            organisation = department.OrganizationID;
    }
    location.ActivateSubjects(true, false);
    if (location.ClerkTypes)
        location.ClerkTypes->Load();

    const quint8 subtype = replaceAll && !r.NoResetTills ? 103 : 3;
    const int perMessage = std::max<int>(1, RecordsPerMessage(2, 28, PortLimitOf(r.Route)));

    TmgrClerk clerks;
    const std::vector<quint32> listed = ListNumbers(r.IdList);
    if (replaceAll || listed.empty() || listed.front() == 0) {
        if (SystemSettings().SiteType == 1)
            clerks.Flt()->DepartmentID = department.ID;
        clerks.Reload();
    } else {
        for (quint32 n : listed) {
            if (n == 0 || n > 0xFFFF)
                continue;
            TClerk scratch;
            scratch.LogicalID = int(n);
            scratch.LoadByKey = true;
            scratch.Load();
            if (scratch.DB()->IsLoaded())
                clerks.Add()->Assign(&scratch);
        }
    }
    // Read once for the whole download.
    const bool byDepartment = SystemOptionValueByID(311) == QLatin1String("Y");
    const int departmentNumber = department.DB()->IsLoaded() ? department.LogicalID : 0;

    TEntryBuffer buffer;
    buffer.Start(subtype);
    qint32 counter = 0;
    for (int i = 0; i < clerks.GetCount(); ++i) {
        TClerk* c = clerks.GetItem(i);
        if (!c || !c->DB()->IsLoaded() || c->IsDeleted)
            continue;
        TClerkType* type = c->GetClerkType();
        const int typeOrganisation = type ? type->OrganizationID : 0;
        if (typeOrganisation != 0 && typeOrganisation != organisation)
            continue;
        if (r.TerminalType == 16 && !CheckAccess(*c, 23))
            continue;
        quint32 number = 0;
        if (byDepartment) {
            if (c->LogicalID < 1000 || c->LogicalID / 1000 != departmentNumber)
                continue;
            number = quint32(c->LogicalID % 1000);
        } else {
            if (c->LogicalID > 60000)
                continue;
            number = quint32(c->LogicalID);
        }
        if ((number & 0xFFFF) == 0)
            continue;
        if (type && location.ClerkTypes) {
            const TLocationClerkType* held = location.ClerkTypes->ObjectByLinkedID(type->ID);
            if (held && held->Selected)
                continue;
        }
        TClerkRow row;
        row.ID = qint32(number & 0xFFFF);
        const QString name = c->TerminalDescription.isEmpty() ? c->FullName : c->TerminalDescription;
        row.Name = ToWin1252(name);
        bool ok = false;
        row.Password = c->Password.toInt(&ok);
        if (!ok)
            row.Password = 0;
        const quint32 levels = type && type->LogicalID != 0 ? type->AccessLevelsAsInteger() : 0;
        if (!PackClerkEntry(u.Out(), buffer, row, levels, counter, perMessage))
            return false;
    }
    if (buffer.Count > 0 && !u.Out().Counted(12, counter, buffer.Record, 0))
        return false;
    if (r.TerminalType == 15 && !u.Out().Counted(12, counter, QByteArray("\x06\x7F\x01", 3), 0))
        return false;
    if (counter == 0) {
        u.Close(true, true);
        return true;
    }
    return u.Out().Closing(12, 0, QByteArray("R"), u.Priority ? 1 : 0);
}

namespace {

// The first column of every row, as integers.
QList<int> IntColumn(const char* label, const BoSql& sql)
{
    QList<int> values;
    const BoQueryPtr q = BoExecute(QLatin1String(label), sql);
    for (q->First(); !q->Eof(); q->Next())
        values << q->Field(0).AsInteger();
    return values;
}

} // namespace

bool SQLSendMembers(TSQLUpdate& u, bool allTags)
{
    const TSQLUpdateRequest& r = u.Request();
    TTerminalLocation t;
    if (!LocationOrClose(u, t)) {
        return false;
    }
    TLocation location;
    LoadTerminalLocation(r.Till, location);
    const QList<int> tagTypes = IntColumn(
        "Download member tag types",
        BoSql{QStringLiteral("select TagTypeID from tblLocationTagType where LocationID = ? order by ID")}.Bind(location.ID));
    const QList<int> memberTypes = IntColumn(
        "Download member types",
        BoSql{QStringLiteral("select MemberTypeID from tblDepartmentmemberType where DepartmentID = ? order by ID")}.Bind(
            location.DepartmentID));

    const int perMessage = std::max<int>(1, RecordsPerMessage(2, 28, PortLimitOf(r.Route)));
    TEntryBuffer a, b;
    const quint8 subA = allTags ? 102 : 2, subB = allTags ? 101 : 1;
    a.Start(subA);
    b.Start(subB);
    qint32 counter = 0;
    const quint16 version = quint16(r.Version);
    auto flush = [&](TEntryBuffer& buffer, quint8 subtype) {
        if (buffer.Count == 0)
            return true;
        if (!u.Out().Counted(11, counter, buffer.Record, u.Priority ? 1 : 0))
            return false;
        buffer.Start(subtype);
        return true;
    };
    auto pack = [&](TTag& tag) {
        if (!tag.DB()->IsLoaded())
            return true;
        CustomerStruct c{};
        FillMemberRecord(tag, c);
        c.ID = c.MemberID;
        c.MemberActive = 1;
        c.AccountActive = 1;
        PackMemberEntryByType(a, c, false, version, r.TerminalType, u.Levels, t.Location, true, false);
        PackMemberEntry(b, c, version, false, true);
        if (a.Count >= perMessage && !flush(a, subA))
            return false;
        if (b.Count >= perMessage && !flush(b, subB))
            return false;
        return true;
    };
    auto packAll = [&](TmgrTag& tags) {
        tags.Reload();
        for (int i = 0; i < tags.GetCount(); ++i)
            if (TTag* tag = tags.GetItem(i); tag && !pack(*tag))
                return false;
        return true;
    };

    const quint32 first = FirstNumber(r.IdList);
    if (first == 0 || allTags) {
        for (int type : tagTypes) {
            if (type == 5) {
                for (int memberType : memberTypes) {
                    TmgrTag tags;
                    tags.Flt()->TagTypeID = 5;
                    tags.Flt()->MemberTypeID = memberType;
                    if (!packAll(tags))
                        return false;
                }
            } else {
                TmgrTag tags;
                tags.Flt()->TagTypeID = type;
                if (!packAll(tags))
                    return false;
            }
        }
    } else {
        std::set<quint32> chosen;
        for (quint32 n : ListNumbers(r.IdList)) {
            if (n == 0 || !chosen.insert(n).second)
                continue;
            TTag tag;
            tag.LogicalID = int(n);
            tag.LoadByKey = true;
            tag.Load();
            if (!tag.DB()->IsLoaded())
                continue;
            const int type = tag.TagType ? tag.TagType->ID : 0;
            bool take = false;
            if (type == 5) {
                const QVariant memberType = BoScalar(
                    QStringLiteral("Download member type"),
                    BoSql{QStringLiteral("select MemberTypeID from tblMember where ID = ?")}.Bind(tag.MemberID),
                    QStringLiteral("MemberTypeID"));
                take = memberType.isValid() && memberTypes.contains(memberType.toInt());
            } else {
                take = tagTypes.contains(type);
            }
            if (take && !pack(tag))
                return false;
        }
    }
    if (!flush(a, subA) || !flush(b, subB))
        return false;
    if (counter == 0) {
        u.Close(true, true);
        return true;
    }
    u.Out().Closing(11, 0, QByteArray("R"), u.Priority ? 1 : 0);
    return true;
}

void SQLSendSystem(TSQLUpdate& u)
{
    const TSQLUpdateRequest& r = u.Request();
    TTerminalLocation t;
    if (!LocationOrClose(u, t)) {
        return;
    }
    TSystemInput in;
    in.Options = TSiteOptions::DatabaseMode(SystemSettings(), t.OrganisationOptions);
    in.Location = t.Location;
    in.Version = quint16(r.Version);
    in.TerminalType = r.TerminalType;
    in.PriceLevels = u.Levels;
    if (t.OrganisationID != 0) {
        TmgrDiscountType discounts;
        discounts.Flt()->OrganizationID = t.OrganisationID;
        discounts.Load();
        for (int i = 0; i < discounts.GetCount(); ++i)
            if (const TDiscountType* d = discounts.GetItem(i))
                in.Discounts.push_back(
                    {d->LogicalID, quint16(LogicalIDOfRow("tblPriceLevel", d->PriceLevelID)), d->Percentage});
    }
    in.ExtraMessages = r.ExtraMessages;
    in.Now = QDateTime::currentDateTime();
    if (!SendSystemUpdate(u.Out(), in) && !u.Closed && u.Out().Refused())
        u.Close(false);
}

bool SQLSendLocation(TSQLUpdate& u)
{
    const TSQLUpdateRequest& r = u.Request();
    TTerminalLocation t;
    if (!LocationOrClose(u, t)) {
        return true;
    }
    TLocationSettingsInput in;
    in.Location = t.Location;
    in.Terminal = r.Till;
    in.TerminalType = r.TerminalType;
    in.TerminalName = t.Name;
    in.Version = quint32(r.Version);
    in.PriceLevels = LocationPriceLevels(&in.Location);
    in.Options = TSiteOptions::DatabaseMode(SystemSettings(), t.OrganisationOptions);
    in.Facts.DoorDelay = t.DoorDelay;
    in.Facts.Port10 = TerminalHasPort10FromDb(r.Till);
    // The promotions from the database, read again when they changed.
    if (u.WorkTables && !u.WorkTables->RefreshPromoItems())
        u.Progress(QStringLiteral("Unable to load the promotions, Terminal %1").arg(r.Till));
    for (const PLUPromoRecord& p : u.WorkTables ? u.WorkTables->Promotions() : r.Promotions)
        if (p.ID != 0 && p.ID == t.Location.PLUPromoID)
            in.Promotion = p;
    if ((r.TerminalType == 15 || r.TerminalType == 9) && t.Location.SeatID != 0) {
        TSeatAssignment scheme;
        scheme.ID = t.Location.SeatID;
        scheme.Load();
        if (scheme.DB()->IsLoaded())
            in.SeatItems = SeatItemsOf(scheme);
    }
    TLocationSettingsResult result = SendLocationSettings(u.Out(), std::move(in));
    u.Result().Log += result.Log;
    return result.Ok;
}

// ---------------------------------------------------------------------------------------
// The loop

namespace {

// Types 252 to 255 and the terminal types served apart. True when the row is dealt with.
bool ServedApart(TSQLUpdate& u, bool& result)
{
    const TSQLUpdateRequest& r = u.Request();
    const qint32 type = r.UpdateType;
    result = false;
    switch (r.TerminalType) {
    case 253:
        if (type == 18) {
            u.FollowUp(24);
            u.FollowUp(10);
            u.FollowUp(8);
        } else if (type == 24 || type == 10 || type == 8) {
            return false;
        }
        u.Close(true);
        return true;
    case 254:
    case 255: {
        const char* what = type == 18 || type == 29 ? "Full" : type == 9 ? "Stock" : type == 10 ? "Category" : nullptr;
        if (what) {
            u.Progress(QStringLiteral("updating DedidezuRuzu, %1").arg(r.Till));
            CallRequestVemraSQLExchangeTillUpdate(r.Till, type == 9 || type == 10 ? type : 0);
            u.Final(QStringLiteral("%1 update to DedidezuRuzu, %2").arg(QLatin1String(what)).arg(r.Till));
        }
        u.Close(true);
        return true;
    }
    case 252: {
        u.Final(QStringLiteral("Updating Lumarex..."));
        const bool ok = CallRequestLoyaltyCentralServerTillUpdate(r.Till, type, r.IdList);
        if (ok)
            u.Final(QStringLiteral("Updated Lumarex"));
        u.Close(ok);
        return true;
    }
    case 12:
        if (type != 1 && type != 14) {
            TillStruct record{};
            if (LoadTerminalRecordFromDb("RB_SQLUpdateLoop", r.Till, record, true, nullptr, false) &&
                record.MemoryFree > record.MemoryTotal) {
                u.Final(QStringLiteral("Corlund running in ROM, no update, Terminal:%1, Type: %2")
                            .arg(r.Till)
                            .arg(UpdateTypeName(type, true)));
                u.Close(true);
                return true;
            }
        }
        return false;
    case 28:
        if (type == 13 || type == 5 || type == 9 || type == 24)
            u.FollowUp(6);
        return false;
    case 16:
    case 18:
        if (r.TerminalType == 16 && (type == 5 || type == 18 || type == 29)) {
            if (u.StockLocations)
                u.StockLocations(r.Till, r.Route);
            else
                LogActivity(QStringLiteral("No handler for the stock request of terminal %1").arg(r.Till));
        }
        if (type == 18 || type == 29 || type == 21) {
            u.FollowUp(25);
            u.FollowUp(8);
        }
        if (type == 8 || type == 5 || type == 12 || type == 25)
            return false;
        u.Close(true);
        return true;
    default:
        return false;
    }
}

void AddFullUpdateRows(TSQLUpdate& u)
{
    static const std::vector<qint32> controller{8}, doorOpener{5, 8}, tessock{7, 8}, other{21, 2, 3, 7, 8};
    const quint16 type = u.Request().TerminalType;
    const auto& rows = type == 2 ? controller : type == 11 ? doorOpener : type == 13 ? tessock : other;
    for (qint32 row : rows)
        u.FollowUp(row);
    u.Close(true);
}

// The code-upgrade or RAM-reset message; false when "No RAM Updates" refused it.
bool SendCodeUpgrade(TSQLUpdate& u, bool upgrade)
{
    const TSQLUpdateRequest& r = u.Request();
    if (r.NoRAMUpdates) {
        u.Final(upgrade ? QStringLiteral("ERROR: No Code upgrade to %1, allow RAM code upgrades is disabled").arg(r.Till)
                        : QStringLiteral("No RAM Reset Msg, No RAM Updates is active"));
        return false;
    }
    if (upgrade) {
        const quint16 till = r.Till;
        const qint32 id = r.RequestId;
        // The delivery report of the start reads the pending request from the terminal table.
        u.OnMainThread([till, id] {
            TillStruct* record = nullptr;
            if (FindTerminalRecord(record, till, Tables().Terminals))
                record->CodeDownloadRequest = id;
        });
    }
    const QByteArray message("!\0\0\xA5\xA5", 5);
    return upgrade ? u.Out().Closing(1, 10000, message + char(0), 1) : u.Out().Closing(19, 0, message + char(1), 1);
}

void DropQueued(const KDMStruct& route, quint16 till, int priority)
{
    if (route.PortNum < 0 || route.PortNum >= 12)
        return;
    if (TSendQueue* queue = SendQueue())
        queue->DeviceDeQueue(route.PortNum, route, quint8(priority));
    Q_UNUSED(till);
}

bool ResetPLUs(TSQLUpdate& u)
{
    const TSQLUpdateRequest& r = u.Request();
    if (r.NoResetTills)
        return true;
    QByteArray z("z\xA5\xA5", 3);
    z += char(u.Levels[0]);
    z += char(19000 & 0xFF);
    z += char(19000 >> 8);
    z += char(19495 & 0xFF);
    z += char(19495 >> 8);
    qint32 counter = 0;
    TRecordSender plain = u.Out().WithTag(0);
    if (!plain.Counted(19, counter, z, u.Priority ? 1 : 0))
        return false;
    LogActivity(QStringLiteral("Reset PLU, PLV %1, Terminal %2").arg(u.Levels[0]).arg(r.Till), {.Show = false});
    if (IsPrinterTillType(r.TerminalType) || r.TerminalType == 28) {
        // The terminal table is the main thread's.
        u.OnMainThread([till = r.Till] {
            TillStruct* record = nullptr;
            if (!FindTerminalRecord(record, till, Tables().Terminals)) {
                LogActivity(QStringLiteral("Unable  to load terminal struct, ResetPLUs, Terminal %1").arg(till),
                            {.Transient = true, .ReplaceLast = true, .Show = true});
                return;
            }
            LoadTerminalRecordFromDb("ResetPLUs", till, *record, false, nullptr, false);
            std::memset(record->GraphicList, 0, sizeof record->GraphicList);
            record->NextGraphicSlot = 1;
        });
    }
    return true;
}

} // namespace

bool SQLUpdateLoop(TSQLUpdate& u)
{
    const TSQLUpdateRequest& r = u.Request();
    const qint32 type = r.UpdateType;
    const qint32 id = r.RequestId;
    bool result = false;
    if (ServedApart(u, result))
        return result;

    if (type == 27) {
        bool ok = false;
        const int delay = SystemOptionValueByID(172).toInt(&ok);
        u.OnMainThread([delay = ok ? delay : 0] {
            SystemSettingsStruct& s = SystemSettings();
            s.CardNumberPLU = 19500;
            s.CardAuthPLU = 19502;
            s.CardExpiryPLU = 19501;
            s.TipPLU = 19503;
            s.ApprovalDelay = delay;
            SaveSettingsFile();
        });
        u.Close(true);
        return false;
    }
    if (type == 40) {
        TillStruct record{};
        LoadTerminalRecordFromDb("RB_SQLUpdateLoop", r.Till, record, false, nullptr, false);
        const QByteArray name(record.Name, qsizetype(qstrnlen(record.Name, sizeof record.Name)));
        u.Final(QStringLiteral("%1 %2(#%3)").arg(r.IdList, FromWin1252(name)).arg(r.Till));
        u.Close(true);
        return false;
    }
    if (r.Till == 1) {
        u.Close(true);
        return false;
    }
    u.Progress(QStringLiteral("Building Msgs[%1]...").arg(id));
    const bool skip = InSkipSet(r.TerminalType);
    const bool doorOrController = r.TerminalType == 11 || r.TerminalType == 2;
    TRecordSender& out = u.Out();
    TRecordSender plainOut = out.WithTag(0);

    switch (type) {
    case 1:
        if (r.TerminalType == 11) {
            u.Close(true);
            return false;
        }
        LogActivity(QStringLiteral("In SQL ram_sqlf, TillID %1").arg(r.Till));
        u.Progress(QStringLiteral("Building RAM Msg[%1]...").arg(id));
        u.Progress(QStringLiteral("Before Dequeue ..."));
        DropQueued(r.Route, r.Till, 1);
        u.Progress(QStringLiteral("After Dequeue ..."));
        CallTillInformationSet(r.Till, {QStringLiteral("0")});
        u.Progress(QStringLiteral("After UpdateClose ..."));
        SendCodeUpgrade(u, true);
        u.Close(true);
        return false;
    case 7:
        if (doorOrController) {
            u.Close(true);
            return false;
        }
        u.Progress(Building("System", id));
        SQLSendSystem(u);
        return true;
    case 11:
    case 44:
        if (doorOrController) {
            u.Close(true);
            return false;
        }
        u.Progress(Building("Member", id));
        if (!SQLSendMembers(u, type == 44) && !u.Closed && out.Refused())
            u.Close(false);
        return true;
    case 12:
    case 25: {
        if (skip) {
            u.Close(true);
            return false;
        }
        u.Progress(Building("Clerk", id));
        const bool ok = SQLSendClerks(u, type == 25);
        if (!ok && !u.Closed && out.Refused())
            u.Close(false);
        return ok;
    }
    case 14:
        if (r.TerminalType == 11) {
            u.Close(true);
            return false;
        }
        u.Progress(QStringLiteral("Building RAM Reset Msgs[%1]...").arg(id));
        if (SendCodeUpgrade(u, false)) {
            CallTillInformationSet(r.Till, {QStringLiteral("0")});
            u.Progress(QStringLiteral("Sent RAM Reset Msgs to Terminal%1[%2]...").arg(r.Till).arg(id));
        }
        u.Close(true);
        return false;
    case 15:
        if (!skip) {
            if (!SendResetTerminalData(plainOut)) {
                u.Close(false);
                return false;
            }
            u.Final(QStringLiteral("Reset terminal data, %1").arg(r.Till));
        }
        u.Close(true);
        return false;
    case 18:
        u.Progress(QStringLiteral("Flagging full updates to terminal%1").arg(r.Till));
        DropQueued(r.Route, r.Till, u.Priority ? 1 : 0);
        AddFullUpdateRows(u);
        u.Progress(QStringLiteral("Flagged full updates to terminal%1[%2]").arg(r.Till).arg(id));
        return false;
    case 21:
        if (!skip) {
            u.Priority = true;
            out.SetPriority(1);
            u.Progress(QStringLiteral("Building Update Msgs[%1]...").arg(id));
            u.Progress(QStringLiteral("Before Reset PLU's ..."));
            ResetPLUs(u);
            u.Progress(QStringLiteral("After Reset PLU's ..."));
            for (qint32 row : {24, 10, 25, 44})
                u.FollowUp(row);
        }
        if (r.TerminalType != 13)
            u.FollowUp(5);
        u.FollowUp(6);
        u.Close(true);
        return false;
    case 22: {
        TTerminalLocation t = LoadTillAndLocation(r.Till);
        const qint32 offset = t.LocationLoaded ? t.Location.TimeOffset : 0;
        const bool sent = SendTimeSync(plainOut, QDateTime::currentDateTime(), offset);
        u.Final(QStringLiteral("Time synchronisation, %1").arg(r.Till));
        // A refused message goes again at a later pass.
        u.Close(sent);
        return false;
    }
    case 3: {
        if (skip) {
            u.Close(true);
            return false;
        }
        u.Progress(Building("Display Prompt", id));
        TTerminalLocation t;
        if (!LocationOrClose(u, t)) {
            return true;
        }
        TPromptInput in;
        in.Database = true;
        in.TerminalType = r.TerminalType;
        in.Location = t.Location;
        in.Port = PortLimitOf(r.Route);
        in.HasLocation = true;
        std::unique_ptr<TOrganization> organisation;
        if (t.OrganisationID != 0) {
            organisation = std::make_unique<TOrganization>();
            organisation->ID = t.OrganisationID;
            organisation->Load();
        }
        in.Prompts = LoadTillPrompts(organisation.get());
        if (!SendPromptUpdate(out, in) && !u.Closed && out.Refused())
            u.Close(false);
        return true;
    }
    case 5: {
        u.Progress(Building("Location", id));
        const bool ok = SQLSendLocation(u);
        if (!ok && !u.Closed && out.Refused())
            u.Close(false);
        return ok;
    }
    case 26: {
        u.Progress(Building("Printer", id));
        bool ok = false;
        const qint32 port = r.IdList.left(2).toInt(&ok);
        SendTillPrintJob(r.Route, ok ? port : 0, ToWin1252(r.IdList.mid(2)));
        u.Close(true, true);
        return true;
    }
    case 23: {
        if (skip) {
            u.Close(true);
            return false;
        }
        const qsizetype comma = r.IdList.lastIndexOf(QLatin1Char(','));
        bool ok = false;
        const int value = r.IdList.mid(comma + 1).trimmed().toInt(&ok);
        const bool on = ok && value != 0;
        TRecordSender plain = out.WithTag(0);
        plain.Closing(19, 0, QByteArray("pV") + char(on ? 10 : 99), 2);
        u.Final((on ? QStringLiteral("Enabled snoop feature, Terminal %1") : QStringLiteral("Disabled snoop feature, Terminal %1"))
                    .arg(r.Till));
        u.Close(true);
        return false;
    }
    case 28: {
        u.Progress(QString());
        std::vector<quint32> numbers = ListNumbers(r.IdList);
        if (numbers.size() > 255)
            numbers.resize(255);
        const quint16 till = r.Till;
        u.OnMainThread([till, numbers] {
            TillStruct* record = nullptr;
            if (!FindTerminalRecord(record, till, Tables().Terminals))
                return;
            for (quint32 n : numbers)
                for (auto& entry : record->GraphicList)
                    if (entry[0] != 0 && entry[0] == n)
                        std::memset(entry, 0, sizeof entry);
        });
        u.FollowUp(6, false);
        u.Close(true);
        return false;
    }
    case 29:
        u.Progress(QStringLiteral("Flagging full updates to terminal%1").arg(r.Till));
        CallRemoveTillUpdate(r.Till, 0);
        AddFullUpdateRows(u);
        SendPrinterLine(r.Till, r.Route, " " + QByteArray("Downloading...").leftJustified(32, ' '), u.Priority ? 1 : 0);
        u.FollowUp(30);
        u.Progress(QStringLiteral("Flagged full updates to terminal%1[%2]").arg(r.Till).arg(id));
        return false;
    case 30:
    case 31:
        u.FollowUp(type + 1);
        u.Close(true, true);
        return false;
    case 32:
        SendPrinterLine(r.Till, r.Route, QByteArray("Download        Completed").leftJustified(32, ' '),
                        u.Priority ? 1 : 0);
        u.Close(true, true);
        return false;
    case 37:
        SendPrinterLine(r.Till, r.Route, ToWin1252(r.IdList), u.Priority ? 1 : 0);
        u.Close(true, true);
        return false;
    case 43: {
        const quint32 clerk = FirstNumber(r.IdList);
        if (clerk != 0 && clerk <= 0xFFFF && !SendClerkLogOff(plainOut, quint16(clerk))) {
            u.Close(false);
            return false;
        }
        u.Final(QStringLiteral("Clerk log off, %1").arg(r.Till));
        u.Close(true);
        return false;
    }
    case 2:
    case 13: {
        if (skip) {
            u.Close(true);
            return false;
        }
        u.Progress(type == 2 ? Building("Tax", id) : Building("PLC", id));
        const bool ok = type == 2 ? SQLSendTax(u) : SQLSendPLC(u);
        if (!ok && !u.Closed && out.Refused())
            u.Close(false);
        return ok;
    }
    case 35:
    case 36:
    case 41:
    case 42: {
        if (skip) {
            u.Close(true);
            return false;
        }
        static const char* const what[] = {"Disable PLU", "Enable PLU", "Disable Category", "Enable Category"};
        u.Progress(Building(what[type == 35 ? 0 : type == 36 ? 1 : type == 41 ? 2 : 3], id));
        return type == 35   ? SQLSendPLUDisable(u)
               : type == 36 ? SQLSendPLUPrice(u)
                            : SQLSendCategoryEnable(u, type == 42);
    }
    case 6:
    case 16:
        if (skip) {
            u.Close(true);
            return false;
        }
        u.Progress(type == 6 ? Building("Keypad", id) : Building("KPC", id));
        return SQLSendKeypad(u, type);
    case 9:
    case 24: {
        if (skip) {
            u.Close(true);
            return false;
        }
        u.Progress(type == 9 ? Building("PLU", id) : Building("All PLU", id));
        const bool ok = SQLSendPLU(u, type == 24);
        if (!ok && !u.Closed && out.Refused())
            u.Close(false);
        return ok;
    }
    case 10: {
        if (skip) {
            u.Close(true);
            return false;
        }
        u.Progress(Building("Category", id));
        const bool ok = SQLSendCategories(u);
        if (!ok && !u.Closed && out.Refused())
            u.Close(false);
        return ok;
    }
    case 38: {
        u.Progress(Building("Table Name", id));
        const bool ok = SQLSendTableNames(u);
        if (!ok && !u.Closed && out.Refused())
            u.Close(false);
        return ok;
    }
    case 39: {
        u.Progress(Building("Wristband", id));
        const bool ok = SQLSendWristbandBlacklist(u);
        if (!ok && !u.Closed && out.Refused())
            u.Close(false);
        return ok;
    }
    case 8: {
        u.Progress(Building("Terminal", id));
        const bool ok = SQLSendTerminal(u);
        if (!ok && !u.Closed && out.Refused())
            u.Close(false);
        return ok;
    }
    default:
        break;
    }
    if (type >= 1000) {
        u.Progress(QString());
        u.Close(true);
        return false;
    }
    u.Final(QStringLiteral("Warning: Unknown update type %1").arg(type));
    u.Close(true);
    return false;
}

// ---------------------------------------------------------------------------------------
// The main thread's side

TSQLTillUpdates::TSQLTillUpdates(TDownloadsWorker& worker)
    : worker_(worker), tables_(std::make_shared<TDatabaseWorkTables>())
{
}

bool TSQLTillUpdates::Start(TSQLUpdateRequest r)
{
    if (r.Till != 1 && r.TerminalType < 252) {
        KDMStruct entry;
        if (!FindOnline || !FindOnline(r.Till, entry) || entry.PortNum >= 12) {
            CallUpdateClose2(r.RequestId, 0);
            return true;
        }
        r.Route = entry;
    }
    if (busy_) {
        CallUpdateClose2(r.RequestId, 0);
        return false;
    }
    if (ReadSwitches)
        ReadSwitches(r);
    busy_ = true;
    TDownloadJob job;
    job.Till = r.Till;
    job.Route = r.Route;
    job.Tag = r.RequestId;
    job.Flag = r.TerminalType;
    TDownloadStep step;
    step.Kind = r.UpdateType;
    step.Name = QStringLiteral("database update");
    step.Build = [this, r = std::move(r), tables = tables_, plus = KMSendPLUs, groups = KMSendGroups,
                  tills = KMSendTills, locations = StockLocations](TRecordSender& out, TJobResult& result) {
        TSQLUpdate u(r, out, result);
        u.WorkTables = tables.get();
        u.KMSendPLUs = plus;
        u.KMSendGroups = groups;
        u.KMSendTills = tills;
        u.StockLocations = locations;
        try {
            SQLUpdateLoop(u);
        } catch (...) {
            u.Final(QStringLiteral("Exception in SQL Update procedure"));
            u.Close(false);
        }
        // The slot empties once the update has ended, and the module offers the next rows;
        // not at once after a row went back to pending, which would only be offered again.
        result.Apply.push_back([this, again = !u.Reopened] {
            busy_ = false;
            if (again)
                RequestPendingTillUpdates();
        });
        return true;
    };
    job.Steps.push_back(std::move(step));
    worker_.Submit(std::move(job));
    return false;
}

void SetSQLTillUpdates(TSQLTillUpdates* updates)
{
    g_updates = updates;
}

bool StartSQLTillUpdate(int32_t requestId, int32_t till, int32_t version, int32_t terminalType, int32_t updateType,
                        int32_t priority, const char* idList, const char* priceLevels, const char* extra)
{
    TSQLTillUpdates* updates = g_updates.load();
    if (!updates || till <= 0 || till > 0xFFFF) {
        CallUpdateClose2(requestId, 0);
        return true;
    }
    TSQLUpdateRequest r;
    r.RequestId = requestId;
    r.Till = quint16(till);
    r.Version = version;
    r.TerminalType = quint16(terminalType);
    r.UpdateType = updateType;
    r.Priority = priority != 0;
    r.IdList = idList ? FromWin1252(QByteArray(idList)) : QString();
    r.PriceLevelText = priceLevels ? FromWin1252(QByteArray(priceLevels)) : QString();
    r.ExtraText = extra ? FromWin1252(QByteArray(extra)) : QString();
    return updates->Start(std::move(r));
}

} // namespace bv
