// sp_tblStockCostHistory_Update(cost, stockSupplier): records the stock supplier's supply-unit
//   cost, with its item, supplier and the time, unless its newest history row already holds that
//   cost (so a caller that calls on every save still records each change once).

#include "objects/stock/stock_supplier.h"

#include "framework/bo_sql.h"
#include "framework/common_convert.h"
#include "framework/common_math.h"
#include "framework/db_director.h"
#include "framework/procedure_registry.h"
#include "objects/stock/purchasing_common.h"
#include "objects/stock/stock_procedures.h"
#include "objects/stock/stock_quantity.h"
#include "objects/stock/supplier.h"

namespace bv {

TSupplyUnitType ReturnStringAsSupplyUnitType(const QString& text)
{
    const QString t = text.trimmed().toUpper();
    if (t == QLatin1String("B"))
        return sfBaseMultiple;
    if (t == QLatin1String("T"))
        return sfTransferMultiple;
    return sfStock;
}

QString ReturnSupplyUnitTypeAsString(TSupplyUnitType type)
{
    switch (type) {
    case sfStock: return QStringLiteral("S");
    case sfBaseMultiple: return QStringLiteral("B");
    case sfTransferMultiple: return QStringLiteral("T");
    }
    return QStringLiteral("S");
}

TSupplierTaxType ReturnCharAsSupplierTaxType(const QString& text)
{
    return text.trimmed().toUpper() == QLatin1String("E") ? ttExclusive : ttInclusive;
}

QString ReturnTaxTypeAsChar(TSupplierTaxType type)
{
    switch (type) {
    case ttInclusive: return QStringLiteral("I");
    case ttExclusive: return QStringLiteral("E");
    }
    return {};
}

// ---- The entry

TStockSupplier::TStockSupplier() : SupplyUnit(std::make_unique<TUniit>()) {}
TStockSupplier::~TStockSupplier() = default;

const TDeclaration<TStockSupplier>& TStockSupplier::Declaration()
{
    static const auto d = [] {
        using S = TStockSupplier;
        TDeclaration<S> d("tblStockSupplier");
        d.Integer("StockID", &S::StockID)
            .Integer("SupplierID", &S::SupplierID)
            .Text("SupplierCode", &S::SupplierCode)
            .Column({QStringLiteral("SupplyUnitCost"), 0, 'r', [](const S& o) { return QVariant(o.SupplyUnitCost); }, nullptr,
                     [](S& o, const TBASEField& f) { o.SupplyUnitCost = o.StoredSupplyUnitCost = f.AsFloat(); },
                     [](S& o) { o.SupplyUnitCost = 0; }, [](S& o, const S& s) { o.SupplyUnitCost = s.SupplyUnitCost; }})
            .Object("SupplyUnitID", &S::SupplyUnit, cfEager)
            .Enum<TSupplyUnitType, QString>("SupplyUnitType", &S::SupplyUnitType, ReturnSupplyUnitTypeAsString,
                                            [](const TBASEField& f) { return ReturnStringAsSupplyUnitType(f.AsString()); }, sfStock)
            .Real("SupplyUnitBaseQty", &S::SupplyUnitBaseQty)
            .Real("SupplyUnitTransferQty", &S::SupplyUnitTransferQty)
            .Real("OrderUnitQty", &S::OrderUnitQty)
            .Enum<TSupplierTaxType, QString>("TaxType", &S::TaxType, ReturnTaxTypeAsChar,
                                             [](const TBASEField& f) { return ReturnCharAsSupplierTaxType(f.AsString()); }, ttInclusive)
            .Text("StockDescription", &S::StockDescription);
        return d;
    }();
    return d;
}

void TStockSupplier::Clear()
{
    const int stockID = StockID;
    TDeclaredObject::Clear();
    StockID = stockID; // the item is the list's
    SupplyUnitBaseQty = SupplyUnitTransferQty = OrderUnitQty = 1;
    StoredSupplyUnitCost = 0;
    supplier_.reset();
}

void TStockSupplier::Assign(const TBASEObject* source)
{
    auto* o = dynamic_cast<const TStockSupplier*>(source);
    if (!o || o == this)
        return;
    TStock* stock = Stock;
    const int stockID = StockID;
    TDeclaredObject::Assign(source);
    if (stock) {
        Stock = stock;
        StockID = stockID;
    } else {
        Stock = o->Stock;
    }
    supplier_.reset();
}

bool TStockSupplier::Save()
{
    if (Stock && Stock->ID != 0)
        StockID = Stock->ID;
    const bool removing = IsRemoved();
    const bool costChanged = DB()->IsNew() || SupplyUnitCost != StoredSupplyUnitCost;
    const bool written = !DB()->IsLoaded();
    const bool stored = ID != 0;
    TDeclaredObject::Save();
    if (removing && !stored)
        return true;
    if (!written || ID == 0)
        return ID != 0;
    if (!removing && costChanged) {
        CallStockProcedure(QStringLiteral("sp_tblStockCostHistory_Update"), {SupplyUnitCost, ID});
        StoredSupplyUnitCost = SupplyUnitCost;
    }
    KeepStockInStep();
    return true;
}

void TStockSupplier::KeepStockInStep()
{
    if (StockID == 0 || SupplierID == 0)
        return;
    auto q = BoRun(QStringLiteral("TStockSupplier.KeepStockInStep"),
                   BoSql{QStringLiteral("select DefaultSupplierID, DS_SupplierID, StockType from tblStock where ID = ?")}.Bind(StockID));
    if (!q || !q->IsSuccessful() || q->Eof())
        return;
    const int defaultID = q->FieldByName(QStringLiteral("DefaultSupplierID")).AsInteger();
    const int cachedID = q->FieldByName(QStringLiteral("DS_SupplierID")).AsInteger();
    const QString type = q->FieldByName(QStringLiteral("StockType")).AsString().trimmed().toUpper();
    const QString label = QStringLiteral("TStockSupplier.KeepStockInStep");
    if (IsRemoved()) {
        // The default supplier's terms went with its entry.
        if (cachedID != SupplierID)
            return;
        BoExecute(label, BoSql{QStringLiteral("update tblStock set DS_SupplierID = 0, DS_SupplierCode = '', DS_SupplyUnitCost = 0, "
                                              "DS_SupplyUnitID = 0, DS_SupplyUnitType = '', DS_SupplyUnitBaseQty = 0, "
                                              "DS_SupplyUnitTransferQty = 0, DS_OrderUnitQty = 0 where ID = ?")}
                             .Bind(StockID));
        if (Stock && Stock->ID == StockID)
            Stock->ClearDefaultTerms();
        return;
    }
    // A supplied or retail item without a default supplier takes its first one.
    const bool becomesDefault = defaultID == 0 && (type == QLatin1String("S") || type == QLatin1String("T"));
    if (defaultID != SupplierID && !becomesDefault)
        return;
    BoExecute(label, BoSql{QStringLiteral("update tblStock set DefaultSupplierID = ?, DS_SupplierID = ?, DS_SupplierCode = ?, "
                                          "DS_SupplyUnitCost = ?, DS_SupplyUnitID = ?, DS_SupplyUnitType = ?, DS_SupplyUnitBaseQty = ?, "
                                          "DS_SupplyUnitTransferQty = ?, DS_OrderUnitQty = ? where ID = ?")}
                         .Bind(SupplierID)
                         .Bind(SupplierID)
                         .Bind(SupplierCode.isNull() ? QStringLiteral("") : SupplierCode)
                         .Bind(SupplyUnitCost)
                         .Bind(SupplyUnit->ID)
                         .Bind(GetSupplyUnitTypeAsString())
                         .Bind(SupplyUnitBaseQty)
                         .Bind(SupplyUnitTransferQty)
                         .Bind(OrderUnitQty)
                         .Bind(StockID));
    BoMarkTableChanged(QStringLiteral("tblStock"));
    if (Stock && Stock->ID == StockID) {
        Stock->DefaultSupplierID = SupplierID;
        Stock->TakeDefaultTerms(*this);
    }
}

TSupplier* TStockSupplier::GetSupplier()
{
    if (!supplier_ || supplier_->ID != SupplierID) {
        supplier_ = std::make_unique<TSupplier>();
        supplier_->ID = SupplierID;
        if (SupplierID != 0)
            supplier_->Load();
    }
    return supplier_.get();
}

void TStockSupplier::SetSupplier(const TSupplier* supplier)
{
    supplier_ = std::make_unique<TSupplier>();
    if (supplier)
        supplier_->Assign(supplier);
    SupplierID = supplier_->ID;
}

const TUniit* TStockSupplier::GetBaseUnit() const { return Stock ? Stock->BaseUnit.get() : nullptr; }
const TUniit* TStockSupplier::GetTransferUnit() const { return Stock ? Stock->TransferUnit.get() : nullptr; }
const TUniit* TStockSupplier::GetStockUnit() const { return Stock ? Stock->StockUnit.get() : nullptr; }
double TStockSupplier::GetStockUnitBaseQty() const { return Stock ? Stock->GetStockUnitBaseQty() : 0; }
double TStockSupplier::GetTransferUnitBaseQty() const { return Stock ? Stock->GetTransferUnitBaseQty() : 0; }
double TStockSupplier::GetStockUnitTransferQty() const { return Stock ? Stock->GetStockUnitTransferQty() : 0; }
double TStockSupplier::GetBaseUnitCost() const { return TCommonMath::Divide(SupplyUnitCost, SupplyUnitBaseQty); }
double TStockSupplier::GetOrderUnitQtyAsSupplyUnit() const { return TCommonMath::Divide(OrderUnitQty, SupplyUnitBaseQty); }

void TStockSupplier::InitializeStock()
{
    if (!Stock)
        return;
    SupplyUnitType = sfStock;
    SupplyUnit->Assign(Stock->StockUnit.get());
    SupplyUnitBaseQty = Stock->GetStockUnitBaseQty();
    SupplyUnitTransferQty = Stock->GetTransferUnitBaseQty();
}

void TStockSupplier::ResetSupplyUnit()
{
    if (!Stock || SupplyUnitType != sfStock)
        return;
    SupplyUnit->Assign(Stock->StockUnit.get());
    SupplyUnitBaseQty = Stock->GetStockUnitBaseQty();
    SupplyUnitTransferQty = TCommonMath::Divide(Stock->GetStockUnitBaseQty(), Stock->GetTransferUnitBaseQty());
}

namespace {
QString Suffix(double qty, const QString& singular, const QString& plural)
{
    return QStringLiteral(" of ") + TCommonConvert::FloatToStringFull(qty) + QLatin1Char(' ') + (qty != 1 ? plural : singular);
}
} // namespace

QString TStockSupplier::BaseQtySuffix() const
{
    return Stock ? Suffix(SupplyUnitBaseQty, Stock->BaseUnitDisplayStringSingular(), Stock->BaseUnitDisplayStringPlural())
                 : Suffix(SupplyUnitBaseQty, QString(), QString());
}

QString TStockSupplier::TransferQtySuffix() const
{
    return Stock ? Suffix(SupplyUnitTransferQty, Stock->TransferUnit->GetDescription(), Stock->TransferUnit->GetPluralDescription())
                 : Suffix(SupplyUnitTransferQty, QString(), QString());
}

QString TStockSupplier::SupplyUnitDisplayStringSingular() const
{
    switch (SupplyUnitType) {
    case sfStock: return Stock ? Stock->StockUnitDisplayString(false) : QString();
    case sfBaseMultiple: return SupplyUnit->GetDescription() + BaseQtySuffix();
    case sfTransferMultiple: return SupplyUnit->GetDescription() + TransferQtySuffix();
    }
    return {};
}

QString TStockSupplier::SupplyUnitDisplayStringPlural() const
{
    switch (SupplyUnitType) {
    case sfStock: return Stock ? Stock->StockUnitDisplayString(true) : QString();
    case sfBaseMultiple: return SupplyUnit->GetPluralDescription() + BaseQtySuffix();
    case sfTransferMultiple: return SupplyUnit->GetPluralDescription() + TransferQtySuffix();
    }
    return {};
}

QString TStockSupplier::SupplyUnitDisplayStringAuto() const
{
    if (!Stock)
        return {};
    switch (SupplyUnitType) {
    case sfStock: return Stock->StockUnitDisplayStringAuto();
    case sfBaseMultiple: return Stock->BaseUnitDisplayStringAuto();
    case sfTransferMultiple: return Stock->TransferUnitDisplayStringAuto();
    }
    return {};
}

void TStockSupplier::CopyTo(TStockSupplyTerms& terms) const
{
    terms.SupplierID = SupplierID;
    terms.SupplierCode = SupplierCode;
    terms.SupplyUnitID = SupplyUnit->ID;
    terms.SupplyUnitType = GetSupplyUnitTypeAsString();
    terms.SupplyUnitCost = SupplyUnitCost;
    terms.SupplyUnitBaseQty = SupplyUnitBaseQty == 0 ? 1.0 : SupplyUnitBaseQty;
    terms.OrderUnitQty = OrderUnitQty;
}

// ---- The list

const TFilterDeclaration<TfltStockSupplier, TStockSupplier>& TfltStockSupplier::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltStockSupplier, TStockSupplier> d;
        d.Equal("StockID", &TfltStockSupplier::StockID, [](const TStockSupplier& e) { return e.StockID; });
        return d;
    }();
    return d;
}

