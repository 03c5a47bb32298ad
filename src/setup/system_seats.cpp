// The seat assignment page of the system settings dialog: seats, the parts of a seat number
// and the codes each part takes, read from the local store and written back only at OK.

#include "setup/system_seats.h"

#include "core/activity_log.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/terminal_records.h"
#include "setup/frm_system.h"
#include "ui/grid_director.h"
#include "ui/grid_selection.h"
#include "ui/translate.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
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

constexpr char kStore[] = "Kestrum32DB";
constexpr char kGrids[] = "\\Software\\Vemra POS\\Morvessa\\Grids\\frmSystem\\";

QString FormatCode(const QString& code, int length, bool letters)
{
    QString out = code.left(length);
    for (QChar& c : out)
        if (letters ? !c.isLetter() : !c.isDigit())
            c = letters ? QLatin1Char('A') : QLatin1Char('0');
    return out.rightJustified(length, letters ? QLatin1Char('A') : QLatin1Char('0'));
}

void SetupDirector(TDevExQuantumGridDirector& d, const char* key)
{
    d.SetOptionAutoWidth(true);
    d.SetOptionFooter(false);
    d.SetOptionMultiSelect(false);
    d.RefreshGrid();
    d.LoadFromRegistry(QLatin1String(kGrids) + QLatin1String(key));
}

template <typename T>
int RowOfFocus(const TDevExQuantumGridDirector* d, const std::vector<T*>& rows)
{
    if (!d || !d->GridView()->selectionModel())
        return -1;
    const QModelIndex current = d->GridView()->selectionModel()->currentIndex();
    const int row = current.isValid() ? d->Proxy()->mapToSource(current).row() : -1;
    return row >= 0 && row < int(rows.size()) ? row : -1;
}

} // namespace

void FormatRangeCode(ConfigRanges& range, int length, bool letters)
{
    if (length <= 0)
        length = 2;
    range.Start = FormatCode(range.Start, length, letters);
    range.Finish = FormatCode(range.Finish, length, letters);
}

bool RangeLetters(const ConfigRanges& range)
{
    return !range.Start.isEmpty() && range.Start.at(0).isLetter();
}

QWidget* TfrmSystem::BuildSeatPage()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    const auto column = [&](TcxGrid*& grid, const char* name, const char* caption, const char* add, const char* del) {
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(Tr(caption), page));
        grid = new TcxGrid(page);
        grid->setObjectName(QLatin1String(name));
        box->addWidget(grid, 1);
        auto* buttons = new QHBoxLayout;
        for (const auto& [button, text] : {std::pair{add, "Add"}, std::pair{del, "Delete"}})
            if (button) {
                auto* b = new QPushButton(Tr(text), page);
                b->setObjectName(QLatin1String(button));
                b->setEnabled(!viewOnly_);
                buttons->addWidget(b);
            }
        buttons->addStretch();
        box->addLayout(buttons);
        layout->addLayout(box, 1);
    };
    column(ggSeat, "ggSeat", "Seats", "JvXPButton9", "JvXPButton10");
    column(ggConfig, "ggConfig", "Configuration", nullptr, nullptr);
    column(ggRange, "ggRange", "Ranges", "JvXPButton11", "JvXPButton12");
    const auto click = [this, page](const char* name, void (TfrmSystem::*handler)()) {
        connect(page->findChild<QPushButton*>(QLatin1String(name)), &QPushButton::clicked, this, handler);
    };
    click("JvXPButton9", &TfrmSystem::AddSeat);
    click("JvXPButton10", &TfrmSystem::DeleteSeat);
    click("JvXPButton11", &TfrmSystem::AddRange);
    click("JvXPButton12", &TfrmSystem::DeleteRange);
    return page;
}

Seat* TfrmSystem::FocusedSeat() const
{
    const int row = RowOfFocus(seatDirector_.get(), seatRows_);
    return row >= 0 ? seatRows_[size_t(row)] : nullptr;
}

SeatConfig* TfrmSystem::FocusedConfig() const
{
    const int row = RowOfFocus(configDirector_.get(), configRows_);
    return row >= 0 ? configRows_[size_t(row)] : nullptr;
}

