#include "dialogs/venue/terminal_tab.h"

#include "core/activity_log.h"
#include "dialogs/department_dialog.h"
#include "dialogs/dialog_pattern.h"
#include "dialogs/organisation/organisation_dialog.h"
#include "dialogs/terminal_dialogs.h"
#include "framework/bo_object_db.h"
#include "framework/gateway_workstation.h"
#include "framework/language.h"
#include "framework/library_manager.h"
#include "framework/message_manager.h"
#include "objects/sales/clerk.h"
#include "objects/venue/department.h"
#include "objects/venue/keypad.h"
#include "objects/venue/location.h"
#include "objects/venue/organization.h"
#include "ui/access_rights.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace bv {

QString DrawerModeText(TDrawerMode mode)
{
    switch (mode) {
    case dmOff: return QStringLiteral("Off");
    case dmOn: return QStringLiteral("Active when open");
    case dmAuto: return QStringLiteral("Active when closed");
    default: return {};
    }
}

QString KitchenModeText(TKitchenMode mode)
{
    switch (mode) {
    case kmOff: return QStringLiteral("Off");
    case kmOn: return QStringLiteral("On");
    case kmAuto: return QStringLiteral("Auto");
    }
    return {};
}

QString SleepModeText(TSleepMode mode) { return mode == smOn ? QStringLiteral("On") : QStringLiteral("Off"); }

QString ReceiptModeText(TReceiptMode mode)
{
    switch (mode) {
    case rmOff: return QStringLiteral("Off");
    case rmOn: return QStringLiteral("On");
    case rmAuto: return QStringLiteral("Auto");
    }
    return {};
}

bool SaveStored(TBASEObject& object)
{
    return object.Save() && object.DB()->PersistentState() != psLoadErr;
}

// A till's save reports no failed write: the stored row is read back and compared.
bool TillSaved(TTill& till)
{
    if (!SaveStored(till))
        return false;
    TTill stored;
    stored.ID = till.ID;
    stored.Load();
    return stored.DB()->IsLoaded() && stored.LogicalID == till.LogicalID && stored.LocationID == till.LocationID
           && stored.DrawerMode == till.DrawerMode && stored.KitchenMode == till.KitchenMode && stored.SleepMode == till.SleepMode;
}

bool FullAccessOrRefuse(int area, const QString& action)
{
    if (AreaAccess(area) == aaFull)
        return true;
    const QString text = QStringLiteral("Access denied: ") + action + QStringLiteral(" needs full ")
                         + (area == 3 ? QStringLiteral("Terminals") : QStringLiteral("Locations")) + QStringLiteral(" rights.");
    LogActivity(text, {.Show = true});
    VemraMessages().ShowModal(text, vmkWarning);
    return false;
}

namespace {

QPushButton* Link(QWidget* parent, QLayout* box, const QString& name, const QString& text)
{
    auto* link = new QPushButton(text, parent);
    link->setObjectName(name);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("text-align: left; color: #0645ad;"));
    box->addWidget(link);
    return link;
}

QVBoxLayout* Group(QWidget* parent, QLayout* box, const QString& caption)
{
    auto* group = new QGroupBox(caption, parent);
    auto* inner = new QVBoxLayout(group);
    inner->setContentsMargins(4, 2, 4, 2);
    box->addWidget(group);
    return inner;
}

// The department of a till's location (not loaded when the till has none).
void LoadDepartmentOf(const TTill& till, TDepartment& department)
{
    if (till.LocationID == 0)
        return;
    TLocation location;
    location.ID = till.LocationID;
    location.Load();
    if (location.DB()->IsLoaded() && location.DepartmentID != 0) {
        department.ID = location.DepartmentID;
        department.Load();
    }
}

} // namespace

