#pragma once
// What a location offers and allows, as two-column link rows (location, linked thing): rules,
// price levels, member types, clerk types, location types and keypads; the price level each
// member type takes at the location; and the location's own particulars (tblLocationDetails).
//
// The linked things of later folders (rules, price levels, member and clerk types, keypads,
// discount types) are held by their row IDs; a link reads its thing's logical ID from the
// thing's table when that table is there. A link to a logical ID that no row has is refused
// with a message, never stored with ID 0.

#include "objects/declared.h"

#include <QTime>

namespace bv {

class TLocation;

// True when the site database has the table (things of later folders bring theirs).
bool VenueTableExists(const QString& table);

// One kind of link: its table, the linked column, and where the linked thing's logical ID lives.
struct TLinkKind {
    const char* Table;
    const char* Column;          // the linked thing's ID column in the link table
    const char* LinkedTable;     // nullptr: the linked ID is the key (price levels)
    const char* LinkedName;      // for messages: "rule", "member type" ...
    bool HasSelected;            // an unselected link is removed on save
    bool DeletedColumn;          // the linked table marks deleted rows (keypads)
    const char* OrderColumn;     // nullptr: rows in the database's order
};

struct TRuleLink { static constexpr TLinkKind Kind{"tblLocationRule", "RuleID", "tblRule", "Rule", true, false, nullptr}; };
struct TPriceLevelLink {
    static constexpr TLinkKind Kind{"tblLocationPriceLevel", "PriceLevelID", nullptr, "Price level", true, false, "PriceLevelID"};
};
struct TMemberTypeLink {
    static constexpr TLinkKind Kind{"tblLocationMemberType", "MemberTypeID", "tblMemberType", "Member type", true, false, nullptr};
};
struct TClerkTypeLink {
    static constexpr TLinkKind Kind{"tblLocationClerkType", "ClerkTypeID", "tblClerkType", "Clerk type", true, false, nullptr};
};
struct TLocationTypeLink {
    static constexpr TLinkKind Kind{"tblLocationLocationType", "LocationTypeID", "tblLocationType", "Location type", false, false,
                                    nullptr};
};
struct TKeypadLink {
    static constexpr TLinkKind Kind{"tblLocationKeypad", "KeypadID", "tblKeypad", "Keypad", false, true, "KeypadID"};
};

// The linked thing of `kind` with that logical ID: (row ID, Description); ID 0 when none.
std::pair<int, QString> ResolveLinkedLogicalID(const TLinkKind& kind, int logicalID);

template <class K>
class TLocationLinkDB;

template <class K>
class TLocationLink : public TDeclaredObject<TLocationLink<K>, TLocationLinkDB<K>> {
public:
    static const TDeclaration<TLocationLink>& Declaration();
    QString DisplayString() const override
    {
        if constexpr (K::Kind.HasSelected)
            return Selected ? QStringLiteral("Y") : QStringLiteral("N");
        return LinkedDescription;
    }
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    bool Save() override
    {
        if (K::Kind.HasSelected && !Selected)
            this->SetRemoved();
        return TDeclaredObject<TLocationLink<K>, TLocationLinkDB<K>>::Save();
    }

    TLocation* Location = nullptr;
    int LinkedID = 0;        // the linked thing's row ID
    int LinkedLogicalID = 0; // its logical ID (price levels: the ID)
    QString LinkedDescription;
    bool Selected = false;
    bool DefaultAdded = false; // location types only
};

// Reads the linked thing's logical ID with the row, and marks the link selected.
template <class K>
class TLocationLinkDB : public TDeclaredDB<TLocationLink<K>> {
public:
    using TDeclaredDB<TLocationLink<K>>::TDeclaredDB;
    void LoadObject(const TBASEQuery& q) override;
};

template <class K>
class TmgrLocationLink : public TDeclaredManager<TLocationLink<K>> {
public:
    using Link = TLocationLink<K>;
    void FilterSQL(BoSql& sql) const override;
    Link* Add();
    Link* ObjectByLinkedID(int id) const
    {
        return this->Find([&](const Link& l) { return l.LinkedID == id; });
    }
    // The linked things' logical IDs in list order (removed and unselected ones too), joined with ",".
    QString GetLogicalIDList() const;
    // Links follow the list: links not in it are removed, missing ones added as stubs.
    void SetLogicalIDList(const QString& list);
    // A selected link to the thing of that logical ID unless one is there; nullptr when one is,
    // or when no such thing exists (refused with a message).
    Link* AddStubByID(int logicalID);

