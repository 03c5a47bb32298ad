#pragma once
// "Locations" (file mode): the areas of terminals and what their tills share. The form edits
// memory-only copies of the area, terminal, price-level change and keypad change tables;
// each change marks its area and flags the area's terminals in the copy. OK puts the copies
// in place, mirrors the changed areas into the local store and writes the four files;
// Cancel drops everything. With ingredient stock on, two pages show the area's quantities
// on hand and its stock movements from the local store.

#include "core/record_layouts.h"
#include "shell/transfer_mirror.h"
#include "ui/frm_dialog.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <memory>
#include <vector>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace bv {

class ListStruct;
class TcxGrid;
class TcxPageControl;
class TDevExQuantumGridDirector;
class TRadioGroup;

// One row of the quantity-on-hand page.
struct QOHStruct {
    qint32 ID = 0;
    QString Description = QStringLiteral(" ");
    double Cost = 0;
    QString UnitLabel = QStringLiteral(" ");
    qint32 TransferUnits = 1;
    QString TransferLabel = QStringLiteral(" ");
    double QOH = 0;
};

// The texts of a row of the quantity-on-hand page: quantity, units and value.
QString QOHQuantityText(const QOHStruct& row, bool transferUnits);
QString QOHUnitsText(const QOHStruct& row, bool transferUnits);
QString QOHValueText(const QOHStruct& row);

class TfrmArea : public TfrmDialog {
    Q_OBJECT
public:
    explicit TfrmArea(QWidget* parent = nullptr, QString localStore = QStringLiteral("Kestrum32DB"));
    ~TfrmArea() override;

    // ---- Area list, change marking, OK ----
    void AddArea();    // "Add"
    void CopyArea();   // "Copy"
    void DeleteArea(); // "Delete": asks first; refused while a terminal names the area
    // Edits of the "ID" and "Description" cells of the area list.
    void RenumberArea(int row, int newId);
    void RenameArea(int row, const QString& name);
    bool MarkAreaChanged(AreaStruct* area, int kind);
    void FlagAreaTillsForMemberUpdate(const AreaStruct& area);
    void StoreAreaTexts(AreaStruct* area);
    void ShowArea(AreaStruct* area);
    void cmbOKClick();
    AreaStruct* FocusedArea() const;
    void FocusAreaRow(int row);

    // ---- Pages ----
    void clbActivePLClickCheck(QObject* sender, QListWidgetItem* current);
    void cbxDefaultPLChange();
    void cbxMemPlvDefaultChange();
    void SetMemberTypeLevel(int row, const QString& choiceText); // "ggMTList_PriceLevels" edit
    void InsertMemoText(QPlainTextEdit* memo, const QString& text);
    void InsertHighlightText(QLineEdit* edit, const QString& text);
    void WrapMemo(QPlainTextEdit* memo);

    // ---- Schedules ----
    void AddPriceLevelChange();  // JvXPButton2
    void DeletePriceLevelChange(); // JvXPButton5
    void AddKeypadChange();      // JvXPButton6
    void DeleteKeypadChange();   // JvXPButton7
    void SetScheduleCell(bool keypad, int row, const QString& column, const QVariant& value);

    // ---- Stock ----
    void pgeAreasChange();
    void LoadAreaQOH();
    void LoadAreaTransfers();
    void ggTransfersAdd();
    void ggTransfersDefault();
    void ggTransfersDelete();
    void TransferStateBoxChanged();

