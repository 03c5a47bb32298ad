#pragma once
// Extra data (tblExtraData): small numbered choices grouped by a type number; a media names up
// to two of them as its options.

#include "objects/declared.h"

namespace bv {

class TExtraData : public TDeclaredObject<TExtraData> {
public:
    static const TDeclaration<TExtraData>& Declaration();
    QString DisplayString() const override { return Description; }
    int LogicalID = 0;
    QString Description;
    int ExtraDataTypeID = 0;
};

class TfltExtraData : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltExtraData, TExtraData>& Criteria();
    void Clear() override { ExtraDataTypeID = 0; }
    int ExtraDataTypeID = 0; // 0 = every type
};

class TmgrExtraData : public TDeclaredManager<TExtraData, TfltExtraData> {
public:
    TExtraData* ObjectByDescription(const QString& text);
    TExtraData* ObjectByLogicalID(int logicalID);
};

} // namespace bv