void TmgrStockSupplier::SetStock(TStock* stock)
{
    Stock = stock;
    Flt()->StockID = stock ? stock->ID : 0;
    for (int i = 0; i < GetCount(); ++i) {
        GetItem(i)->Stock = stock;
        if (stock && stock->ID != 0)
            GetItem(i)->StockID = stock->ID;
    }
}

void TmgrStockSupplier::LoadForStock(TStock* stock)
{
    SetStock(stock);
    if (Flt()->StockID == 0) {
        Clear();
        return;
    }
    Reload();
    SetStock(stock);
}

TStockSupplier* TmgrStockSupplier::Add()
{
    TStockSupplier* e = TDeclaredManager::Add();
    e->Stock = Stock;
    e->StockID = Stock ? Stock->ID : Flt()->StockID;
    e->InitializeStock();
    SetChanged(); // saved with the list
    return e;
}

TStockSupplier* TmgrStockSupplier::ObjectBySupplier(int supplierID, const QString& code)
{
    for (int i = 0; i < GetCount(); ++i) {
        TStockSupplier* e = GetItem(i);
        if (supplierID != 0 ? e->SupplierID == supplierID : (!code.isEmpty() && e->GetSupplier()->Code == code))
            return e;
    }
    return nullptr;
}

TStockSupplier* TmgrStockSupplier::ObjectBySupplierDescription(const QString& text)
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->GetSupplier()->DisplayString() == text)
            return GetItem(i);
    return nullptr;
}

