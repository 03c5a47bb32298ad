#pragma once
// Locations (tblLocation): the selling points tills stand at, with the settings those tills
// work by, and their satellites as subject lists (price levels and their periods, member types
// and their price levels, rules, clerk types, location types, keypads, particulars). Saving a
// location posts the till-update rows its editor asked for; deleting one only marks it deleted
// and unlinks it from its types, its events not yet started and its event types.
//
// Things of later folders (tills' workstations, price levels, stock families, promotions,
// rules, event types, departments, merchants, events) are held by their IDs.

#include "objects/venue/location_links.h"
#include "objects/venue/location_periods.h"
#include "objects/venue/seat_assignment.h"
#include "objects/venue/till_messages.h"

#include <optional>

namespace bv {

class TTill;
class TLocationStocksCalc;

enum TMemberLookupMode { mluExists, mluValid, mluHost, mluSecurity };
enum TDataInputMode { diHost, diAccount, diMember, diClerk, diNone, diCC };
enum TClerkMode { cmOff, cmSingle, cmMulti, cmFast };
enum TIdleModeType { imtOn, imtOff, imtAuto };
enum TEventLocationCalculationType { elcNormal, elcManager, elcManagerExt };

class TLocation;

// A deleted location is only marked deleted; its links to types, to events not yet started
// and to event types go before the mark.
class TLocationDB : public TDeclaredDB<TLocation> {
public:
    using TDeclaredDB::TDeclaredDB;
    void BeforeDelete() override;
};

class TLocation : public TDeclaredObject<TLocation, TLocationDB> {
public:
    static const TDeclaration<TLocation>& Declaration();
    TLocation();
    ~TLocation() override;
    QString DisplayString() const override { return LongDescription; }
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    // The row and its lists, then the till-update rows asked for.
    bool Save() override;
    // Kind 21 alone, or 11, 5, 12, 10 in that order, for the tills of the location. The flags
    // clear once posted; a location not stored yet keeps them for the save that stores it.
    bool Save_TillUpdate();

    // Identity fields (LogicalID, CopiedLogicalID, Description, ReportGroupID, TextParameters,
    // LastSaleDate) and the rest.
    void AssignHeader(const TLocation& source);
    void AssignBody(const TLocation& source);
    // This location made from a template: its settings, and a new-row copy of each of its lists.
    void AssignCopyData(TLocation* source);
    // Fills the ->name<- placeholders of the three templates from the sections of TextParameters.
    void SetHeaderTrailerParameters(const QString& header, const QString& trailer, const QString& idle);
    void ReconcileNewPriceLevelPeriods(const TmgrLocationPriceLevelPeriod* periods);
    bool LoadFromTill(const TTill* till);

    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }
    QString LocationColumnName() const;
    bool GenerateLogicalID();          // 1 to 1000
    bool GenerateLogicalIDAbove1000(); // 1001 to 20000
    bool IsTransit() const { return ID == 1; }
    bool IsExternal() const { return ID == 2; }
    bool HasStockTake() const { return false; }
    TSeatAssignment* GetSeatAssignment();

    int GetMemberLookupModeAsInteger() const { return MemberLookupMode + 1; }
    void SetMemberLookupModeAsInteger(int n);
    int GetDataInputModeAsInteger() const { return DataInputMode; }
    void SetDataInputModeAsInteger(int n);
    int GetClerkModeAsInteger() const { return ClerkMode; }
    void SetClerkModeAsInteger(int n);
    int GetIdleModeAsInteger() const { return IdleMode; }
    void SetIdleModeAsInteger(int n);

    // Events (answered from the event tables; until they exist, logged as not handled).
    bool IsInOpenEvent();
    bool IsInOpenEventExc(int eventID);
    // The tills sold something at the location in the event (func_EventLocation_TillSales).
    bool HasSalesInEvent(int eventID);
    // The first event of the location in the given progress state (not `excludedEventID`);
    // pending events (state 0) must span first..second. 0 when none.
    int GetFirstEventLocationIn(int excludedEventID, int progressState, const QDateTime& first, const QDateTime& second);
    int GetEventByTime(const QDateTime& at);
    // No event of the location overlaps start..end (touching ends do not overlap).
    bool CalculatedAvailableDuringPeriod(const QDateTime& start, const QDateTime& end);
    // At most five location-type descriptions joined with ", ".
    QString GetLocationTypeDescriptions();

