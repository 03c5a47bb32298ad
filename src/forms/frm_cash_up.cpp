// The cash-up dialog's frame, its choice lists, the tips page and the takings page.

#include "forms/frm_cash_up.h"

#include "core/activity_log.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/registry_helpers.h"
#include "intake/sale_text.h"
#include "payments/store_tip.h"
#include "platform/text8.h"
#include "ui/grid_director.h"
#include "ui/translate.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace bv {

namespace {

const QString kTipsLayoutLoad = QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmTips\\ggTipsList\\");
const QString kTipsLayoutSave = QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmCashup\\ggTipsList\\");
const QString kTakingsLayout = QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmTips\\ggTakingsList\\");
const QDate kEmptyDate(1899, 12, 30);

// The open dialog, whose grid the commit replies reach.
QPointer<TfrmCashUp> g_openCashUp;

QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

QString StoreText(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime StoreValue(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    const QString text = v.toString();
    for (const char* format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime t = QDateTime::fromString(text, QLatin1String(format));
        if (t.isValid())
            return t;
    }
    return {};
}

QDateEdit* DateBox(QWidget* parent, const char* name)
{
    auto* box = new QDateEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setCalendarPopup(true);
    box->setMinimumDate(kEmptyDate);
    box->setSpecialValueText(QStringLiteral(" ")); // the minimum is the empty box
    box->setDate(kEmptyDate);
    return box;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

ICashUpWindow& OpenCashUpWindow()
{
    class TOpenCashUp final : public ICashUpWindow {
    public:
        bool IsOpen() override { return !g_openCashUp.isNull(); }
        void RemoveTip(qint32 id) override
        {
            if (g_openCashUp)
                g_openCashUp->RemoveTip(id);
        }
    };
    static TOpenCashUp window;
    return window;
}

std::atomic<qint32>* CashUpCommitSlots()
{
    static std::atomic<qint32> commitSlots[kCommitSlots] = {};
    return commitSlots;
}

TfrmCashUp::TfrmCashUp(QWidget* parent, bool allowDelete, qint32 clerk, QString localStore)
    : TfrmDialog(parent), store_(std::move(localStore)), allowDelete_(allowDelete), clerk_(clerk)
{
    setObjectName(QStringLiteral("frmCashUp"));
    setWindowTitle(QStringLiteral("Credit card maintanance"));
    ++loading_;
    BuildForm();
    cmbCancel->setEnabled(false);
    cmbApply->hide();
    disconnect(cmbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmbOK, &QPushButton::clicked, this, [this] { cmbOKClick(); });
    // Deleting is a right of the System area, granted by the card logon; never a hidden key.
    btnDelete->setVisible(allowDelete_);
    btnTakingsDel->setVisible(allowDelete_);
    commitTimer_.setInterval(20);
    connect(&commitTimer_, &QTimer::timeout, this, [this] { StartNextCommits(); });
    pgeCashUp->setCurrentWidget(TabSheet1);
    --loading_;
    // Replies of commits stored while this dialog is open take their rows off the grid.
    g_openCashUp = this;
    pgeCashUpChange();
    Loaded();
}

TfrmCashUp::~TfrmCashUp()
{
    FormClose();
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
    if (tipsDirector_)
        tipsDirector_->SaveToRegistry(kTipsLayoutSave);
    tipsDirector_.reset();
    takingsDirector_.reset();
    saleHeaderDirector_.reset();
    saleItemDirector_.reset();
}

void TfrmCashUp::BuildForm()
{
    pgeCashUp = new TcxPageControl(tabGeneric);
    pgeCashUp->setObjectName(QStringLiteral("pgeCashUp"));
    auto* layout = new QVBoxLayout(tabGeneric);
    layout->addWidget(pgeCashUp);
    BuildTipsPage();
    BuildTakingsPage();
    BuildSalesPage();
    connect(pgeCashUp, &QTabWidget::currentChanged, this, [this] {
        if (!loading_)
            pgeCashUpChange();
    });
    resize(760, 520);
}

void TfrmCashUp::BuildTipsPage()
{
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    pgeCashUp->addTab(TabSheet1, QStringLiteral("Tip assignment"));
    auto* page = new QVBoxLayout(TabSheet1);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Date"), TabSheet1));
    dedLoadedDate = DateBox(TabSheet1, "dedLoadedDate");
    top->addWidget(dedLoadedDate);
    top->addStretch();
    page->addLayout(top);
    ggTips = new TcxGrid(TabSheet1);
    ggTips->setObjectName(QStringLiteral("ggTips"));
    page->addWidget(ggTips, 1);
    auto* buttons = new QHBoxLayout;
    JvXPButton2 = Button(TabSheet1, "JvXPButton2", "Add");
    JvXPButton1 = Button(TabSheet1, "JvXPButton1", "Default");
    btnDelete = Button(TabSheet1, "btnDelete", "Delete");
    Button3 = Button(TabSheet1, "Button3", "Commit CC Tips");
    for (QPushButton* b : {JvXPButton2, JvXPButton1, btnDelete})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(Button3);
    page->addLayout(buttons);
    connect(dedLoadedDate, &QDateEdit::dateChanged, this, [this] {
        if (!loading_)
            dedLoadedDateChange();
    });
    connect(JvXPButton2, &QPushButton::clicked, this, [this] { AddCashTip(); });
    connect(JvXPButton1, &QPushButton::clicked, this, [this] { dedLoadedDateChange(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(Button3, &QPushButton::clicked, this, [this] { CommitCardTips(); });
}

void TfrmCashUp::BuildTakingsPage()
{
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    pgeCashUp->addTab(TabSheet2, QStringLiteral("Takings"));
    auto* page = new QVBoxLayout(TabSheet2);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Date"), TabSheet2));
    dedTakingsDate = DateBox(TabSheet2, "dedTakingsDate");
    top->addWidget(dedTakingsDate);
    top->addStretch();
    page->addLayout(top);
    ggTakings = new TcxGrid(TabSheet2);
    ggTakings->setObjectName(QStringLiteral("ggTakings"));
    page->addWidget(ggTakings, 1);
    auto* buttons = new QHBoxLayout;
    JvXPButton3 = Button(TabSheet2, "JvXPButton3", "Add");
    JvXPButton5 = Button(TabSheet2, "JvXPButton5", "Default");
    btnTakingsDel = Button(TabSheet2, "btnTakingsDel", "Delete");
    for (QPushButton* b : {JvXPButton3, JvXPButton5, btnTakingsDel})
        buttons->addWidget(b);
    buttons->addStretch();
    page->addLayout(buttons);
    connect(dedTakingsDate, &QDateEdit::dateChanged, this, [this] {
        if (!loading_)
            dedTakingsDateChange();
    });
    connect(JvXPButton3, &QPushButton::clicked, this, [this] { AddTakings(); });
    connect(JvXPButton5, &QPushButton::clicked, this, [this] { dedTakingsDateChange(); });
    connect(btnTakingsDel, &QPushButton::clicked, this, [this] { btnTakingsDelClick(); });
}

// ---- Frame ----

QDate TfrmCashUp::PageDate(QDateEdit* box) const
{
    return box->date() <= kEmptyDate ? QDate() : box->date();
}

void TfrmCashUp::SetPageDate(QDateEdit* box, const QDate& day)
{
    ++loading_;
    box->setDate(day.isValid() ? day : kEmptyDate);
    --loading_;
}

void TfrmCashUp::pgeCashUpChange()
{
    QWidget* page = pgeCashUp->currentWidget();
    QDateEdit* box = page == TabSheet1 ? dedLoadedDate : page == TabSheet2 ? dedTakingsDate : dedSaleDate;
    // The lookup's lists first: its search needs a selection in each.
    if (page == tabSales)
        FillSaleChoices();
    if (PageDate(box).isValid())
        return;
    SetPageDate(box, QDate::currentDate());
    if (page == TabSheet1)
        dedLoadedDateChange();
    else if (page == TabSheet2)
        dedTakingsDateChange();
    else
        LoadSaleHeaders();
}

void TfrmCashUp::cmbOKClick()
{
    // A failed save keeps the dialog open with the edits in it.
    if (!SaveTips() || !SaveTakings())
        return;
    accept();
}

void TfrmCashUp::closeEvent(QCloseEvent* event)
{
    FormClose();
    TfrmDialog::closeEvent(event);
}

void TfrmCashUp::FormClose()
{
    if (closed_)
        return;
    closed_ = true;
    // Tips not yet handed to a thread stay pending in the store; running threads finish on
    // their own and their replies are stored, but reach no dialog.
    commitTimer_.stop();
    pending_.clear();
    if (g_openCashUp == this)
        g_openCashUp = nullptr;
    if (cbxSaleSeatPLU && cbxSaleSeatPLU->currentIndex() >= 0)
        if (const TAttachedData* item = ItemObject(cbxSaleSeatPLU, cbxSaleSeatPLU->currentIndex()))
            RegWriteInteger(QStringLiteral("Seat PLU"), item->ID, QStringLiteral("System Settings"), RegistryHive::Machine);
}

void TfrmCashUp::Journal(const QString& line) const
{
    JournalActivityLine(line);
}

bool TfrmCashUp::RunWrites(const QString& what, const std::vector<std::pair<QString, QVariantList>>& statements)
{
    if (statements.empty())
        return true;
    QSqlDatabase db = QSqlDatabase::database(store_, false);
    QString error;
    if (!db.isOpen() || !db.transaction()) {
        error = db.lastError().text();
    } else {
        for (const auto& [sql, values] : statements) {
            QSqlQuery q(db);
            bool ok = q.prepare(sql);
            for (const QVariant& v : values)
                q.addBindValue(v);
            if (!ok || !q.exec()) {
                error = q.lastError().text();
                break;
            }
        }
        if (error.isEmpty() && !db.commit())
            error = db.lastError().text();
        if (!error.isEmpty())
            db.rollback();
    }
    if (error.isEmpty())
        return true;
    LogActivity(QStringLiteral("Cash-up: %1 not saved: %2").arg(what, error), {.Show = true});
    ShowMessageBox(Tr("The changes could not be saved: ") + error, Tr("Error"), MB_OK | MB_ICONERROR);
    return false;
}

// ---- Choice lists ----

void TfrmCashUp::FillClerkChoices(TStrings& list) const
{
    list.Clear();
    AddStringsItemText(list, Tr(" <None>"), 0, 0, 0);
    // Only reads: a row of id 0 is left alone and not listed.
    QSqlQuery q(QSqlDatabase::database(store_, false));
    if (q.exec(QStringLiteral("SELECT ID, Name FROM Clerks WHERE ID <> 0 ORDER BY ID")))
        while (q.next())
            AddStringsItemText(list, q.value(1).toString().left(16), q.value(0).toInt(), 0, 0);
}

void TfrmCashUp::FillLocationChoices(TStrings& list) const
{
    list.Clear();
    AddStringsItemText(list, Tr(" <None>"), 0, 0, 0);
    if (!Tables().Areas)
        return;
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, Tables().Areas);) {
        const auto* a = reinterpret_cast<const AreaStruct*>(r);
        if (a->ID != 0)
            AddStringsItemText(list, ReadField(a->Name), a->ID, 0, 0);
    }
}

QStringList TfrmCashUp::Texts(const TStrings& list)
{
    QStringList texts;
    for (int i = 0; i < list.Count(); ++i)
        texts << list[i].Text;
    return texts;
}

QString TfrmCashUp::ItemText(const TStrings& list, qint32 id)
{
    if (list.Count() == 0)
        return {};
    return list[FindStringsItemSafe(list, id)].Text;
}

qint32 TfrmCashUp::ItemId(const TStrings& list, const QVariant& text)
{
    const QString t = text.toString();
    for (int i = 0; i < list.Count(); ++i)
        if (list[i].Text == t)
            return list[i].Object ? list[i].Object->ID : 0;
    return list.Count() > 0 && list[0].Object ? list[0].Object->ID : 0;
}

// ---- Tips ----

void TfrmCashUp::LoadTips()
{
    allTips_.clear();
    shownTips_.clear();
    if (!tipsDirector_) {
        FillClerkChoices(tipClerks_);
        tipsDirector_ = std::make_unique<TDevExQuantumGridDirector>(ggTips, true);
        auto& d = *tipsDirector_;
        d.AddField(QStringLiteral("ggTips_Type"), QStringLiteral("Type"), 50);
        d.AddFieldCombo(QStringLiteral("ggTips_Clerk"), QStringLiteral("Clerk"), 130, {}, Texts(tipClerks_), true);
        d.AddField(QStringLiteral("ggTips_Auth"), QStringLiteral("Auth#"), 70);
        d.AddField(QStringLiteral("ggTips_Till"), QStringLiteral("Till"), 50);
        d.AddField(QStringLiteral("ggTips_Ref"), QStringLiteral("Ref#"), 60);
        d.AddField(QStringLiteral("ggTips_Card"), QStringLiteral("Card"), 140);
        d.AddFieldCurrency(QStringLiteral("ggTips_SaleTotal"), QStringLiteral("Sale total"), 90, {}, 2);
        // A text column: a tip nobody entered shows an empty cell, not 0.00.
        d.AddField(QStringLiteral("ggTips_Tip"), QStringLiteral("Tip"), 80);
        d.SetFieldEditable(QStringLiteral("ggTips_Clerk"), true, true);
        d.SetFieldEditable(QStringLiteral("ggTips_Tip"), true, true);
        d.SetOptionFooter(false);
        d.SetOptionMultiSelect(false);
        d.AssignDataSource([this](int row, int column) { return GetTipValue(row, tipsDirector_->FieldNameByIndex(column)); },
                           [this] { return int(shownTips_.size()); });
        d.AssignDataUpdate([this](int row, int column, const QVariant& value) {
            SetTipValue(row, tipsDirector_->FieldNameByIndex(column), value);
        });
        d.AssignOverrideStyle([this](int row, int column, const TcxStyle* style) -> const TcxStyle* {
            if (row < 0 || row >= int(shownTips_.size()))
                return style;
            if (shownTips_[std::size_t(row)]->TipType != 0)
                return &tipsDirector_->styleDisabledDark; // cash rows in grey
            if (tipsDirector_->FieldNameByIndex(column) == QLatin1String("ggTips_Clerk"))
                return nullptr; // a card tip's clerk is not edited here
            return style;
        });
        d.LoadFromRegistry(kTipsLayoutLoad);
    }
    const QDate day = PageDate(dedLoadedDate);
    if (day.isValid()) {
        QSqlQuery q(QSqlDatabase::database(store_, false));
        q.prepare(QStringLiteral("SELECT ID, DateTime, ClerkID, TipType, RefID, TillID, TipAmount, Authorisation, "
                                 "CardNumber, TableID, SaleTotal, TaxTotal, PriorAuthAmount FROM tblTips "
                                 "WHERE (DateTime >= ? AND DateTime < ? AND TipType = 1) OR (TipType = 0 AND State = 0) "
                                 "ORDER BY ID"));
        q.addBindValue(StoreText(QDateTime(day, QTime(0, 0))));
        q.addBindValue(StoreText(QDateTime(day.addDays(1), QTime(0, 0))));
        if (q.exec()) {
            while (q.next()) {
                auto tip = std::make_unique<TipsStruct>();
                tip->ID = q.value(0).toInt();
                tip->DateTime = StoreValue(q.value(1));
                tip->ClerkID = q.value(2).toInt();
                tip->TipType = q.value(3).toInt();
                tip->RefID = q.value(4).toInt();
                tip->TillID = q.value(5).toInt();
                tip->TipAmount = q.value(6).toInt();
                tip->Authorisation = q.value(7).toString().left(6).toInt();
                tip->CardNumber = q.value(8).toString();
                if (tip->CardNumber.size() > 10 && !tip->CardNumber.contains(QLatin1Char('*')))
                    tip->CardNumber = MaskCardNumber(tip->CardNumber); // a number stored in clear is never shown
                tip->TableID = int(q.value(9).toDouble());
                tip->SaleTotal = q.value(10).toInt();
                tip->TaxTotal = q.value(11).toInt();
                tip->PriorAuthAmount = q.value(12).toInt();
                shownTips_.push_back(tip.get());
                allTips_.push_back(std::move(tip));
            }
        } else {
            LogActivity(QStringLiteral("Cash-up: tips not loaded: ") + q.lastError().text());
        }
    }
    tipsDirector_->RefreshGrid();
}

bool TfrmCashUp::SaveTips()
{
    std::vector<std::pair<QString, QVariantList>> writes;
    QStringList deleted;
    for (const auto& tip : allTips_) {
        if (!tip->Changed)
            continue;
        if (tip->ID == 0) {
            writes.push_back({QStringLiteral("DELETE FROM tblTips WHERE ID = ?"), {tip->DeletedID}});
            deleted << QString::number(tip->DeletedID);
        } else if (tip->TipType != 0) {
            writes.push_back({QStringLiteral("UPDATE tblTips SET TipAmount = ?, ClerkID = ? WHERE ID = ?"),
                              {tip->TipAmount, tip->ClerkID, tip->ID}});
        } else {
            // A card tip keeps the clerk of its approval.
            writes.push_back({QStringLiteral("UPDATE tblTips SET TipAmount = ? WHERE ID = ?"), {tip->TipAmount, tip->ID}});
        }
    }
    if (!RunWrites(QStringLiteral("tips"), writes))
        return false;
    for (const QString& id : deleted)
        Journal(QStringLiteral("Cash-up: clerk %1 deleted tip row %2").arg(clerk_).arg(id));
    // Deleted rows are gone from the store: they are not written again.
    for (const auto& tip : allTips_)
        if (tip->ID == 0)
            tip->Changed = 0;
    return true;
}

void TfrmCashUp::dedLoadedDateChange()
{
    if (pending_.size() > 0 || commitTimer_.isActive())
        return; // the page is disabled while commits run
    SaveTips();
    LoadTips();
}

void TfrmCashUp::AddCashTip()
{
    const QDate day = PageDate(dedLoadedDate);
    const QDateTime when = day.isValid() ? QDateTime(day, QTime(0, 0)) : QDateTime::currentDateTime();
    RunWrites(QStringLiteral("new cash tip"),
              {{QStringLiteral("INSERT INTO tblTips(DateTime, State, RefID, TillID, LocationID, ClerkID, CardNumber, "
                               "ExpiryString, Authorisation, SaleTotal, Tendered, TaxTotal, TipAmount, PriorAuthAmount, "
                               "TipType, TableID) VALUES (?, 1, 0, 0, 0, 0, '', '', 0, 0, 0, 0, 0, 0, 1, 0)"),
                {StoreText(when)}}});
    dedLoadedDateChange();
}

void TfrmCashUp::btnDeleteClick()
{
    if (!allowDelete_ || !tipsDirector_)
        return;
    const int row = tipsDirector_->SelectedIndex();
    if (row < 0 || row >= int(shownTips_.size()))
        return;
    TipsStruct* tip = shownTips_[std::size_t(row)];
    if (tip->Committing)
        return; // its commit is under way
    shownTips_.erase(shownTips_.begin() + row);
    tip->DeletedID = tip->ID;
    tip->ID = 0;
    tip->Changed = 1;
    tipsDirector_->RefreshGrid();
}

void TfrmCashUp::RemoveTip(qint32 id)
{
    for (auto it = shownTips_.begin(); it != shownTips_.end(); ++it)
        if ((*it)->ID == id) {
            shownTips_.erase(it);
            if (tipsDirector_)
                tipsDirector_->RefreshGrid();
            return;
        }
}

QVariant TfrmCashUp::GetTipValue(int row, const QString& column) const
{
    if (row < 0 || row >= int(shownTips_.size()))
        return {};
    const TipsStruct& t = *shownTips_[std::size_t(row)];
    if (column == QLatin1String("ggTips_Type"))
        return t.TipType == 0 ? QStringLiteral("CC") : QStringLiteral("Cash");
    if (column == QLatin1String("ggTips_Clerk"))
        return ItemText(tipClerks_, t.ClerkID);
    if (column == QLatin1String("ggTips_Auth"))
        return QString::number(t.Authorisation);
    if (column == QLatin1String("ggTips_Till"))
        return QString::number(t.TillID);
    if (column == QLatin1String("ggTips_Ref"))
        return QString::number(t.RefID);
    if (column == QLatin1String("ggTips_Card"))
        return t.CardNumber; // masked as stored
    if (column == QLatin1String("ggTips_SaleTotal"))
        return t.SaleTotal / 100.0;
    if (column == QLatin1String("ggTips_Tip"))
        return t.TipAmount > kNoTip
                   ? TDevExQuantumGridDirector::CurrencySymbol() + QString::number(t.TipAmount / 100.0, 'f', 2)
                   : QString();
    return {};
}

void TfrmCashUp::SetTipValue(int row, const QString& column, const QVariant& value)
{
    if (row < 0 || row >= int(shownTips_.size()))
        return;
    TipsStruct& t = *shownTips_[std::size_t(row)];
    if (column == QLatin1String("ggTips_Clerk")) {
        if (t.TipType == 0)
            return; // the clerk of a card tip is the approval's
        const qint32 id = ItemId(tipClerks_, value);
        if (id != t.ClerkID) {
            t.ClerkID = id;
            t.Changed = 1;
        }
    } else if (column == QLatin1String("ggTips_Tip")) {
        bool ok = false;
        QString text = value.toString().trimmed();
        text.remove(TDevExQuantumGridDirector::CurrencySymbol());
        const double amount = text.toDouble(&ok);
        if (!ok)
            return;
        const qint32 cents = qint32(CentsOf(amount));
        if (cents != t.TipAmount) {
            t.TipAmount = cents;
            t.Changed = 1;
        }
    }
}

// ---- Takings ----

void TfrmCashUp::LoadTakings()
{
    allTakings_.clear();
    shownTakings_.clear();
    if (!takingsDirector_) {
        FillLocationChoices(takingsLocations_);
        FillClerkChoices(takingsClerks_);
        takingsDirector_ = std::make_unique<TDevExQuantumGridDirector>(ggTakings, true);
        auto& d = *takingsDirector_;
        d.AddFieldCombo(QStringLiteral("ggTakings_Clerk"), QStringLiteral("Clerk"), 140, {}, Texts(takingsClerks_), true);
        d.AddFieldCombo(QStringLiteral("ggTakings_Location"), QStringLiteral("Location"), 140, {},
                        Texts(takingsLocations_), true);
        d.AddFieldFloat(QStringLiteral("ggTakings_Takings"), QStringLiteral("Takings"), 90, {}, 2);
        for (const char* name : {"ggTakings_Clerk", "ggTakings_Location", "ggTakings_Takings"})
            d.SetFieldEditable(QLatin1String(name), true, true);
        d.SetOptionFooter(false);
        d.SetOptionMultiSelect(false);
        d.AssignDataSource(
            [this](int row, int column) { return GetTakingsValue(row, takingsDirector_->FieldNameByIndex(column)); },
            [this] { return int(shownTakings_.size()); });
        d.AssignDataUpdate([this](int row, int column, const QVariant& value) {
            SetTakingsValue(row, takingsDirector_->FieldNameByIndex(column), value);
        });
        d.LoadFromRegistry(kTakingsLayout);
    }
    const QDate day = PageDate(dedTakingsDate);
    if (day.isValid()) {
        QSqlQuery q(QSqlDatabase::database(store_, false));
        q.prepare(QStringLiteral("SELECT ID, DateTime, ClerkID, LocationID, Takings, TillID FROM tblTakings "
                                 "WHERE DateTime >= ? AND DateTime < ? ORDER BY ID"));
        q.addBindValue(StoreText(QDateTime(day, QTime(0, 0))));
        q.addBindValue(StoreText(QDateTime(day.addDays(1), QTime(0, 0))));
        if (q.exec()) {
            while (q.next()) {
                auto t = std::make_unique<TakingsStruct>();
                t->ID = q.value(0).toInt();
                t->DateTime = StoreValue(q.value(1));
                t->ClerkID = q.value(2).toInt();
                t->LocationID = q.value(3).toInt();
                t->Takings = q.value(4).toDouble() / 100.0;
                t->TillID = q.value(5).toInt();
                shownTakings_.push_back(t.get());
                allTakings_.push_back(std::move(t));
            }
        } else {
            LogActivity(QStringLiteral("Cash-up: takings not loaded: ") + q.lastError().text());
        }
    }
    takingsDirector_->RefreshGrid();
}

bool TfrmCashUp::SaveTakings()
{
    std::vector<std::pair<QString, QVariantList>> writes;
    QStringList deleted;
    for (const auto& t : allTakings_) {
        if (!t->Changed)
            continue;
        if (t->ID == 0) {
            writes.push_back({QStringLiteral("DELETE FROM tblTakings WHERE ID = ?"), {t->DeletedID}});
            deleted << QString::number(t->DeletedID);
        } else {
            writes.push_back({QStringLiteral("UPDATE tblTakings SET Takings = ?, ClerkID = ?, LocationID = ? WHERE ID = ?"),
                              {CentsOf(t->Takings), t->ClerkID, t->LocationID, t->ID}});
        }
    }
    if (!RunWrites(QStringLiteral("takings"), writes))
        return false;
    for (const QString& id : deleted)
        Journal(QStringLiteral("Cash-up: clerk %1 deleted takings row %2").arg(clerk_).arg(id));
    for (const auto& t : allTakings_)
        if (t->ID == 0)
            t->Changed = 0;
    return true;
}

void TfrmCashUp::dedTakingsDateChange()
{
    SaveTakings();
    LoadTakings();
}

void TfrmCashUp::AddTakings()
{
    const QDate day = PageDate(dedTakingsDate);
    const QDateTime when = day.isValid() ? QDateTime(day, QTime(0, 0)) : QDateTime::currentDateTime();
    RunWrites(QStringLiteral("new takings"),
              {{QStringLiteral("INSERT INTO tblTakings(DateTime, TillID, LocationID, ClerkID, Takings, SaleID) "
                               "VALUES (?, 0, 0, 0, 0, 0)"),
                {StoreText(when)}}});
    dedTakingsDateChange();
}

void TfrmCashUp::btnTakingsDelClick()
{
    if (!allowDelete_ || !takingsDirector_)
        return;
    const int row = takingsDirector_->SelectedIndex();
    if (row < 0 || row >= int(shownTakings_.size()))
        return;
    TakingsStruct* t = shownTakings_[std::size_t(row)];
    shownTakings_.erase(shownTakings_.begin() + row);
    t->DeletedID = t->ID;
    t->ID = 0;
    t->Changed = 1;
    takingsDirector_->RefreshGrid();
}

QVariant TfrmCashUp::GetTakingsValue(int row, const QString& column) const
{
    if (row < 0 || row >= int(shownTakings_.size()))
        return {};
    const TakingsStruct& t = *shownTakings_[std::size_t(row)];
    if (column == QLatin1String("ggTakings_Clerk"))
        return ItemText(takingsClerks_, t.ClerkID);
    if (column == QLatin1String("ggTakings_Location"))
        return ItemText(takingsLocations_, t.LocationID);
    if (column == QLatin1String("ggTakings_Takings"))
        return t.Takings;
    return {};
}

void TfrmCashUp::SetTakingsValue(int row, const QString& column, const QVariant& value)
{
    if (row < 0 || row >= int(shownTakings_.size()))
        return;
    TakingsStruct& t = *shownTakings_[std::size_t(row)];
    if (column == QLatin1String("ggTakings_Clerk") || column == QLatin1String("ggTakings_Location")) {
        const bool clerk = column == QLatin1String("ggTakings_Clerk");
        const qint32 id = ItemId(clerk ? takingsClerks_ : takingsLocations_, value);
        qint32& field = clerk ? t.ClerkID : t.LocationID;
        if (id != field) {
            field = id;
            t.Changed = 1;
        }
    } else if (column == QLatin1String("ggTakings_Takings")) {
        bool ok = false;
        const double amount = value.toString().toDouble(&ok);
        if (ok && amount != t.Takings) {
            t.Takings = amount;
            t.Changed = 1;
        }
    }
}

} // namespace bv
