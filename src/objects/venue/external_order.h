#pragma once
// The settings of external orders, kept per organisation: channels, freight types, shipping
// types, order discounts and tax configurations (tblExternalOrder*); and the customers that
// external orders are taken for (tblExternalOrderCustomer). The freight type and the discount
// compute their effect on an order through IExternalOrder.

#include "objects/venue/location.h"
#include "objects/venue/organization.h"

namespace bv {

// What the freight type and the discount read and change of an external order.
class IExternalOrder {
public:
    virtual ~IExternalOrder() = default;
    struct Line {
        bool Removed = false;
        bool Discountable = false;
        double PriceExcludingTax = 0; // the line's total price
        double PriceIncludingTax = 0;
    };
    virtual int FreightTypeID() const = 0;
    virtual int DiscountID() const = 0;
    virtual QList<Line> Lines() const = 0;
    virtual double GetTotalOrderDiscountAmount() const = 0;
    // Spreads the amount over the discountable lines not removed (added to the current total with `add`).
    virtual void ApplyDiscount(double amount, bool add) = 0;
    // The price of the order's freight line; nothing when it has none.
    virtual void SetFreightAmount(double amount) = 0;
};

// One organisation criterion, "(COALESCE(IsDeleted,'N') <> 'Y')" always: deleted rows never list.
template <class T>
class TfltExternalOrderSetting : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltExternalOrderSetting, T>& Criteria()
    {
        static const auto d = [] {
            using F = TfltExternalOrderSetting;
            TFilterDeclaration<F, T> d;
            d.Add({[](const F&) { return true; },
                   [](const F&, BoSql& s) { s.Add(QStringLiteral("(COALESCE(IsDeleted,'N') <> 'Y')")); },
                   [](const F&, const T& o) { return !o.IsDeleted; }})
                .Equal("OrganizationID", &F::OrganizationID, [](const T& o) { return o.Organization->ID; });
            return d;
        }();
        return d;
    }
    void Clear() override { OrganizationID = 0; }
    int OrganizationID = 0; // 0 any; organisation 0's rows are not added to a filtered list
};

// The list of a setting: sorted by description, case ignored.
template <class T>
class TmgrExternalOrderSetting : public TDeclaredManager<T, TfltExternalOrderSetting<T>> {
public:
    void SortByDisplayString()
    {
        this->Sort([](const TBASEObject* a, const TBASEObject* b) {
            return a->DisplayString().compare(b->DisplayString(), Qt::CaseInsensitive);
        });
    }
    // Loads the list when needed; the description must match exactly.
    T* ObjectByDescription(const QString& text)
    {
        this->Load();
        return this->Find([&](const T& o) { return o.Description == text; });
    }
};

class TExternalOrderChannel : public TDeclaredObject<TExternalOrderChannel> {
public:
    static const TDeclaration<TExternalOrderChannel>& Declaration();
    QString DisplayString() const override { return Description; }
    QString Description;
    std::unique_ptr<TLocation> Location = std::make_unique<TLocation>();
    std::unique_ptr<TOrganization> Organization = std::make_unique<TOrganization>();
    bool IsDefault = false;
    bool IsDeleted = false;
};

class TmgrExternalOrderChannel : public TmgrExternalOrderSetting<TExternalOrderChannel> {
public:
    // The first default channel; the argument plays no part.
    TExternalOrderChannel* DefaultObject(int = 0);
};

class TExternalOrderFreightType : public TDeclaredObject<TExternalOrderFreightType> {
public:
    static const TDeclaration<TExternalOrderFreightType>& Declaration();
    QString DisplayString() const override { return Description; }
    // Reloads itself as the order's freight type and sets the order's freight amount; 0.
    double CalculateExternalOrder(IExternalOrder& order);
    QString Description;
    double Value = 0;
    std::unique_ptr<TOrganization> Organization = std::make_unique<TOrganization>();
    bool IsDeleted = false;
};
using TmgrExternalOrderFreightType = TmgrExternalOrderSetting<TExternalOrderFreightType>;

class TExternalOrderShippingType : public TDeclaredObject<TExternalOrderShippingType> {
public:
    static const TDeclaration<TExternalOrderShippingType>& Declaration();
    QString DisplayString() const override { return Description; }
    QString Description;
    std::unique_ptr<TExternalOrderFreightType> FreightType = std::make_unique<TExternalOrderFreightType>();
    std::unique_ptr<TOrganization> Organization = std::make_unique<TOrganization>();
    bool IsDeleted = false;
};
using TmgrExternalOrderShippingType = TmgrExternalOrderSetting<TExternalOrderShippingType>;