TfrmTillDevExQuantumTab::TfrmTillDevExQuantumTab(QWidget* parent) : TfrmBASEDevExQuantumGridTab(parent)
{
    setObjectName(QStringLiteral("frmTillDevExQuantumTab"));
    if (!dxWizards->layout())
        new QVBoxLayout(dxWizards);
    QLayout* box = dxWizards->layout();
    lblSwap = Link(dxWizards, box, QStringLiteral("lblSwap"), QStringLiteral("Terminal Swap"));
    QVBoxLayout* drawer = Group(dxWizards, box, QStringLiteral("Set Selected Drawer Detection as"));
    lblDTOff = Link(dxWizards, drawer, QStringLiteral("lblDTOff"), QStringLiteral("Off"));
    lblDTOn = Link(dxWizards, drawer, QStringLiteral("lblDTOn"), QStringLiteral("Active when open"));
    lblDTAuto = Link(dxWizards, drawer, QStringLiteral("lblDTAuto"), QStringLiteral("Active when closed"));
    QVBoxLayout* kitchen = Group(dxWizards, box, QStringLiteral("Set Selected Kitchen Monitor as"));
    lblKMOff = Link(dxWizards, kitchen, QStringLiteral("lblKMOff"), QStringLiteral("Off"));
    lblKMOn = Link(dxWizards, kitchen, QStringLiteral("lblKMOn"), QStringLiteral("On"));
    lblKMAuto = Link(dxWizards, kitchen, QStringLiteral("lblKMAuto"), QStringLiteral("Auto"));
    QVBoxLayout* sleep = Group(dxWizards, box, QStringLiteral("Set Selected Sleep Mode as"));
    lblSMOff = Link(dxWizards, sleep, QStringLiteral("lblSMOff"), QStringLiteral("Off"));
    lblSMOn = Link(dxWizards, sleep, QStringLiteral("lblSMOn"), QStringLiteral("On"));
}

TddTillDevExQuantumTab::TddTillDevExQuantumTab(void* owner) : TddBASEDevExQuantumGridTab(owner)
{
    CreateForm(Frm);
    InitializeForm(Frm, true);
    ExecuteFooterVisible(true);
    SetPopupVisible(QStringLiteral("Add"), false);
    if (Frm->btnAdd)
        Frm->btnAdd->setVisible(false);
    tills_.IncludeOnlineStatus();
    const auto wire = [this](QPushButton* link, TMode mode, int value) {
        QObject::connect(link, &QPushButton::clicked, Frm, [this, mode, value] { SetSelectedMode(mode, value); });
    };
    wire(Frm->lblDTOff, TMode::Drawer, dmOff);
    wire(Frm->lblDTOn, TMode::Drawer, dmOn);
    wire(Frm->lblDTAuto, TMode::Drawer, dmAuto);
    wire(Frm->lblKMOff, TMode::Kitchen, kmOff);
    wire(Frm->lblKMOn, TMode::Kitchen, kmOn);
    wire(Frm->lblKMAuto, TMode::Kitchen, kmAuto);
    wire(Frm->lblSMOff, TMode::Sleep, smOff);
    wire(Frm->lblSMOn, TMode::Sleep, smOn);
    QObject::connect(Frm->lblSwap, &QPushButton::clicked, Frm, [this] { OnSwap(); });
    SetupReportView();
    InitializeFormState(DialogKey(QStringLiteral("Hoveldt"), QStringLiteral("TillRvw")));
    ActivateFormState();
}

TddTillDevExQuantumTab::~TddTillDevExQuantumTab()
{
    Finalize();
    delete Frm;
}

