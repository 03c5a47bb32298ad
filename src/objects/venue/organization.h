#pragma once
// The organisation (tblOrganization) and its six lists of settings: price levels in use,
// numbered options, accounting periods, media names, till-prompt overrides and stock
// overrides. Numbered options are read straight from the database
// (GetSystemOptionByID_Query) or from a loaded option list (ValueByOptionTypeIDAsString).
//
// Country, price level and media objects are not built yet: their IDs are held.

#include "objects/declared.h"
#include "objects/venue/till_messages.h"

namespace bv {

class TOrganization;

// The lists under an organisation: filtered by it, children pointed at it before saving.
template <class T>
class TOrganizationChildManager : public TDeclaredManager<T> {
public:
    void FilterSQL(BoSql& sql) const override
    {
        if (Organization)
            sql.Add(QStringLiteral("  ( OrganizationID = ?)"), OrganizationID());
    }
    bool FilterMatches(const TBASEObject* object) const override
    {
        auto* o = static_cast<const T*>(object);
        return !Organization || (o->Organization && o->Organization->ID == OrganizationID());
    }
    T* Add()
    {
        T* child = TDeclaredManager<T>::Add();
        if (!child->Organization)
            child->Organization = Organization;
        return child;
    }
    int OrganizationID() const;
    TOrganization* Organization = nullptr;
};

// ---- Options

class TOrganizationOption : public TDeclaredObject<TOrganizationOption> {
public:
    static const TDeclaration<TOrganizationOption>& Declaration();
    QString DisplayString() const override { return Value; }
    // The loyalty password (option 187) is sealed to its organisation's row before it is written.
    bool Save() override;
    TOrganization* Organization = nullptr;
    int OptionTypeID = 0;
    QString Value;
};

class TmgrOrganizationOption : public TOrganizationChildManager<TOrganizationOption> {
public:
    // None of these loads the list.
    TOrganizationOption* ObjectByOptionTypeID(int number) const;
    QString ValueByOptionTypeIDAsString(int number) const;
    int ValueByOptionTypeIDAsInteger(int number) const;
    void SetOptionByID(int number, const QString& value);
};

// ---- Price levels, periods, media, till prompts, stock overrides

class TOrganizationPriceLevel : public TDeclaredObject<TOrganizationPriceLevel> {
public:
    static const TDeclaration<TOrganizationPriceLevel>& Declaration();
    QString DisplayString() const override { return PriceLevelDescription; }
    TOrganization* Organization = nullptr;
    int PriceLevelID = 0;
    QString PriceLevelDescription;
    bool Enabled = false;
};

class TmgrOrganizationPriceLevel : public TOrganizationChildManager<TOrganizationPriceLevel> {
public:
    TOrganizationPriceLevel* ObjectByPriceLevelID(int id) const;
    // An enabled entry for each system price level it lacks (removed ones count as there); the
    // list is not marked changed. The number added.
    int LoadPriceLevels();
};

// The system's price levels (tblPriceLevel) in ID order: (ID, Description).
std::vector<std::pair<int, QString>> SystemPriceLevels();

enum TOrganizationPeriodStatus { opsPending, opsOpen, opsValidating, opsClosed };

class TOrganizationPeriod : public TDeclaredObject<TOrganizationPeriod> {
public:
    static const TDeclaration<TOrganizationPeriod>& Declaration();
    QString DisplayString() const override { return Description; }
    QString StatusAsString() const;
    // The organisation's highest period number plus 1.
    int GenerateLogicalID();
    TOrganization* Organization = nullptr;
    int LogicalID = 0;
    QString Description;
    QDateTime StartDate;
    QDateTime EndDate;
    TOrganizationPeriodStatus Status = opsPending;
    QString Comments;
};

class TmgrOrganizationPeriod : public TOrganizationChildManager<TOrganizationPeriod> {
public:
    // A period of the list (not removed, not `skipID`) overlapping the range; touching ends do not.
    bool PeriodInRange(const QDateTime& start, const QDateTime& end, int skipID) const;
};

bool OrganizationPeriodLogicalIDExists(int id, int logicalID, int organizationID);

class TOrganizationMedia : public TDeclaredObject<TOrganizationMedia> {
public:
    static const TDeclaration<TOrganizationMedia>& Declaration();
    QString DisplayString() const override { return Description; }
    TOrganization* Organization = nullptr;
    int MediaID = 0;
    QString Description;
};

class TmgrOrganizationMedia : public TOrganizationChildManager<TOrganizationMedia> {
public:
    TOrganizationMedia* ObjectByMedia(int mediaID) const;
};

class TOrganizationTillPrompt : public TDeclaredObject<TOrganizationTillPrompt> {
public:
    static const TDeclaration<TOrganizationTillPrompt>& Declaration();
    QString DisplayString() const override { return Definition; }
    // A new, changed or removed override first posts kind 3 to the organisation's tills.
    bool Save() override;
    TOrganization* Organization = nullptr;
    std::unique_ptr<TTillPrompt> TillPrompt = std::make_unique<TTillPrompt>();
    QString Definition;
};

class TmgrOrganizationTillPrompt : public TOrganizationChildManager<TOrganizationTillPrompt> {
public:
    TOrganizationTillPrompt* ObjectByTillPrompt(const TTillPrompt* prompt) const;
};

class TOrganizationStockCategory : public TDeclaredObject<TOrganizationStockCategory> {
public:
    static const TDeclaration<TOrganizationStockCategory>& Declaration();
    QString DisplayString() const override { return {}; }
    // Levels 1 to 50; others give 0 and change nothing.
    double Price(int level) const;
    void SetPriceByPriceLevelID(int level, double price);
    TOrganization* Organization = nullptr;
    int StockID = 0;
    int CategoryID = 0;
    QString Description;
    QString ShortDescription;
    double Prices[50] = {};
};

class TmgrOrganizationStockCategory : public TOrganizationChildManager<TOrganizationStockCategory> {
public:
    TOrganizationStockCategory* ObjectByStockID(int stockID) const;
};

// ---- The organisation

class TOrganizationDB : public TDeclaredDB<TOrganization> {
public:
    using TDeclaredDB::TDeclaredDB;
    // The caller's ID when one is set, else a key no other workstation can be given.
    int GenerateNewIDFromStoredProcedure() override;

private:
    bool callerKeyTried_ = false;
};

class TOrganization : public TDeclaredObject<TOrganization, TOrganizationDB> {
public:
    static const TDeclaration<TOrganization>& Declaration();
    QString DisplayString() const override;
    void Clear() override;


