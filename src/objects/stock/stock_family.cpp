// sp_tblStockFamily{Group,Category,Retail}_Update(family, ids) and
// sp_tblStockFamilyStock_Update(family, part1..part4): the family's links of that kind become the
//   listed IDs (the four parts joined, so a list of any length is kept), then its members are
//   resolved again: the items not deleted that are linked, or whose category is linked, or whose
//   category belongs to a linked group. Retail links are kept; retail items add no members.
// sp_tblTillUpdate_AddStockFamily(family): one pending location update (kind 5) for each till not
//   deleted whose location sells the family.

#include "objects/stock/stock_family.h"

#include "framework/bo_sql.h"
#include "framework/procedure_registry.h"
#include "objects/sales/product_group.h"
#include "objects/stock/stock_category.h"
#include "objects/stock/stock_list.h"
#include "objects/stock/stock_procedures.h"
#include "objects/stock/stock_stub.h"
#include "platform/service_registry.h"

#include <algorithm>

namespace bv {

namespace {

const QString kFamilyTable = QStringLiteral("tblStockFamily");

bool HasRow(const QString& label, const BoSql& sql)
{
    auto q = BoRun(label, sql);
    return q && q->IsSuccessful() && !q->Eof();
}

} // namespace

// ---- Members

TStockFamilyItem::TStockFamilyItem() = default;
TStockFamilyItem::~TStockFamilyItem() = default;

const TDeclaration<TStockFamilyItem>& TStockFamilyItem::Declaration()
{
    static const auto d = [] {
        TDeclaration<TStockFamilyItem> d("tblStockFamilyItem");
        d.Integer("FamilyID", &TStockFamilyItem::FamilyID).Integer("StockID", &TStockFamilyItem::StockID);
        return d;
    }();
    return d;
}

TStockStub* TStockFamilyItem::GetStockStub()
{
    if (!Stub || Stub->ID != StockID) {
        Stub = std::make_unique<TStockStub>();
        Stub->ID = StockID;
        if (StockID != 0)
            Stub->Reload();
    }
    return Stub.get();
}

QString TStockFamilyItem::DisplayString() const
{
    return const_cast<TStockFamilyItem*>(this)->GetStockStub()->Description;
}

const TFilterDeclaration<TfltStockFamilyItem, TStockFamilyItem>& TfltStockFamilyItem::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltStockFamilyItem, TStockFamilyItem> d;
        d.Equal("FamilyID", &TfltStockFamilyItem::FamilyID, [](const TStockFamilyItem& i) { return i.FamilyID; });
        return d;
    }();
    return d;
}

void TmgrStockFamilyItem::SortByCategory()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        TStockStub* x = static_cast<TStockFamilyItem*>(const_cast<TBASEObject*>(a))->GetStockStub();
        TStockStub* y = static_cast<TStockFamilyItem*>(const_cast<TBASEObject*>(b))->GetStockStub();
        const int c = QString::compare(x->CatDescription, y->CatDescription, Qt::CaseInsensitive);
        return c != 0 ? c : QString::compare(x->DisplayString(), y->DisplayString(), Qt::CaseInsensitive);
    });
}

// ---- The family

TStockFamily::TStockFamily() = default;
TStockFamily::~TStockFamily() = default;

const TDeclaration<TStockFamily>& TStockFamily::Declaration()
{
    static const auto d = [] {
        TDeclaration<TStockFamily> d("tblStockFamily");
        d.LogicalDelete = true;
        d.AuditKind = TDeleteKind::IsDeleted;
        d.Text("Description", &TStockFamily::Description)
            .Text("Comments", &TStockFamily::Comments)
            .Integer("OrganizationID", &TStockFamily::OrganizationID)
            .Column({QStringLiteral("ItemDescriptions"), cfWriteOnly, 'T', [](const TStockFamily&) { return QVariant(QString()); },
                     nullptr, nullptr, [](TStockFamily&) {}, [](TStockFamily&, const TStockFamily&) {}})
            .Integer("LogicalID", &TStockFamily::LogicalID)
            .Boolean("IsDeleted", &TStockFamily::IsDeleted);
        // The members are resolved from the links the procedures write: read here, never written.
        d.List(&TStockFamily::Items, {.Link = [](TmgrStockFamilyItem& l, TStockFamily& f) { l.Flt()->FamilyID = f.ID; }, .Saved = false});
        return d;
    }();
    return d;
}

