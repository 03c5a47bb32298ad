#pragma once
// Cash-room drops (tblCashroom): one pick-up or count of a till (or a whole location) during an
// event, numbered per event, location and till, with its counted denominations
// (tblCashroomMedia) and other counted media (tblCashroomTillMedia). Cash media (tblCashMedia)
// are the kinds of money a cash room counts. Event, till, location, clerk and cashier are held
// by their row IDs.

#include "objects/sales/media.h"
#include "objects/sales/owned_list.h"

namespace bv {

class TCashroom;

class TCashMedia : public TDeclaredObject<TCashMedia> {
public:
    static const TDeclaration<TCashMedia>& Declaration();
    QString DisplayString() const override { return Description; }
    // The lowest number from 19000 to 20000 no row uses; false (number kept) when none is free.
    bool GenerateLogicalID();
    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }

    int LogicalID = 0;
    QString Description;
    bool Denomination = false;
    double DenominationAmount = 0;
    bool Rolled = false;
    double InRollQuantity = 0;
    std::unique_ptr<TMedia> Media = std::make_unique<TMedia>();
    bool Bankable = false;
    int Ordering = 1;
    bool IsCoupon = false;
};

class TfltCashMedia : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltCashMedia, TCashMedia>& Criteria();
    void Clear() override;
    QString IDList;
    QString LogicalIDList;
    TBooleanFilter IsDenomination = bfUnfiltered;
};

class TmgrCashMedia : public TDeclaredManager<TCashMedia, TfltCashMedia> {
public:
    void SortByOrdering();
};

bool CashMediaNameExists(int id, const QString& name);

// One denomination counted in a drop.
class TCashroomMedia : public TDeclaredObject<TCashroomMedia> {
public:
    static const TDeclaration<TCashroomMedia>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("CashroomID"); }
    QString DisplayString() const override { return {}; }
    TCashroom* Owner = nullptr;
    std::unique_ptr<TCashMedia> CashMedia = std::make_unique<TCashMedia>();
    double LooseQuantity = 0;
    double RollQuantity = 0;
};

// One other cash media counted in a drop.
class TCashroomTillMedia : public TDeclaredObject<TCashroomTillMedia> {
public:
    static const TDeclaration<TCashroomTillMedia>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("CashroomID"); }
    QString DisplayString() const override { return {}; }
    TCashroom* Owner = nullptr;
    std::unique_ptr<TCashMedia> CashMedia = std::make_unique<TCashMedia>();
    double Quantity = 0;
};

template <class T>
class TmgrCashroomCount : public TOwnedManager<T, TCashroom> {
public:
    T* ObjectByCashMedia(int cashMediaID) const
    {
        return this->Find([&](const T& e) { return e.CashMedia->ID == cashMediaID; });
    }
};

class TmgrCashroomMedia : public TmgrCashroomCount<TCashroomMedia> {
public:
    // Adds an empty count for every denomination the drop does not count yet.
    void CompleteCashMedia();
    void SortBySortOrder();
};

class TmgrCashroomTillMedia : public TmgrCashroomCount<TCashroomTillMedia> {
public:
    // Takes the other list's quantities: existing counts are overwritten, new media added.
    void AssignOverriding(const TmgrCashroomTillMedia& other);
};

class TCashroom : public TDeclaredObject<TCashroom> {
public:
    static const TDeclaration<TCashroom>& Declaration();
    QString DisplayString() const override;

    TmgrCashroomMedia& GetMedia();
    TmgrCashroomTillMedia& GetTillMedia();

    QString InformationString() const;
    // Takes the next drop number of the event, location and till: distinct for every caller,
    // past every stored drop. Without an event or a location the number is kept (0 returned).
    int GenerateDropNumber();
    // Another drop of this event has that number at the location and till (0 for either: this
    // drop's own); the drop's own row does not count.
    bool CheckDropNumberExists(int number, int locationID, int tillID) const;

    int EventID = 0;
    int TillID = 0; // 0: a drop of the whole location
    int LocationID = 0;
    int ClerkID = 0;
    int CashierID = 0;
    double CashDrop = 0;
    double CashFloat = 0;
    QDateTime Created;
    int DropNumber = 0;
    QString DropIssue;
    QDateTime DropStart;
    QDateTime DropEnd; // invalid while open
    double TempFloat = 0;
    bool Committed = false;
    bool Temporary = false;

    std::unique_ptr<TmgrCashroomMedia> Media;
    std::unique_ptr<TmgrCashroomTillMedia> TillMedia;
};

class TfltCashroom : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltCashroom, TCashroom>& Criteria();
    void Clear() override;
    QString IDList;
    int TillID = 0;
    int EventID = 0;
    int LocationID = 0;
    int ClerkID = 0;
    int CashierID = 0;
    int OrganizationID = 0; // SQL only: reads the location's department
    QDateTime DateFrom;
    QDateTime DateTo;
    TBooleanFilter Committed = bfUnfiltered;
};

class TmgrCashroom : public TDeclaredManager<TCashroom, TfltCashroom> {
public:
    // The drop of the event and location (0: any) and till (0: the location's own drop) with
    // that number; the list is loaded once with those criteria.
    TCashroom* ObjectByEventLocationTill(int eventID, int locationID, int tillID, int number);
    TCashroom* ObjectByOpenDrop(int eventID, int locationID, int tillID);
    // Every location given gets drops 1 to 6: per till of the location in mode 1 (tills given
    // by `tillsOf`), for the location itself otherwise. Nothing is saved.
    void CompleteCashroom(int eventID, const QList<int>& locationIDs, int mode,
                          const std::function<QList<int>(int locationID)>& tillsOf);
};

} // namespace bv