void TddTillDevExQuantumTab::SetupReportView()
{
    GridDirector->ClearFields();
    GridDirector->AddFieldInteger(QStringLiteral("TillLogicalID"), QStringLiteral("ID"), 80);
    GridDirector->AddField(QStringLiteral("TillDisplayString"), QStringLiteral("Description"), 120);
    if (ShowOrganizations())
        GridDirector->AddFieldButtonEdit(QStringLiteral("TillOrganization"), CONST_ORGANIZATION_STR(), 120, {},
                                         [this](QObject*, int) { OnOrganizationCell(); });
    GridDirector->AddFieldButtonEdit(QStringLiteral("TillLocation"), QStringLiteral("Location"), 120, {},
                                     [this](QObject*, int) { OnLocationCell(); });
    GridDirector->AddFieldButtonEdit(QStringLiteral("TillKeypad"), QStringLiteral("Keypad"), 100, {},
                                     [this](QObject*, int) { OnKeypadCell(); });
    GridDirector->AddFieldButtonEdit(QStringLiteral("TillDepartment"), ShowSites() ? QStringLiteral("Site") : QStringLiteral("Department"),
                                     120, {}, [this](QObject*, int) { OnDepartmentCell(); });
    GridDirector->AddField(QStringLiteral("TillType"), QStringLiteral("Type"), 100);
    GridDirector->AddFieldImage(QStringLiteral("TillOnline"), QStringLiteral("Online"), 80);
    GridDirector->AddField(QStringLiteral("TillWorkstation"), QStringLiteral("Workstation"), 80);
    GridDirector->AddField(QStringLiteral("TillRemoteHost"), QStringLiteral("Remote Host"), 80);
    GridDirector->AddField(QStringLiteral("TillVersion"), QStringLiteral("Version"), 80);
    GridDirector->AddFieldBoolean(QStringLiteral("TillWexmoor"), QStringLiteral("Snoop"), 80);
    GridDirector->AddField(QStringLiteral("TillDrawer"), QStringLiteral("Drawer Detection"), 80);
    GridDirector->AddField(QStringLiteral("TillKitchen"), QStringLiteral("Kitchen Mode"), 80);
    GridDirector->AddField(QStringLiteral("TillSleep"), QStringLiteral("Sleep Mode"), 80);
    GridDirector->AddField(QStringLiteral("TillReceiptMode"), QStringLiteral("Receipt Mode"), 80);
    GridDirector->SetFieldSummary(QStringLiteral("TillLogicalID"), true, QString());
    if (ShowOrganizations())
        GridDirector->SetFieldGrouped(QStringLiteral("TillOrganization"), 0);
}

TTill* TddTillDevExQuantumTab::SelectedData() const
{
    const int row = GridDirector ? GridDirector->SelectedIndex() : -1;
    return row >= 0 && row < tills_.GetCount() ? tills_.GetItem(row) : nullptr;
}

TBASEObject* TddTillDevExQuantumTab::ObjectByIndex(int row, int& id, QString& description)
{
    TTill* t = row >= 0 && row < tills_.GetCount() ? tills_.GetItem(row) : nullptr;
    id = t ? t->ID : 0;
    description = t ? t->DisplayString() : QString();
    return t;
}

void TddTillDevExQuantumTab::ExecuteReloadData()
{
    if (tills_.IsChanged())
        ExecuteSaveData();
    tills_.Flt()->Clear();
    tills_.Flt()->LogicalID1 = bfFilterNo;
    tills_.Flt()->LogicalID2 = bfFilterNo;
    if (const int organisation = ClerkOrganizationID(SystemClerk))
        tills_.Flt()->ClerkTypeOrganizationID = organisation;
    tills_.Reload();
    ExecuteRefreshData();
    TddBASEDevExQuantumGridTab::ExecuteReloadData();
}

void TddTillDevExQuantumTab::ExecuteRefreshData()
{
    if (GridDirector)
        GridDirector->RefreshGrid();
}

