#include "objects/venue/external_order.h"

#include "framework/common_convert.h"
#include "framework/common_math.h"
#include "objects/venue/system_option.h"

#include <QRegularExpression>

namespace bv {

namespace {

// What every setting and the customer share: a reference thing whose alternate-key load reads
// the first row not deleted.
template <class T>
TDeclaration<T> SettingDeclaration(const char* table, bool logicalDelete)
{
    TDeclaration<T> d(QString::fromLatin1(table));
    d.Reference = true;
    d.LogicalDelete = logicalDelete;
    d.AuditKind = logicalDelete ? TDeleteKind::IsDeleted : TDeleteKind::Nothing;
    d.KeyWhere = [](const T&, BoSql& sql) { sql.Add(QStringLiteral(" (COALESCE(IsDeleted,'N') <> 'Y')")); };
    return d;
}

} // namespace

const TDeclaration<TExternalOrderChannel>& TExternalOrderChannel::Declaration()
{
    static const auto d = [] {
        using C = TExternalOrderChannel;
        auto d = SettingDeclaration<C>("tblExternalOrderChannel", true);
        d.Text("Description", &C::Description)
            .Object("LocationID", &C::Location, cfEager)
            .Object("OrganizationID", &C::Organization, cfEager)
            .Boolean("IsDefault", &C::IsDefault)
            .Boolean("IsDeleted", &C::IsDeleted);
        return d;
    }();
    return d;
}

TExternalOrderChannel* TmgrExternalOrderChannel::DefaultObject(int)
{
    Load();
    return Find([](const TExternalOrderChannel& c) { return c.IsDefault; });
}

const TDeclaration<TExternalOrderFreightType>& TExternalOrderFreightType::Declaration()
{
    static const auto d = [] {
        using F = TExternalOrderFreightType;
        auto d = SettingDeclaration<F>("tblExternalOrderFreightType", false);
        d.Text("Description", &F::Description)
            .Real("Value", &F::Value)
            .Object("OrganizationID", &F::Organization, cfEager)
            .Boolean("IsDeleted", &F::IsDeleted);
        return d;
    }();
    return d;
}

double TExternalOrderFreightType::CalculateExternalOrder(IExternalOrder& order)
{
    ID = order.FreightTypeID();
    Reload();
    if (DB()->IsLoaded())
        order.SetFreightAmount(Value);
    return 0;
}

const TDeclaration<TExternalOrderShippingType>& TExternalOrderShippingType::Declaration()
{
    static const auto d = [] {
        using S = TExternalOrderShippingType;
        auto d = SettingDeclaration<S>("tblExternalOrderShippingType", true);
        d.Text("Description", &S::Description)
            .Object("ExternalOrderFreightTypeID", &S::FreightType, cfEager)
            .Object("OrganizationID", &S::Organization, cfEager)
            .Boolean("IsDeleted", &S::IsDeleted);
        return d;
    }();
    return d;
}

const TDeclaration<TExternalOrderDiscount>& TExternalOrderDiscount::Declaration()
{
    static const auto d = [] {
        using D = TExternalOrderDiscount;
        auto d = SettingDeclaration<D>("tblExternalOrderDiscount", false);
        d.Text("Description", &D::Description)
            .Enum<TChargeType, QString>(
                "ChargeType", &D::ChargeType, [](TChargeType t) { return t == ctFixed ? QStringLiteral("F") : QStringLiteral("P"); },
                [](const TBASEField& f) { return f.AsString() == QLatin1String("F") ? ctFixed : ctPercent; }, ctPercent)
            .Real("PercentValue", &D::PercentValue)
            .Real("FixedValue", &D::FixedValue)
            .Object("OrganizationID", &D::Organization, cfEager)
            .Boolean("IsDeleted", &D::IsDeleted);
        return d;
    }();
    return d;
}

QString TExternalOrderDiscount::GetValueAsString() const
{
    return ChargeType == ctFixed ? QStringLiteral("$") + TCommonConvert::FloatToString(FixedValue)
                                 : TCommonConvert::FloatToString(PercentValue) + QStringLiteral("%");
}

double TExternalOrderDiscount::CalculateExternalOrder(IExternalOrder& order)
{
    ID = order.DiscountID();
    Reload();
    double amount = 0;
    if (!DB()->IsLoaded()) {
        amount = order.GetTotalOrderDiscountAmount();
    } else {
        const bool excludingTax = Organization->ID != 0 && Organization->GetSystemOptionByID_Query(SystemOptionID::OrderDiscountExcludingTax) == QLatin1String("Y");
        double base = 0;
        for (const auto& line : order.Lines())
            if (!line.Removed && line.Discountable)
                base += excludingTax ? line.PriceExcludingTax : line.PriceIncludingTax;
        base = TCommonMath::RoundDecimal(base, 2);
        amount = ChargeType == ctPercent ? PercentValue / 100 * base : (base > FixedValue ? FixedValue : base);
    }
    order.ApplyDiscount(amount, false);
    return amount;
}

const TDeclaration<TExternalOrderTaxConfiguration>& TExternalOrderTaxConfiguration::Declaration()
{
    static const auto d = [] {
        using T = TExternalOrderTaxConfiguration;
        auto d = SettingDeclaration<T>("tblExternalOrderTaxConfiguration", false);
        d.Text("Description", &T::Description)
            .Text("CountryStateIDList", &T::CountryStateIDList)
            .Integer("AppliedTaxLevel1ID", &T::AppliedTaxLevel1ID)
            .Integer("AppliedTaxLevel2ID", &T::AppliedTaxLevel2ID)
            .Integer("AppliedTaxLevel3ID", &T::AppliedTaxLevel3ID)
            .Integer("AppliedTaxLevel4ID", &T::AppliedTaxLevel4ID)
            .Object("OrganizationID", &T::Organization, cfEager)
            .Boolean("IsDeleted", &T::IsDeleted);
        return d;
    }();
    return d;
}

namespace {

QStringList StateItems(const QString& list)
{
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    return list.split(separators, Qt::SkipEmptyParts);
}

} // namespace

bool TExternalOrderTaxConfiguration::IDExistsInCountryStateIDList(int id) const
{
    for (const QString& item : StateItems(CountryStateIDList)) {
        bool ok = false;
        if (item.toInt(&ok) == id && ok)
            return true;
    }
    return false;
}

QString TExternalOrderTaxConfiguration::AppendIDToCountryStateIDList(int id) const
{
    return CountryStateIDList.isEmpty() ? QString::number(id) : CountryStateIDList + QLatin1Char(',') + QString::number(id);
}

QString TExternalOrderTaxConfiguration::DeleteIDFromCountryStateIDList(int id) const
{
    QStringList items = StateItems(CountryStateIDList);
    for (int i = 0; i < items.size(); ++i) {
        bool ok = false;
        if (items[i].toInt(&ok) == id && ok) {
            items.removeAt(i);
            break;
        }
    }
    return items.join(QLatin1Char(','));
}

bool ExternalOrderFreightTypeNameExists(int id, const QString& name)
{
    return DeclaredValueExists(QStringLiteral("tblExternalOrderFreightType"), QStringLiteral("Description"), name, id);
}

bool ExternalOrderDiscountNameExists(int id, const QString& name)
{
    return DeclaredValueExists(QStringLiteral("tblExternalOrderDiscount"), QStringLiteral("Description"), name, id);
}

// ---- Customers

const TDeclaration<TExternalOrderCustomer>& TExternalOrderCustomer::Declaration()
{
    static const auto d = [] {
        using C = TExternalOrderCustomer;
        auto d = SettingDeclaration<C>("tblExternalOrderCustomer", true);
        const std::pair<const char*, QString C::*> leading[] = {
            {"Name", &C::Name}, {"ReferenceNumber", &C::ReferenceNumber},
            {"Contact1Name", &C::Contact1Name}, {"Contact1Phone", &C::Contact1Phone}, {"Contact1Mobile", &C::Contact1Mobile},
            {"Contact1Fax", &C::Contact1Fax}, {"Contact1Email", &C::Contact1Email},
            {"Contact2Name", &C::Contact2Name}, {"Contact2Phone", &C::Contact2Phone}, {"Contact2Mobile", &C::Contact2Mobile},
            {"Contact2Fax", &C::Contact2Fax}, {"Contact2Email", &C::Contact2Email},
            {"Contact3Name", &C::Contact3Name}, {"Contact3Phone", &C::Contact3Phone}, {"Contact3Mobile", &C::Contact3Mobile},
            {"Contact3Fax", &C::Contact3Fax}, {"Contact3Email", &C::Contact3Email},
            {"BillToAddressLine1", &C::BillToAddressLine1}, {"BillToAddressLine2", &C::BillToAddressLine2},
            {"BillToAddressLine3", &C::BillToAddressLine3}};
        for (auto [name, member] : leading)
            d.Text(QString::fromLatin1(name), member);
        d.Integer("BillToStateID", &C::BillToStateID)
            .Text("BillToZipCode", &C::BillToZipCode)
            .Text("BillToContactNumber", &C::BillToContactNumber)
            .Text("ShipToAddressLine1", &C::ShipToAddressLine1)
            .Text("ShipToAddressLine2", &C::ShipToAddressLine2)
            .Text("ShipToAddressLine3", &C::ShipToAddressLine3)
            .Integer("ShipToStateID", &C::ShipToStateID)
            .Text("ShipToZipCode", &C::ShipToZipCode)
            .Text("ShipToContactNumber", &C::ShipToContactNumber)
            .Text("Notes", &C::Notes)
            .Boolean("IsDeleted", &C::IsDeleted)
            .Object("ExternalOrderTaxConfigurationID", &C::TaxConfiguration, cfEager)
            .Object("OrganizationID", &C::Organization, cfEager);
        return d;
    }();
    return d;
}

bool TExternalOrderCustomer::ReferenceNumberExists() const
{
    return DeclaredValueExists(QStringLiteral("tblExternalOrderCustomer"), QStringLiteral("ReferenceNumber"), ReferenceNumber, ID);
}

void TExternalOrderCustomer::GenerateUniqueReferenceNumber()
{
    const QVariant last = BoScalar(QStringLiteral("LastReferenceNumber"),
                                   BoSql{QStringLiteral("select ReferenceNumber from tblExternalOrderCustomer where ID in ("),
                                         QStringLiteral("select max(ID) from tblExternalOrderCustomer )")},
                                   QStringLiteral("ReferenceNumber"));
    ReferenceNumber = last.toString().isEmpty() ? QStringLiteral("0") : last.toString();
    do
        ReferenceNumber = TCommonConvert::AlphaNumericIncrement(ReferenceNumber);
    while (ReferenceNumberExists());
}

} // namespace bv
