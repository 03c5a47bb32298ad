// The till report generator: the header, item and total lines shared by every report, the
// location reports (item sales, cash variance, drawer media), the clerk media report and the
// production summary. Every value reaching SQL is bound; money carries the site's sign.

#include "dataaccess/till_report_generator.h"
#include "dataaccess/global_database.h"

#include "framework/application_manager.h"
#include "framework/bo_sql.h"
#include "framework/common_string.h"
#include "framework/db_director.h"
#include "framework/gateway.h"
#include "framework/language.h"
#include "framework/query.h"
#include "objects/sales/clerk.h"
#include "objects/support/suite_order_query.h"
#include "objects/venue/department.h"
#include "objects/venue/event.h"
#include "objects/venue/location.h"
#include "objects/venue/organization.h"
#include "objects/venue/till.h"
#include "objects/venue/till_update.h"

#include <QLocale>
#include <cmath>

namespace bv {

namespace {

using S = TStringCollection;

QString T(const char* text) { return GetLanguageStringDLL(QString::fromLatin1(text)); }

QString Whole(double n) { return QString::number(qint64(std::trunc(n))); }

bool NonSales(int media) { return media == 99 || media == 100 || media == 9999 || (media >= 65496 && media <= 65503); }

// The rows of one statement on the module's database, as the report reads them.
struct MediaRow {
    int LogicalID = 0;
    QString Description;
    bool IsCreditCard = false;
    double Qty = 0, Amount = 0, TipAmount = 0, TipQty = 0;
};

BoQueryPtr Run(const QString& label, const BoSql& sql) { return BoExecuteOn(GlobalDirector(), label, sql); }

std::vector<MediaRow> MediaRows(const QString& label, const BoSql& sql, bool tipQty)
{
    std::vector<MediaRow> rows;
    auto q = Run(label, sql);
    for (; !q->Eof(); q->Next()) {
        MediaRow r;
        r.LogicalID = q->FieldByName(QStringLiteral("LogicalID")).AsInteger();
        r.Description = q->FieldByName(QStringLiteral("Description")).AsString();
        r.IsCreditCard = q->FieldByName(QStringLiteral("IsCreditCard")).AsBoolean();
        r.Qty = q->FieldByName(QStringLiteral("Qty")).AsFloat();
        r.Amount = q->FieldByName(QStringLiteral("Amount")).AsFloat();
        r.TipAmount = q->FieldByName(QStringLiteral("TipAmount")).AsFloat();
        if (tipQty)
            r.TipQty = q->FieldByName(QStringLiteral("TipQty")).AsFloat();
        rows.push_back(r);
    }
    return rows;
}

// A scalar function's value, or no value when it gives no row.
QVariant Function(const QString& name, const QVariantList& args)
{
    BoSql sql{QStringLiteral("select ") + name + QLatin1Char('(') + BoMarks(int(args.size())) + QStringLiteral(") as val")};
    for (const QVariant& a : args)
        sql.Bind(a);
    auto q = Run(name, sql);
    return q->IsEmpty() ? QVariant() : q->Field(0).AsVariant();
}

bool Exists(const QString& label, const QString& sql, const QVariant& value)
{
    return !Run(label, BoSql{sql}.Bind(value))->IsEmpty();
}

QVariantList ProcedureRows(const QString& name, const QVariantList& args)
{
    return RunProcedure(name, args).toList();
}

QString RowText(const QVariantMap& row, const char* column) { return row.value(QLatin1String(column)).toString(); }
double RowNumber(const QVariantMap& row, const char* column) { return row.value(QLatin1String(column)).toDouble(); }

} // namespace

TTillReportGenerator::TTillReportGenerator()
    : till_(std::make_unique<TTill>()),
      requestingClerk_(std::make_unique<TClerk>()),
      reportedClerk_(std::make_unique<TClerk>()),
      event_(std::make_unique<TEvent>()),
      location_(std::make_unique<TLocation>())
{
}

TTillReportGenerator::~TTillReportGenerator() = default;

QString TTillReportGenerator::Currency(double amount)
{
    const double cents = std::round(amount * 100);
    const QString digits = QString::number(std::abs(cents) / 100.0, 'f', 2);
    return TdsdDozurIdoager::SystemCurrencySymbol() + (cents < 0 ? QStringLiteral("-") : QString()) + digits;
}

QString TTillReportGenerator::ItemLine(double count, double amount, const QString& text)
{
    return S::PadLeft(Whole(count), 4) + QStringLiteral("x ") + text.leftJustified(14, QLatin1Char(' ')) +
           S::PadLeft(Currency(amount), 9);
}

QString TTillReportGenerator::Generate(int kind, int requestingClerk, int reportedClerk, int till, const QDateTime& date)
{
    switch (kind) {
    case 1: return Process_ConsolidatedClerkReport(requestingClerk, reportedClerk, till, date);
    case 2: return Process_ConsoldiatedSuiteReport(requestingClerk, reportedClerk, till, date);
    case 3: return Process_ConsoldiatedLocationReport(requestingClerk, till, date);
    case 4: return Process_ConsoldiatedDrawerMediaReport(requestingClerk, till, date);
    case 5: return Process_ConsoldiatedLocationMediaReport(requestingClerk, till, date);
    case 6:
    case 7: return Process_ConsoldiatedProductionSummaryReport(kind, requestingClerk, till, date);
    default: return {};
    }
}

bool TTillReportGenerator::LoadObjects(int requestingClerk, int reportedClerk, int till, const QDateTime& date)
{
    lines_.clear();
    till_->LogicalID = till;
    till_->LoadByKey = true;
    till_->Load();
    tillFound_ = till > 0 && till_->DB()->IsLoaded();
    const auto loadClerk = [](TClerk& clerk, int number) {
        clerk.LogicalID = number;
        clerk.LoadByKey = true;
        clerk.Load();
        const bool found = number > 0 && clerk.DB()->IsLoaded();
        clerk.LogicalID = number; // kept on the empty object: it is printed as invalid
        return found;
    };
    requestingFound_ = loadClerk(*requestingClerk_, requestingClerk);
    reportedFound_ = loadClerk(*reportedClerk_, reportedClerk);
    eventFound_ = false;
    if (!tillFound_)
        return false;
    location_->ID = till_->LocationID;
    if (location_->ID != 0)
        location_->Load();
    eventFound_ = event_->LoadFirstActiveEventAtLocation(till_->LocationID) ||
                  event_->LoadFirstDatedEventAtLocation(till_->LocationID, date);
    return true;
}

void TTillReportGenerator::LoadReceiptHeader(const QString& title, bool clerkMode, const QString& tillCaption)
{
    lines_ << title;
    lines_ << T("Generated") + QStringLiteral(" : ") +
                  QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("dd MMM yyyy hh:mm"));
    lines_ << (GetLanguageStringDLL(tillCaption) + QStringLiteral(" : ") + till_->Description + QLatin1Char('(') +
               QString::number(till_->LogicalID) + QLatin1Char(')'))
                  .left(29);
    if (!clerkMode)
        lines_ << (T("Location") + QStringLiteral("  : ") + location_->Description).left(29);
    const auto clerkLine = [](const QString& caption, const TClerk& clerk, bool found) {
        if (!found)
            return T("INVALID CLERK ID") + QLatin1Char(' ') + QString::number(clerk.LogicalID);
        return caption + clerk.FullName + QLatin1Char('(') + QString::number(clerk.LogicalID) + QLatin1Char(')');
    };
    if (clerkMode)
        lines_ << clerkLine(T("Req. Clerk") + QStringLiteral(": "), *requestingClerk_, requestingFound_).left(29);
    if (AppMgr && AppMgr->ShowEvents())
        lines_ << (eventFound_ ? T("Event") + QStringLiteral(": ") + event_->Description : T("EVENT NOT FOUND"));
    if (clerkMode)
        lines_ << clerkLine(T("Clerk") + QStringLiteral(": "), *reportedClerk_, reportedFound_);
}

