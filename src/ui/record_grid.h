#pragma once
// The older layer's editable record grid: one row per record the form owns, one column per
// field (at a byte offset in the record, of one of 33 cell kinds). The grid edits copies of
// the values and writes them into the records only on CommitChanges. Around it: a filter
// panel above, a button panel below, a popup menu, heading sort, and each user's column
// widths, filters and last active row in the registry.

#include <QStringList>
#include <cstdint>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

namespace bv {

enum MyCell_Type : int {
    ksPassword, ksBitmap, ksIcon, ksLockedCol, ksNumString, ksString, ksDouble, ksExDouble, ksPrimary,
    ksNumerical, ksDoubleCurrency, ksDoubleExCurrency, ksCurrency, ksCheckbox, ksCheckboxNum, ksCheckboxWORD,
    ksDoubleCombobox, ksCurrCombobox, ksCombobox, ksWordCombobox, ksByteCombobox, ksDate, ksTime, ksNone,
    ksInvisible, ksDoublePerc, ksLong, ksByte, ksIntCombobox, ksStringCurrency, ksStringCombobox, ksDWORD,
    ksStringEntryCombobox
};

enum TOvcTblAccess { otxDefault, otxNormal, otxReadOnly, otxInvisible };
enum TOvcTblAdjust {
    otaDefault, otaTopLeft, otaTopCenter, otaTopRight, otaCenterLeft, otaCenter, otaCenterRight, otaBottomLeft,
    otaBottomCenter, otaBottomRight
};

class TOvcCustomTable1;

// The object of an item of a combo cell's list.
struct TMyData {
    quint32 ID = 0, MLU = 0, PLV = 0;
    QString STR;
};

// The item list of a combo column.
struct TComboCell {
    struct Item {
        QString Text;
        TMyData Data;
    };
    std::vector<Item> Items;
    bool Sorted = false;
};

struct ComboData {
    quint32 ID = 0;
    QString Text;
};

// One value the grid holds for a cell; which members count depends on the kind.
struct TCellValue {
    QString Text;         // texts, combo item text, amount text
    QString EditCopy;     // ksPassword: the first 100 characters, which the editor edits
    double Double = 0;
    qint64 Int = 0;       // integers, dates, times
    quint8 State = 0;     // check boxes
    int Index = -1;       // combo kinds
    quint32 Data = 0;     // combo kinds: the ID of the item at Index
    const void* Address = nullptr; // ksBitmap, ksIcon
};

struct GridRow {
    quint32 ID = 0;
    std::vector<TCellValue> Values;
    void* AData = nullptr;
    quint8 Changed = 0;
};

// One column definition.
struct TGridData {
    QString Heading;
    MyCell_Type Type = ksString;
    MyCell_Type Declared = ksString; // the kind as declared (the currency kinds keep their picture)
    quint32 Offset = 0;
    QList<ComboData> Data;
    int Width = 0;
    bool SortDown = true;
    bool PrimaryKey = false;
    bool FlagUpdate = true;
    int StringLength = 17;
    bool Sorting = false;
    int Loading = 1;
    qint32 MinValue = INT32_MIN, MaxValue = INT32_MAX;
    TOvcTblAdjust Justify = otaCenterLeft;
    TOvcTblAccess Access = otxDefault;
    TComboCell Cell;
    QWidget* Filter = nullptr;

    std::function<void(TComboCell& cell, quint32 id, void* adata, int loading)> OnUpdateCombo;
    // May point `itemdata` (where the value is read from) elsewhere or clear it.
    std::function<void(TGridData& col, quint32 id, const void*& itemdata, void* adata, int loading)> OnUpdateString;
    std::function<void(TOvcCustomTable1& grid, quint32 id, void* adata, const TCellValue& value)> OnSaveString;
    std::function<int(quint32 oldId, quint32 newId, int& resetV)> OnChangePrimary;
    std::function<void(TOvcCustomTable1& grid, quint32 id, void* adata, int row, int col)> OnChangeEdit;
    std::function<void(TOvcCustomTable1& grid, quint32 id, void* adata, bool& update)> OnChangeCombo;
    std::function<bool(quint32 id, void* adata)> OnSetRowAccess;
};

// The hint that shows a column's whole heading: 1 s after the mouse rests on it, for 2 s.
class THeadHintWindow : public QObject {
    Q_OBJECT
public:
    explicit THeadHintWindow(QWidget* owner);
    ~THeadHintWindow() override;
    void StartHint(const QString& text, int x, int y);
    void MoveHint(int x, int y);
    void StopHint();
    void TimerTick();
    bool Shown() const { return shown_; }
    QString Text() const { return text_; }
    QLabel* Window() const { return window_; }

private:
    QTimer* timer_;
    QLabel* window_;
    QString text_;
    QPoint pos_;
    bool shown_ = false;
};

class TRecordGridModel;

class TOvcCustomTable1 : public QTableView {
    Q_OBJECT
public:
    explicit TOvcCustomTable1(QWidget* parent = nullptr);
    ~TOvcCustomTable1() override;

