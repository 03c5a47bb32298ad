#include "downloads/work_tables.h"

#include "downloads/table_records.h"
#include "downloads/product_download.h"
#include "downloads/suite_entries.h"
#include "core/settings_record.h"
#include "core/numbers.h"
#include "platform/exception.h"
#include "platform/text8.h"
#include "framework/bo_sql.h"
#include "framework/query.h"
#include "objects/sales/product_group.h"
#include "objects/sales/promo_item.h"
#include "objects/sales/rule.h"
#include "downloads/record_helpers.h"
#include "core/bits.h"
#include "objects/stock/stock_category.h"

#include <array>
#include <optional>
#include <cstring>

namespace bv {

namespace {

// Whether a table built for `stamp` is current for the database's `last` change.
bool Current(bool built, const QDateTime& stamp, const QDateTime& last)
{
    if (!built)
        return false;
    if (!last.isValid())
        return true; // no change recorded since the build
    return stamp.isValid() && stamp >= last;
}

} // namespace

// The latest change of any of the tables (invalid when none has a row).
QDateTime LatestChange(std::initializer_list<const char*> tables)
{
    QDateTime latest;
    for (const char* t : tables) {
        const QDateTime at = TableLastChanged(QLatin1String(t));
        if (at.isValid() && (!latest.isValid() || at > latest))
            latest = at;
    }
    return latest;
}

std::vector<TStockRow> StockLoad(int locationID, int tillID, const QString& code)
{
    Q_UNUSED(tillID);
    TDatabaseDirector* director = BoDirector();
    if (!director)
        throw Exception(QStringLiteral("sp_tblStock_Load: no database"));
    const QVariant family = BoScalar(QStringLiteral("sp_tblStock_Load"),
                                     BoSql{QStringLiteral("select StockFamilyID from tblLocation where ID = ?")}.Bind(locationID),
                                     QStringLiteral("StockFamilyID"));
    const int familyID = family.toInt();
    QString pattern;
    for (const QChar c : code.left(40)) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('[') || c == QLatin1Char('\\'))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    BoSql sql{QStringLiteral("select S.ID as DBID, S.PLU, S.ShortDescription, S.Base, S.StringPLU, S.Saleable, S.Barcode,"),
              QStringLiteral("  C.LogicalID as CategoryLogicalID"),
              QStringLiteral("from tblStock S left join tblCategory C on C.ID = S.CategoryID"),
              QStringLiteral("where S.IsDeleted = 'N' and S.PLU > 0 and S.PLU <= 20000")};
    if (familyID != 0)
        sql.Add(QStringLiteral("  and S.ID in ( select StockID from tblStockFamilyItem where FamilyID = ? )"), familyID);
    if (!code.isEmpty())
        sql.Add(QStringLiteral("  and S.Barcode like ? escape '\\'"), QStringLiteral("%") + pattern + QStringLiteral("%"));
    sql.Add(QStringLiteral("order by S.PLU"));
    const BoQueryPtr rows = BoExecute(QStringLiteral("sp_tblStock_Load"), sql);
    std::vector<TStockRow> out;
    std::map<int, size_t> byID;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        TStockRow r;
        r.DBID = rows->FieldByName(QStringLiteral("DBID")).AsInteger();
        r.PLU = rows->FieldByName(QStringLiteral("PLU")).AsInteger();
        r.ShortDescription = rows->FieldByName(QStringLiteral("ShortDescription")).AsString();
        r.CategoryLogicalID = rows->FieldByName(QStringLiteral("CategoryLogicalID")).AsInteger();
        r.Base = rows->FieldByName(QStringLiteral("Base")).AsString() == QLatin1String("Y");
        r.StringPLU = rows->FieldByName(QStringLiteral("StringPLU")).AsString() == QLatin1String("Y");
        r.Saleable = rows->FieldByName(QStringLiteral("Saleable")).AsString() == QLatin1String("Y");
        r.BarcodeStr = rows->FieldByName(QStringLiteral("Barcode")).AsString();
        byID[r.DBID] = out.size();
        out.push_back(std::move(r));
    }
    // The prices, then the location's own over them.
    auto prices = [&](const BoSql& q) {
        const BoQueryPtr p = BoExecute(QStringLiteral("sp_tblStock_Load"), q);
        for (p->First(); !p->Eof(); p->Next()) {
            const auto it = byID.find(p->FieldByName(QStringLiteral("StockID")).AsInteger());
            const int level = p->FieldByName(QStringLiteral("PriceLevelID")).AsInteger();
            if (it != byID.end() && level >= 1 && level <= 50)
                out[it->second].Prices[size_t(level - 1)] = p->FieldByName(QStringLiteral("Price")).AsFloat();
        }
    };
    prices(BoSql{QStringLiteral("select StockID, PriceLevelID, Price from tblStockPriceLevel")});
    prices(BoSql{QStringLiteral("select StockID, PriceLevelID, Price from tblLocationStockPriceLevel where LocationID = ?")}
               .Bind(locationID));
    return out;
}

