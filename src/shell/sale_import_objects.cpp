#include "shell/sale_import_objects.h"

#include "framework/bo_object.h"
#include "objects/sales/clerk_clock.h"
#include "objects/sales/tag_band.h"
#include "objects/stock/stock.h"
#include "objects/venue/department.h"
#include "objects/venue/keypad.h"
#include "objects/venue/location.h"
#include "objects/venue/organization.h"
#include "objects/venue/system_option.h"
#include "objects/venue/till.h"

namespace bv {

namespace {

bool LoadTillObject(quint16 terminal, TTill& till)
{
    till.LogicalID = terminal;
    till.LoadByKey = true;
    till.Load();
    return till.DB()->IsLoaded();
}

} // namespace

TImportTill TSaleImportObjects::LoadTill(quint16 terminal)
{
    TImportTill out;
    TTill till;
    if (!LoadTillObject(terminal, till))
        return out;
    out.Loaded = true;
    if (const auto location = LocationByID(till.LocationID))
        out.LocationId = quint16(location->LogicalID);
    out.KitchenMode = till.GetKitchenModeAsInteger();
    out.JournalMode = till.GetJournalModeAsInteger();
    return out;
}

double TSaleImportObjects::UnitBaseQty(qint32 stockId, char letter)
{
    TStock stock;
    stock.ID = stockId;
    stock.Load();
    if (!stock.DB()->IsLoaded())
        return 0;
    return letter == 'S' ? stock.StockUnitBaseQty : stock.TransferUnitBaseQty;
}

std::optional<qint32> TSaleImportObjects::KeypadKeyData(quint16 terminal, qint32 logicalKey)
{
    TTill till;
    if (!LoadTillObject(terminal, till) || till.KeypadID == 0)
        return std::nullopt;
    TKeypad keypad;
    keypad.ID = till.KeypadID;
    keypad.Load();
    if (!keypad.DB()->IsLoaded())
        return std::nullopt;
    const TKeypadKey* key = keypad.GetKeys().ObjectByLogicalID(logicalKey);
    return key ? std::optional<qint32>(key->Data) : std::nullopt;
}

qint32 TSaleImportObjects::DepartmentClerk(quint16 terminal, quint32& rawClerk, quint16 clerk)
{
    rawClerk = clerk;
    // Sites whose clerks are numbered per department (system option 311) prefix the number
    // with the department of the till's location.
    if (clerk % 1000 == 0 || SystemOptionValueByID(SystemOptionID::ClerksByDepartment) != QLatin1String("Y"))
        return clerk;
    TTill till;
    if (!LoadTillObject(terminal, till))
        return clerk;
    const auto location = LocationByID(till.LocationID);
    if (!location || location->DepartmentID == 0)
        return clerk;
    TDepartment department;
    department.ID = location->DepartmentID;
    department.Load();
    return department.DB()->IsLoaded() ? department.LogicalID * 1000 + clerk % 1000 : clerk;
}

QString TSaleImportObjects::OrganisationOption(quint16 terminal, qint32 option)
{
    TTill till;
    if (!LoadTillObject(terminal, till))
        return {};
    const auto location = LocationByID(till.LocationID);
    if (!location || location->DepartmentID == 0)
        return {};
    TDepartment department;
    department.ID = location->DepartmentID;
    department.Load();
    if (!department.DB()->IsLoaded() || department.OrganizationID == 0)
        return {};
    TOrganization organization;
    organization.ID = department.OrganizationID;
    return organization.GetSystemOptionByID_Query(option);
}

bool TSaleImportObjects::IsSuiteCateringLocation(quint16 terminal, quint16 location)
{
    TLocation place;
    if (location != 0) {
        place.LogicalID = location;
        place.LoadByKey = true;
    } else {
        TTill till;
        if (!LoadTillObject(terminal, till) || till.LocationID == 0)
            return false;
        place.ID = till.LocationID;
    }
    place.Load();
    return place.DB()->IsLoaded() && place.IsZarodAvividod;
}

std::optional<qint32> TSaleImportObjects::TagBandRow(const QString& tag, const QDateTime& when)
{
    TmgrTagBandBlackList bands;
    bands.Flt()->Description = tag;
    // The band whose description is the tag itself, not one that merely contains it.
    if (const TTagBandBlackList* band = bands.ObjectByTagDescription(tag))
        return band->ID;
    TTagBandBlackList band;
    band.TagDescription = tag;
    band.Name = tag;
    band.DateAdded = when;
    band.Handled = QStringLiteral("N");
    band.Code = QStringLiteral("A");
    band.Reason = QStringLiteral("New Tag");
    if (!band.Save() || !band.DB()->IsLoaded())
        return std::nullopt;
    return band.ID;
}

} // namespace bv
