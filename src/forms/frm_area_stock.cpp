// The locations form's stock pages: quantities on hand of the focused area and its stock
// movements of one day, both read from the local store with bound values.

#include "forms/frm_area.h"

#include "core/activity_log.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/numbers.h"
#include "intake/sale_copy.h"
#include "platform/text8.h"
#include "shell/frm_transfer.h"
#include "ui/attached_data.h"
#include "ui/grid_director.h"
#include "ui/translate.h"
#include "updatefiles/stock_mirror.h"
#include "updatefiles/store_rows.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace bv {

namespace {

QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

qint32 SelectedId(const QComboBox* combo, qint32 none)
{
    const TAttachedData* d = ItemObject(combo, combo->currentIndex());
    return d ? d->ID : none;
}

} // namespace

QString QOHQuantityText(const QOHStruct& row, bool transferUnits)
{
    // No transfer unit size: the quantity stays in base units.
    if (transferUnits && row.TransferUnits != 0)
        return QString::asprintf("%f", row.QOH / row.TransferUnits);
    return QString::number(qint64(row.QOH));
}

QString QOHUnitsText(const QOHStruct& row, bool transferUnits)
{
    return transferUnits && row.TransferUnits != 0 ? row.TransferLabel : row.UnitLabel;
}

QString QOHValueText(const QOHStruct& row)
{
    return CurrencyText(row.QOH * row.Cost);
}

