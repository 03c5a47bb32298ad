// Products, categories with their modifiers and links, groups, product families and the
// two category-list settings.

#include "core/activity_log.h"
#include "core/master_tables.h"
#include "core/rpl_files.h"
#include "core/record_defaults.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "core/texts.h"
#include "platform/service_registry.h"
#include "updatefiles/master_mirror.h"
#include "updatefiles/rpl_common.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace bv {

namespace {

constexpr int kModifierSize = 17;
constexpr int kMaxModifiers = 50;
constexpr int kNotesSize = 300; // what the notes library keeps of a PLU's text

// The open price, the string price, or money; a price after the line's end is open.
bool ParsePrice(qint32& price, FieldCursor& cursor, const TRPLFileState& state)
{
    FieldCursor copy = cursor;
    int code = -1;
    if (ParseKeywordField(code, copy, "open", "string")) {
        cursor = copy;
        price = code == 0 ? kPriceString : kPriceOpen;
        return true;
    }
    return ParseMoneyField(price, cursor, state.CurrencySymbol);
}

// Every product terminal gets the product.
void FlagProductForTerminals(ListStruct* terminals, quint16 product)
{
    FlagTillsForProductUpdate(product, terminals);
}

} // namespace

CategoryStruct FindOrAddNamedCategory(ListStruct* categories, const QByteArray& name)
{
    CategoryStruct record{};
    if (!categories)
        return record;
    for (quint32 cursor = 0; char* r = categories->GetNextPtr(cursor);) {
        const auto* c = reinterpret_cast<const CategoryStruct*>(r);
        if (c->ID != 0 && qstrncmp(c->Name, name.constData(), sizeof c->Name) == 0) {
            std::memcpy(&record, r, sizeof record);
            return record;
        }
    }
    ResetCategoryRecord(record);
    record.AutoAdd = 0;
    StoreText(record.Name, name);
    quint16 id = 1;
    while (id < 254 && categories->FindRecord(id))
        ++id;
    record.ID = id;
    if (id < 253)
        StoreRPLRecord(categories, id, &record, sizeof record);
    return record;
}

bool ApplyRPLProduct(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state)
{
    MasterTables& t = state.T();
    qint32 id = 0;
    if (!ParseSignedField(id, c, 20000))
        return false;
    if (id == 0 || id >= 20000 || (id < 0 && mode != TRPLMode::Delete)) {
        LogRPLLine("Invalid PLU ID: #", line);
        return true;
    }
    QSqlDatabase db = RPLStore(state);
    if (mode == TRPLMode::Delete) {
        if (id < 0) {
            WipeRPLTable(t.Products, "product", line);
            SQLDeleteAllPLU(db);
        } else {
            DeleteRPLRecord(t.Products, quint32(id));
            ProdStruct empty{};
            SQLMirrorPLU(db, empty, quint32(id));
        }
        return true;
    }
    ProdStruct record{};
    if (const char* stored = t.Products ? GetListRecord(quint32(id), t.Products) : nullptr) {
        std::memcpy(&record, stored, sizeof record);
    } else {
        record.Reset();
        record.ID = quint16(id);
    }
    const ProdStruct before = record;
    QByteArray name(record.Name, qstrnlen(record.Name, 16)), codes(record.Codes, qstrnlen(record.Codes, 299)), category;
    if (!ParseTextField(name, c, 16))
        return false;
    for (int level = 0; level < 10; ++level)
        if (!ParsePrice(record.Prices[level], c, state))
            return false;
    if (!ParseTextField(codes, c, 299) || !ParseTextField(category, c, 16))
        return false;
    StoreText(record.Name, name);
    StoreText(record.Codes, codes);
    quint16 categoryId = 0;
    if (!category.isEmpty())
        categoryId = FindOrAddNamedCategory(t.Categories, category).ID;
    qint32 base = record.ModifierBase;
    if (!ParseSignedField(base, c, 20000))
        return false;
    const quint8 baseFlag = base > 0 ? 1 : 0;
    if (categoryId != record.Category || baseFlag != record.ModifierBase) {
        record.Category = categoryId;
        record.ModifierBase = baseFlag;
        FlagTillsForKeypadUpdate(t.Terminals, 0);
        FlagTillsForCategoryUpdate(t.Terminals);
    }
    SetDeletedCategory(state, categoryId, false);
    for (int level = 10; level < 50; ++level)
        if (!ParsePrice(record.Prices[level], c, state))
            return false;
    if (std::memcmp(&record, &before, sizeof record) != 0) {
        FlagProductForTerminals(t.Terminals, quint16(id));
        SQLMirrorPLU(db, record, quint32(id));
    }
    record.Word60 = 0;
    return StoreRPLRecord(t.Products, quint32(id), &record, sizeof record);
}

