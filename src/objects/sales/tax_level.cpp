#include "objects/sales/tax_level.h"

#include "core/activity_log.h"
#include "core/till_update_kinds.h"
#include "framework/common_math.h"
#include "objects/venue/till_update.h"

namespace bv {

// ---- Tax styles

const TDeclaration<TTaxStyle>& TTaxStyle::Declaration()
{
    static const auto d = [] {
        TDeclaration<TTaxStyle> d("tblTaxStyle");
        d.Reference = true;
        d.Text("Description", &TTaxStyle::Description, cfUnique).Boolean("IncludedInItemPrice", &TTaxStyle::IncludedInItemPrice);
        return d;
    }();
    return d;
}

const TFilterDeclaration<TfltTaxStyle, TTaxStyle>& TfltTaxStyle::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltTaxStyle, TTaxStyle> d;
        d.IDList("ID", &TfltTaxStyle::IDList, [](const TTaxStyle& s) { return s.ID; });
        return d;
    }();
    return d;
}

TTaxStyle* TmgrTaxStyle::ObjectByDescription(const QString& description)
{
    Load();
    return Find([&](const TTaxStyle& s) { return s.Description == description; });
}

bool TaxStyleNameExists(int id, const QString& name) { return Exists<TTaxStyle>(id, QStringLiteral("Description"), name); }

// ---- Exception lists

namespace {

template <TTaxLinkKind K>
struct LinkTable;
template <>
struct LinkTable<TTaxLinkKind::CategoryEx> {
    static constexpr const char* Table = "tblTaxLevelCategoryEx";
    static constexpr const char* Column = "CategoryID";
};
template <>
struct LinkTable<TTaxLinkKind::PriceLevelEx> {
    static constexpr const char* Table = "tblTaxLevelPriceLevelEx";
    static constexpr const char* Column = "PriceLevelID";
};
template <>
struct LinkTable<TTaxLinkKind::Category> {
    static constexpr const char* Table = "tblTaxLevelCategory";
    static constexpr const char* Column = "CategoryID";
};

} // namespace

template <TTaxLinkKind K>
const TDeclaration<TTaxLevelLink<K>>& TTaxLevelLink<K>::Declaration()
{
    static const auto d = [] {
        TDeclaration<TTaxLevelLink> d(QString::fromLatin1(LinkTable<K>::Table));
        d.Owner("TaxLevelID", &TTaxLevelLink::TaxLevel).Integer(QString::fromLatin1(LinkTable<K>::Column), &TTaxLevelLink::LinkedID);
        return d;
    }();
    return d;
}

template <TTaxLinkKind K>
void TmgrTaxLevelLink<K>::FilterSQL(BoSql& sql) const
{
    if (TaxLevel)
        sql.Add(QStringLiteral("  ( TaxLevelID = ?)"), TaxLevel->ID);
}

template <TTaxLinkKind K>
typename TmgrTaxLevelLink<K>::Link* TmgrTaxLevelLink<K>::Add()
{
    Link* link = TDeclaredManager<Link>::Add();
    link->TaxLevel = TaxLevel;
    return link;
}

template <TTaxLinkKind K>
typename TmgrTaxLevelLink<K>::Link* TmgrTaxLevelLink<K>::ObjectByLinkedID(int id) const
{
    if (id < 0)
        return nullptr;
    return this->Find([&](const Link& l) { return l.LinkedID == id; });
}

namespace {

// A stock category's row ID by its number, and the other way; 0 when there is none.
int CategoryColumn(const char* wanted, const char* by, int value)
{
    const QVariant v = BoScalar(QStringLiteral("Tax level categories"),
                                BoSql{QStringLiteral("select ") + QLatin1String(wanted) + QStringLiteral(" as V from tblCategory where ")
                                      + QLatin1String(by) + QStringLiteral(" = ?")}
                                    .Bind(value),
                                QStringLiteral("V"));
    return v.isValid() ? v.toInt() : 0;
}

} // namespace

// Category exceptions are listed by the categories' numbers; the rows hold their IDs.
template <TTaxLinkKind K>
QString TmgrTaxLevelLink<K>::GetLogicalIDList() const
{
    QStringList keys;
    for (int i = 0; i < this->GetCount(); ++i) {
        const int id = this->GetItem(i)->LinkedID;
        keys << QString::number(K == TTaxLinkKind::CategoryEx ? CategoryColumn("LogicalID", "ID", id) : id);
    }
    return keys.join(QLatin1Char(','));
}

