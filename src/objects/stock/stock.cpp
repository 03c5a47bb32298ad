#include "objects/stock/stock.h"

#include "core/activity_log.h"
#include "framework/common_convert.h"
#include "framework/application_manager.h"
#include "framework/bo_manager.h"
#include "framework/common_math.h"
#include "framework/procedure_registry.h"
#include "objects/stock/purchase_order.h"
#include "objects/stock/stock_calc.h"
#include "objects/stock/stock_declared.h"
#include "objects/stock/stock_department.h"
#include "objects/stock/stock_ingredient.h"
#include "objects/stock/stock_list.h"
#include "objects/stock/stock_procedures.h"
#include "objects/stock/stock_stock_family.h"
#include "objects/stock/stock_supplier.h"
#include "objects/venue/system_option.h"
#include "platform/exception.h"

#include <QSet>
#include <cmath>

namespace bv {

namespace {

struct TypeRow {
    TStockType type;
    const char* letter;
    const char* text;
};
constexpr TypeRow kTypes[] = {{stSupplied, "S", "Supplied"}, {stRecipe, "R", "Recipe"},      {stOther, "O", "Other"},
                              {stCoupon, "C", "Coupon"},     {stGeneric, "G", "OPEN ITEM"}, {stRetail, "T", "Retail"}};

double Number(const QVariant& v) { return v.isValid() ? v.toDouble() : 0.0; }

constexpr int kCostColumnFirst = 37; // "BaseUnitAverageCost", then "BaseUnitCurrentCost"

} // namespace

TStockType ReturnCharAsStockType(const QString& letter)
{
    const QString u = letter.toUpper();
    for (const auto& r : kTypes)
        if (u == QLatin1String(r.letter))
            return r.type;
    return stOther;
}

QString ReturnStockTypeAsChar(TStockType type)
{
    return int(type) >= 0 && int(type) < 6 ? QLatin1String(kTypes[type].letter) : QString();
}

QString ReturnStockTypeAsString(TStockType type)
{
    return int(type) >= 0 && int(type) < 6 ? QLatin1String(kTypes[type].text) : QString();
}

// ---- Declaration

const TDeclaration<TStock>& TStock::Declaration()
{
    using T = TStock;
    static const auto d = [] {
        TDeclaration<T> d("tblStock");
        d.LogicalDelete = true;
        d.AuditKind = TDeleteKind::IsDeleted;
        auto places = [&d](int n) {
            auto& c = d.Columns.back();
            auto get = c.Get;
            c.Write = [get, n](const T& o) { return QVariant(TCommonMath::RoundDecimal(get(o).toDouble(), n)); };
        };
        d.Text("Code", &T::Code)
            .Text("ShortDescription", &T::ShortDescription)
            .Text("Description", &T::Description)
            .Integer("PLU", &T::PLU)
            .Column({"Barcode", 0, 't', [](const T& o) { return QVariant(o.GetBarcodesAsString()); }, nullptr,
                     [](T& o, const TBASEField& f) { o.SetBarcodesAsString(f.AsString()); }, [](T& o) { o.Barcodes->Clear(); },
                     [](T& o, const T& s) {
                         o.Barcodes->Assign(s.Barcodes.get());
                         for (int i = 0; i < o.Barcodes->GetCount(); ++i)
                             o.Barcodes->GetItem(i)->Stock = &o;
                     }})
            .Integer("CategoryID", &T::CategoryID)
            .Enum<TStockType, QString>("StockType", &T::StockType, ReturnStockTypeAsChar,
                                       [](const TBASEField& f) { return ReturnCharAsStockType(f.AsString().trimmed()); },
                                       stSupplied)
            .Integer("DefaultSupplierID", &T::DefaultSupplierID)
            .Integer("DS_SupplierID", &T::DS_SupplierID)
            .Text("DS_SupplierCode", &T::DS_SupplierCode)
            .Real("DS_SupplyUnitCost", &T::DS_SupplyUnitCost); // as the entry keeps it, to full precision
        d.Integer("DS_SupplyUnitID", &T::DS_SupplyUnitID).Text("DS_SupplyUnitType", &T::DS_SupplyUnitType);
        d.Real("DS_SupplyUnitBaseQty", &T::DS_SupplyUnitBaseQty);
        places(2);
        d.Real("DS_SupplyUnitTransferQty", &T::DS_SupplyUnitTransferQty);
        places(2);
        d.Real("DS_OrderUnitQty", &T::DS_OrderUnitQty);
        places(2);
        d.Object("BaseUnitID", &T::BaseUnit, cfEager).Object("TransferUnitID", &T::TransferUnit, cfEager);
        d.Real("TransferUnitBaseQty", &T::TransferUnitBaseQty);
        d.Columns.back().Get = [](const T& o) { return QVariant(o.GetTransferUnitBaseQty()); };
        places(10);
        d.Object("StockUnitID", &T::StockUnit, cfEager).Real("StockUnitBaseQty", &T::StockUnitBaseQty);
        d.Columns.back().Get = [](const T& o) { return QVariant(o.GetStockUnitBaseQty()); };
        places(10);
        d.Column(StockUnitTypeColumn<T>(QStringLiteral("SellingUnitType"), &T::SellingUnitType, false))
            .Boolean("Saleable", &T::Saleable)
            .Boolean("StringPLU", &T::StringPLU)
            .Boolean("OpenPrice", &T::OpenPrice)
            .Boolean("Base", &T::Base)
            .Integer("ChargeableItemID", &T::ChargeableItemID)
            .Integer("ChargeableParentID", &T::ChargeableParentID)
            .Integer("ChargeableRecipeID", &T::ChargeableRecipeID)
            .Real("ReorderLevel", &T::ReorderLevel);
        places(2);
        d.Real("CriticalFactor", &T::CriticalFactor);
        places(2);
        d.Text("Notes", &T::Notes).Integer("SaleableGLCodeID", &T::SaleableGLCodeID).Integer("SuppliedGLCodeID", &T::SuppliedGLCodeID);
        d.Real("CouponGrossValue", &T::CouponGrossValue);
        places(2);
        d.Real("CouponNetValue", &T::CouponNetValue);
        places(2);
        d.Boolean("IsDeleted", &T::IsDeleted);
        d.Real("BaseUnitAverageCost", &T::BaseUnitAverageCost);
        places(10);
        d.Real("BaseUnitCurrentCost", &T::BaseUnitCurrentCost);
        places(10);
        d.Boolean("SupplierTaxExempt", &T::SupplierTaxExempt);
        d.Column(StockUnitTypeColumn<T>(QStringLiteral("DataInputUnitType"), &T::DataInputUnitType, true)).Text("GraphicPath", &T::GraphicPath).Integer("KeypadGraphicID", &T::KeypadGraphicID);
        d.Boolean("ExcludedSuiteServiceCharge", &T::ExcludedSuiteServiceCharge);
        d.Real("BaseUnitAverageExpensesCost", &T::BaseUnitAverageExpensesCost);
        places(10);
        d.Integer("RetailID", &T::RetailID)
            .Integer("StyleID", &T::StyleID)
            .Integer("ColourID", &T::ColourID)
            .Text("PLUNotes", &T::PLUNotes)
            .Integer("DepartmentID", &T::DepartmentID)
            .Boolean("DontPrintBarcode", &T::DontPrintBarcode);
        Q_ASSERT(d.Columns[kCostColumnFirst].Name == QLatin1String("BaseUnitAverageCost"));
        // Each list is read for the kinds of item that have it.
        const auto at = [](auto& x, T& s) { x.Stock = &s; };
        d.List(&T::Ingredients, {.Link = [](TmgrStockIngredient& l, T& s) {
                                     l.ParentStock = &s;
                                     l.Flt()->ParentStockID = s.ID;
                                 },
                                 .LinkItem = [](TStockIngredient& i, T& s) { i.ParentStock = &s; },
                                 .LoadWhen = [](const T& s) { return s.ID != 0 && (s.IsRecipe() || s.IsCoupon()); },
                                 .New = TListNew::Both})
            // New entries get their IDs here, before the overrides name them.
            .List(&T::StockSuppliers, {.Link = [](TmgrStockSupplier& l, T& s) { l.SetStock(&s); },
                                       .LinkItem = [](TStockSupplier&, T&) {},
                                       .LoadWhen = [](const T& s) { return s.ID != 0 && (s.IsSupplied() || s.IsRetail()); },
                                       .Load = [](TmgrStockSupplier& l, T& s) { l.LoadForStock(&s); },
                                       .New = TListNew::Both})
            .List(&T::DepartmentOverrides, {.Link = at, .LinkItem = at,
                                            .LoadWhen = [](const T& s) { return s.ID != 0 && (s.IsSupplied() || s.IsOther() || s.IsRetail()); },
                                            .Save = [](TmgrStockDepartmentOverride&, T& s) { s.SaveDepartmentOverrides(); },
                                            .New = TListNew::Both})
            .List(&T::DepartmentNotes, {.Link = at, .LinkItem = at, .New = TListNew::Both});
        return d;
    }();
    return d;
}

// ---- Mapper

void TStockDB::SetFieldStrings(QStringList& f) const
{
    TDeclaredDB::SetFieldStrings(f);
    if (!CostColumns)
        f.remove(kCostColumnFirst, 2);
}

void TStockDB::SetObjectStrings(QVariantList& v) const
{
    TDeclaredDB::SetObjectStrings(v);
    if (!CostColumns)
        v.remove(kCostColumnFirst, 2);
}

void TStockDB::LoadObject(const TBASEQuery& q)
{
    CostColumns = true; // the select always reads them
    try {
        TDeclaredDB::LoadObject(q);
    } catch (const std::exception& e) {
        throw Exception(QStringLiteral("Error loading stock ; ") + QString::fromUtf8(e.what()));
    }
    if (TStock* s = Owner()) {
        s->LoadedCategoryID = s->CategoryID;
        s->LoadedPLU = s->PLU;
        // An item its list reads on a loader thread computes its costs only by hand, so no query
        // runs from that thread; they stay 0 until the item's owner recalculates.
        if (const TBASEObjectManager* list = s->Manager(); list && list->DB() && list->DB()->LoaderThread)
            s->Calc().SetManual();
    }
}

bool StockKeyCondition(BoSql& sql, int plu, int organizationID, const QString& code)
{
    if (plu != 0) {
        sql.Add(QStringLiteral("  (PLU = ?) and (COALESCE(IsDeleted , 'N') = 'N') and ( (PLU >= 19000) or (")
                + OrganizationCategoriesSQL() + QStringLiteral(") )"))
            .Bind(plu)
            .Bind(organizationID);
        return true;
    }
    if (!code.isEmpty()) {
        sql.Add(QStringLiteral("  (Code = ?) and (COALESCE(IsDeleted , 'N') = 'N')"), code);
        return true;
    }
    return false;
}

void TStockDB::GetWhereSQL(BoSql& sql) const
{
    const TStock* s = Owner();
    if (!(s && s->LoadByKey && StockKeyCondition(sql, s->PLU, s->OrganizationID, s->Code)))
        TBASEObjectDB::GetWhereSQL(sql);
}

void TStockDB::GetAuditDeleteSQL(BoSql& sql) const
{
    // The item's family links go with it; the row stays, marked deleted.
    sql.Add(QStringLiteral("update tblStock set IsDeleted = 'Y' WHERE ID = ?"), OwnerID());
    BoExecute(QStringLiteral("TStockDB.GetAuditDeleteSQL"),
              BoSql{QStringLiteral("delete from tblStockFamilyStock WHERE StockID = ?")}.Bind(OwnerID()));
    if (TStock* s = Owner())
        s->IsDeleted = true;
}

// ---- Object

TStock::TStock()
    : Barcodes(std::make_unique<TmgrStockBarcode>()), BaseUnit(std::make_unique<TUniit>()), TransferUnit(std::make_unique<TUniit>()), StockUnit(std::make_unique<TUniit>()),
      PriceLevels(std::make_unique<TmgrStockPriceLevel>()), calc_(std::make_unique<TStockCalc>(*this)),
      locationCalc_(std::make_unique<TStockLocationCalc>(*this)), suiteCalc_(std::make_unique<TStockSuiteCalc>(*this))
{
    PriceLevels->Stock = this;
    Barcodes->Stock = this;
    Clear();
}

TStock::~TStock() = default;

QString TStock::DisplayString() const
{
    if (GUI()->IsDisplayStringFull())
        return Description;
    if (GUI()->IsDisplayStringBoth())
        return ShortDescription.leftJustified(16, QLatin1Char(' '), true) + QLatin1Char(' ') + QString::number(PLU);
    return Code;
}

bool TStock::SamePLU(const TBASEObject* other) const
{
    auto* o = dynamic_cast<const TStock*>(other);
    return o && o->PLU == PLU;
}

void TStock::Clear()
{
    TDeclaredObject::Clear();
    StockType = stSupplied;
    TransferUnitBaseQty = StockUnitBaseQty = 1.0;
    CriticalFactor = 50.0;
    SupplierTaxExempt = true;
    LoadedCategoryID = LoadedPLU = OrganizationID = CategoryOrganizationID = 0;
    if (PriceLevels)
        PriceLevels->Clear();
    if (Ingredients)
        Ingredients->Clear();
    if (StockSuppliers)
        StockSuppliers->Clear();
    if (DepartmentOverrides)
        DepartmentOverrides->Clear();
    if (DepartmentNotes)
        DepartmentNotes->Clear();
    if (Families)
        Families->Clear();
    if (LocationPrices)
        LocationPrices->Clear();
    quantityOnHandCache_.reset();
}

void TStock::Assign(const TBASEObject* source)
{
    TDeclaredObject::Assign(source);
    auto* o = dynamic_cast<const TStock*>(source);
    if (!o || o == this)
        return;
    TillDataChanged = o->TillDataChanged;
    CategoryUpdatePending = o->CategoryUpdatePending;
    ChargeableLinkPending = o->ChargeableLinkPending;
    ChargeableLinkTargetID = o->ChargeableLinkTargetID;
    OrganizationID = o->OrganizationID;
    CategoryOrganizationID = o->CategoryOrganizationID;
    LoadedCategoryID = o->LoadedCategoryID;
    LoadedPLU = o->LoadedPLU;
    PriceLevels->Assign(o->PriceLevels.get());
    for (int i = 0; i < PriceLevels->GetCount(); ++i)
        PriceLevels->GetItem(i)->Stock = this;
    if (o->Families) {
        if (!Families) {
            Families = std::make_unique<TmgrStockStockFamily>();
            Families->Stock = this;
        }
        Families->Assign(o->Families.get());
        for (int i = 0; i < Families->GetCount(); ++i)
            Families->GetItem(i)->Stock = this;
    }
    if (o->LocationPrices) {
        if (!LocationPrices) {
            LocationPrices = std::make_unique<TmgrStockLocationPriceLevel>();
            LocationPrices->Stock = this;
        }
        LocationPrices->Assign(o->LocationPrices.get());
        for (int i = 0; i < LocationPrices->GetCount(); ++i)
            LocationPrices->GetItem(i)->Stock = this;
    }
}

void TStock::AssignNewFull(const TStock* source)
{
    ActivateSubjects(true, false);
    Assign(source);
    SetNew();
    const std::initializer_list<TBASEObjectManager*> lists = {PriceLevels.get(),     Ingredients.get(), StockSuppliers.get(),
                                                              DepartmentOverrides.get(), DepartmentNotes.get(), Families.get(),
                                                              LocationPrices.get()};
    for (TBASEObjectManager* list : lists)
        if (list) {
            list->SetAllNew();
            list->SetChanged();
        }
    ID = 0;
}

bool TStock::HasCodeOrDescriptionMatch(const QString& text) const
{
    return text.isEmpty() || Code.contains(text, Qt::CaseInsensitive) || Description.contains(text, Qt::CaseInsensitive);
}

// ---- Save

bool TStock::Save()
{
    const bool changed = !DB()->IsLoaded();
    if (changed && BaseUnitAverageCost == 0 && Mapper()->CostColumns)
        ResetAverageCost();
    // An item that is not made of others keeps no recipe lines and no chargeable links.
    if (changed && ID != 0 && (IsSupplied() || IsOther() || IsRemoved())) {
        CallStockProcedure(QStringLiteral("sp_tblStockRecipe_Delete"), {ID});
        CallStockProcedure(QStringLiteral("sp_tblStock_ClearLinkChargeable"), {ID});
    }
    // The row carries the default supplier's terms as they stand now, not as they were loaded.
    if (changed && IsNotRemoved())
        RefreshDefaultTerms();
    const bool saved = TDeclaredObject::Save();
    Mapper()->CostColumns = false;
    if (!saved)
        return false;
    if ((IsSupplied() || IsRetail()) && IsNotRemoved() && TakeFirstSupplierAsDefault())
        Mapper()->Save();
    if (changed) {
        // A deleted item's family links went with it; none are written again.
        if (IsNotRemoved()) {
            ReconcileRecipeFamilies();
            Save_Families();
        }
        Save_LocationPrices();
        // The families the old and the new category (and its group) give hear of the move.
        if (LoadedCategoryID != CategoryID)
            StockFamilyAddTillUpdate_ByCategory(LoadedCategoryID, CategoryID, GetCategoryGroupID());
        LoadedCategoryID = CategoryID;
    }
    if (IsRecipe() && ChargeableLinkPending) {
        CallStockProcedure(QStringLiteral("sp_tblStock_LinkChargeable"), {ID, ChargeableLinkTargetID >= 1 ? ChargeableLinkTargetID : 0});
        ChargeableLinkPending = false;
        ChargeableLinkTargetID = 0;
    }
    if (changed && IsSupplied())
        CallStockProcedure(QStringLiteral("sp_tblStock_RecipeCostReset"), {ID});
    if (CategoryUpdatePending) {
        CategoryUpdatePending = false;
        CallStockProcedure(QStringLiteral("sp_tblTillUpdate_Add_ByOrganization"),
                           {10, QString::number(CategoryID), CategoryOrganizationID != 0 ? CategoryOrganizationID : GetCategoryOrganizationID(), 0});
    }
    LoadedPLU = PLU;
    return true;
}

// ---- Subjects

// The price lists are always there; the declared lists follow.
void TStock::SetSubjectsNew()
{
    for (TBASEObjectManager* list : {static_cast<TBASEObjectManager*>(Families.get()), static_cast<TBASEObjectManager*>(LocationPrices.get())})
        if (list)
            list->SetAllNew();
    PriceLevels->SetAllNew();
    TDeclaredObject::SetSubjectsNew();
}

// ---- Families, location prices and department entries

int TStockHeld::GetStockID() const { return Stock && Stock->ID != 0 ? Stock->ID : StockID; }

TmgrStockStockFamily& TStock::CreateFamilies()
{
    if (!Families) {
        Families = std::make_unique<TmgrStockStockFamily>();
        Families->Stock = this;
        Families->Flt()->StockID = ID;
        if (ID != 0)
            Families->Load();
    }
    return *Families;
}

void TStock::FreeFamilies() { Families.reset(); }

namespace {

QList<int> LinkedFamilies(const QString& label, const QString& table, const QString& column, int id)
{
    QList<int> families;
    if (id == 0)
        return families;
    auto q = BoRun(label, BoSql{QStringLiteral("select StockFamilyID from ") + table + QStringLiteral(" where ") + column
                                + QStringLiteral(" = ?")}
                              .Bind(id));
    if (q && q->IsSuccessful())
        for (q->First(); !q->Eof(); q->Next())
            families << q->Field(0).AsInteger();
    return families;
}

} // namespace

void TStock::Save_Families()
{
    if (Families) {
        // Families the category or its group give reach the item without a link of its own: no
        // new link is written for them, and one the item still holds is dropped when removed.
        const QList<int> given = LinkedFamilies(QStringLiteral("TddStockStockFamilySelTab.PopulateStockStockFamilys1"),
                                                QStringLiteral("tblStockFamilyCategory"), QStringLiteral("CategoryID"), CategoryID)
                                 + LinkedFamilies(QStringLiteral("TddStockStockFamilySelTab.PopulateStockStockFamilys2"),
                                                  QStringLiteral("tblStockFamilyGroup"), QStringLiteral("GroupID"), GetCategoryGroupID());
        for (int i = 0; i < Families->GetCount(); ++i) {
            TStockStockFamily* link = Families->GetItem(i);
            link->Stock = this;
            if (!given.contains(link->Family->ID) || link->IsRemoved())
                link->Save();
        }
    }
    if (IsRecipe() && Ingredients)
        for (int i = 0; i < Ingredients->GetCount(); ++i)
            if (Ingredients->GetItem(i)->IngredientQuantity.Stock->Families)
                Ingredients->GetItem(i)->IngredientQuantity.Stock->Save_Families();
}

void TStock::ReconcileRecipeFamilies()
{
    QList<int> done;
    ReconcileRecipeFamilies(done);
}

void TStock::ReconcileRecipeFamilies(QList<int>& done)
{
    // A recipe reached twice (a shared or circular line) is reconciled once.
    if (!IsRecipe() || (ID != 0 && done.contains(ID)))
        return;
    done << ID;
    if (SystemOptionValueByID(SystemOptionID::RecipeFamiliesOff) == QLatin1String("Y"))
        return;
    TmgrStockStockFamily& own = CreateFamilies();
    if (own.CountActual() == 0)
        return; // nothing to pass down
    ActivateSubjects(true, false);
    for (int l = 0; l < Ingredients->GetCount(); ++l) {
        if (Ingredients->GetItem(l)->IsRemoved())
            continue;
        TStock& ingredient = *Ingredients->GetItem(l)->IngredientQuantity.Stock;
        TmgrStockStockFamily& theirs = ingredient.CreateFamilies();
        for (int f = 0; f < own.GetCount(); ++f) {
            const TStockStockFamily* link = own.GetItem(f);
            if (link->IsRemoved())
                continue;
            TStockStockFamily* match = theirs.ObjectByFamilyID(link->Family->ID);
            if (match && match->IsNotRemoved())
                continue;
            if (match)
                match->SetUnRemoved();
            else
                theirs.Add()->Family->Assign(link->Family.get());
            theirs.SetChanged();
            ingredient.SetChanged();
            Ingredients->SetChanged();
        }
        ingredient.ReconcileRecipeFamilies(done);
    }
}

TmgrStockLocationPriceLevel& TStock::CreateLocationPrices()
{
    if (!LocationPrices) {
        LocationPrices = std::make_unique<TmgrStockLocationPriceLevel>();
        LocationPrices->Stock = this;
        LocationPrices->Flt()->StockID = ID;
        if (ID != 0)
            LocationPrices->Load();
    }
    return *LocationPrices;
}

void TStock::FreeLocationPrices() { LocationPrices.reset(); }

void TStock::Save_LocationPrices()
{
    if (LocationPrices) {
        LocationPrices->Stock = this;
        LocationPrices->SaveOwned();
    }
    PriceLevels->Stock = this;
    PriceLevels->SaveOwned();
}

bool TStock::DepartmentOverrideExists(int departmentID) const
{
    auto q = BoRun(QStringLiteral("DepartmentOverrideExists"),
                   BoSql{QStringLiteral("select ID from tblStockDepartmentOverride where DepartmentID = ? and StockID = ?")}
                       .Bind(departmentID)
                       .Bind(ID));
    return q && q->IsSuccessful() && !q->Eof();
}

// ---- Stock suppliers and the default supplier's cached terms

void TStock::TakeDefaultTerms(const TStockSupplier& entry)
{
    DS_SupplierID = entry.SupplierID;
    DS_SupplierCode = entry.SupplierCode;
    DS_SupplyUnitCost = entry.SupplyUnitCost;
    DS_SupplyUnitID = entry.SupplyUnit->ID;
    DS_SupplyUnitType = entry.GetSupplyUnitTypeAsString();
    DS_SupplyUnitBaseQty = entry.SupplyUnitBaseQty;
    DS_SupplyUnitTransferQty = entry.SupplyUnitTransferQty;
    DS_OrderUnitQty = entry.OrderUnitQty;
}

void TStock::ClearDefaultTerms()
{
    DS_SupplierID = DS_SupplyUnitID = 0;
    DS_SupplierCode.clear();
    DS_SupplyUnitType.clear();
    DS_SupplyUnitCost = DS_SupplyUnitBaseQty = DS_SupplyUnitTransferQty = DS_OrderUnitQty = 0;
}

void TStock::DefStockSupplierRefresh()
{
    ActivateSubjects(true, false);
    if (TStockSupplier* e = DefaultSupplierID != 0 ? StockSuppliers->ObjectBySupplier(DefaultSupplierID) : nullptr)
        if (e->IsNotRemoved())
            TakeDefaultTerms(*e);
}

bool TStock::HasSupplier(int supplierID)
{
    ActivateSubjects(true, false);
    TStockSupplier* e = supplierID != 0 ? StockSuppliers->ObjectBySupplier(supplierID) : nullptr;
    return e && e->IsNotRemoved();
}

void TStock::RefreshDefaultTerms()
{
    if (DefaultSupplierID == 0)
        return;
    // An entry edited in this item's own list is what its save is about to write.
    if (StockSuppliers)
        if (TStockSupplier* e = StockSuppliers->ObjectBySupplier(DefaultSupplierID); e && e->IsNotRemoved() && !e->DB()->IsLoaded()) {
            TakeDefaultTerms(*e);
            return;
        }
    if (ID == 0)
        return;
    // Otherwise the stored entry: another writer may have changed it since this item was read.
    TmgrStockSupplier stored;
    stored.Flt()->StockID = ID;
    stored.Load();
    if (TStockSupplier* e = stored.ObjectBySupplier(DefaultSupplierID))
        TakeDefaultTerms(*e);
    else if (DS_SupplierID == DefaultSupplierID)
        ClearDefaultTerms(); // the entry went; its terms went with it
}

bool TStock::TakeFirstSupplierAsDefault()
{
    if (!StockSuppliers || DefaultSupplierID != 0)
        return false;
    for (int i = 0; i < StockSuppliers->GetCount(); ++i) {
        TStockSupplier* e = StockSuppliers->GetItem(i);
        if (e->IsRemoved() || e->SupplierID == 0 || e->ID == 0)
            continue;
        DefaultSupplierID = e->SupplierID;
        TakeDefaultTerms(*e);
        SetChanged();
        return true;
    }
    return false;
}

void TStock::SaveDepartmentOverrides()
{
    if (!DepartmentOverrides)
        return;
    // An override that names a supplier whose entry was new gets the entry saved just now.
    for (int i = 0; i < DepartmentOverrides->GetCount(); ++i) {
        TStockDepartmentOverride* o = DepartmentOverrides->GetItem(i);
        if (o->StockSupplierID != 0 || o->PendingSupplierID == 0 || !StockSuppliers)
            continue;
        TStockSupplier* e = StockSuppliers->ObjectBySupplier(o->PendingSupplierID);
        if (!e || e->ID == 0)
            continue;
        o->StockSupplierID = e->ID;
        o->PendingSupplierID = 0;
        o->SetChanged();
        DepartmentOverrides->SetChanged();
    }
    DepartmentOverrides->SaveOwned();
}

int TStock::GetCategoryGroupID() const
{
    if (CategoryID == 0)
        return 0;
    return BoScalar(QStringLiteral("TStock.GetCategoryGroupID"),
                    BoSql{QStringLiteral("select GroupID from tblCategory where ID = ?")}.Bind(CategoryID), QStringLiteral("GroupID"))
        .toInt();
}

int TStock::GetCategoryOrganizationID() const
{
    const int groupID = GetCategoryGroupID();
    if (groupID == 0)
        return 0;
    return BoScalar(QStringLiteral("TStock.GetCategoryOrganizationID"),
                    BoSql{QStringLiteral("select OrganizationID from tblGroup where ID = ?")}.Bind(groupID), QStringLiteral("OrganizationID"))
        .toInt();
}

// ---- Units

double TStock::GetStockUnitTransferQty() const
{
    return TCommonMath::Divide(StockUnitBaseQty, TransferUnitBaseQty);
}

TEnumStockUnitType TStock::ResolveUnitType(TEnumStockUnitType type) const
{
    if (type == suDefault)
        type = DataInputUnitType;
    if (type == suSelling)
        type = SellingUnitType;
    if (type == suDefault || type == suSelling)
        return suBase;
    return type;
}

double TStock::UnitBaseQty(TEnumStockUnitType type) const
{
    switch (ResolveUnitType(type)) {
    case suTransfer: return GetTransferUnitBaseQty();
    case suStock: return GetStockUnitBaseQty();
    case suPurchase: return GetSupplyUnitBaseQty();
    default: return 1.0;
    }
}

double TStock::GetSellingUnitBaseQty() const
{
    switch (SellingUnitType) {
    case suTransfer: return GetTransferUnitBaseQty();
    case suStock: return GetStockUnitBaseQty();
    default: return 1.0;
    }
}

void TStock::SetSellingUnitBaseQty(double x)
{
    if (SellingUnitType == suTransfer)
        TransferUnitBaseQty = x;
    else if (SellingUnitType == suStock)
        StockUnitBaseQty = x;
}

const TUniit* TStock::GetSellingUnit() const
{
    return TStockUnitType(SellingUnitType).AsStockUnit(this);
}

QString TStock::SupplyUnitDescription(bool plural) const
{
    // The supply unit's own texts are the stock suppliers'; the cached type names it.
    const QString type = DS_SupplyUnitType.isEmpty() ? QStringLiteral("unit") : DS_SupplyUnitType;
    return plural ? type + QStringLiteral("(s)") : type;
}

namespace {
QString UnitOf(const TUniit& unit, bool plural) { return plural ? unit.GetPluralDescription() : unit.GetDescription(); }
QString Amount(double x) { return QString::number(x, 'g', 15); }
} // namespace

QString TStock::TransferUnitDisplayString(bool plural) const
{
    if (TransferUnit->ID != BaseUnit->ID || TransferUnitBaseQty != 1)
        return UnitOf(*TransferUnit, plural) + QStringLiteral(" of ") + Amount(TransferUnitBaseQty) + QLatin1Char(' ')
               + UnitOf(*BaseUnit, TransferUnitBaseQty != 1);
    return UnitOf(*TransferUnit, plural);
}

QString TStock::StockUnitDisplayString(bool plural) const
{
    const double perStock = GetStockUnitTransferQty();
    if (StockUnit->ID != TransferUnit->ID || perStock != 1)
        return UnitOf(*StockUnit, plural) + QStringLiteral(" of ") + Amount(perStock) + QLatin1Char(' ')
               + TransferUnitDisplayString(perStock != 1);
    if (BaseUnit->ID != TransferUnit->ID || TransferUnitBaseQty != 1)
        return UnitOf(*StockUnit, plural) + QStringLiteral(" of ") + Amount(TransferUnitBaseQty) + QLatin1Char(' ')
               + UnitOf(*BaseUnit, TransferUnitBaseQty != 1);
    return UnitOf(*StockUnit, plural);
}

QString TStock::SellingUnitDisplayString(bool plural) const
{
    switch (SellingUnitType) {
    case suBase: return plural ? BaseUnitDisplayStringPlural() : BaseUnitDisplayStringSingular();
    case suTransfer: return TransferUnitDisplayString(plural);
    case suStock: return StockUnitDisplayString(plural);
    default: return {};
    }
}

QString TStock::SellingUnitDisplayStringAuto() const
{
    switch (SellingUnitType) {
    case suBase: return BaseUnitDisplayStringAuto();
    case suTransfer: return TransferUnitDisplayStringAuto();
    case suStock: return StockUnitDisplayStringAuto();
    default: return {};
    }
}

// ---- Costs

double TStock::CalculatedSupplierBaseUnitCost() const { return calc_->GetSupplierBaseUnitCost(); }
double TStock::CalculatedBaseUnitCost() const { return calc_->GetBaseUnitCost(); }
double TStock::CalculatedTransferUnitCost() const { return calc_->GetTransferUnitCost(); }
double TStock::CalculatedStockUnitCost() const { return calc_->GetStockUnitCost(); }
double TStock::CalculatedRecipeBaseUnitCost() const { return calc_->GetRecipeBaseUnitCost(); }
double TStock::CalculatedDefaultSupplierCost() const { return calc_->GetSupplierCost(); }
double TStock::CalculatedSupplierReorderParcelQuantity() const { return calc_->GetSupplierReorderParcelQuantity(); }
double TStock::CalculatedCost() const { return calc_->GetSellingUnitCost(); }

double TStock::GetBaseUnitCurrentCost() const
{
    return (AppMgr && AppMgr->ShowSuppliers()) ? CalculatedBaseUnitCost() : BaseUnitCurrentCost;
}

double TStock::CalculatedCostQuick() const
{
    return TCommonMath::Divide(BaseUnitCurrentCost, GetSellingUnitBaseQty());
}

void TStock::ResetAverageCost()
{
    BaseUnitAverageCost = CalculatedBaseUnitCost();
    Mapper()->CostColumns = true;
}

double TStock::CalculatedReorderAmount(double amount) const
{
    const double parcel = CalculatedSupplierReorderParcelQuantity();
    const double parcels = TCommonMath::Divide(amount, parcel);
    if (parcels <= 0)
        return 0;
    // Whole parcels; a tiny excess from floating point is not a parcel more.
    return parcel * std::ceil(TCommonMath::RoundDecimal(parcels, 9));
}

// ---- Quantities

double TStock::CalculatedQuantityOnHandAtLocationQuick(int locationID) const
{
    BoSql sql{QStringLiteral("select sum( Quantity ) as Quantity"), QStringLiteral("from tblLocationStock")};
    sql.Add(QStringLiteral("where StockID = ?"), ID);
    if (locationID != 0)
        sql.Add(QStringLiteral("and LocationID = ?"), locationID);
    return Number(BoScalar(QStringLiteral("TStock.CalculatedQuantityOnHandAtLocationQuick"), sql, QStringLiteral("Quantity")));
}

double TStock::CalculatedQuantityOnHand()
{
    if (!quantityOnHandCache_)
        quantityOnHandCache_ = CalculatedQuantityOnHandAtLocationQuick(0);
    return *quantityOnHandCache_;
}

double TStock::CalculatedQuantityOnHandAtLocation(int locationID)
{
    if (locationID == 0)
        throw Exception(QStringLiteral("CalculatedQuantityOnHandAtLocation - Unexpected nil parameter"));
    return locationCalc_->GetQuantityOnHand(locationID);
}

double TStock::CalculatedQuantityOnHandAtSuite(int suiteID)
{
    if (suiteID == 0)
        throw Exception(QStringLiteral("CalculatedQuantityOnHandAtSuite - Unexpected nil parameter"));
    return suiteCalc_->GetQuantityOnHand(suiteID);
}

double TStock::CalculatedPendingOrders(int departmentID) const
{
    if (departmentID == 0)
        throw Exception(QStringLiteral("CalculatedPendingOrders - Unexpected nil parameter"));
    BoSql sql{QStringLiteral("select sum(BaseUnitQuantity - BaseUnitQuantityDelivered ) as Quantity"),
              QStringLiteral("from tblPurchaseOrderItem"), QStringLiteral("where PurchaseOrderID in( "),
              QStringLiteral("select ID"), QStringLiteral("from tblPurchaseOrder "),
              QStringLiteral("where OrderState in ('N', 'S') ")};
    sql.Add(QStringLiteral("  and DepartmentID = ?"), departmentID).Add(QStringLiteral(")"));
    sql.Add(QStringLiteral("and StockID = ?"), ID);
    return Number(BoScalar(QStringLiteral("TStock.CalculatedPendingOrders"), sql, QStringLiteral("Quantity")));
}

double TStock::CalculatedQuantityOnOrder() const
{
    // Every open order (new or submitted) of any department.
    BoSql sql{QStringLiteral("select sum(BaseUnitQuantity - BaseUnitQuantityDelivered ) as Quantity"),
              QStringLiteral("from tblPurchaseOrderItem"),
              QStringLiteral("where PurchaseOrderID in ( select ID from tblPurchaseOrder where OrderState in ('N', 'S') )")};
    sql.Add(QStringLiteral("and StockID = ?"), ID);
    return Number(BoScalar(QStringLiteral("TStock.CalculatedQuantityOnOrder"), sql, QStringLiteral("Quantity")));
}

double TStock::CalculatedQuantityOnOrderAsSupplyUnit() const
{
    return TCommonMath::Divide(CalculatedQuantityOnOrder(), DS_SupplyUnitBaseQty);
}

namespace {
double Outstanding(int stockID, const QDateTime& from, const QDateTime& to)
{
    if (stockID == 0)
        return 0;
    TmgrPurchaseOrderItem lines;
    lines.Flt()->StockID = stockID;
    lines.Flt()->DateDueFrom = from;
    lines.Flt()->DateDueTo = to;
    lines.Flt()->OrderClosed = bfFilterNo;
    lines.Load();
    return lines.CalculatedTotalQuantityOutstanding();
}
} // namespace

double TStock::CalculatedQuantityDeliveredAfterDate(const QDateTime& date) const { return Outstanding(ID, date, {}); }

double TStock::CalculatedQuantityDeliveredBeforeDate(const QDateTime& date) const { return Outstanding(ID, {}, date); }

void TStock::ResetQOH()
{
    BoExecute(QStringLiteral("TStock.ResetQOH"), BoSql{QStringLiteral("update tblLocationStock set Quantity = 0 where StockID = ?")}.Bind(ID));
    quantityOnHandCache_.reset();
}

double TStock::CalculatedGivenSupplierCost(int supplierID)
{
    if (supplierID == 0)
        return 0;
    ActivateSubjects(true, false);
    const TStockSupplier* e = StockSuppliers->ObjectBySupplier(supplierID);
    return e ? e->SupplyUnitCost : 0;
}

bool TStock::IsChargeable() const
{
    if (!IsChargeableQuick())
        return false;
    TStock parent;
    parent.ID = ChargeableParentID;
    parent.Load();
    return parent.DB()->IsLoaded();
}

bool TStock::ChargeableParents(TmgrStock& list) const
{
    if (!DB()->IsLoaded())
        return false;
    list.Clear();
    list.Flt()->Clear();
    list.SetNew();
    list.Flt()->ChargeableItemID = ID;
    list.ReferenceFlag = false;
    list.Load();
    return list.GetCount() > 0;
}

const TUniit* TStock::DefaultSupplyUnit() const
{
    if (DS_SupplyUnitID == 0)
        return nullptr;
    if (!supplyUnit_ || supplyUnit_->ID != DS_SupplyUnitID) {
        supplyUnit_ = std::make_unique<TUniit>();
        supplyUnit_->ID = DS_SupplyUnitID;
        supplyUnit_->Load();
    }
    return supplyUnit_.get();
}

// ---- Prices

TmgrStockPriceLevel& TStock::GetPriceLevels()
{
    PriceLevels->Stock = this;
    if (!PriceLevels->IsLoaded() && !PriceLevels->IsChanged() && ID != 0)
        PriceLevels->Load();
    return *PriceLevels;
}

double TStock::Price(int levelID)
{
    const TStockPriceLevel* p = GetPriceLevels().ObjectByPriceLevelID(levelID);
    return p ? p->Price : 0;
}

void TStock::SetPriceByPriceLevelID(int levelID, double price)
{
    TmgrStockPriceLevel& list = GetPriceLevels();
    TStockPriceLevel* p = list.ObjectByPriceLevelID(levelID);
    if (!p) {
        p = list.Add();
        p->PriceLevelID = levelID;
    }
    p->Price = price;
    p->SetChanged();
    list.SetChanged();
}

QString TStock::PriceDescription(int levelID)
{
    const double p = Price(levelID);
    if (p == 1000000)
        return QStringLiteral("Disabled");
    if (p == 1000001)
        return QStringLiteral("Open");
    return QString::number(p, 'f', 2);
}

double TStock::PriceConverted(int levelID)
{
    const double p = Price(levelID);
    return p >= 1000000 || p <= -1000000 ? 0 : p;
}

double TStock::PriceAsBaseUnit(int levelID)
{
    return TCommonMath::Divide(Price(levelID), GetSellingUnitBaseQty());
}

QString TStock::GetPriceListAsString()
{
    QStringList prices;
    for (int level = 1; level <= 50; ++level)
        prices << QString::number(Price(level), 'f', 2);
    return prices.join(QLatin1Char(','));
}

void TStock::SetPriceListAsString(const QString& text)
{
    TmgrStockPriceLevel& list = GetPriceLevels();
    const QStringList values = text.split(QLatin1Char(','));
    for (int n = 1; n <= values.size(); ++n) {
        bool ok = false;
        const double price = values[n - 1].trimmed().toDouble(&ok);
        SetPriceByPriceLevelID(n, ok ? price : 0);
    }
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetItem(i)->PriceLevelID > values.size())
            list.GetItem(i)->SetRemoved();
    list.SetChanged();
}

