#pragma once
// Defaults of new and reset master-table records. "First free id": the lowest id from
// 1 whose slot holds no record (or one with id 0); 0 when the table is full.

#include "core/record_layouts.h"

#include <QString>

namespace bv {

class ListStruct;

// Price sentinels of ProdStruct::Prices.
constexpr qint32 kPriceDisabled = 100000000;
constexpr qint32 kPriceOpen = 100000100;    // and above: open price
constexpr qint32 kPriceString = -100000100; // and below: string price

// "%.13s %hu": the translated word cut to `cut` characters (0: not cut), a blank and the number.
QString NumberedName(const QString& word, unsigned number, int cut = 13);

// Date helpers of the records: whole days since 1899-12-30 and since 1600-01-01.
qint32 TodayDayNumber();
quint32 TodayOrpheusDate();

// A 50-byte flag list all clear (SetAllFlags50 of bits.h sets it).
void ClearText50(quint8* list);
// "Modifier n" with the translated word.
QString FormatModifierName(unsigned number);

// Walks over the products with a non-zero id, copying each.
bool FirstProduct(quint32& cursor, ProdStruct& product, const ListStruct* products);
bool NextProduct(quint32& cursor, ProdStruct& product, const ListStruct* products);

void ResetCategoryRecord(CategoryStruct& record);
void InitNewCategoryRecord(CategoryStruct& record, const ListStruct* table);

void ResetCustomerRecord(CustomerStruct& record);
void InitNewCustomerRecord(CustomerStruct& record, const ListStruct* table);
quint16 NextFreeCustomerId(const ListStruct* table);

void ResetLocationRecord(AreaStruct& record);
void SetLocationDefaults(AreaStruct& record);
AreaStruct& InitLocationRecord(AreaStruct& record);
void FormatLocationName(AreaStruct& record);
quint16 NextFreeLocationId(const ListStruct* table);
void InitNewLocationRecord(AreaStruct& record, const ListStruct* table);

void ClearKeypadKey(KeypadKeyStruct& key);
void ClearKeypadKeyEx(KeypadMenuItem& item);
void ClearKeypadKeys(KeypadStruct& record);
QString MakeUniqueKeypadName(const ListStruct* table);
quint16 NextFreeKeypadId(const ListStruct* table);
void InitNewKeypadRecord(KeypadStruct& record, const ListStruct* table);
// A copy of the keypad of `id`; false (id 0, keys cleared) when there is none.
bool LoadKeypadRecord(quint32 id, KeypadStruct& record, const ListStruct* table);

// The defaults of a tax record (the name is the one the callers know it by).
void ResetPriceLevelChangeRecord(TaxStruct& record);
void InitNewGroupRecord(GroupStruct& record, const ListStruct* table);
void FormatMediaName(MediaStruct& record);
void InitNewMediaRecord(MediaStruct& record, const ListStruct* table);
// Writes the built-in media of a new site, replacing records of the same ids.
void CreateDefaultMedia(ListStruct* media);
void FormatPriceLevelName(PriceLevelNameStruct& record);
void InitNewDiscountTypeRecord(DiscountTypeStruct& record, const ListStruct* table);
void InitNewExchangeRateRecord(ExchangeRateStruct& record, const ListStruct* table);
void InitNewMemberTypeRecord(MemberTypeStruct& record, const ListStruct* table);
void InitNewClerkTypeRecord(ClerkTypeStruct& record, const ListStruct* table);
void InitNewAJLRecord(AJLStruct& record, const ListStruct* table);
void InitNewGraphicRecord(GraphicStruct& record, const ListStruct* table);
void ResetRuleRecord(RuleStruct& record);
void InitNewRuleRecord(RuleStruct& record, const ListStruct* table);
void ResetUpsizeRecord(UpsizeStruct& record);
void InitNewUpsizeRecord(UpsizeStruct& record, const ListStruct* table);
void InitNewPLUPromoRecord(PLUPromoRecord& record, const ListStruct* table);
void InitNewConditionRecord(LoyaltyConditionStruct& record, const ListStruct* table);
void InitNewFontRecord(TerminalFontStruct& record, const ListStruct* table);
void InitNewDataNameRecord(DataNameStruct& record, const ListStruct* table);
// Extra messages share the layout of the terminal data names.
void ResetMessageRecord(DataNameStruct& record);
void InitNewMessageRecord(DataNameStruct& record, const ListStruct* table);
void InitNewInterfaceRecord(MemberRangeStruct& record, const ListStruct* table);
// A new module record; its password is the "ECMDefaultPassword" setting ("tesvo").
void InitECMRecord(ECMStruct& record);
void InitNewModemDialRecord(ModemDialStruct& record, const ListStruct* table);
void InitNewFTPRecord(FTPStruct& record, const ListStruct* table);
void InitNewPriceLevelChangeRecord(PriceLevelChangeStruct& record, const ListStruct* table);
void InitNewKeypadChangeRecord(KeypadChangeStruct& record, const ListStruct* table);

} // namespace bv
