#include "objects/sales/currency.h"

#include "framework/common_convert.h"

namespace bv {

const TDeclaration<TCurrencyFormat>& TCurrencyFormat::Declaration()
{
    static const auto d = [] {
        TDeclaration<TCurrencyFormat> d("tblCurrencyFormat");
        d.Reference = true;
        d.Text("Format", &TCurrencyFormat::Format).Text("Description", &TCurrencyFormat::Description, cfUnique);
        return d;
    }();
    return d;
}

void TCurrencyFormat::Clear()
{
    TDeclaredObject::Clear();
    Code.clear();
}

void TCurrencyFormat::Assign(const TBASEObject* source)
{
    if (auto* o = dynamic_cast<const TCurrencyFormat*>(source))
        Code = o->Code;
    TDeclaredObject::Assign(source);
}

TCurrencyFormat* TmgrCurrencyFormat::ObjectByCode(const QString& code)
{
    Load();
    return Find([&](const TCurrencyFormat& f) { return f.Code == code; });
}

const TDeclaration<TCurrency>& TCurrency::Declaration()
{
    static const auto d = [] {
        using C = TCurrency;
        TDeclaration<C> d("tblCurrency");
        d.Reference = true;
        d.Integer("LogicalID", &C::LogicalID, cfUnique)
            .Text("Name", &C::Name, cfUnique)
            .Text("Symbol", &C::Symbol)
            .Object("FormatID", &C::Format, cfEager)
            .Text("InternationalSymbol", &C::InternationalSymbol)
            .Object("InternationalFormatID", &C::InternationalFormat, cfEager)
            .Integer("DecimalPlaces", &C::DecimalPlaces);
        return d;
    }();
    return d;
}

void TCurrency::Clear()
{
    TDeclaredObject::Clear();
    DecimalPlaces = 2;
    Code.clear();
}

void TCurrency::Assign(const TBASEObject* source)
{
    if (auto* o = dynamic_cast<const TCurrency*>(source))
        Code = o->Code;
    TDeclaredObject::Assign(source);
}

QString TCurrency::DisplayAmount(double amount, int places) const
{
    return TCommonConvert::FloatToNPlaceString(amount, places < 0 ? DecimalPlaces : places);
}

QString TCurrency::FormatAmountString(const QString& text) const
{
    const QString& f = Format->Format;
    if (f == QLatin1String("#1.1"))
        return Symbol + text;
    if (f == QLatin1String("# 1.1"))
        return Symbol + QStringLiteral("  ") + text;
    if (f == QLatin1String("1.1#"))
        return text + Symbol;
    if (f == QLatin1String("1.1 #"))
        return text + QStringLiteral("  ") + Symbol;
    return text;
}

TCurrency* TmgrCurrency::ObjectByCode(const QString& code)
{
    Load();
    return Find([&](const TCurrency& c) { return c.Code == code; });
}

bool CurrencyNameExists(int id, const QString& name) { return Exists<TCurrency>(id, QStringLiteral("Name"), name); }
bool CurrencyLogicalIDExists(int id, int logicalID) { return Exists<TCurrency>(id, QStringLiteral("LogicalID"), logicalID); }
bool CurrencyFormatNameExists(int id, const QString& text)
{
    return Exists<TCurrencyFormat>(id, QStringLiteral("Description"), text);
}

} // namespace bv