bool ApplyRPLProductNotes(TRPLMode mode, FieldCursor c, quint16, TRPLFileState&)
{
    quint16 product = 0;
    if (!ParseUInt16Field(product, c, 0xFFFF) || product == 0)
        return false;
    QByteArray text; // a delete clears the notes
    if (mode != TRPLMode::Delete) {
        if (!ParseTextField(text, c, kNotesSize))
            return false;
        ExpandCRLFEscapes(text);
    }
    IProductNotes* notes = Services().Need<IProductNotes>(QStringLiteral("product notes"));
    return notes && notes->SetMethod(product, text) != 0;
}

namespace {

// Clears, in every keypad, the modifier keys (type 62) of `category` from modifier
// `from` on, and flags the terminals of each keypad changed.
void ClearStaleModifierKeys(TRPLFileState& state, int category, int from)
{
    MasterTables& t = state.T();
    if (!t.Keypads)
        return;
    for (quint32 cursor = 0; char* r = t.Keypads->GetNextPtr(cursor);) {
        auto* keypad = reinterpret_cast<KeypadStruct*>(r);
        if (keypad->ID == 0)
            continue;
        bool changed = false;
        for (KeypadKeyStruct& key : keypad->Keys) {
            if (key.Type != 62 || (key.Data >> 8) != category || int(key.Data & 0xFF) < from)
                continue;
            key.Type = 0;
            std::memset(key.Label, 0, sizeof key.Label);
            changed = true;
        }
        if (changed) {
            StoreRPLRecord(t.Keypads, keypad->ID, keypad, sizeof *keypad);
            FlagTillsForKeypadUpdate(t.Terminals, keypad->ID);
        }
    }
}

bool CategoryNameTaken(const ListStruct* categories, const QByteArray& name, quint16 id)
{
    for (quint32 cursor = 0; char* r = categories->GetNextPtr(cursor);) {
        const auto* c = reinterpret_cast<const CategoryStruct*>(r);
        if (c->ID != 0 && c->ID != id && qstrncmp(c->Name, name.constData(), sizeof c->Name) == 0)
            return true;
    }
    return false;
}

// A link field: L, then C and a category id, a quoted category name ("none": no link),
// or a number (a product below 20000).
bool ParseLink(quint16& link, quint16& link1, quint16& link2, FieldCursor& c, TRPLFileState& state)
{
    if (!SkipFieldSeparator(c) || (*c != 'L' && *c != 'l'))
        return true;
    ++c;
    if (*c == 'C' || *c == 'c') {
        ++c;
        qint32 category = 0;
        if (!ParseSignedField(category, c, 255))
            return false;
        if (category > 0)
            link = quint16(20000 + category);
        return true;
    }
    if (*c == '"') {
        QByteArray name;
        if (!ParseTextField(name, c, 16))
            return false;
        if (name.toLower() == "none")
            link = 20000;
        else
            link = quint16(20000 + FindOrAddNamedCategory(state.T().Categories, name).ID);
        return true;
    }
    qint32 number = 0;
    FieldCursor digits = c;
    if (!ParseSignedFieldNoMax(number, digits))
        return false;
    c = digits;
    if (number >= 1 && number < 20000) {
        link1 = quint16(number);
        link2 = 0;
        return true;
    }
    link = 0;
    return true;
}

bool ApplyCategoryLine(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state, bool withModifiers)
{
    MasterTables& t = state.T();
    if (!t.Categories)
        return false;
    // The ID may be left out: the name then stands in its place.
    qint32 id = 0;
    FieldCursor copy = c;
    if (!ParseSignedField(id, copy, 20000))
        id = 0;
    if (id != 0)
        c = copy;
    QSqlDatabase db = RPLStore(state);
    if (mode == TRPLMode::Delete) {
        if (id < 0) {
            for (int n = 0; n < 256; ++n)
                SetDeletedCategory(state, n, true);
            for (quint32 cursor = 0; char* r = t.Categories->GetNextPtr(cursor);)
                ClearStaleModifierKeys(state, reinterpret_cast<CategoryStruct*>(r)->ID, 0);
            WipeRPLTable(t.Categories, "category", line);
            SQLDeleteAllCategories(db);
            return true;
        }
        if (id == 0) {
            QByteArray name;
            if (!ParseTextField(name, c, 16) || name.isEmpty())
                return false;
            id = FindOrAddNamedCategory(t.Categories, name).ID;
        }
        DeleteRPLRecord(t.Categories, quint32(id));
        SetDeletedCategory(state, id, true);
        ClearStaleModifierKeys(state, id, 0);
        CategoryStruct empty{};
        SQLMirrorCategory(db, empty, quint32(id));
        return true;
    }
    QByteArray name;
    if (!ParseTextField(name, c, 16) || name.isEmpty())
        return false;
    std::vector<char> stored(t.Categories->StoredSize(), 0);
    auto& record = *reinterpret_cast<CategoryStruct*>(stored.data());
    if (id > 0) {
        if (id > 255) {
            LogRPLLine("Invalid Category ID: #", line);
            return true;
        }
        if (id >= qint32(t.Categories->Capacity()))
            return false;
        if (!t.Categories->GetRecord(quint32(id), stored.data(), 0, quint32(stored.size())) || record.ID == 0) {
            std::fill(stored.begin(), stored.end(), 0);
            record.ID = quint16(id);
        }
        StoreText(record.Name, name);
    } else {
        record = FindOrAddNamedCategory(t.Categories, name);
        if (record.ID == 0 || record.ID >= t.Categories->Capacity())
            return false;
        t.Categories->GetRecord(record.ID, stored.data(), 0, quint32(stored.size()));
        if (record.ID == 0) {
            std::fill(stored.begin(), stored.end(), 0);
            record.ID = quint16(FindOrAddNamedCategory(t.Categories, name).ID);
            StoreText(record.Name, name);
        }
    }
    if (CategoryNameTaken(t.Categories, name, record.ID)) {
        LogRPLLine("Duplicate Category Name: #", line);
        return true;
    }
    const CategoryStruct before = record;
    if (withModifiers) {
        std::vector<QByteArray> modifiers;
        while (int(modifiers.size()) < kMaxModifiers) {
            FieldCursor m = c;
            QByteArray text;
            if (!SkipFieldSeparator(m) || *m != '"' || !ParseTextField(text, m, 16) || text.isEmpty()
                || text.toLower() == "none") {
                if (text.toLower() == "none" || (text.isEmpty() && *m != '"'))
                    c = m;
                break;
            }
            c = m;
            modifiers.push_back(text);
        }
        record.ModifierCount = quint16(modifiers.size());
        char* tail = stored.data() + sizeof(CategoryStruct);
        std::memset(tail, 0, stored.size() - sizeof(CategoryStruct));
        for (std::size_t n = 0; n < modifiers.size(); ++n)
            std::memcpy(tail + n * kModifierSize, modifiers[n].constData(), std::size_t(modifiers[n].size()));
        quint16 defaultModifier = quint16(record.DefaultModifier & 0xFFFF);
        // The export leaves the default modifier out when there are no modifiers: a link
        // letter here is the first link.
        FieldCursor next = c;
        const bool linkNext = SkipFieldSeparator(next) && (*next == 'L' || *next == 'l');
        if (!linkNext && !ParseUInt16Field(defaultModifier, c, 20000))
            return false;
        if (modifiers.empty() || defaultModifier >= kMaxModifiers)
            defaultModifier = 0;
        record.DefaultModifier = qint32((record.DefaultModifier & ~0xFFFF) | defaultModifier);
        StoreRPLRecord(t.Categories, record.ID, stored.data(), quint32(stored.size()));
    }
    quint16 link1 = record.Link1, link2 = record.Link2;
    if (!ParseLink(link1, link1, link2, c, state) || !ParseLink(link2, link1, link2, c, state))
        return false;
    record.Link1 = link1;
    record.Link2 = link2;
    quint8* flags[] = {&record.Fractional, &record.Instruction, &record.AutoAdd, &record.NonSale};
    const char letters[] = "fian";
    for (int n = 0; n < 4; ++n) {
        FieldCursor f = c;
        SkipFieldSeparator(f);
        if (*f == letters[n] || *f == letters[n] - 32) {
            *flags[n] = 1;
            c = f + 1;
        } else {
            *flags[n] = 0;
            if (*f == ',')
                c = f; // an empty field takes its comma, as the export writes it
        }
    }
    QByteArray group;
    if (!ParseTextField(group, c, 16))
        return false;
    record.GroupID = 0;
    if (!group.isEmpty() && t.Groups)
        for (quint32 cursor = 0; char* r = t.Groups->GetNextPtr(cursor);) {
            const auto* g = reinterpret_cast<const GroupStruct*>(r);
            if (g->ID != 0 && qstrncmp(g->Name, group.constData(), sizeof g->Name) == 0) {
                record.GroupID = g->ID;
                break;
            }
        }
    quint16 rule = record.RuleNumber;
    if (!ParseUInt16Field(rule, c, 20))
        return false;
    record.RuleNumber = rule;
    StoreRPLRecord(t.Categories, record.ID, stored.data(), quint32(stored.size()));
    ClearStaleModifierKeys(state, record.ID, record.ModifierCount);
    if (std::memcmp(&record, &before, sizeof record) != 0) {
        FlagTillsForCategoryUpdate(t.Terminals);
        SQLMirrorCategory(db, record, record.ID);
    }
    return true;
}

} // namespace