void TStockFamily::Clear()
{
    TDeclaredObject::Clear();
    if (Items)
        Items->Clear();
    GroupIDs.clear();
    CategoryIDs.clear();
    StockIDs.clear();
    RetailIDs.clear();
    LinksChanged = false;
}

void TStockFamily::Assign(const TBASEObject* source)
{
    if (auto* o = dynamic_cast<const TStockFamily*>(source); o && o != this) {
        GroupIDs = o->GroupIDs;
        CategoryIDs = o->CategoryIDs;
        StockIDs = o->StockIDs;
        RetailIDs = o->RetailIDs;
        LinksChanged = o->LinksChanged;
    }
    TDeclaredObject::Assign(source);
}

bool TStockFamily::Save()
{
    if (!TDeclaredObject::Save())
        return false;
    if (!LinksChanged)
        return true;
    CallStockProcedure(QStringLiteral("sp_tblStockFamilyGroup_Update"), {ID, GroupIDs});
    CallStockProcedure(QStringLiteral("sp_tblStockFamilyCategory_Update"), {ID, CategoryIDs});
    CallStockProcedure(QStringLiteral("sp_tblStockFamilyRetail_Update"), {ID, RetailIDs});
    // The procedure takes any length: the whole list goes in the first part.
    CallStockProcedure(QStringLiteral("sp_tblStockFamilyStock_Update"), {ID, StockIDs, QString(), QString(), QString()});
    StockFamilyAddTillUpdate_ByStockFamily(ID);
    LinksChanged = false;
    if (Items)
        SetSubjectState(sbCreated); // members are resolved again: read afresh on next use
    return true;
}

void TStockFamily::SetRemoved()
{
    TDeclaredObject::SetRemoved();
    GroupIDs.clear();
    CategoryIDs.clear();
    StockIDs.clear();
    RetailIDs.clear();
    LinksChanged = true;
}

int TStockFamily::GenerateLogicalID()
{
    LogicalID = DB()->GetIntegerFieldUnused(QStringLiteral("LogicalID"), 1, 99999999, QString());
    return LogicalID;
}

QString TStockFamily::LinkIDs(const QString& table, const QString& column) const
{
    QStringList ids;
    auto q = BoRun(QStringLiteral("GetStockFamilyIDs"),
                   BoSql{QStringLiteral("select ") + column + QStringLiteral(" as Val from ") + table
                         + QStringLiteral(" where StockFamilyID = ? order by ID")}
                       .Bind(ID));
    if (q && q->IsSuccessful())
        for (q->First(); !q->Eof(); q->Next())
            ids << QString::number(q->FieldByName(QStringLiteral("Val")).AsInteger());
    return ids.join(QLatin1Char(','));
}

bool TStockFamily::StockExistsInItems(int stockID) const
{
    return HasRow(QStringLiteral("StockExistsInItems"),
                  BoSql{QStringLiteral("select ID from tblStockFamilyItem where StockID = ? and FamilyID = ?")}.Bind(stockID).Bind(ID));
}

bool TStockFamily::StockAssignedByInheritance(int stockID) const
{
    return StockExistsInItems(stockID)
           && !HasRow(QStringLiteral("StockAssignedByInheritance"),
                      BoSql{QStringLiteral("select ID from tblStockFamilyStock where StockID = ? and StockFamilyID = ?")}
                          .Bind(stockID)
                          .Bind(ID));
}

// ---- Subjects

TmgrStockFamilyItem& TStockFamily::Members()
{
    ActivateSubjects(true, false);
    return *Items;
}

// ---- Members by position and set operations

TStockFamilyItem* TStockFamily::StockItem(int n)
{
    TmgrStockFamilyItem& m = Members();
    return n >= 1 && n <= m.GetCount() ? m.GetItem(n - 1) : nullptr;
}

TStockStub* TStockFamily::StockStub(int n)
{
    TStockFamilyItem* item = StockItem(n);
    return item ? item->GetStockStub() : nullptr;
}

QString TStockFamily::StockStubName(int n)
{
    TStockStub* stub = StockStub(n);
    return stub ? stub->Description : QString();
}