void TfrmArea::BuildStockPages()
{
    {
        QWidget* p = tabQOH;
        auto* layout = new QVBoxLayout(p);
        auto* filters = new QHBoxLayout;
        cbxCategory = new QComboBox(p);
        cbxCategory->setObjectName(QStringLiteral("cbxCategory"));
        chkFamilyOnly = new QCheckBox(QStringLiteral("Load only family items"), p);
        chkFamilyOnly->setObjectName(QStringLiteral("chkFamilyOnly"));
        cbxUnits = new QComboBox(p);
        cbxUnits->setObjectName(QStringLiteral("cbxUnits"));
        btnQOHRefresh = new QPushButton(QStringLiteral("Refresh"), p);
        btnQOHRefresh->setObjectName(QStringLiteral("btnQOHRefresh"));
        btnQOHRefresh->setAutoDefault(false);
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("Category:"), cbxCategory);
        form->addRow(QStringLiteral("Units:"), cbxUnits);
        filters->addLayout(form);
        filters->addWidget(chkFamilyOnly);
        filters->addStretch(1);
        filters->addWidget(btnQOHRefresh);
        layout->addLayout(filters);
        ggQOH = new TcxGrid(p);
        ggQOH->setObjectName(QStringLiteral("ggQOH"));
        layout->addWidget(ggQOH, 1);
        qohGrid_ = std::make_unique<TDevExQuantumGridDirector>(ggQOH, false);
        qohGrid_->AddField(QStringLiteral("ggQOH_Ingredient"), Tr("Ingredient"), 130);
        qohGrid_->AddField(QStringLiteral("ggQOH_QOH"), Tr("QOH"), 100);
        qohGrid_->AddField(QStringLiteral("ggQOH_Units"), Tr("Units"), 100);
        qohGrid_->AddField(QStringLiteral("ggQOH_Value"), Tr("Value"), 100);
        qohGrid_->SetOptionFooter(false);
        qohGrid_->SetOptionFilterRow(false);
        qohGrid_->AssignDataSource(
            [this](int row, int column) -> QVariant {
                if (row < 0 || row >= int(qohRows_.size()))
                    return {};
                const QOHStruct& r = qohRows_[std::size_t(row)];
                const bool transfer = SelectedId(cbxUnits, 0) == 1;
                switch (column) {
                case 0: return r.Description;
                case 1: return QOHQuantityText(r, transfer);
                case 2: return QOHUnitsText(r, transfer);
                case 3: return QOHValueText(r);
                default: return {};
                }
            },
            [this] { return int(qohRows_.size()); });
        connect(btnQOHRefresh, &QPushButton::clicked, this, [this] { LoadAreaQOH(); });
        connect(cbxCategory, &QComboBox::currentIndexChanged, this, [this] {
            if (!loading_)
                LoadAreaQOH();
        });
        connect(chkFamilyOnly, &QCheckBox::toggled, this, [this] {
            if (!loading_)
                LoadAreaQOH();
        });
        connect(cbxUnits, &QComboBox::currentIndexChanged, this, [this] {
            if (qohGrid_ && qohGrid_->GridView())
                qohGrid_->GridView()->viewport()->update(); // redrawn, not read again
        });
    }
    {
        QWidget* p = tabTransfers;
        auto* layout = new QVBoxLayout(p);
        auto* filters = new QHBoxLayout;
        dedTransferDate = new QDateEdit(QDate::currentDate(), p);
        dedTransferDate->setObjectName(QStringLiteral("dedTransferDate"));
        dedTransferDate->setCalendarPopup(true);
        chkTPending = new QCheckBox(QStringLiteral("Pending"), p);
        chkTPending->setObjectName(QStringLiteral("chkTPending"));
        chkTComplete = new QCheckBox(QStringLiteral("Complete"), p);
        chkTComplete->setObjectName(QStringLiteral("chkTComplete"));
        chkStocktakes = new QCheckBox(QStringLiteral("Stocktakes"), p);
        chkStocktakes->setObjectName(QStringLiteral("chkStocktakes"));
        chkTPending->setChecked(true);
        chkTComplete->setChecked(true);
        cbxTransferLocation = new QComboBox(p);
        cbxTransferLocation->setObjectName(QStringLiteral("cbxTransferLocation"));
        cbxTransferClerk = new QComboBox(p);
        cbxTransferClerk->setObjectName(QStringLiteral("cbxTransferClerk"));
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("Date:"), dedTransferDate);
        form->addRow(QStringLiteral("Location:"), cbxTransferLocation);
        form->addRow(QStringLiteral("Clerk:"), cbxTransferClerk);
        filters->addLayout(form);
        auto* ticks = new QVBoxLayout;
        ticks->addWidget(chkTPending);
        ticks->addWidget(chkTComplete);
        ticks->addWidget(chkStocktakes);
        filters->addLayout(ticks);
        filters->addStretch(1);
        layout->addLayout(filters);
        ggTransfers = new TcxGrid(p);
        ggTransfers->setObjectName(QStringLiteral("ggTransfers"));
        layout->addWidget(ggTransfers, 1);
        auto* buttons = new QHBoxLayout;
        btnTransferAdd = new QPushButton(QStringLiteral("Add"), p);
        btnTransferOpen = new QPushButton(QStringLiteral("Open"), p);
        btnTransferDelete = new QPushButton(QStringLiteral("Delete"), p);
        auto* defaults = new QPushButton(QStringLiteral("Default State"), p);
        btnTransferAdd->setObjectName(QStringLiteral("btnTransferAdd"));
        btnTransferOpen->setObjectName(QStringLiteral("btnTransferOpen"));
        btnTransferDelete->setObjectName(QStringLiteral("btnTransferDelete"));
        for (QPushButton* b : {btnTransferAdd, btnTransferOpen, btnTransferDelete, defaults}) {
            b->setAutoDefault(false);
            buttons->addWidget(b);
        }
        buttons->addStretch(1);
        layout->addLayout(buttons);
        pmuTransfer = new QMenu(this);
        QMenu* state = pmuTransfer->addMenu(Tr("Default State"));
        mniDefaultPending = state->addAction(Tr("Pending"));
        mniDefaultComplete = state->addAction(Tr("Complete"));
        mniDefaultPending->setCheckable(true);
        mniDefaultComplete->setCheckable(true);
        mniDefaultPending->setChecked(true);
        mniDefaultComplete->setChecked(!mniDefaultPending->isChecked());
        defaults->setMenu(state);
        // Each click flips both, so exactly one is ticked.
        for (QAction* a : {mniDefaultPending, mniDefaultComplete})
            connect(a, &QAction::triggered, this, [this, a] {
                const bool pending = a == mniDefaultPending ? !mniDefaultPending->isChecked() : mniDefaultComplete->isChecked();
                mniDefaultPending->setChecked(!pending);
                mniDefaultComplete->setChecked(pending);
            });

        transferGrid_ = std::make_unique<TDevExQuantumGridDirector>(ggTransfers, false);
        transferGrid_->AddFieldInteger(QStringLiteral("ggTransfers_ID"), Tr("ID"), 40);
        transferGrid_->AddField(QStringLiteral("ggTransfers_Code"), Tr("Code"), 100);
        transferGrid_->AddField(QStringLiteral("ggTransfers_To"), Tr("To location"), 100);
        transferGrid_->AddField(QStringLiteral("ggTransfers_From"), Tr("From location"), 100);
        transferGrid_->AddField(QStringLiteral("ggTransfers_Clerk"), Tr("Clerk"), 100);
        transferGrid_->AddField(QStringLiteral("ggTransfers_State"), Tr("State"), 100);
        transferGrid_->AddFieldBoolean(QStringLiteral("ggTransfers_Stocktake"), Tr("Stocktake"), 60);
        transferGrid_->SetOptionFooter(false);
        transferGrid_->SetOptionFilterRow(false);
        transferGrid_->SetOptionMultiSelect(false);
        transferGrid_->AssignDataSource(
            [this](int row, int column) -> QVariant {
                if (row < 0 || row >= int(transferRows_.size()))
                    return {};
                const TransferStruct& t = transferRows_[std::size_t(row)];
                auto location = [this](qint32 id) { return id == 0 ? QStringLiteral("<External>") : AreaName(id); };
                switch (column) {
                case 0: return t.RowID;
                case 1: return t.Code;
                case 2: return location(t.ToLocation);
                case 3: return location(t.FromLocation);
                case 4: return t.Clerk != 0 ? clerkNames_.value(t.Clerk, Tr(" <None>")) : Tr(" <None>");
                case 5: return t.State != 0 ? Tr("Complete") : Tr("Pending");
                case 6: return t.Stocktake;
                default: return {};
                }
            },
            [this] { return int(transferRows_.size()); });
        transferGrid_->SetDoubleClick([this] { ggTransfersDefault(); });
        connect(btnTransferAdd, &QPushButton::clicked, this, [this] { ggTransfersAdd(); });
        connect(btnTransferOpen, &QPushButton::clicked, this, [this] { ggTransfersDefault(); });
        connect(btnTransferDelete, &QPushButton::clicked, this, [this] { ggTransfersDelete(); });
        connect(dedTransferDate, &QDateEdit::dateChanged, this, [this] {
            if (!loading_)
                LoadAreaTransfers();
        });
        for (QCheckBox* box : {chkTPending, chkTComplete})
            connect(box, &QCheckBox::toggled, this, [this] { TransferStateBoxChanged(); });
        connect(chkStocktakes, &QCheckBox::toggled, this, [this] {
            if (!loading_)
                LoadAreaTransfers();
        });
        // A location or clerk filter takes effect at once.
        for (QComboBox* c : {cbxTransferLocation, cbxTransferClerk})
            connect(c, &QComboBox::currentIndexChanged, this, [this] {
                if (!loading_)
                    LoadAreaTransfers();
            });
    }
    connect(pgeAreas, &QTabWidget::currentChanged, this, [this] {
        if (!loading_)
            pgeAreasChange();
    });
}

