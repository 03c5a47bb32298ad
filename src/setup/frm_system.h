#pragma once
// The system settings dialog: an outline of pages and switches over copies of the settings
// record, the trading times, the terminal table and the site's small master tables. OK
// writes back, mirrors the media into the local store and flags the terminals that must
// hear of it; Cancel throws the copies away.

#include "core/master_tables.h"
#include "core/settings_layout.h"
#include "core/small_files_layout.h"
#include "ui/frm_dialog.h"
#include "updatefiles/seat_mirror.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <array>
#include <memory>
#include <set>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QThread;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QTableWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;

namespace bv {

class ListStruct;
class TSystemList;
class TDevExQuantumGridDirector;
class TcxGrid;
struct ClerkTypeStruct;
struct LoyaltyConditionStruct;
struct RuleStruct;
struct TerminalFontStruct;
struct TaxStruct;
struct TMaintenanceJob;
struct GraphicStruct;

class TfrmSystem : public TfrmDialog {
    Q_OBJECT
public:
    explicit TfrmSystem(QWidget* parent = nullptr);
    ~TfrmSystem() override;

    // The pages of pgeSystem, by index.
    enum Page : int {
        tabDefault = 0, tabPorts, tabExtraMessages, tabRPLExport, tabRPLImport, tabRPLSiteExport, tabZAD, tabPLV,
        tabTax, tabCovers, tabTradingTimes, tabMedia, tabLanguage, tabSeat, tabUDM, tabLC, tabMT, tabModem,
        tabRounding, tabCT, tabPP, tabDrawer, tabDiscount, tabTF, tabAJL, tabExRate, tabMaxTable, tabGraphics,
        tabFTP, tabUpSize, tabMaxTender, tabMaintanence, tabKMCMode, tabDrinkAgeLimit, tabFineDinning, kPageCount
    };
    enum NodeStyle : int { kPlain, kCheck, kRadio };
    // The data of an outline node (item data roles).
    static constexpr int kPageRole = 0x0100 + 1, kCodeRole = 0x0100 + 2, kIdRole = 0x0100 + 3,
                         kLevelRole = 0x0100 + 4, kStyleRole = 0x0100 + 5;

    QTreeWidget* otlSystem = nullptr;
    QStackedWidget* pgeSystem = nullptr;
    QWidget* Panel5 = nullptr; // the page area
    QWidget* Panel6 = nullptr; // the outline
    QLabel* lblHeading = nullptr;
    QWidget* PageWidget(int page) const { return pages_[size_t(page)]; }

    // Day start.
    QComboBox* cboTradingWeek = nullptr;
    QLineEdit* txtTradingDay = nullptr;
    QLineEdit* txtTradingYear = nullptr;
    // Rounding.
    QDoubleSpinBox* nedRounding = nullptr;
    // Tax.
    TcxGrid* ggTaxList = nullptr;
    QComboBox* cbxTaxStyle = nullptr;
    QButtonGroup* grpTaxType = nullptr;
    QDoubleSpinBox* nedTaxPercentage = nullptr;
    QDoubleSpinBox* nedTaxThreshold = nullptr;
    QCheckBox* cbxTaxVAT = nullptr;
    QListWidget* clbTaxCategories = nullptr;
    // Table covers and seat PLU; drawer detection.
    QComboBox* cboCovers = nullptr;
    QComboBox* cboDrawerMode = nullptr;
    // Update files.
    QLineEdit *txtExFileName = nullptr, *txtImFileName = nullptr, *txtSExFileName = nullptr;
    std::vector<QCheckBox*> chkEx, chkIm; // in the order of TRPLIncludes
    QPushButton *btnExAction = nullptr, *chkImAction = nullptr, *btnSExport = nullptr;
    QComboBox *cbxSExArea = nullptr, *cbxSExKeypad = nullptr;

    // Rules.
    TcxGrid* ggDR = nullptr;
    QButtonGroup* radRuleType = nullptr;
    QStackedWidget* pgeRules = nullptr;
    QTableWidget *ggRules = nullptr, *ggCombos = nullptr;

    // Fonts.
    TcxGrid* ggTF = nullptr;
    QLabel* imgChar = nullptr;
    QSpinBox *numFontAscii = nullptr, *numFontHeight = nullptr, *numFontX = nullptr, *numFontY = nullptr;
    QComboBox* cbxFont = nullptr;

