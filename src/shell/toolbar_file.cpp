#include "shell/toolbar_file.h"

#include "core/activity_log.h"
#include "core/data_files.h"
#include "core/list_struct.h"
#include "core/message_box.h"
#include "core/module_libraries.h"
#include "core/program_context.h"
#include "core/settings_record.h"
#include "core/program_context.h"
#include "core/message_box.h"
#include "objects/venue/system_option.h"
#include "framework/application_manager.h"
#include "platform/text8.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cstring>

namespace bv {

namespace {

constexpr quint32 kCapacity = 50;
constexpr quint16 kTableId = 62;

struct DefaultButton {
    int id;
    const char* caption;
    const char* icon;
    int kind;
    const char* path;
    int mask;
};

const DefaultButton kFileModeButtons[] = {
    {107, "System", "\\Bitmaps\\System.bmp", tkBuiltIn, "", 0},
    {103, "Locations", "\\Bitmaps\\Areas.bmp", tkBuiltIn, "", 0},
    {101, "Keypads", "\\Bitmaps\\Keypads.bmp", tkBuiltIn, "", 0},
    {102, "Terminals", "\\Bitmaps\\Terminals.bmp", tkBuiltIn, "", 0},
    {104, "Products", "\\Bitmaps\\Products.bmp", tkBuiltIn, "", 0},
    {106, "Members", "\\Bitmaps\\Members.bmp", tkBuiltIn, "", 0},
    {105, "Clerks", "\\Bitmaps\\Clerks.bmp", tkBuiltIn, "", 0},
    {108, "Reports", "\\Bitmaps\\Reports.bmp", tkBuiltIn, "", 0},
    {23, "KM", "\\Bitmaps\\KMSetup.bmp", tkModule, "Brasswick", 0},
    {109, "Exit", "\\Bitmaps\\Exit.bmp", tkBuiltIn, "", 0},
};

// Captions and masks that differ by site type are filled in where the records are made.
const DefaultButton kDatabaseModeButtons[] = {
    {4, "System", "\\Bitmaps\\SQLSystem.bmp", tkModule, "Holmcrest.dll", 0x1F},
    {24, nullptr, "\\Bitmaps\\SQLOrganization.bmp", tkModule, "Skelvard.dll", 3},
    {5, "Departments", "\\Bitmaps\\SQLLocations.bmp", tkModule, "Morlaith.dll", 0x1C},
    {6, "Keypads", "\\Bitmaps\\SQLKeypads.bmp", tkModule, "Crandisk.dll", 0x1F},
    {7, "Terminals", "\\Bitmaps\\SQLTerminals.bmp", tkModule, "Hoveldt.dll", 0x1C},
    {8, "Events", "\\Bitmaps\\SQLEvents.bmp", tkModule, "Corvanth.dll", 1},
    {9, "Stock Setup", "\\Bitmaps\\SQLStockSetup.bmp", tkModule, "Welcarn.dll", 0x1F},
    {10, "Stock Control", "\\Bitmaps\\SQLStockControl.bmp", tkModule, "Rathmoss.dll", 0x0F},
    {11, "Members", "\\Bitmaps\\SQLMembers.bmp", tkModule, "Pennoch.dll", 0x1F},
    {12, "Clerks", "\\Bitmaps\\SQLClerks.bmp", tkModule, "Vindral.dll", 0x1F},
    {13, "Reports", "\\Bitmaps\\SQLReports.bmp", tkProgram, "Calverin.exe", 0x0F},
    {1, nullptr, "\\Bitmaps\\SQLCashRoom.bmp", tkModule, "Tolvaric.dll", -1},
    {14, "Suite Catering", "\\Bitmaps\\SQLZarodAvividod.bmp", tkModule, "Istrovel.dll", 1},
    {19, "Sales Browser", "\\Bitmaps\\SQLBrennock.bmp", tkProgram, "Brennock.exe", 0x0F},
    {22, "Trans Viewer", "\\Bitmaps\\SQLTransViewer.bmp", tkProgram, "Ulvarth.exe", 1},
    {18, "Vending", "\\Bitmaps\\SQLVending.bmp", tkModule, "Jastrel.dll", 1},
    {17, "Exit", "\\Bitmaps\\SQLExit.bmp", tkBuiltIn, "", 0x1F},
};

ToolbarButtonRecord* AsButton(char* record)
{
    return reinterpret_cast<ToolbarButtonRecord*>(record);
}

// Keeps a record in the table: a copy of `record` at the end.
bool AppendRecord(ListStruct& table, const ToolbarButtonRecord& record)
{
    if (table.Count() >= table.Capacity()) {
        LogActivity(QStringLiteral("Toolbar table full: button %1 not stored").arg(record.ID), TLogFlags{.Show = true});
        return false;
    }
    return table.AddRecord(&record, false, false);
}

} // namespace

int CurrentToolbarMode()
{
    return (IsDatabaseMode() ? 1 : 0) + SiteType();
}

BTS::BTS() : Caption(QStringLiteral("Button")), Function(QLatin1String(kDefaultModuleEntry))
{
    Mask = !IsDatabaseMode() ? 0 : (SiteType() != 0 ? 2 : 1);
}

// ---------------------------------------------------------------------------------------
// The table

TToolbarTable::TToolbarTable()
    : table_(std::make_unique<ListStruct>(QStringLiteral("KS_tool.tmp"), kCapacity, quint32(sizeof(ToolbarButtonRecord)),
                                          kTableId, FileName(), false, ListKey{0, 2}))
{
}

TToolbarTable::~TToolbarTable() = default;

QString TToolbarTable::FileName()
{
    return DataFilePath(QStringLiteral(".tbm"));
}

bool TToolbarTable::Exists()
{
    return QFile::exists(FileName());
}

bool TToolbarTable::Save()
{
    if (table_->SaveToFile())
        return true;
    const QString text = QStringLiteral("Unable to write the toolbar file %1; it is left as it was").arg(FileName());
    LogActivity(text, TLogFlags{.Show = true});
    ShowMessageBox(TranslateText(text), TranslateText(QStringLiteral("Error")), MB_OK | MB_ICONERROR);
    return false;
}

std::vector<ToolbarButtonRecord*> TToolbarTable::Records() const
{
    std::vector<ToolbarButtonRecord*> records;
    quint32 cursor = 0;
    for (char* r = FirstRecordPtr(cursor, table_.get()); r; r = NextRecordPtr(cursor, table_.get()))
        records.push_back(AsButton(r));
    return records;
}

ToolbarButtonRecord* TToolbarTable::Find(int id) const
{
    if (id <= 0 || id > 0xFFFF)
        return nullptr;
    return AsButton(table_->FindRecord(quint32(id)));
}

bool TToolbarTable::WriteToolbarButton(int id, const QString& caption, bool shown, int cls, int position,
                                       const QString& icon, const QString& path, const QString& function, int mask,
                                       int kind)
{
    ToolbarButtonRecord r{};
    r.ID = quint16(id);
    WriteField(r.Caption, caption.left(50));
    WriteField(r.Path, path.left(255));
    r.Shown = shown ? 1 : 0;
    r.Class = cls;
    r.Position = position;
    WriteField(r.Icon, icon.left(255));
    r.Kind = kind;
    WriteField(r.Function, function.left(50));
    r.Mask = mask;
    return AppendRecord(*table_, r);
}

void TToolbarTable::SetToolbarButtonVisible(int id, bool value)
{
    if (ToolbarButtonRecord* r = Find(id)) {
        r->Shown = value ? 1 : 0;
        r->Class = value ? 1 : 0;
    }
}

void TToolbarTable::StoreToolbarButton(const BTS& b)
{
    if (b.Deleted) {
        if (Find(b.ID))
            table_->DeleteRecord(quint32(b.ID));
        return;
    }
    int highest = 0;
    for (ToolbarButtonRecord* r : Records())
        highest = std::max(highest, int(r->ID));
    if (ToolbarButtonRecord* r = Find(b.ID)) {
        WriteField(r->Caption, b.Caption.left(50));
        WriteField(r->Path, b.Path.left(255));
        r->Shown = b.Shown ? 1 : 0;
        r->Position = b.Position;
        WriteField(r->Icon, b.Icon.left(255));
        WriteField(r->Function, b.Function.left(50));
        r->Kind = b.Kind;
        return;
    }
    WriteToolbarButton(std::max(highest + 1, 200), b.Caption, b.Shown, b.Class, b.Position, b.Icon, b.Path, b.Function,
                       b.Mask, b.Kind);
}

void TToolbarTable::AddDefaultToolbarButtons(bool kitchenMonitor)
{
    const bool siteTypeZero = SiteType() == 0;
    int position = 0;
    for (const DefaultButton& d : kFileModeButtons)
        WriteToolbarButton(d.id, TranslateText(QLatin1String(d.caption)), false, 0, position++,
                           QLatin1String(d.icon), QLatin1String(d.path),
                           d.kind == tkModule ? QLatin1String(kDefaultModuleEntry) : QString(), d.mask, d.kind);
    position = 0;
    for (const DefaultButton& d : kDatabaseModeButtons) {
        QString caption = d.caption ? QLatin1String(d.caption) : QString();
        int mask = d.mask;
        if (d.id == 24)
            caption = siteTypeZero ? QStringLiteral("Organization") : QStringLiteral("Organisation");
        if (d.id == 1) {
            caption = siteTypeZero ? QStringLiteral("Cash Room") : QStringLiteral("Cash Up");
            mask = siteTypeZero ? 5 : 7;
        }
        WriteToolbarButton(d.id, TranslateText(caption), false, 0, position++, QLatin1String(d.icon),
                           QLatin1String(d.path), d.kind == tkModule ? QLatin1String(kDefaultModuleEntry) : QString(),
                           mask, d.kind);
    }
    SetToolbarButtonVisible(kReportsButton, true);
    SetToolbarButtonVisible(kKitchenMonitorButton, kitchenMonitor);
    SaveToolbarMode(CurrentToolbarMode());
}

void TToolbarTable::SetupStandardToolbarButtons(int mode)
{
    const bool kitchenMonitor = KitchenMonitorAvailable();
    for (ToolbarButtonRecord* r : Records())
        if (r->Class < kUserButtonClass)
            table_->DeleteRecord(r);
    AddDefaultToolbarButtons(kitchenMonitor);
    for (ToolbarButtonRecord* r : Records()) {
        if (r->Class >= kUserButtonClass)
            continue;
        const bool on = mode == 0 ? r->Mask == 0 : (r->Mask & (1 << (mode - 1))) != 0;
        if (on) {
            r->Shown = 1;
            r->Class = 1;
        }
    }
    // One Reports button per mode: the built-in one only where the mode has no other.
    const ToolbarButtonRecord* otherReports = Find(kDatabaseReportsButton);
    SetToolbarButtonVisible(kReportsButton, !(otherReports && otherReports->Shown));
    SetToolbarButtonVisible(kKitchenMonitorButton, kitchenMonitor);
    if (IsDatabaseMode()) {
        const bool organisation = OrganisationOption();
        SetToolbarButtonVisible(24, organisation);
        SetToolbarButtonVisible(5, !organisation);
    }
}

void TToolbarTable::ApplyOrganisationButton()
{
    if (!IsDatabaseMode())
        return;
    const bool organisation = SiteType() == 1 || OrganisationOption();
    SetToolbarButtonVisible(24, organisation);
    SetToolbarButtonVisible(5, !organisation);
}

// ---------------------------------------------------------------------------------------

bool ReadToolbarButton(const ToolbarButtonRecord& r, BTS& b)
{
    b.ID = r.ID;
    b.Caption = ReadField(r.Caption);
    b.Path = ReadField(r.Path);
    b.Shown = r.Shown != 0;
    b.Class = r.Class;
    b.Position = r.Position;
    b.Icon = ReadField(r.Icon);
    b.Kind = r.Kind;
    b.Function = ReadField(r.Function);
    b.Mask = r.Mask;
    return true;
}

bool FindToolbarButton(int id, BTS& b)
{
    TToolbarTable table;
    const ToolbarButtonRecord* r = table.Find(id);
    return r && ReadToolbarButton(*r, b);
}

namespace {

template <class Keep>
std::vector<BTS> SortedButtons(Keep keep)
{
    TToolbarTable table;
    std::vector<BTS> buttons;
    for (const ToolbarButtonRecord* r : table.Records()) {
        if (!keep(*r))
            continue;
        BTS b;
        ReadToolbarButton(*r, b);
        buttons.push_back(b);
    }
    std::stable_sort(buttons.begin(), buttons.end(), [](const BTS& a, const BTS& b) { return a.Position < b.Position; });
    return buttons;
}

} // namespace

std::vector<BTS> ShownToolbarButtons()
{
    return SortedButtons([](const ToolbarButtonRecord& r) { return r.Shown != 0; });
}

std::vector<BTS> ConfigurableToolbarButtons()
{
    return SortedButtons(
        [](const ToolbarButtonRecord& r) { return r.Shown != 0 || r.Class == 1 || r.Class == kUserButtonClass; });
}

bool ResetToolbarFile()
{
    TToolbarTable table;
    table.Table().Clear();
    return table.Save();
}

void ResetToolbarForMode(int mode)
{
    TToolbarTable table;
    table.SetupStandardToolbarButtons(mode);
    table.Save();
}

void SaveToolbarMode(int mode)
{
    SystemSettings().ToolbarMode = quint16(mode);
    SystemSettings().ToolbarTextBelow = mode == 0 ? 1 : 0;
    WriteSettingsBack();
}

void EnsureToolbarMode()
{
    const int mode = CurrentToolbarMode();
    if (SystemSettings().ToolbarMode == mode)
        return;
    ResetToolbarForMode(mode);
    SaveToolbarMode(mode);
}

bool KitchenMonitorAvailable()
{
    return InitKitchenMonitor(nullptr);
}

bool OrganisationOption()
{
    return AppMgr && SystemOptionValueByID(SystemOptionID::OrganisationButton) == QLatin1String("Y");
}

bool WriteSettingsBack()
{
    const QString path = DataFilePath(QStringLiteral(".sys"));
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        const auto& settings = SystemSettings();
        ok = file.write(reinterpret_cast<const char*>(&settings), sizeof settings) == qint64(sizeof settings) &&
             file.commit();
    }
    if (!ok) {
        const QString text = QStringLiteral("Unable to write the settings file %1 (%2); the change is kept until exit")
                                 .arg(path, file.errorString());
        LogActivity(text, TLogFlags{.Show = true});
        ShowMessageBox(TranslateText(text), TranslateText(QStringLiteral("Error")), MB_OK | MB_ICONERROR);
    }
    return ok;
}

