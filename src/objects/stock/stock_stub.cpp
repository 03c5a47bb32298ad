#include "objects/stock/stock_stub.h"

#include "objects/stock/stock_declared.h"
#include "objects/stock/stock_list.h"
#include "objects/venue/location_links.h"
#include "platform/exception.h"

namespace bv {

// ---- Mapper

void TStockStubDB::SetSelectFieldStrings(QStringList& f) const
{
    TDeclaredDB::SetSelectFieldStrings(f);
    if (VenueTableExists(QStringLiteral("tblCategory")))
        f << QStringLiteral("( select LogicalID from tblCategory C where CategoryID = C.ID ) as CategoryLogicalID")
          << QStringLiteral("( select Description from tblCategory C where CategoryID = C.ID ) as CatDescription");
    else
        f << QStringLiteral("0 as CategoryLogicalID") << QStringLiteral("'' as CatDescription");
}

void TStockStubDB::LoadObject(const TBASEQuery& q)
{
    try {
        TDeclaredDB::LoadObject(q);
        if (TStockStub* s = Owner()) {
            s->CategoryLogicalID = q.FieldByName(QStringLiteral("CategoryLogicalID")).AsInteger();
            s->CatDescription = q.FieldByName(QStringLiteral("CatDescription")).AsString();
        }
    } catch (const std::exception& e) {
        throw Exception(QStringLiteral("Error loading stock ; ") + QString::fromUtf8(e.what()));
    }
}

void TStockStubDB::GetWhereSQL(BoSql& sql) const
{
    const TStockStub* s = Owner();
    if (!(s && s->LoadByKey && StockKeyCondition(sql, s->PLU, s->OrganizationID, s->Code)))
        TBASEObjectDB::GetWhereSQL(sql);
}

// ---- The stub

const TDeclaration<TStockStub>& TStockStub::Declaration()
{
    using T = TStockStub;
    static const auto d = [] {
        TDeclaration<T> d("tblStock");
        d.LogicalDelete = true;
        d.AuditKind = TDeleteKind::IsDeleted;
        d.Text("Code", &T::Code)
            .Text("Description", &T::Description)
            .Integer("PLU", &T::PLU)
            .Integer("CategoryID", &T::CategoryID)
            .Enum<TStockType, QString>("StockType", &T::StockType, ReturnStockTypeAsChar,
                                       [](const TBASEField& f) { return ReturnCharAsStockType(f.AsString().trimmed()); },
                                       stSupplied)
            .Object("BaseUnitID", &T::BaseUnit, cfEager)
            .Object("TransferUnitID", &T::TransferUnit, cfEager)
            .Real("TransferUnitBaseQty", &T::TransferUnitBaseQty)
            .Object("StockUnitID", &T::StockUnit, cfEager)
            .Real("StockUnitBaseQty", &T::StockUnitBaseQty)
            .Column(StockUnitTypeColumn<T>(QStringLiteral("SellingUnitType"), &T::SellingUnitType, false))
            .Column(StockUnitTypeColumn<T>(QStringLiteral("DataInputUnitType"), &T::DataInputUnitType, true))
            .Boolean("Saleable", &T::Saleable)
            .Boolean("StringPLU", &T::StringPLU)
            .Boolean("OpenPrice", &T::OpenPrice)
            .Boolean("Base", &T::Base)
            .Integer("ChargeableItemID", &T::ChargeableItemID)
            .Integer("ChargeableParentID", &T::ChargeableParentID)
            .Integer("ChargeableRecipeID", &T::ChargeableRecipeID)
            .Boolean("IsDeleted", &T::IsDeleted);
        for (auto& c : d.Columns)
            c.Flags |= cfSelectOnly; // nothing of a stub is ever written
        return d;
    }();
    return d;
}

TStockStub::TStockStub()
    : BaseUnit(std::make_unique<TUniit>()), TransferUnit(std::make_unique<TUniit>()), StockUnit(std::make_unique<TUniit>())
{
    Clear();
}

TStockStub::~TStockStub() = default;

void TStockStub::Clear()
{
    TDeclaredObject::Clear();
    OrganizationID = 0;
}

void TStockStub::Assign(const TBASEObject* source)
{
    TDeclaredObject::Assign(source);
    auto* o = dynamic_cast<const TStockStub*>(source);
    if (!o || o == this)
        return;
    CategoryLogicalID = o->CategoryLogicalID;
    CatDescription = o->CatDescription;
    OrganizationID = o->OrganizationID;
    IsDeleted = false;
}

void TStockStub::AssignStock(const TStock& item)
{
    TBASEObject::Assign(&item);
    Code = item.Code;
    Description = item.Description;
    PLU = item.PLU;
    CategoryID = item.CategoryID;
    StockType = item.StockType;
    TransferUnitBaseQty = item.GetTransferUnitBaseQty();
    StockUnitBaseQty = item.GetStockUnitBaseQty();
    Saleable = item.Saleable;
    StringPLU = item.StringPLU;
    OpenPrice = item.OpenPrice;
    Base = item.Base;
    IsDeleted = item.IsDeleted;
    OrganizationID = item.OrganizationID;
    BaseUnit->Assign(item.BaseUnit.get());
    TransferUnit->Assign(item.TransferUnit.get());
    StockUnit->Assign(item.StockUnit.get());
    SellingUnitType = item.SellingUnitType;
    DataInputUnitType = item.DataInputUnitType;
    // The category's logical ID and text are the categories' (another folder): read by ID.
    TStockStub fromRow;
    fromRow.ID = item.ID;
    if (item.ID != 0 && (fromRow.Load(), fromRow.CategoryID == item.CategoryID)) {
        CategoryLogicalID = fromRow.CategoryLogicalID;
        CatDescription = fromRow.CatDescription;
    }
}

TStock* TStockStub::GetStockObject()
{
    if (!StockObject)
        StockObject = std::make_unique<TStock>();
    StockObject->Clear();
    StockObject->ID = ID;
    StockObject->Reload();
    return StockObject.get();
}

bool TStockStub::HasCodeOrDescriptionMatch(const QString& text) const
{
    return text.isEmpty() || Code.contains(text, Qt::CaseInsensitive) || Description.contains(text, Qt::CaseInsensitive);
}

double TStockStub::GetSellingUnitBaseQty() const
{
    switch (SellingUnitType) {
    case suTransfer: return TransferUnitBaseQty;
    case suStock: return StockUnitBaseQty;
    default: return 1.0;
    }
}

void TStockStub::SetSellingUnitBaseQty(double x)
{
    if (SellingUnitType == suTransfer)
        TransferUnitBaseQty = x;
    else if (SellingUnitType == suStock)
        StockUnitBaseQty = x;
}

double TStockStub::CalculatedQuantityOnHandAtLocationQuick(int locationID) const
{
    if (locationID == 0)
        throw Exception(QStringLiteral("CalculatedQuantityOnHandAtLocation - Unexpected nil parameter"));
    BoSql sql{QStringLiteral("select Quantity"), QStringLiteral("from tblLocationStock")};
    sql.Add(QStringLiteral("where LocationID = ?"), locationID).Add(QStringLiteral("and StockID = ?"), ID);
    return BoScalar(QStringLiteral("TStockStub.CalculatedQuantityOnHandAtLocationQuick"), sql, QStringLiteral("Quantity")).toDouble();
}

// ---- Filter

void TfltStockStub::Clear()
{
    const TBooleanFilter pluExists = PLUExists;
    *this = TfltStockStub();
    PLUExists = pluExists;
}

const TFilterDeclaration<TfltStockStub, TStockStub>& TfltStockStub::Criteria()
{
    using F = TfltStockStub;
    using T = TStockStub;
    static const auto d = [] {
        TFilterDeclaration<F, T> d;
        auto like = [](const QString& column, const QString& text) {
            BoSql one;
            LikeCondition(one, column, text);
            return std::pair{one.Lines().first(), one.Values().first()};
        };
        // The organisation's items: in memory the category's organisation is read by ID.
        auto inOrganization = [](const T& o, int organizationID) { return StockOrganizationID(o.CategoryID) == organizationID; };
        d.IDList("ID", &F::IDs, [](const T& s) { return s.ID; })
            .IDList("PLU", &F::PLUs, [](const T& s) { return s.PLU; })
            .Add({[](const F& f) { return !f.NotIDs.trimmed().isEmpty(); },
                  [](const F& f, BoSql& s) { NotInIDListCondition(s, QStringLiteral("ID"), f.NotIDs); },
                  [](const F& f, const T& s) { return ParseIDList(f.NotIDs).isEmpty() || !IDInIDList(s.ID, f.NotIDs); }})
            .Add({[](const F& f) { return f.CategoryID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(f.CategoryMatch == 1 ? QStringLiteral("  ( CategoryID = ? )") : QStringLiteral("  ( CategoryID <> ? )"),
                            f.CategoryID);
                  },
                  [](const F& f, const T& s) { return (s.CategoryID == f.CategoryID) == (f.CategoryMatch == 1); }})
            .Add({[](const F& f) { return f.OrganizationID != 0; },
                  [](const F& f, BoSql& s) { s.Add(QStringLiteral("  ( ") + OrganizationCategoriesSQL() + QStringLiteral(" )"), f.OrganizationID); },
                  [inOrganization](const F& f, const T& s) { return inOrganization(s, f.OrganizationID); }})
            // Departments link to groups directly or through a department group: their tables are
            // the venue's, so these criteria have SQL only.
            .Add({[](const F& f) { return f.DepartmentID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( CategoryID in ( select ID from tblCategory where GroupID in ( select GroupID from "
                                           "tblGroupDepartment where DepartmentID = ? ) OR GroupID in ( select GroupID from "
                                           "tblGroupDepartmentGroup where DepartmentGroupID in ( select DepartmentGroupID from "
                                           "tblDepartmentGroupDepartment where DepartmentID = ? ) ) ) )"))
                          .Bind(f.DepartmentID)
                          .Bind(f.DepartmentID);
                  },
                  nullptr})
            .Add({[](const F& f) { return f.DepartmentGroupID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( CategoryID in ( select ID from tblCategory where GroupID in ( select GroupID from "
                                           "tblGroupDepartmentGroup where DepartmentGroupID = ? ) ) )"),
                            f.DepartmentGroupID);
                  },
                  nullptr})
            .Like("Code", &F::Code, [](const T& s) { return s.Code; })
            .Add({[](const F& f) { return !f.PLU.trimmed().isEmpty(); },
                  [](const F& f, BoSql& s) {
                      bool ok = false;
                      const int plu = f.PLU.trimmed().toInt(&ok);
                      if (ok)
                          s.Add(QStringLiteral("  ( PLU = ? )"), plu);
                      else
                          s.Add(QStringLiteral("  ( 1 = 0 )"));
                  },
                  [](const F& f, const T& s) {
                      bool ok = false;
                      const int plu = f.PLU.trimmed().toInt(&ok);
                      return ok && s.PLU == plu;
                  }})
            .Tri(&F::PLUExists, "  ( COALESCE( PLU, 0 ) <> 0 )", "  ( COALESCE( PLU, 0 ) = 0 )", [](const T& s) { return s.PLU != 0; })
            .Tri(&F::Saleable, "  ( Saleable = 'Y' )", "  ( Saleable <> 'Y' )", [](const T& s) { return s.Saleable; })
            .Tri(&F::Chargeable, "  ( ChargeableItemID <> 0 ) ", "  ( ChargeableItemID = 0 ) ", [](const T& s) { return s.IsChargeable(); });
        DeclareStockTypeCriteria(d, QStringLiteral("StockType"));
        d.Tri(&F::IsDeleted, " ( COALESCE( IsDeleted, 'N' ) = 'Y' ) ", " ( COALESCE( IsDeleted, 'N' ) = 'N' ) ",
              [](const T& s) { return s.IsDeleted; })
            .Add({[](const F& f) { return !f.CodeOrDescription.isEmpty(); },
                  [like](const F& f, BoSql& s) {
                      const auto [code, codeValue] = like(QStringLiteral("Code"), f.CodeOrDescription);
                      const auto [text, textValue] = like(QStringLiteral("Description"), f.CodeOrDescription);
                      s.Add(QStringLiteral("  (") + code + QStringLiteral(" or ") + text + QStringLiteral(")")).Bind(codeValue).Bind(textValue);
                  },
                  [](const F& f, const T& s) { return s.HasCodeOrDescriptionMatch(f.CodeOrDescription); }})
            .Tri(&F::SystemPLU, " ( PLU >= 19000 ) ", " ( PLU < 19000 ) ", [](const T& s) { return s.PLU >= 19000; })
            .Add({[](const F& f) { return f.OrganizationIDOrSystemPLU != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral(" ( ( ") + OrganizationCategoriesSQL() + QStringLiteral(" ) OR ( PLU >= 19000 ) ) "),
                            f.OrganizationIDOrSystemPLU);
                  },
                  [inOrganization](const F& f, const T& s) { return s.PLU >= 19000 || inOrganization(s, f.OrganizationIDOrSystemPLU); }});
        return d;
    }();
    return d;
}

// ---- List

TStockStub* TmgrStockStub::ObjectByCode(const QString& code)
{
    Load();
    return Find([&](const TStockStub& s) { return s.Code == code; });
}

TStockStub* TmgrStockStub::ObjectByDescription(const QString& text)
{
    Load();
    return Find([&](const TStockStub& s) { return s.Description == text; });
}

QString TmgrStockStub::StockNames() const { return DescriptionsOf<TStockStub>(*this); }

void TmgrStockStub::SortByDescription() { SortItemsByDescription<TStockStub>(items_); }

} // namespace bv
