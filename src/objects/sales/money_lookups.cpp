#include "objects/sales/money_lookups.h"

#include "core/till_update_kinds.h"
#include "objects/venue/till_update.h"

namespace bv {

namespace {

// The declaration of a lookup with a Description and a logical delete.
template <class T>
TDeclaration<T> LookupDeclaration(const QString& table)
{
    TDeclaration<T> d(table);
    d.Reference = true;
    d.LogicalDelete = true;
    d.AuditKind = TDeleteKind::IsDeleted;
    return d;
}

// The criterion every list of a logically deleted lookup carries.
template <class F, class T>
TCriterion<F, T> NotDeleted()
{
    return {[](const F&) { return true; }, [](const F&, BoSql& s) { s.Add(QStringLiteral("  ( COALESCE( IsDeleted, 'N' ) = 'N' ) ")); },
            [](const F&, const T& o) { return !o.IsDeleted; }};
}

const BoSql& NotDeletedLine()
{
    static const BoSql line{QStringLiteral("and (COALESCE(IsDeleted, 'N') = 'N')")};
    return line;
}

template <class T>
bool SameDescription(const T& self, const TBASEObject* other)
{
    auto* o = dynamic_cast<const T*>(other);
    return o && o->Description == self.Description;
}

} // namespace

// ---- Expenses

const TDeclaration<TExpenseExpense>& TExpenseExpense::Declaration()
{
    static const auto d = [] {
        TDeclaration<TExpenseExpense> d("tblExpenseExpense");
        DeclareOwnerColumn(d);
        d.Integer("ChildExpenseID", &TExpenseExpense::ChildExpenseID);
        return d;
    }();
    return d;
}

TExpenseExpense* TmgrExpenseExpense::ObjectByExpense(const TExpense* expense) const
{
    return expense ? Find([&](const TExpenseExpense& e) { return e.ChildExpenseID >= 0 && e.ChildExpenseID == expense->ID; })
                   : nullptr;
}

const TDeclaration<TExpense>& TExpense::Declaration()
{
    static const auto d = [] {
        auto d = LookupDeclaration<TExpense>("tblExpense");
        d.Text("Description", &TExpense::Description).Boolean("IsDeleted", &TExpense::IsDeleted).Real("Rate", &TExpense::Rate);
        d.List(&TExpense::Expenses, {.Assign = CopyItems<TExpense, TmgrExpenseExpense>});
        return d;
    }();
    return d;
}

const TFilterDeclaration<TfltExpense, TExpense>& TfltExpense::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltExpense, TExpense> d;
        d.Add(NotDeleted<TfltExpense, TExpense>());
        return d;
    }();
    return d;
}

TExpense* TmgrExpense::ObjectByDescription(const QString& description)
{
    Load();
    return Find([&](const TExpense& e) { return e.Description == description; });
}

// ---- Franchise fees

const TDeclaration<TFranchiseFee>& TFranchiseFee::Declaration()
{
    static const auto d = [] {
        auto d = LookupDeclaration<TFranchiseFee>("tblFranchiseFee");
        d.Text("Description", &TFranchiseFee::Description).Boolean("IsDeleted", &TFranchiseFee::IsDeleted);
        return d;
    }();
    return d;
}

const TFilterDeclaration<TfltFranchiseFee, TFranchiseFee>& TfltFranchiseFee::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltFranchiseFee, TFranchiseFee> d;
        d.Add(NotDeleted<TfltFranchiseFee, TFranchiseFee>());
        return d;
    }();
    return d;
}

TFranchiseFee* TmgrFranchiseFee::ObjectByDescription(const QString& description)
{
    Load();
    return Find([&](const TFranchiseFee& f) { return f.Description == description; });
}

// ---- Exchange rates

const TDeclaration<TExchangeRate>& TExchangeRate::Declaration()
{
    static const auto d = [] {
        using E = TExchangeRate;
        auto d = LookupDeclaration<E>("tblExchangeRate");
        d.Integer("LogicalID", &E::LogicalID)
            .Text("Description", &E::Description)
            .Real("Rate", &E::Rate)
            .Boolean("IsDeleted", &E::IsDeleted);
        return d;
    }();
    return d;
}

