#include "objects/stock/stock_list.h"

#include "framework/sql_builder.h"
#include "objects/stock/stock_declared.h"

#include <algorithm>

namespace bv {

namespace {

using F = TfltStock;

} // namespace

void TfltStock::Clear()
{
    const TBooleanFilter pluExists = PLUExists;
    const QString codeOrDescription = CodeOrDescription;
    *this = TfltStock();
    PLUExists = pluExists;
    CodeOrDescription = codeOrDescription;
}

const TFilterDeclaration<TfltStock, TStock>& TfltStock::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<F, TStock> d;
        d.IDList("ID", &F::IDs, [](const TStock& s) { return s.ID; })
            .IDList("PLU", &F::PLUs, [](const TStock& s) { return s.PLU; })
            .Add({[](const F& f) { return !f.NotIDs.trimmed().isEmpty(); },
                  [](const F& f, BoSql& s) { NotInIDListCondition(s, QStringLiteral("ID"), f.NotIDs); },
                  [](const F& f, const TStock& s) { return ParseIDList(f.NotIDs).isEmpty() || !IDInIDList(s.ID, f.NotIDs); }})
            .Equal("DS_SupplierID", &F::DefSupplierID, [](const TStock& s) { return s.DS_SupplierID; })
            .Equal("CategoryID", &F::CategoryID, [](const TStock& s) { return s.CategoryID; })
            // Categories and groups are another folder's tables: these criteria have SQL only.
            .Add({[](const F& f) { return f.GroupID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( CategoryID in ( select ID from tblCategory where GroupID = ? ) )"), f.GroupID);
                  },
                  nullptr})
            .IDList("CategoryID", &F::CategoryIDs, [](const TStock& s) { return s.CategoryID; })
            .Add({[](const F& f) { return f.OrganizationID != 0; },
                  [](const F& f, BoSql& s) { s.Add(QStringLiteral("  ( ") + OrganizationCategoriesSQL() + QStringLiteral(" )"), f.OrganizationID); },
                  nullptr})
            .Like("Code", &F::Code, [](const TStock& s) { return s.Code; })
            .Add({[](const F& f) { return !f.CodeOrDescription.isEmpty(); },
                  [](const F& f, BoSql& s) {
                      BoSql code, description;
                      LikeCondition(code, QStringLiteral("Code"), f.CodeOrDescription);
                      LikeCondition(description, QStringLiteral("Description"), f.CodeOrDescription);
                      s.Add(QStringLiteral("  (") + code.Lines().first() + QStringLiteral(" or ") + description.Lines().first()
                                + QStringLiteral(")"))
                          .Bind(code.Values().first())
                          .Bind(description.Values().first());
                  },
                  [](const F& f, const TStock& s) { return s.HasCodeOrDescriptionMatch(f.CodeOrDescription); }})
            .Equal("PLU", &F::PLU, [](const TStock& s) { return s.PLU; })
            .Tri(&F::PLUExists, "  ( COALESCE( PLU, 0 ) <> 0 )", "  ( COALESCE( PLU, 0 ) = 0 )",
                 [](const TStock& s) { return s.PLU != 0; })
            .Tri(&F::Saleable, "  ( Saleable = 'Y' )", "  ( Saleable <> 'Y' )", [](const TStock& s) { return s.Saleable; })
            .Tri(&F::Chargeable, "  ( ChargeableParentID <> 0 ) ", "  ( ChargeableParentID = 0 ) ",
                 [](const TStock& s) { return s.IsChargeableQuick(); })
            .Equal("ChargeableItemID", &F::ChargeableItemID, [](const TStock& s) { return s.ChargeableItemID; });
        DeclareStockTypeCriteria(d, QStringLiteral("StockType"));
        d.Tri(&F::IsDeleted, "  ( COALESCE( IsDeleted, 'N' ) = 'Y' )", "  ( COALESCE( IsDeleted, 'N' ) = 'N' )",
              [](const TStock& s) { return s.IsDeleted; })
            .Tri(&F::StringPLU, "  ( StringPLU = 'Y' )", "  ( StringPLU <> 'Y' )", [](const TStock& s) { return s.StringPLU; })
            .Tri(&F::SystemPLU, "  ( PLU >= 19000 )", "  ( PLU < 19000 )", [](const TStock& s) { return s.PLU >= 19000; })
            // One whole barcode of the item's ";" list, in SQL as in memory.
            .Add({[](const F& f) { return !f.Barcode.isEmpty(); },
                  [](const F& f, BoSql& s) {
                      LikeCondition(s, QStringLiteral("(';' || COALESCE(Barcode, '') || ';')"), QLatin1Char(';') + f.Barcode + QLatin1Char(';'));
                  },
                  [](const F& f, const TStock& s) { return s.Barcodes->Codes().contains(f.Barcode, Qt::CaseInsensitive); }})
            .Equal("RetailID", &F::RetailID, [](const TStock& s) { return s.RetailID; });
        return d;
    }();
    return d;
}

