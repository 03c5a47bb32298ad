#include "downloads/table_records.h"

#include "core/field_readers.h"
#include "downloads/location_records.h"
#include "downloads/record_bytes.h"
#include "objects/sales/cashroom.h"
#include "objects/sales/money_lookups.h"
#include "objects/sales/product_group.h"
#include "objects/sales/rule.h"
#include "objects/stock/stock_category.h"
#include "objects/stock/stock_stub.h"
#include "objects/stock/upsize.h"
#include "platform/text8.h"

#include <cstring>

namespace bv {

namespace {

// A link's number: the linked product's PLU (first link only), or the linked category's
// LogicalID plus 20000; 0 when the link points at nothing or its object does not load.
quint16 LinkNumber(TStockCategoryLink& link, bool first)
{
    if (link.LinkType == ltUnknown || link.LinkID() == 0)
        return 0;
    TBASEObject* object = link.GetLinkObject();
    if (!object || !object->DB()->IsLoaded())
        return 0;
    if (link.IsLinkTypeProduct())
        return first ? quint16(link.Stock->PLU) : 0;
    return quint16(link.Category->LogicalID + 20000);
}

// The time ranges of a rule record (the day form of kinds 2 and up shares the bytes).
void ResetRuleTimes(RuleStruct& record)
{
    std::memset(record.Tail72, 0, sizeof record.Tail72);
}

} // namespace

void FillCashMediaPLU(const TCashMedia& media, ProdStruct& record)
{
    record.ID = quint16(media.LogicalID);
    WriteField(record.Name, media.Description);
    record.Category = 0;
    record.ModifierBase = 0;
    for (qint32& price : record.Prices)
        price = kOpenPrice;
    record.Codes[0] = 0;
}

void FillCategoryRecord(TStockCategory& category, CategoryStruct& record)
{
    record.ID = quint16(category.LogicalID);
    WriteField(record.Name, category.Description);
    record.Fractional = category.Fractional ? 1 : 0;
    record.Instruction = category.Instruction ? 1 : 0;
    record.AutoAdd = category.AutoAdd ? 1 : 0;
    record.NonSale = category.NonSale ? 1 : 0;
    TGroup* group = category.GetGroup();
    record.GroupID = quint16(group ? group->LogicalID : 0);
    record.Link1 = LinkNumber(*category.Link1, true);
    record.Link2 = LinkNumber(*category.Link2, false);
    record.RuleNumber = quint16(category.Rule ? category.Rule->LogicalID : 0);
    record.ModifierCount = 0;
    record.DefaultModifier = 0;
    const QByteArray list = ToWin1252(category.GetModifiers().GetDescriptionList());
    FieldCursor cursor = list.constData();
    for (QByteArray field; ParseRawField(field, cursor, 20) && !field.isEmpty();) {
        if (field.startsWith('_'))
            record.DefaultModifier = record.ModifierCount;
        ++record.ModifierCount;
    }
}

void FillGroupRecord(const TGroup& group, GroupStruct& record)
{
    record.ID = quint16(group.LogicalID);
    WriteField(record.Name, group.Description);
}

void FillExchangeRateRecord(const TExchangeRate& rate, ExchangeRateStruct& record)
{
    record.ID = quint16(rate.LogicalID + 15537);
    WriteField(record.Name, 17, rate.Description);
    record.Rate = rate.Rate;
}

void FillUpsizeRecord(const TUpsize& upsize, UpsizeStruct& record)
{
    record.ID = quint16(upsize.LogicalID);
    WriteField(record.Name, 17, upsize.Description);
    record.CategoryID = quint16(upsize.Category ? upsize.Category->LogicalID : 0);
    record.Offset = upsize.Offset;
}

void FillRuleRecord(TRule& rule, RuleStruct& record, const PriceLevelList& levels)
{
    record.ID = quint16(rule.LogicalID);
    if (rule.LogicalID == 0)
        return;
    WriteField(record.Name, 17, rule.Description);
    record.Kind = rule.RuleTypeID;
    ResetRuleTimes(record);
    switch (rule.RuleTypeID) {
    case 0:
    case 1: {
        TmgrRuleItem& items = rule.GetItems();
        for (int i = 0; i < 4; ++i) {
            const TRuleItem* item = i < items.GetCount() ? items.GetItem(i) : nullptr;
            const qint32 quantity = item ? CutTowardZero(item->Quantity) : 0;
            if (rule.RuleTypeID == 0) {
                record.Pairs[i][0] = quantity;
                record.Pairs[i][1] = item ? item->PriceLevelID : 0;
            } else {
                record.Pairs[i][0] = item ? LogicalIDOfRow("tblCategory", item->CategoryID) : 0;
                record.Pairs[i][1] = quantity;
            }
        }
        break;
    }
    case 4: {
        char* p = reinterpret_cast<char*>(&record.Pairs);
        PutU16(p, quint16(rule.Quantity));
        PutU16(p + 2, 0xFFF4);
        PutU16(p + 4, 0);
        PutU16(p + 6, quint16(KeyCodeToIndex(CutTowardZero(rule.Rate), levels)));
        break;
    }
    case 50:
        record.Kind = 2;
        ResetRuleTimes(record);
        break;
    default:
        break;
    }
}

} // namespace bv
