#include "shell/frm_transfer.h"

#include "core/activity_log.h"
#include "core/list_struct.h"
#include "core/message_box.h"
#include "core/numbers.h"
#include "core/record_layouts.h"
#include "platform/exception.h"
#include "platform/message_service.h"
#include "platform/text8.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <climits>
#include <cmath>

namespace bv {

namespace {

QString T(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

void AddCxComboItem(QComboBox* combo, const QString& text, int number)
{
    combo->addItem(text, number);
}

// The item with the number, else the last item numbered 0, else the first.
int FindCxComboItem(const QComboBox* combo, int number)
{
    int zero = -1;
    for (int i = 0; i < combo->count(); ++i) {
        const int n = combo->itemData(i).toInt();
        if (n == number)
            return i;
        if (n == 0)
            zero = i;
    }
    return zero >= 0 ? zero : 0;
}

int SelectedNumber(const QComboBox* combo)
{
    return combo->currentData().toInt();
}

QGroupBox* RadioGroup(QWidget* parent, const QString& title, const QStringList& captions, QButtonGroup*& group,
                      const char* objectName)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(objectName));
    group = new QButtonGroup(box);
    auto* layout = new QHBoxLayout(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto* button = new QRadioButton(captions[i], box);
        group->addButton(button, i);
        layout->addWidget(button);
    }
    return box;
}

} // namespace

QList<TAreaChoice> AreaChoices(const ListStruct& areas)
{
    QList<TAreaChoice> out;
    quint32 cursor = 0;
    areas.StartIteration(cursor);
    while (const char* p = areas.GetNextPtr(cursor)) {
        const auto* area = reinterpret_cast<const AreaStruct*>(p);
        out.append({area->ID, ReadField(area->Name)});
    }
    return out;
}