enum TChargeType { ctPercent, ctFixed };

class TExternalOrderDiscount : public TDeclaredObject<TExternalOrderDiscount> {
public:
    static const TDeclaration<TExternalOrderDiscount>& Declaration();
    QString DisplayString() const override { return Description; }

    int GetChargeTypeAsInteger() const { return ChargeType; }
    void SetChargeTypeAsInteger(int value) { ChargeType = value == 1 ? ctFixed : ctPercent; }
    QString GetChargeTypeAsChar() const { return ChargeType == ctFixed ? QStringLiteral("F") : QStringLiteral("P"); }
    // "F" fixed; anything else (case counts) percent.
    void SetChargeTypeAsChar(const QString& text) { ChargeType = text == QLatin1String("F") ? ctFixed : ctPercent; }
    QString GetChargeTypeAsString() const { return ChargeType == ctFixed ? QStringLiteral("Fixed") : QStringLiteral("Percent"); }
    QString GetValueAsString() const;
    double Value() const { return ChargeType == ctFixed ? FixedValue : PercentValue; }
    // Reloads itself as the order's discount, applies it over the discountable lines and
    // returns the amount; a fixed discount never exceeds the discountable total.
    double CalculateExternalOrder(IExternalOrder& order);

    QString Description;
    TChargeType ChargeType = ctPercent;
    double PercentValue = 0;
    double FixedValue = 0;
    std::unique_ptr<TOrganization> Organization = std::make_unique<TOrganization>();
    bool IsDeleted = false;
};
using TmgrExternalOrderDiscount = TmgrExternalOrderSetting<TExternalOrderDiscount>;

class TExternalOrderTaxConfiguration : public TDeclaredObject<TExternalOrderTaxConfiguration> {
public:
    static const TDeclaration<TExternalOrderTaxConfiguration>& Declaration();
    QString DisplayString() const override { return Description; }

    // Items split at commas and blanks; an item that is not a number is not the ID.
    bool IDExistsInCountryStateIDList(int id) const;
    // The list with the ID appended (the object is not changed).
    QString AppendIDToCountryStateIDList(int id) const;
    // The list without its first item equal to the ID (the object is not changed).
    QString DeleteIDFromCountryStateIDList(int id) const;

    QString Description;
    QString CountryStateIDList;
    int AppliedTaxLevel1ID = 0, AppliedTaxLevel2ID = 0, AppliedTaxLevel3ID = 0, AppliedTaxLevel4ID = 0;
    std::unique_ptr<TOrganization> Organization = std::make_unique<TOrganization>();
    bool IsDeleted = false;
};
using TmgrExternalOrderTaxConfiguration = TmgrExternalOrderSetting<TExternalOrderTaxConfiguration>;

// Deleted rows count.
bool ExternalOrderFreightTypeNameExists(int id, const QString& name);
bool ExternalOrderDiscountNameExists(int id, const QString& name);

// ---- Customers

class TExternalOrderCustomer : public TDeclaredObject<TExternalOrderCustomer> {
public:
    static const TDeclaration<TExternalOrderCustomer>& Declaration();
    QString DisplayString() const override { return Name; }
    // The reference after the last created customer's, stepped on past those in use; not saved.
    void GenerateUniqueReferenceNumber();
    // Another row (deleted or not) has this reference.
    bool ReferenceNumberExists() const;

    QString Name, ReferenceNumber;
    QString Contact1Name, Contact1Phone, Contact1Mobile, Contact1Fax, Contact1Email;
    QString Contact2Name, Contact2Phone, Contact2Mobile, Contact2Fax, Contact2Email;
    QString Contact3Name, Contact3Phone, Contact3Mobile, Contact3Fax, Contact3Email;
    QString BillToAddressLine1, BillToAddressLine2, BillToAddressLine3;
    int BillToStateID = 0; // a country state, held by its ID
    QString BillToZipCode, BillToContactNumber;
    QString ShipToAddressLine1, ShipToAddressLine2, ShipToAddressLine3;
    int ShipToStateID = 0;
    QString ShipToZipCode, ShipToContactNumber;
    QString Notes;
    bool IsDeleted = false;
    std::unique_ptr<TExternalOrderTaxConfiguration> TaxConfiguration = std::make_unique<TExternalOrderTaxConfiguration>();
    std::unique_ptr<TOrganization> Organization = std::make_unique<TOrganization>();
};

using TfltExternalOrderCustomer = TfltExternalOrderSetting<TExternalOrderCustomer>;
// SortByDisplayString sorts by Name, case ignored.
using TmgrExternalOrderCustomer = TmgrExternalOrderSetting<TExternalOrderCustomer>;

} // namespace bv
