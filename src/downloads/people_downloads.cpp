#include "downloads/people_downloads.h"
#include "downloads/table_snapshot.h"

#include "core/bits.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/terminal_records.h"
#include "downloads/send_path.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstring>

namespace bv {

namespace {

constexpr qint32 kMembers = 11;
constexpr qint32 kClerks = 12;
constexpr qint32 kBlackList = 4;
constexpr int kHeader = 2;
constexpr int kEntry = 28;

qint32 ListAt(const void* list, int n)
{
    qint32 v;
    std::memcpy(&v, static_cast<const char*>(list) + 4 * n, 4);
    return v;
}

void SetListAt(void* list, int n, qint32 v)
{
    std::memcpy(static_cast<char*>(list) + 4 * n, &v, 4);
}

bool Flush(TRecordSender& out, qint32 type, TEntryBuffer& buffer, qint32& counter, qint32 priority, quint8 subtype)
{
    if (buffer.Count == 0)
        return true;
    if (!out.Counted(type, counter, buffer.Record, priority))
        return false;
    buffer.Start(subtype);
    return true;
}

QByteArray Entry(quint32 number, const QByteArray& name, quint32 a, quint32 b)
{
    QByteArray r;
    AppendU32(r, number);
    r += name;
    AppendU32(r, a);
    AppendU32(r, b);
    return r;
}

QByteArray MemberName(const CustomerStruct& c, quint16 version, bool marker)
{
    QByteArray name = c.ID == 0 ? QByteArray(16, '\0') : FixedText(c.Name, sizeof c.Name, 16);
    if (marker && version >= 604 && version <= 699)
        name[0] = char(quint8(name[0]) | 0x80);
    return name;
}

bool Packable(const CustomerStruct& c, quint16 version)
{
    return c.MemberID != 0 && !(version < 601 && c.ID == 0);
}

const quint8* ClassTable(int type)
{
    static constexpr quint8 A[] = {184, 185, 186, 140, 188, 189, 190, 141, 164, 165, 166, 142, 160, 161, 162};
    static constexpr quint8 B[] = {149, 150, 151, 224, 145, 146, 147, 232, 141, 142, 143, 240, 137, 138, 139};
    static constexpr quint8 C[] = {240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254};
    static constexpr quint8 D[] = {215, 213, 211, 209, 207, 205, 203, 201, 199, 197, 195, 193, 191, 189, 187};
    static constexpr quint8 E[] = {28, 29, 30, 31, 32, 33, 34, 36, 37, 38, 40, 41, 42, 44, 45};
    if (type == 3)
        return A;
    if (type == 5 || type == 6)
        return B;
    if (IsPrinterTillType(type))
        return D;
    if (type == 21 || type == 24)
        return E;
    return C;
}

} // namespace

bool IsIdListed(qint32 id, void* list)
{
    if (id == 0)
        return false;
    if (ListAt(list, 0) == -1)
        return true;
    for (int n = 0; n < 100; ++n) {
        const qint32 entry = ListAt(list, n);
        if (entry == 0)
            break;
        if (entry == id) {
            SetListAt(list, n, -2);
            return true;
        }
    }
    return false;
}

bool HasPendingIds(const void* list)
{
    if (ListAt(list, 0) == -1)
        return true;
    for (int n = 0; n < 100; ++n)
        if (ListAt(list, n) > 0)
            return true;
    return false;
}

bool PackClerkEntry(TRecordSender& out, TEntryBuffer& buffer, const TClerkRow& clerk, quint32 typeValue,
                    qint32& counter, int perMessage)
{
    buffer.Record += Entry(quint32(clerk.ID), clerk.Name.left(16).leftJustified(16, ' '), typeValue,
                           quint32(clerk.Password));
    if (++buffer.Count < perMessage)
        return true;
    return Flush(out, kClerks, buffer, counter, 0, quint8(buffer.Record[1]));
}

TPeopleResult SendClerkUpdate(TRecordSender& out, TClerkInput in, QStringList& log)
{
    TillStruct& t = in.Record;
    const bool all = t.Flags[kWordAllProducts] == 1;
    const quint8 subtype = all && !in.NoResetTills ? 103 : 3;
    const int perMessage = std::max<int>(1, RecordsPerMessage(kHeader, kEntry, in.Port));
    TEntryBuffer buffer;
    buffer.Start(subtype);
    qint32 counter = 0;
    if (!in.Database) {
        QSqlQuery q(QSqlDatabase::database(in.LocalStore));
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("select ID, Name, Type, Password from Clerks order by ID"))) {
            log << QStringLiteral("Clerk update to terminal %1: the clerk table could not be read: %2")
                       .arg(t.Number)
                       .arg(q.lastError().text());
        }
        while (q.isActive() && q.next()) {
            TClerkRow row{q.value(0).toInt(), q.value(1).toString().toLatin1().left(16), q.value(2).toInt(),
                          q.value(3).toInt()};
            if (row.Type < 0 || row.Type > 255 || !TestFlagBit(row.Type, in.Location.ClerkTypes))
                continue;
            const quint32 typeValue = row.Type != 0 ? in.TypeValues.value(row.Type, 0) : 0;
            if (!all && !IsIdListed(row.ID, t.PendingClerks)) {
                if (HasPendingIds(t.PendingClerks))
                    continue;
                break;
            }
            if (!PackClerkEntry(out, buffer, row, typeValue, counter, perMessage))
                return TPeopleResult::Failed;
            if (!all && !HasPendingIds(t.PendingClerks))
                break;
        }
    }
    if (!Flush(out, kClerks, buffer, counter, 0, subtype))
        return TPeopleResult::Failed;
    if (t.Type == 15 && !out.Counted(kClerks, counter, QByteArray("\x06\x7F\x01", 3), 0))
        return TPeopleResult::Failed;
    return out.Closing(kClerks, 0, QByteArray("R"), 0) ? TPeopleResult::Sent : TPeopleResult::Failed;
}