ProdStruct StockRowRecord(const TStockRow& row, bool fineDining)
{
    ProdStruct p{};
    p.ID = quint16(row.PLU);
    QByteArray name = ToWin1252(row.ShortDescription);
    if (row.PLU == 19499) {
        const double v = row.Prices[0] * 100;
        if (v > 8589934591.0 && name.startsWith('_'))
            name.remove(0, 1);
        else if (v > 4294967295.0 && v <= 8589934591.0 && !name.startsWith('_'))
            name.prepend('_');
    } else if (row.PLU == 19794) {
        if (!fineDining)
            name.prepend("  ");
        else if (name.startsWith('-'))
            name.prepend(' ');
    }
    std::memcpy(p.Name, name.constData(), size_t(std::min<qsizetype>(name.size(), 19)));
    p.Category = row.PLU == 19499 ? 0 : quint16(row.CategoryLogicalID);
    p.ModifierBase = row.Base ? 1 : 0;
    for (int l = 0; l < 50; ++l)
        p.Prices[l] = row.StringPLU ? kStringPLUPrice : !row.Saleable ? 0 : RoundHalfUp(row.Prices[size_t(l)] * 100);
    const QByteArray codes = ToWin1252(row.BarcodeStr);
    std::memcpy(p.Codes, codes.constData(), size_t(std::min<qsizetype>(codes.size(), sizeof p.Codes - 1)));
    return p;
}

std::shared_ptr<const TPLUList> TDatabaseWorkTables::LoadLatestSQLPLU(int locationID, int tillID, bool fineDining)
{
    const QDateTime last = LatestChange({"tblStock", "tblStockPriceLevel", "tblLocationStockPriceLevel", "tblStockFamily",
                                         "tblStockFamilyItem", "tblCategory", "tblLocation"});
    TLocationList& entry = lists_[locationID];
    if (entry.List && Current(true, entry.Stamp, last))
        return entry.List;
    ++Builds;
    std::vector<TStockRow> rows;
    try {
        rows = StockLoad(locationID, tillID);
    } catch (const Exception&) {
        return nullptr; // the stamp stays: the next download reads again
    }
    auto list = std::make_shared<TPLUList>();
    list->reserve(rows.size());
    for (const TStockRow& row : rows) {
        TSendPLUData e;
        e.UseTableRecord = false;
        e.Record = StockRowRecord(row, fineDining);
        e.PLU = e.Record.ID;
        e.Name = QByteArray(e.Record.Name, qsizetype(qstrnlen(e.Record.Name, sizeof e.Record.Name)));
        e.Category = e.Record.Category;
        e.Codes = QByteArray(e.Record.Codes, qsizetype(qstrnlen(e.Record.Codes, sizeof e.Record.Codes)));
        std::copy(std::begin(e.Record.Prices), std::end(e.Record.Prices), e.Prices.begin());
        list->push_back(std::move(e));
    }
    // A site of type 1 lists its wastage codes as products.
    if (SystemSettings().SiteType == 1 && !AddWastageCodeEntries(*list))
        return nullptr;
    entry.List = std::move(list);
    entry.Stamp = last;
    return entry.List;
}

QDateTime TableLastChanged(const QString& table)
{
    const BoSql sql{QStringLiteral("select LastUpdate from tblTableStates where TableName = ?")};
    const BoQueryPtr q = BoRun(QStringLiteral("Query_tblTableStates_LastChanged"), BoSql(sql).Bind(table));
    if (!q || !q->IsSuccessful() || q->IsEmpty())
        return {};
    return q->FieldByName(QStringLiteral("LastUpdate")).AsDateTime();
}

bool TDatabaseWorkTables::LoadSQLCategories(int organizationID)
{
    TTable<CategoryStruct>& table = organisations_[organizationID].Categories;
    const QDateTime last = TableLastChanged(QStringLiteral("tblCategory"));
    if (Current(table.Built, table.Stamp, last))
        return true;
    ++Builds;
    table.Records = std::make_shared<const std::vector<CategoryStruct>>();
    TmgrStockCategory categories;
    categories.Flt()->OrganizationID = organizationID;
    categories.Load();
    if (!categories.IsLoaded())
        return false;
    // Keyed by number, as the file-mode table: numbers 1 to 253.
    std::map<int, CategoryStruct> byNumber;
    for (int i = 0; i < categories.GetCount(); ++i) {
        auto* c = static_cast<TStockCategory*>(categories.GetItem(i));
        CategoryStruct record{};
        FillCategoryRecord(*c, record);
        if (record.ID >= 1 && record.ID <= 253)
            byNumber[record.ID] = record;
    }
    auto records = std::make_shared<std::vector<CategoryStruct>>();
    for (const auto& [number, record] : byNumber)
        records->push_back(record);
    table.Records = std::move(records);
    table.Built = true;
    table.Stamp = last;
    return true;
}

