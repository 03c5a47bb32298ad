#include "objects/stock/stock_category.h"

#include "framework/bo_sql.h"
#include "framework/language.h"
#include "objects/sales/product_group.h"
#include "objects/sales/rule.h"
#include "objects/stock/stock.h"
#include "objects/stock/stock_family.h"
#include "objects/stock/stock_list.h"
#include "objects/stock/stock_stub.h"
#include "platform/exception.h"

#include <algorithm>

namespace bv {

QString CategoryLinkTypeLetter(TCategoryLinkType type)
{
    switch (type) {
    case ltCategory:
        return QStringLiteral("C");
    case ltStock:
        return QStringLiteral("S");
    default:
        return QString();
    }
}

TCategoryLinkType CategoryLinkTypeFromLetter(const QString& text)
{
    if (text.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0)
        return ltCategory;
    if (text.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0)
        return ltStock;
    return ltUnknown;
}

// ---- Links

TStockCategoryLink::TStockCategoryLink() = default;
TStockCategoryLink::~TStockCategoryLink() = default;

TStockStub* TStockCategoryLink::Activate()
{
    if (!Category)
        Category = std::make_unique<TStockCategory>();
    else if (!categoryLoaded_ && Category->ID != 0)
        Category->Reload();
    categoryLoaded_ = true;
    if (!Stock)
        Stock = std::make_unique<TStockStub>();
    else if (Stock->ID != 0 && Stock->Description.isEmpty())
        Stock->Reload();
    return Stock.get();
}

TBASEObject* TStockCategoryLink::GetLinkObject()
{
    Activate();
    if (LinkType == ltStock)
        return Stock.get();
    if (LinkType == ltUnknown) {
        Category->Clear();
        Stock->Clear();
    }
    return Category.get();
}

int TStockCategoryLink::LinkID() const
{
    if (LinkType == ltCategory)
        return Category ? Category->ID : 0;
    if (LinkType == ltStock)
        return Stock ? Stock->ID : 0;
    return 0;
}

void TStockCategoryLink::SetLinkID(int id)
{
    // Read rows carry only the ID; the object is loaded when the link is activated.
    if (LinkType == ltStock) {
        if (!Stock)
            Stock = std::make_unique<TStockStub>();
        Stock->Clear();
        Stock->ID = id;
    } else if (LinkType == ltCategory) {
        if (!Category)
            Category = std::make_unique<TStockCategory>();
        Category->Clear();
        Category->ID = id;
        categoryLoaded_ = false;
    }
}

QString TStockCategoryLink::DisplayString()
{
    QString text;
    try {
        if (LinkType == ltCategory) {
            Activate();
            text = Category->Description + QStringLiteral(" (cat.)");
        } else if (LinkType == ltStock) {
            Activate();
            text = Stock->Description + QStringLiteral(" (prod.)");
        }
    } catch (const Exception&) {
        // A link naming no row shows what could be read.
    }
    return text;
}

bool TStockCategoryLink::ValidateLink(const TStockCategory* category) const
{
    return !(Stock && Stock->CategoryID > 0 && category && Stock->CategoryID == category->ID);
}

void TStockCategoryLink::Assign(const TStockCategoryLink* other)
{
    if (!other)
        return;
    LinkType = other->LinkType;
    if (LinkType == ltCategory && other->Category) {
        Activate();
        Category->Assign(other->Category.get());
        categoryLoaded_ = true;
    } else if (LinkType == ltStock && other->Stock) {
        Activate();
        Stock->Assign(other->Stock.get());
    }
}

void TStockCategoryLink::Clear()
{
    LinkType = ltUnknown;
    if (Category)
        Category->Clear();
    if (Stock)
        Stock->Clear();
    categoryLoaded_ = false;
}

// ---- Modifiers

const TDeclaration<TStockCategoryModifier>& TStockCategoryModifier::Declaration()
{
    static const auto d = [] {
        using T = TStockCategoryModifier;
        TDeclaration<T> d("tblCategoryModifier");
        d.Order = {QStringLiteral("ORDER BY"), QStringLiteral("  Position")};
        d.Owner("CategoryID", &T::Owner)
            .Text("Description", &T::Description, cfUnique)
            .Integer("Position", &T::Position)
            .Boolean("DefaultMod", &T::DefaultMod)
            .Integer("RecipeQty", &T::RecipeQty);
        return d;
    }();
    return d;
}

int TmgrStockCategoryModifier::IndexByObject(const TStockCategoryModifier* modifier) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i) == modifier)
            return i;
    return -1;
}