void TfrmSystem::LoadSeats()
{
    if (seatsLoaded_)
        return;
    seatsLoaded_ = true;
    seats_.reserve(256);
    QSqlQuery q(QSqlDatabase::database(QLatin1String(kStore), false));
    if (q.exec(QStringLiteral("SELECT ID, Description FROM tblSeat ORDER BY ID")))
        while (q.next() && seats_.size() < 255) {
            Seat seat;
            seat.ID = q.value(0).toInt();
            seat.Description = q.value(1).toString().left(40);
            seats_.push_back(seat);
        }
    else
        LogActivity(QStringLiteral("System Setup: the seats could not be read: ") + q.lastError().text());
    for (Seat& seat : seats_)
        seatRows_.push_back(&seat);

    seatDirector_ = std::make_unique<TDevExQuantumGridDirector>(ggSeat, true);
    TDevExQuantumGridDirector& d = *seatDirector_;
    d.AddField(QStringLiteral("ggSeat_Description"), Tr("Description"), 160, {}, 40);
    d.SetFieldEditable(QStringLiteral("ggSeat_Description"), !viewOnly_, false);
    d.AssignDataSource(
        [this](int row, int) -> QVariant {
            return row >= 0 && row < int(seatRows_.size()) ? QVariant(seatRows_[size_t(row)]->Description) : QVariant(0);
        },
        [this] { return int(seatRows_.size()); });
    d.AssignDataUpdate([this](int row, int, const QVariant& value) {
        if (row < 0 || row >= int(seatRows_.size()))
            return;
        Seat& seat = *seatRows_[size_t(row)];
        const QString text = value.toString().left(40);
        if (text != seat.Description) {
            seat.Description = text;
            seat.Changed = 1;
        }
    });
    SetupDirector(d, "ggSeatList\\");
    configDirector_ = std::make_unique<TDevExQuantumGridDirector>(ggConfig, true);
    TDevExQuantumGridDirector& c = *configDirector_;
    c.AddFieldBoolean(QStringLiteral("ggConfig_Enabled"), Tr("Enabled"), 60);
    c.AddField(QStringLiteral("ggConfig_Description"), Tr("Description"), 120, {}, 40);
    c.AddFieldInteger(QStringLiteral("ggConfig_Length"), Tr("Length"), 50);
    for (const char* field : {"ggConfig_Enabled", "ggConfig_Description", "ggConfig_Length"})
        c.SetFieldEditable(QLatin1String(field), !viewOnly_, false);
    c.AssignDataSource(
        [this](int row, int col) -> QVariant {
            if (row < 0 || row >= int(configRows_.size()))
                return 0;
            const SeatConfig& s = *configRows_[size_t(row)];
            const QString field = configDirector_->FieldNameByIndex(col);
            if (field == QLatin1String("ggConfig_Enabled"))
                return s.Enabled != 0;
            if (field == QLatin1String("ggConfig_Length"))
                return s.Length;
            return s.Description;
        },
        [this] { return int(configRows_.size()); });
    c.AssignDataUpdate([this](int row, int col, const QVariant& value) {
        if (row < 0 || row >= int(configRows_.size()))
            return;
        SeatConfig& s = *configRows_[size_t(row)];
        const QString field = configDirector_->FieldNameByIndex(col);
        bool changed = false;
        if (field == QLatin1String("ggConfig_Enabled")) {
            const quint8 on = value.toBool() ? 1 : 0;
            changed = on != s.Enabled;
            s.Enabled = on;
        } else if (field == QLatin1String("ggConfig_Length")) {
            const int length = std::clamp(value.toInt(), 0, 5);
            changed = length != s.Length;
            s.Length = length;
            if (changed)
                LoadSeatRanges(&s);
        } else {
            const QString text = value.toString().left(40);
            changed = text != s.Description;
            s.Description = text;
        }
        if (changed) {
            s.Changed = 1;
            if (Seat* seat = FocusedSeat())
                seat->Changed = 1;
        }
    });
    SetupDirector(c, "ggConfigList\\");
    rangeDirector_ = std::make_unique<TDevExQuantumGridDirector>(ggRange, true);
    TDevExQuantumGridDirector& r = *rangeDirector_;
    r.AddField(QStringLiteral("ggRange_Start"), Tr("Start"), 80, {}, 40);
    r.AddField(QStringLiteral("ggRange_End"), Tr("End"), 80, {}, 40);
    r.AddFieldCombo(QStringLiteral("ggRange_Type"), Tr("Type"), 80, {},
                    {QStringLiteral("Numeric"), QStringLiteral("Alpha")}, true);
    for (const char* field : {"ggRange_Start", "ggRange_End", "ggRange_Type"})
        r.SetFieldEditable(QLatin1String(field), !viewOnly_, false);
    r.AssignDataSource(
        [this](int row, int col) -> QVariant {
            if (row < 0 || row >= int(rangeRows_.size()))
                return 0;
            ConfigRanges& range = *rangeRows_[size_t(row)];
            const SeatConfig* config = FocusedConfig();
            const bool letters = RangeLetters(range);
            FormatRangeCode(range, config ? config->Length : 2, letters);
            const QString field = rangeDirector_->FieldNameByIndex(col);
            if (field == QLatin1String("ggRange_Type"))
                return letters ? QStringLiteral("Alpha") : QStringLiteral("Numeric");
            return field == QLatin1String("ggRange_End") ? range.Finish : range.Start;
        },
        [this] { return int(rangeRows_.size()); });
    r.AssignDataUpdate([this](int row, int col, const QVariant& value) {
        if (row < 0 || row >= int(rangeRows_.size()))
            return;
        ConfigRanges& range = *rangeRows_[size_t(row)];
        const QString field = rangeDirector_->FieldNameByIndex(col);
        bool changed = false;
        if (field == QLatin1String("ggRange_Type")) {
            const bool letters = value.toString() == QLatin1String("Alpha");
            if (letters != RangeLetters(range)) {
                const SeatConfig* config = FocusedConfig();
                FormatRangeCode(range, config ? config->Length : 2, letters);
                changed = true;
                rangeDirector_->RefreshGrid();
            }
        } else {
            QString& code = field == QLatin1String("ggRange_End") ? range.Finish : range.Start;
            const QString text = value.toString().left(40);
            changed = text != code;
            code = text;
        }
        if (changed) {
            range.Changed = 1;
            if (Seat* seat = FocusedSeat())
                seat->Changed = 1;
        }
    });
    SetupDirector(r, "ggRangeList\\");
    LoadGridListSelection(d, int(seatRows_.size()), QStringLiteral("\\Forms\\frmSystem\\ggSeatList\\"), RegistryHive::User);
    if (!FocusedSeat() && !seatRows_.empty())
        FocusGridCell(d, 0, true);
    connect(d.GridView()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { LoadSeatConfigs(FocusedSeat()); });
    connect(c.GridView()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { LoadSeatRanges(FocusedConfig()); });
    LoadSeatConfigs(FocusedSeat());
}

