// The locations form's price levels ("Prices" and "Member" pages) and the price-level and
// keypad change schedules ("Prices" and "Keypad" pages).

#include "forms/frm_area.h"

#include "core/bits.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/record_defaults.h"
#include "forms/area_texts.h"
#include "downloads/file_mode_driver.h"
#include "ui/grid_selection.h"
#include "platform/service_registry.h"
#include "platform/text8.h"
#include "ui/attached_data.h"
#include "ui/grid_director.h"
#include "ui/translate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <type_traits>

namespace bv {

namespace {

QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

const QString kMemberTypeLayout = QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmArea\\ggMTList\\");
const QDate kOrpheusDay0(1600, 1, 1);
const QDate kTimeDay(2000, 1, 1);

QString ChoiceText(const QList<std::pair<QString, qint32>>& choices, qint32 id)
{
    // The item of that id, else the last of id 0, else the first; empty without items.
    int zero = -1;
    for (int i = 0; i < choices.size(); ++i) {
        if (choices[i].second == id)
            return choices[i].first;
        if (choices[i].second == 0)
            zero = i;
    }
    if (zero >= 0)
        return choices[zero].first;
    return choices.isEmpty() ? QString() : choices.front().first;
}

qint32 ChoiceId(const QList<std::pair<QString, qint32>>& choices, const QString& text)
{
    for (const auto& [t, id] : choices)
        if (t.compare(text, Qt::CaseInsensitive) == 0)
            return id;
    return choices.isEmpty() ? 0 : choices.front().second; // the first item's id, as the lookup does
}

QStringList Texts(const QList<std::pair<QString, qint32>>& choices)
{
    QStringList texts;
    for (const auto& c : choices)
        texts << c.first;
    return texts;
}

quint32 CellTime(const QVariant& value)
{
    QTime t;
    if (value.typeId() == QMetaType::QDateTime)
        t = value.toDateTime().time();
    else if (value.typeId() == QMetaType::QTime)
        t = value.toTime();
    else {
        const QString s = value.toString().trimmed();
        t = QTime::fromString(s, QStringLiteral("hh:mm:ss"));
        if (!t.isValid())
            t = QTime::fromString(s, QStringLiteral("h:mm"));
    }
    return t.isValid() ? quint32(t.msecsSinceStartOfDay() / 1000) : 0;
}

quint32 CellDate(const QVariant& value)
{
    QDate d = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
    if (!d.isValid())
        d = QDate::fromString(value.toString().trimmed(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? quint32(kOrpheusDay0.daysTo(d)) : 0;
}

} // namespace

void TfrmArea::BuildPricesPages()
{
    QWidget* p = tabPrices;
    auto* layout = new QHBoxLayout(p);
    auto* levels = new QGroupBox(QStringLiteral("Active price levels"), p);
    auto* levelsLayout = new QVBoxLayout(levels);
    clbActivePL = new QListWidget(levels);
    clbActivePL->setObjectName(QStringLiteral("clbActivePL"));
    levelsLayout->addWidget(clbActivePL);
    auto* def = new QFormLayout;
    cbxDefaultPL = new QComboBox(levels);
    cbxDefaultPL->setObjectName(QStringLiteral("cbxDefaultPL"));
    def->addRow(QStringLiteral("Default price level:"), cbxDefaultPL);
    levelsLayout->addLayout(def);
    chkLevelSelection = new QCheckBox(QStringLiteral("Compulsory level selection"), levels);
    chkLevelSelection->setObjectName(QStringLiteral("chkLevelSelection"));
    levelsLayout->addWidget(chkLevelSelection);
    layout->addWidget(levels);
    auto schedules = [&](QWidget* parent, QBoxLayout* into, const char* caption, const char* grid, const char* add,
                         const char* del, TcxGrid*& g, QPushButton*& a, QPushButton*& d) {
        auto* box = new QGroupBox(QString::fromLatin1(caption), parent);
        auto* l = new QVBoxLayout(box);
        g = new TcxGrid(box);
        g->setObjectName(QString::fromLatin1(grid));
        l->addWidget(g, 1);
        auto* buttons = new QHBoxLayout;
        a = new QPushButton(QStringLiteral("Add"), box);
        a->setObjectName(QString::fromLatin1(add));
        d = new QPushButton(QStringLiteral("Delete"), box);
        d->setObjectName(QString::fromLatin1(del));
        for (QPushButton* b : {a, d}) {
            b->setAutoDefault(false);
            buttons->addWidget(b);
        }
        buttons->addStretch(1);
        l->addLayout(buttons);
        into->addWidget(box, 1);
    };
    schedules(p, layout, "Price level changes", "ggPLC", "JvXPButton2", "JvXPButton5", ggPLC, JvXPButton2, JvXPButton5);
    auto* keypadLayout = new QVBoxLayout(tabKeypad);
    schedules(tabKeypad, keypadLayout, "Keypad changes", "ggKPC", "JvXPButton6", "JvXPButton7", ggKPC, JvXPButton6,
              JvXPButton7);
    connect(JvXPButton2, &QPushButton::clicked, this, [this] { AddPriceLevelChange(); });
    connect(JvXPButton5, &QPushButton::clicked, this, [this] { DeletePriceLevelChange(); });
    connect(JvXPButton6, &QPushButton::clicked, this, [this] { AddKeypadChange(); });
    connect(JvXPButton7, &QPushButton::clicked, this, [this] { DeleteKeypadChange(); });
}

QList<int> TfrmArea::TickedLevels() const
{
    QList<int> levels;
    for (int i = 0; i < clbActivePL->count(); ++i)
        if (clbActivePL->item(i)->checkState() == Qt::Checked)
            levels << ItemObject(clbActivePL, i)->ID;
    return levels;
}

// The editors' drop-downs offer the ticked levels only; the cells show any level.
void TfrmArea::RefreshLevelEditors()
{
    const MasterTables& t = Tables();
    QStringList schedule{Tr(" <None>")}, members;
    for (int level : TickedLevels())
        for (const TLevelChoice& c : LevelChoices(t.PriceLevelNames, t.DiscountTypes, level))
            schedule << c.Text;
    for (const TLevelChoice& c : MemberLevelChoices(t.PriceLevelNames, t.DiscountTypes, TickedLevels()))
        members << c.Text;
    if (plcGrid_)
        plcGrid_->SetFieldComboItems(QStringLiteral("ggPLC_PriceLevels"), schedule);
    if (mtGrid_)
        mtGrid_->SetFieldComboItems(QStringLiteral("ggMTList_PriceLevels"), members);
}

void TfrmArea::ShowPriceLevels(AreaStruct& area)
{
    ++loading_;
    for (int i = 0; i < clbActivePL->count(); ++i)
        clbActivePL->item(i)->setCheckState(
            ByteInList10(area.PriceLevels, quint8(ItemObject(clbActivePL, i)->ID)) ? Qt::Checked : Qt::Unchecked);
    cbxDefaultPL->setCurrentIndex(-1);
    --loading_;
    clbActivePLClickCheck(this, nullptr);
    ++loading_;
    cbxDefaultPL->setCurrentIndex(FindCxComboItem(cbxDefaultPL, area.DefaultPriceLevel));
    cbxMemPlvDefault->setCurrentIndex(FindCxComboItem(cbxMemPlvDefault, area.MemberPriceLevels[0]));
    --loading_;
    if (!mtGrid_)
        CreateMemberTypeGrid();
    RefreshLevelEditors();
    mtGrid_->RefreshGrid();
}

void TfrmArea::clbActivePLClickCheck(QObject* sender, QListWidgetItem* current)
{
    ++loading_;
    const bool byUser = sender == clbActivePL;
    if (byUser && current) {
        const int ticked = int(TickedLevels().size());
        if (ticked > 10) {
            current->setCheckState(Qt::Unchecked);
            ShowMessageBox(Tr("A maximum of ") + QString::number(10) + Tr(" active price levels can be selected"),
                           Tr("Error"), MB_OK | MB_ICONWARNING);
        } else if (ticked == 0) {
            current->setCheckState(Qt::Checked);
            ShowMessageBox(Tr("Atleast 1 active price levels must be selected"), Tr("Error"), MB_OK | MB_ICONWARNING);
        }
    }
    quint8 list[10];
    ClearList10(list);
    int taken = 0;
    for (int i = 0; i < clbActivePL->count(); ++i) {
        QListWidgetItem* item = clbActivePL->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        if (taken == 10) {
            item->setCheckState(Qt::Unchecked);
            continue;
        }
        AddToList10(list, quint8(ItemObject(clbActivePL, i)->ID));
        ++taken;
    }
    --loading_;
    AreaStruct* area = FocusedArea();
    if (!area)
        return;
    if (!EqualList10(area->PriceLevels, list)) {
        CopyList10(area->PriceLevels, list);
        MarkAreaChanged(area, 5);
        if (byUser && levelWarningPending_) {
            levelWarningPending_ = false;
            const IUpdateSwitches* switches = Services().Get<IUpdateSwitches>();
            const bool noResets = switches && switches->NoTerminalResets();
            ShowMessageBox(noResets ? Tr("Changing the number of active price levels requires the \"PLU resets\" option to be "
                                         "enabled in the terminal manager dialog. You are now required to enable the \"PLU "
                                         "Reset\" option before the required full updates can be sent to all the terminals "
                                         "in this location.")
                                    : Tr("Changing the number of active price levels will flag all the terminals in this "
                                         "location for a full update. This will result in the terminals being temporarily "
                                         "inoperable while the updates take place."),
                           Tr("Warning"), MB_OK | MB_ICONWARNING);
        }
    }
    RebuildDefaultLevelLists();
}

void TfrmArea::RebuildDefaultLevelLists()
{
    const MasterTables& t = Tables();
    const qint32 defaultId = cbxDefaultPL->currentIndex() >= 0 ? ItemObject(cbxDefaultPL, cbxDefaultPL->currentIndex())->ID : -1;
    const qint32 memberId = cbxMemPlvDefault->currentIndex() >= 0
                                ? ItemObject(cbxMemPlvDefault, cbxMemPlvDefault->currentIndex())->ID
                                : 0;
    ++loading_;
    cbxDefaultPL->clear();
    cbxMemPlvDefault->clear();
    for (int level : TickedLevels()) {
        // The default level is one byte: price levels only, never a discount type.
        AddCxComboItem(cbxDefaultPL, PriceLevelText(t.PriceLevelNames, level), level, 0, 0);
        for (const TLevelChoice& c : LevelChoices(t.PriceLevelNames, t.DiscountTypes, level))
            AddCxComboItem(cbxMemPlvDefault, c.Text, c.ID, 0, 0);
    }
    cbxDefaultPL->model()->sort(0);
    cbxMemPlvDefault->model()->sort(0);
    AddCxComboItem(cbxMemPlvDefault, Tr(" <None>"), 0, 0, 0);
    const bool hadDefault = defaultId != -1;
    if (hadDefault)
        cbxDefaultPL->setCurrentIndex(FindCxComboItem(cbxDefaultPL, defaultId));
    cbxMemPlvDefault->setCurrentIndex(FindCxComboItem(cbxMemPlvDefault, memberId));
    --loading_;
    if (hadDefault)
        cbxDefaultPLChange();
    RefreshLevelEditors();
}

void TfrmArea::cbxDefaultPLChange()
{
    AreaStruct* area = FocusedArea();
    if (!area || cbxDefaultPL->currentIndex() < 0)
        return;
    const qint32 id = ItemObject(cbxDefaultPL, cbxDefaultPL->currentIndex())->ID;
    if (id < 1 || id > 50 || id == area->DefaultPriceLevel)
        return;
    area->DefaultPriceLevel = quint8(id);
    MarkAreaChanged(area, 0);
}

void TfrmArea::cbxMemPlvDefaultChange()
{
    AreaStruct* area = FocusedArea();
    if (!area || cbxMemPlvDefault->currentIndex() < 0)
        return;
    const qint32 id = ItemObject(cbxMemPlvDefault, cbxMemPlvDefault->currentIndex())->ID;
    if (id == area->MemberPriceLevels[0])
        return;
    area->MemberPriceLevels[0] = id;
    MarkAreaChanged(area, 6);
}

void TfrmArea::CreateMemberTypeGrid()
{
    const MasterTables& t = Tables();
    QList<int> all;
    for (int n = 1; n <= 50; ++n)
        all << n;
    QStringList items;
    for (const TLevelChoice& c : MemberLevelChoices(t.PriceLevelNames, t.DiscountTypes, all))
        items << c.Text;
    mtGrid_ = std::make_unique<TDevExQuantumGridDirector>(ggMTList, false);
    mtGrid_->AddField(QStringLiteral("ggMTList_MT"), QStringLiteral("Member type"), 120);
    TGridColumn* levels =
        mtGrid_->AddFieldCombo(QStringLiteral("ggMTList_PriceLevels"), QStringLiteral("Price level"), 160, {}, items, true);
    levels->Editable = true;
    mtGrid_->SetOptionFooter(false);
    mtGrid_->SetOptionFilterRow(false);
    mtGrid_->SetOptionMultiSelect(false);
    mtGrid_->AssignDataSource(
        [this](int row, int column) -> QVariant {
            const AreaStruct* area = FocusedArea();
            if (row < 0 || row >= int(memberTypeRows_.size()))
                return {};
            const auto& [id, name] = memberTypeRows_[std::size_t(row)];
            if (column == 0)
                return name;
            if (column == 1 && area && id >= 0 && id < 255) {
                const MasterTables& t = Tables();
                QList<int> every;
                for (int n = 1; n <= 50; ++n)
                    every << n;
                for (const TLevelChoice& c : MemberLevelChoices(t.PriceLevelNames, t.DiscountTypes, every))
                    if (c.ID == area->MemberPriceLevels[id])
                        return c.Text;
            }
            return {};
        },
        [this] { return int(memberTypeRows_.size()); });
    mtGrid_->AssignDataUpdate([this](int row, int column, const QVariant& value) {
        if (column == 1)
            SetMemberTypeLevel(row, value.toString());
    });
    mtGrid_->RefreshGrid();
    mtGrid_->LoadFromRegistry(kMemberTypeLayout);
}

void TfrmArea::SetMemberTypeLevel(int row, const QString& choiceText)
{
    AreaStruct* area = FocusedArea();
    if (!area || row < 0 || row >= int(memberTypeRows_.size()))
        return;
    const qint32 type = memberTypeRows_[std::size_t(row)].first;
    if (type < 0 || type >= 255)
        return;
    const MasterTables& t = Tables();
    // The editor offers the ticked levels only.
    QList<std::pair<QString, qint32>> choices;
    for (const TLevelChoice& c : MemberLevelChoices(t.PriceLevelNames, t.DiscountTypes, TickedLevels()))
        choices.append({c.Text, c.ID});
    const qint32 id = ChoiceId(choices, choiceText);
    if (id == area->MemberPriceLevels[type])
        return;
    FlagAreaTillsForMemberUpdate(*area); // the area itself is not marked
    area->MemberPriceLevels[type] = id;
}

// ---- Schedules ----

QString TfrmArea::ScheduleLevelText(qint32 id) const
{
    const MasterTables& t = Tables();
    QList<std::pair<QString, qint32>> choices{{Tr(" <None>"), 0}};
    for (int n = 1; n <= 50; ++n)
        for (const TLevelChoice& c : LevelChoices(t.PriceLevelNames, t.DiscountTypes, n))
            choices.append({c.Text, c.ID});
    return ChoiceText(choices, id);
}

void TfrmArea::CreateScheduleGrids()
{
    plcDays_ = {{QStringLiteral("Sun"), 0},   {QStringLiteral("Mon"), 1},   {QStringLiteral("Tues"), 2},
                {QStringLiteral("Wed"), 3},   {QStringLiteral("Thurs"), 4}, {QStringLiteral("Friday"), 5},
                {QStringLiteral("Sat"), 6}};
    kpcDays_ = {{Tr("Sunday"), 0},   {Tr("Monday"), 1}, {Tr("Tuesday"), 2},  {Tr("Wednesday"), 3},
                {Tr("Thursday"), 4}, {Tr("Friday"), 5}, {Tr("Saturday"), 6}, {Tr("Date"), 8}};
    keypads_.clear();
    if (const ListStruct* keypads = Tables().Keypads)
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, keypads);) {
            const auto* k = reinterpret_cast<const KeypadStruct*>(r);
            keypads_.append({ReadField(k->Name), k->ID});
        }
    QStringList levels{Tr(" <None>")};
    for (int level : TickedLevels())
        for (const TLevelChoice& c : LevelChoices(Tables().PriceLevelNames, Tables().DiscountTypes, level))
            levels << c.Text;