template <TTaxLinkKind K>
void TmgrTaxLevelLink<K>::SetLogicalIDList(const QString& list)
{
    QList<int> keys;
    for (int key : ParseIDList(list)) {
        if (key == 0)
            continue;
        if (K != TTaxLinkKind::CategoryEx) {
            keys << key;
        } else if (const int id = CategoryColumn("ID", "LogicalID", key)) {
            keys << id;
        } else {
            LogActivity(QStringLiteral("Tax level exceptions: there is no category %1; left out").arg(key));
        }
    }
    for (int i = 0; i < this->GetCount(); ++i)
        if (!keys.contains(this->GetItem(i)->LinkedID))
            this->GetItem(i)->SetRemoved();
    for (int key : keys)
        AddStubByID(key);
    this->SetChanged();
}

template <TTaxLinkKind K>
typename TmgrTaxLevelLink<K>::Link* TmgrTaxLevelLink<K>::AddCategoryStubByLogicalID(int number)
{
    const int id = CategoryColumn("ID", "LogicalID", number);
    return id ? AddStubByID(id) : nullptr;
}

template <TTaxLinkKind K>
typename TmgrTaxLevelLink<K>::Link* TmgrTaxLevelLink<K>::AddStubByID(int id)
{
    if (Link* existing = ObjectByLinkedID(id))
        return existing;
    Link* link = Add();
    link->LinkedID = id;
    this->SetChanged();
    return link;
}

template class TTaxLevelLink<TTaxLinkKind::CategoryEx>;
template class TTaxLevelLink<TTaxLinkKind::PriceLevelEx>;
template class TTaxLevelLink<TTaxLinkKind::Category>;
template class TmgrTaxLevelLink<TTaxLinkKind::CategoryEx>;
template class TmgrTaxLevelLink<TTaxLinkKind::PriceLevelEx>;
template class TmgrTaxLevelLink<TTaxLinkKind::Category>;

// ---- Tax levels

const TDeclaration<TTaxLevel>& TTaxLevel::Declaration()
{
    static const auto d = [] {
        using T = TTaxLevel;
        TDeclaration<T> d("tblTaxLevel");
        d.Reference = true;
        d.LogicalDelete = true;
        d.AuditKind = TDeleteKind::IsDeleted;
        d.Integer("LogicalID", &T::LogicalID, cfKey | cfUnique)
            .Text("Description", &T::Description, cfUnique)
            .Object("TaxStyleID", &T::TaxStyle, cfEager)
            .Real("Rate", &T::Rate)
            .Real("MinThreshold", &T::MinThreshold)
            .Boolean("DisplayTax", &T::DisplayTax)
            .Boolean("Active", &T::Active)
            .Boolean("IsGross", &T::IsGross)
            .Boolean("IsDeleted", &T::IsDeleted)
            .Integer("OrganizationID", &T::OrganizationID)
            .Enum<TThresholdType, QString>(
                "ThresholdType", &T::ThresholdType,
                [](TThresholdType t) { return QString(QLatin1Char("NLGAB"[int(t)])); },
                [](const TBASEField& f) {
                    const qsizetype i = QStringLiteral("LGAB").indexOf(f.AsString());
                    return f.AsString().size() == 1 && i >= 0 ? TThresholdType(i + 1) : thtNone;
                },
                thtNone);
        // Row first, so a new level's exceptions are written with its new ID.
        const auto level = [](auto& x, TTaxLevel& t) { x.TaxLevel = &t; };
        d.List(&TTaxLevel::CategoryExceptions, {.Link = level, .LinkItem = level})
            .List(&TTaxLevel::PriceLevelExceptions, {.Link = level, .LinkItem = level});
        return d;
    }();
    return d;
}

void TTaxLevel::Clear()
{
    TDeclaredObject::Clear();
    DisplayTax = Active = true;
    Code.clear();
    TillUpdate = false;
}

void TTaxLevel::Assign(const TBASEObject* source)
{
    if (auto* o = dynamic_cast<const TTaxLevel*>(source))
        Code = o->Code;
    TDeclaredObject::Assign(source);
}

bool TTaxLevel::Save()
{
    const bool saved = TDeclaredObject::Save();
    if (TillUpdate)
        PostTillUpdate(TillUpdateKind::Tax, OrganizationID, {});
    TillUpdate = false;
    return saved;
}

int TTaxLevel::GenerateNewLogicalID()
{
    LogicalID = DB()->GetIntegerFieldMax(QStringLiteral("LogicalID"), {}) + 1;
    return LogicalID;
}

bool TTaxLevel::IsExempt(int categoryID, int priceLevelID)
{
    ActivateSubjects(true, false);
    auto active = [](auto* link) { return link && !link->IsRemoved(); };
    return (categoryID != 0 && active(CategoryExceptions->ObjectByLinkedID(categoryID)))
        || (priceLevelID != 0 && active(PriceLevelExceptions->ObjectByLinkedID(priceLevelID)));
}