int TmgrStockCategoryModifier::GetMaximumPosition() const
{
    int highest = 0;
    for (int i = 0; i < GetCount(); ++i)
        highest = std::max(highest, GetItem(i)->Position);
    return highest;
}

void TmgrStockCategoryModifier::ResetPositions()
{
    int position = 0;
    for (int i = 0; i < GetCount(); ++i) {
        TStockCategoryModifier* m = GetItem(i);
        if (m->IsRemoved())
            continue;
        m->Position = ++position;
        m->SetChanged();
    }
    SetChanged();
}

bool TmgrStockCategoryModifier::SwapItems(int i, int j)
{
    if (i < 0 || j < 0 || i >= GetCount() || j >= GetCount())
        return false;
    {
        std::lock_guard lock(listMutex_);
        std::swap(items_[static_cast<size_t>(i)], items_[static_cast<size_t>(j)]);
    }
    ResetPositions();
    return true;
}

void TmgrStockCategoryModifier::SetDefaultModifier(const TStockCategoryModifier* modifier)
{
    for (int i = 0; i < GetCount(); ++i) {
        TStockCategoryModifier* m = GetItem(i);
        m->DefaultMod = modifier && m->Description.compare(modifier->Description, Qt::CaseInsensitive) == 0;
        m->SetChanged();
    }
    SetChanged();
}

QString TmgrStockCategoryModifier::GetDescriptionList() const
{
    QStringList items;
    for (int i = 0; i < GetCount(); ++i) {
        const TStockCategoryModifier* m = GetItem(i);
        if (!m->IsRemoved())
            items << (m->DefaultMod ? QStringLiteral("_") : QString()) + m->Description;
    }
    return items.join(QLatin1Char(','));
}

void TmgrStockCategoryModifier::SetDescriptionList(const QString& text)
{
    for (int i = 0; i < GetCount(); ++i)
        GetItem(i)->SetRemoved();
    if (!text.isEmpty()) {
        int position = 0;
        for (QString item : text.split(QLatin1Char(','))) {
            TStockCategoryModifier* m = Add();
            m->DefaultMod = item.startsWith(QLatin1Char('_'));
            if (m->DefaultMod)
                item.remove(0, 1);
            m->Description = item;
            m->Position = ++position;
        }
    }
    SetChanged();
}

void TmgrStockCategoryModifier::SortByPosition()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        return static_cast<const TStockCategoryModifier*>(a)->Position - static_cast<const TStockCategoryModifier*>(b)->Position;
    });
}

bool CategoryModifierNameExists(int id, int categoryID, const QString& description)
{
    return Exists<TStockCategoryModifier>(id, QStringLiteral("Description"), description,
                                          BoSql{}.Add(QStringLiteral("and (CategoryID = ?)"), categoryID));
}

// ---- The category

TStockCategory::TStockCategory()
    : Group(std::make_unique<TGroup>()), DefaultStock(std::make_unique<TStockStub>()), Rule(std::make_unique<TRule>())
{
    TStockCategory::Clear();
}

TStockCategory::~TStockCategory() = default;