void TmgrStockSupplier::CompleteSupplierSet()
{
    SetAllUnremoved();
    TmgrSupplier suppliers;
    suppliers.Load();
    for (int i = 0; i < suppliers.GetCount(); ++i) {
        TSupplier* s = suppliers.GetItem(i);
        if (ObjectBySupplier(s->ID, s->Code))
            continue;
        Add()->SetSupplier(s);
    }
}

void TmgrStockSupplier::ResetAllSupplyUnit()
{
    for (int i = 0; i < GetCount(); ++i) {
        GetItem(i)->ResetSupplyUnit();
        GetItem(i)->SetChanged();
    }
    SetChanged();
}

// ---- Look-ups by item and supplier

namespace {

std::unique_ptr<TmgrStockSupplier> EntriesOf(int stockID)
{
    auto list = std::make_unique<TmgrStockSupplier>();
    list->Flt()->StockID = stockID;
    if (stockID != 0)
        list->Load();
    return list;
}

} // namespace

bool FindStockSupplyTerms(int stockID, int supplierID, TStockSupplyTerms& terms)
{
    if (stockID == 0 || supplierID == 0)
        return false;
    auto list = EntriesOf(stockID);
    TStockSupplier* e = list->ObjectBySupplier(supplierID);
    if (!e)
        return false;
    e->CopyTo(terms);
    return true;
}