    // Settings.
    bool LockedCol = false;
    bool SupressSort = false;
    bool Filters = false;
    QString DefaultLabel = QStringLiteral("Default"), Default2Label = QStringLiteral("Other"),
            FilterLabel = QStringLiteral("Filters"), AddLabel = QStringLiteral("Add"),
            DeleteLabel = QStringLiteral("Delete");
    bool ActiveDefault = false, ActiveDefault2 = false, ResetRow = false, ResetColWidth = false;
    TOvcTblAccess Access = otxDefault;

    // Events.
    std::function<bool(quint32 id, void* adata, int reset)> OnFlagUpdate;
    std::function<void(TOvcCustomTable1& grid, quint32& id, void*& adata)> OnAdd;
    std::function<void(TOvcCustomTable1& grid, quint32 id, void* adata)> OnActiveRowChange;
    std::function<void(TOvcCustomTable1& grid, quint32& id, void*& adata)> OnLeavingRowChange;
    std::function<void(TOvcCustomTable1& grid, quint32 id, void* adata)> OnDelete, OnDefault, OnDefault2;
    std::function<void(TOvcCustomTable1& grid)> OnDefineColumns, OnInitData, OnLoadData, OnLoseFocus, OnDisable, OnEnable;
    std::function<void(TOvcCustomTable1& grid, int row, int col)> OnMyActiveCellChanged;

    // Builds the columns, the panels and the menu, then loads the rows. Called once, when
    // the form has set the grid up (its name, switches and events).
    void Loaded();

    // Columns (from OnDefineColumns).
    int AddCellComponent(const QString& heading, MyCell_Type type, quint32 offset, int width = 0);
    int AddCellComponent(TGridData column);
    void AddOnToCellComponent(int column, quint32 id, const QString& text);
    template <class R, class F>
    static quint32 GridDataOffset(const R& record, const F& field)
    {
        return quint32(reinterpret_cast<const char*>(&field) - reinterpret_cast<const char*>(&record));
    }
    static void ComboCellAddData(TComboCell& cell, const QString& text, quint32 id, quint32 mlu, quint32 plv);
    static int TCComboFindData(const TComboCell& cell, quint32 id);
    static int TCComboFindDataDef(const TComboCell& cell, quint32 id);
    static quint32 TCComboGetDataDef(const TComboCell& cell, int position);
    static quint32 TCComboGetStringData(const TComboCell& cell, const QString& text);
    static QString TCComboGetDesc(const TComboCell& cell, int position);

    // Rows (from OnLoadData and later). Row numbers are the visible rows, from 0.
    int AddTList(quint32 id, void* record);
    void ClearList();
    void SetRows();
    void* GetCurrentItem() const;
    void* GetItemAt(int row) const;
    int RowCount() const { return int(visible_.size()); }
    const GridRow* VisibleRow(int row) const;
    int ColumnCount() const { return int(columns_.size()); }
    TGridData& Column(int col) { return *columns_[std::size_t(col)]; }
    int ActiveRow() const;
    void SetActiveCell(int row, int col);

    void RefreshCell(int row, int col);
    void RefreshRow(int row);
    void RefreshCol(int col);
    void RefreshAll();
    void Refresh_Cell(int row, int col);
    void Refresh_Row(int row);
    void Refresh_Col(int col);
    void Refresh_All();

    // Editing and commit.
    void CommitChanges();
    bool FlagActiveUpdate(int reset, bool force);
    // A value the user entered for a cell (what the cell editor hands over): stored in the
    // grid's copy, or refused with a message when it does not fit the field.
    bool SetCellValue(int row, int col, const QVariant& value);