bool ApplyRPLCategory(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state)
{
    return ApplyCategoryLine(mode, c, line, state, true);
}

bool ApplyRPLCategoryLinks(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state)
{
    return ApplyCategoryLine(mode, c, line, state, false);
}

bool ApplyRPLGroup(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state)
{
    MasterTables& t = state.T();
    qint32 id = 0;
    if (!ParseSignedField(id, c, 20000) || !t.Groups)
        return false;
    QSqlDatabase db = RPLStore(state);
    if (mode == TRPLMode::Delete) {
        if (id < 0) {
            WipeRPLTable(t.Groups, "group", line);
            SQLDeleteAllGroups(db);
        } else if (id > 0) {
            DeleteRPLRecord(t.Groups, quint32(id));
            GroupStruct empty{};
            SQLMirrorGroup(db, empty, quint32(id));
        }
        return true;
    }
    if (id < 1 || id > 15) {
        LogRPLLine("Invalid Group ID: #", line);
        return true;
    }
    QByteArray name;
    if (!ParseTextField(name, c, 16) || name.isEmpty())
        return false;
    for (quint32 cursor = 0; char* r = t.Groups->GetNextPtr(cursor);) {
        const auto* g = reinterpret_cast<const GroupStruct*>(r);
        if (g->ID != 0 && g->ID != id && qstrncmp(g->Name, name.constData(), sizeof g->Name) == 0) {
            LogRPLLine("Duplicate Group Name: #", line);
            return true;
        }
    }
    GroupStruct record{};
    const char* stored = t.Groups->FindRecord(quint32(id));
    if (stored)
        std::memcpy(&record, stored, sizeof record);
    const GroupStruct before = record;
    record.ID = quint16(id);
    StoreText(record.Name, name);
    if (!stored || std::memcmp(&record, &before, sizeof record) != 0) {
        if (!StoreRPLRecord(t.Groups, quint32(id), &record, sizeof record))
            return false;
        FlagTillsForCategoryUpdate(t.Terminals);
        SQLMirrorGroup(db, record, quint32(id));
    }
    return true;
}

