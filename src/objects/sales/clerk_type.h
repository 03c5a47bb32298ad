#pragma once
// Clerk types (tblClerkType): the role a clerk is given, with its rights in seven owned link
// lists (access levels, access areas, tag types, tabs, event types, departments, report access),
// and the clerk-type pay rows per location. Linked things of other folders (access levels and
// areas, tag types, event types, departments, locations, organisations) are held by their IDs.

#include "objects/sales/owned_list.h"

namespace bv {

class TClerkType;

class TClerkTypeAccessLevel : public TSelectableLink<TClerkTypeAccessLevel> {
public:
    static const TDeclaration<TClerkTypeAccessLevel>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("ClerkTypeID"); }
    TClerkType* Owner = nullptr;
    int AccessLevelID = 0;
};
class TmgrClerkTypeAccessLevel : public TOwnedManager<TClerkTypeAccessLevel, TClerkType> {
public:
    TClerkTypeAccessLevel* ObjectByAccessLevelID(int id) const;
    // The selected levels' numbers (their LogicalID), joined by ", ".
    QString ListAsString() const;
    // The numbers of the selected levels, each once.
    QList<int> SelectedLevelNumbers() const;
};

class TClerkTypeAccessArea : public TSelectableLink<TClerkTypeAccessArea> {
public:
    static const TDeclaration<TClerkTypeAccessArea>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("ClerkTypeID"); }
    TClerkType* Owner = nullptr;
    int AccessAreaID = 0;
};
class TmgrClerkTypeAccessArea : public TOwnedManager<TClerkTypeAccessArea, TClerkType> {
public:
    TClerkTypeAccessArea* ObjectByAccessAreaID(int id) const; // negative IDs find nothing
    bool ObjectInIDList(const QString& list) const;
    QString ListAsString() const;
};

class TClerkTypeTagType : public TSelectableLink<TClerkTypeTagType> {
public:
    static const TDeclaration<TClerkTypeTagType>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("ClerkTypeID"); }
    TClerkType* Owner = nullptr;
    int TagTypeID = 0;
};
class TmgrClerkTypeTagType : public TOwnedManager<TClerkTypeTagType, TClerkType> {
public:
    TClerkTypeTagType* ObjectByTagTypeID(int id) const;
    QString ListAsString() const;
};

class TClerkTypeTab : public TDeclaredObject<TClerkTypeTab> {
public:
    static const TDeclaration<TClerkTypeTab>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("ClerkTypeID"); }
    QString DisplayString() const override { return BooleanText(Available); }
    TClerkType* Owner = nullptr;
    QString TabName;
    bool Available = false;
};
class TmgrClerkTypeTab : public TOwnedManager<TClerkTypeTab, TClerkType> {
public:
    TClerkTypeTab* ObjectByTabName(const QString& name) const
    {
        return Find([&](const TClerkTypeTab& t) { return t.TabName == name; });
    }
};

class TClerkTypeEventType : public TDeclaredObject<TClerkTypeEventType> {
public:
    static const TDeclaration<TClerkTypeEventType>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("ClerkTypeID"); }
    TClerkType* Owner = nullptr;
    int EventTypeID = 0;
    QDateTime StartTime;
};
class TmgrClerkTypeEventType : public TOwnedManager<TClerkTypeEventType, TClerkType> {
public:
    TClerkTypeEventType* ObjectByEventTypeID(int id) const;
    QString ListAsString() const;
};

class TClerkTypeDepartment : public TDeclaredObject<TClerkTypeDepartment> {
public:
    static const TDeclaration<TClerkTypeDepartment>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("ClerkTypeID"); }
    TClerkType* Owner = nullptr;
    int DepartmentID = 0;
};
class TmgrClerkTypeDepartment : public TOwnedManager<TClerkTypeDepartment, TClerkType> {
public:
    TClerkTypeDepartment* ObjectByDepartmentID(int id) const;
    QString ListAsString() const;
};

