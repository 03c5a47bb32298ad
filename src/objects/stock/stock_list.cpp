#include "objects/stock/stock_list.h"

#include "framework/sql_builder.h"
#include "objects/stock/stock_category.h"
#include "objects/stock/stock_declared.h"
#include "objects/stock/stock_department.h"
#include "objects/stock/stock_stock_family.h"
#include "objects/stock/stock_supplier.h"

#include <algorithm>

namespace bv {

namespace {

using F = TfltStock;

bool InFamily(const TStock& s, int familyID)
{
    return const_cast<TStock&>(s).CreateFamilies().ObjectByFamilyID(familyID) != nullptr;
}

void FamilyCondition(BoSql& s, int familyID)
{
    s.Add(QStringLiteral("  ( ID in ( select StockID from tblStockFamilyItem where FamilyID = ? ) )"), familyID);
}

// Whether the select counts a row for the item. The stock-supplier and override rows are read
// as stored, whatever the item's type (its own lists are read for some types only).
bool ItemHasRow(const QString& label, BoSql sql)
{
    return BoScalar(label, sql, QStringLiteral("N")).toInt() > 0;
}

bool HasStockSupplier(const TStock& s, int supplierID)
{
    return ItemHasRow(QStringLiteral("TfltStock.AnySupplier"),
                      BoSql{QStringLiteral("select count(*) as N from tblStockSupplier where StockID = ? and SupplierID = ?")}
                          .Bind(s.ID)
                          .Bind(supplierID));
}

bool OverrideBuysFrom(const TStock& s, int departmentID, int supplierID)
{
    return ItemHasRow(QStringLiteral("TfltStock.DefSupplier"),
                      BoSql{QStringLiteral("select count(*) as N from tblStockDepartmentOverride O, tblStockSupplier SS"
                                           " where O.StockID = ? and O.DepartmentID = ? and SS.ID = O.StockSupplierID and SS.SupplierID = ?")}
                          .Bind(s.ID)
                          .Bind(departmentID)
                          .Bind(supplierID));
}

bool HasSupplierCode(const TStock& s, const QString& text)
{
    auto q = BoExecute(QStringLiteral("TfltStock.SupplierCode"),
                       BoSql{QStringLiteral("select SupplierCode from tblStockSupplier where StockID = ?")}.Bind(s.ID));
    for (q->First(); !q->Eof(); q->Next())
        if (q->Field(0).AsString().contains(text, Qt::CaseInsensitive))
            return true;
    return false;
}

bool InQuantityFamily(const TStock& s, int familyID)
{
    return BoScalar(QStringLiteral("TfltStock.QuantityFamily"),
                    BoSql{QStringLiteral("select count(*) as N from tblStockQuantityFamilyItem where FamilyID = ? and StockID = ?")}
                        .Bind(familyID)
                        .Bind(s.ID),
                    QStringLiteral("N"))
               .toInt()
        > 0;
}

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
            .Add({[](const F& f) { return f.AnySupplierID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( ID in ( select StockID from tblStockSupplier where SupplierID = ? ) )"), f.AnySupplierID);
                  },
                  [](const F& f, const TStock& s) { return HasStockSupplier(s, f.AnySupplierID); }})
            .Add({[](const F& f) { return f.DefSupplierID != 0; },
                  [](const F& f, BoSql& s) {
                      if (f.DepartmentID == 0) {
                          s.Add(QStringLiteral("  ( DS_SupplierID = ? )"), f.DefSupplierID);
                          return;
                      }
                      s.Add(QStringLiteral("  ( ( DS_SupplierID = ? ) OR ( ID in ( select StockID from tblStockDepartmentOverride"
                                           " where DepartmentID = ? and StockSupplierID in ( select ID from tblStockSupplier"
                                           " where SupplierID = ? ) ) ) )"))
                          .Bind(f.DefSupplierID)
                          .Bind(f.DepartmentID)
                          .Bind(f.DefSupplierID);
                  },
                  [](const F& f, const TStock& s) {
                      return s.DS_SupplierID == f.DefSupplierID
                          || (f.DepartmentID != 0 && OverrideBuysFrom(s, f.DepartmentID, f.DefSupplierID));
                  }})
            .Equal("CategoryID", &F::CategoryID, [](const TStock& s) { return s.CategoryID; })
            .Add({[](const F& f) { return f.GroupID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( CategoryID in ( select ID from tblCategory where GroupID = ? ) )"), f.GroupID);
                  },
                  [](const F& f, const TStock& s) { return s.GetCategoryGroupID() == f.GroupID; }})
            .IDList("CategoryID", &F::CategoryIDs, [](const TStock& s) { return s.CategoryID; })
            .Add({[](const F& f) { return f.OrganizationID != 0; },
                  [](const F& f, BoSql& s) { s.Add(QStringLiteral("  ( ") + OrganizationCategoriesSQL() + QStringLiteral(" )"), f.OrganizationID); },
                  [](const F& f, const TStock& s) { return s.GetCategoryOrganizationID() == f.OrganizationID; }})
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
            // Without EitherFamily an item must be in each family given; with it, in either.
            .Add({[](const F& f) { return f.FamilyID != 0 || f.Family2ID != 0; },
                  [](const F& f, BoSql& s) {
                      if (f.EitherFamily && f.FamilyID != 0 && f.Family2ID != 0) {
                          s.Add(QStringLiteral("  ( ( ID in ( select StockID from tblStockFamilyItem where FamilyID = ? ) ) OR"
                                               " ( ID in ( select StockID from tblStockFamilyItem where FamilyID = ? ) ) )"))
                              .Bind(f.FamilyID)
                              .Bind(f.Family2ID);
                          return;
                      }
                      for (int family : {f.FamilyID, f.Family2ID})
                          if (family != 0)
                              FamilyCondition(s, family);
                  },
                  [](const F& f, const TStock& s) {
                      const bool first = f.FamilyID == 0 || InFamily(s, f.FamilyID);
                      const bool second = f.Family2ID == 0 || InFamily(s, f.Family2ID);
                      if (f.EitherFamily && f.FamilyID != 0 && f.Family2ID != 0)
                          return InFamily(s, f.FamilyID) || InFamily(s, f.Family2ID);
                      return first && second;
                  }})
            .Add({[](const F& f) { return f.QuantityFamilyID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( ID in ( select StockID from tblStockQuantityFamilyItem where FamilyID = ? ) )"),
                            f.QuantityFamilyID);
                  },
                  [](const F& f, const TStock& s) { return InQuantityFamily(s, f.QuantityFamilyID); }})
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
            .Equal("RetailID", &F::RetailID, [](const TStock& s) { return s.RetailID; })
            .Add({[](const F& f) { return !f.SupplierCode.isEmpty(); },
                  [](const F& f, BoSql& s) {
                      BoSql code;
                      LikeCondition(code, QStringLiteral("SupplierCode"), f.SupplierCode);
                      s.Add(QStringLiteral("  ( ID in ( select StockID from tblStockSupplier where") + code.Lines().first()
                            + QStringLiteral(" ) )"))
                          .Bind(code.Values().first());
                  },
                  [](const F& f, const TStock& s) { return HasSupplierCode(s, f.SupplierCode); }});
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
    if (Flt()->TopCount > 0) {
        // The same first rows every time: without an order of its own, by ID.
        if (Flt()->OrderBy < 1 || Flt()->OrderBy > 3)
            sql.Add(QStringLiteral("  ORDER BY ID "));
        sql.Add(QStringLiteral("  LIMIT ?"), Flt()->TopCount);
    }
}

