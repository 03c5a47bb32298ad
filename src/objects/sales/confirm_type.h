#pragma once
// Confirm types (tblConfirmType): a short numbered list the dialogs offer; no criteria.

#include "objects/declared.h"

namespace bv {

class TConfirmType : public TDeclaredObject<TConfirmType> {
public:
    static const TDeclaration<TConfirmType>& Declaration();
    QString DisplayString() const override { return Description; }
    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }
    int LogicalID = 0;
    QString Description;
};

using TConfirmTypeDB = TDeclaredDB<TConfirmType>;
using TfltConfirmType = TNoFilter;

class TmgrConfirmType : public TDeclaredManager<TConfirmType> {
public:
    TConfirmType* ObjectByLogicalID(int logicalID);
};

} // namespace bv