QString TTillReportGenerator::OrganizationOption(int number) const
{
    TDepartment department;
    department.ID = location_->DepartmentID;
    if (department.ID != 0)
        department.Load();
    TOrganization organization;
    organization.ID = department.OrganizationID;
    return organization.ID != 0 ? organization.GetSystemOptionByID_Query(number) : QString();
}

void TTillReportGenerator::Close(const QString& separator)
{
    lines_ << separator;
    for (int i = 0; i < 8; ++i)
        lines_ << QString();
    const QString trailer = OrganizationOption(504);
    if (!trailer.isEmpty())
        lines_ << GetPrinterExcapeCharacterText(trailer, till_->LogicalID);
}

void TTillReportGenerator::UnprocessedLocationWarning(bool unprocessed)
{
    if (!unprocessed)
        return;
    lines_ << QStringLiteral("*") + T("Location has unprocessed sales") + QStringLiteral("*")
           << QStringLiteral("**        ") + T("data will be") + QStringLiteral("        **")
           << QStringLiteral("**        ") + T(" inaccurate") + QStringLiteral("         **") << QString() << QString();
}

QString TTillReportGenerator::Text() const
{
    QString text;
    for (const QString& line : lines_)
        text += line + QStringLiteral("\r\n");
    return text;
}

namespace {

const char* kUnprocessed = "select ID from tblCapturedSaleNew where ConvertState <> 'F' and ";

bool UnprocessedAtLocation(int locationLogicalID)
{
    return Exists(QStringLiteral("Query_tblCapturedSaleNew_ExistLocationID"),
                  QLatin1String(kUnprocessed) + QStringLiteral("LocationLogicalID = ?"), locationLogicalID);
}

bool UnprocessedAtTill(int tillLogicalID)
{
    return Exists(QStringLiteral("Query_tblCapturedSaleNew_ExistTillLogicalID"),
                  QLatin1String(kUnprocessed) + QStringLiteral("TillLogicalID = ?"), tillLogicalID);
}

bool UnprocessedOfClerk(int clerkLogicalID)
{
    return Exists(QStringLiteral("Query_tblCapturedSaleNew_ExistClerkLogicalID"),
                  QLatin1String(kUnprocessed) + QStringLiteral("ClerkLogicalID = ?"), clerkLogicalID);
}

bool OpenTablesOfClerk(int clerkLogicalID)
{
    return Exists(QStringLiteral("Query_tblTable_ExistClerkLogicalID"),
                  QStringLiteral("select ID from tblTable where ClerkLogicalID = ?"), clerkLogicalID);
}

QString Total16(const QString& caption, double amount)
{
    return S::PadCut(caption, 16) + S::PadLeft(TTillReportGenerator::Currency(amount), 16);
}

QString Total10(const QString& caption, double amount)
{
    return caption + S::PadLeft(TTillReportGenerator::Currency(amount), 10);
}

void TipLines(QStringList& lines, double cardTips, double otherTips)
{
    if (cardTips != 0)
        lines << QStringLiteral(" ") + S::PadCut(QStringLiteral("CC Tips"), 16) + QStringLiteral(" ") +
                     S::PadLeft(TTillReportGenerator::Currency(cardTips), 14);
    if (otherTips != 0)
        lines << QStringLiteral(" ") + S::PadCut(QStringLiteral("Other Tips"), 16) + QStringLiteral(" ") +
                     S::PadLeft(TTillReportGenerator::Currency(otherTips), 14);
}

// The sales media of a location or a drawer (rows ordered by description): cash (1) gives no
// line of its own, 9996 prints the combined "Cash" line. `drawer`: 9996's own amount joins
// the printed line only. Returns the media total.
double SalesMedia(QStringList& lines, const std::vector<MediaRow>& rows, bool drawer)
{
    double total = 0, cash = 0, cashCount = 0, cardTips = 0, otherTips = 0;
    for (const MediaRow& r : rows) {
        if (NonSales(r.LogicalID))
            continue;
        total += r.Amount;
        if (r.LogicalID == 1) {
            cash += r.Amount;
            cashCount += r.Qty;
        } else if (r.LogicalID == 9996) {
            if (drawer) {
                lines << TTillReportGenerator::ItemLine(cashCount, cash + r.Amount, QStringLiteral("Cash"));
            } else {
                cash += r.Amount;
                lines << TTillReportGenerator::ItemLine(cashCount, cash, QStringLiteral("Cash"));
            }
        } else {
            lines << TTillReportGenerator::ItemLine(r.Qty, r.Amount, r.Description);
        }
        (r.IsCreditCard ? cardTips : otherTips) += r.TipAmount;
    }
    TipLines(lines, cardTips, otherTips);
    return total;
}

double CashAmount(const std::vector<MediaRow>& rows)
{
    double cash = 0;
    for (const MediaRow& r : rows)
        if (r.LogicalID == 1 || r.LogicalID == 9996)
            cash += r.Amount;
    return cash;
}

void NonSalesMedia(QStringList& lines, const std::vector<MediaRow>& rows)
{
    for (const MediaRow& r : rows)
        if (NonSales(r.LogicalID))
            lines << TTillReportGenerator::ItemLine(r.Qty, r.Amount, r.Description);
}

BoSql SaleMediaSql(int eventID, int locationID)
{
    BoSql sql;
    sql.Add(QStringLiteral("select M.LogicalID, M.Description, M.IsCreditCard, count(ST.ID) as Qty, sum(ST.Amount) as Amount,"))
        .Add(QStringLiteral("  sum(ST.TipAmount) as TipAmount"))
        .Add(QStringLiteral("from tblSaleTransaction ST join tblSale S on (S.ID = ST.SaleID) join tblMedia M on (M.ID = ST.MediaID)"))
        .Add(QStringLiteral("where S.EventID = ? and S.LocationID = ?"), eventID)
        .Bind(locationID);
    return sql;
}

} // namespace