void TmgrStock::OrderSQL(BoSql& sql) const
{
    switch (Flt()->OrderBy) {
    case 1: sql.Add(QStringLiteral("  ORDER BY Code ")); break;
    case 2: sql.Add(QStringLiteral("  ORDER BY Description ")); break;
    case 3: sql.Add(QStringLiteral("  ORDER BY PLU ")); break;
    default: break;
    }
}

TStock* TmgrStock::ObjectByCode(const QString& code)
{
    Load();
    return Find([&](const TStock& s) { return s.Code == code; });
}

TStock* TmgrStock::ObjectByDescription(const QString& text)
{
    Load();
    return Find([&](const TStock& s) { return s.Description == text; });
}

TStock* TmgrStock::ObjectByBarcode(const QString& code)
{
    Load();
    return Find([&](const TStock& s) { return s.Barcodes->Codes().contains(code); });
}

TStock* TmgrStock::ObjectBySystemPLU(int plu)
{
    Load();
    return Find([&](const TStock& s) { return s.PLU == plu; });
}

TStock* TmgrStock::ObjectByPLU_Department(int plu, int departmentID) const
{
    if (departmentID < 0)
        return nullptr;
    return Find([&](const TStock& s) { return s.PLU == plu && s.DepartmentID == departmentID; });
}

TStock* TmgrStock::ObjectByPLU_Organization(int plu, int organizationID) const
{
    return Find([&](const TStock& s) {
        return s.PLU == plu && s.DepartmentID == 0 && StockOrganizationID(s.CategoryID) == organizationID;
    });
}

QString TmgrStock::StockNames() const { return DescriptionsOf<TStock>(*this); }

void TmgrStock::SortByDescription() { SortItemsByDescription<TStock>(items_); }

// ---- Codes and PLUs

namespace {
BoSql NotDeleted() { return BoSql{QStringLiteral("and (COALESCE(IsDeleted, 'N') = 'N')")}; }
} // namespace

bool StockCodeExists(int id, const QString& code)
{
    return DeclaredValueExists(QStringLiteral("tblStock"), QStringLiteral("Code"), code, id, NotDeleted());
}

bool StockPLUExists_ByOrganization(int id, int plu, int organizationID)
{
    BoSql extra = NotDeleted();
    extra.Add(QStringLiteral("and (") + OrganizationCategoriesSQL() + QStringLiteral(")"), organizationID)
        .Add(QStringLiteral("and (COALESCE(DepartmentID,0) = 0)"));
    return DeclaredValueExists(QStringLiteral("tblStock"), QStringLiteral("PLU"), plu, id, extra);
}

bool StockPLUExists_ByDepartment(int id, int plu, int departmentID)
{
    BoSql extra = NotDeleted();
    extra.Add(QStringLiteral("and (COALESCE(DepartmentID,0) = ?)"), departmentID);
    return DeclaredValueExists(QStringLiteral("tblStock"), QStringLiteral("PLU"), plu, id, extra);
}

int StockOrganizationID(int categoryID)
{
    if (categoryID == 0)
        return 0;
    return BoScalar(QStringLiteral("StockOrganizationID"),
                    BoSql{QStringLiteral("select G.OrganizationID as OrganizationID from tblCategory C, tblGroup G where C.ID = ? and G.ID = C.GroupID")}
                        .Bind(categoryID),
                    QStringLiteral("OrganizationID"))
        .toInt();
}

std::unique_ptr<TStock> CreateGenericStock(int categoryID, const QString& categoryDescription)
{
    auto s = std::make_unique<TStock>();
    s->StockType = stGeneric;
    s->CategoryID = categoryID;
    s->IsDeleted = true;
    s->Description = categoryDescription + QStringLiteral(" (GENERIC)");
    s->ShortDescription = s->Description.leftJustified(16, QLatin1Char(' '), true);
    s->Save();
    return s;
}

QString StockDescriptionByPLU_Department(int plu, bool shortText, int departmentID, int organizationID)
{
    QString result = QStringLiteral("PLU Number : ") + QString::number(plu);
    TmgrStock list;
    list.Flt()->PLUs = QString::number(plu);
    list.Flt()->TypeGeneric = bfUnfiltered;
    list.Flt()->TypeRetail = bfUnfiltered;
    list.Load();
    TStock* item = nullptr;
    if (plu < 19000) {
        item = list.ObjectByPLU_Department(plu, departmentID);
        if (!item)
            item = list.ObjectByPLU_Organization(plu, organizationID);
    } else {
        item = list.ObjectBySystemPLU(plu);
    }
    if (item)
        result = shortText ? item->ShortDescription : item->Description;
    return result;
}

} // namespace bv