bool TfrmSystem::ReadSeatConfigs(Seat& seat)
{
    configsRead_.insert(&seat);
    if (seat.ID == 0 || newSeats_.count(&seat))
        return true;
    QSqlQuery q(QSqlDatabase::database(QLatin1String(kStore), false));
    q.prepare(QStringLiteral("SELECT SC.ID, SC.SLength, SC.Enabled, SCI.Description, SCI.ID FROM tblSeatConfig SC, "
                             "tblSeatConfigItems SCI WHERE SC.SeatConfigID = ? AND SC.SeatConfigItemID = SCI.ID"));
    q.addBindValue(seat.ID);
    if (!q.exec()) {
        LogActivity(QStringLiteral("System Setup: the configurations of seat %1 could not be read: ").arg(seat.ID) +
                    q.lastError().text());
        return false;
    }
    while (q.next()) {
        SeatConfig config;
        config.ConfigID = config.ConfigRowID = q.value(0).toInt();
        const int length = q.value(1).toInt();
        config.Length = length > 39 ? 39 : length == 0 ? 2 : length;
        config.Enabled = q.value(2).toInt() != 0 ? 1 : 0;
        config.Description = q.value(3).toString().left(40);
        config.ItemID = q.value(4).toInt();
        config.SeatID = seat.ID;
        seat.Configs.push_back(config);
    }
    return true;
}

bool TfrmSystem::ReadSeatRanges(SeatConfig& config)
{
    rangesRead_.insert(&config);
    if (config.ConfigID == 0)
        return true;
    QSqlQuery q(QSqlDatabase::database(QLatin1String(kStore), false));
    q.prepare(QStringLiteral("SELECT ID, Start, Finish FROM tblSeatConfigRanges WHERE SeatConfigID = ?"));
    q.addBindValue(config.ConfigID);
    if (!q.exec())
        return false;
    while (q.next()) {
        ConfigRanges range;
        range.ID = q.value(0).toInt();
        range.ConfigID = config.ConfigID;
        range.Start = q.value(1).toString().left(40);
        range.Finish = q.value(2).toString().left(40);
        FormatRangeCode(range, config.Length, RangeLetters(range));
        config.Ranges.push_back(range);
    }
    return true;
}