QString TTillReportGenerator::Process_ConsoldiatedLocationReport(int requestingClerk, int till, const QDateTime& date)
{
    if (!LoadObjects(requestingClerk, 0, till, date))
        return {};
    const QString separator(32, QLatin1Char('*'));
    LoadReceiptHeader(QStringLiteral("***** ") + T("Location Item Sales") + QStringLiteral(" ******"), false,
                      QStringLiteral("Req. Term"));
    lines_ << separator << QString();
    if (!eventFound_)
        return Text();
    UnprocessedLocationWarning(UnprocessedAtLocation(location_->LogicalID));
    double items = 0;
    for (const QVariant& v : ProcedureRows(QStringLiteral("rep_ConsolidatedLocation_FromTill_Items"), {event_->ID, location_->ID})) {
        const QVariantMap row = v.toMap();
        const double amount = RowNumber(row, "TillSoldValue") + RowNumber(row, "TillSoldTaxExc");
        lines_ << ItemLine(RowNumber(row, "TillSoldQty"), amount, RowText(row, "ShortDescription"));
        items += amount;
    }
    lines_ << Total16(T("Items Total") + QStringLiteral(" : "), items) << separator;
    BoSql sql;
    sql.Add(QStringLiteral("select M.LogicalID, M.Description, M.IsCreditCard, sum(ETCM.Qty) as Qty, sum(ETCM.Amount) as Amount,"))
        .Add(QStringLiteral("  sum(ETCM.TipAmount) as TipAmount"))
        .Add(QStringLiteral("from tblEventTillClerkMedia ETCM join tblMedia M on (M.ID = ETCM.MediaID)"))
        .Add(QStringLiteral("where ETCM.EventID = ? and ETCM.LocationID = ?"), event_->ID)
        .Bind(location_->ID)
        .Add(QStringLiteral("group by M.LogicalID, M.Description, M.IsCreditCard order by M.Description"));
    double media = 0, cardTips = 0, otherTips = 0;
    for (const MediaRow& r : MediaRows(QStringLiteral("TTillReportGenerator.Process_ConsoldiatedLocationReport_Media"), sql, false)) {
        lines_ << ItemLine(r.Qty, r.Amount, r.Description);
        if (!(r.LogicalID >= 65496 && r.LogicalID <= 65503))
            media += r.Amount;
        (r.IsCreditCard ? cardTips : otherTips) += r.TipAmount;
    }
    TipLines(lines_, cardTips, otherTips);
    lines_ << Total16(T("Media Total") + QStringLiteral(" : "), media);
    Close(separator);
    return Text();
}

