#include "objects/venue/location_links.h"

#include "framework/db_director.h"
#include "objects/venue/location.h"

#include <QSqlDatabase>

namespace bv {

bool VenueTableExists(const QString& table)
{
    TDatabaseDirector* director = BoDirector();
    if (!director)
        return false;
    try {
        return director->Connection().tables().contains(table, Qt::CaseInsensitive);
    } catch (const std::exception&) {
        return false;
    }
}

std::pair<int, QString> ResolveLinkedLogicalID(const TLinkKind& kind, int logicalID)
{
    const QString table = QString::fromLatin1(kind.LinkedTable);
    if (logicalID == 0 || !VenueTableExists(table))
        return {0, {}};
    BoSql sql{QStringLiteral("select ID, Description from ") + table, QStringLiteral("where LogicalID = ?")};
    sql.Bind(logicalID);
    if (kind.DeletedColumn)
        sql.Add(QStringLiteral("  and COALESCE(IsDeleted, 'N') <> 'Y'"));
    auto q = BoRun(QStringLiteral("ResolveLinkedLogicalID"), sql);
    if (!q || !q->IsSuccessful() || q->IsEmpty())
        return {0, {}};
    q->First();
    return {q->FieldByName(QStringLiteral("ID")).AsInteger(), q->FieldByName(QStringLiteral("Description")).AsString()};
}

namespace {

// The logical ID and description of the linked row; (0, "") when its table is not there.
std::pair<int, QString> LinkedRow(const TLinkKind& kind, int id)
{
    const QString table = QString::fromLatin1(kind.LinkedTable);
    if (id == 0 || !VenueTableExists(table))
        return {0, {}};
    auto q = BoRun(QStringLiteral("LinkedRow"),
                   BoSql{QStringLiteral("select LogicalID, Description from ") + table, QStringLiteral("where ID = ?")}.Bind(id));
    if (!q || !q->IsSuccessful() || q->IsEmpty())
        return {0, {}};
    q->First();
    return {q->FieldByName(QStringLiteral("LogicalID")).AsInteger(), q->FieldByName(QStringLiteral("Description")).AsString()};
}

void RefuseUnknown(const char* name, int logicalID)
{
    BoShowMessage(QString::fromLatin1(name) + QLatin1Char(' ') + QString::number(logicalID)
                  + QStringLiteral(" does not exist: it is not linked to the location."));
}

} // namespace

// ---- Links

template <class K>
const TDeclaration<TLocationLink<K>>& TLocationLink<K>::Declaration()
{
    static const auto d = [] {
        using L = TLocationLink<K>;
        TDeclaration<L> d(QString::fromLatin1(K::Kind.Table));
        if (K::Kind.OrderColumn)
            d.Order = {QStringLiteral("ORDER BY"), QStringLiteral("  ") + QString::fromLatin1(K::Kind.OrderColumn)};
        d.Owner("LocationID", &L::Location).Integer(QString::fromLatin1(K::Kind.Column), &L::LinkedID);
        if constexpr (std::is_same_v<K, TLocationTypeLink>)
            d.Boolean("DefaultAdded", &L::DefaultAdded);
        return d;
    }();
    return d;
}

template <class K>
void TLocationLink<K>::Clear()
{
    TDeclaredObject<TLocationLink<K>, TLocationLinkDB<K>>::Clear();
    LinkedLogicalID = 0;
    LinkedDescription.clear();
    Selected = false;
}

template <class K>
void TLocationLink<K>::Assign(const TBASEObject* source)
{
    TDeclaredObject<TLocationLink<K>, TLocationLinkDB<K>>::Assign(source);
    if (auto* s = dynamic_cast<const TLocationLink*>(source); s && s != this) {
        LinkedLogicalID = s->LinkedLogicalID;
        LinkedDescription = s->LinkedDescription;
        Selected = s->Selected;
    }
}

template <class K>
void TLocationLinkDB<K>::LoadObject(const TBASEQuery& q)
{
    TDeclaredDB<TLocationLink<K>>::LoadObject(q);
    auto* link = this->Owner();
    if (!link)
        return;
    if (K::Kind.LinkedTable) {
        std::tie(link->LinkedLogicalID, link->LinkedDescription) = LinkedRow(K::Kind, link->LinkedID);
    } else {
        link->LinkedLogicalID = link->LinkedID;
    }
    link->Selected = true;
}

template <class K>
void TmgrLocationLink<K>::FilterSQL(BoSql& sql) const
{
    if (Location)
        sql.Add(QStringLiteral("  ( LocationID = ? )"), Location->ID);
}

template <class K>
typename TmgrLocationLink<K>::Link* TmgrLocationLink<K>::Add()
{
    Link* link = TDeclaredManager<Link>::Add();
    if (!link->Location)
        link->Location = Location;
    return link;
}

template <class K>
QString TmgrLocationLink<K>::GetLogicalIDList() const
{
    QStringList ids;
    for (int i = 0; i < this->GetCount(); ++i)
        ids << QString::number(this->GetItem(i)->LinkedLogicalID);
    return ids.join(QLatin1Char(','));
}

template <class K>
void TmgrLocationLink<K>::SetLogicalIDList(const QString& list)
{
    const QStringList entries = list.split(QLatin1Char(','));
    for (int i = 0; i < this->GetCount(); ++i) {
        Link* link = this->GetItem(i);
        if (!entries.contains(QString::number(link->LinkedLogicalID)))
            link->SetRemoved();
    }
    for (const QString& entry : entries)
        if (const int n = IntegerOrZero(entry); n != 0)
            AddStubByID(n);
    this->SetChanged();
}

template <class K>
typename TmgrLocationLink<K>::Link* TmgrLocationLink<K>::AddStubByID(int logicalID)
{
    if (this->Find([&](const Link& l) { return l.LinkedLogicalID == logicalID; }))
        return nullptr;
    int id = logicalID;
    QString description;
    if (K::Kind.LinkedTable) {
        std::tie(id, description) = ResolveLinkedLogicalID(K::Kind, logicalID);
        if (id == 0) {
            RefuseUnknown(K::Kind.LinkedName, logicalID);
            return nullptr;
        }
    }
    Link* link = Add();
    link->Location = Location;
    link->LinkedID = id;
    link->LinkedLogicalID = logicalID;
    link->LinkedDescription = description;
    link->Selected = true;
    return link;
}

template class TLocationLink<TRuleLink>;
template class TLocationLink<TPriceLevelLink>;
template class TLocationLink<TMemberTypeLink>;
template class TLocationLink<TClerkTypeLink>;
template class TLocationLink<TLocationTypeLink>;
template class TLocationLink<TKeypadLink>;
template class TLocationLinkDB<TRuleLink>;
template class TLocationLinkDB<TPriceLevelLink>;
template class TLocationLinkDB<TMemberTypeLink>;
template class TLocationLinkDB<TClerkTypeLink>;
template class TLocationLinkDB<TLocationTypeLink>;
template class TLocationLinkDB<TKeypadLink>;
template class TmgrLocationLink<TRuleLink>;
template class TmgrLocationLink<TPriceLevelLink>;
template class TmgrLocationLink<TMemberTypeLink>;
template class TmgrLocationLink<TClerkTypeLink>;
template class TmgrLocationLink<TLocationTypeLink>;
template class TmgrLocationLink<TKeypadLink>;

int TmgrLocationPriceLevel::IDByActiveIndex(int number) const
{
    if (number == 49 || number == 50)
        return number;
    if (number >= 21 && number <= 41) {
        // Discount types bring their table later; until then none loads.
        if (!VenueTableExists(QStringLiteral("tblDiscountType")))
            return 1;
        const QVariant v = BoScalar(QStringLiteral("IDByActiveIndex"),
                                    BoSql{QStringLiteral("select PriceLevelID from tblDiscountType where ID = ?")}.Bind(number - 20),
                                    QStringLiteral("PriceLevelID"));
        return v.isValid() ? v.toInt() : 1;
    }
    int count = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const TLocationPriceLevel* link = GetItem(i);
        if (link->Selected && ++count == number)
            return link->LinkedID;
    }
    return 1;
}

