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

class TEventLocation : public TDeclaredObject<TEventLocation> {
public:
    static const TDeclaration<TEventLocation>& Declaration();
    TEventLocation() { Clear(); }
    bool ObjectMatch(const TBASEObject*, const QString&) const override { return false; }
    void Clear() override;
    // Stores the row and lines; a change of posted state posts or unposts the stock in the
    // same transaction.
    bool Save() override;
    void CreateSubjects() override;
    void DestroySubjects() override;
    void LoadSubjects() override;
    void SaveSubjects() override;
    void SetSubjectsNew() override;
    void SetSubjectsRemoved() override;

    bool IsStatusPosted() const { return Status == elPosted; }
    bool IsStatusValidated() const { return Status == elValidated; }
    bool ValidateCashCountEntered() const { return CashCount != -1; }
    // Validated (not marked changed) when every line has an end count and a cash count, even
    // 0, was entered; else open. A posted sheet stays posted.
    bool ValidateStocks();
    bool UpdateStatusOpen();
    bool UpdateStatusValidated();
    // Validated becomes posted; true when posted afterwards.
    bool UpdateStatusPosted();
    // Posted goes back to validated.
    bool UpdateStatusUnposted();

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
    TEvent* Event = nullptr;
};

} // namespace bv
