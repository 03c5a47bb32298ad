#include "objects/venue/suite.h"

#include "objects/list_copies.h"
#include "objects/money_text.h"
#include "objects/venue/location_links.h"

namespace bv {

const TDeclaration<TSuite>& TSuite::Declaration()
{
    static const auto d = [] {
        using S = TSuite;
        TDeclaration<S> d("tblSuite");
        d.Reference = true;
        // TransferFromLocationID is the table's own: never read or written here.
        d.Integer("LogicalID", &S::LogicalID, cfKey | cfUnique)
            .Text("Code", &S::Code)
            .Text("Description", &S::Description, cfUnique)
            .Text("SuiteTypeDescription", &S::SuiteTypeDescription)
            .Integer("SuiteFamilyID", &S::SuiteFamilyID)
            .Integer("StockFamilyID", &S::StockFamilyID)
            .Integer("CaptainClerkID", &S::CaptainClerkID)
            .Boolean("CustomerOwnedStock", &S::CustomerOwnedStock)
            .Integer("OrganizationID", &S::OrganizationID);
        return d;
    }();
    return d;
}

QString TSuite::SuiteColumnName() const
{
    QString name;
    const QString joined = QString(Code).replace(QLatin1Char(' '), QLatin1Char('_'));
    for (QChar c : joined)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('z')))
            name += c;
    return QStringLiteral("Suite_") + name;
}

bool TSuite::LogicalIDExistsInIDList(const QString& list) const
{
    for (const QString& part : list.split(QLatin1Char(','))) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (ok && n >= 0 && n == LogicalID)
            return true;
    }
    return false;
}

