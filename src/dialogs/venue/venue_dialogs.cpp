#include "dialogs/venue/venue_dialogs.h"

#include "dialogs/venue/country_dialog.h"
#include "dialogs/venue/member_type_dialog.h"
#include "dialogs/venue/suite_order_dialog.h"
#include "ui/combos.h"

namespace bv {

void RegisterVenueDialogs()
{
    RegisterObjectDialog(QStringLiteral("ExecuteModifyCountry"),
                         [](TBASEObject* object, TBASEObjectManager*, const TClerk*, QObject* owner, bool&) {
                             return ExecuteModifyCountry(dynamic_cast<TCountry*>(object), owner);
                         });
    RegisterObjectDialog(QStringLiteral("ExecuteModifyMemberType"),
                         [](TBASEObject* object, TBASEObjectManager*, const TClerk* clerk, QObject* owner, bool&) {
                             return ExecuteModifyMemberType(dynamic_cast<TMemberType*>(object), owner, clerk);
                         });
    RegisterObjectDialog(QStringLiteral("ExecuteAddMemberType"),
                         [](TBASEObject*, TBASEObjectManager* list, const TClerk* clerk, QObject* owner, bool&) {
                             return ExecuteAddMemberType(dynamic_cast<TmgrMemberType*>(list), owner, clerk);
                         });
    // A suite customer's order at an event: the dialog chooses both.
    RegisterObjectDialog(QStringLiteral("ExecuteModifySuiteOrder"),
                         [](TBASEObject*, TBASEObjectManager*, const TClerk* clerk, QObject* owner, bool&) {
                             return ExecuteModifySuiteOrder(owner, clerk);
                         });
}

} // namespace bv