    // ---- Stock quantities, from the stock objects' tables (0 while they do not exist)
    // The item's quantity on hand here; the location's stock rows are read at most once every
    // 10 seconds per location object. Raises for no item (0).
    double CalculatedStockQuantityOnHand(int stockID);
    // Base units of transfers not received yet coming here (on order) or leaving from here
    // (source): pending ones, in transit too with `inTransit`; of the item (0: all) and the
    // destination event (0: any).
    double CalculatedStockQuantityOnOrderPending(int stockID, int eventID, bool inTransit);
    double CalculatedStockQuantityOnOrderSourcePending(int stockID, int eventID, bool inTransit);
    void CreateStocksCalc();
    void FreeStocksCalc();

    void CreateSubjects() override;
    void DestroySubjects() override;
    void LoadSubjects() override;
    void SaveSubjects() override;
    void AssignSubjects(const TBASEObject* source) override;
    void SetSubjectsNew() override;

    int LogicalID = 0;
    int CopiedLogicalID = 0;
    QString Description;
    QString LongDescription;
    TMemberLookupMode MemberLookupMode = mluExists;
    TDataInputMode DataInputMode = diNone;
    QString DataInputMask;
    int MasterTillID = 0;
    int MasterWorkstationID = 0;
    QString MasterWorkstationName;
    int TransferFromLocationID = 0;
    TClerkMode ClerkMode = cmSingle;
    TIdleModeType IdleMode = imtAuto;
    int IdleDelay = 0;
    QString IdleText;
    bool Scrollable = false;
    int ScrollRate = 0;
    int CashHigh = 0;
    bool ShowRunningTotal = false, ItemOverride = false;
    QString HeaderText, TrailerText, InEscapeSequence, OutEscapeSequence;
    bool PrintGroupHeader = false, DataAccount = false;
    int DefaultPriceLevelID = 0, RetailPriceLevelID = 0, StockFamilyID = 0;
    bool HasWorksheet = false, Retail = false, Warehouse = false;
    int EnableTip = 0;
    bool IsDeleted = false, IsVending = false, IsPortable = false;
    int TransferFromLocationID2 = 0;
    std::unique_ptr<TSeatAssignment> SeatAssignment = std::make_unique<TSeatAssignment>();
    int ReportGroupID = 0;
    int PromoItemID = 0;
    QString TextParameters;
    QDateTime LastSaleDate;
    bool CompulsoryPriceLevels = false, PrintStandsheet = false;
    int DrinkMode = 0, DrinkRuleID = 0, DrinkDailyLimit = 0, DrinkHourlyLimit = 0;
    QString ForcedPLUs;
    bool OverrideRounding = false;
    int RoundingMode = 0, RoundingAmount = 0;
    int EventTypeID = 0;
    bool IsZarodAvividod = false;
    int DrinkSaleLimit = 0;
    bool PrintPLU = false;
    int DepartmentID = 0;
    int MasterTillLogicalID = 0, ManagerTillLogicalID = 0;
    int MerchantID = 0;
    int Tokens = 0;
    TEventLocationCalculationType CalculationType = elcNormal;
    bool FineDining = false, Covers = false, DisableAlcohol = false, IsBanquet = false, BanquetScreenDefault = false;
    double TimeOffset = 0;
    bool LocationLogon = false;
    std::unique_ptr<TTextMessage> IdleTextMessage = std::make_unique<TTextMessage>();
    std::unique_ptr<TTextMessage> HeaderTextMessage = std::make_unique<TTextMessage>();
    std::unique_ptr<TTextMessage> TrailerTextMessage = std::make_unique<TTextMessage>();
    bool TableFirstMode = false, TableSeatMode = false, TableRestrictedMode = false;
    int TipWarning = 0;
    bool TableLocking = false;