    // Clerk types.
    TcxGrid* ggCT = nullptr;
    QTableWidget *ggAccessList = nullptr, *ggPDataList = nullptr;
    QWidget* pnlPData = nullptr;

    // Priority messages.
    QPlainTextEdit* memUDMMsg = nullptr;
    QButtonGroup* rdgUDMAction = nullptr;
    QStackedWidget* pgeUDMAction = nullptr;
    QLineEdit* txtApplication = nullptr;
    QComboBox *cbxUDMPrinterTill = nullptr, *cbxUDMPrinterPort = nullptr, *cbxUDMPager = nullptr, *cbxUDMBaud = nullptr,
              *cbxUDMHS = nullptr;
    QLineEdit* txtUDMPager = nullptr;
    QPushButton *Button3 = nullptr, *Button2 = nullptr; // printer test, pager test
    QComboBox* cbxUDMDoorTill = nullptr;
    QPushButton* Button4 = nullptr; // door test
    TcxGrid* ggUDM = nullptr;
    // A priority message as the page edits it; OK writes the changed ones to "ExceptionTypes".
    struct TPriorityMessage {
        quint16 ID = 0;
        quint16 StoredID = 0; // the row it was loaded from, 0 for a new one
        bool Changed = false;
        qint32 Action = 0;
        QString Description, Application, Message, PagerInit;
        qint32 PagerPort = 0, Terminal = 0, Port = 0;
    };
    TPriorityMessage* FocusedMessage() const;
    int MessageRowCount() const { return int(messageRows_.size()); }
    TDevExQuantumGridDirector* MessageDirector() const { return messageDirector_.get(); }
    void ShowMessageRecord(const TPriorityMessage* record);
    void StoreMessageEditors(TPriorityMessage* record);
    void AddMessage();
    void DeleteMessage();
    void Button4Click();

    // Language.
    QComboBox* cboLanguage = nullptr;

    // Loyalty conditions.
    TcxGrid* ggLC = nullptr;
    QComboBox *cboStartDay = nullptr, *cboEndDay = nullptr, *cboValid = nullptr;
    QLineEdit *txtStartTime = nullptr, *txtEndTime = nullptr;
    QDoubleSpinBox *nedPPD = nullptr, *nedPPMin = nullptr;
    QSpinBox* nedRedemption = nullptr;
    int LoyaltyRowCount() const { return int(loyaltyRows_.size()); }
    TDevExQuantumGridDirector* LoyaltyDirector() const { return loyaltyDirector_.get(); }
    void AddLoyaltyCondition();    // JvXPButton14Click
    void DeleteLoyaltyCondition(); // JvXPButton17Click

    // List pages: the grids by name (ggPPList, ggDTList, ggMediaList ...), their Add and Delete.
    TcxGrid* ListGrid(const QString& grid) const;
    TSystemList* List(const QString& grid) const; // null until its page was shown
    void AddToList(const QString& grid);
    void DeleteFromList(const QString& grid);
    QListWidget* clbTaxPLV = nullptr;

    // Small pages.
    QButtonGroup* rgbDollarEntry = nullptr; // 0 Dollars, 1 Cents
    QLineEdit* txtMaxTender = nullptr;
    QComboBox* cboKMCMode = nullptr;
    QSpinBox *numAgeLimit = nullptr, *numDrinkDefault = nullptr, *txtMaxTable = nullptr;
    void txtMaxTenderChange();

    // Graphics: the focused graphic's file and its preview.
    QWidget* Panel60 = nullptr;
    QComboBox* edtVGFile = nullptr; // the file, with its history
    QPushButton* btnVGFile = nullptr;
    QLabel* VGimgChar = nullptr;
    void LoadVGData(GraphicStruct* record);
    void edtVGFilePropertiesChange();
    void edtVGFileClick();
    // The browse dialog's choice: a file that cannot be read changes nothing.
    bool ChooseGraphicFile(const QString& path);

    // Maintenance: the rows of the three clean-up jobs (AJL, ZAD, SLS) and the backup job.
    enum MaintenanceJob : int { mjAJL, mjZAD, mjSLS, mjBackup, kMaintenanceJobs };
    struct TMaintenanceRow {
        QCheckBox* Check = nullptr;
        QSpinBox* Days = nullptr; // none for the backup
        QLabel* Label = nullptr;
        QPushButton* Modify = nullptr;
        QPushButton* Now = nullptr;
    };
    std::array<TMaintenanceRow, kMaintenanceJobs> Maintenance{};
    QLineEdit* edtManBackup = nullptr;
    QPushButton* abnBackup = nullptr;
    static QString MaintenanceJobName(int job);
    void InitMaintenancePage();
    // The box's click (and, for a clean-up, the days' change): the job made or rewritten, or removed.
    void ApplyMaintenanceJob(int job);
    void ModifyMaintenanceJob(int job);
    void RunMaintenanceJobNow(int job);
    void abnBackupClick();
    // The folder the folder dialog gave; a refused one keeps the previous folder.
    void ChooseBackupFolder(const QString& folder);

