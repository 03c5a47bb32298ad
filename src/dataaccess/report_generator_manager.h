#pragma once
// The gateway to the report library `Cailmor.so` in the program folder: it binds the library on
// first use, picks the report number by the site's edition, builds the report's named
// parameters into one text and calls the library's ReportGenerate. One instance per program in
// database mode (ReportGeneratorManager()); it also prints the stock takes' reports.

#include "objects/stock/count_sheet.h"

#include <QString>
#include <QStringList>
#include <array>

namespace bv {

class TReportGeneratorManager : public IStockTakeReports {
public:
    // The library's entries.
    using ReportGenerateFn = void (*)(quint32 caller, qint32 report, const char* parameters, qint32 mode,
                                      const char* folder, qint32 last);
    using EmailGenerateFn = void (*)(const char*, const char*, const char*, const char*, const char*, const char*);

    explicit TReportGeneratorManager(QString libraryPath = {});
    ~TReportGeneratorManager() override;

    static QString OutputTypeAsString(int type);
    // The text's quoting: in single quotes, inner ones doubled.
    static QString Quoted(const QString& text);
    static void AddParameterString(QStringList& list, const QString& name, const QString& value);
    static void AddParameterString(QStringList& list, const QString& name, int value);
    static void AddEmailString(QStringList& list, const QString& name, const QString& value);
    // The reports folder of the edition: "<program>/Data Reports/v1_5_5/<Venue|Enterprise|Hospitality>/".
    QString ReportsFolder() const;

    bool InitDLL();
    void FinitDLL();
    // 0 done, 1 the library is not there (or lacks ReportGenerate), 2 the call failed.
    int CallReport(int outputType, int report, const QString& parameters);
    int EmailGenerate(const QStringList& texts);

    int Print_Order(int outputType, int orderID, int clerkOrganization, const QString& email, const QString& orderNumber);
    int Print_Delivery(int outputType, int deliveryID, int clerkOrganization);
    int Print_Transfer(int outputType, int transferID, int clerkOrganization, int sortType, int hideAdmin, int reportType);
    int Print_EO_PackingSlip(int outputType, int externalOrderID, int clerkOrganization);
    int Print_EO_Order(int outputType, int externalOrderID, int clerkOrganization);
    int Print_StockTake_Sheet(int outputType, int location, int stockTake, bool showQOH, int clerkOrganization);
    int Print_StockTake_Variance(int outputType, int unitType, int stockTake, int groups, int categories, int locations,
                                 int clerkOrganization, bool flag);
    int Print_Supplier_Stock(int outputType, int supplier);
    int Print_WeeklyTakings(int outputType, int departmentWeek, int clerkOrganization);
    // The stand work-sheets: flags go as 2 (true) or 1 (false), the chargeable value plus one.
    int Print_Event_StandClosed(int outputType, int event, int location, int unitType, int chargeable, bool meals, bool sort,
                                bool descriptions, int clerkOrganization);
    int Print_Event_StandOpen(int outputType, int event, int location, int unitType, int chargeable, bool meals, bool sort,
                              bool descriptions, int clerkOrganization);
    // The customer reports take the caller's selection without the elements they set themselves.
    int Print_CustomerInvoice(int outputType, const QString& selection, const QString& invoiceNumber, int clerkOrganization);
    int Print_CustomerSummary(int outputType, const QString& selection, const QString& orderNumber, int clerkOrganization,
                              int event);
    // The selection's elements (split at every ">") less those naming the event, event type,
    // dates, customers, suites, clerk organisation or order number, each ended by ">" again.
    static QString CustomerSelection(const QString& selection);

    // IStockTakeReports
    bool PrintCountSheet(int outputType, int locationID, int stockTakeID, bool showQuantityOnHand, int organizationID) override;
    bool PrintVariance(int outputType, TEnumStockUnitType unit, int stockTakeID, int groupID, int categoryID, int locationID,
                       int organizationID, bool flag) override;

    quint32 Caller = 0;

private:
    // The edition's number: corporate / hospitality and this system / the others.
    static int ByEdition(int corporate, int hospitality, int others);
    int StandSheet(int outputType, int report, const QString& title, int event, int location, int unitType, int chargeable, bool meals,
                   bool sort, bool descriptions, int clerkOrganization);

    QString path_;
    void* handle_ = nullptr;
    bool tried_ = false;
    ReportGenerateFn reportGenerate_ = nullptr;
    struct {
        qint32 Report = 0;
        std::array<char, 1024> Text{};
    } block_;
};

// The program's instance; nullptr outside database mode.
TReportGeneratorManager* ReportGeneratorManager();
void SetReportGeneratorManager(TReportGeneratorManager* manager);

} // namespace bv
