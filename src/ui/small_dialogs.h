#pragma once
// Ready-made small dialogs of the newer layer: pick from a list, edit a list of lines, confirm
// the rows about to be deleted, pick a date, and the labels of a start-up splash window. Also the
// check-list, list-view and stopwatch helpers.

#include "ui/dialog_director.h"
#include "ui/grid_director.h"

#include <QDateTime>
#include <array>

class QDateEdit;
class QGroupBox;
class QListWidget;
class QListWidgetItem;

namespace bv {

// ---- pick one or more items

class TfrmSelectListQuantum : public QDialog {
public:
    explicit TfrmSelectListQuantum(QWidget* parent = nullptr);
    TcxGrid* cxReview = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

class TddSelectListQuantum {
public:
    TddSelectListQuantum();
    ~TddSelectListQuantum();
    void AddItem(const QString& text, void* object);
    bool Direct();
    void* GetNextSelectedObject();
    int GetRecordCount() const { return static_cast<int>(Items.size()); }
    QVariant PopulateGridRow(int row, int column) const;

    TfrmSelectListQuantum* SelectForm;
    std::vector<std::pair<QString, void*>> Items;
    std::vector<std::pair<QString, void*>> SelectedItems;
    int NextIndex = 0;
    std::unique_ptr<TDevExQuantumGridDirector> GridDirector;
};

// ---- edit a list of lines

class TfrmEditStringList : public QDialog {
public:
    explicit TfrmEditStringList(QWidget* parent = nullptr);
    QListWidget* lbData = nullptr;
    QPushButton* btnAddString = nullptr;
    QPushButton* btnDeleteString = nullptr;
    QLineEdit* edtString = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

class TddEditStringList {
public:
    TddEditStringList();
    ~TddEditStringList();
    QStringList GetStrings() const;
    void SetStrings(const QStringList& lines);
    void AddString(const QString& text);
    void DeleteStringByIndex(int index);
    void DeleteList();
    bool Direct();
    void SortList();
    void SetSizeable();
    void SetMultiSelect();
    void SetSize(int height, int width);
    void SetFont(const QString& fontName);
    void OnSelectAddString();
    void OnSelectDeleteString();

    TfrmEditStringList* EditForm;
};

// ---- confirm before deleting grid rows

struct TDeleteObject {
    int ObjectID = 0;
    QString Description;
    bool Selected = false;
    int RecordIndex = 0;
};

class TfrmDeleteObjectDevExQuantum : public QDialog {
public:
    explicit TfrmDeleteObjectDevExQuantum(QWidget* parent = nullptr);
    QGroupBox* grpMain = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QPushButton* btnDeleteAll = nullptr;
    QPushButton* btnCancel = nullptr;
    TcxGrid* cxReview = nullptr;
};

class TddDeleteObjectDevExQuantum : public TddBASEForm {
public:
    explicit TddDeleteObjectDevExQuantum(void* owner = nullptr);
    ~TddDeleteObjectDevExQuantum() override;
    void SetupReportView();
    void AddObject(int objectID, int recordIndex, const QString& description);
    void InitializeObjectList();
    void OnDeleteAll();

    TfrmDeleteObjectDevExQuantum* DeleteForm = nullptr;
    std::unique_ptr<TDevExQuantumGridDirector> GridDirector;
    std::vector<TDeleteObject> DeleteObjects;
};

// ---- pick a date

class TfrmDateTimePicker : public TfrmBASEDialog {
public:
    explicit TfrmDateTimePicker(QWidget* parent = nullptr);
    QLabel* lblDate = nullptr;
    QLabel* Label1 = nullptr;
    QDateEdit* dtp = nullptr;
};

class TddDateTimePicker : public TddBASEMod {
public:
    explicit TddDateTimePicker(void* owner = nullptr);
    ~TddDateTimePicker() override;
    void SetCaption(const QString& caption);
    void InitializeDateTime(const QDateTime& value);
    QDateTime GetSelectedDate() const;

    TfrmDateTimePicker* PickerForm = nullptr;
};

// ---- splash window

class TfrmSplash : public QDialog {
public:
    explicit TfrmSplash(QWidget* parent = nullptr);
    QLabel *imgLogo = nullptr, *lblApplicationTitle = nullptr, *lblUserName = nullptr, *lblUserNameValue = nullptr,
           *lblVersion = nullptr, *lblStatusMessage = nullptr;
};

class TddBASESplash {
public:
    virtual ~TddBASESplash() = default;
    virtual void Display() = 0;
    virtual void Remove() = 0;
    virtual void UpdateDatabasePass() = 0;
    virtual void UpdateLoginPass() = 0;