double TStock::GrossMarginFromPrice(double price) const
{
    const double cost = CalculatedCost();
    return cost != 0 && price != 0 ? 100 - cost / price * 100 : 0;
}

double TStock::PriceCostOfSale(int levelID)
{
    const double cost = CalculatedCost();
    const double price = Price(levelID);
    return cost != 0 && price != 0 ? cost / price * 100 : 0;
}

double TStock::MarkupFromPrice(double price) const
{
    const double cost = CalculatedCost();
    return cost != 0 && price != 0 && price > -1000000 && price < 1000000 ? price / cost * 100 - 100 : 0;
}

namespace {
IStockTaxLevels* gTaxLevels = nullptr;
}

void SetStockTaxLevels(IStockTaxLevels* source) { gTaxLevels = source; }
IStockTaxLevels* StockTaxLevels() { return gTaxLevels; }

double ApplyPriceTax(double amount, const std::vector<TPriceTaxRate>& rates, bool inclusive)
{
    double sum = 0;
    for (const auto& r : rates)
        if (r.Included)
            sum += r.Rate;
    return inclusive ? amount / (1 + sum / 100) : amount * (1 + sum / 100);
}

bool TStock::CalculatePriceTax(double amount, int priceLevelID, bool inclusive, double& result) const
{
    result = amount;
    if (!gTaxLevels) {
        LogActivity(QStringLiteral("Stock price tax: the tax levels are not available, not handled"));
        return false;
    }
    result = ApplyPriceTax(amount, gTaxLevels->RatesFor(CategoryID, priceLevelID), inclusive);
    return true;
}

