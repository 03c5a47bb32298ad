#include "objects/sales/customer.h"

#include "objects/list_copies.h"

#include "core/activity_log.h"
#include "objects/sales/card_number.h"
#include "objects/sales/clerk_security.h"

namespace bv {

namespace {

const char kCardTable[] = "tblCustomerCreditCard";
const char kCardColumn[] = "CardNumberEncrypted";

QDateTime ExpiryOf(const QString& text)
{
    return text.isEmpty() ? QDateTime() : QDateTime::fromString(text, Qt::ISODateWithMs);
}

} // namespace

// ---- Stored cards

const TDeclaration<TCustomerCreditCard>& TCustomerCreditCard::Declaration()
{
    using C = TCustomerCreditCard;
    static const auto d = [] {
        TDeclaration<C> d(QString::fromLatin1(kCardTable));
        d.Owner("CustomerID", &C::Owner).Text("CardType", &C::CardType).Text("CardName", &C::CardName);
        // Only the masked number is ever written here.
        d.Column({QStringLiteral("CardNumber"), 0, 't', [](const C& c) { return QVariant(c.CardNumber); },
                  [](const C& c) { return QVariant(ReturnCreditCardMasked(c.CardNumber)); },
                  [](C& c, const TBASEField& f) { c.CardNumber = f.AsString(); }, [](C& c) { c.CardNumber.clear(); },
                  [](C& c, const C& s) { c.CardNumber = s.CardNumber; }});
        // The expiry is encrypted with the database's key and sealed to its row, never stored in clear;
        // a new row's is sealed once the row has its ID.
        d.Column({QStringLiteral("CardExpiryDate"), cfEncrypted, 'd', [](const C& c) { return QVariant(c.CardExpiryDate); },
                  [](const C& c) {
                      const QString text = c.CardExpiryDate.isValid() ? c.CardExpiryDate.toString(Qt::ISODateWithMs) : QString();
                      return QVariant(text.isEmpty() || c.ID <= 0
                                          ? QStringLiteral("")
                                          : EncryptRowText(QString::fromLatin1(kCardTable), QStringLiteral("CardExpiryDate"), c.ID, text));
                  },
                  [](C& c, const TBASEField& f) {
                      c.CardExpiryDate =
                          ExpiryOf(DecryptRowText(QString::fromLatin1(kCardTable), QStringLiteral("CardExpiryDate"), c.ID, f.AsString()));
                  },
                  [](C& c) { c.CardExpiryDate = QDateTime(); }, [](C& c, const C& s) { c.CardExpiryDate = s.CardExpiryDate; }});
        return d;
    }();
    return d;
}

namespace {

void StoreFullNumber(TCustomerCreditCard* card)
{
    if (!card || card->CardNumber.contains(QLatin1Char('*')) || card->CardNumber.isEmpty())
        return;
    const QString digits = CardNumberDigits(card->CardNumber); // spaces and dashes are not stored
    TClerkSecurityHandler security;
    if (!security.SaveCreditCard(QString::fromLatin1(kCardTable), QString::fromLatin1(kCardColumn),
                                 digits.isEmpty() ? card->CardNumber : digits, card->ID, 0))
        LogActivity(QStringLiteral("Customer card %1: the card number could not be stored").arg(card->ID), {.Show = true});
}

} // namespace

void TCustomerCreditCardDB::AfterInsert() { StoreFullNumber(Owner()); }
void TCustomerCreditCardDB::AfterUpdate() { StoreFullNumber(Owner()); }

bool TCustomerCreditCard::Save()
{
    const bool full = !CardNumber.isEmpty() && !CardNumber.contains(QLatin1Char('*'));
    if (IsNotRemoved() && full && !TClerkSecurityHandler::EncryptionAvailable()) {
        LogActivity(QStringLiteral("Customer card not stored: the database key does not open, and card numbers are never stored in clear"),
                    {.Show = true});
        return false;
    }
    return TDeclaredObject::Save();
}

QString TCustomerCreditCard::DisplayString() const
{
    return CardNumberMasked() + (CardName.isEmpty() ? QString() : QLatin1Char('(') + CardName + QLatin1Char(')'));
}

void TCustomerCreditCard::UpdateCardNumber()
{
    if (!CardNumber.contains(QLatin1Char('*')) || ID == 0)
        return;
    TClerkSecurityHandler security;
    CardNumber = security.GetCreditCard(QString::fromLatin1(kCardTable), QString::fromLatin1(kCardColumn), ID, 0);
}

QString TCustomerCreditCard::CardNumberDecryted()
{
    UpdateCardNumber();
    return CardNumber;
}

QString TCustomerCreditCard::CardNumberMasked() const { return ReturnCreditCardMasked(CardNumber); }

QString TCustomerCreditCard::GetExpiry() const { return CardExpiryDate.date().toString(QStringLiteral("MM/yy")); }

QString TCustomerCreditCard::ExpirySpecial() const { return CardExpiryDate.date().toString(QStringLiteral("MMyy")); }

bool TCustomerCreditCard::SetExpiry(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    const int month = IntegerOrZero(parts.value(0));
    const int year = 2000 + IntegerOrZero(parts.value(1));
    if (month < 1 || month > 12)
        return false;
    CardExpiryDate = QDateTime(QDate(year, month, 1), QTime(0, 0));
    return true;
}

// ---- Suite links and questions

const TDeclaration<TCustomerSuite>& TCustomerSuite::Declaration()
{
    static const auto d = [] {
        TDeclaration<TCustomerSuite> d("tblCustomerSuite");
        d.Owner("CustomerID", &TCustomerSuite::Owner)
            .Integer("SuiteID", &TCustomerSuite::SuiteID)
            .Integer("StockQuantityFamilyID", &TCustomerSuite::StockQuantityFamilyID);
        return d;
    }();
    return d;
}

void TmgrCustomerSuite::FilterSQL(BoSql& sql) const
{
    TOwnedManager::FilterSQL(sql);
    if (SuiteID != 0)
        sql.Add(QStringLiteral("  ( SuiteID = ? ) "), SuiteID);
}

bool TmgrCustomerSuite::FilterMatches(const TBASEObject* object) const
{
    return TOwnedManager::FilterMatches(object) && (SuiteID == 0 || static_cast<const TCustomerSuite*>(object)->SuiteID == SuiteID);
}

const TDeclaration<TCustomerQuestion>& TCustomerQuestion::Declaration()
{
    static const auto d = [] {
        TDeclaration<TCustomerQuestion> d("tblCustomerQuestion");
        d.Owner("CustomerID", &TCustomerQuestion::Owner).Object("QuestionID", &TCustomerQuestion::Question, cfEager);
        return d;
    }();
    return d;
}

void TmgrCustomerQuestion::FilterSQL(BoSql& sql) const
{
    TOwnedManager::FilterSQL(sql);
    if (QuestionID != 0)
        sql.Add(QStringLiteral("  ( QuestionID = ? ) "), QuestionID);
}

bool TmgrCustomerQuestion::FilterMatches(const TBASEObject* object) const
{
    return TOwnedManager::FilterMatches(object)
           && (QuestionID == 0 || static_cast<const TCustomerQuestion*>(object)->Question->ID == QuestionID);
}

// ---- The customer

const TDeclaration<TCustomer>& TCustomer::Declaration()
{
    using C = TCustomer;
    static const auto d = [] {
        TDeclaration<C> d("tblCustomer");
        d.Reference = true;
        d.LogicalDelete = true;
        d.AuditKind = TDeleteKind::IsDeleted;
        d.Integer("LogicalID", &C::LogicalID, cfKey | cfUnique)
            .Text("Name", &C::Name, cfUnique)
            .Text("MailAddress", &C::MailAddress)
            .Boolean("MailList", &C::MailList)
            .Text("ContactName", &C::ContactName)
            .Text("ContactPhone", &C::ContactPhone)
            .Text("ContactMobile", &C::ContactMobile)
            .Text("ContactFax", &C::ContactFax)
            .Text("ContactEmail", &C::ContactEmail)
            .Text("ContactName2", &C::ContactName2)
            .Text("ContactPhone2", &C::ContactPhone2)
            .Text("ContactMobile2", &C::ContactMobile2)
            .Text("ContactFax2", &C::ContactFax2)
            .Text("ContactEmail2", &C::ContactEmail2)
            .Text("ContactName3", &C::ContactName3)
            .Text("ContactPhone3", &C::ContactPhone3)
            .Text("ContactMobile3", &C::ContactMobile3)
            .Text("ContactFax3", &C::ContactFax3)
            .Text("ContactEmail3", &C::ContactEmail3)
            .Enum<TCustomerTaxStatus, int>("TaxStatusID", &C::TaxStatus, ReturnCustomerTaxStatusAsInteger,
                                           [](const TBASEField& f) { return ReturnIntegerAsCustomerTaxStatus(f.AsInteger()); }, ctTaxed)
            .Real("CreditLimit", &C::CreditLimit)
            .Integer("SuiteDiscountID", &C::SuiteDiscountID)
            .Enum<TPaymentType, int>("PaymentTypeID", &C::PaymentType, ReturnPaymentTypeAsInteger,
                                     [](const TBASEField& f) { return ReturnIntegerAsPaymentType(f.AsInteger()); }, ptCash)
            .Text("PaymentComment", &C::PaymentComment)
            .Integer("PaymentInvDaysDue", &C::PaymentInvDaysDue)
            .Integer("DefaultCreditCardID", &C::DefaultCreditCardID)
            .Text("ReportApprovers", &C::ReportApprovers)
            .Boolean("ReportOmitTip", &C::ReportOmitTip)
            .Boolean("CommissionPayable", &C::CommissionPayable)
            .Boolean("Temporary", &C::Temporary)
            .Integer("ADOPriceLevelID", &C::ADOPriceLevelID)
            .Integer("EDOPriceLevelID", &C::EDOPriceLevelID)
            .Integer("RestockPriceLevelID", &C::RestockPriceLevelID)
            .Integer("BanquetPriceLevelID", &C::BanquetPriceLevelID)
            .Integer("OtherPriceLevelID", &C::OtherPriceLevelID)
            .Integer("ADOStockFamilyID", &C::ADOStockFamilyID)
            .Integer("EDOStockFamilyID", &C::EDOStockFamilyID)
            .Integer("BanquetStockFamilyID", &C::BanquetStockFamilyID)
            .Integer("OtherStockFamilyID", &C::OtherStockFamilyID)
            .Integer("ADOServiceChargeID", &C::ADOServiceChargeID)
            .Integer("EDOServiceChargeID", &C::EDOServiceChargeID)
            .Integer("RestockServiceChargeID", &C::RestockServiceChargeID)
            .Integer("BanquetServiceChargeID", &C::BanquetServiceChargeID)
            .Integer("OtherServiceChargeID", &C::OtherServiceChargeID)
            .Text("CaptainComments", &C::CaptainComments)
            .Text("OrderComments", &C::OrderComments)
            .Text("Password", &C::PasswordHash)
            .Text("UserName", &C::UserName)
            .Integer("EventTypeID", &C::EventTypeID)
            .Real("Balance", &C::Balance)
            .Integer("EventID", &C::EventID)
            .Boolean("IsDeleted", &C::IsDeleted)
            .Text("Code", &C::Code)
            .Boolean("PreAuthItems", &C::PreAuthItems)
            .Integer("ServiceDescriptionID", &C::ServiceDescriptionID)
            .Integer("OrganizationID", &C::OrganizationID)
            .Boolean("DisAllowNextCustomer", &C::DisAllowNextCustomer);
        d.List(&TCustomer::Suites, {.New = TListNew::List})
            .List(&TCustomer::CreditCards, {.New = TListNew::List})
            .List(&TCustomer::Questions, {.New = TListNew::List});
        return d;
    }();
    return d;
}

void TCustomer::Clear()
{
    TDeclaredObject::Clear();
    MailList = true;
    CommissionPayable = true;
    CreditLimit = 1000000;
    for (auto* list : std::initializer_list<TBASEObjectManager*>{Suites.get(), CreditCards.get(), Questions.get()})
        if (list)
            list->Clear();
}

void TCustomer::SetRemoved()
{
    // The children are removed with it, also when they were not loaded yet.
    if (ID != 0)
        ActivateSubjects(true, false);
    TDeclaredObject::SetRemoved();
}

// A customer saved without a default card takes its first stored one.
void TCustomer::SaveSubjects()
{
    const int remembered = DefaultCreditCardID;
    TDeclaredObject::SaveSubjects();
    if (!CreditCards || IsRemoved())
        return;
    if (DefaultCreditCardID == 0) {
        for (int i = 0; i < CreditCards->GetCount(); ++i)
            if (CreditCards->GetItem(i)->IsNotRemoved() && CreditCards->GetItem(i)->ID != 0) {
                DefaultCreditCardID = CreditCards->GetItem(i)->ID;
                break;
            }
    }
    if (remembered == 0 && DefaultCreditCardID != 0) {
        SetChanged();
        DB()->Save();
    }
}

QString TCustomer::MailAddressLine(int line) const
{
    QStringList lines = MailAddress.split(QLatin1Char('\n'));
    return line >= 1 && line <= lines.size() ? lines[line - 1].remove(QLatin1Char('\r')) : QString();
}

void TCustomer::SetMailAddressLine(int line, const QString& text)
{
    if (line < 1)
        return;
    QStringList lines;
    if (!MailAddress.isEmpty()) {
        lines = MailAddress.split(QLatin1Char('\n'));
        if (MailAddress.endsWith(QLatin1Char('\n')))
            lines.removeLast();
        for (QString& l : lines)
            l.remove(QLatin1Char('\r'));
    }
    while (lines.size() < line)
        lines << QString();
    lines[line - 1] = text;
    MailAddress.clear();
    for (const QString& l : lines)
        MailAddress += l + QStringLiteral("\r\n");
}

void TCustomer::SetPassword(const QString& plain) { PasswordHash = plain.isEmpty() ? QString() : HashSecurityPassword(plain); }

bool TCustomer::CheckPassword(const QString& plain) const { return VerifySecurityPassword(plain, PasswordHash); }

TCustomerCreditCard* TCustomer::GetCustomerCreditCard()
{
    if (DefaultCreditCardID == 0)
        return nullptr;
    ActivateSubjects(true, false);
    return CreditCards->Find([&](const TCustomerCreditCard& c) { return c.ID == DefaultCreditCardID; });
}

// ---- The filter and the list

namespace {

// A customer tied to no event type (event) is for every one; the flag lets either one match.
bool EventsMatch(const TfltCustomer& f, const TCustomer& c)
{
    if (f.EitherEvent) {
        if (f.EventTypeID == 0 || f.EventID == 0)
            return true;
        return (c.EventTypeID == 0 && c.EventID == 0) || (c.EventTypeID == f.EventTypeID && c.EventID == 0)
               || (c.EventID == f.EventID && c.EventTypeID == 0);
    }
    return (f.EventTypeID == 0 || c.EventTypeID == f.EventTypeID || c.EventTypeID == 0)
           && (f.EventID == 0 || c.EventID == f.EventID || c.EventID == 0);
}

void EventsSQL(const TfltCustomer& f, BoSql& s)
{
    const QString noType = QStringLiteral("COALESCE(EventTypeID, 0) = 0");
    const QString noEvent = QStringLiteral("COALESCE(EventID, 0) = 0");
    if (f.EitherEvent) {
        if (f.EventTypeID == 0 || f.EventID == 0)
            return;
        s.Add(QStringLiteral("  ( ( ") + noType + QStringLiteral(" and ") + noEvent + QStringLiteral(" ) or ( EventTypeID = ? and ")
                  + noEvent + QStringLiteral(" ) or ( EventID = ? and ") + noType + QStringLiteral(" ) ) "),
              f.EventTypeID);
        s.Bind(f.EventID);
        return;
    }
    if (f.EventTypeID != 0)
        s.Add(QStringLiteral("  ( EventTypeID = ? or ") + noType + QStringLiteral(" ) "), f.EventTypeID);
    if (f.EventID != 0)
        s.Add(QStringLiteral("  ( EventID = ? or ") + noEvent + QStringLiteral(" ) "), f.EventID);
}

} // namespace

const TFilterDeclaration<TfltCustomer, TCustomer>& TfltCustomer::Criteria()
{
    using F = TfltCustomer;
    static const auto d = [] {
        TFilterDeclaration<F, TCustomer> d;
        d.IDList("LogicalID", &F::LogicalIDList, [](const TCustomer& c) { return c.LogicalID; })
            .Like("Name", &F::Name, [](const TCustomer& c) { return c.Name; })
            .Add({[](const F& f) { return f.SuiteID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral(" ( ID in ( select CustomerID from tblCustomerSuite where SuiteID = ? ) ) "), f.SuiteID);
                  },
                  [](const F& f, const TCustomer& c) {
                      auto& customer = const_cast<TCustomer&>(c);
                      customer.ActivateSubjects(true, false);
                      return customer.Suites->ObjectBySuiteID(f.SuiteID) != nullptr;
                  }})
            .Add({[](const F& f) { return f.EventTypeID != 0 || f.EventID != 0; }, EventsSQL, EventsMatch})
            .Tri(&F::Deleted, QStringLiteral(" ( COALESCE( IsDeleted, 'N' ) = 'Y' ) "),
                 QStringLiteral(" ( COALESCE( IsDeleted, 'N' ) = 'N' ) "), [](const TCustomer& c) { return c.IsDeleted; })
            .Tri(&F::Email, QStringLiteral(" ( COALESCE( ContactEmail, '' ) <> '' ) "),
                 QStringLiteral(" ( COALESCE( ContactEmail, '' ) = '' ) "), [](const TCustomer& c) { return !c.ContactEmail.isEmpty(); })
            .Equal("OrganizationID", &F::OrganizationID, [](const TCustomer& c) { return c.OrganizationID; })
            .Tri(&F::Temporary, QStringLiteral(" ( COALESCE( Temporary, 'N' ) = 'Y' ) "),
                 QStringLiteral(" ( COALESCE( Temporary, 'N' ) = 'N' ) "), [](const TCustomer& c) { return c.Temporary; });
        return d;
    }();
    return d;
}

QString TmgrCustomer::DescriptionList() const
{
    QStringList names;
    for (int i = 0; i < GetCount(); ++i)
        names << GetItem(i)->Name;
    return names.join(QStringLiteral(", "));
}

bool TmgrCustomer::ExportExclusiveCustomers(const TmgrCustomer* other, TmgrCustomer* target) const
{
    return ExportExclusiveByID(*this, other, target);
}

bool CustomerNameExists(int id, const QString& name)
{
    return Exists<TCustomer>(id, QStringLiteral("Name"), name);
}

bool CustomerLogicalIDExists(int id, int logicalID)
{
    return Exists<TCustomer>(id, QStringLiteral("LogicalID"), logicalID);
}

} // namespace bv
