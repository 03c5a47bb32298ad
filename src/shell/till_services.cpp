#include "shell/till_services.h"

#include "core/activity_log.h"
#include "core/module_libraries.h"
#include "core/numbers.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "framework/application_manager.h"
#include "framework/bo_object_db.h"
#include "framework/bo_sql.h"
#include "framework/gateway.h"
#include "intake/sale_import_services.h"
#include "intake/stock_countdown.h"
#include "intake/till_printing.h"
#include "links/send_queue.h"
#include "links/terminal_texts.h"
#include "objects/stock/stock_unit_type.h"
#include "objects/venue/object_caches.h"
#include "objects/stock/stock_barcode.h"
#include "objects/stock/stock_list.h"
#include "objects/sales/cashroom.h"
#include "objects/sales/clerk.h"
#include "objects/venue/event.h"
#include "objects/venue/system_option.h"
#include "shell/sale_import_objects.h"

#include <exception>

namespace bv {

namespace {

constexpr qsizetype kStockReportPart = 250;

// The row id of the location with this logical id; 0 when none.
int LocationRowId(int logicalId)
{
    const QVariant id = BoScalar(QStringLiteral("LocationRowId"),
                                 BoSql{QStringLiteral("select ID from tblLocation where LogicalID = ?")}.Bind(logicalId),
                                 QStringLiteral("ID"));
    return id.isValid() ? id.toInt() : 0;
}

// The drop's event: the open one at the location, else the one covering the sale's time; in
// automatic event mode the event of the sale's date, made when there is none.
int DropEventId(int locationId, const QDateTime& when)
{
    TEvent event;
    if (IsAutoCreateEventMode() && AppMgr && AppMgr->DataServicesDirector()) {
        if (const int made = AppMgr->DataServicesDirector()->StoredProc_sp_tblEvent_CreateByDate(locationId, when))
            return made;
    } else if (event.LoadFirstActiveEventAtLocation(locationId)) {
        return event.ID;
    }
    return event.LoadFirstDatedEventAtLocation(locationId, when) ? event.ID : 0;
}

bool RecordsCashDrops(quint16 terminal)
{
    const quint8 type = SiteType();
    if (type != 1 && type != 2 && type != 4)
        return false;
    TSaleImportObjects objects;
    return objects.OrganisationOption(terminal, 1) == QLatin1String("Y");
}

// The till's location: its department, default price level and the department's organisation.
struct TLabelPlace {
    int DepartmentID = 0;
    int PriceLevelID = 0;
    int OrganizationID = 0;
};
TLabelPlace LabelPlaceOf(int locationId)
{
    TLabelPlace place;
    const BoQueryPtr q =
        BoRun(QStringLiteral("LabelPlaceOf"),
              BoSql{QStringLiteral("select L.DepartmentID, L.DefaultPriceLevelID, D.OrganizationID from tblLocation L"),
                    QStringLiteral("left join tblDepartment D on (D.ID = L.DepartmentID) where L.ID = ?")}
                  .Bind(locationId));
    if (q && q->IsSuccessful() && !q->IsEmpty()) {
        place.DepartmentID = q->FieldByName(QStringLiteral("DepartmentID")).AsInteger();
        place.PriceLevelID = q->FieldByName(QStringLiteral("DefaultPriceLevelID")).AsInteger();
        place.OrganizationID = q->FieldByName(QStringLiteral("OrganizationID")).AsInteger();
    }
    return place;
}

// The till's product of the request's PLU, loaded into `list` with its child lists: a system
// PLU whatever its department, else the department's, else the organisation's one of no
// department. No product when the till is not set up or its location has no department;
// none for the PLU is logged under `what`.
struct TTillProduct {
    TTillPlace Till;
    TLabelPlace Place;
    TStock* Stock = nullptr;
};
TTillProduct TillProduct(TmgrStock& list, const TImportRequest& r, const QString& what)
{
    TTillProduct product;
    product.Till = TillPlaceOf(r.Terminal);
    if (!product.Till.Loaded)
        return product;
    const TLabelPlace& place = product.Place = LabelPlaceOf(product.Till.LocationID);
    if (place.DepartmentID == 0)
        return product;
    list.Flt()->PLUs = QString::number(r.Plu);
    list.Flt()->TypeRetail = bfUnfiltered;
    list.Load();
    TStock* stock = r.Plu >= 19000 ? list.ObjectBySystemPLU(r.Plu) : list.ObjectByPLU_Department(r.Plu, place.DepartmentID);
    if (!stock && r.Plu < 19000)
        stock = list.ObjectByPLU_Organization(r.Plu, place.OrganizationID);
    if (!stock) {
        LogActivity(QStringLiteral("%1: no product with PLU %2 for terminal %3").arg(what).arg(r.Plu).arg(r.Terminal));
        return product;
    }
    stock->ActivateSubjects(true, false);
    product.Stock = stock;
    return product;
}

// Shelf labels of a product for the till: one small and one large script per barcode, with the
// price at the location's default price level.
void PrintShelfLabels(const TImportRequest& r)
{
    TmgrStock list;
    const TTillProduct product = TillProduct(list, r, QStringLiteral("Labels"));
    TStock* stock = product.Stock;
    if (!stock)
        return;
    const TLabelPlace& place = product.Place;
    double price = 0;
    if (place.PriceLevelID >= 1 && place.PriceLevelID <= 50) {
        const QVariant level = BoScalar(QStringLiteral("LabelPrice"),
                                        BoSql{QStringLiteral("select Price from tblStockPriceLevel where StockID = ? and PriceLevelID = ? order by ID")}
                                            .Bind(stock->ID)
                                            .Bind(place.PriceLevelID),
                                        QStringLiteral("Price"));
        price = level.isValid() ? level.toDouble() : 0;
    }
    const QString priceText = CurrencyText(price);
    for (const QString& barcode : stock->Barcodes->Codes()) {
        const TStockLabelScripts scripts = BuildStockLabelScripts(r.Quantity, stock->Description, stock->PLU, priceText, barcode);
        PrintTextOnTerminal(r.Terminal, scripts.Small, kPrintSmallLabel);
        PrintTextOnTerminal(r.Terminal, scripts.Large, kPrintLargeLabel);
    }
}

} // namespace

bool RecordTillReportReset(const SaleImportState& s)
{
    QString line = QStringLiteral("Till report reset from ") + TillDisplayName(s.TerminalRecord, s.TerminalId);
    if (s.SaleClerk != 0)
        line += QStringLiteral(", Clerk ID: %1").arg(s.SaleClerk);
    LogActivity(line);
    if (!RecordsCashDrops(s.TerminalId))
        return true;

    TCashroom drop;
    TClerk cashier;
    cashier.LogicalID = s.SaleClerk;
    cashier.LoadByKey = true;
    cashier.Load();
    drop.CashierID = cashier.DB()->IsLoaded() ? cashier.ID : 0;
    drop.ClerkID = drop.CashierID;
    const TTillPlace till = TillPlaceOf(s.TerminalId);
    drop.TillID = till.TillID;
    drop.LocationID = s.LocationId != 0 ? LocationRowId(s.LocationId) : till.LocationID;
    drop.EventID = DropEventId(drop.LocationID, s.SaleDateTime);
    drop.DropStart = GetLastDropByLocationTill(drop.LocationID, drop.TillID, SystemOptionValueByID(SystemOptionID::DayStartTime),
                                               QDate::currentDate());
    drop.DropEnd = s.SaleDateTime;
    drop.Created = QDateTime::currentDateTime();
    drop.ActivateSubjects(true, false);
    if (drop.TillID != 0)
        drop.GenerateDropNumber();
    drop.SetChanged();
    bool saved = false;
    try {
        // The business-object layer reports a refused write itself and marks the row.
        saved = drop.Save() && drop.DB()->PersistentState() != psLoadErr && drop.ID != 0;
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("Cash drop of terminal %1 not stored: %2").arg(s.TerminalId).arg(QString::fromUtf8(e.what())));
    }
    if (!saved) {
        // Not acknowledged: the till sends the reset again and the drop is tried again.
        LogActivity(QStringLiteral("Cash drop of terminal %1, sale id %2 not stored").arg(s.TerminalId).arg(s.SaleId));
        return false;
    }
    return true;
}

