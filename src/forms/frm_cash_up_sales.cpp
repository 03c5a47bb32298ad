// The cash-up dialog's sales lookup (the local store's sale copies of one day, filtered) and the
// reprint of the focused sale on every printer serving its terminal.

#include "forms/frm_cash_up.h"

#include "core/activity_log.h"
#include "core/dates.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/registry_helpers.h"
#include "core/terminal_records.h"
#include "core/tills_online.h"
#include "links/terminal_texts.h"
#include "platform/service_registry.h"
#include "requests/table_rows.h"
#include "platform/text8.h"
#include "ui/grid_director.h"
#include "ui/translate.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTime>
#include <QVBoxLayout>

namespace bv {

namespace {

// A text message carries at most this many bytes of text.
constexpr int kPieceBytes = 253;

QString StoreText(const QDate& day)
{
    return QDateTime(day, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

qint32 SelectedId(const QComboBox* box)
{
    const TAttachedData* item = box->currentIndex() >= 0 ? ItemObject(box, box->currentIndex()) : nullptr;
    return item ? item->ID : 0;
}

const ProdStruct* Product(qint32 id)
{
    if (id <= 0 || !Tables().Products)
        return nullptr;
    const auto* p = reinterpret_cast<const ProdStruct*>(GetListRecord(quint32(id), Tables().Products));
    return p && p->ID != 0 ? p : nullptr;
}

bool FindOnline(quint16 till, KDMStruct& entry)
{
    ITillsOnline* online = Services().Get<ITillsOnline>();
    return online && online->FindOnline(till, entry);
}

} // namespace

void TfrmCashUp::BuildSalesPage()
{
    tabSales = new QWidget;
    tabSales->setObjectName(QStringLiteral("tabSales"));
    pgeCashUp->addTab(tabSales, QStringLiteral("Sales lookup"));
    auto* page = new QHBoxLayout(tabSales);
    auto* filters = new QFormLayout;
    dedSaleDate = new QDateEdit(tabSales);
    dedSaleDate->setObjectName(QStringLiteral("dedSaleDate"));
    dedSaleDate->setCalendarPopup(true);
    dedSaleDate->setMinimumDate(QDate(1899, 12, 30));
    dedSaleDate->setSpecialValueText(QStringLiteral(" "));
    dedSaleDate->setDate(dedSaleDate->minimumDate());
    cbxSaleTill = new QComboBox(tabSales);
    cbxSaleTill->setObjectName(QStringLiteral("cbxSaleTill"));
    cbxSaleClerk = new QComboBox(tabSales);
    cbxSaleClerk->setObjectName(QStringLiteral("cbxSaleClerk"));
    cbxSaleLocation = new QComboBox(tabSales);
    cbxSaleLocation->setObjectName(QStringLiteral("cbxSaleLocation"));
    numSaleID = new QSpinBox(tabSales);
    numSaleID->setObjectName(QStringLiteral("numSaleID"));
    numSaleID->setRange(0, 999999999);
    numSaleID->setGroupSeparatorShown(true);
    edtSeat = new QLineEdit(tabSales);
    edtSeat->setObjectName(QStringLiteral("edtSeat"));
    Button1 = new QPushButton(QStringLiteral("Load"), tabSales);
    Button1->setObjectName(QStringLiteral("Button1"));
    filters->addRow(QStringLiteral("Date"), dedSaleDate);
    filters->addRow(QStringLiteral("Terminal"), cbxSaleTill);
    filters->addRow(QStringLiteral("Clerk"), cbxSaleClerk);
    filters->addRow(QStringLiteral("Location"), cbxSaleLocation);
    filters->addRow(QStringLiteral("Sale id"), numSaleID);
    filters->addRow(QStringLiteral("Seat"), edtSeat);
    filters->addRow(Button1);
    auto* settings = new QGroupBox(QStringLiteral("Settings"), tabSales);
    auto* settingsLayout = new QFormLayout(settings);
    cbxSaleSeatPLU = new QComboBox(settings);
    cbxSaleSeatPLU->setObjectName(QStringLiteral("cbxSaleSeatPLU"));
    settingsLayout->addRow(QStringLiteral("Seat PLU"), cbxSaleSeatPLU);
    filters->addRow(settings);
    btnPrint = new QPushButton(QStringLiteral("Re-Print"), tabSales);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setEnabled(false);
    filters->addRow(btnPrint);
    page->addLayout(filters);
    auto* splitter = new QSplitter(Qt::Vertical, tabSales);
    ggSaleHeader = new TcxGrid(splitter);
    ggSaleHeader->setObjectName(QStringLiteral("ggSaleHeader"));
    ggSaleItem = new TcxGrid(splitter);
    ggSaleItem->setObjectName(QStringLiteral("ggSaleItem"));
    page->addWidget(splitter, 1);

    auto search = [this] {
        if (!loading_)
            LoadSaleHeaders();
    };
    connect(dedSaleDate, &QDateEdit::dateChanged, this, search);
    connect(Button1, &QPushButton::clicked, this, search);
    connect(cbxSaleSeatPLU, &QComboBox::currentIndexChanged, this, search);
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
}

void TfrmCashUp::FillSaleChoices()
{
    ++loading_;
    if (cbxSaleTill->count() == 0) {
        AddCxComboItem(cbxSaleTill, QStringLiteral(" <All>"), 0, 0, 0);
        if (Tables().Terminals)
            for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, Tables().Terminals);) {
                const auto* till = reinterpret_cast<const TillStruct*>(r);
                if (till->Number == 0)
                    break;
                AddCxComboItem(cbxSaleTill, ReadField(till->Name), till->Number, 0, 0);
            }
        cbxSaleTill->setCurrentIndex(0);
    }
    if (cbxSaleLocation->count() == 0) {
        AddCxComboItem(cbxSaleLocation, QStringLiteral(" <All>"), 0, 0, 0);
        if (Tables().Areas)
            for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, Tables().Areas);) {
                const auto* a = reinterpret_cast<const AreaStruct*>(r);
                if (a->ID != 0)
                    AddCxComboItem(cbxSaleLocation, ReadField(a->Name), a->ID, 0, 0);
            }
        cbxSaleLocation->setCurrentIndex(0);
    }
    if (cbxSaleClerk->count() == 0) {
        AddCxComboItem(cbxSaleClerk, QStringLiteral(" <All>"), -1, 0, 0);
        TStrings clerks;
        FillClerkChoices(clerks);
        for (int i = 0; i < clerks.Count(); ++i)
            AddCxComboItem(cbxSaleClerk, clerks[i].Text, clerks[i].Object ? clerks[i].Object->ID : 0, 0, 0);
        cbxSaleClerk->setCurrentIndex(0);
    }
    if (cbxSaleSeatPLU->count() == 0) {
        if (Tables().Products)
            for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, Tables().Products);) {
                const auto* p = reinterpret_cast<const ProdStruct*>(r);
                if (p->ID != 0)
                    AddCxComboItem(cbxSaleSeatPLU, ReadField(p->Name, 17), p->ID, 0, 0);
            }
        const qint32 seat = RegReadInteger(QStringLiteral("Seat PLU"), QStringLiteral("System Settings"),
                                           RegistryHive::Machine, 0);
        const int at = FindCxComboItemExact(cbxSaleSeatPLU, seat);
        cbxSaleSeatPLU->setCurrentIndex(at >= 0 ? at : (cbxSaleSeatPLU->count() > 0 ? 0 : -1));
    }
    --loading_;
}

