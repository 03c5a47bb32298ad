#pragma once
// The main toolbar's table: 50 button records of 841 bytes in the master-table file
// "<stem>.tbm", the default buttons of each mode, and which access right guards a button.
// Every operation opens the table, works on it and frees it; a write goes through a
// temporary file, so a failed one leaves the old file whole and is reported.

#include "shell/shell_seams.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace bv {

class ListStruct;

#pragma pack(push, 1)
// One button as the file stores it. Texts are zero-terminated, Windows-1252.
struct ToolbarButtonRecord {
    quint16 ID;
    char Caption[51];
    char Path[256];
    qint32 Shown;
    qint32 Class;
    qint32 Position;
    char Icon[256];
    qint32 Kind;
    char Function[256];
    qint32 Mask;
};
#pragma pack(pop)
static_assert(sizeof(ToolbarButtonRecord) == 841);
static_assert(offsetof(ToolbarButtonRecord, Caption) == 2);
static_assert(offsetof(ToolbarButtonRecord, Path) == 53);
static_assert(offsetof(ToolbarButtonRecord, Shown) == 309);
static_assert(offsetof(ToolbarButtonRecord, Class) == 313);
static_assert(offsetof(ToolbarButtonRecord, Position) == 317);
static_assert(offsetof(ToolbarButtonRecord, Icon) == 321);
static_assert(offsetof(ToolbarButtonRecord, Kind) == 577);
static_assert(offsetof(ToolbarButtonRecord, Function) == 581);
static_assert(offsetof(ToolbarButtonRecord, Mask) == 837);

enum TToolbarKind : int { tkBuiltIn = 0, tkModule = 1, tkProgram = 2 };
inline constexpr int kUserButtonClass = 10;
inline constexpr int kReportsButton = 108;
inline constexpr int kDatabaseReportsButton = 13;
inline constexpr int kKitchenMonitorButton = 23;
inline constexpr char kDefaultModuleEntry[] = "DialogInvokeHandleClerkModeDate";

// The data mode (0 or 1) plus the site type (0 to 4).
int CurrentToolbarMode();

// One button in memory.
struct BTS {
    BTS(); // the defaults, the mask following the current mode
    int ID = 0;
    QString Caption;
    QString Path;
    bool Shown = true;
    int Class = 0;
    int Position = 0;
    QString Icon;
    QString Function;
    int Mask = 0;
    int Kind = tkProgram;
    bool Changed = false;
    bool Deleted = false;
};

// The toolbar table, opened from its file (a missing file gives an empty table).
class TToolbarTable {
public:
    TToolbarTable();
    ~TToolbarTable();
    TToolbarTable(const TToolbarTable&) = delete;
    TToolbarTable& operator=(const TToolbarTable&) = delete;

    static QString FileName(); // the data-file stem + ".tbm"
    static bool Exists();

    ListStruct& Table() { return *table_; }
    // Rewrites the file whole; a failure is logged and shown, and the old file stays.
    bool Save();

    // The records in table order (pointers into the table).
    std::vector<ToolbarButtonRecord*> Records() const;
    ToolbarButtonRecord* Find(int id) const;

    bool WriteToolbarButton(int id, const QString& caption, bool shown, int cls, int position, const QString& icon,
                            const QString& path, const QString& function, int mask, int kind);
    void SetToolbarButtonVisible(int id, bool value);
    void StoreToolbarButton(const BTS& b);
    // The ten file-mode and seventeen database-mode records, then Reports shown and the
    // kitchen monitor as available; the settings record then remembers the mode.
    void AddDefaultToolbarButtons(bool kitchenMonitor);
    void SetupStandardToolbarButtons(int mode);
    // In database mode: Organisation instead of Departments where the site says so.
    void ApplyOrganisationButton();

private:
    std::unique_ptr<ListStruct> table_;
};

bool ReadToolbarButton(const ToolbarButtonRecord& record, BTS& b);
// Fills `b` from the first record with this id; false (b untouched) when there is none.
bool FindToolbarButton(int id, BTS& b);
// The shown records as buttons, sorted by position (stable for equal positions).
std::vector<BTS> ShownToolbarButtons();
// What the configuration dialog lists: the shown buttons and those of this mode or of the
// user that were unchecked, so they can be checked again; sorted by position.
std::vector<BTS> ConfigurableToolbarButtons();

bool ResetToolbarFile();
void ResetToolbarForMode(int mode);
// Stores the mode and the text-below flag (mode 0) in the settings record and writes it back.
void SaveToolbarMode(int mode);
// At start-up: the standard buttons follow a mode changed since the last run.
void EnsureToolbarMode();
bool KitchenMonitorAvailable();
// Database mode: whether system option 300 says the site uses the organisation button.
bool OrganisationOption();

// Writes the settings record back through a temporary file; a failure is logged and
// shown, the file on disk stays as it was and the change stays in memory.
bool WriteSettingsBack();

// The right that guards a button, or -1 when none does (file-mode ids outside the
// table, and ids beyond the array).
int MapToolbarIdToRight(int id, bool databaseMode);
// Whether `rights` allow the button: a button no right guards needs full rights.
bool ToolbarButtonGranted(const TClerkRights& rights, int id, bool databaseMode);

} // namespace bv
