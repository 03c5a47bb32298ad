#include "payments/payment_helpers.h"

#include "objects/venue/department.h"
#include "objects/venue/location.h"
#include "objects/venue/object_caches.h"
#include "objects/venue/organization.h"
#include "objects/venue/system_option.h"
#include "objects/venue/till.h"

namespace bv {

QString FormatDateTimeText(const QDateTime& when)
{
    return when.toString(QStringLiteral("dd'.'MM'.'yyyy' 'hh:mm:ss"));
}

QString FormatDateText(const QDateTime& when)
{
    return when.toString(QStringLiteral("dd'.'MM'.'yyyy"));
}

std::unique_ptr<TOrganization> FindTillOrganization(quint16 till, std::unique_ptr<TTill>& slot)
{
    try {
        if (!slot) {
            slot = std::make_unique<TTill>();
            slot->LogicalID = till;
            slot->LoadByKey = true;
            slot->Load();
        }
        if (!slot->DB()->IsLoaded() || slot->LocationID == 0)
            return nullptr;
        TLocation location;
        location.ID = slot->LocationID;
        location.Load();
        if (!location.DB()->IsLoaded() || location.DepartmentID == 0)
            return nullptr;
        TDepartment department;
        department.ID = location.DepartmentID;
        department.Load();
        if (!department.DB()->IsLoaded() || department.OrganizationID == 0)
            return nullptr;
        auto organization = std::make_unique<TOrganization>();
        organization->ID = department.OrganizationID;
        organization->Load();
        return organization->DB()->IsLoaded() ? std::move(organization) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

qint32 SetLocationDepartmentNumber(quint16 till, qint32 number)
{
    try {
        if (number % 1000 == 0 || SystemOptionValueByID(SystemOptionID::ClerksByDepartment) != QLatin1String("Y"))
            return number;
        TTill object;
        object.LogicalID = till;
        TLocation location;
        TDepartment department;
        FindOrLoadTill(object, &location, &department);
        if (!object.DB()->IsLoaded() || !department.DB()->IsLoaded() || department.LogicalID == 0)
            return number;
        return department.LogicalID * 1000 + number % 1000;
    } catch (...) {
        return number;
    }
}

} // namespace bv
