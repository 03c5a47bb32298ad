#pragma once
// Site-wide options: numbered rows of tblSystemOption, and texts by code in
// tblSystemOptionText. Both layers read them through SystemOptionValueByID.

#include "objects/declared.h"

namespace bv {

class TSystemOption : public TDeclaredObject<TSystemOption> {
public:
    static const TDeclaration<TSystemOption>& Declaration();
    QString DisplayString() const override { return Description; }
    bool ObjectMatch(const TBASEObject*, const QString&) const override { return true; }

    QString Value;
    QString Description; // also the option's code
};

class TmgrSystemOption : public TDeclaredManager<TSystemOption> {
public:
    // Loads the list, then the first option whose trimmed Description equals the code.
    TSystemOption* ObjectByCode(const QString& code);
    QString GetValueByCode(const QString& code);
    void SetValueByCode(const QString& code, const QString& value);
};

// The value of option `number`; empty when there is no such row.
QString SystemOptionValueByID(int number);
// Writes an existing option; false (nothing written) when there is no such row.
bool SetSystemOptionValueByID(int number, const QString& value);
QString SystemOptionTextValueByCode(const QString& code);
// Writes the text under the code, creating the row when needed; true when it was stored.
bool SetSystemOptionTextValueByCode(const QString& code, const QString& value);

} // namespace bv
