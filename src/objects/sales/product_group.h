#pragma once
// Product groups (tblGroup): the top of an organisation's product hierarchy, numbered per
// organisation. A removed group is only marked deleted; its removal asks the tills for the
// stock families of the group again.

#include "objects/declared.h"
#include "objects/venue/organization.h"

namespace bv {

class TGroup : public TDeclaredObject<TGroup> {
public:
    static const TDeclaration<TGroup>& Declaration();
    QString DisplayString() const override { return Description; }
    // A removal that reached the database queues the till updates of the group's families.
    bool Save() override;
    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }

    int LogicalID = 0;
    QString Description;
    bool IsDeleted = false;
    std::unique_ptr<TOrganization> Organization = std::make_unique<TOrganization>();
};

using TGroupDB = TDeclaredDB<TGroup>;

class TfltGroup : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltGroup, TGroup>& Criteria();
    void Clear() override;
    QString LogicalIDList;
    int ListMode = 1; // 1: only the listed numbers; 2: all but them
    QString Description; // contained, letter case ignored
    TBooleanFilter Deleted = bfFilterNo;
    int OrganizationID = 0;
};

class TmgrGroup : public TDeclaredManager<TGroup, TfltGroup> {
public:
    TGroup* ObjectByDescription(const QString& text);
    TGroup* ObjectByLogicalID(int logicalID);
    static int LogicalIDCompare(const TBASEObject* a, const TBASEObject* b);
    void SortByLogicalIDAsc() { Sort(LogicalIDCompare); }
};

// The stock families below the groups are a higher folder's: it fills this at database-mode
// start, so that a removed group asks the tills for its families again.
class IGroupFamilyUpdates {
public:
    virtual ~IGroupFamilyUpdates() = default;
    // Queues the till update of every stock family linked to the group.
    virtual void PostGroupFamilies(int groupID) = 0;
};

// Another group of the organisation, not deleted, has this description.
bool GroupNameExists(int id, const QString& description, int organizationID);
// Another group of any organisation, not deleted, has this number.
bool GroupLogicalIDExists(int id, int logicalID);

} // namespace bv
