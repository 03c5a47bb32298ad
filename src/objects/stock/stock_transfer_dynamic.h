#pragma once
// Dynamic stock transfers: the in-memory model of a transfer from one source location to many
// destinations at once. One header (number, type, state, dates, organisation, event, source,
// clerks, comments) and one entry per destination, each with its lines. It is filled from stored
// transfers or a transfer file, shows quantities on hand and par levels, and is written out as one
// stored transfer per destination; nothing of it is stored by itself.

#include "objects/declared.h"
#include "objects/sales/clerk.h"
#include "objects/stock/stock_quantity.h"
#include "objects/stock/stock_transfer.h"
#include "objects/stock/stock_unit_type.h"
#include "objects/venue/event.h"
#include "objects/venue/location.h"
#include "objects/venue/organization.h"

#include <functional>
#include <memory>
#include <vector>

namespace bv {

class TStockTransferDynamicLocation;
class TStockTransferDynamicLocationStock;

// The dialog's callbacks: stock asked for a destination, a line to copy to the others.
using TOnAddStock = std::function<void(TStockTransferDynamicLocation&)>;
using TOnReplicateStock = std::function<void(TStockTransferDynamicLocationStock&)>;

// A stock row read for lines: the item and a quantity in base units.
struct TStockAmountRow {
    int StockID = 0;
    double Quantity = 0;
};

// ---- Lines

// One item moved to one destination: the quantity in the unit the user works in, an extra
// quantity in base units, and for display the quantities on hand at both ends and the par level.
class TStockTransferDynamicLocationStock : public TDeclaredObject<TStockTransferDynamicLocationStock> {
public:
    TStockTransferDynamicLocationStock();
    static const TDeclaration<TStockTransferDynamicLocationStock>& Declaration();
    QString DisplayString() const override { return Quantity.Stock->Description; }
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    bool Save() override { return true; } // lines are written through the export alone

    void SetDisplayUnits(TEnumStockUnitType unit) { DisplayUnit = unit; }
    // Base units moved: the quantity plus the extra base units.
    double TransferAmount() const { return Quantity.Amount + BaseUnitQuantity; }
    // The quantity of the line's item among the rows (the last such row wins), 0 without one.
    void AssignQOH(const QList<TStockAmountRow>& rows);
    void AssignQOHSource(const QList<TStockAmountRow>& rows);
    // Not reset first: without a row the earlier par level stays.
    void AssignParLevel(const QList<TStockAmountRow>& rows);
    // Every quantity refers to the item.
    void SetStock(const TStock& stock);

    TStockQuantity Quantity, DestQuantityOnHand, SourceQuantityOnHand, ParLevel, DisplayQuantity;
    double BaseUnitQuantity = 0;
    bool DestQOHAssigned = false, SourceQOHAssigned = false, ParLevelAssigned = false;
    TEnumStockUnitType DisplayUnit = suBase;
};

class TmgrStockTransferDynamicLocationStock : public TDeclaredManager<TStockTransferDynamicLocationStock> {
public:
    TStockTransferDynamicLocationStock* ObjectByStockID(int stockID) const
    {
        return Find([&](const TStockTransferDynamicLocationStock& l) { return l.Quantity.Stock->ID == stockID; });
    }
    // Letter case ignored.
    TStockTransferDynamicLocationStock* ObjectByCode(const QString& code) const
    {
        return Find([&](const TStockTransferDynamicLocationStock& l) {
            return l.Quantity.Stock->Code.compare(code, Qt::CaseInsensitive) == 0;
        });
    }
    // The item's line (made when there is none, brought back when removed); with `setAmounts` its
    // quantity and extra base units take the amounts. Without an item, a new empty line. A unit
    // other than suUnknown becomes the line's display unit.
    TStockTransferDynamicLocationStock* AddTransferItem(const TStock* stock, double amount, double baseAmount,
                                                         bool setAmounts, TEnumStockUnitType unit = suUnknown);
};

// ---- Destinations

class TStockTransferDynamicLocation : public TDeclaredObject<TStockTransferDynamicLocation> {
public:
    TStockTransferDynamicLocation();
    ~TStockTransferDynamicLocation() override;
    static const TDeclaration<TStockTransferDynamicLocation>& Declaration();
    QString DisplayString() const override { return Location->DisplayString(); }
    void Assign(const TBASEObject* source) override;
    bool Save() override { return true; } // written through the export alone

    TStockTransferDynamicLocationStock* AddTransferItem(const TStock* stock, double amount, double baseAmount,
                                                         bool setAmounts, TEnumStockUnitType unit = suUnknown)
    {
        return GetLines().AddTransferItem(stock, amount, baseAmount, setAmounts, unit);
    }
    void SetDisplayUnits(TEnumStockUnitType unit);
    // Reads the destination's stock of the lines not yet shown; false when every line has it.
    bool CalculateQOH();
    // Reads the par levels of the lines without one for the event type; false when none lacks it.
    bool CalculateParLevel(int eventTypeID);
    // Once per entry: every supplied and retail item of the family (the location's when 0).
    void DoAutoPopulate(TEnumStockUnitType unit, int stockFamilyID);
    // Its two halves: the family's items read (on any thread: it touches no entry), then added.
    static std::vector<std::unique_ptr<TStock>> AutoPopulateStock(int stockFamilyID);
    void AutoPopulateWith(const std::vector<std::unique_ptr<TStock>>& stock, TEnumStockUnitType unit);
    TmgrStockTransferDynamicLocationStock& GetLines();

