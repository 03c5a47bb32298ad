#pragma once
// Units of measure (tblUnit): what a quantity of stock is counted in, with its singular and
// plural texts; and a unit paired with a quantity and a unit cost.

#include "objects/declared.h"

namespace bv {

class TUniit : public TDeclaredObject<TUniit> {
public:
    static const TDeclaration<TUniit>& Declaration();
    // "unit" when empty.
    QString GetDescription() const;
    // The description followed by "(s)" when empty.
    QString GetPluralDescription() const;
    QString DisplayString() const override { return Description; }
    void Assign(const TBASEObject* source) override;

    QString Description;
    QString PluralDescription;
    QString Symbol;
    bool IsLocked = false;
    int LogicalID = 0;
};

class TmgrUniit : public TDeclaredManager<TUniit> {
public:
    TUniit* ObjectByDescription(const QString& text);
};

struct TUniitQuantity {
    TUniit Unit;
    double Quantity = 1.0;
    double UnitCost = 0;
    double TotalCost() const { return Quantity * UnitCost; }
};

// Another unit has that description.
bool UniitNameExists(int id, const QString& name);

} // namespace bv
