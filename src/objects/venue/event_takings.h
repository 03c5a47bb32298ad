#pragma once
// Event takings (tblEventTillClerkMedia): what one media brought in through one clerk on one
// till at one location during one event: a count, an amount and the first and last sale. Sale
// submission adds to them (sp_tblEventTillClerkMedia_Adj2); the event reports read the totals.
// Clerks and media are held by their IDs; a media's number is read from tblMedia.

#include "objects/declared.h"

namespace bv {

class TEventTillClerkMedia : public TDeclaredObject<TEventTillClerkMedia> {
public:
    static const TDeclaration<TEventTillClerkMedia>& Declaration();
    // A row with no uses is deleted (a new one writes nothing).
    bool Save() override;
    // The media's number (LogicalID); 0 when the media is not stored.
    int MediaLogicalID() const;

    int EventID = 0;
    int TillID = 0;
    int LocationID = 0;
    int ClerkID = 0;
    int MediaID = 0;
    int Qty = 0;
    double Amount = 0;
    QDateTime FirstSale;
    QDateTime LastSale;
};

class TfltEventTillClerkMedia : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltEventTillClerkMedia, TEventTillClerkMedia>& Criteria();
    void Clear() override { *this = TfltEventTillClerkMedia(); }
    QString IDList;
    int EventID = 0, TillID = 0, LocationID = 0, ClerkID = 0, MediaID = 0;
    int MediaIDFrom = 0, MediaIDTo = 0; // 0 = not set
    QString MediaIDInList, MediaIDNotInList;
};

class TmgrEventTillClerkMedia : public TDeclaredManager<TEventTillClerkMedia, TfltEventTillClerkMedia> {
public:
    TEventTillClerkMedia* ObjectByMedia(int mediaID) const;
    // Every amount but those of the inclusive-tax media (65496 to 65503) and tips taken as media (65523).
    double CalculatedTotal() const;
    // The count and amount of one media; false (both 0) when the list has none of it.
    bool CalculationsByMedia(int mediaID, int& count, double& amount) const;
    void SortByClerk();
};

} // namespace bv
