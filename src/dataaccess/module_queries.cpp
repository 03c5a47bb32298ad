// The module's single questions and jobs: event taxes, vendor clerks, card-type limits, one
// value of a catalogued column, report preparation, end-of-day wastage, and the reprint of a
// past sale's receipt at a till. A job whose database procedure is not built here is said to
// be not handled and answers failure; it is never reported as done.

#include "dataaccess/global_database.h"
#include "dataaccess/sarnveld_interface.h"
#include "dataaccess/till_report_thread.h"

#include "core/activity_log.h"
#include "core/dates.h"
#include "framework/application_manager.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/gateway.h"
#include "framework/language.h"
#include "framework/procedure_registry.h"
#include "framework/query.h"
#include "objects/sales/captured_sale.h"
#include "objects/sales/card_limit.h"
#include "objects/sales/sale.h"
#include "objects/venue/event.h"
#include "objects/venue/till.h"
#include "objects/venue/till_update.h"

#include <QRegularExpression>

namespace bv {

namespace {

constexpr int kNotHandled = 1098;
constexpr int kRefused = 1097;

// The columns TableGetValue may read, and those its conditions may name, per table.
struct Catalogued {
    const char* table;
    QStringList fields;
    QStringList keys;
};

const std::vector<Catalogued>& Catalogue()
{
    static const std::vector<Catalogued> catalogue{
        {"tblClerk", {"FullName", "Code", "LogicalID", "TerminalDescription"}, {"ID", "LogicalID", "Code"}},
        {"tblTill", {"Description", "LogicalID", "LocationID"}, {"ID", "LogicalID"}},
        {"tblLocation", {"Description", "LongDescription", "LogicalID"}, {"ID", "LogicalID"}},
        {"tblMedia", {"Description", "LogicalID"}, {"ID", "LogicalID"}},
        {"tblEvent", {"Description", "LogicalID", "ProgressStateID"}, {"ID", "LogicalID"}},
        {"tblStock", {"Description", "ShortDescription", "Code", "PLU"}, {"ID", "PLU", "Code"}},
        {"tblCustomer", {"Name", "LogicalID"}, {"ID", "LogicalID"}},
        {"tblOrganization", {"Description"}, {"ID"}},
    };
    return catalogue;
}

const Catalogued* FindTable(const QString& table)
{
    for (const Catalogued& c : Catalogue())
        if (table.compare(QLatin1String(c.table), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QString Canonical(const QStringList& names, const QString& name)
{
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

// "column = value [and column = value ...]": catalogued key columns, values a whole number or
// a quoted text ('' inside). Anything else is refused.
bool ParseConditions(const Catalogued& table, const QString& condition, BoSql& sql)
{
    static const QRegularExpression term(
        QStringLiteral(R"(^\s*([A-Za-z_]+)\s*=\s*(-?\d{1,10}|'((?:[^']|'')*)')\s*(?:(and)\b|$))"),
        QRegularExpression::CaseInsensitiveOption);
    QString rest = condition;
    bool first = true;
    while (!rest.trimmed().isEmpty()) {
        const QRegularExpressionMatch m = term.match(rest);
        if (!m.hasMatch())
            return false;
        const QString column = Canonical(table.keys, m.captured(1));
        if (column.isEmpty())
            return false;
        const QVariant value = m.captured(3).isNull() && !m.captured(2).startsWith(QLatin1Char('\''))
                                   ? QVariant(m.captured(2).toLongLong())
                                   : QVariant(m.captured(3).replace(QStringLiteral("''"), QStringLiteral("'")));
        sql.Add((first ? QStringLiteral("where ") : QStringLiteral("  and ")) + column + QStringLiteral(" = ?"), value);
        first = false;
        rest = rest.mid(m.capturedEnd(0));
        if (m.captured(4).isEmpty() && !rest.trimmed().isEmpty())
            return false;
        if (!m.captured(4).isEmpty() && rest.trimmed().isEmpty())
            return false;
    }
    return true;
}

} // namespace

void TSarnveldInterface::NotHandled(const QString& what)
{
    SetResult(what + QStringLiteral(" is not handled by this module."), kNotHandled);
    Output({QStringLiteral("No handler for ") + what});
}

bool TSarnveldInterface::RunIfBuilt(const QString& caller, const QString& procedure, const QVariantList& args)
{
    if (!Procedures().Contains(procedure)) {
        NotHandled(caller + QStringLiteral(" (") + procedure + QLatin1Char(')'));
        return false;
    }
    RunProcedure(procedure, args);
    return true;
}

void TSarnveldInterface::CalculateEventTaxes(int eventNumber)
{
    SetResult(QStringLiteral("CalculateEventTaxes OK."), 0);
    TEvent event;
    event.LogicalID = eventNumber;
    event.LoadByKey = true;
    event.Load();
    if (eventNumber <= 0 || !event.DB()->IsLoaded())
        return;
    if (RunIfBuilt(QStringLiteral("CalculateEventTaxes"), QStringLiteral("sp_tblEventLocationTillStock_CalcTax"), {event.ID, 0}))
        RunIfBuilt(QStringLiteral("CalculateEventTaxes"), QStringLiteral("sp_tblEventLocationStock_TillSoldValueTaxExc"),
                   {event.ID, 0});
}

bool TSarnveldInterface::IsClerkAVendor(int clerk)
{
    SetResult(QStringLiteral("IsClerkAVendor OK."), 0);
    return clerk > 0 && AppMgr && AppMgr->DataServicesDirector() &&
           AppMgr->DataServicesDirector()->Query_tblClerkTypeAccessArea_Exists(clerk, 18);
}

double TSarnveldInterface::CreditCardTypeLimit(const QString& description)
{
    SetResult(QStringLiteral("CreditCardTypeLimit OK."), 0);
    TmgrCreditcardTypeLimit limits;
    limits.Load();
    for (int i = 0; i < limits.GetCount(); ++i)
        if (limits.GetItem(i)->Description == description)
            return limits.GetItem(i)->Limit;
    // A card type met for the first time is registered with no limit.
    TCreditcardTypeLimit* added = limits.Add();
    added->Description = description;
    added->ProtobaseDescription = description;
    added->SetChanged();
    limits.Save();
    return 0;
}

QString TSarnveldInterface::TableGetValue(const QString& table, const QString& field, const QString& condition)
{
    SetResult(QStringLiteral("TableGetValue OK."), 0);
    const auto refuse = [&](const QString& why) {
        SetResult(QStringLiteral("TableGetValue Failed - ") + why, kRefused);
        Output({Message()});
        return QString();
    };
    const Catalogued* t = FindTable(table.trimmed());
    if (!t)
        return refuse(QStringLiteral("the table is not one the module reads."));
    const QString column = Canonical(t->fields, field.trimmed());
    if (column.isEmpty())
        return refuse(QStringLiteral("the field is not one the module reads."));
    BoSql sql{QStringLiteral("select ") + column + QStringLiteral(" from ") + QLatin1String(t->table)};
    if (!ParseConditions(*t, condition, sql))
        return refuse(QStringLiteral("the condition is not a list of column = value."));
    auto q = BoExecuteOn(GlobalDirector(), QStringLiteral("TSarnveldInterface.TableGetValue") + QLatin1String(t->table), sql);
    return q->IsEmpty() ? QString() : q->Field(0).AsString().left(255);
}

double TSarnveldInterface::CustomerEscrowBalanceByDate(double, int)
{
    NotHandled(QStringLiteral("CustomerEscrowBalanceByDate (func_CustomerEsrowBalance)"));
    return 0;
}

int TSarnveldInterface::ReportCustomerPayment(int customer, double from, double to)
{
    SetResult(QStringLiteral("ReportCustomerPayment OK."), 0);
    return RunIfBuilt(QStringLiteral("ReportCustomerPayment"), QStringLiteral("sp_tblReportCustomerPayment_Generate"),
                      {customer, DoubleToDateTime(from), DoubleToDateTime(to)})
               ? 1
               : 0;
}

void TSarnveldInterface::ReportLocationGLCodeGenerate(const QString& text)
{
    SetResult(QStringLiteral("ReportLocationGLCodeGenerate OK."), 0);
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    TEvent event;
    event.LogicalID = ok ? number : 0;
    event.LoadByKey = true;
    event.Load();
    if (event.LogicalID <= 0 || !event.DB()->IsLoaded())
        return;
    RunIfBuilt(QStringLiteral("ReportLocationGLCodeGenerate"), QStringLiteral("sp_tblRepLocationGLCodePhysicalSales"),
               {QString::number(event.ID)});
}

void TSarnveldInterface::ReportEventLocationTillGenerate(const QString& filter)
{
    SetResult(QStringLiteral("ReportEventLocationTillGenerate OK."), 0);
    // The filter is read as a list of event IDs; anything else in it refuses the call.
    QStringList ids;
    for (const QString& part : filter.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (!ok) {
            SetResult(QStringLiteral("ReportEventLocationTillGenerate Failed - the event filter is not a list of numbers."), kRefused);
            Output({Message()});
            return;
        }
        ids << QString::number(id);
    }
    if (ids.isEmpty())
        return;
    BoSql sql{QStringLiteral("select ID from tblEvent where ID in (") + BoMarks(int(ids.size())) + QStringLiteral(") order by ID")};
    for (const QString& id : ids)
        sql.Bind(id.toInt());
    QStringList found;
    for (auto q = BoExecuteOn(GlobalDirector(), QStringLiteral("TSarnveldInterface.ReportEventLocationTillGenerate"), sql); !q->Eof();
         q->Next())
        found << QString::number(q->Field(0).AsInteger());
    if (found.isEmpty())
        return;
    RunIfBuilt(QStringLiteral("ReportEventLocationTillGenerate"), QStringLiteral("sp_tblRepEventLocationTill_Generate"),
               {found.join(QLatin1Char(','))});
}

int TSarnveldInterface::PerformEODWastage(int a, int b, double date)
{
    SetResult(QStringLiteral("PerformEODWastage OK."), 0);
    return RunIfBuilt(QStringLiteral("PerformEODWastage"), QStringLiteral("qm_tblStockLog_CreateEOD"), {a, b, DoubleToDateTime(date)})
               ? 1
               : 0;
}

int TSarnveldInterface::RequestSaleReceipt2(int saleTill, int saleNumber, int printingTill, const QString& cardText)
{
    SetResult(QStringLiteral("RequestSaleReceipt OK."), 0);
    TTill printer;
    printer.LogicalID = printingTill;
    printer.LoadByKey = true;
    printer.Load();
    TTill till;
    till.LogicalID = saleTill;
    till.LoadByKey = true;
    till.Load();
    const auto fail = [&](const QString& why) {
        SetResult(QStringLiteral("RequestSaleReceipt Failed - ") + why, 1005);
        Output({Message()});
        return 0;
    };
    if (printingTill <= 0 || !printer.DB()->IsLoaded())
        return fail(QStringLiteral("Invalid Till ID") + RepInt(printingTill));
    const bool byCard = saleNumber == 0 && cardText.size() > 7;

    // Captured sales first: the till's sales not yet converted, newest last.
    TmgrCapturedSaleNew captured;
    captured.Flt()->TillLogicalID = saleTill;
    captured.Flt()->ConvertFailed = bfFilterNo;
    if (byCard)
        captured.Flt()->CardAuth = cardText;
    captured.Load();
    TCapturedSaleNew* match = nullptr;
    for (int i = captured.GetCount() - 1; i >= 0 && !match; --i) {
        TCapturedSaleNew* c = captured.GetItem(i);
        if ((saleNumber != 0 && c->SaleNumber == saleNumber) || (saleNumber == 0 && i == captured.GetCount() - 1))
            match = c;
    }
    if (match) {
        TSaleReceipt receipt;
        match->WriteReceipt(receipt);
        TillUpdateSendReceipt(&printer, receipt.join(QStringLiteral("\r\n")), true, true, 0);
        return 1;
    }

    // Then the sales stored in the last hour.
    if (saleTill <= 0 || !till.DB()->IsLoaded())
        return fail(QStringLiteral("no sale ") + QString::number(saleNumber) + QStringLiteral(" of till ") + QString::number(saleTill));
    TmgrSale sales;
    sales.Flt()->TillID = till.ID;
    sales.Flt()->DateFrom = QDateTime::currentDateTime().addSecs(-3600);
    if (saleNumber != 0)
        sales.Flt()->SaleNumberList = QString::number(saleNumber);
    else if (byCard)
        sales.Flt()->CardAuth = cardText;
    sales.Load();
    sales.SortBySaleDate();
    for (int i = sales.GetCount() - 1; i >= 0; --i) {
        TSale* s = sales.GetItem(i);
        if ((saleNumber != 0 && s->SaleNumber == saleNumber) || (saleNumber == 0 && i == sales.GetCount() - 1)) {
            QStringList lines;
            s->ActivateSubjects(true, true);
            s->DetailedReceipt = true;
            s->WriteReceipt(lines);
            TillUpdateSendReceipt(&printer, lines.join(QStringLiteral("\r\n")), true, true, 0);
            return 1;
        }
    }
    // Nothing matched: nothing is queued, so the till says it could not print.
    return fail(QStringLiteral("no sale ") + QString::number(saleNumber) + QStringLiteral(" of till ") + QString::number(saleTill));
}

} // namespace bv