QString TfrmArea::AreaName(qint32 id) const
{
    const char* r = id > 0 ? GetListRecord(quint32(id), areas_) : nullptr;
    return r ? ReadField(reinterpret_cast<const AreaStruct*>(r)->Name) : Tr(" <None>");
}

void TfrmArea::EmptyStockPages()
{
    qohRows_.clear();
    transferRows_.clear();
    qohGrid_->RefreshGrid();
    transferGrid_->RefreshGrid();
}

void TfrmArea::pgeAreasChange()
{
    QWidget* page = pgeAreas->currentWidget();
    if (page == tabQOH && pgeAreas->isTabVisible(pgeAreas->indexOf(tabQOH))) {
        ++loading_;
        if (cbxCategory->count() == 0) {
            AddCxComboItem(cbxCategory, Tr(" <None>"), 0, 0, 0);
            if (const ListStruct* categories = Tables().Categories)
                for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, categories);) {
                    const auto* c = reinterpret_cast<const CategoryStruct*>(r);
                    AddCxComboItem(cbxCategory, ReadField(c->Name), c->ID, 0, 0);
                }
        }
        if (cbxCategory->currentIndex() < 0)
            cbxCategory->setCurrentIndex(0);
        if (cbxUnits->count() == 0) {
            AddCxComboItem(cbxUnits, Tr("Base"), 0, 0, 0);
            AddCxComboItem(cbxUnits, Tr("Transfer"), 1, 0, 0);
        }
        if (cbxUnits->currentIndex() < 0)
            cbxUnits->setCurrentIndex(0);
        --loading_;
        if (qohRows_.empty())
            LoadAreaQOH();
    } else if (page == tabTransfers && pgeAreas->isTabVisible(pgeAreas->indexOf(tabTransfers))) {
        ++loading_;
        if (cbxTransferClerk->count() == 0) {
            AddCxComboItem(cbxTransferClerk, Tr(" <All>"), -1, 0, 0);
            AddCxComboItem(cbxTransferClerk, Tr(" <None>"), 0, 0, 0);
            // Reading the clerk list deletes nothing.
            QSqlDatabase db = QSqlDatabase::database(store_, false);
            QSqlQuery q(db);
            if (db.isOpen() && q.exec(QStringLiteral("SELECT ID, Name FROM Clerks WHERE ID <> 0 ORDER BY ID")))
                while (q.next()) {
                    clerkNames_.insert(q.value(0).toInt(), q.value(1).toString());
                    AddCxComboItem(cbxTransferClerk, q.value(1).toString(), q.value(0).toInt(), 0, 0);
                }
            cbxTransferClerk->setCurrentIndex(0);
        }
        if (cbxTransferClerk->currentIndex() < 0)
            cbxTransferClerk->setCurrentIndex(0);
        const qint32 location = SelectedId(cbxTransferLocation, -1);
        cbxTransferLocation->clear();
        AddCxComboItem(cbxTransferLocation, Tr(" <All>"), -1, 0, 0);
        AddCxComboItem(cbxTransferLocation, Tr(" <External>"), 0, 0, 0);
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, areas_);) {
            const auto* a = reinterpret_cast<const AreaStruct*>(r);
            AddCxComboItem(cbxTransferLocation, ReadField(a->Name), a->ID, 0, 0);
        }
        cbxTransferLocation->setCurrentIndex(std::max(0, FindCxComboItemExact(cbxTransferLocation, location)));
        --loading_;
        if (transferRows_.empty())
            LoadAreaTransfers();
    }
}

