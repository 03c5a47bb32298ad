#pragma once
// The category download (kind 10): group names, the member blocks of each category
// ('d'), category names ('?'), the rule table ('8') and which rule each category takes
// ('7'), the bit sets ('k'), link words ('u') and group ordinals ('|'), then 'R'. What a
// till gets depends on its code version; a port of kind 5 takes some tables shorter.

#include "downloads/product_download.h"

#include <array>

namespace bv {

// One entry of the rule table a till receives.
struct RuleMap {
    qint32 ID = 0;   // rule number, or rule number * 100 + product slot; 0 free
    qint32 Type = 0;
    std::array<quint8, 12> Entry{};
};

struct TCategoryInput {
    quint16 Terminal = 0;
    quint8 TerminalType = 0;
    quint16 Version = 0;
    AreaStruct Location{};
    PriceLevelList Levels{};
    TPortLimit Port;
    bool AgeVerification = false;
    bool Database = false;
    bool Separator = false;
    std::shared_ptr<const TProductTables> Tables;
    std::shared_ptr<const std::vector<GroupStruct>> Groups;
    std::shared_ptr<const std::vector<RuleStruct>> Rules;
    std::shared_ptr<const TPLUList> Given; // the list handed in, or none
    const TPLUList* Family = nullptr;      // the location's family list (worker)
};

// The 256 member blocks ('d', category, then product numbers) and their counts.
struct TMemberBlocks {
    std::array<QByteArray, 256> Blocks;
    std::array<int, 256> Counts{};
};

// Fills `blocks` with the products of each category; a block that fills up is sent.
bool BuildCategoryMembers(TRecordSender& out, const TCategoryInput& in, TMemberBlocks& blocks, qint32& counter);
// Fills rule entry `count` from `rule` (and the category-rule bytes of a combo), then counts it.
void FillRuleMap(std::vector<RuleMap>& entries, int& count, const RuleStruct& rule, QByteArray& categoryRules,
                 const PriceLevelList& levels);
bool SendCategoryUpdate(TRecordSender& out, const TCategoryInput& in);

} // namespace bv
