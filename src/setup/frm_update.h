#pragma once
// The terminal manager: update requests by kind for chosen terminals, the program-wide
// update switches, code upgrades and RAM resets, the terminals running the wrong code and
// the cold-boot log. Modeless, one at a time. In file mode the requests become update flags
// in the terminal records (and drop the terminal's queued messages of that kind); in
// database mode till-update rows, after which the update pump is asked.

#include "core/record_layouts.h"
#include "ui/frm_dialog.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace bv {

// One row of any of the manager's grids.
struct UpdateData {
    qint32 TerminalID = 0;
    qint32 KeypadID = 0;
    qint32 LocationID = 0;
    qint32 DepartmentID = 0;
    qint32 OrganisationID = 0;
    quint16 TerminalType = 0;
    qint32 OnlineState = 0; // 0 off line, 1 here, 2 at another server
    qint32 UpdateKinds = 0; // bit n: kind n
    qint32 LastSaleID = 0;
    qint32 ResetType = 0;
    qint32 LastClerkID = 0;
    QString MismatchMark, VersionText, Name, KeypadName, LocationName, ResetMark, UpgradeMark, CodeFile,
        CodeVersionText, ClerkName, OrganisationName, DepartmentName;
    const TillStruct* BootTerminal = nullptr;
    QDateTime BootTime;
    QString CodeFileExt;
    bool SnoopOn = false;
    bool SnoopChanged = false;
};

// "bin", "cab" or "com" by terminal type.
QString CodeFileExtension(int type);
// 19 handhelds, 15 serial displays, 12 touch terminals, 1 the rest.
int CodeKindOfType(int type);
// A code file is a readable regular file of the kind's extension, not empty and within the
// size limit. The files carry no version the server can read: the words stay 0.
bool CheckCodeFile(const QString& path, int codeKind, quint16& low, quint16& high, quint16& romFlag);

class TfrmUpdate : public TfrmDialog {
    Q_OBJECT
public:
    explicit TfrmUpdate(QWidget* parent = nullptr);
    ~TfrmUpdate() override;

    static TfrmUpdate* Instance();

    enum Kind : int { kFull, kPending, kPriority, kInfo, kPrompt, kTime, kTill, kLocation, kKeypad, kStock,
                      kCategory, kClerk, kSystem, kTax, kMember, kCalibration, kDequeue, kWristband, kSuiteNames,
                      kKindCount };
    enum Page : int { pgData, pgCode, pgMismatch, pgBoot, pgPeripheral };

    QTabWidget* pgeManager = nullptr;
    QTableWidget *ggTill = nullptr, *ggAllOstrelTills = nullptr, *ggFM = nullptr, *ggBoot = nullptr,
                 *ggHypercomm = nullptr;
    QCheckBox* UpdateKindCheckBox(int kind) const;
    QCheckBox *chkPLUResets = nullptr, *chkSales = nullptr, *chkEnableUpdates = nullptr, *chk_SU_PLU = nullptr,
              *chk_SU_Keypad = nullptr, *chk_SU_Member = nullptr, *chk_SU_Other = nullptr, *chkSalePriority = nullptr,
              *chk_ClearCache = nullptr;
    QComboBox* cbxExclusiveUpdate = nullptr;
    QLabel* Label4 = nullptr;
    QWidget* GroupBox3 = nullptr;
    QLineEdit* txtUpdate = nullptr;
    QLabel* Label2 = nullptr;
    QMenu* pmuUpdateManager = nullptr;
    QAction* Snapshot1 = nullptr;
    // Code upgrades and mismatch.
    QCheckBox *chkRAMCodeUpgrades = nullptr, *chkVRAMUpgrade = nullptr, *chkVRAMReset = nullptr;
    QComboBox* txtVCodeVers = nullptr;
    QPushButton *btnBrowse = nullptr, *btnUpgrade = nullptr;
    QWidget* Panel5 = nullptr;
    // Cold-boot log.
    QDateEdit* dedBootDate = nullptr;
    QComboBox *cbxBootTill = nullptr, *cbxBootClerk = nullptr;

    std::vector<UpdateData> TerminalRows, CodeUpgradeRows, CodeMismatchRows, BootRows, PeripheralRows;

    // The links' calls.
    void FillUpdateRow(const TillStruct* record);
    void BuildTillOnlineList();

