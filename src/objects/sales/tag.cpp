#include "objects/sales/tag.h"

#include "objects/sales/card_number.h"
#include "objects/sales/clerk_clock.h"
#include "objects/sales/member.h"
#include "objects/venue/event.h"
#include "platform/service_registry.h"

#include "core/activity_log.h"
#include "framework/common_math.h"
#include "framework/db_director.h"
#include "objects/sales/reference.h"
#include "platform/exception.h"

namespace bv {

namespace {

const QString kTag = QStringLiteral("tblTag");
const QString kNotDeleted = QStringLiteral("(COALESCE(IsDeleted,'N') <> 'Y')");

// The cipher of a card number is bound to its row: moved to another row it does not open.
QString CardColumn(int id) { return QStringLiteral("CardNumberEncrypted#") + QString::number(id); }

double Money(double v) { return TCommonMath::RoundDecimal(v, 2); }

} // namespace


// ---- Tag types and statuses

const TDeclaration<TTagType>& TTagType::Declaration()
{
    static const auto d = [] {
        using T = TTagType;
        TDeclaration<T> d("tblTagType");
        d.Reference = true;
        d.Text("Description", &T::Description, cfUnique)
            .Boolean("HasCredit", &T::HasCredit)
            .Boolean("ResetBalance", &T::ResetBalance)
            .Real("ResetAmount", &T::ResetAmount)
            .Integer("EventTypeID", &T::EventTypeID);
        return d;
    }();
    return d;
}

void TTagType::Clear()
{
    TDeclaredObject::Clear();
    HasCredit = true;
}

const TFilterDeclaration<TfltTagType, TTagType>& TfltTagType::Criteria()
{
    static const auto d = [] {
        using F = TfltTagType;
        TFilterDeclaration<F, TTagType> d;
        d.IDList("ID", &F::IncludeList, [](const TTagType& t) { return t.ID; })
            .Add({[](const F& f) { return !f.ExcludeList.trimmed().isEmpty(); },
                  [](const F& f, BoSql& s) { NotInIDListCondition(s, QStringLiteral("ID"), f.ExcludeList); },
                  [](const F& f, const TTagType& t) { return !IDInIDList(t.ID, f.ExcludeList); }})
            .Add({[](const F& f) { return f.EventTypeID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("( EventTypeID = ? or EventTypeID = 0 ) "), f.EventTypeID);
                  },
                  [](const F& f, const TTagType& t) { return t.EventTypeID == 0 || t.EventTypeID == f.EventTypeID; }});
        return d;
    }();
    return d;
}

void TfltTagType::Clear()
{
    IncludeList.clear();
    ExcludeList.clear();
    EventTypeID = 0;
}

const TDeclaration<TTagStatus>& TTagStatus::Declaration()
{
    static const auto d = [] {
        TDeclaration<TTagStatus> d("tblTagStatus");
        d.Reference = true;
        d.Text("Description", &TTagStatus::Description, cfUnique).Boolean("IsActive", &TTagStatus::IsActive);
        return d;
    }();
    return d;
}

void TTagStatus::Clear()
{
    TDeclaredObject::Clear();
    IsActive = true;
}

const TFilterDeclaration<TfltTagStatus, TTagStatus>& TfltTagStatus::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltTagStatus, TTagStatus> d;
        d.IDList("ID", &TfltTagStatus::IDList, [](const TTagStatus& s) { return s.ID; });
        return d;
    }();
    return d;
}

bool TagTypeNameExists(int id, const QString& description)
{
    return Exists<TTagType>(id, QStringLiteral("Description"), description);
}

bool TagStatusNameExists(int id, const QString& description)
{
    return Exists<TTagStatus>(id, QStringLiteral("Description"), description);
}

// ---- The tag's columns