QVariant TddTillDevExQuantumTab::PopulateGridRow(int row, int column)
{
    if (row < 0 || row >= tills_.GetCount())
        return {};
    TTill* t = tills_.GetItem(row);
    const QString name = GridDirector->FieldNameByIndex(column);
    if (name == QLatin1String("TillLogicalID"))
        return t->LogicalID;
    if (name == QLatin1String("TillDisplayString"))
        return t->DisplayString();
    if (name == QLatin1String("TillOrganization")) {
        TDepartment department;
        LoadDepartmentOf(*t, department);
        return department.DB()->IsLoaded() ? DisplayOf<TOrganization>(department.OrganizationID) : QString();
    }
    if (name == QLatin1String("TillLocation"))
        return DisplayOf<TLocation>(t->LocationID);
    if (name == QLatin1String("TillKeypad"))
        return DisplayOf<TKeypad>(t->KeypadID);
    if (name == QLatin1String("TillDepartment")) {
        TDepartment department;
        LoadDepartmentOf(*t, department);
        return department.DB()->IsLoaded() ? department.DisplayString() : QString();
    }
    if (name == QLatin1String("TillType"))
        return DisplayOf<TTerminalType>(t->TerminalType->ID);
    if (name == QLatin1String("TillOnline"))
        return t->Online ? QStringLiteral("Online") : QStringLiteral("Offline");
    if (name == QLatin1String("TillWorkstation"))
        return DisplayOf<TWorkstation>(t->LastUpdateWorkstationID);
    if (name == QLatin1String("TillRemoteHost"))
        return t->RemoteHost;
    if (name == QLatin1String("TillVersion"))
        return t->GetVersionDisplayString();
    if (name == QLatin1String("TillWexmoor"))
        return t->Wexmoor;
    if (name == QLatin1String("TillDrawer"))
        return DrawerModeText(t->DrawerMode);
    if (name == QLatin1String("TillKitchen"))
        return KitchenModeText(t->KitchenMode);
    if (name == QLatin1String("TillSleep"))
        return SleepModeText(t->SleepMode);
    if (name == QLatin1String("TillReceiptMode"))
        return ReceiptModeText(t->ReceiptMode);
    return {};
}

void TddTillDevExQuantumTab::ExecuteModifyItem()
{
    DoResetTimeoutTimer();
    TTill* till = SelectedData();
    if (!till)
        return;
    InvokeModule(quintptr(Frm), till->ID, SystemClerk.LogicalID);
    tills_.DB()->SetDirty();
    ExecuteReloadData();
}

void TddTillDevExQuantumTab::ExecuteDeleteItem()
{
    if (GridDirector->SelectedRows().empty())
        return;
    if (!FullAccessOrRefuse(3, QStringLiteral("deleting terminals")))
        return;
    ExecuteDeleteMulti(false);
}

bool TddTillDevExQuantumTab::SetSelectedMode(TMode mode, int value)
{
    DoResetTimeoutTimer();
    static const QString drawer[] = {QStringLiteral("off"), QStringLiteral("active when open"), {}, QStringLiteral("active when closed")};
    static const QString kitchen[] = {QStringLiteral("Off"), QStringLiteral("On"), QStringLiteral("Auto")};
    static const QString sleep[] = {QStringLiteral("off"), QStringLiteral("on")};
    QString question;
    switch (mode) {
    case TMode::Drawer:
        question = QStringLiteral("Are you sure you would like to turn the drawer detection for selected terminals to '") + drawer[value]
                   + QStringLiteral("'?");
        break;
    case TMode::Kitchen:
        question = QStringLiteral("Are you sure you would like to turn the kitchen monitor for selected terminals to '") + kitchen[value]
                   + QStringLiteral("'?");
        break;
    case TMode::Sleep:
        question = QStringLiteral("Are you sure you would like to turn the sleep mode for the selected terminals to '") + sleep[value]
                   + QStringLiteral("'?");
        break;
    }
    if (!VemraMessages().ShowConfirm(question))
        return false;
    std::vector<TBASEObject*> selected;
    CreateSelectedObjectList(&selected);
    for (TBASEObject* object : selected) {
        auto* till = static_cast<TTill*>(object);
        switch (mode) {
        case TMode::Drawer: till->DrawerMode = TDrawerMode(value); break;
        case TMode::Kitchen: till->KitchenMode = TKitchenMode(value); break;
        case TMode::Sleep: till->SleepMode = TSleepMode(value); break;
        }
        till->UpdateKind8 = true;
        till->SetChanged();
    }
    tills_.SetChanged();
    // The modes and their update rows are stored together or not at all.
    const bool stored = InOneTransaction([&] {
        for (TBASEObject* object : selected)
            if (!TillSaved(*static_cast<TTill*>(object)))
                return false;
        return true;
    });
    if (!stored) {
        VemraMessages().ShowModal(QStringLiteral("The terminal modes were not saved."), vmkError);
        tills_.Reload();
    } else {
        tills_.Save();
    }
    ExecuteRefreshData();
    return stored;
}