QHash<int, quint32> FileClerkTypeValues()
{
    QHash<int, quint32> values;
    if (const ListStruct* table = Tables().ClerkTypes)
        for (quint32 cursor = 0; const char* r = table->GetNextPtr(cursor);) {
            const auto* type = reinterpret_cast<const ClerkTypeStruct*>(r);
            quint32 value;
            std::memcpy(&value, r + offsetof(ClerkTypeStruct, KeyGroups), 4);
            if (type->ID != 0)
                values.insert(type->ID, value);
        }
    return values;
}

void PackMemberEntry(TEntryBuffer& buffer, const CustomerStruct& c, quint16 version, bool marker, bool database)
{
    if (!Packable(c, version))
        return;
    const bool account = database || c.AccountActive != 0;
    buffer.Record += Entry(c.MemberID, MemberName(c, version, marker), account ? quint32(c.Limit) : 0,
                           account ? quint32(c.Balance) : 0);
    ++buffer.Count;
}

QByteArray MemberPriceKey(const CustomerStruct& c, bool classKey, quint16 version, int terminalType,
                          const PriceLevelList& levels, const AreaStruct& location, bool memberType)
{
    int k = version < 586 ? 4 : 1;
    if (location.MemberLookup == 2)
        ++k;
    const quint8* table = ClassTable(terminalType);
    QByteArray key;
    quint32 value = 255;
    if (classKey) {
        value = table[k + 1];
    } else if (memberType) {
        const int type = c.MemberType >= 255 ? 0 : c.MemberType;
        const qint32 code = location.MemberPriceLevels[type];
        const qint32 u = KeyCodeToIndex(code, levels);
        if (u == 48) {
            value = table[k + 1];
        } else if (version < 586 && u >= 0 && u <= 10) {
            value = u >= 1 && u <= k ? table[u - 1] : 255;
        } else if (u >= 1 && u <= 99) {
            key += char(table[0]);
            key += char(174);
            AppendU16(key, quint32(u + 100));
            return key;
        }
    }
    AppendU32(key, value);
    return key;
}

void PackMemberEntryByType(TEntryBuffer& buffer, const CustomerStruct& c, bool classKey, quint16 version,
                           int terminalType, const PriceLevelList& levels, const AreaStruct& location,
                           bool memberType, bool marker)
{
    if (!Packable(c, version))
        return;
    QByteArray r;
    AppendU32(r, c.MemberID);
    r += MemberName(c, version, marker);
    r += MemberPriceKey(c, classKey, version, terminalType, levels, location, memberType);
    AppendU32(r, c.MemberActive != 0 ? quint32(qint64(c.Points)) : 0);
    buffer.Record += r;
    ++buffer.Count;
}

