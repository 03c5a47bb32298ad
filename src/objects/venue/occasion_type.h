#pragma once
// Occasion types of banquet bookings. Saving a changed one asks the banquet terminals to
// fetch the list again.

#include "objects/declared.h"

namespace bv {

class TOccasionType : public TDeclaredObject<TOccasionType> {
public:
    static const TDeclaration<TOccasionType>& Declaration();
    QString DisplayString() const override { return Description; }
    bool Save() override;

    void SetLogicalIDAsString(const QString& text) { LogicalID = IntegerOrZero(text); }
    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }

    int LogicalID = 0;
    QString Description;
};

struct TfltOccasionType : TObjectFilter {}; // no criteria

class TmgrOccasionType : public TDeclaredManager<TOccasionType, TfltOccasionType> {
public:
    // Loads the list, then the first type with that LogicalID.
    TOccasionType* ObjectByLogicalID(int logicalID);
};

// The banquet terminals' update queue (kind 30 for occasion types); logged as not handled
// while the queue's procedure is not registered.
void SetTerminalUpdate(int a, int kind, int c, int d);

} // namespace bv