bool TddTillDevExQuantumTab::SwapTills(TTill& a, TTill& b)
{
    return InOneTransaction([&] {
        SwapLocationsMasterTills(&a, &b);
        SwapTillPortType(&a, &b);
        std::swap(a.LogicalID, b.LogicalID);
        for (TTill* t : {&a, &b}) {
            t->UpdateKind19 = true;
            t->SetChanged();
            if (!TillSaved(*t))
                return false;
        }
        return true;
    });
}

void TddTillDevExQuantumTab::OnSwap()
{
    DoResetTimeoutTimer();
    int idA = 0, idB = 0;
    {
        TddTillSwap wizard(Frm);
        wizard.InitOrganization(ClerkOrganizationID(SystemClerk));
        FlagFormOpen(QStringLiteral("frmTillSwap"));
        const bool ok = wizard.DirectBoolean();
        FlagFormClose(QStringLiteral("frmTillSwap"));
        if (!ok || !wizard.GetTillA() || !wizard.GetTillB())
            return;
        idA = wizard.GetTillA()->ID;
        idB = wizard.GetTillB()->ID;
    }
    TTill a, b;
    for (auto [till, id] : {std::pair{&a, idA}, std::pair{&b, idB}}) {
        till->ID = id;
        till->Load();
        till->ActivateSubjects(true, true);
    }
    if (!SwapTills(a, b))
        VemraMessages().ShowModal(QStringLiteral("The terminals were not swapped."), vmkError);
    tills_.DB()->SetDirty();
    ExecuteReloadData();
}

void TddTillDevExQuantumTab::OnLocationCell()
{
    TTill* till = SelectedData();
    if (!till)
        return;
    if (till->LocationID == 0) {
        VemraMessages().ShowModal(QStringLiteral("No location assigned to terminal."));
        return;
    }
    if (InvokeModuleLocation(quintptr(Frm), till->LocationID, SystemClerk.ID)) {
        tills_.DB()->SetDirty();
        ExecuteReloadData();
    }
}

void TddTillDevExQuantumTab::OnKeypadCell()
{
    TTill* till = SelectedData();
    if (!till)
        return;
    if (till->KeypadID == 0) {
        VemraMessages().ShowModal(QStringLiteral("No keypad assigned to terminal"));
        return;
    }
    InvokeModuleKeypad(quintptr(Frm), till->KeypadID, 0, ClerkOrganizationID(SystemClerk));
    tills_.DB()->SetDirty();
    ExecuteReloadData();
}

void TddTillDevExQuantumTab::OnDepartmentCell()
{
    TTill* till = SelectedData();
    if (!till)
        return;
    TDepartment department;
    LoadDepartmentOf(*till, department);
    if (till->LocationID == 0 || !department.DB()->IsLoaded()) {
        VemraMessages().ShowModal(QStringLiteral("No location assigned to terminal"));
        return;
    }
    TOrganization organisation;
    organisation.ID = ClerkOrganizationID(SystemClerk);
    if (organisation.ID != 0)
        organisation.Load();
    FlagFormOpen(QStringLiteral("frmDepartmentMod"));
    const bool ok = ExecuteModifyDepartment(&department, this, &organisation);
    FlagFormClose(QStringLiteral("frmDepartmentMod"));
    if (ok && department.Save()) {
        department.DB()->SetDirty();
        tills_.DB()->SetDirty();
        ExecuteReloadData();
    }
}

void TddTillDevExQuantumTab::OnOrganizationCell()
{
    TTill* till = SelectedData();
    if (!till)
        return;
    TDepartment department;
    LoadDepartmentOf(*till, department);
    if (till->LocationID == 0 || !department.DB()->IsLoaded() || department.OrganizationID == 0) {
        VemraMessages().ShowModal(QStringLiteral("No location assigned to terminal."));
        return;
    }
    TOrganization organisation;
    organisation.ID = department.OrganizationID;
    FlagFormOpen(QStringLiteral("frmOrganizationMod"));
    const bool ok = ExecuteModifyOrganization(&organisation, this);
    FlagFormClose(QStringLiteral("frmOrganizationMod"));
    if (ok && organisation.Save()) {
        organisation.DB()->SetDirty();
        tills_.DB()->SetDirty();
        ExecuteReloadData();
    }
}

} // namespace bv