void TfrmCashUp::LoadSaleHeaders()
{
    if (cbxSaleTill->currentIndex() < 0 || cbxSaleClerk->currentIndex() < 0 || cbxSaleLocation->currentIndex() < 0)
        return;
    if (!saleHeaderDirector_) {
        FillClerkChoices(headerClerks_);
        FillLocationChoices(headerLocations_);
        saleHeaderDirector_ = std::make_unique<TDevExQuantumGridDirector>(ggSaleHeader, true);
        auto& d = *saleHeaderDirector_;
        d.AddField(QStringLiteral("ggSaleHeader_Time"), QStringLiteral("Time"), 60);
        d.AddFieldInteger(QStringLiteral("ggSaleHeader_SaleID"), QStringLiteral("Sale id"), 70);
        d.AddField(QStringLiteral("ggSaleHeader_Terminal"), QStringLiteral("Terminal"), 70);
        d.AddField(QStringLiteral("ggSaleHeader_Location"), QStringLiteral("Location"), 120);
        d.AddField(QStringLiteral("ggSaleHeader_Clerk"), QStringLiteral("Clerk"), 120);
        d.SetOptionFooter(false);
        d.SetOptionMultiSelect(false);
        d.AssignDataSource(
            [this](int row, int column) { return GetSaleHeaderValue(row, saleHeaderDirector_->FieldNameByIndex(column)); },
            [this] { return int(saleHeaders_.size()); });
        d.GridView()->setSelectionBehavior(QAbstractItemView::SelectRows);
        connect(d.GridView()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this] { SaleHeaderFocusChanged(); });
    }
    saleHeaders_.clear();
    const QDate day = dedSaleDate->date() > dedSaleDate->minimumDate() ? dedSaleDate->date() : QDate();
    const qint32 saleNumber = numSaleID->value();
    const qint32 seatPLU = SelectedId(cbxSaleSeatPLU);
    const qint32 till = SelectedId(cbxSaleTill);
    const qint32 clerk = SelectedId(cbxSaleClerk);
    const qint32 location = SelectedId(cbxSaleLocation);
    if (day.isValid()) {
        QString sql = QStringLiteral("SELECT ID, ClerkID, SaleID, TillID, LocationID, DateTime FROM tblSaleHeader "
                                     "WHERE DateTime >= ? AND DateTime < ?");
        QVariantList values{StoreText(day), StoreText(day.addDays(1))};
        auto filter = [&](const char* condition, qint32 value) {
            sql += QLatin1String(condition);
            values << value;
        };
        if (till != 0)
            filter(" AND TillID = ?", till);
        if (clerk >= 0) // " <None>" is clerk 0; " <All>" adds nothing
            filter(" AND ClerkID = ?", clerk);
        if (location != 0)
            filter(" AND LocationID = ?", location);
        if (saleNumber != 0)
            filter(" AND SaleID = ?", saleNumber);
        if (seatPLU != 0 && !edtSeat->text().isEmpty()) {
            sql += QStringLiteral(" AND ID IN (SELECT SaleID FROM tblSaleItems WHERE PLU = ? AND StringPLU LIKE ? ESCAPE '\\')");
            values << seatPLU << ContainsPattern(edtSeat->text());
        }
        sql += QStringLiteral(" ORDER BY DateTime, ID");
        QSqlQuery q(QSqlDatabase::database(store_, false));
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (q.exec()) {
            while (q.next()) {
                SaleHeaderData h;
                h.ID = q.value(0).toInt();
                h.ClerkID = q.value(1).toInt();
                h.SaleID = q.value(2).toInt();
                h.TillID = q.value(3).toInt();
                h.LocationID = q.value(4).toInt();
                const QString text = q.value(5).toString();
                const QTime time = QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss"));
                h.Time = time.isValid() ? time.msecsSinceStartOfDay() / 1000 : 0;
                saleHeaders_.push_back(h);
            }
        } else {
            LogActivity(QStringLiteral("Cash-up: sales not loaded: ") + q.lastError().text());
        }
    }
    saleHeaderDirector_->RefreshGrid();
    SaleHeaderFocusChanged();
}

