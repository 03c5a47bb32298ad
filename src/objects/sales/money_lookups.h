#pragma once
// Small back-office lookups: expenses (tblExpense) with their child expenses (tblExpenseExpense,
// held by their keys), exchange rates (tblExchangeRate: foreign
// money the tills take, media numbers 50000 to 50257), general-ledger codes (tblGLCode) and
// franchise fees (tblFranchiseFee). Expenses, exchange rates and franchise fees are deleted
// logically and their lists leave deleted rows out.

#include "objects/declared.h"
#include "objects/venue/child_list.h"

namespace bv {

class TExpense;

// A child expense of an expense, held by its key.
class TExpenseExpense : public TDeclaredObject<TExpenseExpense> {
public:
    static const TDeclaration<TExpenseExpense>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("ExpenseID"); }

    TExpense* Owner = nullptr; // not owned
    int OwnerID = 0;
    int ChildExpenseID = 0;
};

// The linked expenses of one expense; an addition is a change to save.
class TmgrExpenseExpense : public TChildManager<TExpenseExpense, TExpense> {
public:
    TExpenseExpense* Add()
    {
        TExpenseExpense* child = TChildManager::Add();
        SetChanged();
        return child;
    }
    // The row of the child expense; never for a negative key.
    TExpenseExpense* ObjectByExpense(const TExpense* expense) const;
};

class TExpense : public TDeclaredObject<TExpense> {
public:
    static const TDeclaration<TExpense>& Declaration();
    QString DisplayString() const override { return Description; }
    QString Description;
    bool IsDeleted = false;
    double Rate = 0;
    // Loaded with the subjects, saved after the row with the expense written into each.
    std::unique_ptr<TmgrExpenseExpense> Expenses;
};
using TExpenseDB = TDeclaredDB<TExpense>;

struct TfltExpense : TObjectFilter {
    static const TFilterDeclaration<TfltExpense, TExpense>& Criteria();
};

class TmgrExpense : public TDeclaredManager<TExpense, TfltExpense> {
public:
    TExpense* ObjectByDescription(const QString& description);
};

class TFranchiseFee : public TDeclaredObject<TFranchiseFee> {
public:
    static const TDeclaration<TFranchiseFee>& Declaration();
    QString DisplayString() const override { return Description; }
    QString Description;
    bool IsDeleted = false;
};
using TFranchiseFeeDB = TDeclaredDB<TFranchiseFee>;

struct TfltFranchiseFee : TObjectFilter {
    static const TFilterDeclaration<TfltFranchiseFee, TFranchiseFee>& Criteria();
};

class TmgrFranchiseFee : public TDeclaredManager<TFranchiseFee, TfltFranchiseFee> {
public:
    TFranchiseFee* ObjectByDescription(const QString& description);
};

// The till's number of an exchange rate: its media number less 49999 (50000 is the till's 1).
constexpr int ExchangeRateTillOffset = 49999;

class TExchangeRate : public TDeclaredObject<TExchangeRate> {
public:
    static const TDeclaration<TExchangeRate>& Declaration();
    QString DisplayString() const override { return Description; }
    void Clear() override;
    // The base save; then, with the till-update flag set, kind 6 to every till.
    bool Save() override;
    // The lowest number from 50000 to 50257 no row uses; false (number kept) when none.
    bool GenerateLogicalID();
    // Both in the till's numbering: "4" is media number 50003.
    QString GetLogicalIDAsString() const { return QString::number(LogicalID - ExchangeRateTillOffset); }
    void SetLogicalIDAsString(const QString& text);
    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }

    int LogicalID = 0;
    QString Description;
    double Rate = 0;
    bool IsDeleted = false;
    bool TillUpdate = false; // not a column
};
using TExchangeRateDB = TDeclaredDB<TExchangeRate>;

class TfltExchangeRate : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltExchangeRate, TExchangeRate>& Criteria();
    void Clear() override { LogicalIDList.clear(); }
    QString LogicalIDList;
};

class TmgrExchangeRate : public TDeclaredManager<TExchangeRate, TfltExchangeRate> {
public:
    TExchangeRate* ObjectByLogicalID(int logicalID);
};

class TGLCode : public TDeclaredObject<TGLCode> {
public:
    static const TDeclaration<TGLCode>& Declaration();
    QString DisplayString() const override { return Description; }
    QString Code;
    QString Description;
    bool SubContractor = false;
    bool NoAdjustments = false;
    bool NoCoupons = false;
    int OrganizationID = 0;
};
using TGLCodeDB = TDeclaredDB<TGLCode>;

class TfltGLCode : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltGLCode, TGLCode>& Criteria();
    void Clear() override;
    QString IDList;
    int OrganizationID = 0; // its codes and those of every organisation (0)
    QString DescriptionLike;
};

class TmgrGLCode : public TDeclaredManager<TGLCode, TfltGLCode> {
public:
    TGLCode* ObjectByCode(const QString& code);
};

// Deleted rows do not count.
bool ExpenseDescriptionExists(int id, const QString& text);
bool FranchiseFeeDescriptionExists(int id, const QString& text);
bool ExchangeRateNameExists(int id, const QString& text);
bool ExchangeRateLogicalIDExists(int id, int logicalID);
bool GLCodeNameExists(int id, const QString& code);

} // namespace bv