namespace {

bool StoreFailed(const QSqlQuery& q, const char* what)
{
    LogRPLText(QStringLiteral("%1: %2").arg(QLatin1String(what), q.lastError().text()));
    return false;
}

} // namespace

bool ApplyRPLFamily(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state)
{
    qint32 id = 0;
    if (!ParseSignedField(id, c, 255))
        return false;
    if (id == 0 || id > 255 || (id < 0 && mode != TRPLMode::Delete)) {
        LogRPLLine("Invalid ID!", line);
        return true;
    }
    QSqlDatabase db = RPLStore(state);
    QSqlQuery q(db);
    if (mode == TRPLMode::Delete) {
        if (id < 0) {
            LogActivity(QStringLiteral("Update line #%1 emptied the family tables").arg(line), {.Show = true});
            if (!q.exec(QStringLiteral("delete from tblStockFamily")) || !q.exec(QStringLiteral("delete from tblPLUFamily")))
                return StoreFailed(q, "SF");
            return true;
        }
        q.prepare(QStringLiteral("delete from tblStockFamily where ID = ?"));
        q.addBindValue(id);
        if (!q.exec())
            return StoreFailed(q, "SF");
        q.prepare(QStringLiteral("delete from tblPLUFamily where FamilyID = ?"));
        q.addBindValue(id);
        if (!q.exec())
            return StoreFailed(q, "SF");
        return true;
    }
    q.prepare(QStringLiteral("select Name from tblStockFamily where ID = ?"));
    q.addBindValue(id);
    if (!q.exec())
        return StoreFailed(q, "SF");
    QByteArray name;
    const bool found = q.next();
    if (found)
        name = q.value(0).toString().toLatin1();
    q.finish();
    if (!found) {
        q.prepare(QStringLiteral("insert into tblStockFamily (ID, Name) values (?, ?)"));
        q.addBindValue(id);
        q.addBindValue(QStringLiteral("Family %1").arg(id));
        if (!q.exec())
            return StoreFailed(q, "SF");
    }
    if (!ParseTextField(name, c, 16))
        return false;
    q.prepare(QStringLiteral("update tblStockFamily set Name = ? where ID = ?"));
    q.addBindValue(QString::fromLatin1(name.trimmed()));
    q.addBindValue(id);
    if (!q.exec())
        return StoreFailed(q, "SF");
    return true;
}

