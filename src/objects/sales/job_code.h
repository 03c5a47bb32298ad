#pragma once
// Job codes (tblJobCode): the kind of work a shift is worked under, with the pay rate it pays.
// Pay rates, organisations' job-code types are held by their IDs until their objects exist.

#include "objects/declared.h"

namespace bv {

class TJobCode : public TDeclaredObject<TJobCode> {
public:
    static const TDeclaration<TJobCode>& Declaration();
    QString DisplayString() const override { return Description; }
    // The first unused number from 1 to 155; 0 (and unchanged) when all are used.
    int GenerateLogicalID();

    int LogicalID = 0;
    QString Code;
    QString Description;
    double MaxHoursStart = 0;
    int PayRateID = 0;
    int OrganizationID = 0;
    int JobCodeTypeID = 0;
};

struct TfltJobCode : TObjectFilter {
    static const TFilterDeclaration<TfltJobCode, TJobCode>& Criteria();
    void Clear() override { OrganizationID = 0; }
    int OrganizationID = 0;
};

class TmgrJobCode : public TDeclaredManager<TJobCode, TfltJobCode> {
public:
    TJobCode* ObjectByLogicalID(int logicalID)
    {
        Load();
        return Find([&](const TJobCode& j) { return j.LogicalID == logicalID; });
    }
};

bool JobCodeCodeExists(int id, const QString& code);
bool JobCodeLogicalIDExists(int id, int logicalID);

} // namespace bv
