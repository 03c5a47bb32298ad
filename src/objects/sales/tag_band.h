#pragma once
// The band black list (tblTagBandBlackList: one entry per band identifier, with the balance
// and use count last seen, black-listed or not, handled or not, and its clearing) and band
// history (tblTagBandHistory: the charges recorded against an entry). Saving an entry with
// its till-update flag asks every till for the list again (kind 39); with its history flag
// the change is recorded as a history row ("1" new, "2" changed, "3" removed).

#include "objects/declared.h"

namespace bv {

class TTagBandBlackList : public TDeclaredObject<TTagBandBlackList> {
public:
    static const TDeclaration<TTagBandBlackList>& Declaration();
    TTagBandBlackList();
    QString DisplayString() const override { return TagDescription; }
    void Clear() override;
    bool Save() override;
    // AmountAfter of the entry's newest history row; 0 when it has none.
    double GetLastBalance() const;

    QString TagDescription;
    QDateTime DateAdded;
    QString Handled = QStringLiteral("N");
    double Balance = 0;
    int TagBandCount = 0;
    QDateTime ZappedDate;
    double ZappedBalance = 0;
    int ZappedTagBandCount = 0;
    QString Code;
    QString Reason;
    bool IsBlackListed = false;
    QString Name;
    int ClerkID = 0;
    int MemberID = 0;

    bool TillUpdate = false; // the next Save posts till update kind 39
    bool History = false;    // the next Save records the change as a history row
};

using TTagBandBlackListDB = TDeclaredDB<TTagBandBlackList>;

class TfltTagBandBlackList : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltTagBandBlackList, TTagBandBlackList>& Criteria();
    void Clear() override;
    QString IDList;
    QString Description; // contained in TagDescription, letter case ignored
    QDateTime AddedSince;
    TBooleanFilter Handled = bfUnfiltered;
    TBooleanFilter BlackListed = bfUnfiltered;
    int Top = 0; // not a condition: the first n rows
};

class TmgrTagBandBlackList : public TDeclaredManager<TTagBandBlackList, TfltTagBandBlackList> {
public:
    void OrderSQL(BoSql& sql) const override;
    TTagBandBlackList* ObjectByTagDescription(const QString& text);
};

class TTagBandHistory : public TDeclaredObject<TTagBandHistory> {
public:
    static const TDeclaration<TTagBandHistory>& Declaration();
    TTagBandHistory();
    QString DisplayString() const override { return BlackList->TagDescription; }
    void Clear() override;

    int SaleID = 0;
    int CapturedSaleNewID = 0;
    double AmountAfter = 0;
    double ChargeAmount = 0;
    int TagBandCount = 0;
    QString Code;
    bool Handled = false;
    QDateTime DateAdded;
    std::unique_ptr<TTagBandBlackList> BlackList = std::make_unique<TTagBandBlackList>();
};

using TTagBandHistoryDB = TDeclaredDB<TTagBandHistory>;

class TfltTagBandHistory : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltTagBandHistory, TTagBandHistory>& Criteria();
    void Clear() override;
    QString IDList;
    TBooleanFilter Handled = bfUnfiltered;
    QDateTime AddedSince;
};

class TmgrTagBandHistory : public TDeclaredManager<TTagBandHistory, TfltTagBandHistory> {
public:
    // Identifiers without regard to case, then use count, then date added, ascending.
    static int DisplayStringTagBandCountCompare(const TBASEObject* a, const TBASEObject* b);
    void SortByDisplayStringTagBandCount() { Sort(DisplayStringTagBandCountCompare); }
};

bool TagBandHistoryCountExists(int blackListID, int count);
bool TagBandBlackListTagDescriptionExists(int id, const QString& description);

} // namespace bv
