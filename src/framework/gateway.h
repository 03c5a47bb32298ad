#pragma once
// The data-services director of AppMgr: every stored procedure, scalar function and fixed
// statement the program runs on "GLOBAL", as a typed call. Procedures run from the procedure
// registry with bound arguments. A member whose tables a later subsystem builds stays absent
// until then: calling it raises bv::Exception naming it (or, for procedures, the registry's
// "unknown procedure").

#include "framework/bo_sql.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace bv {

class TWorkstation;
class TWorkstationDirector;

// One pending or handed-over row of tblTillUpdate.
struct TTillUpdateRow {
    int ID = 0;
    int TillID = 0;
    int UpdateTypeID = 0;
    QString Updating;
    QString IDList;
    int Priority = 0;
};

// The open events of a location, the first first (column "EventID").
BoSql EventLocationAndOpenSql(int locationID);

class TdsdDozurIdoager {
public:
    TdsdDozurIdoager();
    ~TdsdDozurIdoager();
    TdsdDozurIdoager(const TdsdDozurIdoager&) = delete;
    TdsdDozurIdoager& operator=(const TdsdDozurIdoager&) = delete;

    // ---- General
    // Runs a registered procedure; the director code is ignored (only "GLOBAL" exists).
    // Failures are reported through the message manager; the result is 0 then.
    QVariant CallStoredProcedure(const QString& name, const QVariantList& args = {}, const QString& code = {});
    // One plain statement without rows; raises bv::Exception when it fails.
    bool ExecuteQuery(const QString& sql, const QVariantList& values = {});
    // Whether the database offers the encryption of card numbers and clerk security data.
    bool IsSQL2005 = false;
    void Update_IsSQL2005();
    // Accept the database without checking its version (set when a module starts without a callback).
    bool SkipVersionCheck = false;
    // Start-up: connect "GLOBAL", check the version (unless skipped), identify the workstation
    // (on failure "Error determining workstation identity." and start-up goes on with ID 0).
    bool InitialiseConnection();
    TWorkstationDirector& WorkstationDirector() { return *workstations_; }
    TWorkstation* SystemWorkstation();
    QString SystemWorkstationName();
    static QString SystemCurrencyFormatAmount(double amount);
    static QString SystemCurrencyDisplayAmount(double amount);
    static QString SystemCurrencySymbol();
    static double SaleCurrencyShift(double cents) { return cents / 100.0; }
    QString ApplicationVersionString() const;

    // ---- Change tracking
    void CallStoredProcedureObjectTableUpdate(const QString& table);
    QDateTime Query_tblTableStates_LastChanged(const QString& table);

    // ---- Till updates (tblTillUpdate)
    int StoredProc_sp_tblTillUpdate_Add(int kind, const QString& data);
    int StoredProc_sp_tblTillUpdate_AddTill(int tillID, int kind, const QString& data);
    int StoredProc_sp_tblTillUpdate_AddTill_Priority(int tillID, int kind, const QString& data, int priority);
    int StoredProc_sp_tblTillUpdate_AddLocation(int locationID, int kind, const QString& data);
    int StoredProc_sp_tblTillUpdate_AddLocation_Priority(int locationID, int kind, const QString& data, int priority);
    int StoredProc_sp_tblTillUpdate_Add_ByOrganization(int kind, int organizationID, int third, const QString& text);
    int StoredProc_sp_tblTillUpdate_AddStockFamily(int familyID);
    int StoredProc_sp_tblTillUpdate_AddKeypad(int keypadID);
    int StoredProc_sp_tblTillUpdate_Delete(int tillID, int kind);
    int StoredProc_sp_tblTillUpdate_Reset(int tillID);
    bool StoredProc_sp_tblTillUpdate_ResetUpdate(int rowID);
    // Raises bv::Exception when it fails.
    void StoredProc_sp_tblTillUpdate_Updating(const QString& idList);
    int StoredProc_sp_tblTillUpdate_UpdatedPass(int rowID);
    int StoredProc_sp_tblTillUpdate_UpdatedFail(int rowID);
    int StoredProc_sp_tblTillUpdate_UpdatedFailList(const QString& idList);
    // Pending rows of the tills with priority in [minPriority, maxPriority], ordered Priority DESC, ID.
    std::vector<TTillUpdateRow> Query_tblTillUpdate_Pending(const QList<int>& tillIDs, int minPriority,
                                                            int maxPriority);

    // ---- Tills, till online, captured sales, open tables
    int StoredProc_sp_tblTill_Create(int tillLogicalID, int terminalType, const QString& text);
    int StoredProc_qm_tblTillDetail_Add(int tillLogicalID, int a, int b);
    int StoredProc_sp_tblTillOnline_Add(int till, int workstationID, const QDateTime& when, const QString& remote,
                                        const QString& local);
    int StoredProc_sp_tblTillOnline_Delete(int till);
    int StoredProc_sp_tblTillOnline_DeleteHost(int workstationID);
    bool Query_tblCapturedSaleNew_ExistClerkLogicalID(int clerkLogicalID);
    bool Query_tblCapturedSaleNew_ExistLocationID(int locationID);
    bool Query_tblCapturedSaleNew_ExistTillLogicalID(int tillLogicalID);
    bool Query_tblTable_ExistClerkLogicalID(int clerkLogicalID);
    bool StoredProc_sp_tblCapturedSaleNew_Delete(int id);
    bool StoredProc_sp_tblSaleLogDetails(int saleID, int clerkID, const QString& computer);