QString TTillReportGenerator::Process_ConsoldiatedLocationMediaReport(int requestingClerk, int till, const QDateTime& date)
{
    if (!LoadObjects(requestingClerk, 0, till, date))
        return {};
    const QString separator(32, QLatin1Char('*'));
    LoadReceiptHeader(QStringLiteral("**** ") + T("Location Cash Variance") + QStringLiteral(" ****"), false,
                      QStringLiteral("Req. Term"));
    lines_ << separator;
    if (!eventFound_)
        return Text();
    UnprocessedLocationWarning(UnprocessedAtLocation(location_->LogicalID));
    lines_ << QString();
    const QVariant count = Function(QStringLiteral("func_Sales_TransactionCount"), {event_->ID, location_->ID, 0, 0});
    if (count.isValid())
        lines_ << QStringLiteral("TRANSACTIONS : ") + Whole(count.toDouble());
    lines_ << separator;
    BoSql sql = SaleMediaSql(event_->ID, location_->ID);
    sql.Add(QStringLiteral("group by M.LogicalID, M.Description, M.IsCreditCard order by M.Description"));
    const auto rows = MediaRows(QStringLiteral("TTillReportGenerator.Process_ConsoldiatedLocationMediaReport"), sql, false);
    const double total = SalesMedia(lines_, rows, false);
    if (total != 0)
        lines_ << S::PadCut(T("Media Total"), 15) + QLatin1Char(':') + S::PadLeft(Currency(total), 16);
    NonSalesMedia(lines_, rows);
    const double cash = CashAmount(rows);
    const double cashSales = Function(QStringLiteral("func_EventLocation_CashSales"), {event_->ID, location_->ID}).toDouble();
    lines_ << separator << QStringLiteral("Cash Total    : ") + S::PadLeft(Currency(cash), 16)
           << QStringLiteral("Cashup Total  : ") + S::PadLeft(Currency(cashSales), 16)
           << QStringLiteral("Cash Variance : ") + S::PadLeft(Currency(cashSales - cash), 16);
    BoSql tags;
    tags.Add(QStringLiteral("select TT.Description, count(distinct S.ID) as Qty, sum(ST.Amount) as Amount, sum(ST.TipAmount) as TipAmount"))
        .Add(QStringLiteral("from tblSaleTransaction ST join tblSale S on (S.ID = ST.SaleID) join tblTag T on (T.ID = S.AccountID)"))
        .Add(QStringLiteral("  join tblTagType TT on (TT.ID = T.TagTypeID) join tblMedia M on (M.ID = ST.MediaID)"))
        .Add(QStringLiteral("where M.LogicalID in (65529, 65525, 65526, 65524) and S.EventID = ? and S.LocationID = ?"), event_->ID)
        .Bind(location_->ID)
        .Add(QStringLiteral("group by TT.Description order by TT.Description"));
    auto q = Run(QStringLiteral("TTillReportGenerator.TagTypes"), tags);
    if (!q->IsEmpty())
        lines_ << separator << QStringLiteral("          Tag Types") << separator;
    for (; !q->Eof(); q->Next())
        lines_ << QStringLiteral(" ") + S::PadCut(q->FieldByName(QStringLiteral("Description")).AsString(), 16) +
                      QStringLiteral(" ") + S::PadLeft(Whole(q->FieldByName(QStringLiteral("Qty")).AsFloat()), 5) +
                      QStringLiteral(" ") + S::PadLeft(Currency(q->FieldByName(QStringLiteral("Amount")).AsFloat()), 8);
    Close(separator);
    return Text();
}