void TfrmArea::LoadAreaQOH()
{
    AreaStruct* area = FocusedArea();
    if (!area)
        return;
    QSqlDatabase db = QSqlDatabase::database(store_, false);
    if (!db.isOpen())
        return;
    if (area->StockFamily == 0) {
        // The area's missing quantity rows, made once per area.
        area->StockFamily = 1;
        QSqlQuery missing(db);
        missing.prepare(QStringLiteral("SELECT ID FROM tblIngredients WHERE ID NOT IN "
                                       "(SELECT IngredientID FROM tblQOH WHERE LocationID = ?)"));
        missing.addBindValue(int(area->ID));
        if (missing.exec()) {
            QList<int> ids;
            while (missing.next())
                ids << missing.value(0).toInt();
            for (int id : ids)
                if (!SQLAdjustQOH(db, area->ID, id, 0, false))
                    break;
        } else {
            LogActivity(QStringLiteral("Locations: quantity rows not made: ") + missing.lastError().text());
        }
    }
    const qint32 category = SelectedId(cbxCategory, 0);
    qohRows_.clear();
    QString sql = QStringLiteral(
        "SELECT I.ID AS ID, I.Name AS Description, I.Cost AS Cost, I.UnitLabel AS UnitLabel, "
        "I.TransferUnits AS TransferUnits, I.TransferLabel AS TransferLabel, Q.QOH AS QOH "
        "FROM tblIngredients I, tblQOH Q WHERE I.ID = Q.IngredientID AND Q.LocationID = ?");
    QVariantList values{int(area->ID)};
    const int family = area->Family;
    if (category == 0 && chkFamilyOnly->isChecked() && family != 0) {
        sql += QStringLiteral(" AND I.ID IN (SELECT R.IngredientID FROM tblPLUFamily P, tblRecipeItems R "
                              "WHERE P.FamilyID = ? AND P.PLUID = R.PLUID)");
        values << family;
    } else if (category != 0 && family != 0) {
        sql += QStringLiteral(" AND I.ID IN (SELECT R.IngredientID FROM tblPLUFamily P, tblRecipeItems R, tblPLU L "
                              "WHERE P.FamilyID = ? AND P.PLUID = R.PLUID AND R.PLUID = L.ID AND L.CategoryID = ?)");
        values << family << category;
    } else if (category != 0) {
        sql += QStringLiteral(" AND I.ID IN (SELECT R.IngredientID FROM tblRecipeItems R, tblPLU L "
                              "WHERE R.PLUID = L.ID AND L.CategoryID = ?)");
        values << category;
    }
    sql += QStringLiteral(" ORDER BY I.Name");
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (q.exec()) {
        while (q.next()) {
            QOHStruct row;
            row.ID = q.value(0).toInt();
            row.Description = q.value(1).toString().left(50);
            row.Cost = q.value(2).toDouble();
            row.UnitLabel = q.value(3).toString().left(50);
            row.TransferUnits = q.value(4).toInt();
            row.TransferLabel = q.value(5).toString().left(50);
            row.QOH = q.value(6).toDouble();
            qohRows_.push_back(row);
        }
    } else {
        LogActivity(QStringLiteral("Locations: quantities on hand not read: ") + q.lastError().text());
    }
    qohGrid_->RefreshGrid();
}