void TmgrLocationPriceLevel::SortByPriceLevel()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        const int x = static_cast<const TLocationPriceLevel*>(a)->LinkedID;
        const int y = static_cast<const TLocationPriceLevel*>(b)->LinkedID;
        return x < y ? -1 : (x > y ? 1 : 0);
    });
}

// ---- Member-type price levels

namespace {

QString PriceLevelTypeLetter(TPriceLevelType t)
{
    switch (t) {
    case ptPriceLevel: return QStringLiteral("P");
    case ptOpenDrawer: return QStringLiteral("D");
    case ptCurrentPriceLevel: return QStringLiteral("C");
    }
    return {};
}

} // namespace

const TDeclaration<TLocationMemberTypePriceLevel>& TLocationMemberTypePriceLevel::Declaration()
{
    static const auto d = [] {
        using E = TLocationMemberTypePriceLevel;
        TDeclaration<E> d("tblLocationMemberTypePriceLevel");
        d.Owner("LocationID", &E::Location)
            .Integer("MemberTypeID", &E::MemberTypeID)
            .Enum<TPriceLevelType, QString>(
                "PriceLevelType", &E::PriceLevelType, PriceLevelTypeLetter,
                [](const TBASEField& f) {
                    const QString s = f.AsString();
                    return s == QLatin1String("D") ? ptOpenDrawer : s == QLatin1String("C") ? ptCurrentPriceLevel : ptPriceLevel;
                },
                ptPriceLevel)
            .Integer("PriceLevelID", &E::PriceLevelID);
        return d;
    }();
    return d;
}

