#pragma once
// Merchants (tblMerchant): the venue's numbered merchant identities; each location names one.

#include "objects/declared.h"

namespace bv {

class TMerchant : public TDeclaredObject<TMerchant> {
public:
    static const TDeclaration<TMerchant>& Declaration();
    QString DisplayString() const override { return Description; }
    // The lowest unused number from 1 to 99999999; false (number unchanged) when none is found.
    bool GenerateLogicalID();
    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }
    int LogicalID = 0;
    QString Description;
};

// Merchants whose numbers are not in the exclusion list.
struct TfltMerchant : TObjectFilter {
    static const TFilterDeclaration<TfltMerchant, TMerchant>& Criteria();
    void Clear() override { ExcludeList.clear(); }
    QString ExcludeList;
};

class TmgrMerchant : public TDeclaredManager<TMerchant, TfltMerchant> {
public:
    TMerchant* ObjectByDescription(const QString& text)
    {
        Load();
        return Find([&](const TMerchant& m) { return m.Description == text; });
    }
    TMerchant* ObjectByLogicalID(int logicalID)
    {
        Load();
        return Find([&](const TMerchant& m) { return m.LogicalID == logicalID; });
    }
};

bool MerchantLogicalIDExists(int id, int logicalID);

} // namespace bv