void TfrmSystem::LoadSeatConfigs(Seat* seat)
{
    configRows_.clear();
    ggConfig->setEnabled(seat != nullptr);
    ggRange->setEnabled(seat != nullptr);
    if (seat && !configsRead_.count(seat)) {
        ReadSeatConfigs(*seat);
        // A seat part with no row yet is made here and written only at OK.
        QSqlQuery q(QSqlDatabase::database(QLatin1String(kStore), false));
        if (q.exec(QStringLiteral("SELECT ID, Description FROM tblSeatConfigItems ORDER BY ID")))
            while (q.next()) {
                const int item = q.value(0).toInt();
                bool has = false;
                for (const SeatConfig& c : seat->Configs)
                    has = has || c.ItemID == item;
                if (has)
                    continue;
                SeatConfig config;
                config.ItemID = item;
                config.Description = q.value(1).toString().left(40);
                config.Changed = 1;
                seat->Configs.push_back(config);
            }
        // The rows below point into the list: it does not grow again.
        for (SeatConfig& c : seat->Configs)
            if (c.ConfigID == 0)
                rangesRead_.insert(&c);
    }
    if (seat)
        for (SeatConfig& c : seat->Configs)
            if (!c.Deleted)
                configRows_.push_back(&c);
    configDirector_->RefreshGrid();
    if (!configRows_.empty())
        FocusGridCell(*configDirector_, 0, true);
    LoadSeatRanges(FocusedConfig());
}

void TfrmSystem::LoadSeatRanges(SeatConfig* config)
{
    rangeRows_.clear();
    ggRange->setEnabled(config != nullptr);
    if (config && !rangesRead_.count(config))
        ReadSeatRanges(*config);
    if (config)
        for (ConfigRanges& r : config->Ranges)
            if (!r.Deleted)
                rangeRows_.push_back(&r);
    rangeDirector_->RefreshGrid();
    if (!rangeRows_.empty())
        FocusGridCell(*rangeDirector_, 0, true);
}

void TfrmSystem::AddSeat()
{
    if (viewOnly_ || !seatDirector_)
        return;
    qint32 id = 1;
    for (bool taken = true; taken && id <= 255;) {
        taken = false;
        for (const Seat& s : seats_)
            taken = taken || s.ID == id;
        if (taken)
            ++id;
    }
    if (id > 255 || seats_.size() >= seats_.capacity())
        return;
    Seat seat;
    seat.ID = id;
    seat.Changed = 1;
    seat.Description = QStringLiteral("SeatConfiguration");
    seats_.push_back(seat);
    newSeats_.insert(&seats_.back());
    seatRows_.push_back(&seats_.back());
    seatDirector_->RefreshGrid();
    FocusGridCell(*seatDirector_, int(seatRows_.size()) - 1, true);
}

void TfrmSystem::DeleteSeat()
{
    const int row = RowOfFocus(seatDirector_.get(), seatRows_);
    if (viewOnly_ || row < 0)
        return;
    Seat* seat = seatRows_[size_t(row)];
    seat->Deleted = 1;
    seat->Changed = 1;
    seatRows_.erase(seatRows_.begin() + row);
    seatDirector_->RefreshGrid();
    LoadSeatConfigs(FocusedSeat());
}

void TfrmSystem::AddRange()
{
    SeatConfig* config = FocusedConfig();
    if (viewOnly_ || !config)
        return;
    ConfigRanges range;
    range.Start = range.Finish = QStringLiteral("1");
    FormatRangeCode(range, config->Length, false);
    range.Changed = 1;
    config->Ranges.push_back(range);
    LoadSeatRanges(config);
    FocusGridCell(*rangeDirector_, int(rangeRows_.size()) - 1, true);
}

void TfrmSystem::DeleteRange()
{
    const int row = RowOfFocus(rangeDirector_.get(), rangeRows_);
    if (viewOnly_ || row < 0)
        return;
    rangeRows_[size_t(row)]->Deleted = 1;
    rangeRows_[size_t(row)]->Changed = 1;
    LoadSeatRanges(FocusedConfig());
}

bool TfrmSystem::SaveSeats(QString& error)
{
    if (!seatsLoaded_)
        return true;
    // A deleted seat takes every configuration and range it has in the store, shown or not.
    for (Seat& seat : seats_) {
        if (!seat.Deleted || seat.ID == 0)
            continue;
        if (!configsRead_.count(&seat))
            ReadSeatConfigs(seat);
        for (SeatConfig& c : seat.Configs)
            if (!rangesRead_.count(&c))
                ReadSeatRanges(c);
    }
    // A new seat's number only kept it apart in the list: the store's insert gives its id.
    std::vector<Seat> store;
    store.reserve(seats_.size());
    for (const Seat& seat : seats_) {
        const bool added = newSeats_.count(&seat) != 0;
        if (seat.Deleted && added)
            continue;
        store.push_back(seat);
        if (added)
            store.back().ID = 0;
    }
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(kStore), false);
    if (!db.isOpen() || !SQLSaveSeats(db, store)) {
        error = QStringLiteral("tblSeat");
        return false;
    }
    for (const Seat& seat : store)
        if (seat.Changed && !seat.Deleted)
            FlagTillsOfLocation(seat.ID, terminals_, Tables().Areas);
    return true;
}

} // namespace bv