TPeopleResult SendMemberUpdate(TRecordSender& out, const TMemberInput& in)
{
    if (in.Database)
        return TPeopleResult::NothingToSend;
    TillStruct t = in.Record;
    const bool all = t.Flags[kWordAllProducts] == 1;
    const bool replace = all && !in.NoResetTills;
    const quint8 accountType = replace ? 101 : 1, loyaltyType = replace ? 102 : 2;
    const int perMessage = std::max<int>(1, RecordsPerMessage(kHeader, kEntry, in.Port));
    const AreaStruct& a = in.Location;
    const bool skip = (a.GlobalMemberMode != 0 ? in.SettingsMemberMode : a.MemberDataMode) != 0;
    TEntryBuffer accounts, loyalty;
    accounts.Start(accountType);
    loyalty.Start(loyaltyType);
    qint32 counter = 0;
    bool sent = false;
    auto flushIfFull = [&](TEntryBuffer& b, quint8 subtype) {
        if (b.Count < perMessage)
            return true;
        sent = true;
        return Flush(out, kMembers, b, counter, 0, subtype);
    };
    if (!in.Customers)
        return TPeopleResult::NothingToSend;
    for (const CustomerStruct& c : *in.Customers) {
        if (c.ID == 0)
            continue;
        if (!all && !IsIdListed(qint32(c.MemberID), t.PendingMembers)) {
            if (HasPendingIds(t.PendingMembers))
                continue;
            break;
        }
        if (!skip) {
            if (c.MemberActive != 0 && c.MemberID != 0 && TestFlagBit(c.MemberType & 0xFF, a.MemberTypes)) {
                PackMemberEntryByType(loyalty, c, false, t.Version, t.Type, in.PriceLevels, a, true, false);
                if (!flushIfFull(loyalty, loyaltyType))
                    return TPeopleResult::Failed;
            }
            if (c.AccountActive != 0 && c.MemberID != 0 && a.Accounts != 0) {
                PackMemberEntry(accounts, c, t.Version, false, false);
                if (!flushIfFull(accounts, accountType))
                    return TPeopleResult::Failed;
            }
        }
        if (!all && !HasPendingIds(t.PendingMembers))
            break;
    }
    for (auto [buffer, subtype] : {std::pair{&accounts, accountType}, std::pair{&loyalty, loyaltyType}}) {
        if (buffer->Count == 0)
            continue;
        sent = true;
        if (!Flush(out, kMembers, *buffer, counter, 0, subtype))
            return TPeopleResult::Failed;
    }
    if (!sent)
        return TPeopleResult::NothingToSend;
    return out.Closing(kMembers, 0, QByteArray("R"), 0) ? TPeopleResult::Sent : TPeopleResult::Failed;
}

std::shared_ptr<const TCustomerSnapshot> FileCustomers(std::shared_ptr<const TCustomerSnapshot> previous)
{
    return TableSnapshot<CustomerStruct>(Tables().Customers, std::move(previous));
}

quint32 TagBandNumber(const QString& description)
{
    const QString hex = description.size() > 8 ? description.right(8) : description;
    bool ok = false;
    const qint64 value = hex.toLongLong(&ok, 16);
    if (!ok || value < 0 || value > 0x7FFFFFFF)
        return 0;
    return quint32(value % 1000000000);
}

TPeopleResult SendTagBandBlackList(TRecordSender& out, const QStringList& descriptions,
                                   const std::unordered_set<quint32>& customers, const TPortLimit& port)
{
    const int perMessage = std::max<int>(1, RecordsPerMessage(kHeader, kEntry, port));
    std::unordered_set<quint32> sent;
    TEntryBuffer buffer;
    buffer.Start(1);
    qint32 counter = 0;
    bool any = false;
    for (const QString& description : descriptions) {
        quint32 number = TagBandNumber(description);
        if (number == 0)
            continue;
        while (sent.count(number) || customers.count(number))
            ++number;
        sent.insert(number);
        const QByteArray text = description.toLatin1();
        const QByteArray name = text.size() > 16 ? text.left(16) : text.rightJustified(16, ' ');
        buffer.Record += Entry(number, name, 0, 0);
        if (++buffer.Count >= perMessage) {
            any = true;
            if (!Flush(out, kBlackList, buffer, counter, 1, 1))
                return TPeopleResult::Failed;
        }
    }
    if (buffer.Count > 0) {
        any = true;
        if (!Flush(out, kBlackList, buffer, counter, 1, 1))
            return TPeopleResult::Failed;
    }
    if (!any)
        return TPeopleResult::NothingToSend;
    return out.Closing(kBlackList, 0, QByteArray("R"), 0) ? TPeopleResult::Sent : TPeopleResult::Failed;
}

TPeopleResult SendTagBandBlackList(TRecordSender& out, const TBlackListInput& in, QStringList& log)
{
    QSqlQuery q(QSqlDatabase::database(in.LocalStore));
    q.setForwardOnly(true);
    QStringList descriptions;
    if (!q.exec(QStringLiteral("select TagDescription from tblTagBandList where IsBlacklisted > 0 and Handled = 0 "
                               "order by ID"))) {
        log << QStringLiteral("Wristband update: the tag band list could not be read: %1").arg(q.lastError().text());
        return TPeopleResult::Failed;
    }
    while (q.next())
        descriptions << q.value(0).toString();
    std::unordered_set<quint32> numbers;
    if (in.Customers)
        for (const CustomerStruct& c : *in.Customers)
            if (c.MemberID != 0)
                numbers.insert(c.MemberID);
    return SendTagBandBlackList(out, descriptions, numbers, in.Port);
}

} // namespace bv
