#pragma once
// Media (tblMedia): the ways money is tendered, paid out or accounted for, known everywhere by
// their media number (LogicalID). A deleted media still loads by its row ID, so old sales keep
// theirs; by number only a media in use loads. The two till options are rows of the extra-data
// table, held by their IDs.

#include "objects/declared.h"

namespace bv {

enum TMediaCashType { mcNone, mcCash, mcNonDenom, mcCashDrop, mcChange, mcNonProcessed };

// Media numbers with a fixed role.
constexpr int MediaChange = 9996;
constexpr int MediaExchangeFirst = 50000, MediaExchangeLast = 50257;
constexpr int MediaExclusiveTaxFirst = 65488, MediaInclusiveTaxFirst = 65496, MediaTaxLast = 65503;

class TMedia : public TDeclaredObject<TMedia> {
public:
    static const TDeclaration<TMedia>& Declaration();
    QString DisplayString() const override { return Description; }
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    // With the till-update flag set: kind 7 (the system record with its media) to every till.
    bool Save() override;

    // The lowest number from 1 to 65535 no row uses; false (number kept) when the search fails.
    bool GenerateLogicalID();
    bool LogicalSystemRange() const;
    bool IsTaxRange() const { return LogicalID >= MediaExclusiveTaxFirst && LogicalID <= MediaTaxLast; }
    bool IncludedInTotalPrice() const;
    bool UserCanEdit() const { return !IsTaxRange(); }
    bool IsCreditCardOnTill() const;
    bool IsCashTypeChange() const { return CashType == mcChange; }
    int GetCashTypeAsInteger() const { return int(CashType); }
    void SetCashTypeAsInteger(int n);
    QString GetCashTypeAsChar() const { return QString::number(int(CashType)); }
    void SetCashTypeAsChar(const QString& text) { SetCashTypeAsInteger(IntegerOrZero(text)); }
    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }

    int LogicalID = 0;
    QString Description;
    TMediaCashType CashType = mcNone;
    bool IsDeleted = false;
    int Option1ExtraDataID = 0;
    int Option2ExtraDataID = 0;
    bool IsCreditCard = false;
    bool IsIncludedInCashCount = false;
    bool IsCoupon = false;
    // Not columns: a caller's code, and the editor's request to send the change to the tills.
    QString Code;
    bool TillUpdate = false;
};
using TMediaDB = TDeclaredDB<TMedia>;

// The fixed-role tests on a bare number.
bool MediaLogicalSystemRange(int logicalID);
bool MediaIncludedInTotalPrice(int logicalID);

class TfltMedia : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltMedia, TMedia>& Criteria();
    void Clear() override;
    QString IDList;
    QString ExclusionList;  // media numbers left out
    QString ExclusionRange; // "low and high": numbers left out
};

class TmgrMedia : public TDeclaredManager<TMedia, TfltMedia> {
public:
    // Each loads the list first.
    TMedia* ObjectByCode(const QString& code);
    TMedia* ObjectByDescription(const QString& description);
    TMedia* ObjectByLogicalID(int logicalID);
    TMedia* ObjectByCashType(TMediaCashType type);
};

// Deleted rows count in both.
bool MediaNameExists(int id, const QString& name);
bool MediaLogicalIDExists(int id, int logicalID);
QString MediaDescriptionByLogicalID(int logicalID);

} // namespace bv