bool TTaxLevel::ClearThresholdTax(const std::vector<TTaxItem>& items)
{
    if (ThresholdType == thtNone)
        return false;
    double quantity = 0, amount = 0;
    for (const TTaxItem& item : items) {
        if (IsExempt(item.CategoryID, item.PriceLevelID))
            continue;
        quantity += item.Quantity;
        amount += item.Amount;
    }
    switch (ThresholdType) {
    case thtLessThanQuantity: return quantity > MinThreshold;
    case thtGreaterThanQuantity: return quantity < MinThreshold;
    case thtLessThanAmount: return amount > MinThreshold;
    case thtGreaterThanAmount: return amount < MinThreshold;
    case thtNone: break;
    }
    return false;
}

QString TTaxLevel::GetThresholdTypeAsChar() const { return QString(QLatin1Char("NLGAB"[int(ThresholdType)])); }

void TTaxLevel::SetThresholdTypeAsChar(const QString& text)
{
    const qsizetype i = QStringLiteral("LGAB").indexOf(text);
    ThresholdType = text.size() == 1 && i >= 0 ? TThresholdType(i + 1) : thtNone;
}

const TFilterDeclaration<TfltTaxLevel, TTaxLevel>& TfltTaxLevel::Criteria()
{
    static const auto d = [] {
        using F = TfltTaxLevel;
        TFilterDeclaration<F, TTaxLevel> d;
        d.IDList("LogicalID", &F::LogicalIDList, [](const TTaxLevel& t) { return t.LogicalID; })
            .Tri(&F::Deleted, QStringLiteral("  COALESCE( IsDeleted, 'N') = 'Y' "), QStringLiteral("  COALESCE( IsDeleted, 'N') = 'N' "),
                 [](const TTaxLevel& t) { return t.IsDeleted; })
            .Like("Description", &F::DescriptionLike, [](const TTaxLevel& t) { return t.Description; })
            .Add({[](const F& f) { return f.OrganizationID != 0; },
                  [](const F& f, BoSql& s) { s.Add(QStringLiteral("  ( OrganizationID = ? OR OrganizationID = 0 ) "), f.OrganizationID); },
                  [](const F& f, const TTaxLevel& t) { return t.OrganizationID == f.OrganizationID || t.OrganizationID == 0; }});
        return d;
    }();
    return d;
}

void TfltTaxLevel::Clear()
{
    LogicalIDList.clear();
    Deleted = bfFilterNo;
    OrganizationID = 0;
    DescriptionLike.clear();
}

TTaxLevel* TmgrTaxLevel::ObjectByLogicalID(int logicalID)
{
    Load();
    return Find([&](const TTaxLevel& t) { return t.LogicalID == logicalID; });
}

TTaxLevel* TmgrTaxLevel::ObjectByCode(const QString& code)
{
    Load();
    return Find([&](const TTaxLevel& t) { return t.Code == code; });
}

namespace {
const BoSql& NotDeleted()
{
    static const BoSql line{QStringLiteral("and (COALESCE(IsDeleted,'N') = 'N' ) ")};
    return line;
}
} // namespace

bool TaxLevelNameExists(int id, const QString& name)
{
    return Exists<TTaxLevel>(id, QStringLiteral("Description"), name, NotDeleted());
}

bool TaxLevelLogicalIDExists(int id, int logicalID)
{
    return Exists<TTaxLevel>(id, QStringLiteral("LogicalID"), logicalID, NotDeleted());
}

// ---- Arithmetic

std::vector<TTaxAmount> CalculateTaxes(const std::vector<TTaxLevel*>& levels, double amount, int categoryID,
                                       int priceLevelID)
{
    std::vector<bool> charges(levels.size());
    double inclusiveGross = 0, inclusiveNettRate = 0;
    for (std::size_t k = 0; k < levels.size(); ++k) {
        TTaxLevel* l = levels[k];
        charges[k] = l && l->Active && !l->IsDeleted && !l->IsExempt(categoryID, priceLevelID);
        if (!charges[k] || !l->IsInclusive())
            continue;
        if (l->IsGross)
            inclusiveGross += amount * l->Rate / 100.0;
        else
            inclusiveNettRate += l->Rate;
    }
    const double net = (amount - inclusiveGross) / (1.0 + inclusiveNettRate / 100.0);

    std::vector<TTaxAmount> taxes(levels.size());
    for (std::size_t k = 0; k < levels.size(); ++k) {
        if (!charges[k])
            continue;
        const TTaxLevel* l = levels[k];
        const double tax = TCommonMath::RoundDecimal((l->IsGross ? amount : net) * l->Rate / 100.0, 2);
        (l->IsInclusive() ? taxes[k].Inclusive : taxes[k].Exclusive) = tax;
    }
    return taxes;
}

} // namespace bv