QString TTillReportGenerator::Process_ConsoldiatedDrawerMediaReport(int requestingClerk, int till, const QDateTime& date)
{
    if (!LoadObjects(requestingClerk, 0, till, date))
        return {};
    const QString separator(32, QLatin1Char('*'));
    LoadReceiptHeader(QStringLiteral("********* ") + T("Drawer Media") + QStringLiteral(" *********"), false,
                      QStringLiteral("Terminal "));
    lines_ << separator;
    if (!eventFound_)
        return Text();
    UnprocessedLocationWarning(UnprocessedAtTill(till_->LogicalID));
    for (int drawer = 0; drawer <= 5; ++drawer) {
        BoSql sql = SaleMediaSql(event_->ID, location_->ID);
        sql.Add(QStringLiteral("  and S.TillID = ? and ST.DrawerIndex = ?"), till_->ID)
            .Bind(drawer)
            .Add(QStringLiteral("group by M.LogicalID, M.Description, M.IsCreditCard order by M.Description"));
        const auto rows = MediaRows(QStringLiteral("TTillReportGenerator.Process_ConsoldiatedDrawerMediaReport"), sql, false);
        if (rows.empty())
            continue;
        const QVariant count =
            Function(QStringLiteral("func_Sales_TransactionCount_1"), {event_->ID, location_->ID, till_->ID, 0, drawer});
        const QString transactions = count.isValid() ? QStringLiteral(" TRANSACTIONS : ") + Whole(count.toDouble()) : QString();
        lines_ << QString() << QStringLiteral("DRAWER ") + QString::number(drawer + 1) + QStringLiteral("   ") + transactions
               << separator;
        const double total = SalesMedia(lines_, rows, true);
        if (total != 0)
            lines_ << S::PadCut(T("Media Total"), 15) + QLatin1Char(':') + S::PadLeft(Currency(total), 16);
        NonSalesMedia(lines_, rows);
    }
    Close(separator);
    return Text();
}