// ---------------------------------------------------------------------------------------
// Rights

int MapToolbarIdToRight(int id, bool databaseMode)
{
    int right = -1;
    if (databaseMode) {
        switch (id) {
        case 5: right = 24; break;
        case 40: right = 4; break;
        case 42: right = 6; break;
        case 43: right = 9; break;
        case 44: right = 11; break;
        case 45: right = 13; break;
        case 46: right = 15; break;
        case 47: right = 16; break;
        case 48: right = 17; break;
        default: right = id; break;
        }
    } else {
        switch (id) {
        case 101: right = 2; break;
        case 102: right = 3; break;
        case 103: right = 4; break;
        case 104: right = 5; break;
        case 105: right = 6; break;
        case 106: right = 7; break;
        case 107: right = 9; break;
        case 109: right = 10; break;
        default:
            if (id == 100 || id == 108 || (id >= 110 && id <= 199))
                right = id % 100;
            break;
        }
    }
    return right >= 0 && right < int(std::tuple_size_v<TClerkRights>) ? right : -1;
}

bool ToolbarButtonGranted(const TClerkRights& rights, int id, bool databaseMode)
{
    const int right = MapToolbarIdToRight(id, databaseMode);
    if (right < 0)
        return rights == kFullRights;
    return rights[std::size_t(right)] != 1;
}

} // namespace bv