bool TStock::PriceIncTax(int levelID, double& result)
{
    return CalculatePriceTax(Price(levelID), levelID, false, result);
}

// ---- Recipes

int TStock::RecipeTreeDepth(int depth, int maxDepth, int rootID, QList<int>* path)
{
    if (depth > maxDepth)
        return depth;
    QList<int> own;
    if (!path)
        path = &own;
    // A cycle that does not pass through the root ends here rather than nesting to the limit.
    if (ID != 0 && path->contains(ID))
        return maxDepth;
    path->append(ID);
    ActivateSubjects(true, false);
    int result = depth;
    for (int i = 0; Ingredients && i < Ingredients->GetCount(); ++i) {
        TStockIngredient* line = Ingredients->GetItem(i);
        TStock& item = *line->IngredientQuantity.Stock;
        int count = 0;
        if (line->IsRemoved())
            count = 0;
        else if (rootID != 0 && item.ID == rootID)
            count = maxDepth;
        else
            count = item.RecipeTreeDepth(depth + 1, maxDepth, rootID, path);
        result = std::max(result, count);
    }
    path->removeLast();
    return result;
}

bool TStock::CheckRecipeTreeDepth(QString* message)
{
    QList<int> path;
    const bool ok = RecipeTreeDepth(1, 10, ID, &path) < 10;
    if (!ok && message)
        *message = QStringLiteral("The recipe of \"%1\" contains itself or nests ten levels or more.").arg(Description);
    return ok;
}