const TDeclaration<TTag>& TTag::Declaration()
{
    static const auto d = [] {
        using T = TTag;
        TDeclaration<T> d("tblTag");
        d.LogicalDelete = true;
        d.AuditKind = TDeleteKind::IsDeleted;
        // A load by key finds a tag that is not deleted by its number, else by the code read from it.
        d.KeyWhere = [](const T& t, BoSql& s) {
            if (t.LogicalID != 0)
                s.Add(QStringLiteral("  (LogicalID = ?) and ") + kNotDeleted, t.LogicalID);
            else if (!t.Code.isEmpty())
                s.Add(QStringLiteral("  (Code = ?) and ") + kNotDeleted, t.Code);
        };
        d.Integer("LogicalID", &T::LogicalID)
            .Text("Name", &T::Name)
            .Object("TagTypeID", &T::TagType, cfEager)
            .Object("TagStatusID", &T::TagStatus, cfEager)
            .Integer("EventID", &T::EventID)
            .Integer("EventTypeID", &T::EventTypeID)
            .Integer("ClerkID", &T::ClerkID)
            .Integer("MemberID", &T::MemberID)
            .Real("Balance", &T::Balance);
        TwoDecimals(d);
        d.Real("CreditLimit", &T::CreditLimit);
        TwoDecimals(d);
        d.DateTime("StartDate", &T::StartDate).DateTime("EndDate", &T::EndDate).Text("CC_Number", &T::CC_Number);
        d.Columns.back().Write = [](const T& t) { return QVariant(MaskedCardNumber(t.CC_Number)); };
        d.Text("CC_Expiry", &T::CC_Expiry, cfEncrypted).Real("CC_Limit", &T::CC_Limit);
        TwoDecimals(d);
        d.Real("CC_TopUp", &T::CC_TopUp);
        TwoDecimals(d);
        d.Boolean("CC_EnableAuto", &T::CC_EnableAuto)
            .Boolean("IsDeleted", &T::IsDeleted)
            .Text("Code", &T::Code)
            .Integer("KeySequenceID", &T::KeySequenceID);
        // Read after CC_Number: a masked number is completed from the cipher text of the row.
        d.Column({QStringLiteral("CardNumberEncrypted"), cfSelectOnly, 't', [](const T&) { return QVariant(); }, nullptr,
                  [](T& t, const TBASEField& f) {
                      if (!t.CC_Number.contains(QLatin1Char('*')))
                          return;
                      const QString full = DecryptColumnText(kTag, CardColumn(t.ID), f.AsString());
                      if (!full.isEmpty())
                          t.CC_Number = full;
                  },
                  [](T&) {}, [](T&, const T&) {}});
        return d;
    }();
    return d;
}

void TTagDB::SetFieldStrings(QStringList& fields) const
{
    TDeclaredDB::SetFieldStrings(fields);
    if (!Owner() || !Owner()->WriteBalance)
        fields.removeAll(QStringLiteral("Balance"));
}

void TTagDB::SetObjectStrings(QVariantList& values) const
{
    TDeclaredDB::SetObjectStrings(values);
    if (!Owner() || !Owner()->WriteBalance) {
        QStringList all;
        TDeclaredDB::SetFieldStrings(all);
        values.removeAt(all.indexOf(QStringLiteral("Balance")));
    }
}

void TTagDB::StoreCardNumber()
{
    const TTag* t = Owner();
    if (!t || t->CC_Number.contains(QLatin1Char('*')))
        return; // a masked number leaves the stored full number as it is
    BoSql sql;
    sql.Add(QStringLiteral("update tblTag set CardNumberEncrypted = ?"), EncryptColumnText(kTag, CardColumn(t->ID), t->CC_Number))
        .Add(QStringLiteral("where ID = ?"), t->ID);
    BoExecute(kTag, sql);
}

// ---- The tag

QString TTag::DisplayString() const
{
    if (DisplayType == tdtDescriptionOnly)
        return Name;
    return QString::number(LogicalID) + QStringLiteral(":  ") + Name;
}

void TTag::Clear()
{
    const int clerk = HistoryClerkID;
    TDeclaredObject::Clear();
    WriteBalance = SkipHistory = IncrementPending = SkipCreditCheck = false;
    HistorySaleID = HistoryTillLogicalID = 0;
    HistoryMachineName.clear();
    IncrementAmount = 0;
    DisplayType = tdtDefault;
    HistoryClerkID = clerk;
}