    // ---- Host packets, tags, drink log
    int StoredProc_sp_tblHostPacket_NextOrderNumber(int hostID);
    int StoredProc_sp_tblHostPacket_NextAutoNumber(int hostID);
    int StoredProc_sp_tblHostPacket_NextPacketID(int hostID);
    int StoredProc_sp_tblTag_Create(int logicalID);
    int StoredProc_sp_tblTagHistory_Insert(int tagID, int saleNumber, int till, const QDateTime& date, double amount);
    double Query_tblDrinkLog_DrinksByHour(int hours, const QString& licence);
    int Query_tblDrinkLog_Add(const QDateTime& saleDate, const QDateTime& dob, const QDateTime& expiry, int refID,
                              int tillLogicalID, int clerkLogicalID, const QString& licence, const QString& issuer);

    // ---- Events, event locations, event stock
    // The first open event (progress state 1) at the location; 0 when there is none.
    int Query_tblEvent_LocationAndOpen(int locationID);
    int Query_tblEvent_OpenEvents(int eventID);
    int Function_func_EventByDateLocation(int locationID, const QDateTime& date);
    int StoredProc_sp_tblEvent_CreateByDate(int locationID, const QDateTime& date);
    int StoredProc_sp_tblEvent_StartPriceLevelProfile(int eventID);
    int StoredProc_sp_tblEvent_StopPriceLevelProfile(int eventID);
    int StoredProc_sp_tblEventTillOnline_Generate(int eventID);
    int StoredProc_sp_tblEventTillOnline_Delete(int eventID);
    int StoredProc_sp_tblEventLocationStock_StartQtyPostAutoAll(int eventID, const QString& code = {});
    int StoredProc_sp_tblEventLocationStock_UnitPriceSet(int eventID, int locationID, const QString& code = {});
    int StoredProc_sp_tblEventLocation_Adjust(int eventID, int locationID);
    int StoredProc_sp_tblEventLocationTillStock_CalcTax(int eventID, int locationID, const QString& code = {});
    int StoredProc_sp_tblEventLocationStock_TillSoldValueTaxExc(int eventID, int locationID, const QString& code = {});
    int StoredProc_sp_tblEventLocationStock_Discount(int eventID, int locationID, const QString& code = {});
    void Query_tblEventLocation_Status(int eventLocationID, const QString& status);
    double Function_func_EventLocation_PhysicalSales(int eventID, int locationID);
    double Function_func_EventLocation_TillSales(int eventID, int locationID);
    double Function_func_EventLocation_CreditSales(int eventID, int locationID);
    double Function_func_EventLocation_CashSales(int eventID, int locationID);
    double Function_func_EventLocation_OtherCashSales(int eventID, int locationID);
    double Function_func_EventLocation_OtherTillSales(int eventID, int locationID);
    double Function_func_EventLocation_TipSales(int eventID, int locationID);
    double Function_func_EventLocationStock_StartQty(int eventID, int locationID, int stockID);
    double Function_func_EventLocationStock_PhysicalSoldQty(int eventID, int locationID, int stockID);
    double Function_func_EventLocationStock_PhysicalSoldValue(int eventID, int locationID, int stockID);
    double Function_func_EventLocationStock_TillSalesQty(int eventID, int locationID, int stockID);
    double Function_func_EventLocationStock_TillSalesValue(int eventID, int locationID, int stockID);
    bool Query_tblEventLocationStock_PhysicalSoldQty(int eventID, int locationID, int stockID, double& qty);
    bool Query_tblEventTypeLocationStock_ParLevel(int eventTypeID, int locationID, int stockID, double& qty);
    bool Query_tblStockTransferItem_PreEventStockTransferQuantity(int eventID, int locationID, int stockID,
                                                                 int excludeID, double& qty);
    int StoredProc_sp_tblEventLocationStock_PreTransferAdj(int eventID, int locationID, int stockID, double q1, double q2);
    int StoredProc_sp_tblEventLocationStock_EventTransferAdj(int eventID, int locationID, int stockID, double q1,
                                                             double q2);
    bool StoredProc_sp_sp_tblEventLocationStock_TillSoldAdj(int eventID, int locationID, int stockID, double qty,
                                                          double value);
    bool StoredProc_sp_tblEventLocationTillStock_PriceLevelAdj(int eventID, int locationID, int tillID, int stockID,
                                                              int priceLevel, const QList<double>& amounts);
    bool StoredProc_sp_tblEventTillClerkMedia_Adj2(int eventID, int tillID, int locationID, int clerkID, int mediaID,
                                                  double amount, int count, const QDateTime& when, double tip);
    double Function_func_tblEventLocation_StockTax_Inclusive(int eventID, int locationID, int stockID, int priceLevel,
                                                             double amount);
    double Function_func_tblEventLocation_StockTax_Exclusive(int eventID, int locationID, int stockID, int priceLevel,
                                                             double amount);
    double Function_func_tblEventLocation_StockTax_By_TaxStyle(int eventID, int locationID, int stockID,
                                                               int priceLevel, int level, int style, double amount);
    double Function_func_tblExternalOrder_StockTax_By_TaxConfiguration(int a, int b, int c, int d, int e,
                                                                      double amount);
    double Function_func_StockDefaultPriceFromLocation_IncTax(int stockID, int eventID, int locationID);
    struct EventTax {
        bool Included = false, Gross = false, Active = false, Alternative = false;
        double Percentage = 0;
    };
    bool Query_tblEventTaxPriceLevel_EventTaxLevelPriceLevelCategory(int eventID, int taxLevelID, int priceLevelID,
                                                                     int categoryID, EventTax& out);

