#pragma once
// Tips (tblTips): a gratuity added to a card or cash payment at a till, recorded by the card
// handling, found again by receipt reprints, and later checked against the stored sale
// (`VerifyDownloaded`). Amounts are cents. The card number is written masked; the full number
// only as cipher text (CardNumberEncrypted), and the card's expiry is never written.
//
// The till is held by its row ID (loaded where a number is needed); location and clerk by IDs.

#include "objects/declared.h"

namespace bv {

enum TTipState { tsNotTipped, tsTipped, tsTabbed, tsDebit, tsGiftCard };
enum TTipType { ttCreditCard, ttCash };
enum TEnumTipHandledState { thsUnhandled, thsHandled, thsDeleted, thsDeleteFail, thsAddCC };

TTipState IntegerAsTipState(int n);
TTipType IntegerAsTipType(int n);
QString TipTypeAsString(TTipType type);
QString ReturnTipHandledStateAsChar(TEnumTipHandledState state);
TEnumTipHandledState ReturnCharAsTipHandledState(const QString& text);
QString TipHandledStateAsString(TEnumTipHandledState state);

class TTip : public TDeclaredObject<TTip> {
public:
    static const TDeclaration<TTip>& Declaration();
    void Clear() override;
    void Assign(const TBASEObject* source) override;

    // Finds the stored sale of the tip (by its tip line when `lookUp`, else the tip's SaleID),
    // checks its card transactions and change, and saves the outcome. False when there is no sale.
    bool VerifyDownloaded(bool lookUp);
    // The stored sale's number; 0 without one.
    int GetSaleNumber() const;
    // A held masked number is replaced by the full one from the cipher text.
    void UpdateCardNumber();
    // "<till number, 5 digits><RefID, 5 digits>": the text the sale's tip line carries.
    QString TipLineKey() const;

    QDateTime DateTime;
    TTipState State = tsNotTipped;
    int RefID = 0;
    int TillID = 0;
    int LocationID = 0;
    int ClerkID = 0;
    QString CardNumber;   // full, or masked as read
    QString ExpiryString; // as the till sent it; kept in memory only
    int Authorisation = 0;
    int SaleTotal = 0;
    int Tendered = 0;
    int TaxTotal = 0;
    int TipAmount = 0;
    int PriorAuthAmount = 0;
    TTipType TipType = ttCreditCard;
    int TableID = 0;
    bool TipEntered = false;
    bool Downloaded = false;
    bool MediaMatch = false;
    int SaleID = 0;
    TEnumTipHandledState Handled = thsUnhandled;
    int ErrorFlag = 0; // 1 tenders do not match the items; 2 change lines do not match
    int Mode = 0;
    int ActualTillLogicalID = 0;
    int ActualRefNumber = 0;
    QString StringAuth;
    QString StringAuth_Tip;
    QString CardNumberCipher; // the stored cipher text, kept when the held number is masked
};
using TTipDB = TDeclaredDB<TTip>;

class TfltTip : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltTip, TTip>& Criteria();
    void Clear() override;
    QDateTime From, To; // invalid: none
    bool OnlyUntipped = false;
    int TillID = 0, ClerkID = 0, LocationID = 0;
    bool OnlyUnverified = false; // not found yet, or found with a mismatch or an error
    int RefID = 0, SaleTotal = 0;
    TBooleanFilter AddCC = bfUnfiltered, Deleted = bfUnfiltered, DeleteFailed = bfUnfiltered;
    QString StringAuthLike, StringAuthTipLike;
};

class TmgrTip : public TDeclaredManager<TTip, TfltTip> {};

// What the card handling records of a tip.
struct TTipEntry {
    QDateTime DateTime;
    int State = 0;
    int RefID = 0;
    int TillLogicalID = 0;
    int LocationLogicalID = 0; // 0: the till's location
    int ClerkLogicalID = 0;
    QString CardNumber;
    QString ExpiryString;
    QString StringAuth;
    int Authorisation = 0;
    int SaleTotal = 0, Tendered = 0, TaxTotal = 0, TipAmount = 0, PriorAuthAmount = 0;
    int TipType = 0;
    int TableID = 0;
    TEnumTipHandledState Handled = thsUnhandled;
    int ActualTillLogicalID = 0, ActualRefNumber = 0, Mode = 0;
    QString StringAuth_Tip;
};

// Records a new tip; false (nothing stored) when the till or the location is not found.
bool AddTipObject2(const TTipEntry& entry);
// Records the tip on the till's tip rows of that reference not yet in this state (or waiting to
// have their card added). When none changed but one in this state exists, adds a further tip
// and returns that row's tendered plus tip; 0 otherwise.
int UpdateTipObject2(int tillLogicalID, int refID, int state, int tipAmount, int actualTillLogicalID,
                     const QString& stringAuthTip, int locationLogicalID, int clerkLogicalID,
                     TEnumTipHandledState handled);
bool UpdateTipObject(int tillLogicalID, int refID, int state);
bool DeleteTipObject(int authorisation, int tillLogicalID, int refID);

// The stored sale's checks, over tblSale, tblSaleItem and tblSaleTransaction:
// the sale whose tip line (PLU 19502) carries the key, on or after the tip's day; 0 when none.
int TipSaleByLine(const QString& key, const QDateTime& when, bool like);
// True when a tender transaction of the sale has exactly `cents` and is not already taken by a
// matched tip of the sale (other than `tipID`): each transaction matches one tip.
bool TipTransactionsMatch(int saleID, qint64 cents, int tipID = 0);
// The sale's tenders add up to less than its card transactions.
bool TipChangeMismatch(int saleID);
// The sale has fewer change items (stock 1001) than card transactions with an amount.
bool TipChangePLUMismatch(int saleID);

} // namespace bv