TfrmTransfer::TfrmTransfer(QWidget* parent, QString connection) : QDialog(parent), connection_(std::move(connection))
{
    setObjectName(QStringLiteral("frmTransfer"));
    setWindowTitle(T("Add/Modify stock movements"));

    dedTransferDate = new QDateEdit(this);
    dedTransferDate->setObjectName(QStringLiteral("dedTransferDate"));
    dedTransferDate->setCalendarPopup(true);
    cbxTransferClerk = new QComboBox(this);
    cbxTransferClerk->setObjectName(QStringLiteral("cbxTransferClerk"));
    edtTransCode = new QLineEdit(this);
    edtTransCode->setObjectName(QStringLiteral("edtTransCode"));
    edtTransCode->setMaxLength(kTransferCodeLength);

    rgpTransferType = RadioGroup(this, T("Transfer"), {T("Transfer to"), T("Transfer from"), T("Stocktake")},
                                 transferTypes, "rgpTransferType");
    Label38 = new QLabel(T("Location"), this);
    Label38->setObjectName(QStringLiteral("Label38"));
    cbxTransferLocation = new QComboBox(this);
    cbxTransferLocation->setObjectName(QStringLiteral("cbxTransferLocation"));
    cbxUnits = new QComboBox(this);
    cbxUnits->setObjectName(QStringLiteral("cbxUnits"));
    rgpTransState = RadioGroup(this, T("State"), {T("Pending"), T("Complete")}, transferStates, "rgpTransState");

    auto* left = new QGridLayout;
    left->addWidget(new QLabel(T("Date"), this), 0, 0);
    left->addWidget(dedTransferDate, 0, 1);
    left->addWidget(new QLabel(T("Clerk"), this), 1, 0);
    left->addWidget(cbxTransferClerk, 1, 1);
    left->addWidget(new QLabel(T("Code"), this), 2, 0);
    left->addWidget(edtTransCode, 2, 1);
    auto* middle = new QGridLayout;
    middle->addWidget(rgpTransferType, 0, 0, 1, 2);
    middle->addWidget(Label38, 1, 0);
    middle->addWidget(cbxTransferLocation, 1, 1);
    middle->addWidget(new QLabel(T("Units"), this), 2, 0);
    middle->addWidget(cbxUnits, 2, 1);
    auto* header = new QHBoxLayout;
    header->addLayout(left);
    header->addLayout(middle);
    header->addWidget(rgpTransState, 0, Qt::AlignTop);

    ggTransferItems = new QTableWidget(0, colCount, this);
    ggTransferItems->setObjectName(QStringLiteral("ggTransferItems"));
    ggTransferItems->setHorizontalHeaderLabels({T("Ingredient"), T("Quantity"), T("Quantity"), T("Units"), T("Value")});
    ggTransferItems->verticalHeader()->hide();
    ggTransferItems->horizontalHeader()->setStretchLastSection(true);
    ggTransferItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    ggTransferItems->setSelectionMode(QAbstractItemView::SingleSelection);
    ggTransferItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (const auto& [column, width] : {std::pair{colIngredient, 160}, {colBaseQuantity, 80},
                                        {colTransferQuantity, 80}, {colUnits, 100}, {colValue, 100}})
        ggTransferItems->setColumnWidth(column, width);
    btnAddItem = new QPushButton(T("Add"), this);
    btnAddItem->setObjectName(QStringLiteral("btnAddItem"));
    btnDeleteItem = new QPushButton(T("Delete"), this);
    btnDeleteItem->setObjectName(QStringLiteral("btnDeleteItem"));
    auto* itemsPage = new QWidget(this);
    auto* itemsLayout = new QVBoxLayout(itemsPage);
    auto* commands = new QHBoxLayout;
    commands->addWidget(btnAddItem);
    commands->addWidget(btnDeleteItem);
    commands->addStretch(1);
    itemsLayout->addLayout(commands);
    itemsLayout->addWidget(ggTransferItems);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    auto* pages = new QTabWidget(this);
    pages->addTab(itemsPage, T("Items"));
    pages->addTab(Memo1, T("Notes"));

    cmbOK = new QPushButton(T("OK"), this);
    cmbOK->setObjectName(QStringLiteral("cmbOK"));
    cmbOK->setDefault(true);
    cmbCancel = new QPushButton(T("Cancel"), this);
    cmbCancel->setObjectName(QStringLiteral("cmbCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmbOK);
    buttons->addWidget(cmbCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);
    resize(640, 420);

    connect(transferTypes, &QButtonGroup::idClicked, this, [this] { rgpTransferTypeClick(); });
    connect(cbxUnits, &QComboBox::currentIndexChanged, this, [this] { cbxUnitsChange(); });
    connect(btnAddItem, &QPushButton::clicked, this, &TfrmTransfer::ggTransferItemsAdd);
    connect(btnDeleteItem, &QPushButton::clicked, this, &TfrmTransfer::ggTransferItemsDelete);
    connect(cmbOK, &QPushButton::clicked, this, &TfrmTransfer::cmbOKClick);
    connect(cmbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmTransfer::Setup(int currentLocation, TransferStruct* record, const QList<TAreaChoice>& areas)
{
    if (!record)
        return false;
    currentLocation_ = currentLocation;
    record_ = record;
    areas_ = areas;
    readOnly_ = record->State != 0;
    if (readOnly_) {
        rgpTransferType->setEnabled(false);
        rgpTransState->setEnabled(false);
        cbxTransferLocation->setEnabled(false);
        Memo1->setReadOnly(true);
        btnAddItem->hide();
        btnDeleteItem->hide();
    }
    LoadTransfer();
    return true;
}

void TfrmTransfer::LoadTransfer()
{
    const TransferStruct& r = *record_;
    dedTransferDate->setDate(r.DateTime.date());
    if (cbxUnits->count() == 0) {
        QSignalBlocker block(cbxUnits);
        AddCxComboItem(cbxUnits, T("Base"), 0);
        AddCxComboItem(cbxUnits, T("Transfer"), 1);
        cbxUnits->setCurrentIndex(0);
    }
    if (cbxTransferClerk->count() == 0)
        LoadClerks();
    cbxTransferClerk->setCurrentIndex(FindCxComboItem(cbxTransferClerk, r.Clerk));
    edtTransCode->setText(r.Code);

    cbxTransferLocation->clear();
    AddCxComboItem(cbxTransferLocation, T(" <External>"), 0);
    for (const TAreaChoice& a : areas_)
        if (a.Number != 0 && a.Number != currentLocation_)
            AddCxComboItem(cbxTransferLocation, a.Name, a.Number);

    int type = typeTransferTo, location = r.ToLocation;
    if (r.Stocktake) {
        type = typeStocktake;
        location = 0;
    } else if (r.ToLocation == currentLocation_) {
        type = typeTransferFrom;
        location = r.FromLocation;
    }
    transferTypes->button(type)->setChecked(true);
    cbxTransferLocation->setCurrentIndex(FindCxComboItem(cbxTransferLocation, location));
    rgpTransferTypeClick();
    transferStates->button(r.State != 0 ? 1 : 0)->setChecked(true);
    Memo1->setPlainText(r.Notes);

    // The ingredients offered in each line.
    ingredients_ = {{0, T(" <None>")}};
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (q.exec(QStringLiteral("SELECT ID, Name FROM tblIngredients ORDER BY ID")))
        while (q.next())
            ingredients_.append({q.value(0).toInt(), q.value(1).toString()});
    LoadLines();
    cbxUnitsChange();
}

// Clerks numbered 0 are left out of the list; their rows stay in the table.
void TfrmTransfer::LoadClerks()
{
    AddCxComboItem(cbxTransferClerk, T(" <None>"), 0);
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec(QStringLiteral("SELECT ID, Name FROM Clerks ORDER BY ID")))
        return;
    while (q.next())
        if (const int id = q.value(0).toInt(); id != 0)
            AddCxComboItem(cbxTransferClerk, q.value(1).toString(), id);
}

void TfrmTransfer::LoadLines()
{
    lines_.clear();
    ggTransferItems->setRowCount(0);
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral(
        "SELECT TI.TransferID, TI.ID, TI.Quantity, TI.Variance, TI.IngredientID, I.UnitLabel, I.TransferLabel, "
        "I.TransferUnits, I.Cost FROM tblTransferItem TI, tblIngredients I "
        "WHERE TI.TransferID = ? AND I.ID = TI.IngredientID ORDER BY TI.ID"));
    q.addBindValue(record_->DatabaseID);
    if (q.exec()) {
        while (q.next()) {
            TransferItemStruct line;
            line.TransferID = q.value(0).toInt();
            line.DatabaseID = q.value(1).toInt();
            line.RowID = quint32(line.DatabaseID);
            line.Quantity = q.value(2).toUInt();
            line.Variance = q.value(3).toInt();
            line.IngredientID = q.value(4).toInt();
            line.UnitLabel = q.value(5).toString().left(50);
            line.TransferLabel = q.value(6).toString().left(50);
            line.TransferUnits = q.value(7).toUInt();
            line.Cost = q.value(8).toDouble();
            lines_.append(line);
            AddGridRow(int(lines_.size()) - 1);
        }
    }
}

void TfrmTransfer::AddGridRow(int line)
{
    const int row = ggTransferItems->rowCount();
    ggTransferItems->insertRow(row);

    auto* ingredient = new QComboBox;
    for (const TAreaChoice& i : ingredients_)
        AddCxComboItem(ingredient, i.Name, i.Number);
    ingredient->setCurrentIndex(FindCxComboItem(ingredient, lines_[line].IngredientID));
    connect(ingredient, &QComboBox::currentIndexChanged, this, [this, line, ingredient] {
        lines_[line].IngredientID = SelectedNumber(ingredient);
        lines_[line].Changed = true;
        IngredientChosen(line);
    });
    auto* base = new QSpinBox;
    base->setRange(0, INT_MAX);
    connect(base, &QSpinBox::valueChanged, this, [this, line](int value) {
        lines_[line].Quantity = quint32(value);
        lines_[line].Changed = true;
        RefreshRow(line);
    });
    auto* transfer = new QDoubleSpinBox;
    transfer->setDecimals(3);
    transfer->setRange(0, INT_MAX);
    connect(transfer, &QDoubleSpinBox::valueChanged, this, [this, line](double value) {
        TransferItemStruct& l = lines_[line];
        l.Quantity = quint32(std::trunc(l.TransferUnits != 0 ? value * l.TransferUnits : value));
        l.Changed = true;
        RefreshRow(line);
    });
    for (QWidget* w : {static_cast<QWidget*>(ingredient), static_cast<QWidget*>(base), static_cast<QWidget*>(transfer)})
        w->setEnabled(!readOnly_);
    ggTransferItems->setCellWidget(row, colIngredient, ingredient);
    ggTransferItems->setCellWidget(row, colBaseQuantity, base);
    ggTransferItems->setCellWidget(row, colTransferQuantity, transfer);
    auto* units = new QTableWidgetItem;
    units->setData(Qt::UserRole, line);
    ggTransferItems->setItem(row, colUnits, units);
    ggTransferItems->setItem(row, colValue, new QTableWidgetItem);
    RefreshRow(line);
}

int TfrmTransfer::GridRowOf(int line) const
{
    for (int row = 0; row < ggTransferItems->rowCount(); ++row)
        if (ggTransferItems->item(row, colUnits)->data(Qt::UserRole).toInt() == line)
            return row;
    return -1;
}

bool TfrmTransfer::TransferUnitsShown() const
{
    return SelectedNumber(cbxUnits) == 1;
}

// Shows the line in its row; the edit being made is not fed back into itself.
void TfrmTransfer::RefreshRow(int line)
{
    const int row = GridRowOf(line);
    if (row < 0)
        return;
    const TransferItemStruct& l = lines_[line];
    auto* base = static_cast<QSpinBox*>(ggTransferItems->cellWidget(row, colBaseQuantity));
    auto* transfer = static_cast<QDoubleSpinBox*>(ggTransferItems->cellWidget(row, colTransferQuantity));
    {
        QSignalBlocker b1(base), b2(transfer);
        if (!base->hasFocus())
            base->setValue(int(std::min<quint32>(l.Quantity, INT_MAX)));
        if (!transfer->hasFocus())
            transfer->setValue(l.TransferUnits != 0 ? double(l.Quantity) / l.TransferUnits : double(l.Quantity));
    }
    ggTransferItems->item(row, colUnits)->setText(TransferUnitsShown() ? l.TransferLabel : l.UnitLabel);
    ggTransferItems->item(row, colValue)->setText(CurrencyText(double(l.Quantity) * l.Cost));
}

void TfrmTransfer::IngredientChosen(int line)
{
    TransferItemStruct& l = lines_[line];
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("SELECT UnitLabel, TransferLabel, TransferUnits, Cost FROM tblIngredients WHERE ID = ?"));
    q.addBindValue(l.IngredientID);
    if (q.exec() && q.next()) {
        l.UnitLabel = q.value(0).toString().left(50);
        l.TransferLabel = q.value(1).toString().left(50);
        l.TransferUnits = q.value(2).toUInt();
        l.Cost = q.value(3).toDouble();
    }
    RefreshRow(line);
}

void TfrmTransfer::rgpTransferTypeClick()
{
    const bool located = transferTypes->checkedId() != typeStocktake;
    Label38->setVisible(located);
    cbxTransferLocation->setVisible(located);
}

void TfrmTransfer::cbxUnitsChange()
{
    const bool transfer = TransferUnitsShown();
    ggTransferItems->setColumnHidden(colBaseQuantity, transfer);
    ggTransferItems->setColumnHidden(colTransferQuantity, !transfer);
    for (int line = 0; line < lines_.size(); ++line)
        RefreshRow(line);
}

void TfrmTransfer::ggTransferItemsAdd()
{
    if (readOnly_)
        return;
    TransferItemStruct line;
    line.RowID = 1;
    lines_.append(line);
    AddGridRow(int(lines_.size()) - 1);
}

// The line stays in the list, marked deleted, so OK removes its stored row.
void TfrmTransfer::ggTransferItemsDelete()
{
    const int row = ggTransferItems->currentRow();
    if (readOnly_ || row < 0)
        return;
    const int line = ggTransferItems->item(row, colUnits)->data(Qt::UserRole).toInt();
    lines_[line].RowID = 0;
    lines_[line].Changed = true;
    ggTransferItems->removeRow(row);
}

void TfrmTransfer::cmbOKClick()
{
    const QString code = edtTransCode->text();
    if (code.isEmpty()) {
        ShowMessageBox(T("Please, enter a transfer code"), T("Error"), MB_ICONWARNING);
        return;
    }
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    try {
        if (TransferCodeExists(db, code, record_->DatabaseID)) {
            ShowMessageBox(T("Transfer code already exists."), T("Error"), MB_ICONWARNING);
            return;
        }
    } catch (const Exception&) {
        // An unreadable store is reported by the save below.
    }

    TransferStruct r = *record_;
    bool changed = false, stateChanged = false;
    auto set = [&changed](auto& field, const auto& value) {
        if (field != value) {
            field = value;
            changed = true;
        }
    };
    if (dedTransferDate->date() != r.DateTime.date())
        set(r.DateTime, QDateTime(dedTransferDate->date(), QTime(0, 0)));
    set(r.Clerk, SelectedNumber(cbxTransferClerk));
    const int type = transferTypes->checkedId();
    set(r.Stocktake, type == typeStocktake);
    const int location = SelectedNumber(cbxTransferLocation);
    if (type == typeTransferFrom) {
        set(r.ToLocation, currentLocation_);
        set(r.FromLocation, location);
    } else {
        set(r.FromLocation, currentLocation_);
        set(r.ToLocation, location);
    }
    set(r.Code, code.left(kTransferCodeLength));
    const int state = transferStates->checkedId() == 1 ? 1 : 0;
    if (state != r.State) {
        stateChanged = true;
        set(r.State, state);
    }
    set(r.Notes, Memo1->toPlainText().left(kTransferNotesLength));

    try {
        SaveTransfer(db, r, lines_, changed, stateChanged);
    } catch (const Exception& e) {
        LogActivity(QStringLiteral("Unable to save stock movement ") + code + QStringLiteral(": ") + e.Message(),
                    {.ReplaceLast = true, .Show = true});
        ShowMessageBox(T("The stock movement could not be saved.") + '\n' + e.Message(), T("Error"), MB_ICONWARNING);
        return;
    }
    *record_ = r;
    accept();
}

bool ExecuteTransferDialog(QWidget* parent, int currentLocation, TransferStruct& record,
                           const QList<TAreaChoice>& areas)
{
    TfrmTransfer form(parent);
    if (!form.Setup(currentLocation, &record, areas))
        return false;
    return form.exec() == QDialog::Accepted;
}

} // namespace bv
