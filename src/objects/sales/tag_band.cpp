#include "objects/sales/tag_band.h"

#include "core/till_update_kinds.h"
#include "framework/db_director.h"
#include "objects/sales/reference.h"
#include "objects/venue/till_update.h"
#include "platform/exception.h"

namespace bv {

namespace {

// "  column >= ? " for a date that is set.
template <class F, class T>
TCriterion<F, T> AddedSinceCriterion(QDateTime F::*m, std::function<QDateTime(const T&)> value)
{
    return {[m](const F& f) { return (f.*m).isValid(); },
            [m](const F& f, BoSql& s) { s.Add(QStringLiteral("  DateAdded >= ? "), f.*m); },
            [m, value](const F& f, const T& o) { return TObjectFilter::MatchDateAfter(f.*m, value(o)); }};
}

} // namespace

// ---- Black list

const TDeclaration<TTagBandBlackList>& TTagBandBlackList::Declaration()
{
    static const auto d = [] {
        using B = TTagBandBlackList;
        TDeclaration<B> d("tblTagBandBlackList");
        d.Reference = true;
        d.KeyMode = itAutoNumberIdentity;
        d.Text("TagDescription", &B::TagDescription, cfUnique)
            .DateTime("DateAdded", &B::DateAdded)
            .Text("Handled", &B::Handled)
            .Real("Balance", &B::Balance)
            .Integer("TagBandCount", &B::TagBandCount)
            .DateTime("ZappedDate", &B::ZappedDate)
            .Real("ZappedBalance", &B::ZappedBalance)
            .Integer("ZappedTagBandCount", &B::ZappedTagBandCount)
            .Text("Code", &B::Code)
            .Text("Reason", &B::Reason)
            .Boolean("IsBlackListed", &B::IsBlackListed)
            .Text("Name", &B::Name)
            .Integer("ClerkID", &B::ClerkID)
            .Integer("MemberID", &B::MemberID);
        return d;
    }();
    return d;
}

TTagBandBlackList::TTagBandBlackList() { ReferenceList = &TagBandBlackListRef(); }

void TTagBandBlackList::Clear()
{
    TDeclaredObject::Clear();
    Handled = QStringLiteral("N");
    TillUpdate = false;
    History = false;
}

bool TTagBandBlackList::Save()
{
    TDatabaseDirector* director = BoDirector();
    if (!director)
        return false;
    const TPersistentState before = DB()->PersistentState();
    const bool history = History && before != psLogicallyDeleted && before != psLoaded;
    // The entry and the row recording its change are stored together or not at all.
    if (history && !director->BeginTransaction())
        return false;
    try {
        const bool saved = TDeclaredObject::Save();
        if (history) {
            const bool stored = before == psDeleted || DB()->IsLoaded();
            if (!stored)
                throw Exception(QStringLiteral("band black list entry ") + TagDescription + QStringLiteral(" was not stored"));
            TTagBandHistory row;
            row.BlackList->ID = ID;
            row.Code = before == psNew ? QStringLiteral("1") : before == psDeleted ? QStringLiteral("3") : QStringLiteral("2");
            row.AmountAfter = Balance;
            row.TagBandCount = TagBandCount;
            row.Save();
            if (!row.DB()->IsLoaded())
                throw Exception(QStringLiteral("the history row of band ") + TagDescription + QStringLiteral(" was not stored"));
            if (!director->Commit())
                return false;
            History = false;
        }
        if (TillUpdate && saved) {
            PostTillUpdate(TillUpdateKind::Wristbands, 0, QString::number(ID));
            TillUpdate = false;
        }
        return saved;
    } catch (...) {
        if (history)
            director->Rollback();
        throw;
    }
}

double TTagBandBlackList::GetLastBalance() const
{
    BoSql sql{QStringLiteral("select AmountAfter"), QStringLiteral("from tblTagBandHistory")};
    sql.Add(QStringLiteral("where DateAdded = (select max(DateAdded) from tblTagBandHistory where TagBandBlackListID = ? )"), ID)
        .Add(QStringLiteral("and TagBandBlackListID = ?"), ID)
        .Add(QStringLiteral("order by ID desc"));
    const QVariant v = BoScalar(QStringLiteral("tblTagBandHistory"), sql, QStringLiteral("AmountAfter"));
    return v.isValid() ? v.toDouble() : 0;
}

const TFilterDeclaration<TfltTagBandBlackList, TTagBandBlackList>& TfltTagBandBlackList::Criteria()
{
    static const auto d = [] {
        using F = TfltTagBandBlackList;
        using B = TTagBandBlackList;
        TFilterDeclaration<F, B> d;
        d.IDList("ID", &F::IDList, [](const B& b) { return b.ID; })
            .Like("TagDescription", &F::Description, [](const B& b) { return b.TagDescription; })
            .Add(AddedSinceCriterion<F, B>(&F::AddedSince, [](const B& b) { return b.DateAdded; }))
            .Tri(&F::Handled, QStringLiteral("  Handled = 'Y'"), QStringLiteral("  Handled <> 'Y'"),
                 [](const B& b) { return b.Handled == QLatin1String("Y"); })
            .Tri(&F::BlackListed, QStringLiteral("  IsBlackListed = 'Y'"), QStringLiteral("  IsBlackListed = 'N'"),
                 [](const B& b) { return b.IsBlackListed; });
        return d;
    }();
    return d;
}

void TfltTagBandBlackList::Clear()
{
    IDList.clear();
    Description.clear();
    AddedSince = {};
    Handled = BlackListed = bfUnfiltered;
    Top = 0;
}

void TmgrTagBandBlackList::OrderSQL(BoSql& sql) const
{
    TDeclaredManager::OrderSQL(sql);
    if (Flt()->Top > 0)
        sql.Add(QStringLiteral("LIMIT ") + QString::number(Flt()->Top));
}

TTagBandBlackList* TmgrTagBandBlackList::ObjectByTagDescription(const QString& text)
{
    Load();
    return Find([&](const TTagBandBlackList& b) { return b.TagDescription == text; });
}

// ---- History

const TDeclaration<TTagBandHistory>& TTagBandHistory::Declaration()
{
    static const auto d = [] {
        using H = TTagBandHistory;
        TDeclaration<H> d("tblTagBandHistory");
        d.Reference = true;
        d.KeyMode = itAutoNumberIdentity;
        d.Integer("SaleID", &H::SaleID)
            .Integer("CapturedSaleNewID", &H::CapturedSaleNewID)
            .Real("AmountAfter", &H::AmountAfter)
            .Real("ChargeAmount", &H::ChargeAmount)
            .Integer("TagBandCount", &H::TagBandCount)
            .Text("Code", &H::Code)
            .Boolean("Handled", &H::Handled)
            .DateTime("DateAdded", &H::DateAdded)
            .Object("TagBandBlackListID", &H::BlackList, cfEager);
        return d;
    }();
    return d;
}

TTagBandHistory::TTagBandHistory()
{
    ReferenceList = &TagBandHistoryRef();
    DateAdded = QDateTime::currentDateTime();
}

void TTagBandHistory::Clear()
{
    TDeclaredObject::Clear();
    DateAdded = QDateTime::currentDateTime();
}

const TFilterDeclaration<TfltTagBandHistory, TTagBandHistory>& TfltTagBandHistory::Criteria()
{
    static const auto d = [] {
        using F = TfltTagBandHistory;
        using H = TTagBandHistory;
        TFilterDeclaration<F, H> d;
        d.IDList("ID", &F::IDList, [](const H& h) { return h.ID; })
            .Tri(&F::Handled, QStringLiteral("  Handled = 'Y'"), QStringLiteral("  Handled = 'N'"), [](const H& h) { return h.Handled; })
            .Add(AddedSinceCriterion<F, H>(&F::AddedSince, [](const H& h) { return h.DateAdded; }));
        return d;
    }();
    return d;
}

void TfltTagBandHistory::Clear()
{
    IDList.clear();
    Handled = bfUnfiltered;
    AddedSince = {};
}

int TmgrTagBandHistory::DisplayStringTagBandCountCompare(const TBASEObject* a, const TBASEObject* b)
{
    auto* x = static_cast<const TTagBandHistory*>(a);
    auto* y = static_cast<const TTagBandHistory*>(b);
    if (const int c = x->DisplayString().compare(y->DisplayString(), Qt::CaseInsensitive))
        return c < 0 ? -1 : 1;
    if (x->TagBandCount != y->TagBandCount)
        return x->TagBandCount < y->TagBandCount ? -1 : 1;
    if (x->DateAdded != y->DateAdded)
        return x->DateAdded < y->DateAdded ? -1 : 1;
    return 0;
}

bool TagBandHistoryCountExists(int blackListID, int count)
{
    TDatabaseDirector* director = BoDirector();
    if (!director)
        return false;
    return DataInstancesWhereSQL(*director, QStringLiteral("tblTagBandHistory"),
                                 {QStringLiteral("(TagBandBlackListID = ?)"), QStringLiteral("and (TagBandCount = ?)")},
                                 {blackListID, count})
        > 0;
}

bool TagBandBlackListTagDescriptionExists(int id, const QString& description)
{
    return Exists<TTagBandBlackList>(id, QStringLiteral("TagDescription"), description);
}

} // namespace bv
