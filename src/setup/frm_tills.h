#pragma once
// The terminal definitions dialog: every terminal of the terminal table in one grid, the
// port entries of the focused one in a second, the print categories of the focused port and
// a details panel. Edits go to memory copies of the terminal and location tables and set
// update flags in the copy; OK merges what the program did to the live records meanwhile,
// saves both tables and mirrors the terminals into the local store's tblTill.

#include "core/record_layouts.h"
#include "ui/frm_dialog.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace bv {

class ListStruct;
class TfrmFirmwareMismatch;

// The update column of a terminal row: "", "u", "w", "x", "p", or "0" when there is no
// live record or it is an exchange node (type 255).
QString TillUpdateLetter(const TillStruct& copy, const TillStruct* live);
// Type text of the details panel.
QString TillTypeText(int type);
// Port entries a terminal type may use (1, 0 or 10).
int UsablePortEntries(int type);

using TChoiceList = std::vector<std::pair<QString, qint32>>;
// The text of the item whose id is `id`; else the last item of id 0, else the first.
QString ChoiceText(const TChoiceList& list, qint32 id);
// The id of the item with `text`, else the first item's.
qint32 ChoiceId(const TChoiceList& list, const QString& text);
// The device kinds of a terminal's own ports, " <None>" (0) first.
const TChoiceList& LocalDeviceKinds();

class TfrmTills : public TfrmDialog {
    Q_OBJECT
public:
    explicit TfrmTills(QWidget* parent = nullptr);
    ~TfrmTills() override;

    // The open dialog, or null.
    static TfrmTills* Instance();

    enum TillColumn : int { colActive, colID, colUpdate, colName, colLocation, colKeypad, colJournal, colReceipt,
                            colMagstripe, colExclusive, kTillColumns };
    enum PortColumn : int { pcPort, pcType, pcPrinters, pcDescription, pcBaud, pcParity, pcCTS, pcRTS, pcDelay,
                            pcTimeout, pcSecondary, pcErrorDetection, pcEftpos, kPortColumns };

    QTableWidget* ggTill = nullptr;
    QTableWidget* ggPorts = nullptr;
    QListWidget* clbCategory = nullptr;
    QWidget* pnlCategory = nullptr;
    QPushButton* btnSelectAll = nullptr;
    QLabel *lblVersion = nullptr, *lblType = nullptr, *lblTotalMemory = nullptr, *lblAvailableMemory = nullptr,
           *lblPortID = nullptr, *lblOpenDelay = nullptr;
    QSpinBox* numOpenDelay = nullptr;
    QCheckBox* chkLoadBarcodes = nullptr;
    QPushButton* JvXPButton1 = nullptr; // Delete terminal
    QPushButton* JvXPButton2 = nullptr; // Add port
    QPushButton* JvXPButton3 = nullptr; // Delete port
    QPushButton* btnFlags = nullptr;    // "&Flags", created hidden
    QMenu* pmuTill = nullptr;
    QAction* mitSnoop = nullptr;
    QAction* Snapshot1 = nullptr;

    // Links' calls while the dialog is open.
    void RefreshTillGrid();
    void RefreshPortGrid() { RefreshTillGrid(); }
    void AddTerminal(const TillStruct* record);

    bool MarkTillChanged(TillStruct* record, bool full);
    bool MarkPortsChanged();

    // Rows and cells.
    int TillRowCount() const { return int(rows_.size()); }
    TillStruct* TillAt(int row) const;
    TillStruct* FocusedTill() const;
    bool FocusTill(quint16 number);
    QVariant GetTillCellValue(int row, int column) const;
    void SetTillCellValue(int row, int column, const QVariant& value);
    const TChoiceList& LocationList() const { return locations_; }
    TChoiceList KeypadListFor(const TillStruct& till) const;

    // Ports of the focused terminal.
    int PortRowCount() const { return int(ports_.size()); }
    TillPortEntry* PortAt(int row) const;
    QVariant GetPortCellValue(int row, int column) const;
    void SetPortCellValue(int row, int column, const QVariant& value);
    TChoiceList PortNumberList(const TillStruct& till, qint32 current, int mode) const;
    TChoiceList PortTypeList(const TillPortEntry* entry, bool all) const;
    // Receipt, journal and monitor ports of the terminals (" <None>" first) a printer port may
    // fall back to.
    TChoiceList SecondaryPrinterList(const TillPortEntry* entry, bool all) const;
    // The terminals' EFTPOS - PT21 ports, then " <None>" and " <VLink Host>".
    TChoiceList EftposMasterList() const;
    // An empty item, then the printers installed here.
    static TChoiceList WindowsPrinterList();
    void AddPort();      // JvXPButton2Click
    void DeletePort();   // JvXPButton3Click
    bool CategoryTicked(int id) const;
    void SetCategory(int id, bool on);

    // Terminal actions.
    void DeleteTill(); // JvXPButton1Click: asks first
    void mitSnoopClick();
    void Snapshot1Click();
    void FirmwareCheck();
    bool cmbOKClick(); // false: the dialog stays open

    ListStruct* TerminalCopy() const { return terminals_; }
    ListStruct* LocationCopy() const { return areas_; }
    int LocalPortCount() const { return portCount_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildForm();
    void FillLists();
    void FillTillRows();
    void FillPortGrid();
    void ShowTillDetails(TillStruct* record);
    void CommitTillRow(TillStruct* record);
    void FocusedTillChanged(int previousRow);
    void ApplyPortType(TillPortEntry* entry, bool userChose);
    void ShowPortCategories(const TillPortEntry* entry);
    void CategoryEnable(bool on);
    void EnsureCategoryItem(int id, const QString& text, bool present);
    void TillItemChanged(int row, int column);
    void PortItemChanged(int row, int column);
    bool SendToTill(quint16 number, const quint8* bytes, int length, qint32 priority);
    bool OnLine(quint16 number) const;
    QString RemoteItemText(const TillStruct& till, const TillPortEntry& entry, int kind) const;

    ListStruct* terminals_ = nullptr;
    ListStruct* areas_ = nullptr;
    std::vector<TillStruct*> rows_;
    std::vector<TillPortEntry*> ports_;
    TChoiceList locations_, keypads_, modes_;
    int portCount_ = 3;
    int focusedRow_ = -1;
    bool filling_ = false;
    bool categoriesChanged_ = false;
    bool selectToggle_ = true;
    bool viewOnly_ = false;
    bool firmwareChecked_ = false;
    QPointer<TfrmFirmwareMismatch> mismatch_;
};

// The raw update-flag words of one live terminal record.
class TfrmTillFlags : public TfrmDialog {
    Q_OBJECT
public:
    // `number`: the terminal whose live record the grid edits (0: none).
    explicit TfrmTillFlags(quint16 number, QWidget* parent = nullptr);
    QTableWidget* ggFlagsList = nullptr;
    QWidget* grpRamState = nullptr;
    int RowCount() const;
    void cmbOKClick();

private:
    TillStruct* live_ = nullptr;
};

} // namespace bv