bool TDatabaseWorkTables::LoadSQLGroups(int organizationID)
{
    TTable<GroupStruct>& table = organisations_[organizationID].Groups;
    const QDateTime last = TableLastChanged(QStringLiteral("tblGroup"));
    if (Current(table.Built, table.Stamp, last))
        return true;
    ++Builds;
    table.Records = std::make_shared<const std::vector<GroupStruct>>();
    TmgrGroup groups;
    groups.Flt()->OrganizationID = organizationID;
    groups.Load();
    if (!groups.IsLoaded())
        return false;
    // Numbers 1 to 15, a later group of a number taking its place; listed by number.
    std::array<std::optional<GroupStruct>, 16> places;
    for (int i = 0; i < groups.GetCount(); ++i) {
        GroupStruct record{};
        FillGroupRecord(*static_cast<TGroup*>(groups.GetItem(i)), record);
        if (record.ID >= 1 && record.ID <= 15)
            places[record.ID] = record;
    }
    auto records = std::make_shared<std::vector<GroupStruct>>();
    for (const auto& place : places)
        if (place)
            records->push_back(*place);
    table.Records = std::move(records);
    table.Built = true;
    table.Stamp = last;
    return true;
}

bool TDatabaseWorkTables::RefreshPromoItems()
{
    const QDateTime last = TableLastChanged(QStringLiteral("tblPromoItem"));
    if (Current(promotions_.Built, promotions_.Stamp, last))
        return true;
    TmgrPromoItem items;
    items.Load();
    if (!items.IsLoaded())
        return false;
    std::vector<PLUPromoRecord> records;
    for (int i = 0; i < items.GetCount(); ++i) {
        TPromoItem& item = *items.GetItem(i);
        if (item.LogicalID < 1 || item.LogicalID > 100)
            continue;
        PLUPromoRecord record{};
        record.ID = quint16(item.LogicalID);
        // The numbers of its categories, straight from the link rows (the item's lists are not loaded).
        const BoQueryPtr categories = BoExecute(
            QStringLiteral("RefreshPromoItems"),
            BoSql{QStringLiteral("select C.LogicalID from tblPromoItemCategory P inner join tblCategory C on C.ID = "
                                 "P.CategoryID where P.PromoItemID = ?")}
                .Bind(item.ID));
        for (categories->First(); !categories->Eof(); categories->Next())
            if (const int c = categories->FieldByName(QStringLiteral("LogicalID")).AsInteger(); c >= 0 && c < 256)
                SetFlagBit(c, record.Categories);
        if (item.StockID != 0) {
            const QVariant plu = BoScalar(QStringLiteral("RefreshPromoItems"),
                                          BoSql{QStringLiteral("select PLU from tblStock where ID = ?")}.Bind(item.StockID),
                                          QStringLiteral("PLU"));
            record.PromoPLU = plu.isValid() ? plu.toInt() : 0;
        }
        record.Amount = AmountToCents(item.Amount);
        records.push_back(record);
    }
    promotions_.Records = std::move(records);
    promotions_.Built = true;
    promotions_.Stamp = last;
    return true;
}

bool TDatabaseWorkTables::LoadSQLRules(int organizationID, const quint8 (&selection)[32], const PriceLevelList& levels)
{
    rules_ = std::make_shared<const std::vector<RuleStruct>>();
    TmgrRule rules;
    rules.Load();
    if (!rules.IsLoaded())
        return false;
    auto records = std::make_shared<std::vector<RuleStruct>>();
    for (int i = 0; i < rules.GetCount(); ++i) {
        auto* rule = static_cast<TRule*>(rules.GetItem(i));
        // Another organisation's rule is not this till's, whatever its number.
        if (rule->OrganizationID != 0 && rule->OrganizationID != organizationID)
            continue;
        if (!TestFlagBit(rule->LogicalID & 0xFF, selection))
            continue;
        RuleStruct record{};
        FillRuleRecord(*rule, record, levels);
        if (record.ID >= 1 && record.ID <= 255)
            records->push_back(record);
    }
    rules_ = std::move(records);
    return true;
}

std::shared_ptr<const std::vector<CategoryStruct>> TDatabaseWorkTables::Categories(int organizationID) const
{
    const auto it = organisations_.find(organizationID);
    return it == organisations_.end() ? std::make_shared<const std::vector<CategoryStruct>>() : it->second.Categories.Records;
}

std::shared_ptr<const std::vector<GroupStruct>> TDatabaseWorkTables::Groups(int organizationID) const
{
    const auto it = organisations_.find(organizationID);
    return it == organisations_.end() ? std::make_shared<const std::vector<GroupStruct>>() : it->second.Groups.Records;
}

} // namespace bv