bool TSuite::GenerateLogicalID()
{
    try {
        LogicalID = DB()->GetIntegerFieldUnused(QStringLiteral("LogicalID"), 1, 1000, QStringLiteral(" "));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TSuite::DB_SaveCaptainClerkOnly()
{
    if (!DB()->IsLoaded() || ID == 0)
        return false;
    BoSql sql;
    sql.Add(QStringLiteral("update tblSuite set CaptainClerkID = ? where ID = ?"), CaptainClerkID).Bind(ID);
    return BoRun(QStringLiteral("TSuite.DB_SaveCaptainClerkOnly"), sql)->IsSuccessful();
}

const TFilterDeclaration<TfltSuite, TSuite>& TfltSuite::Criteria()
{
    static const auto d = [] {
        using F = TfltSuite;
        TFilterDeclaration<F, TSuite> d;
        d.IDList("LogicalID", &F::LogicalIDs, [](const TSuite& s) { return s.LogicalID; })
            .Like("Description", &F::Description, [](const TSuite& s) { return s.Description; })
            .Equal("SuiteFamilyID", &F::SuiteFamilyID, [](const TSuite& s) { return s.SuiteFamilyID; })
            .Equal("StockFamilyID", &F::StockFamilyID, [](const TSuite& s) { return s.StockFamilyID; })
            .Add({[](const F& f) { return f.CustomerID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( ID in ( select SuiteID from tblCustomerSuite where CustomerID = ? ) ) "), f.CustomerID);
                  },
                  nullptr})
            .Equal("CaptainClerkID", &F::CaptainClerkID, [](const TSuite& s) { return s.CaptainClerkID; })
            .Equal("OrganizationID", &F::OrganizationID, [](const TSuite& s) { return s.OrganizationID; });
        return d;
    }();
    return d;
}

void TfltSuite::Clear()
{
    LogicalIDs.clear();
    Description.clear();
    StockFamilyID = SuiteFamilyID = CustomerID = CaptainClerkID = OrganizationID = 0;
}

TSuite* TmgrSuite::ObjectByCode(const QString& code)
{
    Load();
    return Find([&](const TSuite& s) { return s.Code == code; });
}

TSuite* TmgrSuite::ObjectByLogicalID(int logicalID)
{
    Load();
    return Find([&](const TSuite& s) { return s.LogicalID == logicalID; });
}

QString TmgrSuite::CodeList() const
{
    QStringList parts;
    for (int i = 0; i < GetCount(); ++i)
        parts << GetItem(i)->Code;
    return parts.join(QStringLiteral(", "));
}

QString TmgrSuite::DescriptionList() const
{
    QStringList parts;
    for (int i = 0; i < GetCount(); ++i)
        parts << GetItem(i)->Description;
    return parts.join(QStringLiteral(", "));
}

void TmgrSuite::AddUniqueSuites(const TmgrSuite* other)
{
    if (other)
        AddUniqueByID(*this, *other, [](const TSuite&) { return true; });
}

bool TmgrSuite::ExportExclusiveSuites(const TmgrSuite* other, TmgrSuite* target) const
{
    return ExportExclusiveByID(*this, other, target);
}

bool SuiteNameExists(int id, const QString& text)
{
    return Exists<TSuite>(id, QStringLiteral("Description"), text);
}

bool SuiteLogicalIDExists(int id, int logicalID)
{
    return Exists<TSuite>(id, QStringLiteral("LogicalID"), logicalID);
}

// ---- Customers

const TDeclaration<TSuiteCustomer>& TSuiteCustomer::Declaration()
{
    static const auto d = [] {
        using C = TSuiteCustomer;
        TDeclaration<C> d("tblCustomerSuite");
        d.Integer("CustomerID", &C::CustomerID);
        DeclareOwnerColumn(d);
        d.Lines("Comments", &C::Comments).Integer("StockQuantityFamilyID", &C::StockQuantityFamilyID);
        return d;
    }();
    return d;
}

TSuiteCustomer* TmgrSuiteCustomer::ObjectByCustomerID(int customerID) const
{
    if (customerID == 0)
        return nullptr;
    return Find([&](const TSuiteCustomer& c) { return c.CustomerID == customerID; });
}

void TmgrSuiteCustomer::ImportCustomers(const QList<int>& customerIDs)
{
    for (int i = 0; i < GetCount(); ++i)
        if (!customerIDs.contains(GetItem(i)->CustomerID))
            GetItem(i)->SetRemoved();
    for (int id : customerIDs) {
        if (TSuiteCustomer* row = ObjectByCustomerID(id)) {
            if (row->IsRemoved())
                row->SetUnRemoved();
            continue;
        }
        Add()->CustomerID = id;
    }
    SetChanged();
}

// ---- Families and stock

const TFilterDeclaration<TfltSuiteFamily, TSuiteFamily>& TfltSuiteFamily::Criteria()
{
    static const auto d = [] {
        using F = TfltSuiteFamily;
        TFilterDeclaration<F, TSuiteFamily> d;
        d.Equal("ClerkID", &F::ClerkID, [](const TSuiteFamily& f) { return f.ClerkID; })
            .Add({[](const F& f) { return f.SuitePantryID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral(" ( ID in ( select SuiteFamilyID from tblSuiteFamilyPantry where SuitePantryID = ? ) ) "),
                            f.SuitePantryID);
                  },
                  nullptr})
            .IDList("ID", &F::IDs, [](const TSuiteFamily& f) { return f.ID; })
            .Equal("OrganizationID", &F::OrganizationID, [](const TSuiteFamily& f) { return f.OrganizationID; });
        return d;
    }();
    return d;
}

void TfltSuiteFamily::Clear()
{
    ClerkID = SuitePantryID = OrganizationID = 0;
    IDs.clear();
}

const TDeclaration<TSuiteFamily>& TSuiteFamily::Declaration()
{
    static const auto d = [] {
        using F = TSuiteFamily;
        TDeclaration<F> d("tblSuiteFamily");
        d.Reference = true;
        d.Text("Description", &F::Description)
            .Integer("ClerkID", &F::ClerkID)
            .Integer("LocationID", &F::LocationID)
            .Integer("OrganizationID", &F::OrganizationID)
            .Integer("MasterSuitePantryID", &F::MasterSuitePantryID);
        return d;
    }();
    return d;
}

const TDeclaration<TSuiteStock>& TSuiteStock::Declaration()
{
    static const auto d = [] {
        using S = TSuiteStock;
        TDeclaration<S> d("tblSuiteStock");
        d.Integer("SuiteID", &S::SuiteID)
            .Integer("StockID", &S::StockID)
            .Real("Quantity", &S::Quantity)
            .Real("MinimumLevel", &S::MinimumLevel)
            .Boolean("Active", &S::Active);
        return d;
    }();
    return d;
}

const TFilterDeclaration<TfltSuiteStock, TSuiteStock>& TfltSuiteStock::Criteria()
{
    static const auto d = [] {
        using F = TfltSuiteStock;
        TFilterDeclaration<F, TSuiteStock> d;
        d.Equal("SuiteID", &F::SuiteID, [](const TSuiteStock& s) { return s.SuiteID; })
            .Equal("StockID", &F::StockID, [](const TSuiteStock& s) { return s.StockID; })
            .Add({[](const F& f) { return f.FamilyID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( StockID in ( select StockID from tblStockFamilyItem where FamilyID = ? ) ) "),
                            f.FamilyID);
                  },
                  nullptr});
        return d;
    }();
    return d;
}

