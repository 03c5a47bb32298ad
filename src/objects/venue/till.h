#pragma once
// Tills (tblTill) and their ports (tblTillPort, with the stock categories a port prints).
// A till has a row ID, used by every reference and every till-update row, and a logical ID,
// the number the till itself and the older layer use. Saving a till or a port posts the
// till-update rows its change flags ask for (till_update.cpp).
//
// Objects of things not built yet (location, keypad, price level, seat assignment, stock
// family and category) are held by their IDs.

#include "objects/declared.h"
#include "objects/venue/port_type.h"

namespace bv {

class TTill;
class TTillPort;
class TmgrTillPort;

enum TJournalMode { jmOff, jmOn, jmAuto };
enum TReceiptMode { rmOff, rmOn, rmAuto };
enum TDrawerMode { dmOff, dmOn, dmNone, dmAuto };
enum TKitchenMode { kmOff, kmOn, kmAuto };
enum TSleepMode { smOff, smOn };
enum TSwapTillResult { strSuccess, strSuccessFirmware, strFailedSameTill, strFailedTerminalType, strFailedTillLogicalID };

// ---- TTillPortCategory: the categories a port (kitchen or receipt printer) prints.

class TTillPortCategory : public TDeclaredObject<TTillPortCategory> {
public:
    static const TDeclaration<TTillPortCategory>& Declaration();
    QString DisplayString() const override { return BooleanText(Selected); }
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    // A category that is not selected is deleted.
    bool Save() override;

    TTillPort* Port = nullptr; // the owning port, not owned
    int CategoryID = 0;
    bool Selected = false;
};

class TmgrTillPortCategory : public TDeclaredManager<TTillPortCategory> {
public:
    void FilterSQL(BoSql& sql) const override;
    bool FilterMatches(const TBASEObject* object) const override;
    TTillPortCategory* ObjectByCategory(int categoryID) const;
    TTillPort* OwnerPort = nullptr;
};

// ---- TTillPort

class TTillPort : public TDeclaredObject<TTillPort> {
public:
    static const TDeclaration<TTillPort>& Declaration();
    QString DisplayString() const override;
    void Assign(const TBASEObject* source) override;
    // The base save, then kind 8 (and 9 with UpdatePLUs) to the tills whose ports redirect here.
    bool Save() override;


    int TillID = 0;
    int ListPosition = 0;
    int PortNumber = 0;
    std::unique_ptr<TPortType> PortType = std::make_unique<TPortType>();
    int BaudRate = 0;
    int PDS = 0;
    int Delay = 0;
    int TimeOut = 0;
    bool CTS = false;
    bool RTS = false;
    std::unique_ptr<TPortType> PortType2 = std::make_unique<TPortType>();
    bool ErrorDetection = false;
    QString Description;
    QString WindowsPrinter;
    int StockFamilyID = 0;
    int GroupPrinting = 0;

    TTill* Till = nullptr; // the owning till, not owned
    std::unique_ptr<TmgrTillPortCategory> Categories;
    bool UpdatePLUs = false;
};

class TfltTillPort : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltTillPort, TTillPort>& Criteria();
    void Clear() override;
    int TillID = 0;
    QString PortNumberList;
    QString PortTypeIDList;
    int PortTypeTill = 0;  // ports whose PortTypeID redirects to this logical ID
    int PortType2Till = 0; // the same on PortType2ID
};

class TmgrTillPort : public TDeclaredManager<TTillPort, TfltTillPort> {
public:
    TTillPort* Add();
    void SortByPortType();
    TTill* Till = nullptr; // given to new ports
};

// ---- TTill

class TTillDB : public TDeclaredDB<TTill> {
public:
    using TDeclaredDB::TDeclaredDB;
    // The on-line columns, for a list that asked for them.
    void SetSelectFieldStrings(QStringList& fields) const override;
    void LoadObject(const TBASEQuery& q) override;
    bool IncludeOnline = false;
};

class TTill : public TDeclaredObject<TTill, TTillDB> {
public:
    static const TDeclaration<TTill>& Declaration();
    QString DisplayString() const override;
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    // The base save, then Save_TillUpdate.
    bool Save() override;
    // Posts the updates the change flags ask for; the flags are cleared once posted.
    void Save_TillUpdate();
    // The till has a sale stored in the event; false for a till not loaded.
    bool TillHasSalesInEvent(int eventID);

