#pragma once
// Database mode: the category and group tables the category download reads, built from the
// business objects for each organisation and kept on the downloads worker. A table is built
// again only when its database table changed since its last build ("tblTableStates"); a
// build that did not load leaves the stamp, so the next download tries again. Worker only.

#include "core/record_layouts.h"
#include "intake/sale_text.h"

#include <QDateTime>
#include <map>
#include <memory>
#include <vector>

namespace bv {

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
};

// When the database table last changed (invalid when it has no row).
QDateTime TableLastChanged(const QString& table);

} // namespace bv