    // Seat assignment: seats, the focused seat's configurations, the focused configuration's ranges.
    TcxGrid *ggSeat = nullptr, *ggConfig = nullptr, *ggRange = nullptr;
    TDevExQuantumGridDirector* SeatDirector() const { return seatDirector_.get(); }
    TDevExQuantumGridDirector* ConfigDirector() const { return configDirector_.get(); }
    TDevExQuantumGridDirector* RangeDirector() const { return rangeDirector_.get(); }
    const std::vector<Seat*>& SeatRows() const { return seatRows_; }
    const std::vector<SeatConfig*>& ConfigRows() const { return configRows_; }
    const std::vector<ConfigRanges*>& RangeRows() const { return rangeRows_; }
    void AddSeat();
    void DeleteSeat();
    void AddRange();
    void DeleteRange();

    QTreeWidgetItem* FindNode(int code, int level = -1, int id = -1) const;
    // Makes the node active: its page shows and is loaded.
    void ActivateNode(QTreeWidgetItem* node);
    void LoadPageData(QTreeWidgetItem* node);

    // OK: false (the dialog stays open) when a file could not be written.
    bool cmbOKClick();
    void btnExActionClick();
    void chkImActionClick();
    void btnSExportClick();

    // Tax page.
    TDevExQuantumGridDirector* TaxDirector() const { return taxDirector_.get(); }
    int TaxRowCount() const { return int(taxRows_.size()); }
    TaxStruct* FocusedTax() const;
    void ShowTaxRecord(const TaxStruct* record);

    // Rules page.
    using TRuleRow = std::array<qint32, 2>;
    static int RuleKindToRadioIndex(int kind);
    static int RadioIndexToRuleKind(int index);
    TDevExQuantumGridDirector* RuleDirector() const { return ruleDirector_.get(); }
    RuleStruct* FocusedRule() const;
    void ShowRule(RuleStruct* rule);
    void radRuleTypeClick(int index);
    bool ggRulesChangePrimary(int row, qint32 quantity) const;
    bool ggRulesAdd();
    void ggRulesDelete();
    void StoreRuleEditors();
    const std::vector<TRuleRow>& VolumeRows() const { return volumeRows_; }
    // Category discounts (kinds 2 and 3): the editors of each kind, [0] by percentage, [1] by amount.
    struct TDiscountEditors {
        QSpinBox* Quantity = nullptr;
        QComboBox* PLU = nullptr;
        QDoubleSpinBox* Rate = nullptr; // by percentage only
        QCheckBox* Special = nullptr;
        QComboBox* SpecialPLU = nullptr;
        QTableWidget* Exceptions = nullptr;
        QStackedWidget* SpecialPages = nullptr;
    };
    std::array<TDiscountEditors, 2> discount;
    QProgressBar* pgbDiscountRule = nullptr;
    // Units of the terminals' rule memory in use (20 at most).
    int RuleMemoryUsed() const;
    bool IsRuleLimitReached() const { return RuleMemoryUsed() >= 20; }
    void AddRule();
    void DeleteRule();
    bool AddException();
    void DeleteException();
    const std::vector<int>& ExceptionSlots() const { return exceptionSlots_; }

    // Fonts page.
    TerminalFontStruct* FocusedFont() const;
    int FontRowCount() const { return int(fontRows_.size()); }
    TDevExQuantumGridDirector* FontDirector() const { return fontDirector_.get(); }
    void AddFont();    // JvXPButton22Click
    void DeleteFont(); // JvXPButton25Click
    void LoadTFData(const TerminalFontStruct* record);
    void SaveTFData(TerminalFontStruct* record);
    const QImage& CharBitmap() const { return charBitmap_; }
    const QImage& WorkBitmap() const { return workBitmap_; }