void TmgrSuiteStock::AddEmptyStock(int stockID)
{
    if (ObjectByStockID(stockID))
        return;
    TSuiteStock* row = Add();
    row->SuiteID = Flt()->SuiteID;
    row->StockID = stockID;
    row->Quantity = 0;
    row->MinimumLevel = 0;
    SetChanged();
}

void TmgrSuiteStock::ImportSuiteStocks(const TmgrSuiteStock* other)
{
    if (!other)
        return;
    for (int i = 0; i < other->GetCount(); ++i) {
        const TSuiteStock* source = other->GetItem(i);
        if (TSuiteStock* held = ObjectByStockID(source->StockID)) {
            if (held->IsRemoved())
                held->SetUnRemoved();
        } else {
            TSuiteStock* copy = Add();
            copy->Assign(source);
            // A new row of this list's suite: saving the copy must not rewrite the other's row.
            copy->ID = 0;
            if (Flt()->SuiteID != 0)
                copy->SuiteID = Flt()->SuiteID;
            copy->SetNew();
            copy->DB()->SetNew();
        }
    }
    SetChanged();
}

void TmgrSuiteStock::SetSuite(int suiteID)
{
    for (int i = 0; i < GetCount(); ++i) {
        GetItem(i)->SuiteID = suiteID;
        GetItem(i)->SetChanged();
    }
}

// ---- Discounts

const TDeclaration<TSuiteDiscountCategoryEx>& TSuiteDiscountCategoryEx::Declaration()
{
    static const auto d = [] {
        TDeclaration<TSuiteDiscountCategoryEx> d("tblSuiteDiscountCategoryEx");
        DeclareOwnerColumn(d);
        d.Integer("CategoryID", &TSuiteDiscountCategoryEx::CategoryID);
        return d;
    }();
    return d;
}

TSuiteDiscountCategoryEx* TmgrSuiteDiscountCategoryEx::ObjectByCategoryID(int categoryID) const
{
    if (categoryID < 0)
        return nullptr;
    return Find([&](const TSuiteDiscountCategoryEx& c) { return c.CategoryID == categoryID; });
}

const TDeclaration<TSuiteDiscount>& TSuiteDiscount::Declaration()
{
    static const auto d = [] {
        using S = TSuiteDiscount;
        TDeclaration<S> d("tblSuiteDiscount");
        d.Reference = true;
        d.Text("Description", &S::Description, cfUnique)
            .Enum<TSuiteChargeType, QString>(
                "ChargeType", &S::ChargeType,
                [](TSuiteChargeType t) { return t == sctFixed ? QStringLiteral("F") : QStringLiteral("P"); },
                [](const TBASEField& f) { return f.AsString() == QLatin1String("F") ? sctFixed : sctPercent; }, sctPercent)
            .Real("PercentValue", &S::PercentValue)
            .Real("FixedValue", &S::FixedValue)
            .Integer("OrganizationID", &S::OrganizationID);
        // A copy keeps its own categories.
        d.List(&TSuiteDiscount::Categories, {.Assign = [](auto&, TSuiteDiscount&, const auto&) {}});
        return d;
    }();
    return d;
}