void TTag::Assign(const TBASEObject* source)
{
    if (auto* o = dynamic_cast<const TTag*>(source); o && o != this) {
        WriteBalance = o->WriteBalance;
        SkipHistory = o->SkipHistory;
        HistorySaleID = o->HistorySaleID;
        HistoryClerkID = o->HistoryClerkID;
        HistoryMachineName = o->HistoryMachineName;
        HistoryTillLogicalID = o->HistoryTillLogicalID;
        IncrementPending = o->IncrementPending;
        IncrementAmount = o->IncrementAmount;
        SkipCreditCheck = o->SkipCreditCheck;
        DisplayType = o->DisplayType;
    }
    TDeclaredObject::Assign(source);
}

int TTag::GenerateLogicalID() { return DB()->GetIntegerFieldUnused(QStringLiteral("LogicalID"), 1, 999999999, QString()); }

// Takes the row's lock for this transaction (a write on both engines) and reads what is stored.
bool TTag::LockStored(Stored& stored)
{
    TDatabaseDirector& director = *BoDirector();
    auto locked = BoExecuteOn(director, kTag, BoSql{}.Add(QStringLiteral("update tblTag set Balance = COALESCE(Balance, 0) where ID = ?"), ID));
    if (locked->GetRowsAffected() != 1)
        return false;
    auto q = BoExecuteOn(director, kTag,
                         BoSql{}.Add(QStringLiteral("select Balance, CreditLimit from tblTag where ID = ?"), ID));
    if (q->IsEmpty())
        return false;
    stored.Balance = q->FieldByName(QStringLiteral("Balance")).AsFloat();
    stored.CreditLimit = q->FieldByName(QStringLiteral("CreditLimit")).AsFloat();
    return true;
}

bool TTag::WriteHistory(double before, double after)
{
    if (SkipHistory || Money(after - before) == 0)
        return true;
    BoSql sql{QStringLiteral("insert into tblTagHistory (TagID, SaleID, PointsBefore, Amount, PointsAfter, Adjusted, ClerkID, "
                             "MachineName, SaleDate, TillLogicalID)")};
    sql.Add(QStringLiteral("values (?, ?, ?, ?, ?, 'Y', ?, ?, getdate(), ?)"));
    for (const QVariant& v : QVariantList{ID, HistorySaleID, Money(before), Money(after - before), Money(after), HistoryClerkID,
                                          HistoryMachineName.isNull() ? QLatin1String("") : HistoryMachineName, HistoryTillLogicalID})
        sql.Bind(v);
    BoExecuteOn(*BoDirector(), QStringLiteral("tblTagHistory"), sql);
    return true;
}

bool TTag::ApplyIncrement()
{
    Stored stored;
    if (!LockStored(stored)) {
        LogActivity(QStringLiteral("Tag %1: its balance cannot be changed, the tag is not stored").arg(LogicalID),
                    {.ReplaceLast = true, .Show = true});
        return false;
    }
    const double after = Money(stored.Balance + IncrementAmount);
    if (IncrementAmount < 0 && !SkipCreditCheck && after < -Money(stored.CreditLimit)) {
        LogActivity(QStringLiteral("Tag %1: a spend of %2 is refused: the balance %3 would go past the credit limit %4")
                        .arg(LogicalID)
                        .arg(-IncrementAmount, 0, 'f', 2)
                        .arg(stored.Balance, 0, 'f', 2)
                        .arg(stored.CreditLimit, 0, 'f', 2), {.ReplaceLast = true, .Show = true});
        return false;
    }
    BoExecuteOn(*BoDirector(), kTag,
                BoSql{}.Add(QStringLiteral("update tblTag set Balance = ?"), after).Add(QStringLiteral("where ID = ?"), ID));
    WriteHistory(stored.Balance, after);
    Balance = after;
    return true;
}

