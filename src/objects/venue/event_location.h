#pragma once
// An event's locations (tblEventLocation): one location taking part in one event, with the
// counts entered for it, its calculation type, the tax levels of its sales during the event and
// the status of its stand sheet (open, validated, posted). The stand sheet's lines and its cash
// reconciliation come with the stand sheets; tax levels are held by their IDs.

#include "objects/venue/location.h"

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

    bool IsStatusPosted() const { return Status == elPosted; }
    bool IsStatusValidated() const { return Status == elValidated; }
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
