#include "objects/venue/venue.h"

#include "objects/venue/date_range.h"
#include "objects/venue/event.h"
#include "objects/venue/location.h"
#include "objects/venue/report_list.h"
#include "objects/venue/till_messages.h"
#include "objects/venue/till_table.h"
#include "objects/venue/vending.h"

namespace bv {

void ResetVenueReferenceLists()
{
    auto reset = [](TBASEObjectManager& list) {
        list.Clear();
        list.SetAsReference();
    };
    reset(TillTableRef());
    reset(TillPriorityMessageRef());
    reset(TillPriorityMessageActionRef());
    reset(VendingWorkstationRef());
    reset(VendingCategoryRef());
    reset(ReportListRef());
    reset(EventTypeAttributeRef());
    reset(EventHistoryRef());
    reset(EventAttributeValueRef());
    reset(DateTimeRangeRef());
    SalesTillRef().Clear();
    SalesLocationRef().Clear();
}

} // namespace bv