QString MemberNames(int members, int count, const std::function<bool(int)>& removed, const std::function<QString(int)>& name)
{
    QString names;
    int i = 0;
    for (int taken = 0; taken < count; ++taken) {
        while (i < members && removed(i))
            ++i;
        if (i >= members)
            break;
        const QString text = name(i++);
        if (!text.isEmpty())
            names += (names.isEmpty() ? QString() : QStringLiteral(" , ")) + text;
    }
    if (i < members && !removed(i))
        names += QStringLiteral(" ...");
    return names;
}

QString TStockFamily::StockStubNames(int count)
{
    TmgrStockFamilyItem& m = Members();
    return MemberNames(
        m.GetCount(), count, [&](int i) { return m.GetItem(i)->IsRemoved(); },
        [&](int i) { return m.GetItem(i)->GetStockStub()->Description; });
}

bool TStockFamily::HasStockStub(int stockID) { return Members().ObjectByStockID(stockID) != nullptr; }

void TStockFamily::StripNonSuppliedItems()
{
    TmgrStockFamilyItem& m = Members();
    for (int i = 0; i < m.GetCount(); ++i)
        if (!m.GetItem(i)->GetStockStub()->IsSupplied())
            m.GetItem(i)->SetRemoved();
    m.StripRemoved();
}

namespace {

// A scratch copy of the family whose members are read from the table when its list was not loaded.
std::unique_ptr<TStockFamily> MembersOf(TStockFamily& family)
{
    auto copy = std::make_unique<TStockFamily>();
    copy->Assign(&family);
    copy->ActivateSubjects(true, false);
    if (family.Items && family.SubjectState() >= sbActivated)
        copy->Items->Assign(family.Items.get());
    return copy;
}

void AppendCopy(TmgrStockFamilyItem& to, const TStockFamilyItem& member, int familyID)
{
    TStockFamilyItem* added = to.Add();
    added->AssignNew(&member);
    added->FamilyID = familyID;
}

} // namespace

bool TStockFamily::ImportFamily(TStockFamily* other)
{
    if (!other)
        return false;
    TmgrStockFamilyItem& m = Members();
    auto scratch = MembersOf(*other);
    for (int i = 0; i < scratch->Items->GetCount(); ++i)
        AppendCopy(m, *scratch->Items->GetItem(i), ID);
    return true;
}

bool TStockFamily::ImportInclusiveFamily(TStockFamily* other)
{
    if (!other)
        return false;
    TmgrStockFamilyItem& m = Members();
    auto scratch = MembersOf(*other);
    for (int i = 0; i < m.GetCount(); ++i)
        if (!scratch->Items->ObjectByStockID(m.GetItem(i)->StockID))
            m.GetItem(i)->SetRemoved();
    m.StripRemoved();
    return true;
}

bool TStockFamily::ImportInclusiveFamilies(const QList<TStockFamily*>* families)
{
    if (!families)
        return false;
    if (families->isEmpty())
        return true;
    TmgrStockFamilyItem& m = Members();
    std::vector<std::unique_ptr<TStockFamily>> scratch;
    for (TStockFamily* f : *families)
        scratch.push_back(MembersOf(*f));
    const TmgrStockFamilyItem& first = *scratch.front()->Items;
    for (int i = 0; i < first.GetCount(); ++i) {
        const int stockID = first.GetItem(i)->StockID;
        const bool inAll = std::all_of(scratch.begin() + 1, scratch.end(),
                                       [&](const auto& f) { return f->Items->ObjectByStockID(stockID) != nullptr; });
        if (inAll)
            AppendCopy(m, *first.GetItem(i), ID);
    }
    return true;
}

namespace {

// The object of that ID in the list, read from its table and appended when the list lacks it;
// a removed one is taken back.
template <class M>
void ExportByID(M& list, int id)
{
    if (id == 0)
        return;
    if (TBASEObject* present = list.ObjectByID(id)) {
        if (present->IsRemoved())
            present->SetUnRemoved();
        return;
    }
    auto scratch = list.CreateObject();
    scratch->ID = id;
    scratch->Load();
    if (scratch->DB()->IsLoaded())
        list.AddObject(scratch.get());
}

} // namespace

bool TStockFamily::ExportCategories(TmgrStockCategory* categories)
{
    if (!categories)
        return false;
    TmgrStockFamilyItem& m = Members();
    for (int i = 0; i < m.GetCount(); ++i)
        ExportByID(*categories, m.GetItem(i)->GetStockStub()->CategoryID);
    return true;
}

