#pragma once
// Service descriptions (tblServiceDescription), the wording of the service on orders, one of
// them the default of its organisation; and service charges (tblServiceCharge), a percentage
// of an order or a fixed amount, with the four tax levels that apply to it.

#include "objects/declared.h"

namespace bv {

class TServiceDescription : public TDeclaredObject<TServiceDescription> {
public:
    static const TDeclaration<TServiceDescription>& Declaration();
    QString DisplayString() const override { return Description; }
    // Clears the default of every other description of this one's organisation and saves them;
    // this one is left to the caller.
    void SetAsDefault();
    QString Description;
    bool IsDefault = false;
    int OrganizationID = 0;
};
using TServiceDescriptionDB = TDeclaredDB<TServiceDescription>;

class TfltServiceDescription : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltServiceDescription, TServiceDescription>& Criteria();
    void Clear() override;
    TBooleanFilter IsDefault = bfUnfiltered;
    int OrganizationID = 0;
};

class TmgrServiceDescription : public TDeclaredManager<TServiceDescription, TfltServiceDescription> {
public:
    // The element with the customer's description (`customerDescriptionID`, 0 for none), else the
    // first default of the list as loaded.
    TServiceDescription* DefaultServiceDescription(int customerDescriptionID) const;
    TServiceDescription* ObjectByDescription(const QString& description);
};

enum TChargeType { ctPercent, ctFixed };

class QSuiteOrderSummary;

class TServiceCharge : public TDeclaredObject<TServiceCharge> {
public:
    static const TDeclaration<TServiceCharge>& Declaration();
    QString DisplayString() const override { return Description; }

    // The charge on an order's base: the percentage of it, or the fixed amount but never more
    // than the base.
    double ChargeOn(double base) const;
    // The charge of one order of the summary, this object reloaded as the order's charge: on
    // its items after the suite discount, or before it when option 114 of the charge's
    // organisation is "Y"; the order's amount becomes the result. 0, the order untouched, when
    // the order names no charge that is there.
    double CalculateSuiteOrder(QSuiteOrderSummary& summary, int orderType);
    double Value() const { return ChargeType == ctPercent ? PercentValue : FixedValue; }
    int GetChargeTypeAsInteger() const { return int(ChargeType); }
    void SetChargeTypeAsInteger(int n) { ChargeType = n == 1 ? ctFixed : ctPercent; }
    QString GetChargeTypeAsChar() const { return ChargeType == ctFixed ? QStringLiteral("F") : QStringLiteral("P"); }
    void SetChargeTypeAsChar(const QString& text) { ChargeType = text == QLatin1String("F") ? ctFixed : ctPercent; }
    QString GetChargeTypeAsString() const { return ChargeType == ctFixed ? QStringLiteral("Fixed") : QStringLiteral("Percent"); }
    QString GetValueAsString() const;

    QString Description;
    TChargeType ChargeType = ctPercent;
    double PercentValue = 0;
    double FixedValue = 0;
    bool ApplyTaxLevel1 = false, ApplyTaxLevel2 = false, ApplyTaxLevel3 = false, ApplyTaxLevel4 = false;
    int OrganizationID = 0;
};
using TServiceChargeDB = TDeclaredDB<TServiceCharge>;

class TfltServiceCharge : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltServiceCharge, TServiceCharge>& Criteria();
    void Clear() override { OrganizationID = 0; }
    int OrganizationID = 0;
};

class TmgrServiceCharge : public TDeclaredManager<TServiceCharge, TfltServiceCharge> {
public:
    TServiceCharge* ObjectByDescription(const QString& description);
};

bool ServiceDescriptionNameExists(int id, const QString& text);
bool ServiceChargeNameExists(int id, const QString& text);

} // namespace bv