void TfrmArea::TransferStateBoxChanged()
{
    if (loading_)
        return;
    if (!chkTPending->isChecked() && !chkTComplete->isChecked()) {
        ++loading_;
        chkTPending->setChecked(true);
        chkTComplete->setChecked(true);
        --loading_;
    }
    LoadAreaTransfers();
}

void TfrmArea::LoadAreaTransfers()
{
    AreaStruct* area = FocusedArea();
    if (!area || cbxTransferLocation->currentIndex() < 0)
        return;
    const qint32 location = SelectedId(cbxTransferLocation, -1);
    const qint32 clerk = SelectedId(cbxTransferClerk, -1);
    transferRows_.clear();
    QSqlDatabase db = QSqlDatabase::database(store_, false);
    if (db.isOpen()) {
        const QDate day = dedTransferDate->date();
        QString sql = QStringLiteral("SELECT ID, DateTime, ToLocationID, FromLocationID, ClerkID, Code, Notes, State, "
                                     "Stocktake FROM tblTransfer WHERE DateTime >= ? AND DateTime < ? "
                                     "AND ((ToLocationID = ?) OR (FromLocationID = ?))");
        // Date-times as the store keeps them.
        QVariantList values{StoreDateTime(QDateTime(day, QTime(0, 0))), StoreDateTime(QDateTime(day.addDays(1), QTime(0, 0))),
                            int(area->ID), int(area->ID)};
        if (location >= 0) {
            sql += QStringLiteral(" AND ((ToLocationID = ?) OR (FromLocationID = ?))");
            values << location << location;
        }
        if (clerk >= 0) {
            sql += QStringLiteral(" AND ClerkID = ?");
            values << clerk;
        }
        if (chkTPending->isChecked() && !chkTComplete->isChecked())
            sql += QStringLiteral(" AND State = 0");
        else if (chkTComplete->isChecked() && !chkTPending->isChecked())
            sql += QStringLiteral(" AND State > 0");
        sql += chkStocktakes->isChecked() ? QStringLiteral(" AND Stocktake > 0") : QStringLiteral(" AND Stocktake = 0");
        sql += QStringLiteral(" ORDER BY ID");
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (q.exec()) {
            while (q.next()) {
                TransferStruct t;
                t.RowID = t.DatabaseID = q.value(0).toInt();
                t.DateTime = StoreDateTimeValue(q.value(1));
                t.ToLocation = q.value(2).toInt();
                t.FromLocation = q.value(3).toInt();
                t.Clerk = q.value(4).toInt();
                t.Code = q.value(5).toString().left(50);
                t.Notes = q.value(6).toString().left(255);
                t.State = q.value(7).toInt();
                t.Stocktake = q.value(8).toInt() != 0;
                transferRows_.push_back(t);
            }
        } else {
            LogActivity(QStringLiteral("Locations: stock movements not read: ") + q.lastError().text());
        }
    }
    transferGrid_->RefreshGrid();
}