namespace {

TColumn<TStockCategory> LinkTypeColumn(const QString& name, std::unique_ptr<TStockCategoryLink> TStockCategory::*link)
{
    return {name, 0, 't', [link](const TStockCategory& c) { return QVariant((c.*link)->GetLinkTypeAsString()); },
            [link](const TStockCategory& c) {
                const QString v = (c.*link)->GetLinkTypeAsString();
                return QVariant(v.isNull() ? QLatin1String("") : v);
            },
            [link](TStockCategory& c, const TBASEField& f) { (c.*link)->SetLinkTypeAsString(f.AsString()); },
            [link](TStockCategory& c) { (c.*link)->Clear(); },
            [link](TStockCategory& c, const TStockCategory& s) { (c.*link)->Assign((s.*link).get()); }};
}

TColumn<TStockCategory> LinkIDColumn(const QString& name, std::unique_ptr<TStockCategoryLink> TStockCategory::*link)
{
    // Cleared and copied with the type column.
    return {name, 0, 'i', [link](const TStockCategory& c) { return QVariant((c.*link)->LinkID()); }, nullptr,
            [link](TStockCategory& c, const TBASEField& f) { (c.*link)->SetLinkID(f.AsInteger()); },
            [](TStockCategory&) {}, [](TStockCategory&, const TStockCategory&) {}};
}

} // namespace

const TDeclaration<TStockCategory>& TStockCategory::Declaration()
{
    static const auto d = [] {
        using T = TStockCategory;
        TDeclaration<T> d("tblCategory");
        d.LogicalDelete = true;
        d.AuditKind = TDeleteKind::IsDeleted;
        d.KeyWhere = [](const T& c, BoSql& s) {
            s.Add(QStringLiteral("  (LogicalID = ?) and (COALESCE(IsDeleted, 'N') = 'N')"), c.LogicalID);
        };
        d.Integer("LogicalID", &T::LogicalID, cfUnique)
            .Text("Description", &T::Description, cfUnique)
            .Column({QStringLiteral("GroupID"), 0, 'o', [](const T& c) { return QVariant(c.Group->ID); }, nullptr,
                     [](T& c, const TBASEField& f) {
                         c.Group->Clear();
                         c.Group->ID = c.LoadedGroupID = f.AsInteger();
                     },
                     [](T& c) { c.Group->Clear(); }, [](T& c, const T& s) { c.Group->Assign(s.Group.get()); }})
            .Boolean("AutoAdd", &T::AutoAdd)
            .Boolean("Fractional", &T::Fractional)
            .Boolean("NonSale", &T::NonSale)
            .Boolean("Instruction", &T::Instruction)
            .Column(LinkTypeColumn(QStringLiteral("Link1Type"), &T::Link1))
            .Column(LinkIDColumn(QStringLiteral("Link1ID"), &T::Link1))
            .Column(LinkTypeColumn(QStringLiteral("Link2Type"), &T::Link2))
            .Column(LinkIDColumn(QStringLiteral("Link2ID"), &T::Link2))
            .Text("ColourList", &T::ColourList)
            .Text("SizeList", &T::SizeList)
            .Boolean("IsDeleted", &T::IsDeleted)
            .Object("DefaultStockID", &T::DefaultStock)
            .Object("RuleID", &T::Rule, cfEager);
        // A copy keeps this category's stored modifiers, marked removed, beside the copied ones.
        d.List(&TStockCategory::Modifiers,
               {.Assign = [](TmgrStockCategoryModifier& mine, TStockCategory& c, const TmgrStockCategoryModifier& theirs) {
                   c.ActivateSubjects(true, false); // the stored ones are read first
                   mine.SetAllRemoved();
                   for (int i = 0; i < theirs.GetCount(); ++i)
                       if (!theirs.GetItem(i)->IsRemoved())
                           mine.Add()->Assign(theirs.GetItem(i));
               }});
        return d;
    }();
    return d;
}

void TStockCategory::Clear()
{
    // The deleted mark and the modifier list stay as they are.
    const bool deleted = IsDeleted;
    TDeclaredObject::Clear();
    IsDeleted = deleted;
    AutoAdd = true;
    ModifiersChanged = false;
    LoadedGroupID = 0;
}

void TStockCategory::Assign(const TBASEObject* source)
{
    auto* o = dynamic_cast<const TStockCategory*>(source);
    if (!o || o == this) {
        TDeclaredObject::Assign(source);
        return;
    }
    if (!o->ValidateCategoryLinks())
        throw Exception(QStringLiteral("Error in assigning category links"));
    if (!o->ValidateStockLinks())
        throw Exception(QStringLiteral("Error in assigning stock links"));
    const bool deleted = IsDeleted;
    TDeclaredObject::Assign(source);
    IsDeleted = deleted;
    ModifiersChanged = o->ModifiersChanged;
    LoadedGroupID = o->LoadedGroupID;
}