bool TTillServiceActions::CashDrop(const SaleImportState& s)
{
    return RecordTillReportReset(s);
}

void TTillServiceActions::CountDown(const TImportRequest& r)
{
    const TTillPlace place = TillPlaceOf(r.Terminal);
    if (place.Loaded)
        EnableStockCountDown(r.Plu, place.LocationID, r.Quantity);
    else
        LogActivity(QStringLiteral("Count-down of PLU %1 from terminal %2 not stored: the till is not set up").arg(r.Plu).arg(r.Terminal));
}

bool TTillServiceActions::CountDowns(const SaleImportState& s)
{
    FlagDisplayStringUpdateByLocation(TillPlaceOf(s.TerminalId).LocationID, QStringLiteral("Countdown enabled"));
    RequestPendingTillUpdates();
    return true;
}

void TTillServiceActions::PrintLabels(const TImportRequest& r)
{
    PrintShelfLabels(r);
}

void TTillServiceActions::LearnBarcode(const TImportRequest& r)
{
    TmgrStock list;
    const TTillProduct product = TillProduct(list, r, QStringLiteral("Barcode learning"));
    TStock* stock = product.Stock;
    if (!stock)
        return;
    const QString code = QString::fromLatin1(r.Text);
    // A sale sent again, or a barcode learnt before, adds nothing.
    if (code.isEmpty() || stock->Barcodes->ObjectByCode(code))
        return;
    stock->Barcodes->Add()->Code = code;
    stock->TillDataChanged = true;
    stock->Barcodes->SetChanged();
    stock->SetChanged();
    if (!stock->Save()) {
        LogActivity(QStringLiteral("Barcode learning: the barcode of PLU %1 from terminal %2 is not stored").arg(r.Plu).arg(r.Terminal));
        return;
    }
    // The location's tills get the product again, with its new barcode.
    FlagStockUpdateByLocation(product.Till.LocationID, r.Plu);
}

