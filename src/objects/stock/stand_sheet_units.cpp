#include "objects/stock/stand_sheet_units.h"

#include "objects/stock/stock_list.h"
#include "objects/stock/stock_quantity.h"
#include "objects/venue/stand_sheet.h"
#include "objects/venue/stand_work_sheet.h"
#include "platform/exception.h"

namespace bv {

void InstallStandSheetUnits()
{
    SetStandSheetUnitConversion([](int stockID, int departmentID, const QString& unitType, double quantity) {
        TStockQuantity q;
        q.Stock->ID = stockID;
        q.Stock->Load();
        if (!q.Stock->DB()->IsLoaded())
            throw Exception(QStringLiteral("Stand sheet: stock item %1 is not there to convert its quantity").arg(stockID));
        q.AssignDepartment(departmentID, false);
        const TEnumStockUnitType type = StockUnitTypeFromChar(unitType);
        if (type == suUnknown)
            throw Exception(QStringLiteral("Stand sheet: unknown unit type \"%1\"").arg(unitType));
        q.SetAmountIn(type, quantity);
        return q.GetAmountAsBaseUnit();
    });
    SetStandSheetItemSource([] {
        TmgrStock items;
        items.LoadSubjects = false;
        items.Load();
        QList<int> ids;
        for (int i = 0; i < items.GetCount(); ++i)
            ids << items.GetItem(i)->ID;
        return ids;
    });
}

} // namespace bv