bool TTag::SaveInTransaction()
{
    if (IncrementPending && !ApplyIncrement())
        return false;
    const TPersistentState state = DB()->PersistentState();
    const bool writes = WriteBalance && (state == psNew || state == psChanged);
    Stored before;
    if (writes && state == psChanged && !LockStored(before))
        return false;
    TDeclaredObject::Save();
    if (DB()->PersistentState() == psLoadErr)
        return false;
    if (writes)
        WriteHistory(before.Balance, Balance);
    return true;
}

bool TTag::Save()
{
    TDatabaseDirector* director = BoDirector();
    if (!director)
        return false;
    OpenColumnKey(); // never created inside a transaction that may roll back
    if (!director->BeginTransaction())
        return false;
    bool saved = false;
    try {
        saved = SaveInTransaction();
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("Tag %1 not saved: %2").arg(LogicalID).arg(QString::fromUtf8(e.what())),
                    {.ReplaceLast = true, .Show = true});
    }
    if (saved && director->Commit()) {
        IncrementPending = false;
        return true;
    }
    director->Rollback();
    if (IncrementPending)
        Reload(); // the balance in memory follows the database again
    return false;
}

// ---- The tag filter

const TFilterDeclaration<TfltTag, TTag>& TfltTag::Criteria()
{
    static const auto d = [] {
        using F = TfltTag;
        TFilterDeclaration<F, TTag> d;
        d.Add({[](const F&) { return true; }, [](const F&, BoSql& s) { s.Add(kNotDeleted); },
               [](const F&, const TTag& t) { return !t.IsDeleted; }})
            .Equal("EventID", &F::EventID, [](const TTag& t) { return t.EventID; })
            .Equal("EventTypeID", &F::EventTypeID, [](const TTag& t) { return t.EventTypeID; })
            .Equal("ClerkID", &F::ClerkID, [](const TTag& t) { return t.ClerkID; })
            .Equal("MemberID", &F::MemberID, [](const TTag& t) { return t.MemberID; })
            .Equal("TagTypeID", &F::TagTypeID, [](const TTag& t) { return t.TagType->ID; })
            .Add({[](const F& f) { return std::find(f.Status.begin(), f.Status.end(), bfFilterYes) != f.Status.end(); },
                  [](const F& f, BoSql& s) {
                      QStringList parts;
                      BoSql line;
                      for (int k = 0; k < 9; ++k)
                          if (f.Status[k] == bfFilterYes) {
                              parts << QStringLiteral(" ( TagStatusID = ? ) ");
                              line.Bind(k + 1);
                          }
                      s.Append(BoSql{QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')')}.Append(line));
                  },
                  [](const F& f, const TTag& t) {
                      const int k = t.TagStatus->ID;
                      return k >= 1 && k <= 9 && f.Status[k - 1] == bfFilterYes;
                  }})
            .IDList("LogicalID", &F::LogicalIDList, [](const TTag& t) { return t.LogicalID; })
            .Add({[](const F& f) { return f.LogicalIDRange != bfUnfiltered; },
                  [](const F& f, BoSql& s) {
                      s.Add(f.LogicalIDRange == bfFilterYes ? QStringLiteral("  ( LogicalID <= 60000 )")
                                                            : QStringLiteral("  ( LogicalID >= 60000 )"));
                  },
                  [](const F& f, const TTag& t) {
                      return f.LogicalIDRange == bfFilterYes ? t.LogicalID <= 60000 : t.LogicalID >= 60000;
                  }})
            .Add({[](const F& f) { return f.ClerkTypeID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral(" TagTypeID in (select TagTypeID from tblClerkTypeTagType where ClerkTypeID = ?)"),
                            f.ClerkTypeID);
                  },
                  nullptr})
            .Add({[](const F& f) { return f.MemberTypeID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral(" MemberID in (select ID from tblMember where MemberTypeID = ?)"), f.MemberTypeID);
                  },
                  nullptr})
            .Add({[](const F& f) { return !f.Code.isEmpty(); },
                  [](const F& f, BoSql& s) { s.Add(QStringLiteral("  ( Code = ? )"), f.Code); },
                  [](const F& f, const TTag& t) { return t.Code == f.Code; }})
            .Bound("LogicalID", QStringLiteral(">="), &F::StartLogicalID, [](const TTag& t) { return t.LogicalID; },
                   [](const F& f) { return f.StartLogicalID > 0; });
        return d;
    }();
    return d;
}