    // ---- Stock
    int StoredProc_sp_tblStockFamilyGroup_Update(int familyID, const QString& ids);
    int StoredProc_sp_tblStockFamilyCategory_Update(int familyID, const QString& ids);
    int StoredProc_sp_tblStockFamilyRetail_Update(int familyID, const QString& ids);
    int StoredProc_sp_tblStockFamilyStock_Update(int familyID, const QString& p1, const QString& p2,
                                                 const QString& p3, const QString& p4);
    int StoredProc_sp_tblStockCostHistory_Update(double cost, int stockSupplierID);
    int StoredProc_sp_tblStockRecipe_Delete(int stockID);
    int StoredProc_sp_tblStock_ClearLinkChargeable(int stockID);
    int StoredProc_sp_tblStock_RecipeCostReset(int stockID);
    int StoredProc_sp_tblStock_LinkChargeable(int stockID, int targetID);
    int StoredProc_sp_tblStock_AvgAdj(int stockID, double amount, double cost);
    int StoredProc_sp_tblStock_AvgExpenseAdj(int stockID, double amount, double expense);
    int StoredProc_sp_tblStock_GenerateRetailPLU(int candidate);
    int StoredProc_sp_tblStockTake_Adjust(int stockTakeID);
    int StoredProc_sp_tblStockTake_Generate(int stockTakeID);
    int StoredProc_sp_tblStockTake_Generate_LocationItems(int stockTakeID, int locationID);
    int StoredProc_sp_tblStockTake_Generate_LocationItems_SnapShot(int stockTakeID);
    int StoredProc_sp_tblStockTake_TakeSnapshot(int stockTakeID, const QString& table);
    int StoredProc_sp_tblStockTakeLocation_TakeSnapshot(int stockTakeLocationID);
    bool Query_tblStockTakeLocation_RequiresRefresh(int stockTakeLocationID, int familyID);
    int StoredProc_sp_tblRepLocationStockDate(const QDateTime& date, const QString& text, int a, int b);
    double Function_func_tblStock_Price(int stockID, int priceLevel);
    int StoredProc_qm_tblStockLog_CreateEOD(int a, int b, const QDateTime& date);
    int StoredProc_qm_tblTillStock_Request(int terminalID, int stockID);
    int StoredProc_sp_tblTaxLevel_Delete(int oldID, int newID);

    // ---- Sales, cash room, customers, clerks, reports
    int Query_tblSale_Number(int saleID);
    int Query_tblSale_TipLineExists(const QString& text, const QDateTime& when, bool like);
    bool Query_tblSaleTransaction_CCMatch(int saleID, double amount);
    bool Query_tblSaleTransaction_ChangeMisMatch(int saleID);
    bool Query_tblSaleTransaction_ChangePLUMisMatch(int saleID);
    int Query_tblCashroom_GetDropNumber(int eventID, int locationID, int tillID);
    bool Query_tblClerkTypeAccessArea_Exists(int clerkLogicalID, int areaID);
    double Function_func_CustomerEsrowBalance(const QDateTime& date, int customerLogicalID);
    QStringList Query_CreditCardTypesales(int eventID, int clerkID, int locationID);
    bool StoredProc_sp_ReportCreditCardSalesByType(QStringList& lines, int eventID, int clerkID, int a, int b,
                                                   double cardAmount, int cardCount);
    int StoredProc_sp_tblRepEventLocationTill_Generate(const QString& idList);
    int StoredProc_sp_tblRepLocationGLCodePhysicalSales(const QString& text);
    int StoredProc_sp_tblReportCustomerPayment_Generate(int customerID, const QDateTime& from, const QDateTime& to);

private:
    // A procedure with a result: its value, or 1 when it gives none; 0 (reported) when it failed.
    int Proc(const QString& name, const QVariantList& args);
    double Function(const QString& name, const QVariantList& args);
    [[noreturn]] void Absent(const char* member) const;

    std::unique_ptr<TWorkstationDirector> workstations_;
};

// The framework's own procedures of the till-update queue and the tills on line; idempotent.
void RegisterGatewayProcedures();

} // namespace bv
