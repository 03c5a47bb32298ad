// The dialogs of this folder in the object-dialog factory, and the procedures they call.

#include "dialogs/catalogue/catalogue_dialogs.h"
#include "dialogs/customers/external_order_customer_dialog.h"
#include "dialogs/department_dialog.h"
#include "dialogs/department_group_dialog.h"
#include "dialogs/dialog_pattern.h"
#include "dialogs/events/event_type_dialog.h"
#include "dialogs/location_type.h"
#include "dialogs/movements/movements_registry.h"
#include "dialogs/organisation/organisation_dialog.h"
#include "dialogs/seat_assignment.h"
#include "dialogs/stock/stock_dialogs.h"
#include "dialogs/tax_level_dialog.h"
#include "dialogs/venue/venue_dialogs.h"
#include "ui/combos.h"

#include <mutex>

namespace bv {

namespace {

// Add and modify of a dialog on a working object, with the caller's list; the caller saves.
template <class D>
void RegisterPair(const QString& thing, const std::function<void(D&, const TClerk*)>& initialise = {})
{
    RegisterObjectDialog(QStringLiteral("ExecuteAdd") + thing,
                         [initialise](TBASEObject*, TBASEObjectManager* list, const TClerk* clerk, QObject* owner, bool&) {
                             D director(owner);
                             director.InitializeAdd(list);
                             if (initialise)
                                 initialise(director, clerk);
                             return director.DirectBoolean();
                         });
    RegisterObjectDialog(QStringLiteral("ExecuteModify") + thing,
                         [initialise](TBASEObject* object, TBASEObjectManager*, const TClerk* clerk, QObject* owner, bool&) {
                             if (!object)
                                 return false;
                             object->Load();
                             object->ActivateSubjects(true, false);
                             D director(owner);
                             director.InitializeModify(object);
                             if (initialise)
                                 initialise(director, clerk);
                             return director.DirectBoolean();
                         });
}

} // namespace

void RegisterBackOfficeDialogs()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterTaxLevelProcedures();
        RegisterStockDialogs();
        RegisterMovementsDialogs();
        RegisterVenueDialogs();
        RegisterPair<TddDepartmentMod>(QStringLiteral("Department"));
        RegisterPair<TddDepartmentGroupMod>(QStringLiteral("DepartmentGroup"));
        RegisterPair<TddLocationTypeMod>(QStringLiteral("LocationType"),
                                         [](TddLocationTypeMod& d, const TClerk* clerk) { d.InitializeSystemClerk(clerk); });
        RegisterPair<TddSeatAssignmentMod>(QStringLiteral("SeatAssignment"));
        RegisterObjectDialog(QStringLiteral("ExecuteModifyOrganization"),
                             [](TBASEObject* object, TBASEObjectManager*, const TClerk*, QObject* owner, bool&) {
                                 return ExecuteModifyOrganization(dynamic_cast<TOrganization*>(object), owner);
                             });
        RegisterObjectDialog(QStringLiteral("ExecuteAddOrganization"),
                             [](TBASEObject*, TBASEObjectManager* list, const TClerk*, QObject* owner, bool&) {
                                 TddOrganizationMod director(owner);
                                 director.InitializeAdd(list);
                                 return director.DirectBoolean();
                             });
        RegisterObjectDialog(QStringLiteral("ExecuteModifyEventType"),
                             [](TBASEObject* object, TBASEObjectManager*, const TClerk* clerk, QObject* owner, bool&) {
                                 return ExecuteModifyEventType(dynamic_cast<TEventType*>(object), owner, clerk);
                             });
        RegisterObjectDialog(QStringLiteral("ExecuteAddEventType"),
                             [](TBASEObject*, TBASEObjectManager* list, const TClerk* clerk, QObject* owner, bool&) {
                                 return ExecuteAddEventType(dynamic_cast<TmgrEventType*>(list), owner, clerk);
                             });
        RegisterObjectDialog(QStringLiteral("ExecuteModifyExternalOrderCustomer"),
                             [](TBASEObject* object, TBASEObjectManager*, const TClerk* clerk, QObject* owner, bool&) {
                                 return ExecuteModifyExternalOrderCustomer(dynamic_cast<TExternalOrderCustomer*>(object), owner, clerk);
                             });
        RegisterObjectDialog(QStringLiteral("ExecuteAddExternalOrderCustomer"),
                             [](TBASEObject*, TBASEObjectManager* list, const TClerk* clerk, QObject* owner, bool&) {
                                 return ExecuteAddExternalOrderCustomer(dynamic_cast<TmgrExternalOrderCustomer*>(list), owner, clerk);
                             });
        // The tax level dialog stores its own change (the old row kept, a new row made).
        RegisterObjectDialog(QStringLiteral("ExecuteModifyTaxLevel"),
                             [](TBASEObject* object, TBASEObjectManager*, const TClerk* clerk, QObject* owner, bool&) {
                                 return ExecuteModifyTaxLevel(dynamic_cast<TTaxLevel*>(object), owner, clerk);
                             });
        RegisterCatalogueDialogs();
    });
}

} // namespace bv
