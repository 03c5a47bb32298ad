#pragma once
// The newer dialogs' grid: a virtual table whose cells are asked from the dialog's callbacks only
// when shown (TQuantumGridDataSource), sorted and filtered by a proxy that always hands the
// callbacks list indexes, with bands, footers, a filter row ("%" as wildcard), layout per user
// and export of the selected rows. Dialogs talk only to TDevExQuantumGridDirector.

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QTableView;

namespace bv {

enum TExportType { etExcel = 0, etHTML = 1, etText = 2, etXML = 3 };

// The value types of the column adders.
enum class TGridColumnKind { Standard, Text, Integer, Memo, Float, Percentage, Currency, DateTime, Time, Boolean, Combo, Image, Button, ButtonEdit };

struct TcxStyle {
    QString Name;
    QColor Color;
    bool Bold = false;
};

struct TGridColumn {
    QString Name;
    QString Caption;
    int Width = 64;
    QString Band;
    TGridColumnKind Kind = TGridColumnKind::Standard;
    int Tag = 0; // decimals of the float, percentage and currency columns
    bool WithTime = false;
    int MaxLength = 0;
    bool Visible = true;
    bool Editable = false;
    const TcxStyle* ContentStyle = nullptr;
    bool Sorting = true, Grouping = true, Filtering = true;
    int GroupIndex = -1;
    enum class Summary { None, Count, Sum } SummaryKind = Summary::None;
    QString SummaryFormat;
    QStringList ComboItems;
    std::function<void(QObject* sender, int buttonIndex)> ButtonClick;
    bool ButtonEnabled = true;
};

class TDevExQuantumGridDirector;
class TGridGroups;

// The callback adapter: every cell comes from the value callback, every row count from the count
// callback; only RefreshGrid makes the grid forget what it asked.
class TQuantumGridDataSource : public QAbstractTableModel {
public:
    using ValueCallback = std::function<QVariant(int row, int column)>;
    using CountCallback = std::function<int()>;
    using UpdateCallback = std::function<void(int row, int column, const QVariant& value)>;

    explicit TQuantumGridDataSource(TDevExQuantumGridDirector* director);

    void AssignDataSource(ValueCallback value, CountCallback count);
    void AssignDataUpdate(UpdateCallback update) { update_ = std::move(update); }
    int GetRecordCount() const;
    QVariant GetValue(int row, int column) const;
    void SetValue(int row, int column, const QVariant& value);
    void DataChanged();
    void SetRefreshPending() { refreshPending_ = true; }
    bool RefreshPending() const { return refreshPending_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void ColumnsChanged();

    // Cells asked from the value callback since the last reset (rows in order of asking).
    mutable std::vector<int> AskedRows;

private:
    TDevExQuantumGridDirector* director_;
    ValueCallback value_;
    CountCallback count_;
    UpdateCallback update_;
    bool refreshPending_ = false;
    mutable int cachedCount_ = -1;
};

// Sort and filter over the list indexes; a condition per column, "like" with "%" wildcards.
class TGridProxy : public QSortFilterProxyModel {
public:
    explicit TGridProxy(TQuantumGridDataSource* source);
    // The rows the view shows over this proxy: an index of theirs maps too (a group caption to none).
    void SetViewRows(const QAbstractProxyModel* rows) { viewRows_ = rows; }
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    void SetCondition(int column, const QString& like, bool negate = false);
    void SetEqual(int column, const QVariant& value);
    void ClearConditions();
    QString Condition(int column) const;
    void Reapply() { invalidateFilter(); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& parent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    struct Condition_ {
        int column;
        QString like;
        bool negate = false;
        bool equal = false;
        QVariant value;
    };
    std::vector<Condition_> conditions_;
    const QAbstractProxyModel* viewRows_ = nullptr;
};

// A row of texts or editors laid over the grid's columns (bands, filter row, footers).
class TGridStrip : public QWidget {
public:
    TGridStrip(QTableView* view, QWidget* parent);
    std::function<std::vector<std::pair<QRect, QString>>()> Cells;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTableView* view_;
};

// The grid control a form holds (the grid, its band row, its filter row and its footer).
class TcxGrid : public QWidget {
public:
    explicit TcxGrid(QWidget* parent = nullptr);
    QTableView* View() const { return view_; }
    // The group-by box: the grouped columns, and where a header is dropped to group by it.
    QWidget* GroupBox() const { return groupBox_; }
    TGridStrip* Bands() const { return bands_; }
    QWidget* FilterRow() const { return filterRow_; }
    TGridStrip* Footer() const { return footer_; }

private:
    QTableView* view_;
    QWidget* groupBox_;
    TGridStrip* bands_;
    QWidget* filterRow_;
    TGridStrip* footer_;
};

class TDevExQuantumGridDirector {
public:
    TDevExQuantumGridDirector(TcxGrid* grid, bool stripedRows);
    ~TDevExQuantumGridDirector();
    TDevExQuantumGridDirector(const TDevExQuantumGridDirector&) = delete;
    TDevExQuantumGridDirector& operator=(const TDevExQuantumGridDirector&) = delete;

