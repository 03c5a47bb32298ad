#pragma once
// "Add/Modify stock movements": one transfer to or from another location, or a stocktake,
// of the current location, with its lines of ingredients. OK stores it in the local store
// and, when its state changes, moves the quantities on hand, all in one transaction.

#include "shell/transfer_mirror.h"

#include <QDialog>
#include <QList>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace bv {

class ListStruct;

// A location the movement can go to or come from.
struct TAreaChoice {
    int Number = 0;
    QString Name;
};

// The locations of the area table, in its order.
QList<TAreaChoice> AreaChoices(const ListStruct& areas);

class TfrmTransfer : public QDialog {
    Q_OBJECT
public:
    // Grid columns.
    enum { colIngredient, colBaseQuantity, colTransferQuantity, colUnits, colValue, colCount };
    enum { typeTransferTo, typeTransferFrom, typeStocktake };

    // `connection`: the local store's connection on this thread.
    explicit TfrmTransfer(QWidget* parent = nullptr, QString connection = QStringLiteral("Kestrum32DB"));

    // Keeps the arguments and loads the form; false when no record is given. A complete
    // transfer opens read-only for its type, state, location, notes and lines.
    bool Setup(int currentLocation, TransferStruct* record, const QList<TAreaChoice>& areas);

    const QList<TransferItemStruct>& Lines() const { return lines_; }

    QDateEdit* dedTransferDate;
    QComboBox* cbxTransferClerk;
    QLineEdit* edtTransCode;
    QGroupBox* rgpTransferType;
    QButtonGroup* transferTypes;
    QLabel* Label38;
    QComboBox* cbxTransferLocation;
    QComboBox* cbxUnits;
    QGroupBox* rgpTransState;
    QButtonGroup* transferStates;
    QTableWidget* ggTransferItems;
    QPushButton* btnAddItem;
    QPushButton* btnDeleteItem;
    QPlainTextEdit* Memo1;
    QPushButton* cmbOK;
    QPushButton* cmbCancel;

    void ggTransferItemsAdd();
    void ggTransferItemsDelete(); // the line in focus
    void cmbOKClick();

private:
    void LoadTransfer();
    void LoadClerks();
    void LoadLines();
    void AddGridRow(int line);
    void RefreshRow(int line);
    void IngredientChosen(int line);
    void rgpTransferTypeClick();
    void cbxUnitsChange();
    int GridRowOf(int line) const;
    bool TransferUnitsShown() const;

    QString connection_;
    int currentLocation_ = 0;
    TransferStruct* record_ = nullptr;
    QList<TAreaChoice> areas_;
    QList<TransferItemStruct> lines_;
    QList<TAreaChoice> ingredients_;
    bool readOnly_ = false;
};

// The opener: shows the dialog modally; true when OK stored the movement.
bool ExecuteTransferDialog(QWidget* parent, int currentLocation, TransferStruct& record,
                           const QList<TAreaChoice>& areas);

} // namespace bv