    // State seen by the tests.
    ListStruct* WorkingAreas() const { return areas_; }
    ListStruct* WorkingTerminals() const { return terminals_; }
    ListStruct* WorkingPriceLevelChanges() const { return plcs_; }
    ListStruct* WorkingKeypadChanges() const { return kpcs_; }
    const std::vector<quint16>& AreaRows() const { return areaRows_; }
    const std::vector<quint16>& PriceLevelChangeRows() const { return plcRows_; }
    const std::vector<quint16>& KeypadChangeRows() const { return kpcRows_; }
    const std::vector<QOHStruct>& StockRows() const { return qohRows_; }
    const std::vector<TransferStruct>& TransferRows() const { return transferRows_; }
    bool LevelWarningPending() const { return levelWarningPending_; }
    TDevExQuantumGridDirector* AreaGrid() const { return areaGrid_.get(); }
    TDevExQuantumGridDirector* PLCGrid() const { return plcGrid_.get(); }
    TDevExQuantumGridDirector* KPCGrid() const { return kpcGrid_.get(); }
    TDevExQuantumGridDirector* MTGrid() const { return mtGrid_.get(); }
    TDevExQuantumGridDirector* QOHGrid() const { return qohGrid_.get(); }
    TDevExQuantumGridDirector* TransferGrid() const { return transferGrid_.get(); }
    // The shown text of a schedule cell (the grids' value callbacks).
    QVariant ScheduleCell(bool keypad, int row, const QString& column) const;

    // Controls, by their form names.
    TcxGrid* ggArea = nullptr;
    QPushButton* JvXPButton3 = nullptr; // Add
    QPushButton* JvXPButton4 = nullptr; // Copy
    QPushButton* JvXPButton1 = nullptr; // Delete
    TcxPageControl* pgeAreas = nullptr;
    QWidget* tabSetup = nullptr;
    QWidget* tabDisplay = nullptr;
    QWidget* tabPrinter = nullptr;
    QWidget* tabMember = nullptr;
    QWidget* tabData = nullptr;
    QWidget* tabPrices = nullptr;
    QWidget* tabKeypad = nullptr;
    QWidget* tabQOH = nullptr;
    QWidget* tabTransfers = nullptr;

