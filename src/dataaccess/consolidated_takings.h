#pragma once
// The consolidated clerk takings of one event at one location, as receipt-style text: a block
// per clerk who took money there (each tender's count and amount, the card types, the total and
// the redeemed figure where the organisation wants it), then the same for the whole location.
// Read from the takings rows (tblEventTillClerkMedia); nothing is stored.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace bv {

class TClerk;

class TReportConsolidated {
public:
    TReportConsolidated();
    ~TReportConsolidated();

    // Fills the figures and lines from the takings of the event at the location, of one clerk
    // (by row ID) or of everyone (0).
    void LoadFromEventTillClerkMedia(int eventID, int clerkID, int locationID);

    std::unique_ptr<TClerk> Clerk; // empty for the location block
    QStringList Lines;
    int CashCount = 0;
    double CashAmount = 0;
    int ChangeCount = 0;
    double ChangeAmount = 0;
    double Redeemed = 0;
};

class TmgrReportConsolidated {
public:
    // The row of that clerk; a new one (its clerk loaded) when there is none.
    TReportConsolidated* ObjectByClerkID(int clerkID);
    TReportConsolidated* ObjectByClerkLogicalID(int logicalID);
    // Appends the whole report of the event at the location to `lines`.
    void LoadByEventLocation(int eventID, int locationID, QStringList& lines);

    int GetCount() const { return int(items_.size()); }
    TReportConsolidated* GetItem(int i) const { return items_[std::size_t(i)].get(); }
    TReportConsolidated* Add();

private:
    std::vector<std::unique_ptr<TReportConsolidated>> items_;
};

} // namespace bv