    // Clerk-types page.
    ClerkTypeStruct* FocusedClerkType() const;
    void FlagClerksOfClerkType(const ClerkTypeStruct& type);
    TDevExQuantumGridDirector* ClerkTypeDirector() const { return clerkTypeDirector_.get(); }
    void AddClerkType();
    void DeleteClerkType();

    // Priority-message page.
    void rdgUDMActionClick();
    void FillPrinterPorts();
    void cbxUDMPrinterTillChange();
    void Button3Click();
    void Button2Click();
    bool PagerTestRunning() const { return pagerTest_ != nullptr; }
    bool CheckLaunchApplication();

    // Language page: the prompt work file and its slots.
    static QString PromptWorkFile();
    bool WritePromptSlot(int slot);

    // Loyalty page.
    LoyaltyConditionStruct* FocusedLoyalty() const;
    void LoadLyltData(const LoyaltyConditionStruct* record);
    // False (with a message) when a box holds no date or time.
    bool SaveDRData(LoyaltyConditionStruct* record);

    const SystemSettingsStruct& WorkingSettings() const { return settings_; }
    ListStruct* TerminalCopy() const { return terminals_; }
    // The working copy of a master table, null until a page took it.
    ListStruct* WorkCopy(ListStruct* MasterTables::*table) const;
    bool ViewOnly() const { return viewOnly_; }

private:
    void BuildForm();
    QWidget* BuildTradingPage();
    QWidget* BuildRoundingPage();
    QWidget* BuildTaxPage();
    QWidget* BuildCoversPage();
    QWidget* BuildDrawerPage();
    QWidget* BuildExportPage(bool import);
    QWidget* BuildSiteExportPage();
    QWidget* BuildRulesPage();
    void LoadRulesPage();
    QWidget* BuildFontsPage();
    QWidget* BuildClerkTypesPage();
    QWidget* BuildMessagesPage();
    QWidget* BuildLanguagePage();
    QWidget* BuildLoyaltyPage();
    void LoadLoyaltyPage();
    void cboStartDayChange();
    void LoadLanguagePage();
    void cboLanguageChange();
    bool PutPromptWorkFile(QString& error);
    void LoadMessagesPage();
    QWidget* BuildSeatPage();
    QWidget* BuildMaintenancePage();
    void BuildGraphicsPanel(QWidget* sheet);
    void ConnectGraphicsList();
    void ShowMaintenanceRow(int job, const TMaintenanceJob* scheduled);
    void LoadSeats();
    void LoadSeatConfigs(Seat* seat);
    void LoadSeatRanges(SeatConfig* config);
    bool ReadSeatConfigs(Seat& seat);
    bool ReadSeatRanges(SeatConfig& config);
    Seat* FocusedSeat() const;
    SeatConfig* FocusedConfig() const;
    bool SaveSeats(QString& error);
    QWidget* BuildMessageList(QWidget* content);
    void LoadMessageList();
    bool SaveMessages(QString& error);
    void LoadClerkTypesPage();
    void ShowClerkType();
    void AccessItemChanged(QTableWidgetItem* item);
    void LoadFontsPage();
    void cbxFontChange();
    void RedrawFont();
    void CopyCharacterCell();
    QPoint CharCell(const QPoint& at) const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FillPriceLevelCombo(QComboBox* combo) const;
    void PutRuleRow(QTableWidget* grid, int row, const TRuleRow& values);
    void RuleCellChanged(QTableWidget* grid, QTableWidgetItem* item);
    void RuleRowsChanged();
    void BuildDiscountPages();
    void ShowDiscountRule(const RuleStruct* rule);
    void StoreDiscountEditors(RuleStruct* rule);
    void FillExceptionCombo(QComboBox* combo, int slot);
    void UpdateRuleMemoryBar();
    void MarkRuleChanged(RuleStruct* rule);
    void FillComboCategories(QComboBox* combo, int row, qint32 chosen);
    void BuildOutline();
    void BuildLocationNodes(QTreeWidgetItem* parent, int code);
    void SetMarks();
    void TakeCopies();
    void FreeCopies();
    ListStruct* Work(ListStruct* MasterTables::*table);

    // Outline switches.
    void otlSystemItemChanged(QTreeWidgetItem* node);
    void otlSystemNodeClick(QTreeWidgetItem* node);
    void SaveOutlineNode(QTreeWidgetItem* node, bool& allLocations);
    void WriteSwitch(QTreeWidgetItem* node);