bool TStockFamily::ExportStock(TmgrStock* stock)
{
    if (!stock)
        return false;
    TmgrStockFamilyItem& m = Members();
    for (int i = 0; i < m.GetCount(); ++i)
        ExportByID(*stock, m.GetItem(i)->StockID);
    return true;
}

// ---- Filter

const TFilterDeclaration<TfltStockFamily, TStockFamily>& TfltStockFamily::Criteria()
{
    static const auto d = [] {
        using F = TfltStockFamily;
        TFilterDeclaration<F, TStockFamily> d;
        d.Equal("OrganizationID", &F::OrganizationID, [](const TStockFamily& f) { return f.OrganizationID; })
            .IDList("ID", &F::IDs, [](const TStockFamily& f) { return f.ID; });
        // A listed family is taken deleted or not; without a list only those not deleted.
        d.Add({[](const F& f) { return f.IDs.trimmed().isEmpty(); },
               [](const F&, BoSql& s) { s.Add(QStringLiteral(" ( COALESCE(IsDeleted,'N') = 'N' ) ")); },
               [](const F&, const TStockFamily& f) { return !f.IsDeleted; }});
        return d;
    }();
    return d;
}

// ---- Unit functions

bool StockFamilyNameExists(int id, const QString& description, int organizationID)
{
    BoSql extra;
    extra.Add(QStringLiteral("and (OrganizationID = ?)"), organizationID).Add(QStringLiteral("and (COALESCE(IsDeleted, 'N') = 'N')"));
    return DeclaredValueExists(kFamilyTable, QStringLiteral("Description"), description, id, extra);
}

void StockFamilyAddTillUpdate_ByStockFamily(int familyID)
{
    CallStockProcedure(QStringLiteral("sp_tblTillUpdate_AddStockFamily"), {familyID});
}

namespace {

void PostLinkedFamilies(const QString& label, const QString& table, const QString& column, const QList<int>& ids, QList<int>& posted)
{
    BoSql sql{QStringLiteral("select StockFamilyID from ") + table + QStringLiteral(" where ") + column + QStringLiteral(" in (")
              + BoMarks(int(ids.size())) + QStringLiteral(") order by ID")};
    for (int id : ids)
        sql.Bind(id);
    auto q = BoExecute(label, sql);
    QList<int> families;
    for (q->First(); !q->Eof(); q->Next())
        families << q->Field(0).AsInteger();
    for (int family : families)
        if (!posted.contains(family)) {
            posted << family;
            StockFamilyAddTillUpdate_ByStockFamily(family);
        }
}

} // namespace

void StockFamilyAddTillUpdate_ByGroup(int groupID1, int groupID2)
{
    QList<int> posted;
    PostLinkedFamilies(QStringLiteral("StockFamilyAddTillUpdate_ByGroup"), QStringLiteral("tblStockFamilyGroup"), QStringLiteral("GroupID"),
                       {groupID1, groupID2}, posted);
}

void StockFamilyAddTillUpdate_ByCategory(int categoryID1, int categoryID2, int groupID)
{
    QList<int> posted;
    PostLinkedFamilies(QStringLiteral("StockFamilyAddTillUpdate_ByGroup"), QStringLiteral("tblStockFamilyGroup"), QStringLiteral("GroupID"),
                       {0, groupID}, posted);
    PostLinkedFamilies(QStringLiteral("StockFamilyAddTillUpdate_ByCategory"), QStringLiteral("tblStockFamilyCategory"),
                       QStringLiteral("CategoryID"), {categoryID1, categoryID2}, posted);
}

// ---- Procedures

