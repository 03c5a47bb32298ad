#include "objects/sales/card_limit.h"

#include "objects/venue/system_option.h"

namespace bv {

const TDeclaration<TCreditcardTypeLimit>& TCreditcardTypeLimit::Declaration()
{
    static const auto d = [] {
        using L = TCreditcardTypeLimit;
        TDeclaration<L> d("tblCreditcardTypeLimit");
        d.Reference = true;
        d.Text("Description", &L::Description)
            .Text("ProtobaseDescription", &L::ProtobaseDescription)
            .Real("\"Limit\"", &L::Limit) // a reserved word
            .Boolean("DisplayWarning", &L::DisplayWarning)
            .Integer("LocationID", &L::LocationID);
        return d;
    }();
    return d;
}

const TFilterDeclaration<TfltCreditcardTypeLimit, TCreditcardTypeLimit>& TfltCreditcardTypeLimit::Criteria()
{
    static const auto d = [] {
        using F = TfltCreditcardTypeLimit;
        TFilterDeclaration<F, TCreditcardTypeLimit> d;
        d.IDList("ID", &F::IDList, [](const TCreditcardTypeLimit& l) { return l.ID; })
            // Bracketed whole, so it holds together with the ID list. The locations' table is
            // read only here: this criterion has no in-memory twin until locations are objects.
            .Add({[](const F& f) { return f.OrganizationID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( (LocationID = 0) or LocationID in ( select ID from tblLocation where DepartmentID in "
                                           "( select ID from tblDepartment where OrganizationID = ? ) ) )"),
                            f.OrganizationID);
                  },
                  nullptr});
        return d;
    }();
    return d;
}

void TfltCreditcardTypeLimit::Clear()
{
    IDList.clear();
    OrganizationID = 0;
}

TCreditcardTypeLimit* TmgrCreditcardTypeLimit::ObjectByDescription(const QString& name)
{
    Load();
    return Find([&](const TCreditcardTypeLimit& l) { return l.ProtobaseDescription == name && l.LocationID == 0; });
}

TCreditcardTypeLimit* TmgrCreditcardTypeLimit::ObjectByDescriptionLocation(const QString& name, int locationID)
{
    Load();
    if (auto* l = Find([&](const TCreditcardTypeLimit& l) { return l.ProtobaseDescription == name && l.LocationID == locationID; }))
        return l;
    return ObjectByDescription(name);
}

const TDeclaration<TCreditCardConfig>& TCreditCardConfig::Declaration()
{
    static const auto d = [] {
        using C = TCreditCardConfig;
        TDeclaration<C> d("tblCreditCardConfig");
        d.Reference = true;
        d.KeyWhere = [](const C& c, BoSql& sql) {
            if (c.Code != -1)
                sql.Add(QStringLiteral("  (Code = ?)"), c.Code);
        };
        d.Integer("Code", &C::Code)
            .Text("Description", &C::Description, cfUnique)
            .Text("Mask", &C::Mask)
            .Text("Path", &C::Path)
            .Text("Directory", &C::Directory)
            .Integer("ItemCode", &C::ItemCode)
            .Text("ItemText", &C::ItemText)
            .Boolean("IsDefault", &C::IsDefault)
            .Integer("TerminalID", &C::TerminalID);
        return d;
    }();
    return d;
}

void TCreditCardConfig::Clear()
{
    TDeclaredObject::Clear();
    Code = -1;
    Mask = QStringLiteral("____****____****");
    ItemCode = 1;
    ItemText = QStringLiteral("SALE");
}

void TCreditCardConfig::LoadAsDefault()
{
    Clear();
    const QString option = SystemOptionValueByID(SystemOptionID::CreditCardConfig);
    if (option.trimmed().isEmpty())
        return;
    ID = IntegerOrZero(option);
    Load();
}

const TFilterDeclaration<TfltCreditCardConfig, TCreditCardConfig>& TfltCreditCardConfig::Criteria()
{
    static const auto d = [] {
        using F = TfltCreditCardConfig;
        TFilterDeclaration<F, TCreditCardConfig> d;
        d.IDList("ID", &F::IDList, [](const TCreditCardConfig& c) { return c.ID; })
            .Like("Description", &F::DescriptionLike, [](const TCreditCardConfig& c) { return c.Description; });
        return d;
    }();
    return d;
}

void TfltCreditCardConfig::Clear()
{
    IDList.clear();
    DescriptionLike.clear();
}

TCreditCardConfig* TmgrCreditCardConfig::ObjectByDescription(const QString& description)
{
    Load();
    return Find([&](const TCreditCardConfig& c) { return c.Description == description; });
}

bool CreditCardConfigNameExists(int id, const QString& name)
{
    return Exists<TCreditCardConfig>(id, QStringLiteral("Description"), name);
}

bool CreditCardConfigIDExists(int id, int otherID) { return DeclaredValueExists("tblCreditCardConfig", "ID", otherID, id); }

} // namespace bv
