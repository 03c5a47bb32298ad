#pragma once
// Upsizes (tblUpsize): numbered rules of a stock category with an offset, from which the tills'
// upsize table is built.

#include "objects/declared.h"
#include "objects/stock/stock_category.h"

namespace bv {

class TUpsize : public TDeclaredObject<TUpsize> {
public:
    TUpsize();
    ~TUpsize() override;
    static const TDeclaration<TUpsize>& Declaration();
    QString DisplayString() const override { return Description; }

    // A text that is not a number gives 0.
    void SetLogicalIDAsString(const QString& text);
    bool LogicalIDExistsInIDList(const QString& list) const;
    // The first number from 1 to 20000 no upsize has; false when there is none or it cannot be read.
    bool GenerateLogicalID();

    int LogicalID = 0;
    QString Description;
    std::unique_ptr<TStockCategory> Category;
    int Offset = 0;
};

struct TfltUpsize : TObjectFilter {
    static const TFilterDeclaration<TfltUpsize, TUpsize>& Criteria();
    void Clear() override { *this = TfltUpsize(); }
    QString LogicalIDs;
    QString Description;
    int OrganizationID = 0; // upsizes of categories of the organisation's groups
};

class TmgrUpsize : public TDeclaredManager<TUpsize, TfltUpsize> {
public:
    TUpsize* ObjectByLogicalID(int logicalID)
    {
        Load();
        return Find([&](const TUpsize& u) { return u.LogicalID == logicalID; });
    }
};

bool UpsizeNameExists(int id, const QString& name);
bool UpsizeLogicalIDExists(int id, int logicalID);

} // namespace bv
