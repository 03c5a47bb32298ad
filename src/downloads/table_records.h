#pragma once
// Database mode: the fixed records of file mode's master tables (cash-media products,
// categories, groups, exchange rates, upsizes, rules) filled from the business objects, one
// object per record. Fields only; bytes a filler does not name keep their values. The caller
// stores the record when its number is in the table's range.

#include "core/record_layouts.h"
#include "intake/sale_text.h"

namespace bv {

class TCashMedia;
class TExchangeRate;
class TGroup;
class TRule;
class TStockCategory;
class TUpsize;

// The price every level of a cash-media product carries: an open price.
constexpr qint32 kOpenPrice = 100000100;

void FillCashMediaPLU(const TCashMedia& media, ProdStruct& record);
// Loads the linked product, the group, the rule and the modifiers as needed.
void FillCategoryRecord(TStockCategory& category, CategoryStruct& record);
void FillGroupRecord(const TGroup& group, GroupStruct& record);
// The record number is the LogicalID plus 15537, kept to 16 bits (50000 gives 1).
void FillExchangeRateRecord(const TExchangeRate& rate, ExchangeRateStruct& record);
void FillUpsizeRecord(const TUpsize& upsize, UpsizeStruct& record);
// `levels` is the terminal's price-level list, for a kind-4 rule's level index.
void FillRuleRecord(TRule& rule, RuleStruct& record, const PriceLevelList& levels);

} // namespace bv