void TfrmArea::ggTransfersAdd()
{
    AreaStruct* area = FocusedArea();
    if (!area)
        return;
    TransferStruct record;
    record.RowID = 1;
    QSqlDatabase db = QSqlDatabase::database(store_, false);
    QString code = QStringLiteral("1");
    QSqlQuery q(db);
    if (db.isOpen() && q.exec(QStringLiteral("SELECT Code FROM tblTransfer WHERE ID IN (SELECT max(ID) FROM tblTransfer)"))
        && q.next())
        code = FollowingTransferCode(q.value(0).toString());
    record.Code = code.trimmed().left(50);
    // The dialog opens a complete movement read-only, so a new one starts pending with the
    // default state chosen in it: OK then moves its quantities.
    TfrmTransfer dialog(this, store_);
    if (!dialog.Setup(area->ID, &record, AreaChoices(*areas_)))
        return;
    if (mniDefaultComplete->isChecked())
        if (QAbstractButton* complete = dialog.transferStates->button(1))
            complete->setChecked(true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    transferRows_.push_back(record);
    if (record.State > 0) {
        qohRows_.clear();
        qohGrid_->RefreshGrid();
    }
    transferGrid_->RefreshGrid();
}

void TfrmArea::ggTransfersDefault()
{
    AreaStruct* area = FocusedArea();
    const int row = transferGrid_->SelectedIndex();
    if (!area || row < 0 || row >= int(transferRows_.size()))
        return;
    TransferStruct& record = transferRows_[std::size_t(row)];
    const qint32 state = record.State;
    if (!ExecuteTransferDialog(this, area->ID, record, AreaChoices(*areas_)))
        return;
    if (record.State != state) {
        qohRows_.clear();
        qohGrid_->RefreshGrid();
    }
    transferGrid_->RefreshGrid();
}

void TfrmArea::ggTransfersDelete()
{
    const int row = transferGrid_->SelectedIndex();
    if (row < 0 || row >= int(transferRows_.size()))
        return;
    TransferStruct& record = transferRows_[std::size_t(row)];
    if (ShowMessageBox(Tr("Delete stock movement ") + QLatin1Char('"') + record.Code.trimmed() + QStringLiteral("\"?"),
                       Tr("Confirm"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    QSqlDatabase db = QSqlDatabase::database(store_, false);
    if (!db.isOpen() || !db.transaction()) {
        ShowMessageBox(Tr("The stock movement could not be deleted."), Tr("Error"), MB_OK | MB_ICONWARNING);
        return;
    }
    bool ok = true;
    if (record.State > 0) {
        // A complete movement gives its quantities back, in the same transaction as the delete.
        QSqlQuery items(db);
        items.prepare(QStringLiteral("SELECT IngredientID, Quantity, Variance FROM tblTransferItem WHERE TransferID = ?"));
        items.addBindValue(record.DatabaseID);
        ok = items.exec();
        struct Line {
            int Ingredient;
            double Quantity, Variance;
        };
        QList<Line> lines;
        while (ok && items.next())
            lines.append({items.value(0).toInt(), items.value(1).toDouble(), items.value(2).toDouble()});
        for (const Line& l : lines) {
            if (!ok)
                break;
            if (record.Stocktake)
                ok = SQLAdjustQOH(db, record.FromLocation, l.Ingredient, -l.Variance, false);
            else {
                if (record.ToLocation != 0)
                    ok = SQLAdjustQOH(db, record.ToLocation, l.Ingredient, -l.Quantity, false);
                if (ok && record.FromLocation != 0)
                    ok = SQLAdjustQOH(db, record.FromLocation, l.Ingredient, l.Quantity, false);
            }
        }
    }
    zTransferStruct gone;
    gone.Live = 0;
    gone.ID = record.DatabaseID;
    if (ok)
        ok = SQLMirrorTransfer(db, gone) == record.DatabaseID;
    if (!ok || !db.commit()) {
        db.rollback();
        LogActivity(QStringLiteral("Locations: stock movement ") + QString::number(record.DatabaseID) + QStringLiteral(" not deleted"),
                    {.Show = true});
        ShowMessageBox(Tr("The stock movement could not be deleted."), Tr("Error"), MB_OK | MB_ICONWARNING);
        return;
    }
    const bool stockMoved = record.State > 0;
    transferRows_.erase(transferRows_.begin() + row);
    if (stockMoved) {
        qohRows_.clear();
        qohGrid_->RefreshGrid();
    }
    transferGrid_->RefreshGrid();
}

} // namespace bv