void TExchangeRate::Clear()
{
    TDeclaredObject::Clear();
    TillUpdate = false;
}

bool TExchangeRate::Save()
{
    const bool saved = TDeclaredObject::Save();
    if (TillUpdate)
        PostTillUpdate(TillUpdateKind::Keypad, 0, {});
    TillUpdate = false;
    return saved;
}

bool TExchangeRate::GenerateLogicalID()
{
    const int unused = DB()->GetIntegerFieldUnused(QStringLiteral("LogicalID"), 50000, 50257, {});
    if (unused <= 0)
        return false;
    LogicalID = unused;
    return true;
}

void TExchangeRate::SetLogicalIDAsString(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    LogicalID = ok ? n + ExchangeRateTillOffset : 0;
}

const TFilterDeclaration<TfltExchangeRate, TExchangeRate>& TfltExchangeRate::Criteria()
{
    static const auto d = [] {
        using F = TfltExchangeRate;
        TFilterDeclaration<F, TExchangeRate> d;
        d.Add(NotDeleted<F, TExchangeRate>()).IDList("LogicalID", &F::LogicalIDList, [](const TExchangeRate& e) { return e.LogicalID; });
        return d;
    }();
    return d;
}

TExchangeRate* TmgrExchangeRate::ObjectByLogicalID(int logicalID)
{
    Load();
    return Find([&](const TExchangeRate& e) { return e.LogicalID == logicalID; });
}

// ---- GL codes

const TDeclaration<TGLCode>& TGLCode::Declaration()
{
    static const auto d = [] {
        using G = TGLCode;
        TDeclaration<G> d("tblGLCode");
        d.Reference = true;
        d.Text("Code", &G::Code, cfUnique)
            .Text("Description", &G::Description)
            .Boolean("SubContractor", &G::SubContractor)
            .Boolean("NoAdjustments", &G::NoAdjustments)
            .Boolean("NoCoupons", &G::NoCoupons)
            .Integer("OrganizationID", &G::OrganizationID);
        return d;
    }();
    return d;
}

const TFilterDeclaration<TfltGLCode, TGLCode>& TfltGLCode::Criteria()
{
    static const auto d = [] {
        using F = TfltGLCode;
        TFilterDeclaration<F, TGLCode> d;
        d.IDList("ID", &F::IDList, [](const TGLCode& g) { return g.ID; })
            .Like("Description", &F::DescriptionLike, [](const TGLCode& g) { return g.Description; })
            .Add({[](const F& f) { return f.OrganizationID != 0; },
                  [](const F& f, BoSql& s) { s.Add(QStringLiteral("  ( OrganizationID = ? OR OrganizationID = 0 ) "), f.OrganizationID); },
                  [](const F& f, const TGLCode& g) { return g.OrganizationID == f.OrganizationID || g.OrganizationID == 0; }});
        return d;
    }();
    return d;
}

void TfltGLCode::Clear()
{
    IDList.clear();
    OrganizationID = 0;
    DescriptionLike.clear();
}

TGLCode* TmgrGLCode::ObjectByCode(const QString& code)
{
    Load();
    return Find([&](const TGLCode& g) { return g.Code == code; });
}

bool ExpenseDescriptionExists(int id, const QString& text)
{
    return DeclaredValueExists("tblExpense", "Description", text, id, NotDeletedLine());
}

bool FranchiseFeeDescriptionExists(int id, const QString& text)
{
    return DeclaredValueExists("tblFranchiseFee", "Description", text, id, NotDeletedLine());
}

bool ExchangeRateNameExists(int id, const QString& text)
{
    return DeclaredValueExists("tblExchangeRate", "Description", text, id, NotDeletedLine());
}

bool ExchangeRateLogicalIDExists(int id, int logicalID)
{
    return DeclaredValueExists("tblExchangeRate", "LogicalID", logicalID, id, NotDeletedLine());
}

bool GLCodeNameExists(int id, const QString& code) { return Exists<TGLCode>(id, QStringLiteral("Code"), code); }

} // namespace bv