    // Pages.
    void LoadTaxPage();
    void TaxEdited(const std::function<bool(TaxStruct&)>& edit);
    void cboCoversChange();
    void cboDrawerModeChange();
    void RunFileCommand(QPushButton* button, const std::function<void()>& call);

    // OK's parts.
    bool CheckWritable(QString& file) const;
    void MirrorMedia();
    bool SaveWorkTables(QString& failed);
    void MirrorChangedTypes(const ListStruct& types, bool clerkTypes);
    bool ReadTradingTimes(TradingTimesStruct& times);
    bool WriteTradingTimes(const TradingTimesStruct& times, QString& error) const;

    // List pages.
    QWidget* BuildListPage(int page);
    void LoadListPages(int page);
    void ListChanged(const QString& grid, char* record);
    QString ListReference(const QString& grid, quint16 id) const;
    void FlagPromoLocations(quint16 promo);
    void MirrorPriceLevels();
    void FillTaxPLV();
    QWidget* BuildSmallPage(int page);
    void LoadKMCMode(QTreeWidgetItem* node);
    void cboKMCModeChange();

    void FormDestroy();
    // The list index of a grid's focused row; -1 without one.
    static int FocusedIndex(const TDevExQuantumGridDirector* director);

    std::vector<QWidget*> pages_;
    SystemSettingsStruct settings_{};     // the working copy
    SystemSettingsStruct settingsBase_{}; // the record the copy was taken from
    TradingTimesStruct trading_{};
    ListStruct* terminals_ = nullptr;
    struct WorkTable {
        ListStruct* MasterTables::*Table;
        ListStruct* Copy;
    };
    std::vector<WorkTable> work_; // in the order OK saves them
    bool viewOnly_ = false;
    bool loading_ = false;
    bool inClick_ = false;
    bool systemUpdate_ = false, terminalUpdate_ = false, kitchenMonitor_ = false, taxChanged_ = false,
         clerkLevel_ = false, priceLevel_ = false, mediaChanged_ = false, graphics_ = false, prompts_ = false,
         drinks_ = false;

    std::vector<Seat> seats_; // every seat, deleted ones too; room for all kept so rows stay put
    bool seatsLoaded_ = false;
    bool maintenanceReady_ = false;
    std::vector<Seat*> seatRows_;
    std::vector<SeatConfig*> configRows_;
    std::vector<ConfigRanges*> rangeRows_;
    std::set<const Seat*> configsRead_, newSeats_;
    std::set<const SeatConfig*> rangesRead_;
    std::unique_ptr<TDevExQuantumGridDirector> seatDirector_, configDirector_, rangeDirector_;
    std::vector<std::pair<QString, TcxGrid*>> listGrids_;
    std::vector<std::unique_ptr<TSystemList>> lists_;

    std::vector<TaxStruct*> taxRows_;
    std::unique_ptr<TDevExQuantumGridDirector> taxDirector_;
    std::vector<RuleStruct*> ruleRows_;
    std::unique_ptr<TDevExQuantumGridDirector> ruleDirector_;
    RuleStruct* shownRule_ = nullptr;
    std::vector<TRuleRow> volumeRows_, comboRows_;
    std::vector<int> exceptionSlots_; // the shown rule's exception rows: slot 0-19 of each
    std::array<quint16, 20> exceptions_{}; // the shown rule's slots as edited
    std::vector<TerminalFontStruct*> fontRows_;
    std::unique_ptr<TDevExQuantumGridDirector> fontDirector_;
    QImage workBitmap_, charBitmap_; // 18 x 33 and 6 x 11 dots
    QPoint downCell_{-1, -1}, dragCell_{-1, -1};
    std::vector<ClerkTypeStruct*> clerkTypeRows_;
    std::unique_ptr<TDevExQuantumGridDirector> clerkTypeDirector_;
    std::vector<std::pair<int, int>> clerks_; // clerk id, clerk type
    QThread* pagerTest_ = nullptr;
    std::vector<std::unique_ptr<TPriorityMessage>> messages_; // every one loaded or added, deleted ones too
    std::vector<TPriorityMessage*> messageRows_;
    std::unique_ptr<TDevExQuantumGridDirector> messageDirector_;
    TPriorityMessage* shownMessage_ = nullptr;
    bool messagesLoaded_ = false;
    bool promptWorkOpen_ = false;
    double ppMinShown_ = 0;
    std::vector<LoyaltyConditionStruct*> loyaltyRows_;
    std::unique_ptr<TDevExQuantumGridDirector> loyaltyDirector_;
};

} // namespace bv
