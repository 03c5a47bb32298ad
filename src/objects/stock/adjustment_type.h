#pragma once
// Adjustment types (tblAdjustmentType) and their groups (tblAdjustmentGroup): the kinds under which
// an event's location stock is adjusted. A group names its default type and the movement type its
// adjustments count under.

#include "objects/declared.h"

namespace bv {

class TAdjustmentGroup : public TDeclaredObject<TAdjustmentGroup> {
public:
    static const TDeclaration<TAdjustmentGroup>& Declaration();
    QString DisplayString() const override { return Description; }

    QString Description;
    int DefaultTypeID = 0;
    int MovementTypeID = 0;
};

struct TfltAdjustmentGroup : TObjectFilter {}; // no criteria

class TmgrAdjustmentGroup : public TDeclaredManager<TAdjustmentGroup, TfltAdjustmentGroup> {
public:
    TAdjustmentGroup* ObjectByMovementTypeID(int id)
    {
        Load();
        return Find([&](const TAdjustmentGroup& g) { return g.MovementTypeID == id; });
    }
};

// Another group than `id` already has the description.
bool AdjustmentGroupNameExists(int id, const QString& name);

class TAdjustmentType : public TDeclaredObject<TAdjustmentType> {
public:
    TAdjustmentType();
    static const TDeclaration<TAdjustmentType>& Declaration();
    QString DisplayString() const override { return Description; }

    QString Description;
    std::unique_ptr<TAdjustmentGroup> AdjustmentGroup; // loaded with the row
};

class TmgrAdjustmentType : public TDeclaredManager<TAdjustmentType> {
public:
    // The first type whose group has the ID (0: a type without a group); none for a negative ID.
    TAdjustmentType* ObjectByGroupID(int id)
    {
        if (id < 0)
            return nullptr;
        Load();
        return Find([&](const TAdjustmentType& t) { return t.AdjustmentGroup->ID == id; });
    }
};

} // namespace bv
