#include "objects/sales/service_charge.h"

#include "objects/money_text.h"
#include "objects/sales/suite_order_summary.h"
#include "objects/venue/organization.h"

#include "framework/common_convert.h"

namespace bv {

const TDeclaration<TServiceDescription>& TServiceDescription::Declaration()
{
    static const auto d = [] {
        using S = TServiceDescription;
        TDeclaration<S> d("tblServiceDescription");
        d.Reference = true;
        d.Text("Description", &S::Description, cfUnique).Boolean("IsDefault", &S::IsDefault).Integer("OrganizationID", &S::OrganizationID);
        return d;
    }();
    return d;
}

void TServiceDescription::SetAsDefault()
{
    // One default per organisation: the others of this organisation only.
    TmgrServiceDescription list;
    list.Flt()->OrganizationID = OrganizationID;
    list.Load();
    for (int i = 0; i < list.GetCount(); ++i) {
        TServiceDescription* other = list.GetItem(i);
        if (other->ID != ID && other->OrganizationID == OrganizationID && other->IsDefault) {
            other->IsDefault = false;
            other->SetChanged();
        }
    }
    list.Save();
}

const TFilterDeclaration<TfltServiceDescription, TServiceDescription>& TfltServiceDescription::Criteria()
{
    static const auto d = [] {
        using F = TfltServiceDescription;
        TFilterDeclaration<F, TServiceDescription> d;
        d.Tri(&F::IsDefault, QStringLiteral("  IsDefault = 'Y'"), QStringLiteral("  IsDefault = 'N'"),
              [](const TServiceDescription& s) { return s.IsDefault; })
            .Equal("OrganizationID", &F::OrganizationID, [](const TServiceDescription& s) { return s.OrganizationID; });
        return d;
    }();
    return d;
}

void TfltServiceDescription::Clear()
{
    IsDefault = bfUnfiltered;
    OrganizationID = 0;
}

TServiceDescription* TmgrServiceDescription::DefaultServiceDescription(int customerDescriptionID) const
{
    if (customerDescriptionID != 0)
        return Find([&](const TServiceDescription& s) { return s.ID == customerDescriptionID; });
    return Find([](const TServiceDescription& s) { return s.IsDefault; });
}

TServiceDescription* TmgrServiceDescription::ObjectByDescription(const QString& description)
{
    Load();
    return Find([&](const TServiceDescription& s) { return s.Description == description; });
}

const TDeclaration<TServiceCharge>& TServiceCharge::Declaration()
{
    static const auto d = [] {
        using S = TServiceCharge;
        TDeclaration<S> d("tblServiceCharge");
        d.Reference = true;
        d.Text("Description", &S::Description, cfUnique)
            .Enum<TChargeType, QString>(
                "ChargeType", &S::ChargeType, [](TChargeType t) { return t == ctFixed ? QStringLiteral("F") : QStringLiteral("P"); },
                [](const TBASEField& f) { return f.AsString() == QLatin1String("F") ? ctFixed : ctPercent; }, ctPercent)
            .Real("PercentValue", &S::PercentValue)
            .Real("FixedValue", &S::FixedValue)
            .Boolean("ApplyTaxLevel1", &S::ApplyTaxLevel1)
            .Boolean("ApplyTaxLevel2", &S::ApplyTaxLevel2)
            .Boolean("ApplyTaxLevel3", &S::ApplyTaxLevel3)
            .Boolean("ApplyTaxLevel4", &S::ApplyTaxLevel4)
            .Integer("OrganizationID", &S::OrganizationID);
        return d;
    }();
    return d;
}

double TServiceCharge::ChargeOn(double base) const
{
    if (ChargeType == ctPercent)
        return PercentValue / 100.0 * base;
    return base <= FixedValue ? base : FixedValue;
}

double TServiceCharge::CalculateSuiteOrder(QSuiteOrderSummary& summary, int orderType)
{
    const auto type = orderType == soEventDayOrder ? soEventDayOrder : soAdvanceDayOrder;
    QSuiteOrder* order = summary.Order(type);
    ID = order->ServiceChargeID;
    if (ID == 0)
        return 0;
    Reload();
    if (!DB()->IsLoaded())
        return 0;
    TOrganization organization;
    organization.ID = OrganizationID;
    const bool ignoreDiscount = OrganizationID != 0 && organization.GetSystemOptionByID_Query(114) == QLatin1String("Y");
    const TSuiteOrderTotals t = summary.Totals(OrderSetOf(type));
    const double amount = RoundCents(ChargeOn(ignoreDiscount ? t.Items : t.Items - t.Discount));
    order->ServiceChargeAmount = amount;
    return amount;
}

QString TServiceCharge::GetValueAsString() const
{
    return ChargeValueText(ChargeType == ctFixed, PercentValue, FixedValue);
}

const TFilterDeclaration<TfltServiceCharge, TServiceCharge>& TfltServiceCharge::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltServiceCharge, TServiceCharge> d;
        d.Equal("OrganizationID", &TfltServiceCharge::OrganizationID, [](const TServiceCharge& s) { return s.OrganizationID; });
        return d;
    }();
    return d;
}

TServiceCharge* TmgrServiceCharge::ObjectByDescription(const QString& description)
{
    Load();
    return Find([&](const TServiceCharge& s) { return s.Description == description; });
}

bool ServiceDescriptionNameExists(int id, const QString& text)
{
    return Exists<TServiceDescription>(id, QStringLiteral("Description"), text);
}

bool ServiceChargeNameExists(int id, const QString& text)
{
    return Exists<TServiceCharge>(id, QStringLiteral("Description"), text);
}

} // namespace bv