void TfltTag::Clear()
{
    EventID = EventTypeID = ClerkID = MemberID = TagTypeID = 0;
    Status.fill(bfUnfiltered);
    LogicalIDList.clear();
    LogicalIDRange = bfUnfiltered;
    Top = ClerkTypeID = MemberTypeID = StartLogicalID = 0;
    Code.clear();
}

void TmgrTag::OrderSQL(BoSql& sql) const
{
    if (Flt()->StartLogicalID > 0)
        sql.Add(QStringLiteral(" order by LogicalID"));
    if (Flt()->Top > 0)
        sql.Add(QStringLiteral("LIMIT ") + QString::number(Flt()->Top));
}

TTag* TmgrTag::ObjectByLogicalID(int logicalID)
{
    Load();
    return Find([&](const TTag& t) { return t.LogicalID == logicalID; });
}

TTag* TmgrTag::ObjectByDisplayString(const QString& text)
{
    Load();
    return Find([&](const TTag& t) { return t.DisplayString() == text; });
}

void TmgrTag::SetAllSpecialDisplayString()
{
    for (int i = 0; i < GetCount(); ++i)
        GetItem(i)->DisplayType = tdtUseSpecialDisplay;
}

void TmgrTag::SetAllDescriptionOnlyDisplayString()
{
    for (int i = 0; i < GetCount(); ++i)
        GetItem(i)->DisplayType = tdtDescriptionOnly;
}

// ---- Unit functions

namespace {

bool TagValueExists(const QString& column, const QVariant& value, int id)
{
    return DeclaredValueExists(kTag, column, value, id, BoSql{QStringLiteral("and ") + kNotDeleted});
}

} // namespace

bool TagNameExists(int id, const QString& name) { return TagValueExists(QStringLiteral("Name"), name, id); }
bool TagCodeExists(int id, const QString& code) { return TagValueExists(QStringLiteral("Code"), code, id); }
bool TagLogicalIDExists(int id, int logicalID) { return TagValueExists(QStringLiteral("LogicalID"), logicalID, id); }
bool TagClerkExists(int id, int clerkID) { return TagValueExists(QStringLiteral("ClerkID"), clerkID, id); }

QString TagNameByLogicalID(int logicalID)
{
    TmgrTag tags;
    const TTag* t = tags.ObjectByLogicalID(logicalID);
    return t ? t->Name : QString();
}

namespace {

// A new tag of the list, issued (status 1) to a holder at an event.
TTag* IssueTag(TmgrTag& tags, int typeID, int eventID)
{
    TTag* t = tags.Add();
    t->TagType->ID = typeID;
    t->TagType->Load();
    t->TagStatus->ID = kTagStatusIssued;
    t->TagStatus->Load();
    t->EventID = eventID;
    t->WriteBalance = true;
    return t;
}

// Every tag after the first is retired; the list is saved.
void KeepFirstOnly(TmgrTag& tags)
{
    for (int i = 1; i < tags.GetCount(); ++i)
        tags.GetItem(i)->SetRemoved();
    tags.SetChanged();
    tags.Save();
}

void RetireAll(TmgrTag& tags)
{
    tags.SetAllRemoved();
    tags.SetChanged();
    tags.Save();
}

} // namespace

int TagClerkOn(const TTagHolder& clerk, int eventID)
{
    TmgrTag tags;
    tags.Flt()->LogicalIDList = QString::number(clerk.LogicalID);
    tags.Load();
    if (tags.GetCount() == 0) {
        TTag* t = IssueTag(tags, kTagTypeClerk, eventID);
        t->ClerkID = clerk.ID;
        t->LogicalID = clerk.LogicalID;
        t->Balance = clerk.Allowance;
        t->CreditLimit = clerk.CreditLimit;
    } else {
        TTag* t = tags.GetItem(0);
        t->SetChanged();
        if (t->EventID != eventID) {
            t->EventID = eventID;
            t->Balance = clerk.Allowance;
            t->CreditLimit = clerk.CreditLimit;
            t->WriteBalance = true;
        }
    }
    KeepFirstOnly(tags);
    return 0;
}