    // The lowest unused number from 1 to 10.
    void GenerateLogicalID();
    QString GetSystemOptionByID_Query(int number);
    int GetSystemOptionByID_QueryAsInteger(int number) { return IntegerOrZero(GetSystemOptionByID_Query(number)); }
    // Stores the value in one statement (the row is made when missing); true when stored.
    bool SetSystemOptionByID_Query(int number, const QString& value);
    bool SetSystemOptionByID_QueryAsInteger(int number, int value)
    {
        return SetSystemOptionByID_Query(number, QString::number(value));
    }
    TOrganizationPeriod* GetActivePeriod();
    bool IsPeriodAvailable(const QDateTime& date);
    // One entry per system price level: missing ones added enabled, removed ones back; the list
    // is marked changed when anything changed. Nothing is saved.
    void CompletePriceLevels();

    QString Description, CompanyName, Address1, Address2, Address3, State, PostCode, Phone, Fax, Email, Internet, Ref;
    QString DeliveryCompanyName, DeliveryAddress1, DeliveryAddress2, DeliveryAddress3, DeliveryState, DeliveryPostCode;
    QString InvoiceCompanyName, InvoiceAddress1, InvoiceAddress2, InvoiceAddress3, InvoiceState, InvoicePostCode;
    int LogicalID = 0;
    int CountryID = 0;

    std::unique_ptr<TmgrOrganizationPriceLevel> PriceLevels;
    std::unique_ptr<TmgrOrganizationOption> Options;
    std::unique_ptr<TmgrOrganizationPeriod> Periods;
    std::unique_ptr<TmgrOrganizationMedia> MediaList;
    std::unique_ptr<TmgrOrganizationTillPrompt> TillPrompts;
    std::unique_ptr<TmgrOrganizationStockCategory> StockCategories;

private:
    template <class F>
    void ForEachList(F f);
};

class TfltOrganization : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltOrganization, TOrganization>& Criteria();
    void Clear() override { IDList.clear(); }
    QString IDList;
};

class TmgrOrganization : public TDeclaredManager<TOrganization, TfltOrganization> {
public:
    TOrganization* ObjectByDescription(const QString& description);
};

bool OrganizationDescriptionExists(int id, const QString& description);

template <class T>
int TOrganizationChildManager<T>::OrganizationID() const
{
    return Organization ? Organization->ID : 0;
}

} // namespace bv
