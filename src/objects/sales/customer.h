#pragma once
// Customers (tblCustomer): the accounts behind suite catering and other orders, with their
// order defaults per order kind, and three owned lists: the suites they are linked to
// (tblCustomerSuite), their stored cards (tblCustomerCreditCard) and the questions asked for
// their orders (tblCustomerQuestion). Price levels, stock families, service charges, events,
// event types, suites, suite discounts, service descriptions and organisations are held by ID.
// A stored card's number is written masked; the full number goes only into
// CardNumberEncrypted through the security handler, and the expiry is encrypted.

#include "framework/shared_types.h"
#include "objects/sales/owned_list.h"
#include "objects/sales/question.h"

namespace bv {

class TCustomer;


// ---- Stored cards

class TCustomerCreditCardDB : public TDeclaredDB<class TCustomerCreditCard> {
public:
    using TDeclaredDB::TDeclaredDB;
    // A full number held is stored encrypted in the row just written.
    void AfterInsert() override;
    void AfterUpdate() override;
};

class TCustomerCreditCard : public TDeclaredObject<TCustomerCreditCard, TCustomerCreditCardDB> {
public:
    static const TDeclaration<TCustomerCreditCard>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("CustomerID"); }
    QString DisplayString() const override;
    // Refuses (false, nothing written) a full number when the database's key does not open.
    bool Save() override;

    // Fetches the full number when only the masked one is held.
    void UpdateCardNumber();
    QString CardNumberDecryted();
    QString CardNumberMasked() const;
    QString GetExpiry() const;     // "MM/YY"
    QString ExpirySpecial() const; // "MMYY"
    // "MM/YY": the first day of that month. False, and the expiry unchanged, for a month not 1 to 12.
    bool SetExpiry(const QString& text);

    TCustomer* Owner = nullptr;
    QString CardType;
    QString CardName;
    QString CardNumber; // the full number, or the masked one as loaded
    QDateTime CardExpiryDate;
};

class TmgrCustomerCreditCard : public TOwnedManager<TCustomerCreditCard, TCustomer> {
public:
    TCustomerCreditCard* ObjectByCardNumber(const QString& number) const
    {
        return Find([&](const TCustomerCreditCard& c) { return c.CardNumber == number; });
    }
};

// ---- Suite links and questions

class TCustomerSuite : public TDeclaredObject<TCustomerSuite> {
public:
    static const TDeclaration<TCustomerSuite>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("CustomerID"); }
    TCustomer* Owner = nullptr;
    int SuiteID = 0;
    int StockQuantityFamilyID = 0;
};

class TmgrCustomerSuite : public TOwnedManager<TCustomerSuite, TCustomer> {
public:
    void FilterSQL(BoSql& sql) const override;
    bool FilterMatches(const TBASEObject* object) const override;
    // None for suite 0.
    TCustomerSuite* ObjectBySuiteID(int suiteID) const
    {
        return suiteID == 0 ? nullptr : Find([&](const TCustomerSuite& s) { return s.SuiteID == suiteID; });
    }
    int SuiteID = 0; // the filter's suite; 0 = any
};

class TCustomerQuestion : public TDeclaredObject<TCustomerQuestion> {
public:
    static const TDeclaration<TCustomerQuestion>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("CustomerID"); }
    TCustomer* Owner = nullptr;
    std::unique_ptr<TQuestion> Question = std::make_unique<TQuestion>();
};

class TmgrCustomerQuestion : public TOwnedManager<TCustomerQuestion, TCustomer> {
public:
    void FilterSQL(BoSql& sql) const override;
    bool FilterMatches(const TBASEObject* object) const override;
    // None for question 0.
    TCustomerQuestion* ObjectByQuestion(int questionID) const
    {
        return questionID == 0 ? nullptr : Find([&](const TCustomerQuestion& q) { return q.Question->ID == questionID; });
    }
    int QuestionID = 0; // the filter's question; 0 = any
};

// ---- The customer

class TCustomer : public TDeclaredObject<TCustomer> {
public:
    static const TDeclaration<TCustomer>& Declaration();
    QString DisplayString() const override { return Name; }
    void Clear() override;
    // Also marks the customer's suites, cards and questions removed (deleted with its save).
    void SetRemoved() override;