bool TStockCategory::Save()
{
    const bool changedExisting = DB()->IsChanged() && !DB()->IsNew();
    if (!TDeclaredObject::Save())
        return false;
    if (changedExisting && LoadedGroupID != Group->ID)
        StockFamilyAddTillUpdate_ByGroup(LoadedGroupID, Group->ID);
    LoadedGroupID = Group->ID;
    ModifiersChanged = false;
    return true;
}

namespace {

constexpr int kMaxLinkSteps = 9;

// Follows one link (1 or 2) from the start, checking both links of every category met.
bool WalkCategoryLinks(const TStockCategory* self, int which)
{
    const TStockCategory* current = self;
    for (int step = 0; current && step < kMaxLinkSteps; ++step) {
        if (!current->Link1->ValidateLink(self) || !current->Link2->ValidateLink(self))
            return false;
        const TStockCategoryLink* next = which == 1 ? current->Link1.get() : current->Link2.get();
        current = next->Category.get();
    }
    return true;
}

bool WalkStockLinks(const TStockCategory* self, int which)
{
    TStockCategory scratch;
    const TStockCategory* current = self;
    for (int step = 0; current && step < kMaxLinkSteps; ++step) {
        if (!current->Link1->ValidateLink(self) || !current->Link2->ValidateLink(self))
            return false;
        const TStockCategoryLink* next = which == 1 ? current->Link1.get() : current->Link2.get();
        if (!next->Stock)
            break;
        const int categoryID = next->Stock->CategoryID;
        scratch.Clear();
        scratch.ID = categoryID;
        if (categoryID != 0) {
            scratch.Reload();
            // A category read here carries only the IDs of its products: load them, or the
            // walk could not see a product of the start category further on.
            for (TStockCategoryLink* link : {scratch.Link1.get(), scratch.Link2.get()})
                if (link->IsLinkTypeProduct())
                    link->Activate();
        }
        current = &scratch;
    }
    return true;
}

} // namespace

bool TStockCategory::ValidateCategoryLinks() const
{
    return WalkCategoryLinks(this, 1) && WalkCategoryLinks(this, 2);
}

bool TStockCategory::ValidateStockLinks() const
{
    return WalkStockLinks(this, 1) && WalkStockLinks(this, 2);
}

QString TStockCategory::DisplayString() const
{
    return ID != 0 ? Description : WILDCARDSTRINGNONE();
}

bool TStockCategory::LogicalIDExistsInIDList(const QString& list) const
{
    for (const QString& item : list.split(QLatin1Char(','))) {
        bool ok = false;
        const int n = item.trimmed().toInt(&ok);
        if (ok && n >= 0 && n == LogicalID)
            return true;
    }
    return false;
}

QString TStockCategory::GetStockLinkNames()
{
    if (ID != 0)
        Reload();
    TmgrStock list;
    list.Flt()->CategoryIDs = QString::number(ID);
    list.Load();
    return list.StockNames();
}

TGroup* TStockCategory::GetGroup()
{
    if (Group->ID != 0 && Group->Description.isEmpty())
        Group->Reload();
    return Group.get();
}

void TStockCategory::SetGroup(const TGroup* group)
{
    if (group)
        Group->Assign(group);
    else
        Group->Clear();
}

TStockStub* TStockCategory::GetDefaultStock()
{
    if (DefaultStock->ID != 0 && DefaultStock->Description.isEmpty())
        DefaultStock->Reload();
    return DefaultStock.get();
}

void TStockCategory::SetDefaultStock(const TBASEObject* stock)
{
    DefaultStock->Clear();
    if (stock) {
        DefaultStock->ID = stock->ID;
        if (stock->ID != 0)
            DefaultStock->Reload();
    }
}

TmgrStockCategoryModifier& TStockCategory::GetModifiers()
{
    ActivateSubjects(true, false);
    return *Modifiers;
}

// ---- Filter and list