void TLocationMemberTypePriceLevel::Assign(const TBASEObject* source)
{
    TDeclaredObject::Assign(source);
    if (auto* s = dynamic_cast<const TLocationMemberTypePriceLevel*>(source); s && s != this) {
        MemberTypeLogicalID = s->MemberTypeLogicalID;
        Selected = s->Selected;
    }
}

bool TLocationMemberTypePriceLevel::Save()
{
    if (!Selected)
        SetRemoved();
    return TDeclaredObject::Save();
}

QString TLocationMemberTypePriceLevel::GetPriceLevelTypeAsString() const { return PriceLevelTypeLetter(PriceLevelType); }

void TLocationMemberTypePriceLevel::SetPriceLevelTypeAsString(const QString& text)
{
    for (TPriceLevelType t : {ptPriceLevel, ptOpenDrawer, ptCurrentPriceLevel})
        if (text == PriceLevelTypeLetter(t))
            PriceLevelType = t;
}

void TLocationMemberTypePriceLevelDB::LoadObject(const TBASEQuery& q)
{
    TDeclaredDB::LoadObject(q);
    if (auto* e = Owner()) {
        e->MemberTypeLogicalID = LinkedRow(TMemberTypeLink::Kind, e->MemberTypeID).first;
        e->Selected = true;
    }
}

void TmgrLocationMemberTypePriceLevel::FilterSQL(BoSql& sql) const
{
    if (Location)
        sql.Add(QStringLiteral("  ( LocationID = ? )"), Location->ID);
}

TLocationMemberTypePriceLevel* TmgrLocationMemberTypePriceLevel::Add()
{
    auto* e = TDeclaredManager::Add();
    if (!e->Location)
        e->Location = Location;
    return e;
}

QString TmgrLocationMemberTypePriceLevel::GetLogicalIDList() const
{
    QStringList out;
    for (int i = 0; i < GetCount(); ++i) {
        const auto* e = GetItem(i);
        const QString choice = e->PriceLevelType == ptPriceLevel ? QString::number(e->PriceLevelID) : e->GetPriceLevelTypeAsString();
        out << QString::number(e->MemberTypeLogicalID) + QLatin1Char(':') + choice;
    }
    return out.join(QLatin1Char(','));
}

