// Clerks and clerk types, members with their account and loyalty parts, member types.

#include "core/activity_log.h"
#include "core/master_tables.h"
#include "core/record_defaults.h"
#include "core/terminal_records.h"
#include "core/texts.h"
#include "objects/password_hash.h"
#include "updatefiles/master_mirror.h"
#include "updatefiles/rpl_common.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cstring>

namespace bv {

namespace {

// The columns of a clerk the update lines carry.
struct TClerkRow {
    QString Name, Address, PhoneH, PhoneW;
    qint64 Type = 0;
    qint64 Password = 0;
    bool HasHash = false;
    bool operator==(const TClerkRow&) const = default;
};

bool ClerkStoreFailed(const QSqlQuery& q)
{
    LogRPLText(QStringLiteral("Clerks: %1").arg(q.lastError().text()));
    return false;
}

QByteArray Latin(const QString& s)
{
    return s.toLatin1();
}

} // namespace

bool ApplyRPLClerk(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state)
{
    qint32 id = 0;
    if (!ParseSignedField(id, c, 60000))
        return false;
    if (id == 0 || id > 60000 || (id < 0 && mode != TRPLMode::Delete)) {
        LogRPLLine("Invalid Clerk ID: #", line);
        return true;
    }
    QSqlDatabase db = RPLStore(state);
    QSqlQuery q(db);
    if (mode == TRPLMode::Delete) {
        if (id < 0) {
            LogActivity(QStringLiteral("Update line #%1 emptied the clerk table").arg(line), {.Show = true});
            return q.exec(QStringLiteral("delete from Clerks")) || ClerkStoreFailed(q);
        }
        q.prepare(QStringLiteral("delete from Clerks where ID = ?"));
        q.addBindValue(id);
        return q.exec() || ClerkStoreFailed(q);
    }
    q.prepare(QStringLiteral("select Name, Address, PhoneH, PhoneW, Type, Password, PasswordHash from Clerks where ID = ?"));
    q.addBindValue(id);
    if (!q.exec())
        return ClerkStoreFailed(q);
    TClerkRow row;
    if (q.next()) {
        row.Name = q.value(0).toString();
        row.Address = q.value(1).toString();
        row.PhoneH = q.value(2).toString();
        row.PhoneW = q.value(3).toString();
        row.Type = q.value(4).toLongLong();
        row.Password = q.value(5).toLongLong();
        row.HasHash = !q.value(6).toString().isEmpty();
        q.finish();
    } else {
        q.finish();
        row.Name = NumberedName(QStringLiteral("Clerk"), unsigned(id));
        q.prepare(QStringLiteral("insert into Clerks (ID, Name, Type, Password) values (?, ?, 0, 0)"));
        q.addBindValue(id);
        q.addBindValue(row.Name);
        if (!q.exec())
            return ClerkStoreFailed(q);
    }
    const TClerkRow before = row;
    QByteArray name = Latin(row.Name), address = Latin(row.Address), phoneH = Latin(row.PhoneH), phoneW = Latin(row.PhoneW);
    quint32 type = quint32(row.Type), password = quint32(row.Password);
    if (!ParseTextField(name, c, 16) || !ParseTextField(address, c, 100) || !ParseTextField(phoneH, c, 20)
        || !ParseTextField(phoneW, c, 20) || !ParseUInt32Field(type, c, 20000) || !ParseUInt32Field(password, c, 9999999))
        return false;
    row.Name = QString::fromLatin1(name.trimmed());
    row.Address = QString::fromLatin1(address);
    row.PhoneH = QString::fromLatin1(phoneH);
    row.PhoneW = QString::fromLatin1(phoneW);
    row.Type = type;
    row.Password = password;
    q.prepare(QStringLiteral("update Clerks set Name = ?, Address = ?, PhoneH = ?, PhoneW = ?, Type = ? where ID = ?"));
    for (const QVariant& v : {QVariant(row.Name), QVariant(row.Address), QVariant(row.PhoneH), QVariant(row.PhoneW),
                              QVariant(row.Type), QVariant(id)})
        q.addBindValue(v);
    if (!q.exec())
        return ClerkStoreFailed(q);
    // The code goes with its logon hash, never alone.
    if ((row.Password != before.Password || !before.HasHash)
        && !WriteLocalClerkCode(state.Store, id, QString::number(row.Password))) {
        LogRPLText(QStringLiteral("Clerks: the code of clerk %1 could not be written").arg(id));
        return false;
    }
    row.HasHash = true;
    if (!(row == before) || !before.HasHash)
        FlagTillsForClerkUpdate(state.T().Terminals, id);
    return true;
}

namespace {

// The working list of clerks (id, type) the CT lines of one file look through; rows
// without an id are removed from the store.
void BuildClerkList(TRPLFileState& state)
{
    state.ClerkList.emplace();
    QSqlDatabase db = RPLStore(state);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select ID, Type from Clerks")))
        return;
    while (q.next())
        if (q.value(0).toInt() != 0)
            state.ClerkList->emplace_back(q.value(0).toInt(), q.value(1).toInt());
    q.finish();
    q.exec(QStringLiteral("delete from Clerks where ID = 0"));
}

} // namespace

bool ApplyRPLClerkType(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state)
{
    if (!state.ClerkList)
        BuildClerkList(state);
    MasterTables& t = state.T();
    qint32 id = 0;
    if (!ParseSignedField(id, c, 20000) || !t.ClerkTypes)
        return false;
    if (mode == TRPLMode::Delete) {
        if (id < 0)
            WipeRPLTable(t.ClerkTypes, "clerk type", line);
        else if (id > 0)
            DeleteRPLRecord(t.ClerkTypes, quint32(id));
        return true;
    }
    if (id < 1 || id > 255 || quint32(id) >= t.ClerkTypes->Capacity()) {
        LogRPLLine("Invalid ID", line);
        return true;
    }
    ClerkTypeStruct record{};
    t.ClerkTypes->GetRecord(quint32(id), &record);
    const ClerkTypeStruct before = record;
    record.ID = quint16(id);
    QByteArray name;
    if (!ParseTextField(name, c, 16) || name.isEmpty())
        return false;
    std::memset(record.Name, 0, sizeof record.Name);
    std::memcpy(record.Name, name.constData(), std::size_t(name.size()));
    quint32 groups = record.KeyGroups;
    if (!ParseUInt32Field(groups, c, 0xFFFFFFFFu))
        return false;
    record.KeyGroups = groups;
    if (!StoreRPLRecord(t.ClerkTypes, quint32(id), &record, sizeof record))
        return false;
    if (std::memcmp(&record, &before, sizeof record) != 0)
        for (const auto& [clerk, type] : *state.ClerkList)
            if (type == id)
                FlagTillsForClerkUpdate(t.Terminals, clerk);
    return true;
}

namespace {

void RemoveMember(TRPLFileState& state, quint16 slot, quint32 number)
{
    DeleteRPLRecord(state.T().Customers, slot);
    state.Hash().Remove(number);
}

// A slot for the member number: its own, or (when `allocate`) the next free one.
quint16 FindOrAllocateCustomerSlot(TRPLFileState& state, quint32 number, bool allocate)
{
    if (const quint16 slot = state.Hash().Lookup(number))
        return slot;
    if (!allocate)
        return 0;
    const quint16 slot = state.NextCustomerSlot;
    if (slot == 0)
        return 0;
    ListStruct* customers = state.T().Customers;
    quint16 next = quint16(slot + 1);
    while (next <= 20000 && next < customers->Capacity() && GetListRecord(next, customers))
        ++next;
    state.NextCustomerSlot = next <= 20000 && next < customers->Capacity() ? next : 0;
    return slot;
}

bool ApplyMember(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state, bool loyalty)
{
    MasterTables& t = state.T();
    if (!t.Customers)
        return false;
    qint32 number = 0;
    if (!ParseSignedField(number, c, 999999999))
        return false;
    if (number == 0 || (number < 0 && mode != TRPLMode::Delete)) {
        LogRPLLine("Invalid Member ID: #", line);
        return true;
    }
    QSqlDatabase db = RPLStore(state);
    if (mode == TRPLMode::Delete && number < 0) {
        WipeRPLTable(t.Customers, "customer", line);
        state.Hash().Clear();
        state.NextCustomerSlot = 0;
        SQLDeleteAllCustomers(db);
        return true;
    }
    QByteArray name;
    if (!ParseTextField(name, c, 16))
        return false;
    const quint16 slot = FindOrAllocateCustomerSlot(state, quint32(number), true);
    if (slot == 0) {
        LogRPLLine("Invalid Member ID: #", line);
        return true;
    }
    CustomerStruct record{};
    bool isNew = false;
    if (const char* stored = GetListRecord(slot, t.Customers)) {
        std::memcpy(&record, stored, sizeof record);
    } else {
        ResetCustomerRecord(record);
        record.ID = slot;
        state.Hash().Insert(quint32(number), slot);
        isNew = true;
    }
    const CustomerStruct before = record;
    if (mode == TRPLMode::Delete) {
        (loyalty ? record.MemberActive : record.AccountActive) = 0;
        if (record.MemberActive || record.AccountActive) {
            StoreRPLRecord(t.Customers, slot, &record, sizeof record);
            SQLMirrorCustomer(db, record, slot);
        } else {
            RemoveMember(state, slot, quint32(number));
            CustomerStruct empty{};
            SQLMirrorCustomer(db, empty, slot);
        }
        return true;
    }
    if (!name.isEmpty())
        StoreText(record.Name, name);
    record.MemberID = quint32(number);
    if (loyalty) {
        record.MemberActive = 1;
        quint16 type = record.MemberType;
        if (!ParseUInt16Field(type, c, 1000))
            return false;
        record.MemberType = type;
        double points = record.Points;
        if (!ParseFloatField(points, c))
            return false;
        if (points != record.Points) {
            if (!isNew)
                LogRPLText(QString::asprintf("Mem balance override, #%lu, prev %lf, new %lf", (unsigned long)number,
                                             record.Points, points));
            record.Points = points;
        }
        double reserved = 0;
        std::memcpy(&reserved, record.After, sizeof reserved);
        if (!ParseFloatField(reserved, c))
            return false;
        std::memcpy(record.After, &reserved, sizeof reserved);
    } else {
        record.AccountActive = 1;
        qint32 balance = record.Balance;
        if (!ParseMoneyField(balance, c, state.CurrencySymbol))
            return false;
        if (balance != record.Balance) {
            if (!isNew)
                LogRPLText(QString::asprintf("Acc balance override, #%lu, prev %li, new %li", (unsigned long)number,
                                             (long)record.Balance, (long)balance));
            record.Balance = balance;
        }
        qint32 limit = record.Limit;
        if (!ParseMoneyField(limit, c, state.CurrencySymbol))
            return false;
        record.Limit = limit;
        qint32 reserved = 0;
        std::memcpy(&reserved, &record.Byte192, sizeof reserved);
        if (!ParseSignedFieldNoMax(reserved, c))
            return false;
        std::memcpy(&record.Byte192, &reserved, sizeof reserved);
    }
    QByteArray address(record.Address, qstrnlen(record.Address, 100)), phoneH, phoneW;
    phoneH = QByteArray(record.PhoneH, qstrnlen(record.PhoneH, 20));
    phoneW = QByteArray(record.PhoneW, qstrnlen(record.PhoneW, 20));
    if (!ParseTextField(address, c, 100) || !ParseTextField(phoneH, c, 20) || !ParseTextField(phoneW, c, 20)) {
        if (isNew)
            state.Hash().Remove(quint32(number));
        return false;
    }
    ExpandCRLFEscapes(address);
    StoreText(record.Address, address);
    StoreText(record.PhoneH, phoneH);
    StoreText(record.PhoneW, phoneW);
    if (!isNew && std::memcmp(&record, &before, sizeof record) == 0)
        return true;
    if (!StoreRPLRecord(t.Customers, slot, &record, sizeof record))
        return false;
    SQLMirrorCustomer(db, record, slot);
    if (state.S().MemberUpdateSuppression == 0)
        FlagTillsForMemberUpdate(t.Terminals, number, loyalty);
    return true;
}

bool ApplyPartDelete(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state, bool account)
{
    if (mode != TRPLMode::Delete)
        return true;
    MasterTables& t = state.T();
    qint32 number = 0;
    if (!ParseSignedField(number, c, 999999999) || !t.Customers)
        return false;
    if (number == 0) {
        LogRPLLine("Invalid Member ID: #", line);
        return true;
    }
    auto strip = [&](CustomerStruct& record, quint16 slot) {
        (account ? record.AccountActive : record.MemberActive) = 0;
        if (record.AccountActive || record.MemberActive)
            StoreRPLRecord(t.Customers, slot, &record, sizeof record);
        else
            RemoveMember(state, slot, record.MemberID);
    };
    if (number < 0) {
        std::vector<quint16> ids;
        for (quint32 cursor = 0; char* r = t.Customers->GetNextPtr(cursor);)
            if (reinterpret_cast<const CustomerStruct*>(r)->ID != 0)
                ids.push_back(reinterpret_cast<const CustomerStruct*>(r)->ID);
        for (const quint16 slot : ids) {
            CustomerStruct record{};
            std::memcpy(&record, GetListRecord(slot, t.Customers), sizeof record);
            strip(record, slot);
        }
        return true;
    }
    const quint16 slot = FindOrAllocateCustomerSlot(state, quint32(number), false);
    if (slot == 0)
        return true;
    CustomerStruct record{};
    if (const char* stored = GetListRecord(slot, t.Customers)) {
        std::memcpy(&record, stored, sizeof record);
    } else {
        ResetCustomerRecord(record);
        record.ID = slot;
        record.MemberID = quint32(number);
    }
    strip(record, slot);
    return true;
}

} // namespace

bool ApplyRPLAccount(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state)
{
    return ApplyMember(mode, c, line, state, false);
}

bool ApplyRPLLoyalty(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state)
{
    return ApplyMember(mode, c, line, state, true);
}

bool ApplyRPLAccountPartDelete(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state)
{
    return ApplyPartDelete(mode, c, line, state, true);
}

bool ApplyRPLLoyaltyPartDelete(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state)
{
    return ApplyPartDelete(mode, c, line, state, false);
}

bool ApplyRPLMemberType(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state)
{
    MasterTables& t = state.T();
    qint32 id = 0;
    if (!ParseSignedField(id, c, 20000) || !t.MemberTypes)
        return false;
    QSqlDatabase db = RPLStore(state);
    if (mode == TRPLMode::Delete) {
        if (id < 0) {
            WipeRPLTable(t.MemberTypes, "member type", line);
            SQLDeleteAllMemberTypes(db);
        } else if (id > 0) {
            DeleteRPLRecord(t.MemberTypes, quint32(id));
            MemberTypeStruct empty{};
            SQLMirrorMemberType(db, empty, quint32(id));
        }
        return true;
    }
    if (id < 1 || id > 100 || quint32(id) >= t.MemberTypes->Capacity()) {
        LogRPLLine("Invalid ID", line);
        return true;
    }
    MemberTypeStruct record{};
    t.MemberTypes->GetRecord(quint32(id), &record);
    const MemberTypeStruct before = record;
    record.ID = quint16(id);
    QByteArray name;
    if (!ParseTextField(name, c, 16) || name.isEmpty())
        return false;
    std::memset(record.Name, 0, sizeof record.Name);
    std::memcpy(record.Name, name.constData(), std::size_t(name.size()));
    if (std::memcmp(&record, &before, sizeof record) != 0) {
        if (!StoreRPLRecord(t.MemberTypes, quint32(id), &record, sizeof record))
            return false;
        SQLMirrorMemberType(db, record, quint32(id));
    }
    return true;
}

} // namespace bv