    int TransferID = 0; // the stored transfer this entry came from; 0 for a new one
    std::unique_ptr<TLocation> Location;
    bool AutoPopulated = false;
    // The dialog's page for the entry: whether it has one and whether it is shown.
    bool HasTab = false, TabShown = false;
    TOnAddStock OnAddStock;
    TOnReplicateStock OnReplicateStock;
    std::unique_ptr<TmgrStockTransferDynamicLocationStock> Lines; // subject

protected:
    void CreateSubjects() override;
    void DestroySubjects() override;
    void AssignSubjects(const TBASEObject* source) override;
};

class TmgrStockTransferDynamicLocation : public TDeclaredManager<TStockTransferDynamicLocation> {
public:
    // None for a negative ID.
    TStockTransferDynamicLocation* ObjectByLocationID(int locationID) const
    {
        if (locationID < 0)
            return nullptr;
        return Find([&](const TStockTransferDynamicLocation& e) { return e.Location->ID == locationID; });
    }
};

// ---- The transfer

class TStockTransferDynamic : public TDeclaredObject<TStockTransferDynamic> {
public:
    TStockTransferDynamic();
    ~TStockTransferDynamic() override;
    static const TDeclaration<TStockTransferDynamic>& Declaration();
    QString DisplayString() const override { return {}; }
    // The header only: the destinations stay.
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    bool Save() override { return true; } // only the exported transfers are stored

    // Selects (or deselects) a destination and returns its entry; none when an unknown location
    // is deselected. A new entry with copy mode 1 gets the first entry's items without amounts,
    // with 2 with the first entry's amounts.
    TStockTransferDynamicLocation* SetDestLocation(int locationID, bool selected, const TOnAddStock& onAddStock = {},
                                                   const TOnReplicateStock& onReplicate = {}, bool noNewTab = false,
                                                   int copyMode = 0);
    void AddTransferItem(const TStock& stock, double amount, double baseAmount, bool setAmounts,
                         TEnumStockUnitType unit = suUnknown);
    void AddTransferItem(int stockID, double amount, double baseAmount, bool setAmounts, TEnumStockUnitType unit = suUnknown);
    void SetDisplayUnits(TEnumStockUnitType unit);
    // Some destination not removed holds a line not removed.
    bool HasTransferItems() const;
    void GenerateUniqueTransferNumber() { Ref = bv::GenerateUniqueTransferNumber(); }

    // The header from the (first) transfer, one destination per transfer and one line per item.
    // `asNew` forgets the stored keys so the export makes new transfers; `negate` turns amounts.
    void ImportTransfer(const TStockTransfer& transfer, bool selected, bool asNew, bool negate);
    void ImportTransfers(const TmgrStockTransfer& transfers, bool selected, bool asNew, bool negate);
    // Quantities on hand at each destination and the source, and par levels for the event's type
    // (the default type without an event).
    void CalculateQOH();
    // One transfer per destination not removed, one item per line (a removed line with 0).
    void ExportTransfers(TmgrStockTransfer& transfers) const;

    // The transfer as text: a header line, then per destination a "DEST" line and its "ITEM" lines.
    QString ExportTransferText() const;
    // Reads such a text whole before anything changes: on the first malformed line the error
    // names it ("line N: ...") and this object is left as it was.
    bool ImportTransferText(const QString& text, QString* error);

    QString Ref;
    QStockTransferType TransferType = ttInternal;
    TEnumStockTransferState TransferState = tsNew;
    QString SourceComments;
    QDateTime DestDate, ActualDate;
    std::unique_ptr<TOrganization> Organization;
    std::unique_ptr<TEvent> DestEvent;
    std::unique_ptr<TLocation> SourceLocation;
    std::unique_ptr<TClerk> SourceClerk, DestClerk;
    std::unique_ptr<TmgrStockTransferDynamicLocation> Locations; // subject

protected:
    void CreateSubjects() override;
    void DestroySubjects() override;
    void AssignSubjects(const TBASEObject* source) override;

private:
    void ImportHeader(const TStockTransfer& transfer, bool loadClerks);
    void ImportItems(const TStockTransfer& transfer, bool selected, bool asNew, bool negate, bool setDisplay);
    TmgrStockTransferDynamicLocation& GetLocations();
};

using TmgrStockTransferDynamic = TDeclaredManager<TStockTransferDynamic>;

// Reads a transfer file and stores its transfers, all or none: a file that cannot be read or
// holds a malformed line is logged with the line's number and posts nothing. The number of
// transfers stored, -1 on failure (with the reason in `error`).
int ImportStockTransferFile(const QString& path, QString* error = nullptr);
// Writes the transfers of the dynamic transfer's file form; false (logged) when it cannot.
bool ExportStockTransferFile(const TStockTransferDynamic& transfer, const QString& path);

} // namespace bv