    void SaveSubjects() override;

    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }
    int GetPaymentTypeAsInteger() const { return ReturnPaymentTypeAsInteger(PaymentType); }
    void SetPaymentTypeAsInteger(int n) { PaymentType = ReturnIntegerAsPaymentType(n); }
    int GetTaxStatusAsInteger() const { return ReturnCustomerTaxStatusAsInteger(TaxStatus); }
    void SetTaxStatusAsInteger(int n) { TaxStatus = ReturnIntegerAsCustomerTaxStatus(n); }

    // Lines of MailAddress: 1 street, 2 city, 3 state, 4 postcode, 5 country.
    QString MailAddressLine(int line) const;
    void SetMailAddressLine(int line, const QString& text);
    QString GetMailAddressStreet() const { return MailAddressLine(1); }
    QString GetMailAddressCity() const { return MailAddressLine(2); }
    QString GetMailAddressState() const { return MailAddressLine(3); }
    QString GetMailAddressPostcode() const { return MailAddressLine(4); }
    QString GetMailAddressCountry() const { return MailAddressLine(5); }
    void SetMailAddressStreet(const QString& t) { SetMailAddressLine(1, t); }
    void SetMailAddressCity(const QString& t) { SetMailAddressLine(2, t); }
    void SetMailAddressState(const QString& t) { SetMailAddressLine(3, t); }
    void SetMailAddressPostcode(const QString& t) { SetMailAddressLine(4, t); }
    void SetMailAddressCountry(const QString& t) { SetMailAddressLine(5, t); }

    // The customer's own log-on password, kept as a salted hash.
    void SetPassword(const QString& plain);
    bool CheckPassword(const QString& plain) const;

    // The default card of the customer's list; none when unset or not in the list.
    TCustomerCreditCard* GetCustomerCreditCard();

    int LogicalID = 0;
    QString Name;
    QString MailAddress;
    bool MailList = true;
    QString ContactName, ContactPhone, ContactMobile, ContactFax, ContactEmail;
    QString ContactName2, ContactPhone2, ContactMobile2, ContactFax2, ContactEmail2;
    QString ContactName3, ContactPhone3, ContactMobile3, ContactFax3, ContactEmail3;
    TCustomerTaxStatus TaxStatus = ctTaxed;
    double CreditLimit = 1000000;
    int SuiteDiscountID = 0;
    TPaymentType PaymentType = ptCash;
    QString PaymentComment;
    int PaymentInvDaysDue = 0;
    int DefaultCreditCardID = 0;
    QString ReportApprovers;
    bool ReportOmitTip = false;
    bool CommissionPayable = true;
    bool Temporary = false;
    int ADOPriceLevelID = 0, EDOPriceLevelID = 0, RestockPriceLevelID = 0, BanquetPriceLevelID = 0, OtherPriceLevelID = 0;
    int ADOStockFamilyID = 0, EDOStockFamilyID = 0, BanquetStockFamilyID = 0, OtherStockFamilyID = 0;
    int ADOServiceChargeID = 0, EDOServiceChargeID = 0, RestockServiceChargeID = 0, BanquetServiceChargeID = 0,
        OtherServiceChargeID = 0;
    QString CaptainComments;
    QString OrderComments;
    QString PasswordHash; // column Password
    QString UserName;
    int EventTypeID = 0;
    double Balance = 0;
    int EventID = 0;
    bool IsDeleted = false;
    QString Code;
    bool PreAuthItems = false;
    int ServiceDescriptionID = 0;
    int OrganizationID = 0;
    bool DisAllowNextCustomer = false;

    std::unique_ptr<TmgrCustomerSuite> Suites;
    std::unique_ptr<TmgrCustomerCreditCard> CreditCards;
    std::unique_ptr<TmgrCustomerQuestion> Questions;
};

class TfltCustomer : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltCustomer, TCustomer>& Criteria();
    // Every criterion unset except the deleted one: only customers not deleted.
    void Clear() override { *this = TfltCustomer(); }
    QString LogicalIDList;
    QString Name;
    int SuiteID = 0;
    int EventTypeID = 0;
    int EventID = 0;
    bool EitherEvent = false;
    TBooleanFilter Deleted = bfFilterNo;
    TBooleanFilter Email = bfUnfiltered;
    int OrganizationID = 0;
    TBooleanFilter Temporary = bfUnfiltered;
};

class TmgrCustomer : public TDeclaredManager<TCustomer, TfltCustomer> {
public:
    TCustomer* ObjectByLogicalID(int logicalID)
    {
        Load();
        return Find([&](const TCustomer& c) { return c.LogicalID == logicalID; });
    }
    QString DescriptionList() const;
    // Copies into `target` every customer of this list that `other` lacks or holds removed.
    bool ExportExclusiveCustomers(const TmgrCustomer* other, TmgrCustomer* target) const;
};

bool CustomerNameExists(int id, const QString& name);
bool CustomerLogicalIDExists(int id, int logicalID);

} // namespace bv
