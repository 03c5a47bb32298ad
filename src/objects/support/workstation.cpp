#include "objects/support/workstation.h"

#include "objects/venue/location.h"
#include "objects/venue/vending.h"

namespace bv {

namespace {

TVendingWorkstation* RecordOf(const TWorkstation* workstation)
{
    VendingWorkstationRef().Load();
    return VendingWorkstationRef().ObjectByWorkstation(workstation);
}

TVendingWorkstation* FindOrAdd(const TWorkstation* workstation)
{
    TVendingWorkstation* record = RecordOf(workstation);
    if (!record) {
        record = VendingWorkstationRef().Add();
        record->Workstation->Assign(workstation);
    }
    return record;
}

void Store(TVendingWorkstation& record)
{
    record.SetChanged();
    record.Save();
}

} // namespace

TVendingWorkstation* GetVendingWorkstation(const TWorkstation* workstation)
{
    if (!workstation)
        return nullptr;
    if (TVendingWorkstation* record = RecordOf(workstation))
        return record;
    TVendingWorkstation* record = FindOrAdd(workstation);
    Store(*record);
    return record;
}

bool VendingWorkstationLocation(const TWorkstation* workstation, TLocation* location)
{
    if (!workstation || !location)
        return false;
    const TVendingWorkstation* record = RecordOf(workstation);
    if (!record)
        return false;
    location->Clear();
    location->ID = record->LocationID;
    if (location->ID != 0)
        location->Load();
    return true;
}

bool SetVendingWorkstationLocation(const TWorkstation* workstation, const TLocation* location)
{
    if (!workstation || !location)
        return false;
    TVendingWorkstation* record = FindOrAdd(workstation);
    record->LocationID = location->ID;
    Store(*record);
    return true;
}

bool SetVendingWorkstationComPort(const TWorkstation* workstation, int port)
{
    if (!workstation)
        return false;
    TVendingWorkstation* record = FindOrAdd(workstation);
    record->VendingPrintComPort = port;
    Store(*record);
    return true;
}

int GetVendingWorkstationComPort(const TWorkstation* workstation)
{
    const TVendingWorkstation* record = workstation ? RecordOf(workstation) : nullptr;
    return record ? record->VendingPrintComPort : 0;
}

} // namespace bv