namespace {

void ResolveMembers(TDatabaseDirector& d, const QString& label, int family)
{
    BoExecuteOn(d, label, BoSql{QStringLiteral("delete from tblStockFamilyItem where FamilyID = ?")}.Bind(family));
    BoExecuteOn(d, label,
                BoSql{QStringLiteral(
                          "insert into tblStockFamilyItem (FamilyID, StockID) select ?, S.ID from tblStock S "
                          "where COALESCE(S.IsDeleted,'N') <> 'Y' and ("
                          "S.ID in (select StockID from tblStockFamilyStock where StockFamilyID = ?) "
                          "or S.CategoryID in (select CategoryID from tblStockFamilyCategory where StockFamilyID = ?) "
                          "or S.CategoryID in (select C.ID from tblCategory C, tblStockFamilyGroup G where G.StockFamilyID = ? and C.GroupID = G.GroupID)) "
                          "order by S.ID")}
                    .Bind(family)
                    .Bind(family)
                    .Bind(family)
                    .Bind(family));
}

QVariant ReplaceLinks(TDatabaseDirector& d, const QString& label, const QString& table, const QString& column, int family, const QString& ids)
{
    BoExecuteOn(d, label, BoSql{QStringLiteral("delete from ") + table + QStringLiteral(" where StockFamilyID = ?")}.Bind(family));
    QList<int> values = ParseIDList(ids);
    values.erase(std::remove(values.begin(), values.end(), 0), values.end());
    constexpr int kRowsPerInsert = 200;
    for (qsizetype at = 0; at < values.size(); at += kRowsPerInsert) {
        const qsizetype n = std::min<qsizetype>(kRowsPerInsert, values.size() - at);
        QStringList rows(n, QStringLiteral("(?, ?)"));
        BoSql sql{QStringLiteral("insert into ") + table + QStringLiteral(" (StockFamilyID, ") + column + QStringLiteral(") values ")
                  + rows.join(QStringLiteral(", "))};
        for (qsizetype i = at; i < at + n; ++i)
            sql.Bind(family).Bind(values[i]);
        BoExecuteOn(d, label, sql);
    }
    ResolveMembers(d, label, family);
    return int(values.size());
}

void RegisterLinkProcedure(const QString& kind, const QString& column)
{
    const QString name = QStringLiteral("sp_tblStockFamily") + kind + QStringLiteral("_Update");
    const QString table = QStringLiteral("tblStockFamily") + kind;
    Procedures().Register(name, 2, [=](TDatabaseDirector& d, const QVariantList& a) {
        return ReplaceLinks(d, name, table, column, a[0].toInt(), a[1].toString());
    });
}

} // namespace

void ResolveStockFamilyMembers(int familyID)
{
    if (TDatabaseDirector* d = BoDirector())
        ResolveMembers(*d, QStringLiteral("ResolveStockFamilyMembers"), familyID);
}

namespace {

class TStockGroupFamilyUpdates final : public IGroupFamilyUpdates {
public:
    void PostGroupFamilies(int groupID) override { StockFamilyAddTillUpdate_ByGroup(0, groupID); }
};

} // namespace

void InstallGroupFamilyUpdates()
{
    static TStockGroupFamilyUpdates updates;
    Services().Provide<IGroupFamilyUpdates>(&updates);
}

void RegisterStockFamilyProcedures()
{
    RegisterLinkProcedure(QStringLiteral("Group"), QStringLiteral("GroupID"));
    RegisterLinkProcedure(QStringLiteral("Category"), QStringLiteral("CategoryID"));
    RegisterLinkProcedure(QStringLiteral("Retail"), QStringLiteral("RetailID"));
    const QString stock = QStringLiteral("sp_tblStockFamilyStock_Update");
    Procedures().Register(stock, 5, [=](TDatabaseDirector& d, const QVariantList& a) {
        QStringList parts;
        for (int i = 1; i < 5; ++i)
            if (!a[i].toString().isEmpty())
                parts << a[i].toString();
        return ReplaceLinks(d, stock, QStringLiteral("tblStockFamilyStock"), QStringLiteral("StockID"), a[0].toInt(),
                            parts.join(QLatin1Char(',')));
    });
    Procedures().Register(QStringLiteral("sp_tblTillUpdate_AddStockFamily"), 1, [](TDatabaseDirector& d, const QVariantList& a) {
        return BoExecuteOn(d, QStringLiteral("sp_tblTillUpdate_AddStockFamily"),
                           BoSql{QStringLiteral("insert into tblTillUpdate (TillID, UpdateTypeID, Updating, IDList, Priority) "
                                                "select T.ID, 5, 'N', '', 0 from tblTill T where COALESCE(T.IsDeleted,'N') <> 'Y' "
                                                "and T.LocationID in (select ID from tblLocation where StockFamilyID = ?)")}
                               .Bind(a[0].toInt()))
            ->GetRowsAffected();
    });
}

} // namespace bv
