#pragma once
// The keypad designer ("Keypad Setup", file mode): working copies of the keypad table and the
// terminal table, one keypad being edited on a picture of its keyboard beside a key panel, and
// OK putting both copies in place and writing their files. A changed keypad marks the terminals
// using it for a keypad update.

#include "core/record_layouts.h"
#include "keypad/key_painter.h"
#include "keypad/keypad_grid.h"
#include "ui/frm_dialog.h"

#include <QImage>
#include <QLabel>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class QTimer;
class QToolButton;

namespace bv {

class ListStruct;
class ICaptionMetrics;
class TMenuDesign;
struct MenuDesignNode;

// The picture control: hands the mouse to the designer.
class TKeypadImage : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    std::function<void(Qt::MouseButton, int, int)> OnMouseDown, OnMouseUp;
    std::function<void(int, int, bool)> OnMouseMove;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The local store's clock-in job codes (id, name), for the clock-in key's list.
std::vector<std::pair<int, QString>> LoadJobCodes(const QString& connection);

class TfrmKeypad : public TfrmDialog {
    Q_OBJECT
public:
    explicit TfrmKeypad(QWidget* parent = nullptr);
    ~TfrmKeypad() override;

    // ---- Frame ----
    void cbxKeyPadClick();
    void cbxKeyPadChange(const QString& text);
    void AddKeypad(int kind); // the Add entries
    void pmiPKeyadDeleteClick();
    void pmiPKeypadCopyClick();
    void cmbOKClick();
    void StoreCurrentKeypad();
    void ReloadCurrentKeypad(int id);
    // ---- Master keypads ----
    void FillMasterKeypadList();
    void ApplyMasterKeypad();
    bool Inherited(int key) const { return key >= 0 && key < 300 && inherited_[std::size_t(key)] != 0; }
    void LoadKeypadOptions();
    void SaveKeypadOptions();

    // ---- Picture ----
    void LayoutKeypadImage();
    // The picture laid out again at `width` x `height` (the panel's size), the level or page,
    // the selected key and its panel kept.
    void ResizeKeypadImage(int width, int height);
    void DrawKeypad();
    void RepaintCell(KeyCell* cell);
    void imgKeypadMouseDown(Qt::MouseButton button, int x, int y);
    void imgKeypadMouseMove(int x, int y, bool pressed);
    void imgKeypadMouseUp(Qt::MouseButton button, int x, int y);
    void Timer1Timer();
    // The timer's look at the cursor, at a screen point: the level hover and the tab hover.
    void HoverAt(const QPoint& global);
    void ClickCell(int row, int column, Qt::MouseButton button = Qt::LeftButton);
    void FlipLevel();
    void ArrowKey(int key);

    // ---- Key panel ----
    void FillKeyTypeList(int kind);
    void ltbKeyTypeClick();
    void ChooseKeyType(int type); // as a user's click on the list item of `type`
    void ShowKeyProperties();
    void SelectKey();

    // ---- Key popup, sizes, groups ----
    void PopupKeyMenu(int x, int y);
    void EnableKeySizeItems();
    void N2xWidth1Click();
    void N2xHeight1Click();
    void N2xWidthheight1Click();
    void Single1Click();
    void DisplayColorDialog();
    void ShowKeyGroup(quint8 group);

    // ---- Key data and key option editors ----
    void SetupReportPage(int type);
    void cbxSKeyReportsChange();
    void edtTableDisChange();
    void cbxTableOptionsChange();
    bool AskTableIndexing(int reason); // 0 type chosen, 1 existing key shown
    void UpdateTableOptionItems();
    void cbxClockOnDataChange();
    void FillPLUList(QListWidget* list, int category);
    bool MoveListEntry(QListWidget* source, QListWidget* target);
    void WriteMultiPLU();
    void MultiPLUAdd();
    void MultiPLURemove();
    void clbCategoryClickCheck(QListWidgetItem* item);
    void ShowCategoryPair(int data);
    void MultiMediaAdd();
    void MultiMediaRemove();
    void clbGroupPrintClick(QListWidgetItem* item);
    // The job codes and print groups offered (number, name).
    void SetJobCodes(const std::vector<std::pair<int, QString>>& codes);
    void SetPrintGroups(const std::vector<std::pair<int, QString>>& groups);

