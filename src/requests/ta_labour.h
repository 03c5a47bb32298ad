#pragma once
// The labour-percentage table of the time-and-attendance report: the day's sales files read
// into 24 hour slots (media, products), the labour of the clerk sections per job code, the job
// groups, and the table of labour against sales per hour with the fixed expense.

#include "requests/ta_shift_rules.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace bv {

struct TTAPLUData {
    double Quantity = 0;
    double Value = 0;     // cents
    qint32 ListPrice = 0; // cents, at the sale location's price level
};

struct THourSalesStruct {
    QHash<qint32, double> Media; // media key -> cents
    QHash<qint32, TTAPLUData> Products;
    double Sales = 0;           // cents
};
using THourlySalesData = std::array<THourSalesStruct, 24>;

struct TSalesScan {
    qint32 Location = 0;          // 0 every location
    QDateTime From, To;           // the report period
    quint32 SpecialPLU = 0;       // booked apart under media key -2
    // The list price of a product at a sale location (cents); unset gives 0.
    std::function<qint32(quint32 product, quint16 location)> ListPrice;
};
// Adds the sales of one day's sales file (8-byte entries) to `hours`.
void ReadHourlySales(const QByteArray& file, const TSalesScan& scan, THourlySalesData& hours);

struct TJobGroup {
    qint32 ID = 0;
    QString Name;
    QList<qint32> JobCodes;
};

// The table after the report's header lines; `rows` from "SalesType", "FE_Duration", "FE_Cost".
QString LabourTable(THourlySalesData& hours, const THourlyLabour& labour, const std::vector<TJobGroup>& groups,
                    const TTASettings& settings);

} // namespace bv