QString TTillReportGenerator::Process_ConsolidatedClerkReport(int requestingClerk, int reportedClerk, int till,
                                                              const QDateTime& date)
{
    if (!LoadObjects(requestingClerk, reportedClerk, till, date))
        return {};
    const QString separator(29, QLatin1Char('*'));
    LoadReceiptHeader(QStringLiteral("******** ") + T("Clerk Media") + QStringLiteral(" ********"), true, QStringLiteral("Req. Term"));
    lines_ << separator << QString();
    if (!reportedFound_ || !eventFound_)
        return Text();
    if (UnprocessedOfClerk(reportedClerk_->LogicalID))
        lines_ << QStringLiteral("*") + T("Clerk has unprocessed sales") + QStringLiteral("*")
               << QStringLiteral("*    ") + T("Cashup data will be") + QStringLiteral("    *")
               << QStringLiteral("*        ") + T("inaccurate") + QStringLiteral("         *") << QString() << QString();
    if (OpenTablesOfClerk(reportedClerk_->LogicalID))
        lines_ << QStringLiteral("*") + T("Clerk has opened orders on") + QStringLiteral("*")
               << QStringLiteral("*        ") + T("terminal") + QStringLiteral("         *") << QString() << QString();
    BoSql sql;
    sql.Add(QStringLiteral("select M.LogicalID, M.Description, M.IsCreditCard, sum(ETCM.Qty) as Qty, sum(ETCM.Amount) as Amount,"))
        .Add(QStringLiteral("  sum(ETCM.TipAmount) as TipAmount, sum(ETCM.TipQty) as TipQty"))
        .Add(QStringLiteral("from tblEventTillClerkMedia ETCM join tblMedia M on (M.ID = ETCM.MediaID)"))
        .Add(QStringLiteral("where ETCM.EventID = ? and ETCM.ClerkID = ?"), event_->ID)
        .Bind(reportedClerk_->ID)
        .Add(QStringLiteral("group by M.LogicalID, M.Description, M.IsCreditCard order by M.Description"));
    const auto rows = MediaRows(QStringLiteral("TTillReportGenerator.Process_ConsolidatedClerkReport"), sql, true);
    const auto tax = [](int l) { return l >= 65488 && l <= 65501; };
    double cash = 0, cashCount = 0, tipCount = 0, tips = 0, cancelCount = 0, cancel = 0, netMedia = 0, other = 0, taxTotal = 0,
           taxPart = 0;
    for (const MediaRow& r : rows) {
        const int l = r.LogicalID;
        const double net = r.Amount - r.TipAmount;
        if (l == 1 || l == 9996)
            cash += r.Amount;
        if (l == 1)
            cashCount = r.Qty;
        tipCount += r.TipQty;
        tips += r.TipAmount;
        if (l == 100) {
            cancelCount += r.Qty;
            cancel += r.Amount;
        }
        if (!((l >= 65496 && l <= 65503) || l == 65523))
            netMedia += r.Amount;
        if (!(l == 1 || l == 3 || l == 100 || l == 9996 || l == 65503 || l == 65523 || tax(l)))
            other += net;
        if (tax(l))
            taxTotal += net;
        if (l >= 65496 && l <= 65501)
            taxPart += net;
    }
    lines_ << Total10(T("Cash/Other Total ") + QStringLiteral(" :"), other + cash);
    if (cash != 0)
        lines_ << ItemLine(cashCount, cash, T("Cash"));
    double cardAmount = 0;
    int cardCount = 0;
    for (const MediaRow& r : rows) {
        const int l = r.LogicalID;
        if (r.IsCreditCard) {
            cardAmount += r.Amount - r.TipAmount;
            cardCount += int(r.Qty);
        } else if (!(l == 1 || l == 9996 || l == 100 || l == 65503 || l == 65523 || tax(l))) {
            lines_ << ItemLine(r.Qty, r.Amount - r.TipAmount, r.Description);
        }
    }
    // The card summary: the total, a line per card type and what no listed type covers.
    lines_ << Total10(QStringLiteral("Creditcards Total :"), cardAmount);
    double listed = 0;
    for (const QVariant& v :
         ProcedureRows(QStringLiteral("sp_ReportCreditCardSalesByType"), {event_->ID, reportedClerk_->ID, 0, 0, cardAmount, cardCount})) {
        const QVariantMap row = v.toMap();
        lines_ << ItemLine(RowNumber(row, "Qty"), RowNumber(row, "Amount"), RowText(row, "Description"));
        listed += RowNumber(row, "Amount");
    }
    if (std::round((cardAmount - listed) * 100) != 0)
        lines_ << ItemLine(0, cardAmount - listed, QStringLiteral("Other"));
    lines_ << Total10(T("Tax Total") + QStringLiteral("         :"), taxTotal);
    for (const MediaRow& r : rows)
        if (!r.IsCreditCard && tax(r.LogicalID))
            lines_ << ItemLine(r.Qty, r.Amount - r.TipAmount, r.Description);
    lines_ << Total10(T("Net Total") + QStringLiteral("         :"), netMedia - tips + taxPart);
    lines_ << Total10(T("Total") + QStringLiteral("             :"), netMedia - taxTotal + taxPart);
    if (tips != 0)
        lines_ << ItemLine(tipCount, tips, T("Tips"));
    const auto option = [this](int number) { return OrganizationOption(number); };
    const QString covers = option(218);
    bool coversPrinted = false;
    if (covers == QLatin1String("Y")) {
        BoSql c;
        c.Add(QStringLiteral("select sum(SI.UnitQuantity) as Covers from tblSaleItem SI join tblSale S on (S.ID = SI.SaleID)"))
            .Add(QStringLiteral("where S.EventID = ? and SI.StockID = 1024 and S.ClerkID = ?"), event_->ID)
            .Bind(reportedClerk_->ID);
        auto q = Run(QStringLiteral("TTillReportGenerator.Covers"), c);
        const double n = q->IsEmpty() ? 0 : q->Field(0).AsFloat();
        lines_ << QString() << T("Covers  ") + QStringLiteral("          :") + S::PadLeft(Whole(n), 10);
        coversPrinted = true;
    }
    if (covers != QLatin1String("N")) {
        if (!coversPrinted)
            lines_ << QString();
        lines_ << Total10(T("Redeemed") + QStringLiteral("          :"), cash - tips);
    }
    if (cancel != 0)
        lines_ << ItemLine(cancelCount, cancel, T("Cancel Sale"));
    if (option(5002) == QLatin1String("Y")) {
        const QVariantList groups = ProcedureRows(QStringLiteral("rep_ConsolidatedClerk_FromTill_Items"),
                                                  {event_->ID, location_->ID, reportedClerk_->ID});
        if (!groups.isEmpty())
            lines_ << separator << QStringLiteral("Group Totals      :");
        for (const QVariant& v : groups) {
            const QVariantMap row = v.toMap();
            lines_ << ItemLine(RowNumber(row, "TillSoldQty"), RowNumber(row, "TillSoldValue") + RowNumber(row, "TillSoldTaxExc"),
                               RowText(row, "Description"));
        }
    }
    Close(separator);
    return Text();
}

