#include "downloads/work_tables.h"

#include "downloads/table_records.h"
#include "framework/bo_sql.h"
#include "framework/query.h"
#include "objects/sales/product_group.h"
#include "objects/sales/rule.h"
#include "core/bits.h"
#include "objects/stock/stock_category.h"

#include <array>
#include <optional>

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