    QComboBox* cbxSKeyReports = nullptr;
    QRadioButton* rdbSKeyYesterday = nullptr;
    QRadioButton* rdbSKeyToday = nullptr;
    QRadioButton* rdbSKeyCurrent = nullptr;
    QRadioButton* rdbSKeyPrevious = nullptr;
    QLineEdit* edtTableDis = nullptr;
    QComboBox* cbxTableOptions = nullptr;
    QComboBox* cbxClockOnData = nullptr;
    QLineEdit* edtClockOnDis = nullptr;
    QComboBox* cbxMulitPLUCatFilter = nullptr;
    QListWidget* ltbMPLUAvailable = nullptr;
    QListWidget* ltbMPLUSelected = nullptr;
    QPushButton* bbnMPLUAdd = nullptr;
    QPushButton* bbnMPLURemove = nullptr;
    QCheckBox* chbMPLUAlphaSort = nullptr;
    QLineEdit* edtCategory = nullptr;
    QListWidget* clbCategory = nullptr;
    QComboBox* cbxCatOptions = nullptr;
    QCheckBox* chbCategoryAlphaSearch = nullptr;
    QCheckBox* chbCategoryAlphaSort = nullptr;
    QRadioButton* rdbMMediaNormal = nullptr;
    QRadioButton* rdbMMediaStock = nullptr;
    QListWidget* ltbMMediaAvailNormal = nullptr;
    QListWidget* ltbMMediaAvailStock = nullptr;
    QListWidget* ltbMMediaSelected = nullptr;
    QPushButton* bbnMMediaAdd = nullptr;
    QPushButton* bbnMMediaRemove = nullptr;
    QComboBox* cbxMMediaOptions = nullptr;
    QListWidget* clbGroupPrint = nullptr;
    QCheckBox* chkScrollSales = nullptr;
    QCheckBox* chbModifierCatInd = nullptr;
    QComboBox* cbxCOptions = nullptr;
    QLineEdit* edtLoyaltyDis = nullptr;
    QComboBox* cbxLoyaltyOptions = nullptr;
    QComboBox* cbxABCPOptions = nullptr;
    QCheckBox* chbMKPauseUserInput = nullptr;
    QComboBox* cbxPLOptions = nullptr;
    QComboBox* cbxPJPrintGroup = nullptr;
    QComboBox* cbxFProdCategoryFilter = nullptr;
    QComboBox* cbxAreaAssign = nullptr;
    QLineEdit* edtAreaAssign = nullptr;
    QComboBox* cbxUpsizeOffset = nullptr;
    QLineEdit* edtCustomKeyDis = nullptr;
    QLineEdit* edtCustomKeyType = nullptr;
    QLineEdit* edtCustomKeyData = nullptr;

    // ---- Printing ----
    // "Level 1", "Level 2", "Both": the document is written in PrintFolder by a worker thread.
    void PrintKeypad(int mode);
    QString PrintFolder;
    std::function<void(const QString& path, bool written)> OnPrinted;

    // ---- Multi and next keys ----
    void spbCreateMultiClick(bool down);
    void spbRecordNextClick(int mode, bool down); // 1 fast cash, 2 fast clerk, 3 string, 4 clear, 5 delete
    void pmiDeleteClick();

    // State seen by tests and the popup.
    KeypadStruct& Current() { return *current_; }
    ListStruct* WorkingKeypads() const { return keypads_; }
    ListStruct* WorkingTerminals() const { return terminals_; }
    TKeypadGrid& Grid() { return grid_; }
    const QImage& Bitmap() const { return bitmap_; }
    int CurrentKey() const { return currentKey_; }
    KeyCell* SelectedCell() const { return selected_ && selected_->Selected ? selected_ : nullptr; }
    void SetCaptionMetrics(const ICaptionMetrics* metrics) { metrics_ = metrics; }

