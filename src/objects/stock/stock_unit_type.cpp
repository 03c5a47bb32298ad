#include "objects/stock/stock_unit_type.h"

#include "objects/stock/stock.h"

namespace bv {

namespace {
struct Row {
    TEnumStockUnitType type;
    const char* letter;
    const char* text;
    int number;
};
constexpr Row kRows[] = {{suUnknown, "D", "DEFAULT", 1},  {suBase, "B", "BASE", 1},         {suTransfer, "T", "TRANSFER", 2},
                         {suStock, "S", "RECEIVING", 3},  {suPurchase, "P", "PURCHASE", 3}, {suDefault, "D", "DEFAULT", 4},
                         {suSelling, "L", "SELLING", 3}};
const Row& RowOf(TEnumStockUnitType t) { return kRows[int(t)]; }
} // namespace

QString StockUnitTypeAsChar(TEnumStockUnitType type) { return QLatin1String(RowOf(type).letter); }

TEnumStockUnitType StockUnitTypeFromChar(const QString& text)
{
    TStockUnitType t;
    t.SetAsChar(text);
    return t.Value;
}

QString TStockUnitType::GetAsChar() const { return StockUnitTypeAsChar(Value); }
QString TStockUnitType::GetAsString() const { return QLatin1String(RowOf(Value).text); }
int TStockUnitType::GetAsInteger() const { return RowOf(Value).number; }

void TStockUnitType::SetAsChar(const QString& text)
{
    const QString u = text.toUpper();
    for (auto t : {suTransfer, suStock, suBase, suPurchase, suDefault, suSelling})
        if (u == QLatin1String(RowOf(t).letter)) {
            Value = t;
            return;
        }
    Value = suUnknown;
}

void TStockUnitType::SetAsString(const QString& text)
{
    const QString u = text.toUpper();
    for (auto t : {suTransfer, suStock, suBase, suPurchase, suDefault, suSelling})
        if (u == QLatin1String(RowOf(t).text)) {
            Value = t;
            return;
        }
    Value = suUnknown;
}

const TUniit* TStockUnitType::AsStockUnit(const TStock* stock) const
{
    if (!stock)
        return nullptr;
    switch (stock->ResolveUnitType(Value)) {
    case suTransfer: return stock->TransferUnit.get();
    case suStock: return stock->StockUnit.get();
    case suPurchase: return stock->DefaultSupplyUnit();
    default: return stock->BaseUnit.get();
    }
}

QString TStockUnitType::AsStockUnitDescription(const TStock* stock, bool plural) const
{
    if (!stock)
        return {};
    if (stock->ResolveUnitType(Value) == suPurchase)
        return stock->SupplyUnitDescription(plural);
    const TUniit* unit = AsStockUnit(stock);
    return plural ? unit->GetPluralDescription() : unit->GetDescription();
}

QStringList TStockUnitType::AsStrings(bool showSuppliers)
{
    QStringList list{QStringLiteral("BASE"), QStringLiteral("TRANSFER"), QStringLiteral("RECEIVING")};
    if (showSuppliers)
        list << QStringLiteral("PURCHASE");
    list << QStringLiteral("SELLING") << QStringLiteral("DEFAULT");
    return list;
}

void TStockUnitType::SetFromIndex(int index, bool showSuppliers)
{
    static const TEnumStockUnitType with[] = {suBase, suTransfer, suStock, suPurchase, suSelling};
    static const TEnumStockUnitType without[] = {suBase, suTransfer, suStock, suSelling};
    const int count = showSuppliers ? 5 : 4;
    Value = index >= 0 && index < count ? (showSuppliers ? with[index] : without[index]) : suDefault;
}

int TStockUnitType::AsIndex(bool showSuppliers) const
{
    const QStringList texts = AsStrings(showSuppliers);
    if (Value == suUnknown || (Value == suPurchase && !showSuppliers))
        return -1;
    return int(texts.indexOf(GetAsString()));
}

} // namespace bv