    QTableView* GridView() const;
    TcxGrid* Grid() const { return grid_; }
    void BeginUpdate();
    void EndUpdate();

    // Columns: a name with a blank is refused (nullptr).
    TGridColumn* AddFieldStandard(const QString& name, const QString& caption, int width, const QString& band = {});
    TGridColumn* AddField(const QString& name, const QString& caption, int width, const QString& band = {}, int maxLength = 0);
    TGridColumn* AddFieldInteger(const QString& name, const QString& caption, int width, const QString& band = {});
    TGridColumn* AddFieldMemo(const QString& name, const QString& caption, int width, const QString& band = {});
    TGridColumn* AddFieldFloat(const QString& name, const QString& caption, int width, const QString& band, int decimals);
    TGridColumn* AddFieldPercentage(const QString& name, const QString& caption, int width, const QString& band, int decimals);
    TGridColumn* AddFieldCurrency(const QString& name, const QString& caption, int width, const QString& band, int decimals);
    TGridColumn* AddFieldDateTime(const QString& name, const QString& caption, int width, const QString& band, bool withTime);
    TGridColumn* AddFieldTime(const QString& name, const QString& caption, int width, const QString& band = {});
    TGridColumn* AddFieldBoolean(const QString& name, const QString& caption, int width, const QString& band = {});
    TGridColumn* AddFieldCombo(const QString& name, const QString& caption, int width, const QString& band,
                               const QStringList& items, bool immediateDropDown);
    TGridColumn* AddFieldImage(const QString& name, const QString& caption, int width, const QString& band = {});
    TGridColumn* AddFieldButton(const QString& name, const QString& caption, int width, const QString& band,
                                std::function<void(QObject*, int)> click);
    TGridColumn* AddFieldButtonEdit(const QString& name, const QString& caption, int width, const QString& band,
                                    std::function<void(QObject*, int)> click);
    void ClearFields();

    void SetFieldVisible(const QString& name, bool visible);
    void SetFieldHidden(const QString& name, bool hidden) { SetFieldVisible(name, !hidden); }
    void SetFieldCaption(const QString& name, const QString& caption);
    void SetFieldFocused(const QString& name);
    void SetFieldGrouped(const QString& name, int groupIndex);
    void SetFieldSort(const QString& name, bool on);
    void SetFieldGrouping(const QString& name, bool on);
    void SetFieldFiltering(const QString& name, bool on);
    void SetFieldEditable(const QString& name, bool editable, bool highlight);
    void SetFieldSummary(const QString& name, bool countRows, const QString& format);
    void SetFieldBand(const QString& name, const QString& bandCaption);
    void SetFieldButtonEnabled(const QString& name, bool enabled, int buttonIndex);
    void SetFieldComboItems(const QString& name, const QStringList& items);
    void ApplyFieldFilter(const QString& name, const QString& displayText, const QVariant& value);
    void ApplyFieldSorted(const QString& name, bool ascending);
    // The filter row's "like" text of a column: "%" put in front and at the end; stored and applied.
    void ApplyLikeFilter(const QString& name, const QString& text);
    QString FilterValue(const QString& name) const;
    void ClearGrouping();
    void ClearSorting();
    TGridColumn* FieldByName(const QString& name);
    QString FieldNameByIndex(int index) const;
    static bool ValidateFieldName(const QString& name) { return !name.contains(QLatin1Char(' ')); }
    QString SelectedColumn() const;
    int SelectedIndex() const;
    // List indexes of the selected rows, in selection order.
    std::vector<int> SelectedRows() const;
    // List indexes of the rows shown now, in display order (group captions left out).
    std::vector<int> VisibleRows() const;
    // The list index of a row of the view; -1 for a group caption or none.
    int ListRow(const QModelIndex& viewIndex) const;
    // Where a list row shows in the view; invalid when filtered out or in a folded group.
    QModelIndex ViewIndex(int listRow, int column = 0) const;
    // The grouped columns' names, first level first.
    QStringList GroupedFields() const;
    TGridGroups* Groups() const { return groups_; }

