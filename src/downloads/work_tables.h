#pragma once
// Database mode: the category and group tables the category download reads, built from the
// business objects for each organisation and kept on the downloads worker. A table is built
// again only when its database table changed since its last build ("tblTableStates"); a
// build that did not load leaves the stamp, so the next download tries again. Worker only.

#include "core/record_layouts.h"
#include "intake/sale_text.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <vector>

namespace bv {

struct TSendPLUData;
using TPLUList = std::vector<TSendPLUData>;

// One product row of the stock load: what a location sells, its prices at that location.
struct TStockRow {
    int PLU = 0;
    QString ShortDescription;
    int CategoryLogicalID = 0;
    bool Base = false;
    std::array<double, 50> Prices{}; // levels 1-50; the location's own price where it has one
    bool StringPLU = false;
    bool Saleable = false;
    QString BarcodeStr;
    int DBID = 0;
};
// `sp_tblStock_Load`: the stock of the location's stock family (all stock without one), PLUs 1
// to 20000; with `code`, only items whose barcode contains it (bound, LIKE marks escaped, at
// most 40 characters). Raises bv::Exception when the database fails.
std::vector<TStockRow> StockLoad(int locationID, int tillID, const QString& code = {});
// The product record of a stock row (name, category, Base, prices, codes).
ProdStruct StockRowRecord(const TStockRow& row, bool fineDining);

class TDatabaseWorkTables {
public:
    // False when the objects did not load (the table is then empty).
    bool LoadSQLCategories(int organizationID);
    bool LoadSQLGroups(int organizationID);
    // Every call: the rules of the organisation or of none whose number is in `selection`
    // (the location's rule set, bit n most significant first), numbers 1 to 255.
    bool LoadSQLRules(int organizationID, const quint8 (&selection)[32], const PriceLevelList& levels);
    std::shared_ptr<const std::vector<CategoryStruct>> Categories(int organizationID) const;
    std::shared_ptr<const std::vector<GroupStruct>> Groups(int organizationID) const;
    std::shared_ptr<const std::vector<RuleStruct>> Rules() const { return rules_; }
    // `LoadLatestSQLPLU`: the location's product list, read again when a table it reads changed.
    // Null when the stock could not be read.
    std::shared_ptr<const TPLUList> LoadLatestSQLPLU(int locationID, int tillID, bool fineDining);

    // `RefreshPromoItems`: the promotions (numbers 1 to 100) read again when "tblPromoItem"
    // changed; false when they do not load (the stamp stays, so the next call tries again).
    bool RefreshPromoItems();
    const std::vector<PLUPromoRecord>& Promotions() const { return promotions_.Records; }

    // Builds that read the objects (a skipped build does not count).
    int Builds = 0;

private:
    template <class Record>
    struct TTable {
        std::shared_ptr<const std::vector<Record>> Records = std::make_shared<const std::vector<Record>>();
        bool Built = false;
        QDateTime Stamp; // the table's change the build was made for; invalid: no change known
    };
    struct TOrganisation {
        TTable<CategoryStruct> Categories;
        TTable<GroupStruct> Groups;
    };
    std::map<int, TOrganisation> organisations_;
    std::shared_ptr<const std::vector<RuleStruct>> rules_ = std::make_shared<const std::vector<RuleStruct>>();
    // Per location, not per stock family: a location's own prices make its list its own.
    struct TLocationList {
        std::shared_ptr<const TPLUList> List;
        QDateTime Stamp;
    };
    std::map<int, TLocationList> lists_;
    struct TPromotions {
        std::vector<PLUPromoRecord> Records;
        bool Built = false;
        QDateTime Stamp;
    } promotions_;
};

// When the database table last changed (invalid when it has no row).
QDateTime TableLastChanged(const QString& table);

} // namespace bv
