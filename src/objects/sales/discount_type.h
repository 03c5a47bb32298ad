#pragma once
// Discount types (tblDiscountType): up to twenty numbered discounts of an organisation, each a
// percentage and the price level its items are charged at. Tills receive them with the system
// record, so an edited discount type posts kind 7 to its organisation's tills. Price levels are
// held by their IDs.

#include "objects/declared.h"

namespace bv {

class TDiscountType : public TDeclaredObject<TDiscountType> {
public:
    static const TDeclaration<TDiscountType>& Declaration();
    QString DisplayString() const override { return Description; }
    void Clear() override;
    // The base save; then, with the till-update flag set, kind 7 to the organisation's tills.
    bool Save() override;

    // The lowest number from 1 to 20 the organisation does not use; false (number kept) when none.
    bool GenerateLogicalID();
    void SetLogicalIDAsString(const QString& text) { LogicalID = IntegerOrZero(text); }
    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }

    int LogicalID = 0;
    QString Description;
    int PriceLevelID = 0;
    double Percentage = 0;
    int OrganizationID = 0;
    bool TillUpdate = false; // not a column: set by the editor, cleared by Save
};
using TDiscountTypeDB = TDeclaredDB<TDiscountType>;

class TfltDiscountType : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltDiscountType, TDiscountType>& Criteria();
    void Clear() override;
    QString LogicalIDList;
    int OrganizationID = 0;
    QString DescriptionLike;
};

class TmgrDiscountType : public TDeclaredManager<TDiscountType, TfltDiscountType> {
public:
    TDiscountType* ObjectByLogicalID(int logicalID);
};

bool DiscountTypeNameExists(int id, const QString& name);
// Within the one organisation.
bool DiscountTypeLogicalIDExists(int id, int logicalID, int organizationID);

} // namespace bv
