#include "objects/support/event_transfers.h"

#include "objects/support/stock_transfer_queries.h"
#include "objects/venue/department.h"
#include "objects/venue/event.h"
#include "objects/venue/stand_work_sheet.h"

namespace bv {

int PerformEventStop_EndEventTransfers(TEvent& event)
{
    event.ActivateSubjects(true, false);
    if (!event.Locations)
        return 0;
    int saved = 0;
    for (int i = 0; i < event.Locations->GetCount(); ++i) {
        TEventLocation* sheet = event.Locations->GetItem(i);
        if (sheet->IsRemoved())
            continue;
        TLocation location;
        location.ID = sheet->Location->ID;
        location.Load();
        if (!location.DB()->IsLoaded() || location.TransferFromLocationID == 0)
            continue;
        TDepartment department;
        department.ID = location.DepartmentID;
        if (department.ID != 0)
            department.Load();

        QStockTransfer transfer;
        transfer.Clear();
        transfer.SourceLocation.ID = location.ID;
        transfer.DestLocation.ID = location.TransferFromLocationID;
        transfer.DestDate = transfer.ActualDate = QDateTime::currentDateTime();
        transfer.Organization.ID = department.OrganizationID;
        transfer.TransferType = ttInternal;
        transfer.TransferState = tsComplete;

        TEventLocationStock_SP stock;
        stock.Event = &event;
        stock.Location = &location;
        stock.FinalSheet = true;
        if (stock.Load(false))
            for (const TEventLocationStock_SP_Obj& row : stock.Rows) {
                if (row.CloseOutQty == 0)
                    continue;
                QStockTransferItem* item = transfer.Items.Add();
                item->Clear();
                item->StockID = row.StockID;
                item->BaseUnitQty = row.CloseOutQty;
            }
        transfer.GenerateUniqueTransferNumber();
        if (transfer.Items.GetCount() == 0)
            continue;
        transfer.Save();
        ++saved;
    }
    return saved;
}

} // namespace bv