QString TTillReportGenerator::Process_ConsoldiatedSuiteReport(int requestingClerk, int reportedClerk, int till, const QDateTime& date)
{
    if (!LoadObjects(requestingClerk, reportedClerk, till, date))
        return {};
    const QString separator(33, QLatin1Char('*'));
    LoadReceiptHeader(QStringLiteral("****** ") + T("Clerk Suite Report") + QStringLiteral(" ******"), true, QStringLiteral("Req. Term"));
    lines_ << separator;
    if (!reportedFound_ || !eventFound_)
        return Text();
    if (OpenTablesOfClerk(reportedClerk_->LogicalID))
        lines_ << QStringLiteral("**") + T("Clerk has opened orders on") + QStringLiteral(" **")
               << QStringLiteral("**        ") + T("terminal") + QStringLiteral("          **") << QString() << QString();
    else
        lines_ << QString();
    QmgrSuiteOrderSummary orders;
    orders.Filter.EventID = event_->ID;
    orders.Filter.ServerClerkID = reportedClerk_->ID;
    orders.Load();
    // Caption padded to 15, ":", the amount right-aligned in 16.
    const auto total = [](const QString& caption, double amount) {
        return caption.leftJustified(15) + QLatin1Char(':') + S::PadLeft(Currency(amount), 16);
    };
    lines_ << total(QStringLiteral(" ADO Total"), orders.CalculatedOrders_IncludingTax(soADO))
           << total(QStringLiteral(" EDO Total"), orders.CalculatedOrders_IncludingTax(soEDO))
           << total(QStringLiteral(" Total"), orders.CalculatedOrders_IncludingTax(soBoth)) << separator;
    const QString taxInc = OrganizationOption(200).trimmed();
    if (!taxInc.isEmpty() && QStringLiteral("1TtYy").contains(taxInc.front()))
        lines_ << total(QStringLiteral(" Tax Inc"), orders.CalculatedOrders_TaxInc(soBoth));
    lines_ << total(QStringLiteral(" Tax Exc"), orders.CalculatedOrders_TaxExc(soBoth))
           << total(QStringLiteral(" Service Charge"), orders.CalculatedServiceCharge_IncludingTax(soBoth))
           << total(QStringLiteral(" Tips"), orders.CalculatedOrders_TipTotal())
           << total(QStringLiteral(" Discount"), orders.CalculatedSuiteDiscount(soBoth)) << separator;
    const auto text = [this](const QString& block) {
        if (!block.isEmpty())
            lines_ << block.split(QLatin1Char('\n'));
    };
    text(orders.GetMediaTotals());
    lines_ << separator;
    text(orders.GetStockTotals());
    Close(separator);
    return Text();
}