    // Controls, by their form names.
    QComboBox* cbxKeyPad = nullptr;
    QComboBox* cbxKeypadMaster = nullptr;
    QPushButton* btnKeypadOptions = nullptr;
    QMenu* ppmKeypad = nullptr;
    QAction* pmiPKeypadAdd = nullptr;
    QAction* psmKPTill = nullptr;
    QAction* psmKPSanyo645 = nullptr;
    QAction* psmKPSanyo445 = nullptr;
    QAction* psmKPTouch = nullptr;
    QAction* psmKPLoyalty = nullptr;
    QAction* StrandelMenu1 = nullptr;
    QAction* psmKPConcession = nullptr;
    QAction* pmiPKeyadDelete = nullptr;
    QAction* pmiPKeypadCopy = nullptr;
    QAction* pmiPrint = nullptr;
    QCheckBox* chbSticky = nullptr;
    QCheckBox* chbLargeMenus = nullptr;
    QCheckBox* chbBlankLocked = nullptr;
    QCheckBox* chbMenuRecordVoids = nullptr;
    QTabBar* tbcKeypad = nullptr;
    QWidget* pnlKeypad = nullptr;
    TKeypadImage* imgKeypad = nullptr;
    TMenuDesign* pnlMenuDesign = nullptr;

    QWidget* pnlKeyDetails = nullptr;
    QListWidget* ltbKeyType = nullptr;
    QLineEdit* edtDescription = nullptr;
    QWidget* pnlPropKeyGroupBot = nullptr;
    QComboBox* cbxKeyGroup = nullptr;
    QCheckBox* chbProtected = nullptr;
    QLineEdit* edtPassword = nullptr;
    QStackedWidget* pgcKeyType = nullptr;
    std::array<QWidget*, 40> pages{};

    // Pages' controls.
    QLineEdit* edt00String = nullptr;
    QLineEdit* edtABCPDis = nullptr;
    QCheckBox* chbABCPDKeypadEntry = nullptr;
    QLineEdit* edtCanSale = nullptr;
    QCheckBox* chbRecordCancel = nullptr;
    QLineEdit* edtChar = nullptr;
    QCheckBox* chbCActive = nullptr;
    QCheckBox* chbClearRecordVoids = nullptr;
    QListWidget* ltbNextKey = nullptr;
    QToolButton* spbRecord4 = nullptr;
    QCheckBox* chbDActive = nullptr;
    QCheckBox* chbDeleteRecordVoids = nullptr;
    QListWidget* ltbDelete = nullptr;
    QToolButton* spbRecord5 = nullptr;
    QLineEdit* edtCurrency = nullptr;
    QComboBox* cbxCurrExRate = nullptr;
    QLineEdit* edtExchange = nullptr;
    QLineEdit* edtDiscount = nullptr;
    QLineEdit* edtDAmount = nullptr;
    QCheckBox* chbDiscountKeypadEntry = nullptr;
    QLineEdit* edtFCash = nullptr;
    QListWidget* ltbFCashNextKey = nullptr;
    QToolButton* spbRecord1 = nullptr;
    QLineEdit* edtName = nullptr;
    QComboBox* cbxDrawer = nullptr;
    QListWidget* ltbClerkNextKey = nullptr;
    QToolButton* spbRecord2 = nullptr;
    QRadioButton* rdbFMediaNormal = nullptr;
    QRadioButton* rdbFMediaStock = nullptr;
    QListWidget* ltbFMediaNormal = nullptr;
    QListWidget* ltbFMediaStock = nullptr;
    QListWidget* ltbFProdPLU = nullptr;
    QRadioButton* rdbMediaNumNormal = nullptr;
    QRadioButton* rdbMediaNumStock = nullptr;
    QListWidget* ltbMediaNumNormal = nullptr;
    QListWidget* ltbMediaNumStock = nullptr;
    QCheckBox* chbMediaKeypadEntry = nullptr;
    QListWidget* ltbBasePLU = nullptr;
    QListWidget* ltbModifier = nullptr;
    QListWidget* ltbMultiKeyKeys = nullptr;
    QToolButton* spbCreateMulti = nullptr;
    QLineEdit* edtPriceLevel = nullptr;
    QComboBox* cbxPLMode = nullptr;
    QListWidget* ltbNewLevel = nullptr;
    QLineEdit* edtPriceMode = nullptr;
    QListWidget* ltbPMMode = nullptr;
    QLineEdit* edtPJournal = nullptr;
    QLineEdit* edtPriority = nullptr;
    QCheckBox* chbPriorityKeypadEntry = nullptr;
    QListWidget* ltbPriority = nullptr;
    QRadioButton* rdbPriorityUser = nullptr;
    QRadioButton* rdbPriorityTerminal = nullptr;
    QLineEdit* edtPriorityKeyID = nullptr;
    QLineEdit* edtReport = nullptr;
    QCheckBox* chbMedia = nullptr;
    QCheckBox* chbGroup = nullptr;
    QCheckBox* chbClerks = nullptr;
    QCheckBox* chbAllTime = nullptr;
    QCheckBox* chbReset = nullptr;
    QCheckBox* chbIndClerk = nullptr;
    QLineEdit* edtRounding = nullptr;
    QListWidget* ltbRMode = nullptr;
    QLineEdit* edtRAmount = nullptr;
    QLineEdit* edtStored = nullptr;
    QLineEdit* edtSKeyID = nullptr;
    QCheckBox* chbStoredKeypadEntry = nullptr;
    QLineEdit* edtString = nullptr;
    QListWidget* ltbSNextKey = nullptr;
    QToolButton* spbRecord3 = nullptr;
    QCheckBox* chbRecallFloat = nullptr;
    QRadioButton* rdbPage = nullptr;
    QRadioButton* rdbItem = nullptr;
    QToolButton* spbNext = nullptr;
    QToolButton* spbPrev = nullptr;
    QComboBox* cbxKPChangeKeypad = nullptr;