QString TStock::GetParentsIDsAsString() const
{
    QList<int> result;
    QSet<int> seen{ID};
    QList<int> current{ID};
    while (!current.isEmpty()) {
        BoSql sql{QStringLiteral("select distinct ParentStockID from tblStockRecipe where StockID in (") + BoMarks(int(current.size()))
                  + QStringLiteral(")")};
        for (int id : current)
            sql.Bind(id);
        auto q = BoRun(QStringLiteral("TStock.GetParentsIDsAsString"), sql);
        current.clear();
        if (!q || !q->IsSuccessful())
            break;
        for (q->First(); !q->Eof(); q->Next()) {
            const int parent = q->Field(0).AsInteger();
            // Each recipe once, however many ways it uses the item; a cycle stops here.
            if (!seen.contains(parent)) {
                seen.insert(parent);
                current << parent;
                result << parent;
            }
        }
    }
    QStringList texts;
    for (int id : result)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

bool TStock::IsRecipeIngredient() const
{
    TmgrStockIngredient lines;
    lines.Flt()->StockID = ID;
    return ID != 0 && lines.LoadCount() > 0;
}

bool TStock::IsOtherRecipeIngredient(const TStock* recipe) const
{
    TmgrStockIngredient lines;
    lines.Flt()->StockID = ID;
    lines.Flt()->NotParentStockID = recipe ? recipe->ID : 0;
    return ID != 0 && lines.LoadCount() > 0;
}

} // namespace bv