bool ApplyRPLFamilyItem(TRPLMode mode, FieldCursor c, quint16, TRPLFileState& state)
{
    qint32 family = 0, product = 0;
    if (!ParseSignedField(family, c, 255) || !ParseSignedField(product, c, 20000))
        return false;
    QSqlDatabase db = RPLStore(state);
    QSqlQuery q(db);
    if (mode == TRPLMode::Delete) {
        if (family < 0) {
            q.exec(QStringLiteral("delete from tblPLUFamily"));
        } else {
            q.prepare(QStringLiteral("delete from tblPLUFamily where FamilyID = ? and PLUID = ?"));
            q.addBindValue(family);
            q.addBindValue(product);
            q.exec();
        }
        return true;
    }
    q.prepare(QStringLiteral("select ID from tblPLUFamily where FamilyID = ? and PLUID = ?"));
    q.addBindValue(family);
    q.addBindValue(product);
    if (!q.exec())
        return StoreFailed(q, "FI");
    if (q.next())
        return true;
    q.finish();
    if (product > 0 && product < 20000)
        FlagProductForTerminals(state.T().Terminals, quint16(product));
    // The row's id is the one the insert gives.
    q.prepare(QStringLiteral("insert into tblPLUFamily (FamilyID, PLUID) values (?, ?)"));
    q.addBindValue(family);
    q.addBindValue(product);
    if (!q.exec())
        return StoreFailed(q, "FI");
    return true;
}

namespace {

// X and Y: a category-list setting turned on or off; the settings file is written after a change.
bool ApplyOnOff(TRPLMode mode, FieldCursor c, TRPLFileState& state, quint8 SystemSettingsStruct::*field)
{
    if (mode == TRPLMode::Delete)
        return true;
    SystemSettingsStruct& settings = state.S();
    int handle = -1;
    if (state.WriteSettings) {
        handle = OpenSettingsFile(O_RDWR, ShareMode::DenyNone);
        if (handle < 0)
            return false;
    }
    int code = 1;
    const bool matched = ParseKeywordField(code, c, "on", "off");
    bool changed = false;
    if (matched && code == 1 && settings.*field == 0) {
        settings.*field = 1;
        changed = true;
    } else if (matched && code == 0 && settings.*field == 1) {
        settings.*field = 0;
        changed = true;
    }
    if (changed) {
        if (handle >= 0)
            WriteSettingsRecord(settings, handle);
        state.SystemChanged = true;
    }
    if (handle >= 0)
        ::close(handle);
    return true;
}

} // namespace

bool ApplyRPLAutoInsert(TRPLMode mode, FieldCursor c, quint16, TRPLFileState& state)
{
    return ApplyOnOff(mode, c, state, &SystemSettingsStruct::AutoInsert);
}

bool ApplyRPLAutoSort(TRPLMode mode, FieldCursor c, quint16, TRPLFileState& state)
{
    return ApplyOnOff(mode, c, state, &SystemSettingsStruct::AutoSort);
}

} // namespace bv
