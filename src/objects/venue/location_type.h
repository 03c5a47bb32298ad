#pragma once
// Location types (tblLocationType): groups of locations of an organisation, used when choosing
// locations for stock transfers and views. Their members are rows of tblLocationLocationType
// read from the type's side; ItemDescriptions keeps the names of the first five so lists show
// them without loading the links. Stock families are held by their IDs.

#include "objects/venue/location.h"

namespace bv {

class TLocationType;

class TLocationTypeLocation : public TDeclaredObject<TLocationTypeLocation> {
public:
    static const TDeclaration<TLocationTypeLocation>& Declaration();
    QString DisplayString() const override { return Location->Description; }

    TLocationType* LocationType = nullptr;
    std::unique_ptr<TLocation> Location = std::make_unique<TLocation>();
    bool DefaultAdded = false;
};

class TfltLocationTypeLocation : public TObjectFilter {
public:
    void Clear() override { LocationTypeID = 0; }
    int LocationTypeID = 0; // 0 = any
};

class TmgrLocationTypeLocation : public TDeclaredManager<TLocationTypeLocation, TfltLocationTypeLocation> {
public:
    void FilterSQL(BoSql& sql) const override;
    TLocationTypeLocation* ObjectByLocationID(int id);
    QString GetLocationLogicalIDList() const;
};

class TLocationType : public TDeclaredObject<TLocationType> {
public:
    static const TDeclaration<TLocationType>& Declaration();
    QString DisplayString() const override;
    // With its links created, ItemDescriptions is made again from them first.
    bool Save() override;

    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }
    // The n-th link counting from 1; nullptr above the count.
    TLocationTypeLocation* LocationItem(int n);
    // The display names of the first `max` links not removed, joined with " , ", and " ..." when more follow.
    QString LocationNames(int max);
    // Fills the list with a copy of every linked location it does not hold yet, in link order.
    void GetLocations(TmgrLocation* locations);
    // 1001 to 20000 when `above` and not `below`, else 1 to 1000; false when none can be had.
    bool GenerateLogicalID(bool above, bool below);

    void Clear() override;

    int LogicalID = 0;
    QString Description;
    int StockFamilyID = 0;
    int TransferFromLocationID = 0;
    QString ItemDescriptions;
    int OrganizationID = 0;
    std::unique_ptr<TmgrLocationTypeLocation> Locations;
    bool CombinedDisplay = false; // "* " before the description
};

class TfltLocationType : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltLocationType, TLocationType>& Criteria();
    void Clear() override { *this = TfltLocationType(); }
    QString LogicalIDList;
    QString DescriptionPattern;
    int StockFamilyID = 0;
    int OrganizationID = 0;
    QString ExcludedLogicalIDList;
    int LocationID = 0;
};

class TmgrLocationType : public TDeclaredManager<TLocationType, TfltLocationType> {
public:
    // Every list leaves out types without an organisation.
    void FilterSQL(BoSql& sql) const override;
    TLocationType* ObjectByDescription(const QString& description);
    // Drops (from the list only) every type with no link left.
    void StripEmptyTypes();
};

bool LocationTypeNameExists(int id, const QString& description);
bool LocationTypeLogicalIDExists(int id, int logicalID);

} // namespace bv