void TfrmCashUp::SaleHeaderFocusChanged()
{
    const int row = saleHeaderDirector_ ? saleHeaderDirector_->SelectedIndex() : -1;
    const bool valid = row >= 0 && row < int(saleHeaders_.size());
    btnPrint->setEnabled(valid);
    saleItems_.clear();
    if (valid)
        LoadSaleItems();
    else if (saleItemDirector_)
        saleItemDirector_->RefreshGrid();
}

void TfrmCashUp::LoadSaleItems()
{
    if (!saleItemDirector_) {
        FillPriceLevelChoices(priceLevels_);
        saleItemDirector_ = std::make_unique<TDevExQuantumGridDirector>(ggSaleItem, true);
        auto& d = *saleItemDirector_;
        d.AddField(QStringLiteral("ggSaleItem_PLU"), QStringLiteral("PLU"), 130);
        d.AddFieldFloat(QStringLiteral("ggSaleItem_Quantity"), QStringLiteral("Quantity"), 70, {}, 2);
        d.AddFieldCurrency(QStringLiteral("ggSaleItem_LinePrice"), QStringLiteral("Line Price"), 80, {}, 2);
        d.AddField(QStringLiteral("ggSaleItem_PLV"), QStringLiteral("PLV"), 120);
        d.AddField(QStringLiteral("ggSaleItem_StringData"), QStringLiteral("String data"), 120);
        d.SetOptionFooter(false);
        d.SetOptionMultiSelect(false);
        d.AssignDataSource(
            [this](int row, int column) { return GetSaleItemValue(row, saleItemDirector_->FieldNameByIndex(column)); },
            [this] { return int(saleItems_.size()); });
    }
    saleItems_.clear();
    const int row = saleHeaderDirector_ ? saleHeaderDirector_->SelectedIndex() : -1;
    if (row >= 0 && row < int(saleHeaders_.size())) {
        QSqlQuery q(QSqlDatabase::database(store_, false));
        q.prepare(QStringLiteral("SELECT PLU, Quantity, LinePrice, PriceLevel, StringPLU FROM tblSaleItems "
                                 "WHERE SaleID = ? ORDER BY ID"));
        q.addBindValue(saleHeaders_[std::size_t(row)].ID);
        if (q.exec())
            while (q.next())
                saleItems_.push_back(SaleItemOf(q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toInt(),
                                                q.value(3).toInt(), q.value(4).toString()));
        else
            LogActivity(QStringLiteral("Cash-up: sale items not loaded: ") + q.lastError().text());
    }
    saleItemDirector_->RefreshGrid();
}

