#pragma once
// What a department or a department group links to, one row per link: a department's rules,
// price levels (with their description), keypads, franchise fees (rate, gross flag, tax rate),
// expenses, clerk types, job codes and member types; a group's member groups and online access areas. The linked thing
// is held by its ID. The department and the group hold their lists as subjects and save them
// after their own row; removed links are deleted with their owner's save.

#include "objects/venue/child_list.h"

namespace bv {

class TDepartment;
class TDepartmentGroup;

// One link kind: the owner class, table and columns.
#define BV_LINK_KIND(NAME, OWNER, TABLE, OWNER_COLUMN, LINKED_COLUMN)                                    \
    struct NAME {                                                                                         \
        using Owner = OWNER;                                                                              \
        static constexpr const char* Table = TABLE;                                                       \
        static constexpr const char* OwnerColumn = OWNER_COLUMN;                                          \
        static constexpr const char* LinkedColumn = LINKED_COLUMN;                                        \
    };
BV_LINK_KIND(TDepartmentRuleKind, TDepartment, "tblDepartmentRule", "DepartmentID", "RuleID")
BV_LINK_KIND(TDepartmentKeypadKind, TDepartment, "tblDepartmentKeypad", "DepartmentID", "KeypadID")
BV_LINK_KIND(TDepartmentExpenseKind, TDepartment, "tblDepartmentExpense", "DepartmentID", "ExpenseID")
BV_LINK_KIND(TDepartmentClerkTypeKind, TDepartment, "tblDepartmentClerkType", "DepartmentID", "ClerkTypeID")
BV_LINK_KIND(TDepartmentPriceLevelKind, TDepartment, "tblDepartmentPriceLevel", "DepartmentID", "PriceLevelID")
BV_LINK_KIND(TDepartmentFranchiseFeeKind, TDepartment, "tblDepartmentFranchiseFee", "DepartmentID", "FranchiseFeeID")
BV_LINK_KIND(TDepartmentJobCodeLinkKind, TDepartment, "tblDepartmentJobCode", "DepartmentID", "JobCodeID")
BV_LINK_KIND(TDepartmentMemberTypeLinkKind, TDepartment, "tblDepartmentmemberType", "DepartmentID", "MemberTypeID")
BV_LINK_KIND(TDepartmentGroupDepartmentGroupKind, TDepartmentGroup, "tblDepartmentGroupDepartmentGroup", "DepartmentGroupID",
             "SelDepartmentGroupID")
BV_LINK_KIND(TDepartmentGroupAccessAreaOnlineKind, TDepartmentGroup, "tblDepartmentGroupAccessAreaOnline", "DepartmentGroupID",
             "AccessAreaOnlineID")
#undef BV_LINK_KIND

template <class Kind>
class TDepartmentLink : public TDeclaredObject<TDepartmentLink<Kind>> {
public:
    static const TDeclaration<TDepartmentLink>& Declaration()
    {
        static const auto d = [] {
            TDeclaration<TDepartmentLink> d(QLatin1String(Kind::Table));
            DeclareOwnerColumn(d);
            d.Integer(QLatin1String(Kind::LinkedColumn), &TDepartmentLink::LinkedID);
            if constexpr (std::is_same_v<Kind, TDepartmentPriceLevelKind>)
                d.Text("PriceLevelDescription", &TDepartmentLink::PriceLevelDescription);
            if constexpr (std::is_same_v<Kind, TDepartmentFranchiseFeeKind>)
                d.Real("FeeRate", &TDepartmentLink::FeeRate)
                    .Boolean("IsGross", &TDepartmentLink::IsGross)
                    .Real("TaxRate", &TDepartmentLink::TaxRate);
            return d;
        }();
        return d;
    }
    static QString OwnerColumn() { return QLatin1String(Kind::OwnerColumn); }
    QString DisplayString() const override { return PriceLevelDescription; }
    typename Kind::Owner* Owner = nullptr;
    int OwnerID = 0;
    int LinkedID = 0;
    // Only the kinds that have these columns store them.
    QString PriceLevelDescription;
    double FeeRate = 0, TaxRate = 0;
    bool IsGross = false;
};

template <class Kind>
class TmgrDepartmentLink : public TChildManager<TDepartmentLink<Kind>, typename Kind::Owner> {
public:
    // The first link to that thing (0 included); none for a negative ID.
    TDepartmentLink<Kind>* ObjectByLinkedID(int id) const
    {
        return id < 0 ? nullptr : this->Find([&](const TDepartmentLink<Kind>& l) { return l.LinkedID == id; });
    }
};

using TDepartmentRule = TDepartmentLink<TDepartmentRuleKind>;
using TDepartmentKeypad = TDepartmentLink<TDepartmentKeypadKind>;
using TDepartmentExpense = TDepartmentLink<TDepartmentExpenseKind>;
using TDepartmentClerkType = TDepartmentLink<TDepartmentClerkTypeKind>;
using TDepartmentPriceLevel = TDepartmentLink<TDepartmentPriceLevelKind>;
using TDepartmentFranchiseFee = TDepartmentLink<TDepartmentFranchiseFeeKind>;
using TDepartmentJobCodeLink = TDepartmentLink<TDepartmentJobCodeLinkKind>;
using TDepartmentMemberTypeLink = TDepartmentLink<TDepartmentMemberTypeLinkKind>;
using TDepartmentGroupDepartmentGroup = TDepartmentLink<TDepartmentGroupDepartmentGroupKind>;
using TDepartmentGroupAccessAreaOnline = TDepartmentLink<TDepartmentGroupAccessAreaOnlineKind>;
using TmgrDepartmentRule = TmgrDepartmentLink<TDepartmentRuleKind>;
using TmgrDepartmentKeypad = TmgrDepartmentLink<TDepartmentKeypadKind>;
using TmgrDepartmentExpense = TmgrDepartmentLink<TDepartmentExpenseKind>;
using TmgrDepartmentClerkType = TmgrDepartmentLink<TDepartmentClerkTypeKind>;
using TmgrDepartmentFranchiseFee = TmgrDepartmentLink<TDepartmentFranchiseFeeKind>;
using TmgrDepartmentJobCodeLink = TmgrDepartmentLink<TDepartmentJobCodeLinkKind>;
using TmgrDepartmentMemberTypeLink = TmgrDepartmentLink<TDepartmentMemberTypeLinkKind>;
using TmgrDepartmentGroupAccessAreaOnline = TmgrDepartmentLink<TDepartmentGroupAccessAreaOnlineKind>;

class TmgrDepartmentPriceLevel : public TmgrDepartmentLink<TDepartmentPriceLevelKind> {
public:
    // Adds a link, not saved, for every price level not linked yet, with its description.
    void LoadPriceLevels();
};

class TmgrDepartmentGroupDepartmentGroup : public TmgrDepartmentLink<TDepartmentGroupDepartmentGroupKind> {
public:
    // The first member-group link whose group links the department (one level deep).
    TDepartmentGroupDepartmentGroup* ObjectByDepartmentID(int departmentID) const;
};

} // namespace bv
