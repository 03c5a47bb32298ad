// The report library gateway. The library lies outside this system; a missing library is said
// once, a raising call answers 2 and nothing more.

#include "dataaccess/report_generator_manager.h"

#include "core/activity_log.h"
#include "framework/application_manager.h"
#include "framework/message_manager.h"
#include "platform/program_folder.h"
#include "platform/text8.h"

#include <QDir>
#include <QFile>
#include <QCursor>
#include <QGuiApplication>
#include <algorithm>
#include <cstring>
#include <dlfcn.h>

namespace bv {

namespace {

TReportGeneratorManager* g_manager = nullptr;

// A text as the library takes it: zero-filled 1024 bytes, ending with a zero.
std::array<char, 1024> Buffer(const QString& text)
{
    std::array<char, 1024> b{};
    const QByteArray bytes = ToWin1252(text).left(1023);
    std::memcpy(b.data(), bytes.constData(), std::size_t(bytes.size()));
    return b;
}

int OutputMode(int type) { return type == 0 ? 1 : type == 2 ? 2 : 0; }

struct WaitCursor {
    WaitCursor()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
};

} // namespace

TReportGeneratorManager* ReportGeneratorManager() { return g_manager; }
void SetReportGeneratorManager(TReportGeneratorManager* manager) { g_manager = manager; }

TReportGeneratorManager::TReportGeneratorManager(QString libraryPath)
    : path_(libraryPath.isEmpty() ? QDir(ProgramFolder()).filePath(QStringLiteral("Cailmor.so")) : std::move(libraryPath))
{
}

TReportGeneratorManager::~TReportGeneratorManager() { FinitDLL(); }

QString TReportGeneratorManager::OutputTypeAsString(int type)
{
    switch (type) {
    case 0: return QStringLiteral("Print");
    case 1: return QStringLiteral("Preview");
    case 2: return QStringLiteral("Email");
    default: return {};
    }
}

QString TReportGeneratorManager::Quoted(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

void TReportGeneratorManager::AddParameterString(QStringList& list, const QString& name, const QString& value)
{
    list << QStringLiteral("<param name=") + Quoted(name) + QStringLiteral(" value=") + Quoted(value) + QStringLiteral(" type='1'>");
}

void TReportGeneratorManager::AddParameterString(QStringList& list, const QString& name, int value)
{
    list << QStringLiteral("<param name=") + Quoted(name) + QStringLiteral(" value=") + Quoted(QString::number(value)) +
                QStringLiteral(" type='2'>");
}

void TReportGeneratorManager::AddEmailString(QStringList& list, const QString& name, const QString& value)
{
    list << QStringLiteral("<email name=") + Quoted(name) + QStringLiteral(" value=") + Quoted(value) + QLatin1Char('>');
}

QString TReportGeneratorManager::ReportsFolder() const
{
    QString edition = QStringLiteral("Venue");
    if (AppMgr) {
        const TApplicationType t = AppMgr->GetApplicationType();
        if (t == atFennaroCorporate)
            edition = QStringLiteral("Enterprise");
        else if (t == atVemraHospitality || t == atBrenvault)
            edition = QStringLiteral("Hospitality");
    }
    return QDir(ProgramFolder()).filePath(QStringLiteral("Data Reports/v1_5_5/")) + edition + QLatin1Char('/');
}

int TReportGeneratorManager::ByEdition(int corporate, int hospitality, int others)
{
    const TApplicationType t = AppMgr ? AppMgr->GetApplicationType() : atOrbisane;
    if (t == atFennaroCorporate)
        return corporate;
    if (t == atVemraHospitality || t == atBrenvault)
        return hospitality;
    return others;
}

bool TReportGeneratorManager::InitDLL()
{
    if (!tried_) {
        tried_ = true;
        WaitCursor wait;
        handle_ = dlopen(QFile::encodeName(path_).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const QString why = QString::fromLocal8Bit(dlerror());
            VemraMessages().ShowModal(why, vmkError);
        } else {
            reportGenerate_ = reinterpret_cast<ReportGenerateFn>(dlsym(handle_, "ReportGenerate"));
        }
    }
    return reportGenerate_ != nullptr;
}

void TReportGeneratorManager::FinitDLL()
{
    block_ = {};
    reportGenerate_ = nullptr;
    // The library stays mapped: a report library may leave threads or callbacks behind.
    handle_ = nullptr;
}

int TReportGeneratorManager::CallReport(int outputType, int report, const QString& parameters)
{
    if (!InitDLL())
        return 1;
    block_ = {};
    try {
        block_.Report = report;
        block_.Text = Buffer(parameters + QLatin1Char('|'));
        const auto folder = Buffer(ReportsFolder());
        WaitCursor wait;
        try {
            reportGenerate_(Caller, block_.Report, block_.Text.data(), OutputMode(outputType), folder.data(), 0);
        } catch (...) {
            block_ = {};
            LogActivity(QStringLiteral("Error calling ") + OutputTypeAsString(outputType).toLower() +
                        QStringLiteral(" function : ReportGenerate"));
            return 2;
        }
        block_ = {};
        return 0;
    } catch (...) {
        block_ = {};
        return 2;
    }
}

int TReportGeneratorManager::EmailGenerate(const QStringList& texts)
{
    if (!InitDLL())
        return 0;
    block_ = {};
    auto email = reinterpret_cast<EmailGenerateFn>(dlsym(handle_, "EmailGenerate"));
    if (!email)
        return 2;
    std::array<std::array<char, 1024>, 6> b{};
    for (int i = 0; i < 6; ++i)
        b[std::size_t(i)] = Buffer(texts.value(i));
    try {
        email(b[0].data(), b[1].data(), b[2].data(), b[3].data(), b[4].data(), b[5].data());
    } catch (...) {
        return 2;
    }
    return 0;
}

namespace {

void Organization(QStringList& p, int organization)
{
    if (organization > 0)
        TReportGeneratorManager::AddParameterString(p, QStringLiteral("ClerkOrganization"), QString::number(organization));
}

} // namespace

int TReportGeneratorManager::Print_Order(int outputType, int orderID, int clerkOrganization, const QString& email,
                                         const QString& orderNumber)
{
    QStringList p;
    AddParameterString(p, QStringLiteral("PurchaseOrder"), QString::number(orderID));
    AddParameterString(p, QStringLiteral("title"), QStringLiteral("Purchase Order"));
    Organization(p, clerkOrganization);
    if (!email.isEmpty()) {
        AddEmailString(p, QStringLiteral("sendflag"), QStringLiteral("true"));
        AddEmailString(p, QStringLiteral("to"), email);
        AddEmailString(p, QStringLiteral("subject"), QStringLiteral("Purchase Order #") + orderNumber);
    }
    return CallReport(outputType, ByEdition(2035, 3135, 1516), p.join(QString()));
}

int TReportGeneratorManager::Print_Delivery(int outputType, int deliveryID, int clerkOrganization)
{
    QStringList p;
    AddParameterString(p, QStringLiteral("PurchaseDelivery"), QString::number(deliveryID));
    AddParameterString(p, QStringLiteral("title"), QStringLiteral("Delivery Docket"));
    Organization(p, clerkOrganization);
    return CallReport(outputType, ByEdition(2017, 3117, 1517), p.join(QString()));
}

int TReportGeneratorManager::Print_Transfer(int outputType, int transferID, int clerkOrganization, int sortType, int hideAdmin,
                                            int reportType)
{
    QStringList p;
    AddParameterString(p, QStringLiteral("StockTransfer"), QString::number(transferID));
    AddParameterString(p, QStringLiteral("title"), QStringLiteral("Transfer Docket"));
    AddParameterString(p, QStringLiteral("ReportType"), reportType + 1);
    AddParameterString(p, QStringLiteral("SortType"), sortType + 1);
    AddParameterString(p, QStringLiteral("HideAdmin"), hideAdmin + 1);
    Organization(p, clerkOrganization);
    return CallReport(outputType, ByEdition(2036, 3136, 1518), p.join(QString()));
}

int TReportGeneratorManager::Print_EO_PackingSlip(int outputType, int externalOrderID, int clerkOrganization)
{
    QStringList p;
    AddParameterString(p, QStringLiteral("ExternalOrderID"), QString::number(externalOrderID));
    AddParameterString(p, QStringLiteral("title"), QStringLiteral("Packing Slip"));
    Organization(p, clerkOrganization);
    return CallReport(outputType, ByEdition(0, 0, 1520), p.join(QString()));
}

int TReportGeneratorManager::Print_EO_Order(int outputType, int externalOrderID, int clerkOrganization)
{
    QStringList p;
    AddParameterString(p, QStringLiteral("ExternalOrderID"), QString::number(externalOrderID));
    AddParameterString(p, QStringLiteral("title"), QStringLiteral("Order Confirmation"));
    Organization(p, clerkOrganization);
    return CallReport(outputType, ByEdition(0, 0, 1519), p.join(QString()));
}

int TReportGeneratorManager::Print_StockTake_Sheet(int outputType, int location, int stockTake, bool showQOH, int clerkOrganization)
{
    QStringList p;
    AddParameterString(p, QStringLiteral("title"), QStringLiteral("Stock Take Count Sheet"));
    AddParameterString(p, QStringLiteral("StockTakes"), stockTake);
    AddParameterString(p, QStringLiteral("ShowQOHColumn"), showQOH ? 2 : 1);
    if (location > 0)
        AddParameterString(p, QStringLiteral("Locations"), QString::number(location));
    Organization(p, clerkOrganization);
    return CallReport(outputType, ByEdition(2029, 3130, 1500), p.join(QString()));
}

int TReportGeneratorManager::Print_StockTake_Variance(int outputType, int unitType, int stockTake, int groups, int categories,
                                                      int locations, int clerkOrganization, bool flag)
{
    QStringList p;
    AddParameterString(p, QStringLiteral("title"), QStringLiteral("Stock Take Variance"));
    AddParameterString(p, QStringLiteral("StockTakes"), stockTake);
    AddParameterString(p, QStringLiteral("UnitType"), unitType);
    if (groups > 0)
        AddParameterString(p, QStringLiteral("Groups"), QString::number(groups));
    if (categories > 0)
        AddParameterString(p, QStringLiteral("Categories"), QString::number(categories));
    if (locations > 0)
        AddParameterString(p, QStringLiteral("Locations"), QString::number(locations));
    Organization(p, clerkOrganization);
    AddParameterString(p, QStringLiteral("DisplayZeroVariances"), flag ? 1 : 2);
    return CallReport(outputType, ByEdition(2016, 3113, 1501), p.join(QString()));
}

int TReportGeneratorManager::Print_Supplier_Stock(int outputType, int supplier)
{
    QStringList p;
    AddParameterString(p, QStringLiteral("title"), QStringLiteral("Items by Supplier"));
    AddParameterString(p, QStringLiteral("Suppliers"), QString::number(supplier));
    return CallReport(outputType, ByEdition(2018, 3118, 1405), p.join(QString()));
}

int TReportGeneratorManager::Print_WeeklyTakings(int outputType, int departmentWeek, int clerkOrganization)
{
    QStringList p;
    AddParameterString(p, QStringLiteral("DepartmentWeekID"), departmentWeek);
    Organization(p, clerkOrganization);
    return CallReport(outputType, 2047, p.join(QString()));
}

int TReportGeneratorManager::StandSheet(int outputType, int report, const QString& title, int event, int location, int unitType,
                                        int chargeable, bool meals, bool sort, bool descriptions, int clerkOrganization)
{
    QStringList p;
    AddParameterString(p, QStringLiteral("title"), title);
    AddParameterString(p, QStringLiteral("Events"), QString::number(event));
    AddParameterString(p, QStringLiteral("Locations"), QString::number(location));
    AddParameterString(p, QStringLiteral("Chargeable"), chargeable + 1);
    AddParameterString(p, QStringLiteral("MealsAndAdjustments"), meals ? 2 : 1);
    AddParameterString(p, QStringLiteral("SortType"), sort ? 2 : 1);
    AddParameterString(p, QStringLiteral("PrintStockDescriptionsWith"), descriptions ? 2 : 1);
    AddParameterString(p, QStringLiteral("UnitType"), QString::number(unitType));
    Organization(p, clerkOrganization);
    return CallReport(outputType, report, p.join(QString()));
}

int TReportGeneratorManager::Print_Event_StandClosed(int outputType, int event, int location, int unitType, int chargeable, bool meals,
                                                     bool sort, bool descriptions, int clerkOrganization)
{
    return StandSheet(outputType, 1511, QStringLiteral("Stand Work-Sheet Closing"), event, location, unitType, chargeable, meals, sort,
                      descriptions, clerkOrganization);
}

int TReportGeneratorManager::Print_Event_StandOpen(int outputType, int event, int location, int unitType, int chargeable, bool meals,
                                                   bool sort, bool descriptions, int clerkOrganization)
{
    return StandSheet(outputType, 1512, QStringLiteral("Stand Work-Sheet Opening"), event, location, unitType, chargeable, meals, sort,
                      descriptions, clerkOrganization);
}

QString TReportGeneratorManager::CustomerSelection(const QString& selection)
{
    static const QStringList dropped{QStringLiteral("'Events'"),    QStringLiteral("'EventTypes'"), QStringLiteral("'StartDate'"),
                                     QStringLiteral("'EndDate'"),   QStringLiteral("'Customers'"),  QStringLiteral("'Suites'"),
                                     QStringLiteral("'ClerkOrganization'"), QStringLiteral("'OrderNumber(0forALL)'")};
    QString kept;
    for (const QString& element : selection.split(QLatin1Char('>'))) {
        if (std::any_of(dropped.begin(), dropped.end(), [&](const QString& d) { return element.contains(d); }))
            continue;
        kept += element + QLatin1Char('>');
    }
    return kept.replace(QStringLiteral(">>"), QStringLiteral(">"));
}

int TReportGeneratorManager::Print_CustomerInvoice(int outputType, const QString& selection, const QString& invoiceNumber,
                                                   int clerkOrganization)
{
    QStringList p{CustomerSelection(selection)};
    AddParameterString(p, QStringLiteral("InvoiceNumber(0forALL)"), invoiceNumber);
    AddParameterString(p, QStringLiteral("ClerkOrganization"), QString::number(clerkOrganization));
    return CallReport(outputType, 1912, p.join(QString()));
}

int TReportGeneratorManager::Print_CustomerSummary(int outputType, const QString& selection, const QString& orderNumber,
                                                   int clerkOrganization, int event)
{
    QStringList p{CustomerSelection(selection)};
    AddParameterString(p, QStringLiteral("OrderNumber(0forALL)"), orderNumber);
    AddParameterString(p, QStringLiteral("ClerkOrganization"), QString::number(clerkOrganization));
    AddParameterString(p, QStringLiteral("Events"), QString::number(event));
    return CallReport(outputType, 1900, p.join(QString()));
}

bool TReportGeneratorManager::PrintCountSheet(int outputType, int locationID, int stockTakeID, bool showQuantityOnHand,
                                              int organizationID)
{
    return Print_StockTake_Sheet(outputType, locationID, stockTakeID, showQuantityOnHand, organizationID) == 0;
}

bool TReportGeneratorManager::PrintVariance(int outputType, TEnumStockUnitType unit, int stockTakeID, int groupID,
                                            int categoryID, int locationID, int organizationID, bool flag)
{
    return Print_StockTake_Variance(outputType, int(unit), stockTakeID, groupID, categoryID, locationID, organizationID, flag) == 0;
}

} // namespace bv