int TagClerkOff(const TTagHolder& clerk, int eventID)
{
    TmgrTag tags;
    tags.Flt()->ClerkID = clerk.ID;
    tags.Flt()->EventID = eventID;
    tags.Load();
    if (tags.GetCount() == 0)
        return 0;
    const TTag* first = tags.GetItem(0);
    TDatabaseDirector* director = BoDirector();
    if (!director || !director->BeginTransaction())
        return 0;
    try {
        if (first->Balance < 0) {
            // An increment, so a balance changed since the clerk was read is kept.
            auto q = BoExecuteOn(*director, QStringLiteral("TagClerkOff"),
                                 BoSql{}.Add(QStringLiteral("update tblClerk set Balance = COALESCE(Balance, 0) + ? where ID = ?"),
                                             Money(first->Balance))
                                     .Bind(first->ClerkID));
            if (q->GetRowsAffected() != 1)
                throw Exception(QStringLiteral("clerk %1 not found").arg(first->ClerkID));
        }
        RetireAll(tags);
        if (director->Commit())
            return 0;
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("TagClerkOff: tag %1 not retired: %2").arg(first->LogicalID).arg(QString::fromUtf8(e.what())),
                    {.ReplaceLast = true, .Show = true});
    }
    director->Rollback();
    return 0;
}

int TagMemberOn(const TTagHolder& member, int eventID)
{
    TmgrTag tags;
    tags.Flt()->MemberID = member.ID;
    tags.Flt()->EventID = eventID;
    tags.Load();
    TTag* t = nullptr;
    if (tags.GetCount() == 0) {
        t = IssueTag(tags, kTagTypeMember, eventID);
        t->MemberID = member.ID;
    } else {
        t = tags.GetItem(0);
        t->SetChanged();
        t->WriteBalance = true;
    }
    t->Balance = 0;
    t->CreditLimit = member.CreditLimit;
    KeepFirstOnly(tags);
    return 0;
}

int TagMemberOff(const TTagHolder& member, int eventID)
{
    TmgrTag tags;
    tags.Flt()->MemberID = member.ID;
    tags.Flt()->EventID = eventID;
    tags.Load();
    if (tags.GetCount() == 0)
        return 0;
    TMember holder;
    holder.ID = tags.GetItem(0)->MemberID;
    holder.Load();
    if (holder.DB()->IsLoaded()) {
        holder.SetChanged();
        holder.Save();
    }
    RetireAll(tags);
    return 0;
}

void ResetTagBalancesForEventType(int eventTypeID)
{
    TmgrTagType types;
    types.Flt()->EventTypeID = eventTypeID;
    types.Load();
    for (int i = 0; i < types.GetCount(); ++i) {
        const TTagType* type = types.GetItem(i);
        if (!type->ResetBalance)
            continue;
        TmgrTag tags;
        tags.Flt()->TagTypeID = type->ID;
        tags.Load();
        for (int j = 0; j < tags.GetCount(); ++j) {
            TTag* t = tags.GetItem(j);
            t->Balance = type->ResetAmount;
            t->WriteBalance = true;
            t->SkipHistory = false;
            t->SetChanged();
            t->Save();
        }
    }
}

namespace {

class TEventPeople final : public IEventPeople {
public:
    void ResetTagBalancesForEventType(int eventTypeID) override { bv::ResetTagBalancesForEventType(eventTypeID); }
    void WriteClockTags() override
    {
        TmgrClerkClock clocks;
        clocks.Flt()->ActiveOnly = true;
        clocks.Load();
        for (int i = 0; i < clocks.GetCount(); ++i)
            clocks.GetItem(i)->SaveTag();
    }
};

} // namespace

void InstallEventPeople()
{
    static TEventPeople people;
    Services().Provide<IEventPeople>(&people);
}

} // namespace bv