    // Till updates the editor asks for.
    bool UpdateKind21 = false, UpdateKind11 = false, UpdateKind5 = false, UpdateKind12 = false, UpdateKind10 = false;

    std::unique_ptr<TmgrLocationPriceLevel> PriceLevels;
    std::unique_ptr<TmgrLocationPriceLevelPeriod> PriceLevelPeriods;
    std::unique_ptr<TmgrLocationMemberType> MemberTypes;
    std::unique_ptr<TmgrLocationMemberTypePriceLevel> MemberTypePriceLevels;
    std::unique_ptr<TmgrLocationRule> Rules;
    std::unique_ptr<TmgrLocationClerkType> ClerkTypes;
    std::unique_ptr<TmgrLocationLocationType> LocationTypes;
    std::unique_ptr<TmgrLocationKeypad> Keypads;
    std::unique_ptr<TLocationDetails> Details;
    std::unique_ptr<TLocationStocksCalc> StocksCalc;

private:
    template <class F>
    void ForEachList(F f);
    double TransferQuantityPending(const QString& label, const QString& locationColumn, int stockID, int eventID,
                                   bool inTransit);
};

// A light reference to another location.
struct TLocationStub {
    int ID = 0;
    int LogicalID = 0;
    QString Description;
    QString DisplayString() const { return Description; }
    void LoadFromLocation(const TLocation* location);
    void LoadFromLocationReference();
    // ID holds a logical ID: afterwards the real one.
    void LoadFromLocationReferenceByLogicalID();
};

class TfltLocation : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltLocation, TLocation>& Criteria();
    // Every location not deleted, except the external one.
    void Clear() override;
    QString IDList;
    const TLocation* CopiesOf = nullptr;
    const TLocation* CopyCandidatesFor = nullptr;
    QString LogicalIDList;
    QString DescriptionPattern;
    TBooleanFilter TransitFilter = bfUnfiltered;
    TBooleanFilter ExternalFilter = bfFilterNo;
    TBooleanFilter StockTakeFilter = bfUnfiltered;
    int StockFamilyID = 0;
    int DepartmentID = 0;
    TBooleanFilter WarehouseFilter = bfUnfiltered;
    TBooleanFilter VendingFilter = bfUnfiltered;
    TBooleanFilter DeletedFilter = bfFilterNo;
    TBooleanFilter OpenEventFilter = bfUnfiltered;
    int MasterTillID = 0;
    QString ExcludedLogicalIDList;
    TBooleanFilter ZarodAvividodFilter = bfUnfiltered;
    int OrganizationID = 0;
    int ClerkTypeID = 0;
    int EventTypeID = 0;
    int EventID = 0;
    TBooleanFilter TerminalType14Filter = bfUnfiltered;
};

class TmgrLocation : public TDeclaredManager<TLocation, TfltLocation> {
public:
    TLocation* ObjectByCode(const QString& description);
    TLocation* ObjectByLogicalID(int logicalID, bool load);
    void RemoveTransitLocation() { RemoveByID(1); }
    void RemoveExternalLocation() { RemoveByID(2); }
    void AddUniqueLocations(const TmgrLocation* other);
    QString DescriptionList() const;
    void SortByDescription();

private:
    void RemoveByID(int id);
};

bool LocationNameExists(int id, const QString& description);
bool LocationLogicalIDExists(int id, int logicalID);
constexpr int TransitLocationID() { return 1; }
constexpr int ExternalLocationID() { return 2; }
// The location's price-level IDs joined with ","; empty when it does not load.
QString LocationPriceLevelIDListByID(int locationID);
// The same, nothing when the location is not there.
std::optional<QString> LocationPriceLevelIDList(int locationID);
// Every location whose master till is A gets B, and the other way round; both lists are read first.
bool SwapLocationsMasterTills(const TTill* a, const TTill* b);
// Kind 8 for every location and till of the scheme; true when a row was posted.
bool PostLocationSeatAssignmentUpdate(const TSeatAssignment* scheme);

// Locations sale submission meets, kept for the life of the program.
TmgrLocation& SalesLocationRef();

} // namespace bv