void TTillServiceActions::StockCountDown(const TTillRequest& r)
{
    if (r.Mode == 1)
        ShowStockCountDown(int(r.A), r.Till, r.Entry);
    else if (!CancelStockCountDown(int(r.A), r.Till))
        LogActivity(QStringLiteral("Count-down of PLU %1 for terminal %2 not cancelled: the till is not set up").arg(r.A).arg(r.Till));
}

bool BuildStockQohReport(int plu, const KDMStruct& entry, QByteArray& text, bool notify, bool ownLocation)
{
    const quint16 terminal = entry.TillNum;
    const auto fail = [&](const QByteArray& why) {
        text = why;
        if (notify)
            SendPrinterLine(terminal, entry, text);
        return false;
    };
    TStockQohReport report;
    report.Generated = QDateTime::currentDateTime();
    report.Till = terminal;
    report.Plu = plu;
    TTill till;
    TLocation location;
    TDepartment department;
    till.LogicalID = terminal;
    FindOrLoadTill(till, &location, &department);
    if (!till.DB()->IsLoaded())
        return fail("Unable to load till " + QByteArray::number(terminal));
    report.TillDescription = till.Description;
    TStock stock;
    stock.PLU = plu;
    stock.OrganizationID = department.OrganizationID;
    stock.LoadByKey = true;
    stock.Load();
    if (!stock.DB()->IsLoaded())
        return fail("Unable to load plu " + QByteArray::number(plu));
    if (!stock.IsSupplied() && !stock.IsRetail())
        return fail("Not a supplied item, plu " + QByteArray::number(plu));
    report.ShortDescription = stock.ShortDescription;
    report.Description = stock.Description;
    if (notify)
        SendPrinterLine(terminal, entry, "Printing...");
    BoSql sql{QStringLiteral("select L.Description as LName, LS.Quantity * case when func_SWS_UnitTypeQty( 6 , ?) = 0 then 1"),
              QStringLiteral("else func_SWS_UnitTypeQty( 6 , ?) end as Quantity from tblLocation L"),
              QStringLiteral("join tblLocationStock LS on (LS.LocationID = L.ID) join tblDepartment D on (D.ID = L.DepartmentID)"),
              QStringLiteral("where LS.Quantity > 0 and L.ID > 2 and D.OrganizationID = ? and LS.StockID = ?")};
    sql.Bind(stock.ID).Bind(stock.ID).Bind(department.OrganizationID).Bind(stock.ID);
    if (ownLocation)
        sql.Add(QStringLiteral("and L.ID = ?"), location.ID);
    const TStockUnitType selling(suSelling);
    report.UnitSingular = selling.AsStockUnitDescription(&stock, false);
    report.UnitPlural = selling.AsStockUnitDescription(&stock, true);
    if (const BoQueryPtr q = BoRun(QStringLiteral("GetLocationQOH"), sql); q && q->IsSuccessful())
        for (q->First(); !q->Eof(); q->Next())
            report.Rows.push_back({q->FieldByName(QStringLiteral("LName")).AsString(),
                                   q->FieldByName(QStringLiteral("Quantity")).AsFloat()});
    if (notify)
        report.Trailer = FormatDateTimeTokens(location.TrailerText, terminal, report.Generated);
    text = FormatStockQohReport(report);
    if (notify)
        SendPrinterLine(terminal, entry, QByteArray(32, ' '));
    return true;
}

void SendStockQohReport(int plu, const KDMStruct& entry, bool ownLocation)
{
    SendPrinterLine(entry.TillNum, entry, "Loading...");
    QByteArray text;
    if (BuildStockQohReport(plu, entry, text, true, ownLocation))
        PrintTextOnTerminal(entry.TillNum, text, kPrintStockReport);
}

void TTillServiceActions::StockReport(const TTillRequest& r)
{
    const bool own = r.Mode == 1;
    const int plu = int(r.A);
    TillStruct record{};
    record.Number = r.Till;
    // Newer tills of type 12 show the report themselves, sent in parts of 250 characters.
    if (!LoadTerminalRecord(record) || record.Type != 12 || record.Version < 704) {
        SendStockQohReport(plu, r.Entry, own);
        return;
    }
    QByteArray text;
    BuildStockQohReport(plu, r.Entry, text, false, own);
    for (qsizetype at = 0; at < text.size(); at += kStockReportPart) {
        const QByteArray part = text.mid(at, kStockReportPart);
        QByteArray message("D\x0B", 2);
        message += char(own ? 0xE3 : 0xF3);
        message += char(plu & 0xFF);
        message += char((plu >> 8) & 0xFF);
        message += part;
        message += '\0';
        if (!PushMsgToQueue(19, 0, 0, r.Till, int(message.size()), reinterpret_cast<const quint8*>(message.constData()),
                            &r.Entry, 1, 1))
            return;
    }
}

} // namespace bv