void TfrmCashUp::FillPriceLevelChoices(TStrings& list)
{
    list.Clear();
    AddStringsItemText(list, TranslateText(QStringLiteral(" <None>")), 0, 0, 0);
    for (int n = 1; n <= 50; ++n) {
        const auto* named = Tables().PriceLevelNames
                                ? reinterpret_cast<const PriceLevelNameStruct*>(GetListRecord(quint32(n), Tables().PriceLevelNames))
                                : nullptr;
        const QString text = named && named->ID != 0
                                 ? QStringLiteral("%1-%2").arg(named->ID).arg(ReadField(named->Name))
                                 : QStringLiteral("%1-Price Level %1").arg(n);
        AddStringsItemText(list, text, n, 0, 0);
    }
}

QVariant TfrmCashUp::GetSaleHeaderValue(int row, const QString& column) const
{
    if (row < 0 || row >= int(saleHeaders_.size()))
        return {};
    const SaleHeaderData& h = saleHeaders_[std::size_t(row)];
    if (column == QLatin1String("ggSaleHeader_Time"))
        return QTime(0, 0).addSecs(h.Time).toString(QStringLiteral("HH:mm"));
    if (column == QLatin1String("ggSaleHeader_SaleID"))
        return h.SaleID;
    if (column == QLatin1String("ggSaleHeader_Terminal"))
        return QString::number(h.TillID);
    if (column == QLatin1String("ggSaleHeader_Location"))
        return ItemText(headerLocations_, h.LocationID);
    if (column == QLatin1String("ggSaleHeader_Clerk"))
        return ItemText(headerClerks_, h.ClerkID);
    return {};
}