namespace {

// Logical IDs of the categories by row ID.
QHash<int, int> CategoryLogicalIDs()
{
    QHash<int, int> ids;
    if (!VenueTableExists(QStringLiteral("tblCategory")))
        return ids;
    auto q = BoExecute(QStringLiteral("CategoryLogicalIDs"), BoSql{QStringLiteral("select ID, LogicalID from tblCategory")});
    for (q->First(); !q->Eof(); q->Next())
        ids.insert(q->Field(0).AsInteger(), q->Field(1).AsInteger());
    return ids;
}

constexpr TLinkKind kDiscountCategory{"tblSuiteDiscountCategoryEx", "CategoryID", "tblCategory", "Category", false, true, nullptr};

} // namespace

QString TmgrSuiteDiscountCategoryEx::GetLogicalIDList() const
{
    const QHash<int, int> logical = CategoryLogicalIDs();
    QStringList ids;
    for (int i = 0; i < GetCount(); ++i)
        ids << QString::number(logical.value(GetItem(i)->CategoryID));
    return ids.join(QLatin1Char(','));
}

void TmgrSuiteDiscountCategoryEx::SetLogicalIDList(const QString& list)
{
    QSet<int> wanted;
    for (const QString& part : list.split(QLatin1Char(',')))
        wanted.insert(IntegerOrZero(part));
    const QHash<int, int> logical = CategoryLogicalIDs();
    for (int i = 0; i < GetCount(); ++i)
        if (!wanted.contains(logical.value(GetItem(i)->CategoryID)))
            GetItem(i)->SetRemoved();
    for (const QString& part : list.split(QLatin1Char(',')))
        if (const int n = IntegerOrZero(part); n != 0)
            AddCategoryStubByLogicalID(n);
    SetChanged();
}

TSuiteDiscountCategoryEx* TmgrSuiteDiscountCategoryEx::AddCategoryStubByLogicalID(int logicalID)
{
    const QHash<int, int> logical = CategoryLogicalIDs();
    if (Find([&](const TSuiteDiscountCategoryEx& c) { return logical.value(c.CategoryID) == logicalID; }))
        return nullptr;
    const int id = ResolveLinkedLogicalID(kDiscountCategory, logicalID).first;
    if (id == 0) {
        BoShowMessage(QStringLiteral("Category %1 does not exist: it is not excluded from the discount.").arg(logicalID));
        return nullptr;
    }
    TSuiteDiscountCategoryEx* link = Add();
    link->CategoryID = id;
    return link;
}

QString TSuiteDiscount::GetValueAsString() const { return ChargeValueText(ChargeType == sctFixed, PercentValue, FixedValue); }

double TSuiteDiscount::AmountOn(double base) const
{
    if (ChargeType == sctFixed)
        return base > FixedValue ? FixedValue : base;
    return PercentValue / 100.0 * base;
}

bool TSuiteDiscount::ExcludesCategory(int categoryID)
{
    ActivateSubjects(true, false);
    return Categories && Categories->ObjectByCategoryID(categoryID) != nullptr;
}

bool TSuiteDiscount::Save()
{
    return SaveTogether([this] { return TDeclaredObject::Save(); });
}

const TFilterDeclaration<TfltSuiteDiscount, TSuiteDiscount>& TfltSuiteDiscount::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltSuiteDiscount, TSuiteDiscount> d;
        d.Equal("OrganizationID", &TfltSuiteDiscount::OrganizationID, [](const TSuiteDiscount& s) { return s.OrganizationID; });
        return d;
    }();
    return d;
}

TSuiteDiscount* TmgrSuiteDiscount::ObjectByDescription(const QString& description)
{
    Load();
    return Find([&](const TSuiteDiscount& s) { return s.Description == description; });
}

bool SuiteDiscountNameExists(int id, const QString& text)
{
    return Exists<TSuiteDiscount>(id, QStringLiteral("Description"), text);
}

} // namespace bv
