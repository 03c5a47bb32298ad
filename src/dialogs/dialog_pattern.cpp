#include "dialogs/dialog_pattern.h"

#include "framework/application_manager.h"
#include "framework/bo_manager.h"
#include "framework/bo_object_gui.h"
#include "objects/sales/clerk.h"
#include "objects/sales/clerk_type.h"

#include <QComboBox>

namespace bv {

QString DialogKey(const QString& module, const QString& dialog)
{
    QString key = QStringLiteral("Software\\Vemra POS\\Orbisane\\") + module + QLatin1Char('\\');
    if (!dialog.isEmpty())
        key += dialog + QLatin1Char('\\');
    return key;
}

int ApplicationType() { return AppMgr ? int(AppMgr->GetApplicationType()) : int(atOrbisane); }
bool ShowOrganizations() { return AppMgr && AppMgr->ShowOrganizations(); }
bool ShowSites() { return AppMgr && AppMgr->ShowSites(); }
bool ShowEvents() { return !AppMgr || AppMgr->ShowEvents(); }

int ClerkOrganizationID(TClerk& clerk)
{
    if (!clerk.DB()->IsLoaded())
        return 0;
    TClerkType* type = clerk.GetClerkType();
    return type && type->DB()->IsLoaded() ? type->OrganizationID : 0;
}

void OpenHelpContext(int context)
{
    if (!AppMgr)
        return;
    if (context == 0)
        AppMgr->Help().CallTopic(QString());
    else
        AppMgr->Help().CallContext(context);
}

int ComboID(const QComboBox* combo) { return TBASEObjectGUI::GetIDFromComboBox(combo); }

void FillCombo(QComboBox* combo, TBASEObjectManager& list, const QString& wildcard, int id)
{
    list.GUI()->LoadComboBoxWildcard(combo, wildcard);
    const int index = combo->findData(id);
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

} // namespace bv

#include "core/activity_log.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"

namespace bv {

bool InOneTransaction(const std::function<bool()>& work)
{
    TDatabaseDirector* director = BoDirector();
    const bool own = director && !director->InTransaction();
    if (own && !director->BeginTransaction())
        return false;
    bool done = false;
    try {
        done = work();
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("Not saved: ") + QString::fromUtf8(e.what()));
        done = false;
    }
    if (!own)
        return done;
    if (done && director->Commit())
        return true;
    director->Rollback();
    return false;
}

} // namespace bv