const TFilterDeclaration<TfltStockCategory, TStockCategory>& TfltStockCategory::Criteria()
{
    static const auto d = [] {
        using F = TfltStockCategory;
        using T = TStockCategory;
        TFilterDeclaration<F, T> d;
        d.Tri(&F::TillConstant, QStringLiteral("  LogicalID in ( 253, 254, 255, 0 ) "),
              QStringLiteral("  LogicalID not in ( 253, 254, 255, 0 ) "), [](const T& c) { return c.IsTillConstant(); })
            .Add({[](const F& f) { return f.LogicalIDFilter != bfUnfiltered && !f.LogicalIDs.trimmed().isEmpty(); },
                  [](const F& f, BoSql& s) {
                      if (f.LogicalIDFilter == bfFilterNo)
                          NotInIDListCondition(s, QStringLiteral("LogicalID"), f.LogicalIDs);
                      else
                          IDListCondition(s, QStringLiteral("LogicalID"), f.LogicalIDs);
                  },
                  [](const F& f, const T& c) {
                      const bool listed = IDInIDList(c.LogicalID, f.LogicalIDs);
                      return f.LogicalIDFilter == bfFilterNo ? !listed : listed;
                  }})
            .Like("Description", &F::Description, [](const T& c) { return c.Description; })
            .Equal("GroupID", &F::GroupID, [](const T& c) { return c.Group->ID; })
            .Add({[](const F& f) { return f.OrganizationID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  GroupID in ( select ID from tblGroup where OrganizationID = ? ) "), f.OrganizationID);
                  },
                  [](const F& f, const T& c) {
                      return const_cast<T&>(c).GetGroup()->Organization->ID == f.OrganizationID && c.Group->ID != 0;
                  }})
            .Tri(&F::Deleted, QStringLiteral(" ( COALESCE( IsDeleted, 'N' ) = 'Y' ) "),
                 QStringLiteral(" ( COALESCE( IsDeleted, 'N' ) = 'N' ) "), [](const T& c) { return c.IsDeleted; });
        return d;
    }();
    return d;
}

void TfltStockCategory::Clear()
{
    TillConstant = bfFilterNo;
    LogicalIDs.clear();
    Description.clear();
    GroupID = 0;
    LogicalIDFilter = bfFilterYes;
    Deleted = bfFilterNo;
    OrganizationID = 0;
}

void TmgrStockCategory::SortByDescription()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        return QString::compare(static_cast<const TStockCategory*>(a)->Description,
                                static_cast<const TStockCategory*>(b)->Description, Qt::CaseInsensitive);
    });
}

bool CategoryNameExists(int id, const QString& description, int organizationID)
{
    BoSql extra;
    extra.Add(QStringLiteral("and (COALESCE(IsDeleted, 'N') <> 'Y')"))
        .Add(QStringLiteral("and (GroupID in (select ID from tblGroup where OrganizationID = ?))"), organizationID);
    return Exists<TStockCategory>(id, QStringLiteral("Description"), description, extra);
}

bool CategoryLogicalIDExists(int id, int logicalID)
{
    return Exists<TStockCategory>(id, QStringLiteral("LogicalID"), logicalID,
                                  BoSql{QStringLiteral("and (COALESCE(IsDeleted, 'N') <> 'Y')")});
}

void CreateCategoryDefaultStock(int departmentID)
{
    auto q = BoRun(QStringLiteral("CreateCategoryDefaultStock"),
                   BoSql{QStringLiteral("select OrganizationID from tblDepartment where ID = ?")}.Bind(departmentID));
    if (!q || !q->IsSuccessful() || q->Eof())
        return;
    TmgrStockCategory list;
    list.Flt()->OrganizationID = q->FieldByName(QStringLiteral("OrganizationID")).AsInteger();
    list.Load();
    for (int i = 0; i < list.GetCount(); ++i) {
        TStockCategory* c = list.GetItem(i);
        if (c->DirectDefaultStock()->ID != 0)
            continue;
        auto generic = CreateGenericStock(c->ID, c->Description);
        if (!generic)
            continue;
        c->DirectDefaultStock()->ID = generic->ID;
        c->SetChanged();
        c->Save();
    }
}

} // namespace bv