    plcGrid_ = std::make_unique<TDevExQuantumGridDirector>(ggPLC, false);
    plcGrid_->AddFieldTime(QStringLiteral("ggPLC_TimeStart"), QStringLiteral("Time start"), 70)->Editable = true;
    plcGrid_->AddFieldCombo(QStringLiteral("ggPLC_DayStart"), QStringLiteral("Day start"), 70, {}, Texts(plcDays_), true)->Editable = true;
    plcGrid_->AddFieldTime(QStringLiteral("ggPLC_TimeEnd"), QStringLiteral("Time end"), 70)->Editable = true;
    plcGrid_->AddFieldCombo(QStringLiteral("ggPLC_DayEnd"), QStringLiteral("Day end"), 70, {}, Texts(plcDays_), true)->Editable = true;
    plcGrid_->AddFieldCombo(QStringLiteral("ggPLC_PriceLevels"), QStringLiteral("Price levels"), 110, {}, levels, true)->Editable = true;
    plcGrid_->AddFieldBoolean(QStringLiteral("ggPLC_Permanent"), QStringLiteral("Permanent"), 75)->Editable = true;
    plcGrid_->SetOptionAutoWidth(true);

    kpcGrid_ = std::make_unique<TDevExQuantumGridDirector>(ggKPC, false);
    kpcGrid_->AddFieldTime(QStringLiteral("ggKPC_StartTime"), QStringLiteral("Start time"), 70)->Editable = true;
    kpcGrid_->AddFieldCombo(QStringLiteral("ggKPC_DayStart"), QStringLiteral("Day start"), 80, {}, Texts(kpcDays_), true)->Editable = true;
    kpcGrid_->AddFieldDateTime(QStringLiteral("ggKPC_StartDate"), QStringLiteral("Start date"), 80, {}, false)->Editable = true;
    kpcGrid_->AddFieldTime(QStringLiteral("ggKPC_EndTime"), QStringLiteral("End time"), 70)->Editable = true;
    kpcGrid_->AddFieldCombo(QStringLiteral("ggKPC_DayEnd"), QStringLiteral("Day end"), 80, {}, Texts(kpcDays_), true)->Editable = true;
    kpcGrid_->AddFieldDateTime(QStringLiteral("ggKPC_EndDate"), QStringLiteral("End date"), 80, {}, false)->Editable = true;
    kpcGrid_->AddFieldCombo(QStringLiteral("ggKPC_Keypad"), QStringLiteral("Keypad"), 100, {}, Texts(keypads_), true)->Editable = true;
    kpcGrid_->AddFieldBoolean(QStringLiteral("ggKPC_Permanent"), QStringLiteral("Permanent"), 75)->Editable = true;

