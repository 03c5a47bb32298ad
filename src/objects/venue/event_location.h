#pragma once
// An event's locations (tblEventLocation): one location taking part in one event, with the
// counts entered for it, its calculation type, the tax levels of its sales during the event and
// the status of its stand sheet (open, validated, posted). The stand sheet's lines and its cash
// the status of its stand sheet (open, validated, posted) with its lines (`Stocks`). Posting
// takes the stock that left the stand out of the location's stock; unposting puts it back, and
// posting again posts again. Tax levels are held by their IDs.

#include "objects/venue/location.h"
#include "objects/venue/stand_sheet.h"

namespace bv {

class TEvent;

enum TEventLocationStatus { elOpen, elValidated, elPosted };
QString EventLocationStatusToChar(TEventLocationStatus status);
// Case-sensitive: "V" validated, "P" posted, anything else open.
TEventLocationStatus CharToEventLocationStatus(const QString& text);

class TEventLocation;

// The sheet's cash reconciliation. What the database knows (cashroom counts, floats, credit and
// tip media, the tip product) is read once and kept until `Invalidate` or a save of the sheet;
// the line sums are reckoned from the lines in memory on each read, without a query.
class TEventLocationCalc {
public:
    explicit TEventLocationCalc(TEventLocation& sheet) : sheet_(sheet) {}
    void Invalidate() { stale_ = true; }
    double GetPhysicalSalesValue() const;
    double GetTillSalesValue() const;
    double GetCashCountValue() const;
    double GetCreditCountValue() const;
    double GetOtherCountValue() const;
    double GetCashTotal() const;
    double GetPhysicalAndTillDiff() const { return GetPhysicalSalesValue() - GetTillSalesValue(); }
    double GetPhysicalAndCashDiff() const { return GetPhysicalSalesValue() - GetCashTotal(); }
    double GetCashAndTillDiff() const { return GetCashTotal() - GetTillSalesValue(); }
    double GetCashAndPhysicalDiff() const { return -GetPhysicalAndCashDiff(); }
    double GetTipPLUValue() const;
    double GetTipMediaValue() const;
    int QueryRuns() const { return runs_; } // how often the database was read

private:
    struct Counts {
        double CashroomCash = 0, CashroomOther = 0, Credit = 0, TipMedia = 0, Bank = 0;
        int TipStockID = -1;
    };
    const Counts& Read() const;
    TEventLocation& sheet_;
    mutable Counts counts_;
    mutable bool stale_ = true;
    mutable int runs_ = 0;
};

class TEventLocation : public TDeclaredObject<TEventLocation> {
public:
    static const TDeclaration<TEventLocation>& Declaration();
    TEventLocation() : Calc(*this) { Clear(); }
    void Clear() override;
    // Stores the row and lines; a change of posted state posts or unposts the stock in the
    // same transaction.
    bool Save() override;

    bool IsStatusPosted() const { return Status == elPosted; }
    bool IsStatusValidated() const { return Status == elValidated; }
    bool ValidateCashCountEntered() const { return CashCount != -1; }
    // The tills of the location without a cashroom entry with a cashier for the event, as a
    // list of logical IDs; true when there is none.
    bool ValidateCashroomsEntered(QString& list) const;
    // True when the event's cashroom holds an entry for the location.
    bool ValidateCashroomEntered() const;
    // The database's counts for the event at the location; 0 without an event. Tables that
    // belong to the cashroom are read once they exist (until then logged, 0).
    double CalculateCashroomCashCount() const;
    double CalculateCashroomOtherCount() const;
    double CalculateCreditCount() const;
    double CalculateTipMediaCount() const;
    double CalculateCashroomBankCount() const;
    // Validated (not marked changed) when every line has an end count and a cash count, even
    // 0, was entered; else open. A posted sheet stays posted.
    bool ValidateStocks();
    bool UpdateStatusOpen();
    bool UpdateStatusValidated();
    // Validated becomes posted; true when posted afterwards.
    bool UpdateStatusPosted();
    // Posted goes back to validated.
    bool UpdateStatusUnposted();
    // The database's figures of the event at the location (func_EventLocation_*).
    double Function_PhysicalSales() const;
    double Function_TillSales() const;
    double Function_CreditSales() const;
    double Function_CashSales() const;
    double Function_OtherSales() const; // other cash and other till media
    double Function_TipSales() const;

    TEvent* Event = nullptr;
    int EventID = 0;
    std::unique_ptr<TLocation> Location = std::make_unique<TLocation>();
    double CashCount = -1; // not entered
    double CreditCount = 0;
    int ClerkCount = 0;
    TEventLocationCalculationType ManagerCountBased = elcNormal;
    TEventLocationStatus Status = elOpen;
    QString UnitType;
    std::array<int, 4> TaxLevels{};
    TEventLocationStatus LoadedStatus = elOpen; // as last read or written
    std::unique_ptr<TmgrEventLocationStock> Stocks;
    TEventLocationCalc Calc;

private:
    double LocationFunction(const char* name) const;
};

class TmgrEventLocation : public TDeclaredManager<TEventLocation> {
public:
    void FilterSQL(BoSql& sql) const override;
    bool FilterMatches(const TBASEObject* object) const override;
    TEventLocation* Add();
    TEventLocation* ObjectByLocation(const TLocation* location) const;
    TEventLocation* ObjectByLocationID(int id) const;
    bool LocationIDExistsInIDList(const QString& list) const;
    QString GetLocationLogicalIDList() const;
    // Points every row at the event, then saves the list.
    void SaveOwned();
    // By the locations' descriptions, any case.
    void SortByLocationCode();
    // Copies between the sheets and a location list; false without a list.
    bool ExportLocations(TmgrLocation* locations) const;       // the list becomes the sheets' locations
    bool ExportLocationsAppend(TmgrLocation* locations) const; // adds those missing (by logical ID)
    bool ImportLocations(const TmgrLocation* locations);       // the sheets become the list's
    TEvent* Event = nullptr;
    int DepartmentID = 0;   // the locations of one department
    int OrganizationID = 0; // the locations of one organisation's departments
};

} // namespace bv
