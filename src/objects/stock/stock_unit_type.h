#pragma once
// The unit a stock quantity is shown or entered in, stored as one letter.

#include <QString>
#include <QStringList>

namespace bv {

enum TEnumStockUnitType { suUnknown, suBase, suTransfer, suStock, suPurchase, suDefault, suSelling };

class TStock;
class TUniit;

class TStockUnitType {
public:
    TStockUnitType() { Clear(); }
    explicit TStockUnitType(TEnumStockUnitType v) : Value(v) {}
    void Clear() { Value = DefaultValue; }
    void Assign(const TStockUnitType* source)
    {
        if (source)
            Value = source->Value;
    }
    QString GetAsChar() const;
    void SetAsChar(const QString& text);
    QString GetAsString() const;
    void SetAsString(const QString& text);
    int GetAsInteger() const;
    // The unit of this type for the item; nullptr without an item or for a supply unit, which the
    // item holds only by ID.
    const TUniit* AsStockUnit(const TStock* stock) const;
    QString AsStockUnitDescription(const TStock* stock, bool plural) const;
    // The unit list's texts, "PURCHASE" only when suppliers are shown.
    static QStringList AsStrings(bool showSuppliers);
    // The combo box's index and back; an unknown index gives suDefault, an unknown value -1.
    void SetFromIndex(int index, bool showSuppliers);
    int AsIndex(bool showSuppliers) const;

    TEnumStockUnitType Value = suBase;
    TEnumStockUnitType DefaultValue = suBase;
};

QString StockUnitTypeAsChar(TEnumStockUnitType type);
TEnumStockUnitType StockUnitTypeFromChar(const QString& text);

} // namespace bv