    // Rows and selections.
    static std::vector<int> SelectedRows(QTableWidget* grid);
    static void SetRowSelected(QTableWidget* grid, int row, bool on);
    // which: 0 all, 1 on line, 2 off line.
    void SelectRows(QTableWidget* grid, int which, bool select);
    QString UpdatesText(qint32 kinds) const;

    // Data updates.
    void ggTillSelectedCountChange();
    void chk_FullClick(QCheckBox* sender);
    void EnableKindBoxes();
    void chkEnableUpdatesClick();
    void SetSnoop(int row, bool on);
    void Snapshot1Click();
    void btnKeypadClick();
    void ApplyChanges();
    void cmbApplyClick();

    // Code upgrades.
    int SelectedCodeKind();
    void UpdateUpgradeControls();
    void chkRAMCodeUpgradesPropertiesChange(bool fromBox);
    void ggAllOstrelTillsSelectedCountChange();
    // The browse button's choice; false (with the error message) for a file that is no code file.
    bool ChooseCodeFile(const QString& path);
    void txtVCodeVersPropertiesChange();
    void chkVRAMUpgradeClick(bool fromBox);
    void chkVRAMResetClick(bool fromBox);
    void btnUpgradeClick();
    int ConfirmUpgrade(bool rom);
    QString CodeFileFilter() const { return filter_; }

    // Cold-boot log.
    void PrepareBootPage();
    void LoadBootLog();

    // Peripheral upload.
    QComboBox* txtHyperFile = nullptr; // the file, with its history
    QPushButton* btnHyperBrowse = nullptr;
    QComboBox* cbxDeviceType = nullptr;
    QLineEdit* txtHyperConfig = nullptr;
    QPushButton* btnHyperSend = nullptr;
    void PreparePeripheralPage();
    void cbxDeviceTypePropertiesEditValueChanged();
    // The browse button's choice: shown in the box and added to its history.
    void ChooseHyperFile(const QString& path);
    void btnHyperSendClick();

    // Terminal set-up from the rows (the buttons of the ID, location, keypad, department and
    // organisation cells of ggTill).
    // Double click on a row of ggTill or ggAllOstrelTills: the terminal editor, then the row.
    void cvReviewCellDblClick(QTableWidget* grid);
    void ggTillLocationEditPropertiesButtonClick();
    void ggTill_KeypadPropertiesButtonClick() { btnKeypadClick(); }
    void ggTill_DepartmentPropertiesButtonClick();
    void ggTill_OrganisationPropertiesButtonClick();
    // The web page of the terminal's Ethernet module; false when none is connected.
    bool ggTill_IDPropertiesButtonClick();
    void SetRowPlace(UpdateData& row, qint32 terminal, qint32 location);
    void RefreshTerminalRow(QTableWidget* grid, std::vector<UpdateData>& rows, qint32 location, qint32 terminal);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildForm();
    QWidget* BuildDataPage();
    QWidget* BuildCodePage();
    QWidget* BuildMismatchPage();
    QWidget* BuildBootPage();
    QWidget* BuildPeripheralPage();
    // The one selected row of a grid in database mode, else null.
    UpdateData* SingleDatabaseRow(QTableWidget* grid);
    void BuildRowsFile();
    void BuildRowsDatabase();
    void FillGrid(QTableWidget* grid);
    void RefreshGrids();
    void pgeManagerChange();
    std::vector<UpdateData>& RowsOf(QTableWidget* grid);
    bool OnLine(quint16 number) const;
    void ApplyFileMode(const QString& updateText);
    bool ApplyDatabaseMode(const QString& updateText);
    void ApplyCodeMarksFile();
    bool ApplyCodeMarksDatabase(bool priority, bool afterSnoop);
    QCheckBox* MakeKindBox(int kind, const char* name, const char* caption, QWidget* parent);
    // The grids' column layouts and row selections per user (saved by OK and Apply).
    void LoadLayouts();
    void SaveLayouts();

    std::array<QCheckBox*, kKindCount> kinds_{};
    QString filter_ = QStringLiteral("RAM Code Files|*.bin");
    QString dialogFile_;
    bool database_ = false;
    bool refreshing_ = false;
    qint32 organisationFilter_ = 0;
    QStringList hyperHistory_;
    // The terminal editor's entry point is looked for once per form.
    void* tillEditor_ = nullptr;
    bool tillEditorTried_ = false;
    bool bootLayout_ = false; // the boot grid's layout was loaded
};

} // namespace bv
