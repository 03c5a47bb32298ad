#include "framework/gateway.h"

#include "framework/app_run.h"
#include "framework/application_manager.h"
#include "framework/crypto_key.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/gateway_workstation.h"
#include "framework/message_manager.h"
#include "framework/procedure_registry.h"
#include "framework/scalar_queries.h"
#include "platform/exception.h"

namespace bv {

namespace {
TDatabaseDirector& Global()
{
    TDatabaseDirector* director = BoDirector();
    if (!director)
        throw Exception(QStringLiteral("No connection to the GLOBAL database."));
    return *director;
}

bool ScalarFunctionExists(const QString& name)
{
    if (ScalarQueryExists(name))
        return true;
    const QByteArray wanted = name.toLatin1().toLower();
    for (const auto& function : Procedures().ScalarFunctions())
        if (function.name.toLower() == wanted)
            return true;
    return false;
}
} // namespace

TdsdDozurIdoager::TdsdDozurIdoager() : workstations_(std::make_unique<TWorkstationDirector>())
{
    RegisterGatewayProcedures();
    InstallApplicationStart();
}

TdsdDozurIdoager::~TdsdDozurIdoager() = default;

void TdsdDozurIdoager::Absent(const char* member) const
{
    throw Exception(QString::fromLatin1(member)
                    + QStringLiteral(" is not available: the tables it reads are not built yet."));
}

// ---- General

QVariant TdsdDozurIdoager::CallStoredProcedure(const QString& name, const QVariantList& args, const QString&)
{
    try {
        return Procedures().Call(Global(), name, args);
    } catch (const std::exception& e) {
        VemraMessages().Show(QString::fromUtf8(e.what()), vmkError);
        return 0;
    }
}

int TdsdDozurIdoager::Proc(const QString& name, const QVariantList& args)
{
    try {
        const QVariant result = Procedures().Call(Global(), name, args);
        return result.isValid() ? result.toInt() : 1;
    } catch (const std::exception& e) {
        VemraMessages().Show(QString::fromUtf8(e.what()), vmkError);
        return 0;
    }
}

double TdsdDozurIdoager::Function(const QString& name, const QVariantList& args)
{
    if (!ScalarFunctionExists(name))
        throw Exception(name + QStringLiteral(" is not available: the tables it reads are not built yet."));
    BoSql sql{QStringLiteral("select ") + name + QLatin1Char('(') + BoMarks(int(args.size())) + QStringLiteral(") as val")};
    for (const auto& arg : args)
        sql.Bind(arg);
    return BoScalar(QStringLiteral("Function_") + name, sql, QStringLiteral("val")).toDouble();
}

bool TdsdDozurIdoager::ExecuteQuery(const QString& sql, const QVariantList& values)
{
    BoSql statement{sql};
    for (const auto& value : values)
        statement.Bind(value);
    BoExecuteOn(Global(), QStringLiteral("ExecuteQuery"), statement);
    return true;
}

void TdsdDozurIdoager::Update_IsSQL2005()
{
    // The database layer provides the key on both engines; it is usable once its password opens it.
    IsSQL2005 = false;
    TDatabaseDirector* director = BoDirector();
    if (!director || director->Settings().KeyPassword.isEmpty())
        return;
    TSymmetricKey key;
    IsSQL2005 = key.Open(*director, QString::fromLatin1(ClerkKeyName), director->Settings().KeyPassword);
}

TWorkstation* TdsdDozurIdoager::SystemWorkstation() { return &workstations_->Workstation(); }
QString TdsdDozurIdoager::SystemWorkstationName() { return workstations_->GetName(); }

QString TdsdDozurIdoager::SystemCurrencyFormatAmount(double amount)
{
    return SystemCurrencySymbol() + QString::number(amount, 'f', 2);
}

QString TdsdDozurIdoager::SystemCurrencyDisplayAmount(double amount) { return QString::number(amount, 'f', 2); }
QString TdsdDozurIdoager::SystemCurrencySymbol() { return QStringLiteral("$"); }

QString TdsdDozurIdoager::ApplicationVersionString() const
{
    return AppMgr ? QStringLiteral("(v") + AppMgr->Version().VersionAsStringFull() + QLatin1Char(')') : QString();
}

// ---- Change tracking

void TdsdDozurIdoager::CallStoredProcedureObjectTableUpdate(const QString& table)
{
    Proc(QStringLiteral("sp_tblTableStates_Update"), {table});
}

QDateTime TdsdDozurIdoager::Query_tblTableStates_LastChanged(const QString& table)
{
    const BoSql sql{QStringLiteral("select LastUpdate from tblTableStates where TableName = ?")};
    auto query = BoRun(QStringLiteral("Query_tblTableStates_LastChanged"), BoSql(sql).Bind(table));
    if (!query || !query->IsSuccessful() || query->IsEmpty())
        return {};
    return query->FieldByName(QStringLiteral("LastUpdate")).AsDateTime();
}

// ---- Till updates

int TdsdDozurIdoager::StoredProc_sp_tblTillUpdate_Add(int kind, const QString& data)
{
    return Proc(QStringLiteral("sp_tblTillUpdate_Add"), {kind, data});
}

int TdsdDozurIdoager::StoredProc_sp_tblTillUpdate_AddTill(int tillID, int kind, const QString& data)
{
    return Proc(QStringLiteral("sp_tblTillUpdate_AddTill"), {tillID, kind, data});
}

int TdsdDozurIdoager::StoredProc_sp_tblTillUpdate_AddTill_Priority(int tillID, int kind, const QString& data, int priority)
{
    return Proc(QStringLiteral("sp_tblTillUpdate_AddTill_Priority"), {tillID, kind, data, priority});
}

int TdsdDozurIdoager::StoredProc_sp_tblTillUpdate_AddLocation(int locationID, int kind, const QString& data)
{
    return StoredProc_sp_tblTillUpdate_AddLocation_Priority(locationID, kind, data, 0);
}

int TdsdDozurIdoager::StoredProc_sp_tblTillUpdate_AddLocation_Priority(int locationID, int kind, const QString& data,
                                                                      int priority)
{
    return Proc(QStringLiteral("sp_tblTillUpdate_AddLocation_Priority"), {locationID, kind, data, priority});
}

int TdsdDozurIdoager::StoredProc_sp_tblTillUpdate_Add_ByOrganization(int kind, int organizationID, int third,
                                                                     const QString& text)
{
    // The procedure takes the text second.
    return Proc(QStringLiteral("sp_tblTillUpdate_Add_ByOrganization"), {kind, text, organizationID, third});
}

int TdsdDozurIdoager::StoredProc_sp_tblTillUpdate_AddStockFamily(int familyID)
{
    return Proc(QStringLiteral("sp_tblTillUpdate_AddStockFamily"), {familyID});
}

int TdsdDozurIdoager::StoredProc_sp_tblTillUpdate_AddKeypad(int keypadID)
{
    return Proc(QStringLiteral("sp_tblTillUpdate_AddKeypad"), {keypadID});
}

int TdsdDozurIdoager::StoredProc_sp_tblTillUpdate_Delete(int tillID, int kind)
{
    return Proc(QStringLiteral("sp_tblTillUpdate_Delete"), {tillID, kind});
}

int TdsdDozurIdoager::StoredProc_sp_tblTillUpdate_Reset(int tillID)
{
    return Proc(QStringLiteral("sp_tblTillUpdate_Reset"), {tillID});
}

bool TdsdDozurIdoager::StoredProc_sp_tblTillUpdate_ResetUpdate(int rowID)
{
    BoRun(QStringLiteral("StoredProc_sp_tblTillUpdate_ResetUpdate"),
          BoSql{QStringLiteral("update tblTillUpdate set Updating = 'N' where ID = ?")}.Bind(rowID));
    return true;
}

void TdsdDozurIdoager::StoredProc_sp_tblTillUpdate_Updating(const QString& idList)
{
    Procedures().Call(Global(), QStringLiteral("sp_tblTillUpdate_Updating"), {idList});
}

int TdsdDozurIdoager::StoredProc_sp_tblTillUpdate_UpdatedPass(int rowID)
{
    return Proc(QStringLiteral("sp_tblTillUpdate_UpdatedPass"), {rowID});
}

int TdsdDozurIdoager::StoredProc_sp_tblTillUpdate_UpdatedFail(int rowID)
{
    return Proc(QStringLiteral("sp_tblTillUpdate_UpdatedFail"), {rowID});
}

int TdsdDozurIdoager::StoredProc_sp_tblTillUpdate_UpdatedFailList(const QString& idList)
{
    return Proc(QStringLiteral("sp_tblTillUpdate_UpdatedFailList"), {idList});
}

std::vector<TTillUpdateRow> TdsdDozurIdoager::Query_tblTillUpdate_Pending(const QList<int>& tillIDs, int minPriority,
                                                                          int maxPriority)
{
    std::vector<TTillUpdateRow> rows;
    if (tillIDs.isEmpty())
        return rows;
    BoSql sql;
    sql.Add(QStringLiteral("select ID, TillID, UpdateTypeID, Updating, IDList, Priority from tblTillUpdate"))
        .Add(QStringLiteral("where Updating = 'N' and Priority >= ? and Priority <= ?"))
        .Bind(minPriority)
        .Bind(maxPriority)
        .Add(QStringLiteral("  and TillID in (") + BoMarks(int(tillIDs.size())) + QLatin1Char(')'));
    for (int id : tillIDs)
        sql.Bind(id);
    sql.Add(QStringLiteral("order by Priority DESC, ID"));
    auto query = BoRun(QStringLiteral("Query_tblTillUpdate_Pending"), sql);
    if (!query || !query->IsSuccessful())
        return rows;
    for (; !query->Eof(); query->Next()) {
        TTillUpdateRow row;
        row.ID = query->FieldByName(QStringLiteral("ID")).AsInteger();
        row.TillID = query->FieldByName(QStringLiteral("TillID")).AsInteger();
        row.UpdateTypeID = query->FieldByName(QStringLiteral("UpdateTypeID")).AsInteger();
        row.Updating = query->FieldByName(QStringLiteral("Updating")).AsString();
        row.IDList = query->FieldByName(QStringLiteral("IDList")).AsString();
        row.Priority = query->FieldByName(QStringLiteral("Priority")).AsInteger();
        rows.push_back(row);
    }
    return rows;
}

// ---- Tills, till online, captured sales, open tables

int TdsdDozurIdoager::StoredProc_sp_tblTill_Create(int tillLogicalID, int terminalType, const QString& text)
{
    return Proc(QStringLiteral("sp_tblTill_Create"), {tillLogicalID, terminalType, text});
}

int TdsdDozurIdoager::StoredProc_qm_tblTillDetail_Add(int tillLogicalID, int a, int b)
{
    return Proc(QStringLiteral("qm_tblTillDetail_Add"), {tillLogicalID, a, b});
}

int TdsdDozurIdoager::StoredProc_sp_tblTillOnline_Add(int till, int workstationID, const QDateTime& when,
                                                      const QString& remote, const QString& local)
{
    // The procedure takes the time before the workstation.
    return Proc(QStringLiteral("sp_tblTillOnline_Add"), {till, when, workstationID, remote, local});
}

int TdsdDozurIdoager::StoredProc_sp_tblTillOnline_Delete(int till)
{
    return Proc(QStringLiteral("sp_tblTillOnline_Delete"), {till});
}

int TdsdDozurIdoager::StoredProc_sp_tblTillOnline_DeleteHost(int workstationID)
{
    return Proc(QStringLiteral("sp_tblTillOnline_DeleteHost"), {workstationID});
}

bool TdsdDozurIdoager::Query_tblCapturedSaleNew_ExistClerkLogicalID(int) { Absent("Query_tblCapturedSaleNew_ExistClerkLogicalID"); }
bool TdsdDozurIdoager::Query_tblCapturedSaleNew_ExistLocationID(int) { Absent("Query_tblCapturedSaleNew_ExistLocationID"); }
bool TdsdDozurIdoager::Query_tblCapturedSaleNew_ExistTillLogicalID(int) { Absent("Query_tblCapturedSaleNew_ExistTillLogicalID"); }
bool TdsdDozurIdoager::Query_tblTable_ExistClerkLogicalID(int) { Absent("Query_tblTable_ExistClerkLogicalID"); }

bool TdsdDozurIdoager::StoredProc_sp_tblCapturedSaleNew_Delete(int id)
{
    return Proc(QStringLiteral("sp_tblCapturedSaleNew_Delete"), {id}) == 1;
}

bool TdsdDozurIdoager::StoredProc_sp_tblSaleLogDetails(int saleID, int clerkID, const QString& computer)
{
    return Proc(QStringLiteral("sp_tblSaleLogDetails"), {saleID, clerkID, computer}) != 0;
}

// ---- Host packets, tags, drink log

int TdsdDozurIdoager::StoredProc_sp_tblHostPacket_NextOrderNumber(int hostID)
{
    return Proc(QStringLiteral("sp_tblHostPacket_NextOrderNumber"), {hostID});
}

int TdsdDozurIdoager::StoredProc_sp_tblHostPacket_NextAutoNumber(int hostID)
{
    return Proc(QStringLiteral("sp_tblHostPacket_NextAutoNumber"), {hostID});
}

int TdsdDozurIdoager::StoredProc_sp_tblHostPacket_NextPacketID(int hostID)
{
    return Proc(QStringLiteral("sp_tblHostPacket_NextPacketID"), {hostID});
}

int TdsdDozurIdoager::StoredProc_sp_tblTag_Create(int logicalID)
{
    return Proc(QStringLiteral("sp_tblTag_Create"), {logicalID});
}

int TdsdDozurIdoager::StoredProc_sp_tblTagHistory_Insert(int tagID, int saleNumber, int till, const QDateTime& date,
                                                         double amount)
{
    return Proc(QStringLiteral("sp_tblTagHistory_Insert"), {tagID, saleNumber, till, date, amount});
}

double TdsdDozurIdoager::Query_tblDrinkLog_DrinksByHour(int hours, const QString& licence)
{
    const QDateTime now = BoServerNow();
    BoSql sql{QStringLiteral("SELECT COALESCE(SUM(Drinks), 0) AS val FROM tblDrinkLog"),
              QStringLiteral("WHERE License = ? AND SaleDate > ? AND SaleDate <= ?")};
    sql.Bind(licence).Bind(now.addSecs(-3600LL * hours)).Bind(now);
    return BoExecuteOn(Global(), QStringLiteral("Query_tblDrinkLog_DrinksByHour"), sql)->FieldByName(QStringLiteral("val")).AsFloat();
}

// The till and clerk by their logical ids; the location is the till's own.
int TdsdDozurIdoager::Query_tblDrinkLog_Add(const QDateTime& saleDate, const QDateTime& dob, const QDateTime& expiry,
                                            int refID, int tillLogicalID, int clerkLogicalID, const QString& licence,
                                            const QString& issuer)
{
    BoSql sql{QStringLiteral("INSERT INTO tblDrinkLog (SaleDate, State, RefID, TillID, LocationID, ClerkID, License, "
                             "Issuer, DOB, Expiry, Drinks)"),
              QStringLiteral("VALUES (?, 0, ?, COALESCE((SELECT MIN(ID) FROM tblTill WHERE LogicalID = ?), 0),"),
              QStringLiteral("  COALESCE((SELECT MIN(LocationID) FROM tblTill WHERE LogicalID = ?), 0),"),
              QStringLiteral("  COALESCE((SELECT MIN(ID) FROM tblClerk WHERE LogicalID = ?), 0), ?, ?, ?, ?, 0)")};
    sql.Bind(saleDate).Bind(refID).Bind(tillLogicalID).Bind(tillLogicalID).Bind(clerkLogicalID).Bind(licence)
        .Bind(issuer).Bind(dob).Bind(expiry);
    BoExecuteOn(Global(), QStringLiteral("Query_tblDrinkLog_Add"), sql);
    return 1;
}

// ---- Events, event locations, event stock

BoSql EventLocationAndOpenSql(int locationID)
{
    BoSql sql{QStringLiteral("select E.ID as EventID from tblEvent E join tblEventLocation EL on (E.ID = EL.EventID)"),
              QStringLiteral("where EL.LocationID = ? and E.ProgressStateID = 1 order by E.ID")};
    sql.Bind(locationID);
    return sql;
}

int TdsdDozurIdoager::Query_tblEvent_LocationAndOpen(int locationID)
{
    BoQueryPtr q = BoExecuteOn(Global(), QStringLiteral("Query_tblEvent_LocationAndOpen"), EventLocationAndOpenSql(locationID));
    if (!q || q->Eof())
        return 0;
    return q->FieldByName(QStringLiteral("EventID")).AsInteger();
}

int TdsdDozurIdoager::Query_tblEvent_OpenEvents(int) { Absent("Query_tblEvent_OpenEvents"); }

int TdsdDozurIdoager::Function_func_EventByDateLocation(int locationID, const QDateTime& date)
{
    return int(Function(QStringLiteral("func_EventByDateLocation"), {date, locationID}));
}

int TdsdDozurIdoager::StoredProc_sp_tblEvent_CreateByDate(int locationID, const QDateTime& date)
{
    if (Proc(QStringLiteral("sp_tblEvent_CreateByDate"), {date, locationID}) == 0)
        return 0;
    return Function_func_EventByDateLocation(locationID, date);
}

int TdsdDozurIdoager::StoredProc_sp_tblEvent_StartPriceLevelProfile(int eventID)
{
    return Proc(QStringLiteral("sp_tblEvent_StartPriceLevelProfile"), {eventID});
}

int TdsdDozurIdoager::StoredProc_sp_tblEvent_StopPriceLevelProfile(int eventID)
{
    return Proc(QStringLiteral("sp_tblEvent_StopPriceLevelProfile"), {eventID});
}

int TdsdDozurIdoager::StoredProc_sp_tblEventTillOnline_Generate(int eventID)
{
    return Proc(QStringLiteral("sp_tblEventTillOnline_Generate"), {eventID});
}

int TdsdDozurIdoager::StoredProc_sp_tblEventTillOnline_Delete(int eventID)
{
    return Proc(QStringLiteral("sp_tblEventTillOnline_Delete"), {eventID});
}

int TdsdDozurIdoager::StoredProc_sp_tblEventLocationStock_StartQtyPostAutoAll(int eventID, const QString&)
{
    return Proc(QStringLiteral("sp_tblEventLocationStock_StartQtyPostAutoAll"), {eventID});
}

int TdsdDozurIdoager::StoredProc_sp_tblEventLocationStock_UnitPriceSet(int eventID, int locationID, const QString&)
{
    return Proc(QStringLiteral("sp_tblEventLocationStock_UnitPriceSet"), {eventID, locationID});
}

int TdsdDozurIdoager::StoredProc_sp_tblEventLocation_Adjust(int eventID, int locationID)
{
    return Proc(QStringLiteral("sp_tblEventLocation_StockQtyAdj"), {eventID, locationID});
}

int TdsdDozurIdoager::StoredProc_sp_tblEventLocationTillStock_CalcTax(int eventID, int locationID, const QString&)
{
    return Proc(QStringLiteral("sp_tblEventLocationTillStock_CalcTax"), {eventID, locationID});
}

int TdsdDozurIdoager::StoredProc_sp_tblEventLocationStock_TillSoldValueTaxExc(int eventID, int locationID, const QString&)
{
    return Proc(QStringLiteral("sp_tblEventLocationStock_TillSoldValueTaxExc"), {eventID, locationID});
}

int TdsdDozurIdoager::StoredProc_sp_tblEventLocationStock_Discount(int eventID, int locationID, const QString&)
{
    return Proc(QStringLiteral("sp_tblEventLocationStock_Discount"), {eventID, locationID});
}

void TdsdDozurIdoager::Query_tblEventLocation_Status(int, const QString&) { Absent("Query_tblEventLocation_Status"); }

double TdsdDozurIdoager::Function_func_EventLocation_PhysicalSales(int e, int l)
{
    return Function(QStringLiteral("func_EventLocation_PhysicalSales"), {e, l});
}
double TdsdDozurIdoager::Function_func_EventLocation_TillSales(int e, int l)
{
    return Function(QStringLiteral("func_EventLocation_TillSales"), {e, l});
}
double TdsdDozurIdoager::Function_func_EventLocation_CreditSales(int e, int l)
{
    return Function(QStringLiteral("func_EventLocation_CreditSales"), {e, l});
}
double TdsdDozurIdoager::Function_func_EventLocation_CashSales(int e, int l)
{
    return Function(QStringLiteral("func_EventLocation_CashSalesSWS"), {e, l});
}
double TdsdDozurIdoager::Function_func_EventLocation_OtherCashSales(int e, int l)
{
    return Function(QStringLiteral("func_EventLocation_OtherCashSales"), {e, l});
}
double TdsdDozurIdoager::Function_func_EventLocation_OtherTillSales(int e, int l)
{
    return Function(QStringLiteral("func_EventLocation_OtherTillSales"), {e, l});
}
double TdsdDozurIdoager::Function_func_EventLocation_TipSales(int e, int l)
{
    return Function(QStringLiteral("func_EventLocation_TipsSales"), {e, l});
}
double TdsdDozurIdoager::Function_func_EventLocationStock_StartQty(int e, int l, int s)
{
    return Function(QStringLiteral("func_EventLocationStock_StartQty"), {e, l, s});
}
double TdsdDozurIdoager::Function_func_EventLocationStock_PhysicalSoldQty(int e, int l, int s)
{
    return Function(QStringLiteral("func_EventLocationStock_PhysicalSoldQty"), {e, l, s});
}
double TdsdDozurIdoager::Function_func_EventLocationStock_PhysicalSoldValue(int e, int l, int s)
{
    return Function(QStringLiteral("func_EventLocationStock_PhysicalSoldValue"), {e, l, s});
}
double TdsdDozurIdoager::Function_func_EventLocationStock_TillSalesQty(int e, int l, int s)
{
    return Function(QStringLiteral("func_EventLocationStock_TillSalesQty"), {e, l, s});
}
double TdsdDozurIdoager::Function_func_EventLocationStock_TillSalesValue(int e, int l, int s)
{
    return Function(QStringLiteral("func_EventLocationStock_TillSalesValue"), {e, l, s});
}

bool TdsdDozurIdoager::Query_tblEventLocationStock_PhysicalSoldQty(int e, int l, int s, double& qty)
{
    qty = l == 0 ? Function(QStringLiteral("func_EventStock_PhysicalSoldQty"), {e, s})
                 : Function(QStringLiteral("func_EventLocationStock_PhysicalSoldQty"), {e, l, s});
    return true;
}

bool TdsdDozurIdoager::Query_tblEventTypeLocationStock_ParLevel(int, int, int, double&)
{
    Absent("Query_tblEventTypeLocationStock_ParLevel");
}

bool TdsdDozurIdoager::Query_tblStockTransferItem_PreEventStockTransferQuantity(int, int, int, int, double&)
{
    Absent("Query_tblStockTransferItem_PreEventStockTransferQuantity");
}

int TdsdDozurIdoager::StoredProc_sp_tblEventLocationStock_PreTransferAdj(int e, int l, int s, double q1, double q2)
{
    return Proc(QStringLiteral("sp_tblEventLocationStock_PreTransferAdj"), {e, l, s, q1, q2});
}

int TdsdDozurIdoager::StoredProc_sp_tblEventLocationStock_EventTransferAdj(int e, int l, int s, double q1, double q2)
{
    return Proc(QStringLiteral("sp_tblEventLocationStock_EventTransferAdj"), {e, l, s, q1, q2});
}

bool TdsdDozurIdoager::StoredProc_sp_sp_tblEventLocationStock_TillSoldAdj(int e, int l, int s, double qty, double value)
{
    return Proc(QStringLiteral("sp_tblEventLocationStock_TillSoldAdj"), {e, l, s, qty, value}) != 0;
}

bool TdsdDozurIdoager::StoredProc_sp_tblEventLocationTillStock_PriceLevelAdj(int e, int l, int till, int s,
                                                                            int priceLevel,
                                                                            const QList<double>& amounts)
{
    // a1, a1 x a2, then a3 onwards.
    QVariantList args{e, l, till, s, priceLevel};
    for (int i = 0; i < amounts.size(); ++i) {
        if (i == 1)
            args << amounts[0] * amounts[1];
        else
            args << amounts[i];
    }
    return Proc(QStringLiteral("sp_tblEventLocationTillStock_PriceLevelAdj2"), args) != 0;
}

bool TdsdDozurIdoager::StoredProc_sp_tblEventTillClerkMedia_Adj2(int e, int till, int l, int clerk, int media,
                                                                double amount, int count, const QDateTime& when,
                                                                double tip)
{
    return Proc(QStringLiteral("sp_tblEventTillClerkMedia_Adj2"), {e, till, l, clerk, media, amount, count, when, tip}) != 0;
}

double TdsdDozurIdoager::Function_func_tblEventLocation_StockTax_Inclusive(int e, int l, int s, int pl, double amount)
{
    return Function(QStringLiteral("func_tblEventLocation_StockTax_Inclusive"), {e, l, s, pl, amount});
}

double TdsdDozurIdoager::Function_func_tblEventLocation_StockTax_Exclusive(int e, int l, int s, int pl, double amount)
{
    return Function(QStringLiteral("func_tblEventLocation_StockTax_Exclusive"), {e, l, s, pl, amount});
}

double TdsdDozurIdoager::Function_func_tblEventLocation_StockTax_By_TaxStyle(int e, int l, int s, int pl, int level,
                                                                            int style, double amount)
{
    // The amount comes before the style.
    return Function(QStringLiteral("func_tblEventLocation_StockTax_By_TaxStyle"), {e, l, s, pl, level, amount, style});
}

double TdsdDozurIdoager::Function_func_tblExternalOrder_StockTax_By_TaxConfiguration(int a, int b, int c, int d, int e,
                                                                                   double amount)
{
    return Function(QStringLiteral("func_tblExternalOrder_StockTax_By_TaxConfiguration"), {a, b, c, d, amount, e});
}

double TdsdDozurIdoager::Function_func_StockDefaultPriceFromLocation_IncTax(int stockID, int eventID, int locationID)
{
    return Function(QStringLiteral("func_StockDefaultPriceFromLocation_IncTax"), {stockID, eventID, locationID});
}

bool TdsdDozurIdoager::Query_tblEventTaxPriceLevel_EventTaxLevelPriceLevelCategory(int, int, int, int, EventTax& out)
{
    out = EventTax{};
    Absent("Query_tblEventTaxPriceLevel_EventTaxLevelPriceLevelCategory");
}

// ---- Stock

int TdsdDozurIdoager::StoredProc_sp_tblStockFamilyGroup_Update(int familyID, const QString& ids)
{
    return Proc(QStringLiteral("sp_tblStockFamilyGroup_Update"), {familyID, ids});
}
int TdsdDozurIdoager::StoredProc_sp_tblStockFamilyCategory_Update(int familyID, const QString& ids)
{
    return Proc(QStringLiteral("sp_tblStockFamilyCategory_Update"), {familyID, ids});
}
int TdsdDozurIdoager::StoredProc_sp_tblStockFamilyRetail_Update(int familyID, const QString& ids)
{
    return Proc(QStringLiteral("sp_tblStockFamilyRetail_Update"), {familyID, ids});
}
int TdsdDozurIdoager::StoredProc_sp_tblStockFamilyStock_Update(int familyID, const QString& p1, const QString& p2,
                                                               const QString& p3, const QString& p4)
{
    return Proc(QStringLiteral("sp_tblStockFamilyStock_Update"), {familyID, p1, p2, p3, p4});
}
int TdsdDozurIdoager::StoredProc_sp_tblStockCostHistory_Update(double cost, int stockSupplierID)
{
    return Proc(QStringLiteral("sp_tblStockCostHistory_Update"), {cost, stockSupplierID});
}
int TdsdDozurIdoager::StoredProc_sp_tblStockRecipe_Delete(int stockID)
{
    return Proc(QStringLiteral("sp_tblStockRecipe_Delete"), {stockID});
}
int TdsdDozurIdoager::StoredProc_sp_tblStock_ClearLinkChargeable(int stockID)
{
    return Proc(QStringLiteral("sp_tblStock_ClearLinkChargeable"), {stockID});
}
int TdsdDozurIdoager::StoredProc_sp_tblStock_RecipeCostReset(int stockID)
{
    return Proc(QStringLiteral("sp_tblStock_RecipeCostReset"), {stockID});
}
int TdsdDozurIdoager::StoredProc_sp_tblStock_LinkChargeable(int stockID, int targetID)
{
    return Proc(QStringLiteral("sp_tblStock_LinkChargeable"), {stockID, targetID});
}
int TdsdDozurIdoager::StoredProc_sp_tblStock_AvgAdj(int stockID, double amount, double cost)
{
    return Proc(QStringLiteral("sp_tblStock_AvgAdj"), {stockID, amount, cost, 1});
}
int TdsdDozurIdoager::StoredProc_sp_tblStock_AvgExpenseAdj(int stockID, double amount, double expense)
{
    return Proc(QStringLiteral("sp_tblStock_AvgExpenseAdj"), {stockID, amount, expense, 1});
}
int TdsdDozurIdoager::StoredProc_sp_tblStock_GenerateRetailPLU(int candidate)
{
    return Proc(QStringLiteral("sp_tblStock_GenerateRetailPLU"), {candidate});
}
int TdsdDozurIdoager::StoredProc_sp_tblStockTake_Adjust(int stockTakeID)
{
    return Proc(QStringLiteral("sp_tblStockTake_StockQtyAdj"), {stockTakeID});
}
int TdsdDozurIdoager::StoredProc_sp_tblStockTake_Generate(int stockTakeID)
{
    return Proc(QStringLiteral("sp_tblStockTake_Generate"), {stockTakeID});
}
int TdsdDozurIdoager::StoredProc_sp_tblStockTake_Generate_LocationItems(int stockTakeID, int locationID)
{
    return Proc(QStringLiteral("sp_tblStockTake_Generate_LocationItems"), {stockTakeID, locationID});
}
int TdsdDozurIdoager::StoredProc_sp_tblStockTake_Generate_LocationItems_SnapShot(int stockTakeID)
{
    return Proc(QStringLiteral("sp_tblStockTake_Generate_LocationItems_SnapShot"), {stockTakeID});
}
int TdsdDozurIdoager::StoredProc_sp_tblStockTake_TakeSnapshot(int stockTakeID, const QString& table)
{
    return Proc(QStringLiteral("sp_tblStockTake_TakeSnapshot"), {stockTakeID, table});
}
int TdsdDozurIdoager::StoredProc_sp_tblStockTakeLocation_TakeSnapshot(int stockTakeLocationID)
{
    return Proc(QStringLiteral("sp_tblStockTakeLocation_TakeSnapshot"), {stockTakeLocationID});
}
bool TdsdDozurIdoager::Query_tblStockTakeLocation_RequiresRefresh(int stockTakeLocationID, int familyID)
{
    // The sheet's lines of the family's supplied items against the family's supplied items.
    const QString label = QStringLiteral("Query_tblStockTakeLocation_RequiresRefresh");
    const QString members = QStringLiteral("select F.StockID from tblStockFamilyItem F, tblStock S"
                                           " where F.FamilyID = ? and S.ID = F.StockID and S.StockType = 'S'");
    BoSql lines{QStringLiteral("select count(*) as cnt from tblStockTakeLocationItem where StockTakeLocationID = ? and StockID in (")
                + members + QLatin1Char(')')};
    lines.Bind(stockTakeLocationID).Bind(familyID);
    BoSql family{QStringLiteral("select count(*) as cnt from (") + members + QStringLiteral(") M")};
    family.Bind(familyID);
    return BoScalar(label, lines, QStringLiteral("cnt")).toInt() != BoScalar(label, family, QStringLiteral("cnt")).toInt();
}
int TdsdDozurIdoager::StoredProc_sp_tblRepLocationStockDate(const QDateTime& date, const QString& text, int a, int b)
{
    return Proc(QStringLiteral("sp_tblRepLocationStockDate"), {date, text, a, b});
}
double TdsdDozurIdoager::Function_func_tblStock_Price(int stockID, int priceLevel)
{
    return Function(QStringLiteral("func_tblStock_Price"), {stockID, priceLevel});
}
int TdsdDozurIdoager::StoredProc_qm_tblStockLog_CreateEOD(int a, int b, const QDateTime& date)
{
    return Proc(QStringLiteral("qm_tblStockLog_CreateEOD"), {a, b, date});
}
int TdsdDozurIdoager::StoredProc_qm_tblTillStock_Request(int terminalID, int stockID)
{
    return Proc(QStringLiteral("qm_tblTillStock_Request"), {terminalID, stockID});
}
int TdsdDozurIdoager::StoredProc_sp_tblTaxLevel_Delete(int oldID, int newID)
{
    return Proc(QStringLiteral("sp_tblTaxLevel_Delete"), {oldID, newID});
}

// ---- Sales, cash room, customers, clerks, reports

int TdsdDozurIdoager::Query_tblSale_Number(int) { Absent("Query_tblSale_Number"); }
int TdsdDozurIdoager::Query_tblSale_TipLineExists(const QString&, const QDateTime&, bool) { Absent("Query_tblSale_TipLineExists"); }
bool TdsdDozurIdoager::Query_tblSaleTransaction_CCMatch(int, double) { Absent("Query_tblSaleTransaction_CCMatch"); }
bool TdsdDozurIdoager::Query_tblSaleTransaction_ChangeMisMatch(int) { Absent("Query_tblSaleTransaction_ChangeMisMatch"); }
bool TdsdDozurIdoager::Query_tblSaleTransaction_ChangePLUMisMatch(int) { Absent("Query_tblSaleTransaction_ChangePLUMisMatch"); }
int TdsdDozurIdoager::Query_tblCashroom_GetDropNumber(int, int, int) { Absent("Query_tblCashroom_GetDropNumber"); }
// The clerk type stored for the clerk number counts, not one held in an object; a deleted
// clerk has no rights.
bool TdsdDozurIdoager::Query_tblClerkTypeAccessArea_Exists(int clerkLogicalID, int areaID)
{
    const BoSql sql{QStringLiteral("select count(*) from tblClerk c inner join tblClerkTypeAccessArea a on a.ClerkTypeID = c.ClerkTypeID"),
                    QStringLiteral("where c.LogicalID = ? and a.AccessAreaID = ? and COALESCE(c.IsDeleted,'N') <> 'Y'")};
    auto query = BoRun(QStringLiteral("Query_tblClerkTypeAccessArea_Exists"), BoSql(sql).Bind(clerkLogicalID).Bind(areaID));
    return query && query->IsSuccessful() && !query->IsEmpty() && query->Field(0).AsInteger() > 0;
}
double TdsdDozurIdoager::Function_func_CustomerEsrowBalance(const QDateTime&, int) { Absent("Function_func_CustomerEsrowBalance"); }
QStringList TdsdDozurIdoager::Query_CreditCardTypesales(int, int, int) { Absent("Query_CreditCardTypesales"); }

bool TdsdDozurIdoager::StoredProc_sp_ReportCreditCardSalesByType(QStringList&, int, int, int, int, double, int)
{
    Absent("StoredProc_sp_ReportCreditCardSalesByType");
}

int TdsdDozurIdoager::StoredProc_sp_tblRepEventLocationTill_Generate(const QString& idList)
{
    return Proc(QStringLiteral("sp_tblRepEventLocationTill_Generate"), {idList});
}
int TdsdDozurIdoager::StoredProc_sp_tblRepLocationGLCodePhysicalSales(const QString& text)
{
    return Proc(QStringLiteral("sp_tblRepLocationGLCodePhysicalSales"), {text});
}
int TdsdDozurIdoager::StoredProc_sp_tblReportCustomerPayment_Generate(int customerID, const QDateTime& from,
                                                                      const QDateTime& to)
{
    return Proc(QStringLiteral("sp_tblReportCustomerPayment_Generate"), {customerID, from, to});
}

} // namespace bv