QVariant TfrmCashUp::GetSaleItemValue(int row, const QString& column) const
{
    if (row < 0 || row >= int(saleItems_.size()))
        return {};
    const SaleItemData& i = saleItems_[std::size_t(row)];
    if (column == QLatin1String("ggSaleItem_PLU")) {
        const ProdStruct* p = Product(i.PLU);
        return p ? ReadField(p->Name, 17) : QString();
    }
    if (column == QLatin1String("ggSaleItem_Quantity"))
        return i.Quantity;
    if (column == QLatin1String("ggSaleItem_LinePrice"))
        return i.LinePrice;
    if (column == QLatin1String("ggSaleItem_PLV"))
        return ItemText(priceLevels_, i.PriceLevel);
    if (column == QLatin1String("ggSaleItem_StringData"))
        return i.StringPLU;
    return {};
}

// ---- Reprint ----

void TfrmCashUp::btnPrintClick()
{
    const int row = saleHeaderDirector_ ? saleHeaderDirector_->SelectedIndex() : -1;
    if (row < 0 || row >= int(saleHeaders_.size()))
        return;
    SalePrinters(quint16(saleHeaders_[std::size_t(row)].TillID));
}

void TfrmCashUp::SalePrinters(quint16 tillNumber)
{
    TillStruct* found = nullptr;
    if (!FindTerminalRecord(found, tillNumber, Tables().Terminals) || found->Number == 0)
        return;
    const TillStruct saleTill = *found;
    // The sale's payments, read once for every printer.
    std::vector<SaleMediaData> media;
    {
        const int row = saleHeaderDirector_ ? saleHeaderDirector_->SelectedIndex() : -1;
        QSqlQuery q(QSqlDatabase::database(store_, false));
        q.prepare(QStringLiteral("SELECT MediaID, Amount FROM tblSaleMedia WHERE SaleID = ? ORDER BY ID"));
        q.addBindValue(row >= 0 && row < int(saleHeaders_.size()) ? saleHeaders_[std::size_t(row)].ID : 0);
        if (q.exec())
            while (q.next())
                media.push_back({q.value(0).toInt(), q.value(1).toInt()});
        else
            LogActivity(QStringLiteral("Cash-up: sale payments not loaded: ") + q.lastError().text());
    }
    auto print = [&](const TillStruct& printTill, int port, const quint8* categories, int kind, const KDMStruct& entry) {
        TReprintInput in;
        in.SaleTill = &saleTill;
        in.PrintTill = &printTill;
        in.Port = port;
        in.Categories = categories;
        in.Kind = kind;
        in.Items = &saleItems_;
        in.Media = &media;
        in.Now = CoreNow();
        const QByteArray text = BuildReprintText(in);
        if (text.isEmpty())
            return;
        for (const QByteArray& piece : ReprintPieces(text, kPieceBytes))
            SendTextMessage(printTill.Number, entry, 1, printTill.Type, quint8(port + 1), piece);
    };
    KDMStruct entry;
    if (FindOnline(saleTill.Number, entry))
        for (const TillPortEntry& e : saleTill.Ports)
            if (e.PortNumber >= 1 && e.PortNumber <= 3 && (e.Kind == 1 || e.Kind == 9))
                print(saleTill, e.PortNumber, e.Categories, e.Kind, entry);
    for (const TillPortEntry& e : saleTill.Ports) {
        if (e.PortNumber <= 3)
            continue;
        const quint32 code = quint32(e.Kind);
        const quint16 remote = quint16(code & 0xFFFF);
        const int kind = int((code >> 16) & 0xFF);
        const int port = int((code >> 24) & 0xFF);
        if (kind != 1 && kind != 9)
            continue;
        TillStruct* remoteRecord = nullptr;
        KDMStruct remoteEntry;
        if (!FindTerminalRecord(remoteRecord, remote, Tables().Terminals) || remoteRecord->Number == 0 ||
            !FindOnline(remote, remoteEntry))
            continue;
        const TillStruct printTill = *remoteRecord;
        print(printTill, port, e.Categories, kind, remoteEntry);
    }
}

} // namespace bv