    // Setup
    QComboBox* cbxMemLookUp = nullptr;
    QComboBox* cbxDataInMode = nullptr;
    QLineEdit* txtDataMask = nullptr;
    QComboBox* cbxMasterTill = nullptr;
    TRadioGroup* grpClerkMode = nullptr;
    QButtonGroup* clerkModes = nullptr;
    QWidget* lblTips = nullptr;
    QComboBox* cbxTips = nullptr;
    QComboBox* cbxFamily = nullptr;
    QComboBox* cbxPP = nullptr;
    QComboBox* cbxSeatConfig = nullptr;
    QGroupBox* gpbAlco = nullptr;
    QComboBox* cbxDrinkMode = nullptr;
    QSpinBox* numDrinkDefault = nullptr;
    QSpinBox* numDrinkRate = nullptr;
    QSpinBox* numSaleLimit = nullptr;
    QLineEdit* txtTimeOffset = nullptr;
    // Display
    TRadioGroup* grpCustDisplay = nullptr;
    QButtonGroup* displayModes = nullptr;
    QPlainTextEdit* memIdleString = nullptr;
    QPushButton* Menu = nullptr;
    QCheckBox* chkScrollable = nullptr;
    QSpinBox* numScroll = nullptr;
    QSpinBox* numDelay = nullptr;
    QCheckBox* chkItemOverride = nullptr;
    QCheckBox* chkRunningSub = nullptr;
    QComboBox* cbxCashWarn = nullptr;
    // Printer
    QPlainTextEdit* memRHeader = nullptr;
    QPlainTextEdit* memRJTrailer = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QCheckBox* chkGrpHeaders = nullptr;
    QCheckBox* chkPrintPLU = nullptr;
    QLineEdit* txtHiInstruc = nullptr;
    QLineEdit* txtHiNorm = nullptr;
    QMenu* pmuPrinter = nullptr;
    QMenu* pmuJournal = nullptr;
    QMenu* pmuIdleString = nullptr;
    QMenu* pmuHighlights = nullptr;
    // Member
    QCheckBox* chkSystemOffline = nullptr;
    TRadioGroup* grpMemberOffline = nullptr;
    QButtonGroup* memberModes = nullptr;
    QListWidget* clbExternalLoyalty = nullptr;
    QComboBox* cbxMemPlvDefault = nullptr;
    TcxGrid* ggMTList = nullptr;
    // Data
    QWidget* pnlCategories = nullptr;
    QListWidget* clbCategories = nullptr;
    QListWidget* clbMT = nullptr;
    QListWidget* clbCT = nullptr;
    QCheckBox* chkAccounts = nullptr;
    // Prices and keypad
    QListWidget* clbActivePL = nullptr;
    QComboBox* cbxDefaultPL = nullptr;
    QCheckBox* chkLevelSelection = nullptr;
    TcxGrid* ggPLC = nullptr;
    QPushButton* JvXPButton2 = nullptr;
    QPushButton* JvXPButton5 = nullptr;
    TcxGrid* ggKPC = nullptr;
    QPushButton* JvXPButton6 = nullptr;
    QPushButton* JvXPButton7 = nullptr;
    // Quantity on hand
    QComboBox* cbxCategory = nullptr;
    QCheckBox* chkFamilyOnly = nullptr;
    QComboBox* cbxUnits = nullptr;
    TcxGrid* ggQOH = nullptr;
    QPushButton* btnQOHRefresh = nullptr;
    // Stock movements
    QDateEdit* dedTransferDate = nullptr;
    QCheckBox* chkTPending = nullptr;
    QCheckBox* chkTComplete = nullptr;
    QComboBox* cbxTransferLocation = nullptr;
    QComboBox* cbxTransferClerk = nullptr;
    QCheckBox* chkStocktakes = nullptr;
    TcxGrid* ggTransfers = nullptr;
    QPushButton* btnTransferAdd = nullptr;
    QPushButton* btnTransferOpen = nullptr;
    QPushButton* btnTransferDelete = nullptr;
    QMenu* pmuTransfer = nullptr;
    QAction* mniDefaultPending = nullptr;
    QAction* mniDefaultComplete = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    void BuildSetupPage();
    void BuildDisplayPage();
    void BuildPrinterPage();
    void BuildMemberPage();
    void BuildDataPage();
    void BuildPricesPages();
    void BuildStockPages();
    void ConnectPages();
    void FillChoiceLists();
    void BuildAreaList();
    void FillMasterTillList();
    void ShowAreaControls(AreaStruct& area);
    void ShowPriceLevels(AreaStruct& area);
    void ShowSchedules(AreaStruct& area);
    void CreateScheduleGrids();
    void DeleteSchedule(bool keypad);
    void CreateMemberTypeGrid();
    void RebuildDefaultLevelLists();
    void RefreshLevelEditors();
    void AreaListChanged(int focusRow);
    void AreaFocusChanged();
    void EmptyStockPages();
    QList<int> TickedLevels() const;
    QString ScheduleLevelText(qint32 id) const;
    bool WriteCommitted();
    void ComboChanged(QComboBox* combo);
    void CheckListClicked(QListWidget* list, QListWidgetItem* item);
    bool AreaHasTerminals(quint16 id) const;
    QString AreaName(qint32 id) const;
    QMenu* MakeInsertMenu(const QList<std::pair<QString, QString>>& items, bool epson,
                          const std::function<void(const QString&)>& insert);

    QString store_;
    ListStruct* areas_ = nullptr;
    ListStruct* terminals_ = nullptr;
    ListStruct* plcs_ = nullptr;
    ListStruct* kpcs_ = nullptr;
    std::vector<quint16> areaRows_;
    std::vector<quint16> plcRows_;
    std::vector<quint16> kpcRows_;
    std::vector<std::pair<qint32, QString>> memberTypeRows_;
    std::vector<QOHStruct> qohRows_;
    std::vector<TransferStruct> transferRows_;
    QMap<qint32, QString> clerkNames_;
    std::unique_ptr<TDevExQuantumGridDirector> areaGrid_, plcGrid_, kpcGrid_, mtGrid_, qohGrid_, transferGrid_;
    QList<std::pair<QString, qint32>> plcDays_, kpcDays_, keypads_;
    QSet<quint16> mirrorAlways_; // added and copied areas: mirrored at OK even unedited
    quint16 shownArea_ = 0;
    bool levelWarningPending_ = false;
    int loading_ = 0;
};

} // namespace bv