QString TTillReportGenerator::Process_ConsoldiatedProductionSummaryReport(int kind, int requestingClerk, int till,
                                                                          const QDateTime& date)
{
    if (!LoadObjects(requestingClerk, 0, till, date))
        return {};
    const QString separator(40, QLatin1Char('*'));
    LoadReceiptHeader(kind == 7 ? QStringLiteral("********* ") + T("End Of Day Summary") + QStringLiteral(" **********")
                                : QStringLiteral("********** ") + T("Production Summary") + QStringLiteral(" **********"),
                      false, QStringLiteral("Req. Term"));
    lines_ << separator;
    if (!eventFound_)
        return Text();
    UnprocessedLocationWarning(UnprocessedAtLocation(location_->LogicalID));
    lines_ << (kind == 7 ? QStringLiteral("                  PROD SALES WASTE EWSTE")
                         : QStringLiteral("                  PROD SALES WASTE   QOH"));
    double cost = 0, rrp = 0;
    for (const QVariant& v : ProcedureRows(QStringLiteral("rep_ProductionSummary_FromTill"), {location_->ID, date})) {
        const QVariantMap row = v.toMap();
        const double made = RowNumber(row, "Production"), sold = RowNumber(row, "Sold"), waste = RowNumber(row, "Waste"),
                     end = RowNumber(row, "EndWaste");
        const QList<double> figures = kind == 7 ? QList<double>{made, sold, waste, end}
                                                : QList<double>{made, sold, waste + end, made - sold - waste - end};
        QString line = S::PadCut(RowText(row, "StockDescription"), 16);
        for (double f : figures)
            line += S::PadLeft(Whole(f), 6);
        lines_ << line;
        cost += (waste + end) * RowNumber(row, "StockCost");
        rrp += (waste + end) * RowNumber(row, "StockRRP");
    }
    lines_ << separator << QString() << QStringLiteral("Total Wastage Cost : ") + Currency(cost)
           << QStringLiteral("Total Wastage RRP  : ") + Currency(rrp);
    Close(separator);
    return Text();
}

} // namespace bv