    // Row actions.
    virtual void Add();
    virtual void Delete();
    virtual void Default();
    virtual void Default2();
    void AddToList(quint32 id, void* adata);
    void DeleteIndexFromList(int row);
    void DeleteDataItem(void* record);
    // The platform's row move: the two visible rows swap.
    void RowsChanged(int rowNum1, int rowNum2);

    // Sort, filters, layout.
    void LockedCellClick(int col);
    int SortColumn() const { return sortColumn_; }
    void FilterClick();
    bool FiltersShown() const;
    void RefreshHidden();
    void OnFilterChange();
    QWidget* FilterControl(int col) const;
    QString FilterLabelText() const;
    void SaveColumnWidths();
    void SetColumnWidths();
    void SaveActiveRow();
    void SetActiveRow();
    void ZeroActiveRow();
    static QString GridsKey();

    QMenu* PopupMenu() const { return menu_; }
    QWidget* ButtonPanel() const { return buttonPanel_; }
    QWidget* FilterPanel() const { return filterPanel_; }
    QPushButton* Button(const QString& label) const;
    THeadHintWindow* HeadHint() const { return hint_; }
    // The heading as drawn in a cell of `width` pixels (lower case, shortened with "...").
    QString HeadingText(int col, int width) const;
    void GenericHeadMouseMove(const QPoint& headerPos);
    void StopHeadHint();
    // The cell under a point of the cells area, and whether it lies in a locked column.
    bool ValidHintRegion(const QPoint& cellsPos, int& row, int& col) const;

    // Amount texts typed into a cell, as the cell's exit shows them.
    static QString AmountExitText(MyCell_Type kind, const QString& typed);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void HeadHintAt(int col, const QPoint& screen);
    friend class TRecordGridModel;
    friend class TCellDelegate;
    bool IsDataCell(int row, int col) const;
    bool ColumnReadOnly(int col) const;
    void FillValue(TGridData& col, GridRow& row, int c, bool refresh);
    void WriteBack(GridRow& row);
    void InternalCommit();
    bool FlagUpdate(quint8& flag, quint32 id, void* adata, int reset, bool force);
    void CellOnChange(int row, int col);
    void RefillCombo(TGridData& col, const GridRow& row, int loading);
    void ActiveRowChange(int row);
    void LeavingRowChange(int row);
    void SetActiveRowHighlight(bool on);
    void DeleteFromList(int row);
    void RunDefault(bool withoutRow, const std::function<void(TOvcCustomTable1&, quint32, void*)>& handler);
    void QSortData(int col);
    void QuickSort(int lo, int hi);
    bool Greater(int col, const GridRow& a, const GridRow& b) const;
    void RemoveFilteredItems();
    bool RowPasses(const GridRow& row) const;
    void BuildFilterControl(int col);
    void LoadFilterElementData(QWidget* control);
    void SaveFilterElementData(QWidget* control);
    void PlaceFilters();
    void ShowRows();
    void StopEditing(bool save);
    void ShowMenu(const QPoint& pos, bool onCell);

    TRecordGridModel* model_;
    std::vector<std::unique_ptr<TGridData>> columns_;
    std::vector<std::unique_ptr<GridRow>> all_;
    std::vector<GridRow*> visible_;
    std::vector<GridRow*> pending_; // added since the last SetRows
    int sortColumn_ = -1;
    bool suppressed_ = true;
    bool loaded_ = false;
    bool highlight_ = false;
    int hintColumn_ = -1;
    int dragFrom_ = -1;
    THeadHintWindow* hint_;
    QMenu* menu_ = nullptr;
    QWidget* filterPanel_ = nullptr;
    QWidget* filterRow_ = nullptr;
    QLabel* filterLabel_ = nullptr;
    QWidget* buttonPanel_ = nullptr;
    QAction *addItem_ = nullptr, *defaultItem_ = nullptr, *default2Item_ = nullptr, *deleteItem_ = nullptr,
            *filterItem_ = nullptr;
    QPushButton *addButton_ = nullptr, *defaultButton_ = nullptr, *default2Button_ = nullptr, *deleteButton_ = nullptr;
};

// The platform's day count of a date cell (days since 1 January 1600) and back.
qint32 DateToGridDay(const QDate& date);
QDate GridDayToDate(qint32 day);

} // namespace bv