    void AddBand(const QString& caption);
    bool BandByName(const QString& caption) const;
    void SetBandFixedLeft(const QString&) {}
    void SetBandVisible(const QString& caption, bool visible);
    void SetBandWidth(const QString&, int) {}
    void ClearBands();

    void SetOptionFocusCellOnCycle(bool) {}
    void SetOptionFocusCellOnTab(bool) {}
    void SetOptionImmediateEditor(bool) {}
    void SetOptionNextCellOnEnter(bool) {}
    void SetOptionNextRowOnEnter(bool on);
    void SetOptionFooter(bool on);
    void SetOptionGrouping(bool on);
    bool OptionGrouping() const { return grouping_; }
    void SetOptionBand(bool on);
    void SetOptionHeaders(bool on);
    void SetOptionIndicator(bool on);
    void SetOptionAutoWidth(bool on);
    void SetOptionColumnsCustomization(bool) {}
    void SetOptionColumnMoving(bool on);
    void SetOptionCellSelect(bool) {}
    void SetOptionCellMultiSelect(bool) {}
    void SetOptionMultiSelect(bool on);
    void SetOptionFilterBox(bool) {}
    void SetOptionFiltering(bool on) { filtering_ = on; }
    void SetOptionFilterRow(bool on);
    void SetOptionSorting(bool) {}
    bool OptionFooter() const { return footer_; }

    void AssignDataSource(TQuantumGridDataSource::ValueCallback value, TQuantumGridDataSource::CountCallback count);
    void AssignDataUpdate(TQuantumGridDataSource::UpdateCallback update);
    void RefreshGrid();
    using OverrideStyle = std::function<const TcxStyle*(int row, int column, const TcxStyle* style)>;
    void AssignOverrideStyle(OverrideStyle callback) { overrideStyle_ = std::move(callback); }
    const TcxStyle* ContentStyle(int row, int column) const;

    void LoadFromRegistry(const QString& key);
    void SaveToRegistry(const QString& key);
    // Selected rows to a file through a temporary file; false with the reason when it failed.
    bool ExportGrid(const QString& fileName, TExportType type, QString* error = nullptr);

    // The display text of a cell value by its column's rules.
    QString DisplayText(const TGridColumn& column, const QVariant& value) const;
    // The footer text of a column, empty without a summary.
    QString FooterText(const QString& name) const;
    void SetDoubleClick(std::function<void()> handler) { doubleClick_ = std::move(handler); }

    const std::vector<std::unique_ptr<TGridColumn>>& Columns() const { return columns_; }
    TQuantumGridDataSource* DataSource() const { return source_; }
    TGridProxy* Proxy() const { return proxy_; }

    TcxStyle styleEdit{QStringLiteral("styleEdit"), QColor(0xC0, 0xDC, 0xC0)};
    TcxStyle styleEdited{QStringLiteral("styleEdited"), QColor(), true};
    TcxStyle styleDisabledDark{QStringLiteral("styleDisabledDark"), QColor(0x80, 0x80, 0x80)};
    TcxStyle styleContentOdd{QStringLiteral("styleContentOdd")};
    TcxStyle styleContentSelection{QStringLiteral("styleContentSelection")};

    // The site's currency sign (the program installs it; "$" until then).
    static void SetCurrencySymbolSource(std::function<QString()> source);
    static QString CurrencySymbol();

private:
    TGridColumn* Add(const QString& name, const QString& caption, int width, const QString& band, TGridColumnKind kind);
    int ColumnIndex(const QString& name) const;
    void ApplyColumns();
    void UpdateSummaries();
    void LayoutFilterRow();
    void ApplyGrouping();
    void ShowGroupBox();
    void ApplyCaptionSpans();
    QString ExportCell(int row, int column) const;

    std::unique_ptr<QObject> context_ = std::make_unique<QObject>(); // ends the grid's calls into this director
    QPointer<TcxGrid> grid_;
    TQuantumGridDataSource* source_;
    TGridProxy* proxy_;
    TGridGroups* groups_;
    std::vector<std::unique_ptr<TGridColumn>> columns_;
    QStringList bands_;
    QStringList hiddenBands_;
    std::vector<QPointer<QLineEdit>> filterEdits_;
    std::vector<QString> footerTexts_;
    OverrideStyle overrideStyle_;
    std::function<void()> doubleClick_;
    std::unique_ptr<QObject> enterFilter_;
    bool footer_ = true, grouping_ = false, filtering_ = true, striped_ = false;
    int updating_ = 0;
};

// The rows of a table written as an Office Open XML workbook (one sheet of inline texts and numbers).
QByteArray XlsxWorkbook(const std::vector<QStringList>& rows);

} // namespace bv