bool StockSupplierIsInclusive(int stockID, int supplierID)
{
    if (stockID == 0 || supplierID == 0)
        return true;
    auto list = EntriesOf(stockID);
    TStockSupplier* e = list->ObjectBySupplier(supplierID);
    return !e || e->IsInclusive();
}

bool WriteStockSupplierCost(int stockID, int supplierID, double baseUnitCost, bool* changed)
{
    if (changed)
        *changed = false;
    auto list = EntriesOf(stockID);
    TStockSupplier* e = list->ObjectBySupplier(supplierID);
    if (!e)
        return false;
    if (changed)
        *changed = e->GetBaseUnitCost() != baseUnitCost;
    e->SetBaseUnitCost(baseUnitCost);
    e->SetChanged();
    e->Save();
    return true;
}

void RegisterStockSupplierProcedures()
{
    Procedures().Register(QStringLiteral("sp_tblStockCostHistory_Update"), 2, [](TDatabaseDirector& d, const QVariantList& a) {
        const QString label = QStringLiteral("sp_tblStockCostHistory_Update");
        const double cost = a[0].toDouble();
        const int entry = a[1].toInt();
        if (entry == 0)
            return QVariant(0);
        auto last = BoExecuteOn(d, label,
                                BoSql{QStringLiteral("select SupplyUnitCost from tblStockCostHistory where StockSupplierID = ? "
                                                     "order by ID desc limit 1")}
                                    .Bind(entry));
        if (!last->Eof() && last->FieldByName(QStringLiteral("SupplyUnitCost")).AsFloat() == cost)
            return QVariant(0);
        return QVariant(BoExecuteOn(d, label,
                                    BoSql{QStringLiteral("insert into tblStockCostHistory (StockSupplierID, StockID, SupplierID, "
                                                         "SupplyUnitCost, DateChanged) select ID, StockID, SupplierID, ?, ? "
                                                         "from tblStockSupplier where ID = ?")}
                                        .Bind(cost)
                                        .Bind(d.ServerNow())
                                        .Bind(entry))
                            ->GetRowsAffected());
    });
}

} // namespace bv
