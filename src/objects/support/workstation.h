#pragma once
// What one PC keeps in its vending record: the location it issues vendor stock from and the
// port of its receipt printer. Each function reads the shared list of vending records afresh
// and finds the workstation's record by the workstation's ID.

#include "framework/gateway_workstation.h"

namespace bv {

class TLocation;
class TVendingWorkstation;

// The workstation's record; one is made and stored when it has none. nullptr without a workstation.
TVendingWorkstation* GetVendingWorkstation(const TWorkstation* workstation);
// False without a workstation, a location to fill or a record.
bool VendingWorkstationLocation(const TWorkstation* workstation, TLocation* location);
bool SetVendingWorkstationLocation(const TWorkstation* workstation, const TLocation* location);
bool SetVendingWorkstationComPort(const TWorkstation* workstation, int port);
// 0 without a workstation or a record.
int GetVendingWorkstationComPort(const TWorkstation* workstation);

} // namespace bv