    QMenu* ppmColor = nullptr;
    QAction* Color1 = nullptr;
    QMenu* Size1 = nullptr;
    QAction* N2xWidth1 = nullptr;
    QAction* N2xHeight1 = nullptr;
    QAction* N2xWidthheight1 = nullptr;
    QAction* Single1 = nullptr;
    QMenu* Defaultmenu1 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    void BuildKeyPanel(QWidget* parent);
    void BuildPages();
    void BuildEditors();
    void FillEditorLists();
    void ShowEditors(const KeypadKeyStruct& key);
    void ConnectEditors();
    void FillLists();
    void FillKeypadLists();
    KeypadKeyStruct* Key();
    void MarkChanged();
    void MenuKeySelected(MenuDesignNode* node);
    void ShowPage(int page);
    void ShowNextKeyList(QListWidget* list);
    void ShowMultiKeyList();
    QString KeyNumberCaption(int number) const;
    void CaptureRecording(KeyCell* cell);
    void CaptureMenuRecording(MenuDesignNode* node);
    bool RecordKey(KeypadKeyStruct& target, const KeypadKeyStruct& clicked, int number);
    void StopRecording();
    int RecordingMode() const { return recording_; }
    void EnableKeyPanel(bool on);
    void PickListDefault(int type);
    void ReselectTab();
    void InsertKeypadItem(int id, const QString& name);
    void MakeSingle(int key);
    void Displace(KeyCell* neighbour);
    void DoubleKey(int state);
    void CoverNeighbours(int key);
    bool Loading() const { return loading_ > 0; }

    ListStruct* keypads_ = nullptr;
    ListStruct* terminals_ = nullptr;
    std::unique_ptr<KeypadStruct> current_;
    std::array<quint8, 300> inherited_{};
    TKeypadGrid grid_;
    QImage bitmap_;
    const ICaptionMetrics* metrics_ = nullptr;
    TKeyPictureSource pictureSource_;            // the key pictures, read once each while open
    std::map<quint16, QImage> pictures_;
    KeyCell* selected_ = nullptr;
    KeyCell* currentCell_ = nullptr;
    int currentKey_ = -1;
    int copySource_ = -1;
    int dragKeypad_ = 0, dragKey_ = -1;
    std::unique_ptr<KeypadKeyStruct> dragCopy_;
    bool pressed_ = false, dragged_ = false, crossKeypad_ = false;
    int hoverTicks_ = 0;
    bool hoverArmed_ = true;
    int recording_ = 0; // 0 off, 6 multi key, 1-5 next keys
    int recordTarget_ = -1;
    MenuDesignNode* recordNode_ = nullptr; // a menu keypad's key being recorded for
    bool relayout_ = false;
    bool keepLayout_ = false;
    int laidOutKind_ = -1;
    bool cornerRightDown_ = true, cornerLeftUp_ = true;
    bool syncingTypeList_ = false;
    int loading_ = 0;
    int rememberedId_ = 0;
    bool sortFlag_ = false;
    int lastPLUFilter_ = 0;
};

} // namespace bv