    TLocation* Location = nullptr;
};

using TLocationRule = TLocationLink<TRuleLink>;
using TmgrLocationRule = TmgrLocationLink<TRuleLink>;
using TLocationPriceLevel = TLocationLink<TPriceLevelLink>;
using TLocationMemberType = TLocationLink<TMemberTypeLink>;
using TmgrLocationMemberType = TmgrLocationLink<TMemberTypeLink>;
using TLocationClerkType = TLocationLink<TClerkTypeLink>;
using TmgrLocationClerkType = TmgrLocationLink<TClerkTypeLink>;
using TLocationLocationType = TLocationLink<TLocationTypeLink>;
using TmgrLocationLocationType = TmgrLocationLink<TLocationTypeLink>;
using TLocationKeypad = TLocationLink<TKeypadLink>;
using TmgrLocationKeypad = TmgrLocationLink<TKeypadLink>;

class TmgrLocationPriceLevel : public TmgrLocationLink<TPriceLevelLink> {
public:
    // Sale numbers to price levels: 49 and 50 stand as they are, 21 to 41 are the price levels
    // of discount types 1 to 21, others count the selected links from 1; 1 when none fits.
    int IDByActiveIndex(int number) const;
    void SortByPriceLevel();
};

// ---- Member-type price levels

enum TPriceLevelType { ptPriceLevel, ptOpenDrawer, ptCurrentPriceLevel };

class TLocationMemberTypePriceLevelDB;

class TLocationMemberTypePriceLevel : public TDeclaredObject<TLocationMemberTypePriceLevel, TLocationMemberTypePriceLevelDB> {
public:
    static const TDeclaration<TLocationMemberTypePriceLevel>& Declaration();
    QString DisplayString() const override { return Selected ? QStringLiteral("Y") : QStringLiteral("N"); }
    void Assign(const TBASEObject* source) override;
    bool Save() override;
    QString GetPriceLevelTypeAsString() const;
    // Only "P", "D" or "C" change the type.
    void SetPriceLevelTypeAsString(const QString& text);

    TLocation* Location = nullptr;
    int MemberTypeID = 0;
    int MemberTypeLogicalID = 0;
    TPriceLevelType PriceLevelType = ptPriceLevel;
    int PriceLevelID = 0;
    bool Selected = false;
};

class TLocationMemberTypePriceLevelDB : public TDeclaredDB<TLocationMemberTypePriceLevel> {
public:
    using TDeclaredDB::TDeclaredDB;
    void LoadObject(const TBASEQuery& q) override;
};

class TmgrLocationMemberTypePriceLevel : public TDeclaredManager<TLocationMemberTypePriceLevel> {
public:
    void FilterSQL(BoSql& sql) const override;
    TLocationMemberTypePriceLevel* Add();
    TLocationMemberTypePriceLevel* ObjectByMemberTypeID(int id) const
    {
        return Find([&](const TLocationMemberTypePriceLevel& e) { return e.MemberTypeID == id; });
    }
    // "2:14,5:C,7:D": member type logical ID, then the price level's ID, C or D.
    QString GetLogicalIDList() const;
    void SetLogicalIDList(const QString& list);
    // The entry of that member type takes the choice (added when missing); nullptr when the
    // member type does not exist (refused with a message).
    TLocationMemberTypePriceLevel* AddMemberTypePriceLevelStubByID(int memberTypeLogicalID, TPriceLevelType type,
                                                                   int priceLevelID);
    TLocation* Location = nullptr;
};

// ---- Particulars

class TLocationDetails : public TDeclaredObject<TLocationDetails> {
public:
    static const TDeclaration<TLocationDetails>& Declaration();
    QString DisplayString() const override { return CompanyName; }
    int LocationID = 0;
    bool OverrideCompanyDetails = false;
    QString CompanyName, Address1, Address2, Address3, State, PostCode, Phone, Fax, Email, Internet, Ref;
    QString DeliveryCompanyName, DeliveryAddress1, DeliveryAddress2, DeliveryAddress3, DeliveryState, DeliveryPostCode;
    QString InvoiceCompanyName, InvoiceAddress1, InvoiceAddress2, InvoiceAddress3, InvoiceState, InvoicePostCode;
};

class TfltLocationDetails : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltLocationDetails, TLocationDetails>& Criteria();
    void Clear() override { IDList.clear(); LocationID = 0; }
    QString IDList;
    int LocationID = 0; // 0 = any
};

class TmgrLocationDetails : public TDeclaredManager<TLocationDetails, TfltLocationDetails> {
public:
    // Without loading: the last entry of the location; nullptr when none or `id` < 0.
    TLocationDetails* ObjectByLocationID(int id) const;
};

} // namespace bv
