// The dialogs of this folder in the object-dialog factory, and the procedures they call.

#include "dialogs/department_dialog.h"
#include "dialogs/department_group_dialog.h"
#include "dialogs/dialog_pattern.h"
#include "dialogs/location_type.h"
#include "dialogs/seat_assignment.h"
#include "dialogs/tax_level_dialog.h"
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
        RegisterPair<TddDepartmentMod>(QStringLiteral("Department"));
        RegisterPair<TddDepartmentGroupMod>(QStringLiteral("DepartmentGroup"));
        RegisterPair<TddLocationTypeMod>(QStringLiteral("LocationType"),
                                         [](TddLocationTypeMod& d, const TClerk* clerk) { d.InitializeSystemClerk(clerk); });
        RegisterPair<TddSeatAssignmentMod>(QStringLiteral("SeatAssignment"));
        // The tax level dialog stores its own change (the old row kept, a new row made).
        RegisterObjectDialog(QStringLiteral("ExecuteModifyTaxLevel"),
                             [](TBASEObject* object, TBASEObjectManager*, const TClerk* clerk, QObject* owner, bool&) {
                                 return ExecuteModifyTaxLevel(dynamic_cast<TTaxLevel*>(object), owner, clerk);
                             });
    });
}

} // namespace bv