    static void SetLabelVersionString(QLabel* label);
    static void SetLabelUserName(QLabel* label);
    static void SetLabelLogin(QLabel* label);
    static void SetEditLogin(QLineEdit* edit);
    static void SetLabelAppName(QLabel*) {}
    static void SetLabelDatabaseName(QLabel*) {}
    static void SetEditDatabaseName(QLineEdit*) {}
};
// The log-on name SetLabelLogin shows (the installed log-on director's last name).
void SetSplashLoginName(std::function<QString()> source);

// ---- check list, list view, stopwatch

class TBASECheckListDirector {
public:
    virtual ~TBASECheckListDirector() = default;
    virtual bool AddItem(const QString& text, bool checked) = 0;
    virtual bool SetItemByIndex(int index, bool checked) = 0;
    virtual bool SetItemByName(const QString& text, bool checked) = 0;
    virtual bool GetItemByIndex(int index) = 0;
    virtual bool GetItemByName(const QString& text) = 0;
    virtual bool SetAllItems(bool checked) = 0;
};

class TCheckListDirector : public TBASECheckListDirector {
public:
    // Binds only a plain list widget whose items carry check marks.
    explicit TCheckListDirector(QObject* control);
    bool Bound() const { return box_ != nullptr; }
    void BeginUpdate();
    void EndUpdate();
    int ItemCount() const;
    void ClearItems();
    bool AddItem(const QString& text, bool checked) override;
    bool SetItemByIndex(int index, bool checked) override;
    bool SetItemByName(const QString& text, bool checked) override;
    bool GetItemByIndex(int index) override;
    bool GetItemByName(const QString& text) override;
    bool SetAllItems(bool checked) override;
    int CountChecked() const;

private:
    QListWidgetItem* ByName(const QString& text) const;
    QListWidget* box_ = nullptr;
};

struct TDisplayInformation {
    QColor Colour1 = QPalette().color(QPalette::Base);
    bool Flag1 = false;
    QColor Colour2 = QPalette().color(QPalette::Base);
    QColor Colour3 = QPalette().color(QPalette::Highlight);
    QColor Colour4 = QPalette().color(QPalette::Text);
    bool Flag2 = false;
    QColor Colour5 = QPalette().color(QPalette::Text);
    QColor Colour6 = QPalette().color(QPalette::Text);
};

struct TDataStorage {
    TDisplayInformation DisplayInformation;
};

class TBASEListViewDirector {
public:
    virtual ~TBASEListViewDirector() = default;
    virtual void AddField(const QString& name, const QString& caption, int width, bool flag) = 0;
    virtual void AddFieldInteger(const QString& name, const QString& caption, int width, bool flag) = 0;
    virtual void AddFieldFloat(const QString& name, const QString& caption, int width, int decimals) = 0;
    virtual void AddFieldDateTime(const QString& name, const QString& caption, int width, const QString& format, bool flag) = 0;
    virtual void SortField(const QString& name, bool ascending) = 0;
    virtual void ClearFields() = 0;
    virtual void AddView(const QString& name, const QString& caption) = 0;
    virtual void ClearViews() = 0;
    virtual void AddViewField(const QString& view, const QString& field) = 0;
    virtual void AddViewAllFields(const QString& view) = 0;
    virtual void ModifyViewFieldsUsingDualList(const QString& view, const QString& fields) = 0;
    virtual void ClearViewFields(const QString& view) = 0;
    virtual void SetView(const QString& view) = 0;
    virtual void AddRow() = 0;
    virtual void AddRowValue(const QString& field, const QString& value) = 0;
    virtual void AddRowValueAsInteger(const QString& field, int value) = 0;
    virtual void AddRowValueAsFloat(const QString& field, double value) = 0;
    virtual void AddRowValueAsDateTime(const QString& field, const QDateTime& value) = 0;
    virtual void SetRowData(void* object) = 0;
    virtual void SetRowSelected(bool selected) = 0;
    virtual void SetRowBackgroundColour(const QColor& colour) = 0;
    virtual void ClearRows() = 0;
    virtual void ClearRowsData() = 0;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate(bool) = 0;
    virtual void SelectFirstItem() = 0;
    virtual void SelectLastItem() = 0;
    virtual void SelectNextItem(bool) = 0;
    virtual bool IsCurrentItemFirst() = 0;
    virtual bool IsCurrentItemLast() = 0;
};

// Ten stopwatches, 1 to 10. Times are kept to the millisecond on a monotonic clock as well, so
// Msecs is the true elapsed time.
class TStopwatchDirector {
public:
    TStopwatchDirector();
    bool IndexIsValid(int i) const { return i >= 1 && i <= Count; }
    void Start(int i);
    void Stop(int i);
    bool GetRunning(int i) const;
    QDateTime GetStartDateTime(int i) const;
    QDateTime GetStopDateTime(int i) const;
    void SetRunning(int i, bool running);
    void SetStartDateTime(int i, const QDateTime& value);
    void SetStopDateTime(int i, const QDateTime& value);
    qint64 Msecs(int i) const;
    QString MsecsAsStr(int i) const { return QString::number(Msecs(i)); }

    int Count = 10;

private:
    struct Watch {
        QDateTime StartDateTime, StopDateTime;
        bool Running = false;
        qint64 elapsed = -1; // from the monotonic clock when started and stopped here
        qint64 started = 0;
    };
    std::array<Watch, 10> watches_{};
};

} // namespace bv
