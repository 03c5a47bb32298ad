#pragma once
// Ready-made selection dialogs: tick stock items in a grid (TddStockSelectListQuantum), pick
// locations of an organisation (TddAutoGrid), and a heading with a list of lines to confirm
// (TddErrorListBox).

#include "ui/combos.h"
#include "ui/dialog_director.h"
#include "ui/grid_director.h"

class QMenu;
class QListWidget;
class QPlainTextEdit;

namespace bv {

class TStock;
class TmgrStock;
class QmgrBASEObject;
class QBASEObject;

class TfrmStockSelectListQuantum : public QDialog {
public:
    explicit TfrmStockSelectListQuantum(QWidget* parent = nullptr);
    TcxGrid* cxReview = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QMenu* jvPopup = nullptr;
    QAction *pSelectAll = nullptr, *pSelectVisible = nullptr, *pSelectNone = nullptr;
};

class TddStockSelectListQuantum {
public:
    TddStockSelectListQuantum();
    ~TddStockSelectListQuantum();
    void InitializeAvailStock(const TmgrStock* stock);
    void SetRetailVisible(bool visible);
    bool Direct();
    TStock* GetNextSelectedStock();
    int GetRecordCount() const;
    QVariant PopulateGridRow(int row, int column) const;
    void UpdateGridData(int row, int column, const QVariant& value);
    void OnSelectAll();
    void OnSelectAllVisible();
    void OnSelectNone();

    TfrmStockSelectListQuantum* Form;
    std::unique_ptr<TmgrStock> Offered;
    std::vector<TStock*> Chosen;
    int Cursor = 0;
    std::unique_ptr<TDevExQuantumGridDirector> GridDirector;
};

class TfrmStockTransferStockSelect : public QDialog {
public:
    explicit TfrmStockTransferStockSelect(QWidget* parent = nullptr);
    TcxGrid* cxReview = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

class TddAutoGrid {
public:
    TddAutoGrid(QWidget* owner, TComboType type);
    ~TddAutoGrid();
    void InitializeOrganization(int organisationID);
    bool DirectBoolean();
    QBASEObject* NextSelectedItem();
    void ExecuteReloadData();
    void ExecuteRefreshData();
    void SetupReportView();
    int GetRecordCount() const;
    QVariant PopulateGridRow(int row, int column) const;

    TfrmStockTransferStockSelect* Form;
    std::unique_ptr<QmgrBASEObject> List; // the locations (QmgrLocation)
    std::unique_ptr<TDevExQuantumGridDirector> GridDirector;
    TComboType Type;
    int Cursor = 0;
};

class TfrmErrorListBox : public QDialog {
public:
    explicit TfrmErrorListBox(QWidget* parent = nullptr);
    QPlainTextEdit* mmoError = nullptr;
    QListWidget* lstItems = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

class TddErrorListBox : public TddBASEForm {
public:
    TddErrorListBox();
    ~TddErrorListBox() override;
    void AddString(const QString& line);
    int Count() const;
    void SetErrorMessage(const QString& text);

    TfrmErrorListBox* ErrorForm = nullptr;
};

} // namespace bv