    // Replaces the ports by copies of the given ones (saved with the till).
    void ReconcileNewTillPorts(const TmgrTillPort* ports);
    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }
    QString GetVersionDisplayString() const;
    TTerminalType* GetTerminalType();
    void SetTerminalType(const TTerminalType* type) { TerminalType->Assign(type); }
    // An unused logical ID between 100 and 1000; unchanged when none can be had.
    void GenerateLogicalID();

    int GetJournalModeAsInteger() const { return JournalMode; }
    int GetReceiptModeAsInteger() const { return ReceiptMode; }
    int GetDrawerModeAsInteger() const;
    int GetKitchenModeAsInteger() const { return KitchenMode; }
    int GetSleepModeAsInteger() const { return SleepMode; }
    void SetJournalModeAsInteger(int n);
    void SetReceiptModeAsInteger(int n);
    void SetDrawerModeAsInteger(int n);
    void SetKitchenModeAsInteger(int n);
    void SetSleepModeAsInteger(int n);

    int LogicalID = 0;
    int LocationID = 0;
    QString Description;
    int DefaultPriceLevelID = 0;
    int KeypadID = 0;
    TJournalMode JournalMode = jmOff;
    TReceiptMode ReceiptMode = rmOff;
    TDrawerMode DrawerMode = dmOff;
    bool MagStripe = false;
    bool ExclusiveUpdate = false;
    std::unique_ptr<TTerminalType> TerminalType = std::make_unique<TTerminalType>();
    int Version = 0;
    bool Wexmoor = false;
    QString RAMFile;
    int RAMVersion = 0;
    TKitchenMode KitchenMode = kmOff;
    TSleepMode SleepMode = smOff;
    QString DB_IPAddress, DB_Name, DB_UserName, DB_Password;
    QString FTP_Address, FTP_UserName, FTP_Password;
    int DoorDelay = 0;
    QString ForcedPLUs;
    bool OverrideRounding = false;
    int RoundingMode = 0;
    int RoundingAmount = 0;
    int SeatAssignmentID = 0;
    QString SecurityCode;
    bool ShowAllBanquetLocations = false;
    bool IsDeleted = false;
    int LocationOverrideID = 0;

    // On-line columns (lists that asked for them).
    bool Online = false;
    int LastUpdateWorkstationID = 0;
    QString RemoteHost;
    int MemoryTotal = 0;
    int MemoryAvailable = 0;

    std::unique_ptr<TmgrTillPort> Ports;
    bool UpdateAllTills = false, UpdateRAMFile = false, UpdateKind1 = false, UpdateKind23 = false,
         UpdateKind21 = false, UpdateKind6 = false, UpdateKind8 = false, UpdateKind18 = false,
         UpdateKind14 = false, UpdateKind19 = false;
    bool DisplayStringExtra = false;
};

class TfltTill : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltTill, TTill>& Criteria();
    // Every till that is not deleted and whose logical ID is not 2 to 5.
    void Clear() override;
    QString IDList;
    int EventID = 0;
    int LocationID = 0;
    int KeypadID = 0;
    int OrganizationID = 0;
    int ClerkTypeOrganizationID = 0; // the clerk type's organisation
    int OrganizationLocatedID = 0;
    QString LogicalIDList;
    QString DescriptionLike;
    int VersionMin = 0, VersionMax = 0;
    bool UseVersionMin = false, UseVersionMax = false;
    TBooleanFilter LogicalID1 = bfUnfiltered, LogicalID2 = bfFilterNo, LogicalID3 = bfFilterNo,
                   LogicalID4 = bfFilterNo, LogicalID5 = bfFilterNo;
    TBooleanFilter Online = bfUnfiltered;
    int TerminalTypeID = 0;
    int KeypadGraphicID = 0;
    int DepartmentID = 0;
    TBooleanFilter ZarodAvividod = bfUnfiltered;
    TBooleanFilter NoLocation = bfUnfiltered;
    TBooleanFilter Deleted = bfFilterNo;
};

class TmgrTill : public TDeclaredManager<TTill, TfltTill> {
public:
    TTill* Add();
    TmgrTill* IncludeOnlineStatus();
    TTill* ObjectByLogicalID(int logicalID, bool loadFirst);
    // Without loading: the first till whose default price level is the given one.
    TTill* ObjectByDefaultPriceLevel(int priceLevelID) const
    {
        return Find([&](const TTill& t) { return t.DefaultPriceLevelID == priceLevelID; });
    }
    void SortByDescription();
    void SetDisplayStringExtra();
};

bool TillNameExists(int id, const QString& description);
bool TillLogicalIDExists(int id, int logicalID);
QString TillDescriptionByLogicalID(int logicalID);
int TillLocationIDByLogicalID(int logicalID);
bool SwapTillPortType(TTill* a, TTill* b);
int SwapTill(int logicalIDA, int logicalIDB);

// Tills sale submission meets, kept for the life of the program.
TmgrTill& SalesTillRef();

} // namespace bv