void TmgrLocationMemberTypePriceLevel::SetLogicalIDList(const QString& list)
{
    struct Entry {
        int memberType = 0;
        QString choice;
    };
    QList<Entry> entries;
    for (const QString& text : list.split(QLatin1Char(','))) {
        const QStringList parts = text.split(QLatin1Char(':'));
        entries << (parts.size() == 2 ? Entry{IntegerOrZero(parts[0]), parts[1]} : Entry{});
    }
    for (int i = 0; i < GetCount(); ++i) {
        auto* e = GetItem(i);
        if (std::none_of(entries.begin(), entries.end(), [&](const Entry& x) { return x.memberType == e->MemberTypeLogicalID; }))
            e->SetRemoved();
    }
    for (const Entry& x : entries) {
        const TPriceLevelType type = x.choice == QLatin1String("D") ? ptOpenDrawer
            : x.choice == QLatin1String("C")                        ? ptCurrentPriceLevel
                                                                    : ptPriceLevel;
        if (x.memberType != 0)
            AddMemberTypePriceLevelStubByID(x.memberType, type, type == ptPriceLevel ? IntegerOrZero(x.choice) : 0);
    }
    SetChanged();
}

TLocationMemberTypePriceLevel* TmgrLocationMemberTypePriceLevel::AddMemberTypePriceLevelStubByID(int memberTypeLogicalID,
                                                                                                 TPriceLevelType type,
                                                                                                 int priceLevelID)
{
    TLocationMemberTypePriceLevel* match = nullptr;
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->MemberTypeLogicalID == memberTypeLogicalID)
            match = GetItem(i);
    if (match) {
        match->SetChanged();
    } else {
        const int id = ResolveLinkedLogicalID(TMemberTypeLink::Kind, memberTypeLogicalID).first;
        if (id == 0) {
            RefuseUnknown(TMemberTypeLink::Kind.LinkedName, memberTypeLogicalID);
            return nullptr;
        }
        match = Add();
        match->Location = Location;
        match->MemberTypeID = id;
        match->MemberTypeLogicalID = memberTypeLogicalID;
    }
    match->PriceLevelType = type;
    match->PriceLevelID = priceLevelID;
    match->Selected = true;
    return match;
}

// ---- Particulars

const TDeclaration<TLocationDetails>& TLocationDetails::Declaration()
{
    static const auto d = [] {
        using D = TLocationDetails;
        TDeclaration<D> d("tblLocationDetails");
        d.Reference = true;
        d.Integer("LocationID", &D::LocationID).Boolean("OverrideCompanyDetails", &D::OverrideCompanyDetails);
        const std::pair<const char*, QString D::*> texts[] = {
            {"CompanyName", &D::CompanyName}, {"Address1", &D::Address1}, {"Address2", &D::Address2},
            {"Address3", &D::Address3}, {"State", &D::State}, {"PostCode", &D::PostCode}, {"Phone", &D::Phone},
            {"Fax", &D::Fax}, {"Email", &D::Email}, {"Internet", &D::Internet}, {"Ref", &D::Ref},
            {"DeliveryCompanyName", &D::DeliveryCompanyName}, {"DeliveryAddress1", &D::DeliveryAddress1},
            {"DeliveryAddress2", &D::DeliveryAddress2}, {"DeliveryAddress3", &D::DeliveryAddress3},
            {"DeliveryState", &D::DeliveryState}, {"DeliveryPostCode", &D::DeliveryPostCode},
            {"InvoiceCompanyName", &D::InvoiceCompanyName}, {"InvoiceAddress1", &D::InvoiceAddress1},
            {"InvoiceAddress2", &D::InvoiceAddress2}, {"InvoiceAddress3", &D::InvoiceAddress3},
            {"InvoiceState", &D::InvoiceState}, {"InvoicePostCode", &D::InvoicePostCode}};
        for (auto [name, member] : texts)
            d.Text(QString::fromLatin1(name), member);
        return d;
    }();
    return d;
}

const TFilterDeclaration<TfltLocationDetails, TLocationDetails>& TfltLocationDetails::Criteria()
{
    static const auto d = [] {
        using F = TfltLocationDetails;
        TFilterDeclaration<F, TLocationDetails> d;
        d.IDList("ID", &F::IDList, [](const TLocationDetails& o) { return o.ID; })
            .Equal("LocationID", &F::LocationID, [](const TLocationDetails& o) { return o.LocationID; });
        return d;
    }();
    return d;
}

TLocationDetails* TmgrLocationDetails::ObjectByLocationID(int id) const
{
    if (id < 0)
        return nullptr;
    TLocationDetails* found = nullptr;
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->LocationID == id)
            found = GetItem(i);
    return found;
}

} // namespace bv