class TClerkTypeReportAccess : public TDeclaredObject<TClerkTypeReportAccess> {
public:
    static const TDeclaration<TClerkTypeReportAccess>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("ClerkTypeID"); }
    QString DisplayString() const override { return QString::number(Data); }
    TClerkType* Owner = nullptr;
    int Data = 0;
    int NodeIndex = 0;
};
class TmgrClerkTypeReportAccess : public TOwnedManager<TClerkTypeReportAccess, TClerkType> {
public:
    // No in-memory twin: the list always loads from the database.
    bool FilterMatches(const TBASEObject*) const override { return false; }
    TClerkTypeReportAccess* ObjectByDataNodeIndex(int data, int nodeIndex) const
    {
        return Find([&](const TClerkTypeReportAccess& r) { return r.Data == data && r.NodeIndex == nodeIndex; });
    }
};

// ---- The clerk type

class TClerkType : public TDeclaredObject<TClerkType> {
public:
    static const TDeclaration<TClerkType>& Declaration();
    QString DisplayString() const override { return Description; }
    void Clear() override;
    void Assign(const TBASEObject* source) override;


    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }
    QString AccessLevelsAsString();
    QString AccessAreasAsString();
    // The access-level bits a till gets with each clerk: bit L-1 for each selected level L in
    // 1..32, each level once however often it is linked.
    quint32 AccessLevelsAsInteger();
    // The same over access-area IDs 1..32; larger IDs add nothing.
    quint32 AccessAreasAsInteger();
    // Adds a link for every event type not linked yet, un-removes removed ones; saves nothing.
    void CompleteEventTypes(const QList<int>& allEventTypeIDs);

    int LogicalID = 0;
    QString Description;
    double Allowance = 0;
    double CreditLimit = 0;
    double HourlyRate = 0;
    QString Color;
    int OrganizationID = 0;
    int JobCodeID = 0;
    bool IsDeleted = false;
    QString Code; // in memory only

    std::unique_ptr<TmgrClerkTypeAccessLevel> AccessLevels;
    std::unique_ptr<TmgrClerkTypeAccessArea> AccessAreas;
    std::unique_ptr<TmgrClerkTypeTagType> TagTypes;
    std::unique_ptr<TmgrClerkTypeTab> Tabs;
    std::unique_ptr<TmgrClerkTypeEventType> EventTypes;
    std::unique_ptr<TmgrClerkTypeDepartment> Departments;
    std::unique_ptr<TmgrClerkTypeReportAccess> ReportAccess;

private:
    template <class F>
    void ForEachList(F f);
};

class TfltClerkType : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltClerkType, TClerkType>& Criteria();
    void Clear() override { *this = TfltClerkType(); }
    QString LogicalIDList;
    int OrganizationID = 0;       // strict
    int OrganizationOrNoneID = 0; // the organisation's or none
    int LogicalIDMin = 0;
};

class TmgrClerkType : public TDeclaredManager<TClerkType, TfltClerkType> {
public:
    TClerkType* ObjectByCode(const QString& code)
    {
        Load();
        return Find([&](const TClerkType& t) { return t.Code == code; });
    }
    TClerkType* ObjectByLogicalID(int logicalID)
    {
        Load();
        return Find([&](const TClerkType& t) { return t.LogicalID == logicalID; });
    }
};

bool ClerkTypeNameExists(int id, const QString& name, int organizationID);
bool ClerkTypeLogicalIDExists(int id, int logicalID);

// ---- Pay rows per location

class TClerkTypePay : public TDeclaredObject<TClerkTypePay> {
public:
    static const TDeclaration<TClerkTypePay>& Declaration();
    QString DisplayString() const override;
    int ClerkTypeID = 0;
    int LocationID = 0;
    double FlatPay = 0;
    QDateTime OffSet1;
    double Rate1 = 0;
    QDateTime OffSet2;
    double Rate2 = 0;
};

struct TfltClerkTypePay : TObjectFilter {
    static const TFilterDeclaration<TfltClerkTypePay, TClerkTypePay>& Criteria();
    void Clear() override { ClerkTypeID = LocationID = 0; }
    int ClerkTypeID = 0;
    int LocationID = 0;
};

class TmgrClerkTypePay : public TDeclaredManager<TClerkTypePay, TfltClerkTypePay> {
public:
    TClerkTypePay* ObjectByClerkType(int clerkTypeID)
    {
        Load();
        return Find([&](const TClerkTypePay& p) { return p.ClerkTypeID == clerkTypeID; });
    }
};

} // namespace bv
