#pragma once
// Loyalty conditions (tblLoyaltyCondition): one rule by which members earn points, in force in
// a week-day and time-of-day window, counting sale items by stock category or payments by
// media, at the locations or departments of its four link lists. Member types carry a list of
// them. Week days are 0 Monday to 6 Sunday, -1 every day. Locations, stock categories, media and
// departments are held by their IDs.

#include "objects/sales/owned_list.h"

namespace bv {

class TLoyaltyCondition;

// A link of a condition to one thing of another table: K names the link table, its column
// and the linked thing's table.
template <class K>
class TLoyaltyConditionLink : public TDeclaredObject<TLoyaltyConditionLink<K>> {
public:
    static const TDeclaration<TLoyaltyConditionLink>& Declaration()
    {
        static const auto d = [] {
            TDeclaration<TLoyaltyConditionLink> d(QString::fromLatin1(K::Table));
            d.Owner("LoyaltyConditionID", &TLoyaltyConditionLink::Owner).Integer(QString::fromLatin1(K::Column), &TLoyaltyConditionLink::LinkedID);
            return d;
        }();
        return d;
    }
    static QString OwnerColumn() { return QStringLiteral("LoyaltyConditionID"); }
    TLoyaltyCondition* Owner = nullptr;
    int LinkedID = 0;
};

// The ID of the row of `table` with this LogicalID; 0 when none or when the table is absent.
int IDByLogicalID(const QString& table, int logicalID);

template <class K>
class TmgrLoyaltyConditionLink : public TOwnedManager<TLoyaltyConditionLink<K>, TLoyaltyCondition> {
public:
    using Link = TLoyaltyConditionLink<K>;
    // Each lookup loads the list first (nothing when loaded).
    Link* ObjectByLinkedID(int id)
    {
        this->Load();
        return this->Find([&](const Link& l) { return l.LinkedID == id; });
    }
    // By the linked thing's own number (a location's or a media's), not its row ID.
    Link* ObjectByLinkedLogicalID(int logicalID)
    {
        const int id = IDByLogicalID(QString::fromLatin1(K::Linked), logicalID);
        return id == 0 ? nullptr : ObjectByLinkedID(id);
    }
    Link* ObjectByLoyaltyCondition(int conditionID);
    Link* ObjectByCode(const QString&)
    {
        this->Load();
        return nullptr;
    }
};

struct TLoyaltyLocationKind {
    static constexpr const char* Table = "tblLoyaltyConditionLocation";
    static constexpr const char* Column = "LocationID";
    static constexpr const char* Linked = "tblLocation";
};
struct TLoyaltyCategoryKind {
    static constexpr const char* Table = "tblLoyaltyConditionCategory";
    static constexpr const char* Column = "CategoryID";
    static constexpr const char* Linked = "tblCategory";
};
struct TLoyaltyMediaKind {
    static constexpr const char* Table = "tblLoyaltyConditionMedia";
    static constexpr const char* Column = "MediaID";
    static constexpr const char* Linked = "tblMedia";
};
struct TLoyaltyDepartmentKind {
    static constexpr const char* Table = "tblLoyaltyConditionDepartment";
    static constexpr const char* Column = "DepartmentID";
    static constexpr const char* Linked = "tblDepartment";
};

using TLoyaltyConditionLocation = TLoyaltyConditionLink<TLoyaltyLocationKind>;
using TLoyaltyConditionStockCategory = TLoyaltyConditionLink<TLoyaltyCategoryKind>;
using TLoyaltyConditionMedia = TLoyaltyConditionLink<TLoyaltyMediaKind>;
using TLoyaltyConditionDepartment = TLoyaltyConditionLink<TLoyaltyDepartmentKind>;
using TmgrLoyaltyConditionLocation = TmgrLoyaltyConditionLink<TLoyaltyLocationKind>;
using TmgrLoyaltyConditionMedia = TmgrLoyaltyConditionLink<TLoyaltyMediaKind>;
using TmgrLoyaltyConditionDepartment = TmgrLoyaltyConditionLink<TLoyaltyDepartmentKind>;

class TmgrLoyaltyConditionStockCategory : public TmgrLoyaltyConditionLink<TLoyaltyCategoryKind> {
public:
    // The link of the category of the stock item with this PLU, as the organisation sees it
    // (not deleted; a PLU from 19000 up in any organisation). None when no item has the PLU.
    Link* ObjectByStockPLU(int plu, int organizationID);
};

enum TConditionType { ctCategory = 0, ctMedia = 1 };

class TLoyaltyCondition : public TDeclaredObject<TLoyaltyCondition> {
public:
    static const TDeclaration<TLoyaltyCondition>& Declaration();
    QString DisplayString() const override { return Description; }
    void Clear() override;


    // The week days the condition is in force, "0,1,2,3,4,5,6" for every day. Days outside -1
    // to 6 count as every day.
    QString GetActiveDays() const;
    bool StartValid(const QDateTime& moment) const;
    bool EndValid(const QDateTime& moment) const;
    // On an active day and inside the window.
    bool InForceAt(const QDateTime& moment) const;
    QString GetConditionTypeAsChar() const { return ConditionType == ctMedia ? QStringLiteral("M") : QStringLiteral("C"); }
    void SetConditionTypeAsChar(const QString& text);

    QString Description;
    bool Enabled = true;
    int StartPeriod = -1;
    QDateTime StartTime;
    int EndPeriod = -1;
    QDateTime EndTime;
    double PointsPerDollar = 0;
    double PointsRedemption = 0;
    double PointsEarned = 0;
    TConditionType ConditionType = ctCategory;
    int OrganizationID = 0;
    bool IsDeleted = false;

    std::unique_ptr<TmgrLoyaltyConditionLocation> Locations;
    std::unique_ptr<TmgrLoyaltyConditionStockCategory> Categories;
    std::unique_ptr<TmgrLoyaltyConditionMedia> Media;
    std::unique_ptr<TmgrLoyaltyConditionDepartment> Departments;

private:
    bool EveryDay() const;
};

template <class K>
TLoyaltyConditionLink<K>* TmgrLoyaltyConditionLink<K>::ObjectByLoyaltyCondition(int conditionID)
{
    this->Load();
    return this->Find([&](const Link& l) { return l.Owner && l.Owner->ID == conditionID; });
}

struct TfltLoyaltyCondition : TObjectFilter {
    static const TFilterDeclaration<TfltLoyaltyCondition, TLoyaltyCondition>& Criteria();
    void Clear() override { *this = TfltLoyaltyCondition(); }
    QString Description;
    TBooleanFilter Enabled = bfUnfiltered;
    int OrganizationID = 0;
};

class TmgrLoyaltyCondition : public TDeclaredManager<TLoyaltyCondition, TfltLoyaltyCondition> {
public:
    // Exact, case-sensitive.
    TLoyaltyCondition* ObjectByDescription(const QString& text)
    {
        Load();
        return Find([&](const TLoyaltyCondition& c) { return c.Description == text; });
    }
    // Drops the conditions that apply at no location.
    void StripEmptyTypes();
};

bool LoyaltyConditionNameExists(int id, const QString& description);

} // namespace bv