TStock* TmgrStock::AddToTop()
{
    TStock* item = Add();
    std::lock_guard lock(listMutex_);
    std::rotate(items_.begin(), items_.end() - 1, items_.end());
    return item;
}

QString TmgrStock::OnlyOneSupplierIDs()
{
    QStringList ids;
    for (int i = 0; i < GetCount(); ++i) {
        TStock* s = GetItem(i);
        if (s->IsRemoved())
            continue;
        s->ActivateSubjects(true, false);
        int suppliers = 0;
        for (int k = 0; k < s->StockSuppliers->GetCount(); ++k)
            suppliers += s->StockSuppliers->GetItem(k)->IsNotRemoved() ? 1 : 0;
        if (suppliers == 1)
            ids << QString::number(s->ID);
    }
    return ids.join(QStringLiteral(" , "));
}

void TmgrStock::AssignBasic(const TmgrStock& other)
{
    Assign(&other);
    ReferenceFlag = other.ReferenceFlag;
}

bool TmgrStock::ExportCategories(TmgrStockCategory& categories) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const int categoryID = GetItem(i)->CategoryID;
        if (categoryID == 0)
            continue;
        if (TStockCategory* held = categories.Find([&](const TStockCategory& c) { return c.ID == categoryID; })) {
            if (held->IsRemoved())
                held->SetUnRemoved();
            continue;
        }
        TStockCategory category;
        category.ID = categoryID;
        category.Load();
        if (category.DB()->IsLoaded())
            categories.Add()->Assign(&category);
    }
    return true;
}

bool TmgrStock::ExportStock(TmgrStock* items) const
{
    if (!items)
        return false;
    for (int i = 0; i < GetCount(); ++i) {
        const TStock* s = GetItem(i);
        if (TStock* held = items->Find([&](const TStock& o) { return o.ID == s->ID; })) {
            if (held->IsRemoved())
                held->SetUnRemoved();
            continue;
        }
        items->Add()->Assign(s);
    }
    return true;
}

TStock* TmgrStock::ObjectByStyleColour(int styleID, int colourID) const
{
    return Find([&](const TStock& s) { return s.StyleID == styleID && s.ColourID == colourID; });
}

TStock* TmgrStock::ObjectByPLU_NotStyleColour(int plu, int styleID, int colourID) const
{
    return Find([&](const TStock& s) { return s.PLU == plu && !(s.StyleID == styleID && s.ColourID == colourID); });
}

TStock* TmgrStock::ObjectByCode_NotStyleColour(const QString& code, int styleID, int colourID) const
{
    return Find([&](const TStock& s) { return s.Code == code && !(s.StyleID == styleID && s.ColourID == colourID); });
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
