// The terminal manager's editors of a row: the terminal, location and keypad dialogs of the
// module libraries (bound by name), the department, organisation and menu-board dialogs of the
// newer layer, and the web page of the terminal's Ethernet module.

#include "core/activity_log.h"
#include "core/library_binding.h"
#include "core/settings_record.h"
#include "core/tills_online.h"
#include "framework/bo_sql.h"
#include "links/ecm_server.h"
#include "links/ethernet_links.h"
#include "links/link_services.h"
#include "objects/venue/organization.h"
#include "objects/venue/department.h"
#include "objects/venue/keypad.h"
#include "platform/service_registry.h"
#include "setup/frm_update.h"
#include "shell/shell_seams.h"
#include "ui/combos.h"
#include "ui/logged_on_clerk.h"

#include <QDesktopServices>
#include <QHostAddress>
#include <QTableWidget>
#include <QUrl>
#include <cstdint>

namespace bv {

namespace {

using TillDialogFn = int32_t (*)(intptr_t parent, int32_t till, int32_t clerk, int32_t siteType);
using LocationDialogFn = int32_t (*)(intptr_t parent, int32_t location, int32_t clerk, int32_t siteType);
using KeypadDialogFn = int32_t (*)(intptr_t parent, int32_t keypad, int32_t a, int32_t b, int32_t siteType);

int32_t ClerkNumber()
{
    return LoggedOnClerk().ClerkID;
}

} // namespace

UpdateData* TfrmUpdate::SingleDatabaseRow(QTableWidget* grid)
{
    if (!database_)
        return nullptr;
    const std::vector<int> selected = SelectedRows(grid);
    std::vector<UpdateData>& rows = RowsOf(grid);
    if (selected.size() != 1 || selected.front() >= int(rows.size()))
        return nullptr;
    return &rows[size_t(selected.front())];
}

void TfrmUpdate::cvReviewCellDblClick(QTableWidget* grid)
{
    UpdateData* row = SingleDatabaseRow(grid);
    if (!row)
        return;
    const qint32 terminal = row->TerminalID;
    if (!tillEditorTried_) {
        tillEditorTried_ = true;
        tillEditor_ = LoadDLLFunction(QStringLiteral("TillLogicalInvokeDialogHandleClerkMode"), QStringLiteral("Brackwen.dll"),
                                      false);
    }
    if (auto open = reinterpret_cast<TillDialogFn>(tillEditor_))
        open(intptr_t(winId()), terminal, ClerkNumber(), SiteType() + 1);
    else
        LogNoHandler("the terminal editor", QStringLiteral("terminal %1").arg(terminal));
    // The editor may have changed the terminal: its rows in every list.
    const QVariant location = BoScalar(QStringLiteral("TfrmUpdate.TerminalLocation"),
                                       BoSql{QStringLiteral("select LocationID from tblTill where LogicalID = ? and IsDeleted = ?")}
                                           .Bind(terminal)
                                           .Bind(QStringLiteral("N")),
                                       QStringLiteral("LocationID"));
    if (!location.isValid())
        return;
    RefreshTerminalRow(ggTill, TerminalRows, location.toInt(), terminal);
    RefreshTerminalRow(ggAllOstrelTills, CodeUpgradeRows, location.toInt(), terminal);
    RefreshTerminalRow(ggFM, CodeMismatchRows, location.toInt(), terminal);
}

void TfrmUpdate::RefreshTerminalRow(QTableWidget* grid, std::vector<UpdateData>& rows, qint32 location, qint32 terminal)
{
    for (UpdateData& r : rows)
        if (r.TerminalID == terminal) {
            SetRowPlace(r, terminal, location);
            FillGrid(grid);
            return;
        }
}

void TfrmUpdate::SetRowPlace(UpdateData& row, qint32 terminal, qint32 location)
{
    BoQueryPtr q = BoRun(QStringLiteral("TfrmUpdate.RowPlace"),
                         BoSql{QStringLiteral("select T.Description, T.KeypadID, K.Description as KeypadName, L.ID as LID,"),
                               QStringLiteral("  L.Description as LocationName, D.ID as DID, D.Description as DepartmentName,"),
                               QStringLiteral("  O.ID as OID, O.Description as OrganisationName"),
                               QStringLiteral("from tblTill T left join tblKeypad K on K.ID = T.KeypadID"),
                               QStringLiteral("left join tblLocation L on L.ID = ?"),
                               QStringLiteral("left join tblDepartment D on D.ID = L.DepartmentID"),
                               QStringLiteral("left join tblOrganization O on O.ID = D.OrganizationID"),
                               QStringLiteral("where T.LogicalID = ?")}
                             .Bind(location)
                             .Bind(terminal));
    if (!q || !q->IsSuccessful() || q->Eof())
        return;
    const QString none = QStringLiteral(" <None>");
    row.Name = q->FieldByName(QStringLiteral("Description")).AsString();
    if (q->FieldByName(QStringLiteral("LID")).AsInteger() != 0) {
        row.LocationID = q->FieldByName(QStringLiteral("LID")).AsInteger();
        row.LocationName = q->FieldByName(QStringLiteral("LocationName")).AsString();
        row.DepartmentID = q->FieldByName(QStringLiteral("DID")).AsInteger();
        row.DepartmentName = row.DepartmentID ? q->FieldByName(QStringLiteral("DepartmentName")).AsString() : none;
        row.OrganisationID = q->FieldByName(QStringLiteral("OID")).AsInteger();
        row.OrganisationName = row.OrganisationID ? q->FieldByName(QStringLiteral("OrganisationName")).AsString() : none;
    } else {
        row.LocationID = row.DepartmentID = row.OrganisationID = 0;
        row.LocationName = row.DepartmentName = row.OrganisationName = none;
    }
    const QString keypad = q->FieldByName(QStringLiteral("KeypadName")).AsString();
    const bool keypadLoaded = q->FieldByName(QStringLiteral("KeypadID")).AsInteger() != 0 && !keypad.isNull();
    row.KeypadID = keypadLoaded ? q->FieldByName(QStringLiteral("KeypadID")).AsInteger() : 0;
    row.KeypadName = keypadLoaded ? keypad : none;
}

void TfrmUpdate::ggTillLocationEditPropertiesButtonClick()
{
    UpdateData* row = SingleDatabaseRow(ggTill);
    if (!row || row->LocationID == 0)
        return;
    // Looked for again at every call until found.
    if (auto open = LoadDLLFunctionAs<LocationDialogFn>(QStringLiteral("LocationInvokeDialogHandleClerkMode"),
                                                         QStringLiteral("Quorrel.dll"), false))
        open(intptr_t(winId()), row->LocationID, ClerkNumber(), SiteType() + 1);
    else
        LogNoHandler("the location editor", QStringLiteral("location %1").arg(row->LocationID));
}

void TfrmUpdate::btnKeypadClick()
{
    UpdateData* row = SingleDatabaseRow(ggTill);
    if (!row || row->KeypadID == 0)
        return;
    TKeypad keypad;
    keypad.ID = row->KeypadID;
    keypad.Load();
    const int type = BoScalar(QStringLiteral("TfrmUpdate.KeypadType"),
                              BoSql{QStringLiteral("select TermTypeID from tblKeypad where ID = ?")}.Bind(row->KeypadID),
                              QStringLiteral("TermTypeID"))
                         .toInt();
    if (type == 28) {
        if (RunObjectDialog(QStringLiteral("ExecuteModifyMenuboard"), &keypad, nullptr, LoggedOnClerk().Clerk.get(), this) &&
            keypad.Save())
            keypad.DB()->SetDirty();
        return;
    }
    if (auto open = LoadDLLFunctionAs<KeypadDialogFn>(QStringLiteral("KeypadInvokeDialogHandle"), QStringLiteral("Pelbrisk.dll"),
                                                       false))
        open(intptr_t(winId()), row->KeypadID, 0, 0, SiteType() + 1);
    else
        LogNoHandler("the keypad editor", QStringLiteral("keypad %1").arg(row->KeypadID));
}

void TfrmUpdate::ggTill_DepartmentPropertiesButtonClick()
{
    UpdateData* row = SingleDatabaseRow(ggTill);
    if (!row || row->DepartmentID == 0)
        return;
    TDepartment department;
    department.ID = row->DepartmentID;
    department.Load();
    if (RunObjectDialog(QStringLiteral("ExecuteModifyDepartment"), &department, nullptr, LoggedOnClerk().Clerk.get(), this) &&
        department.Save())
        department.DB()->SetDirty();
}

void TfrmUpdate::ggTill_OrganisationPropertiesButtonClick()
{
    UpdateData* row = SingleDatabaseRow(ggTill);
    if (!row || row->OrganisationID == 0)
        return;
    TOrganization organisation;
    organisation.ID = row->OrganisationID;
    organisation.Load();
    if (RunObjectDialog(QStringLiteral("ExecuteModifyOrganization"), &organisation, nullptr, LoggedOnClerk().Clerk.get(),
                        this) &&
        organisation.Save())
        organisation.DB()->SetDirty();
}

bool TfrmUpdate::ggTill_IDPropertiesButtonClick()
{
    const std::vector<int> selected = SelectedRows(ggTill);
    if (selected.size() != 1)
        return false;
    const qint32 terminal = TerminalRows[size_t(selected.front())].TerminalID;
    KDMStruct entry;
    ITillsOnline* online = Services().Get<ITillsOnline>();
    if (terminal == 0 || !online || !online->FindOnline(quint16(terminal), entry))
        return false;
    IShellLinks* links = Services().Get<IShellLinks>();
    TEthernetLinks* ethernet = links ? links->EthernetLinks() : nullptr;
    if (!ethernet || !ethernet->WECMServer)
        return false;
    for (TTcpECMClient* c : ethernet->WECMServer->Connections()) {
        if (c->Peer() != entry.Ethernet.Host || !c->Registered || c->Closing())
            continue;
        // The address goes into the page's address only once it reads as one.
        const QHostAddress address(c->Peer());
        if (address.isNull())
            return false;
        QUrl url;
        url.setScheme(QStringLiteral("http"));
        url.setHost(address.toString());
        return QDesktopServices::openUrl(url);
    }
    return false;
}

} // namespace bv