    for (auto [director, keypad] : {std::pair{plcGrid_.get(), false}, std::pair{kpcGrid_.get(), true}}) {
        director->SetOptionFooter(false);
        director->SetOptionFilterRow(false);
        director->SetOptionMultiSelect(false);
        director->AssignDataSource(
            [this, director, keypad](int row, int column) {
                return ScheduleCell(keypad, row, director->FieldNameByIndex(column));
            },
            [this, keypad] { return int((keypad ? kpcRows_ : plcRows_).size()); });
        director->AssignDataUpdate([this, director, keypad](int row, int column, const QVariant& value) {
            SetScheduleCell(keypad, row, director->FieldNameByIndex(column), value);
        });
    }
}

QVariant TfrmArea::ScheduleCell(bool keypad, int row, const QString& column) const
{
    const std::vector<quint16>& rows = keypad ? kpcRows_ : plcRows_;
    if (row < 0 || row >= int(rows.size()))
        return {};
    const char* r = (keypad ? kpcs_ : plcs_)->FindRecord(rows[std::size_t(row)]);
    if (!r)
        return {};
    const auto* s = reinterpret_cast<const PriceLevelChangeStruct*>(r); // bytes 0-28 shared
    const auto time = [](quint32 seconds) { return QDateTime(kTimeDay, QTime(0, 0).addSecs(int(seconds % 86400))); };
    const QString name = column.mid(6);
    if (name == QLatin1String("TimeStart") || name == QLatin1String("StartTime"))
        return time(s->StartTime);
    if (name == QLatin1String("TimeEnd") || name == QLatin1String("EndTime"))
        return time(s->EndTime);
    if (name == QLatin1String("DayStart"))
        return ChoiceText(keypad ? kpcDays_ : plcDays_, s->StartDay);
    if (name == QLatin1String("DayEnd"))
        return ChoiceText(keypad ? kpcDays_ : plcDays_, s->EndDay);
    if (name == QLatin1String("Permanent"))
        return s->Permanent != 0;
    if (name == QLatin1String("PriceLevels"))
        return ScheduleLevelText(s->PriceLevel);
    if (keypad) {
        const auto* k = reinterpret_cast<const KeypadChangeStruct*>(r);
        if (name == QLatin1String("StartDate"))
            return QDateTime(kOrpheusDay0.addDays(k->StartDate), QTime(0, 0));
        if (name == QLatin1String("EndDate"))
            return QDateTime(kOrpheusDay0.addDays(k->EndDate), QTime(0, 0));
        if (name == QLatin1String("Keypad"))
            return ChoiceText(keypads_, k->Keypad);
    }
    return {};
}

void TfrmArea::SetScheduleCell(bool keypad, int row, const QString& column, const QVariant& value)
{
    const std::vector<quint16>& rows = keypad ? kpcRows_ : plcRows_;
    if (row < 0 || row >= int(rows.size()))
        return;
    char* r = (keypad ? kpcs_ : plcs_)->FindRecord(rows[std::size_t(row)]);
    if (!r)
        return;
    auto* s = reinterpret_cast<PriceLevelChangeStruct*>(r);
    auto* k = reinterpret_cast<KeypadChangeStruct*>(r);
    const QString name = column.mid(6);
    // Only the schedule is marked; OK and the schedule checks flag the terminals.
    auto store = [&](bool changed) {
        if (changed)
            s->Changed = 1;
    };
    QList<std::pair<QString, qint32>> levels{{Tr(" <None>"), 0}};
    if (name == QLatin1String("TimeStart") || name == QLatin1String("StartTime"))
        store(BV_STORE(s->StartTime, CellTime(value)));
    else if (name == QLatin1String("TimeEnd") || name == QLatin1String("EndTime"))
        store(BV_STORE(s->EndTime, CellTime(value)));
    else if (name == QLatin1String("DayStart"))
        store(BV_STORE(s->StartDay, ChoiceId(keypad ? kpcDays_ : plcDays_, value.toString())));
    else if (name == QLatin1String("DayEnd"))
        store(BV_STORE(s->EndDay, ChoiceId(keypad ? kpcDays_ : plcDays_, value.toString())));
    else if (name == QLatin1String("Permanent"))
        store(BV_STORE(s->Permanent, value.toBool() ? 1 : 0));
    else if (name == QLatin1String("PriceLevels")) {
        for (int level : TickedLevels())
            for (const TLevelChoice& c : LevelChoices(Tables().PriceLevelNames, Tables().DiscountTypes, level))
                levels.append({c.Text, c.ID});
        store(BV_STORE(s->PriceLevel, ChoiceId(levels, value.toString())));
    } else if (keypad && name == QLatin1String("StartDate"))
        store(BV_STORE(k->StartDate, CellDate(value)));
    else if (keypad && name == QLatin1String("EndDate"))
        store(BV_STORE(k->EndDate, CellDate(value)));
    else if (keypad && name == QLatin1String("Keypad"))
        store(BV_STORE(k->Keypad, ChoiceId(keypads_, value.toString())));
}

void TfrmArea::ShowSchedules(AreaStruct& area)
{
    if (!plcGrid_)
        CreateScheduleGrids();
    plcRows_.clear();
    kpcRows_.clear();
    for (auto [table, rows] : {std::pair{plcs_, &plcRows_}, std::pair{kpcs_, &kpcRows_}})
        for (quint32 id = 1; id < table->Capacity(); ++id)
            if (const char* r = table->FindRecord(id)) {
                const auto* s = reinterpret_cast<const PriceLevelChangeStruct*>(r);
                if (s->ID != 0 && s->AreaID == area.ID)
                    rows->push_back(s->ID);
            }
    plcGrid_->RefreshGrid();
    kpcGrid_->RefreshGrid();
}

void TfrmArea::AddPriceLevelChange()
{
    AreaStruct* area = FocusedArea();
    if (!area)
        return;
    PriceLevelChangeStruct record;
    InitNewPriceLevelChangeRecord(record, plcs_);
    if (record.ID == 0)
        return;
    record.AreaID = area->ID;
    plcs_->AddRecord(&record);
    plcRows_.push_back(record.ID);
    plcGrid_->RefreshGrid();
    FocusGridCell(*plcGrid_, int(plcRows_.size()) - 1, true);
}

void TfrmArea::AddKeypadChange()
{
    AreaStruct* area = FocusedArea();
    if (!area)
        return;
    KeypadChangeStruct record;
    InitNewKeypadChangeRecord(record, kpcs_);
    if (record.ID == 0)
        return;
    record.AreaID = area->ID;
    kpcs_->AddRecord(&record);
    kpcRows_.push_back(record.ID);
    kpcGrid_->RefreshGrid();
    FocusGridCell(*kpcGrid_, int(kpcRows_.size()) - 1, true);
}

void TfrmArea::DeletePriceLevelChange()
{
    DeleteSchedule(false);
}

void TfrmArea::DeleteKeypadChange()
{
    DeleteSchedule(true);
}

// The record stays with id 0 and marked, so OK knows a schedule deleted while active.
void TfrmArea::DeleteSchedule(bool keypad)
{
    TDevExQuantumGridDirector* grid = keypad ? kpcGrid_.get() : plcGrid_.get();
    std::vector<quint16>& rows = keypad ? kpcRows_ : plcRows_;
    const int row = grid ? grid->SelectedIndex() : -1;
    if (row < 0 || row >= int(rows.size()))
        return;
    if (char* r = (keypad ? kpcs_ : plcs_)->FindRecord(rows[std::size_t(row)])) {
        auto* s = reinterpret_cast<PriceLevelChangeStruct*>(r); // bytes 0-24 shared
        s->ID = 0;
        s->Changed = 1;
    }
    rows.erase(rows.begin() + row);
    grid->RefreshGrid();
}

} // namespace bv
