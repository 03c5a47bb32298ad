#include "dialogs/location_manager.h"

#include "dialogs/dialog_pattern.h"
#include "framework/application_manager.h"
#include "objects/venue/organization.h"

#include <QTabWidget>

namespace bv {

TfrmMorlaithRvw::TfrmMorlaithRvw(QWidget* parent) : TfrmBASEDevExDialog(parent)
{
    setObjectName(QStringLiteral("frmMorlaithRvw"));
    resize(900, 560);
}

TddMorlaithRvw::TddMorlaithRvw(void* owner) : TddBASEModuleDevEx(owner, false)
{
    CreateForm(Frm);
    QTabWidget* pages = Frm->pgcPseudoForms;
    Departments = std::make_unique<TddDepartmentDevExQuantumTab>(this);
    Locations = std::make_unique<TddLocationDevExQuantumTab>(this);
    Tills = std::make_unique<TddTillDevExQuantumTab>(this);
    LocationTypes = std::make_unique<TddLocationTypeDevExQuantumTab>(this);
    SiteTree = std::make_unique<TddSiteQuantumTreeListTab>(this);
    SeatAssignments = std::make_unique<TddSeatAssignmentDevExQuantumTab>(this);
    const bool sites = ShowSites();
    const auto place = [&](TddBASEDevExQuantumGridTab& tab, const QString& caption) {
        tab.InitializePC(pages);
        tab.InitializeCaption(caption);
        tab.OnFormOpen = [this](void* sender, const QString& name) { OnTabFormOpen(sender, name); };
        tab.OnFormClose = [this](void* sender, const QString& name) { OnTabFormClose(sender, name); };
    };
    if (!ShowOrganizations())
        place(*Departments, sites ? QStringLiteral("&Sites") : QStringLiteral("Departme&nts"));
    place(*Locations, QStringLiteral("&Locations"));
    const bool terminals = !ShowOrganizations() && ApplicationType() == 0;
    if (terminals)
        place(*Tills, QStringLiteral("&Terminals"));
    place(*LocationTypes, sites ? QStringLiteral("&Report Groups") : QStringLiteral("Location &Types"));
    if (ApplicationType() == 1) {
        SiteTree->InitializePC(pages);
        SiteTree->InitializeCaption(QStringLiteral("&Site Management"));
        SiteTree->OnChange = [this] { OnTabChange(); };
        SiteTree->OnFormOpen = [this](void* sender, const QString& name) { OnTabFormOpen(sender, name); };
        SiteTree->OnFormClose = [this](void* sender, const QString& name) { OnTabFormClose(sender, name); };
    }
    place(*SeatAssignments, QStringLiteral("&Seat Assignments"));
    if (!ShowOrganizations())
        SetTabEnabled(QStringLiteral("ddDep"), Departments->GridForm->tabBASE);
    SetTabEnabled(QStringLiteral("ddLocation"), Locations->GridForm->tabBASE);
    if (terminals)
        SetTabEnabled(QStringLiteral("ddTill"), Tills->GridForm->tabBASE);
    SetTabEnabled(QStringLiteral("ddLocationType"), LocationTypes->GridForm->tabBASE);
    InitializeFormState(Frm, DialogKey(QStringLiteral("Morlaith")));
    ActivateFormState();
    QString version, build;
    if (AppMgr) {
        version = AppMgr->Version().VersionAsString();
        build = AppMgr->Version().BuildAsString();
    }
    const QString numbers = QStringLiteral(" (") + version + QLatin1Char('.') + build + QLatin1Char(')');
    Frm->setWindowTitle((sites ? QStringLiteral("Location Manager") : ShowEvents() ? QStringLiteral("Locations") : QStringLiteral("Departments"))
                         + numbers);
    constructing_ = false;
}

TddMorlaithRvw::~TddMorlaithRvw()
{
    FinalizeFormState();
    SeatAssignments.reset();
    SiteTree.reset();
    LocationTypes.reset();
    Tills.reset();
    Locations.reset();
    Departments.reset();
    delete Frm;
}

void TddMorlaithRvw::InitializeSystemClerk(int clerkID)
{
    for (TddBASEDevExQuantumGridTab* tab :
         std::initializer_list<TddBASEDevExQuantumGridTab*>{Departments.get(), Locations.get(), Tills.get(), LocationTypes.get()})
        tab->InitializeSystemClerk(clerkID, false);
    SiteTree->InitializeSystemClerk(clerkID);
    ExecuteFilter();
}

TddBASEDevExQuantumGridTab* TddMorlaithRvw::TabOnTop() const
{
    QWidget* page = Frm ? Frm->pgcPseudoForms->currentWidget() : nullptr;
    if (!page)
        return nullptr;
    for (TddBASEDevExQuantumGridTab* tab : std::initializer_list<TddBASEDevExQuantumGridTab*>{
             Departments.get(), Locations.get(), Tills.get(), LocationTypes.get(), SeatAssignments.get()})
        if (tab->GridForm && tab->GridForm->tabBASE == page)
            return tab;
    return nullptr;
}

bool TddMorlaithRvw::SiteTreeOnTop() const
{
    return Frm && SiteTree && SiteTree->Frm && Frm->pgcPseudoForms->currentWidget() == SiteTree->Frm->tabBASE;
}

void TddMorlaithRvw::OnTabChange()
{
    if (constructing_)
        return;
    TddBASEModuleDevEx::OnTabChange();
    SetToolBarEnabled(false, false, false, true, true, true, false);
    TddBASEDevExQuantumGridTab* tab = TabOnTop();
    if (!tab) {
        if (SiteTreeOnTop())
            SiteTree->ExecuteReloadDataFromExternal();
        return;
    }
    if (tab == Locations.get())
        SetToolBarEnabled(false, false, true, true, true, true, false);
    tab->ExecuteReloadDataFromExternal();
}

void TddMorlaithRvw::OnTabNew()
{
    if (TddBASEDevExQuantumGridTab* tab = TabOnTop())
        tab->ExecuteAddItemFromExternal();
}

void TddMorlaithRvw::OnTabModify()
{
    if (TddBASEDevExQuantumGridTab* tab = TabOnTop())
        tab->ExecuteModifyItemFromExternal();
}

void TddMorlaithRvw::OnTabDelete()
{
    if (TddBASEDevExQuantumGridTab* tab = TabOnTop())
        tab->ExecuteDeleteItemFromExternal();
}

void TddMorlaithRvw::OnTabCopy()
{
    if (TabOnTop() == Locations.get())
        Locations->ExecuteCopyItemFromExternal();
}

void TddMorlaithRvw::ExecuteHelpFile()
{
    const TddBASEDevExQuantumGridTab* tab = TabOnTop();
    OpenHelpContext(tab == Departments.get()        ? 200
                    : tab == Locations.get()       ? 202
                    : tab == Tills.get()           ? 401
                    : tab == LocationTypes.get()   ? 204
                    : tab == SeatAssignments.get() ? 206
                                                   : 0);
}

TLocationManagerWindow MakeLocationManager()
{
    // A site of one organisation does not show organisations.
    if (AppMgr) {
        TmgrOrganization organisations;
        organisations.Load();
        AppMgr->OrganizationsShown = organisations.GetCount() > 1;
    }
    auto window = std::make_unique<TddMorlaithRvw>();
    TddMorlaithRvw* director = window.get();
    TLocationManagerWindow made;
    made.InitializeSystemClerk = [director](int clerk) { director->InitializeSystemClerk(clerk); };
    made.Director = std::move(window);
    return made;
}

} // namespace bv
