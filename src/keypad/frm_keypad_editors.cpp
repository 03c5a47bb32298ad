// The key data and key option editors of the report, table, clock-in, multi-PLU, category,
// multi-media and group-print pages, and the table-indexing question of the split-table key.

#include "keypad/frm_keypad.h"

#include "core/activity_log.h"
#include "core/file_helpers.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "keypad/form_helpers.h"
#include "core/settings_record.h"
#include "keypad/key_types.h"
#include "keypad/list_items.h"
#include "platform/text8.h"
#include "ui/attached_data.h"

#include <QCheckBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace bv {

namespace {

using keypad_form::Tr;

using keypad_form::Named;

constexpr quint16 kNoPLU = 60000;
constexpr quint16 kNoMedia = 0xFFFF;

// The nine 16-bit slots a multi-PLU or multi-media key keeps in its prompt bytes.
void WriteSlots(KeypadKeyStruct& key, const std::vector<quint16>& values, quint16 empty)
{
    for (int i = 0; i < 9; ++i) {
        const quint16 v = i < int(values.size()) ? values[std::size_t(i)] : empty;
        std::memcpy(key.Prompt + 2 * i, &v, 2);
    }
}

std::vector<int> Ids(const QListWidget* list)
{
    std::vector<int> ids;
    for (int i = 0; i < list->count(); ++i)
        ids.push_back(ItemId(list, i));
    return ids;
}

// Table options: id, prompt prefix.
const std::pair<const char*, const char*> kTableOptions[] = {
    {" <None>", ""}, {"Bistro table", "*"}, {"Table assign", "@"}, {"Clerk name on table list", " "},
    {"Table by Clerk", "!"}, {"Split Table Item", "#"}, {"Table name search", ""}};

} // namespace

void TfrmKeypad::BuildEditors()
{
    auto form = [this](int p) { return static_cast<QFormLayout*>(pages[std::size_t(p)]->layout()); };
    auto page = [this](int p) { return pages[std::size_t(p)]; };
    // Stored and report keys.
    cbxSKeyReports = Named(new QComboBox(page(kpStored)), "cbxSKeyReports");
    rdbSKeyYesterday = Named(new QRadioButton(QStringLiteral("Yesterday"), page(kpStored)), "rdbSKeyYesterday");
    rdbSKeyToday = Named(new QRadioButton(QStringLiteral("Today"), page(kpStored)), "rdbSKeyToday");
    rdbSKeyCurrent = Named(new QRadioButton(QStringLiteral("Current"), page(kpStored)), "rdbSKeyCurrent");
    rdbSKeyPrevious = Named(new QRadioButton(QStringLiteral("Previous"), page(kpStored)), "rdbSKeyPrevious");
    auto* start = new QWidget(page(kpStored));
    auto* startRow = new QHBoxLayout(start);
    startRow->setContentsMargins(0, 0, 0, 0);
    startRow->addWidget(rdbSKeyYesterday);
    startRow->addWidget(rdbSKeyToday);
    auto* shift = new QWidget(page(kpStored));
    auto* shiftRow = new QHBoxLayout(shift);
    shiftRow->setContentsMargins(0, 0, 0, 0);
    shiftRow->addWidget(rdbSKeyCurrent);
    shiftRow->addWidget(rdbSKeyPrevious);
    rdbSKeyYesterday->setChecked(true);
    rdbSKeyCurrent->setChecked(true);
    form(kpStored)->addRow(QStringLiteral("Default start"), start);
    form(kpStored)->addRow(QStringLiteral("Shift"), shift);
    form(kpStored)->addRow(QStringLiteral("Report types"), cbxSKeyReports);
    connect(cbxSKeyReports, &QComboBox::activated, this, [this] { cbxSKeyReportsChange(); });

    // Table keys.
    edtTableDis = Named(new QLineEdit(page(kpTable)), "edtTableDis");
    edtTableDis->setMaxLength(40);
    cbxTableOptions = Named(new QComboBox(page(kpTable)), "cbxTableOptions");
    form(kpTable)->addRow(QStringLiteral("D&isplay"), edtTableDis);
    form(kpTable)->addRow(QStringLiteral("&Options"), cbxTableOptions);
    connect(edtTableDis, &QLineEdit::textChanged, this, [this] { edtTableDisChange(); });
    connect(cbxTableOptions, &QComboBox::activated, this, [this] { cbxTableOptionsChange(); });

    // Clock in.
    cbxClockOnData = Named(new QComboBox(page(kpClockOn)), "cbxClockOnData");
    edtClockOnDis = Named(new QLineEdit(page(kpClockOn)), "edtClockOnDis");
    edtClockOnDis->setMaxLength(40);
    form(kpClockOn)->addRow(QStringLiteral("D&isplay"), edtClockOnDis);
    form(kpClockOn)->addRow(QStringLiteral("Job code"), cbxClockOnData);
    connect(cbxClockOnData, &QComboBox::activated, this, [this] { cbxClockOnDataChange(); });
    connect(edtClockOnDis, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (KeypadKeyStruct* key = Key()) {
            SetKeyPrompt(*key, t);
            MarkChanged();
        }
    });

    // Multi PLU.
    cbxMulitPLUCatFilter = Named(new QComboBox(page(kpMultiPLU)), "cbxMulitPLUCatFilter");
    ltbMPLUAvailable = Named(new QListWidget(page(kpMultiPLU)), "ltbMPLUAvailable");
    ltbMPLUSelected = Named(new QListWidget(page(kpMultiPLU)), "ltbMPLUSelected");
    bbnMPLUAdd = Named(new QPushButton(QStringLiteral(">"), page(kpMultiPLU)), "bbnMPLUAdd");
    bbnMPLURemove = Named(new QPushButton(QStringLiteral("<"), page(kpMultiPLU)), "bbnMPLURemove");
    chbMPLUAlphaSort = Named(new QCheckBox(QStringLiteral("Sort alphabetically"), page(kpMultiPLU)), "chbMPLUAlphaSort");
    for (QListWidget* l : {ltbMPLUAvailable, ltbMPLUSelected})
        l->setMaximumHeight(90);
    form(kpMultiPLU)->addRow(QStringLiteral("Category"), cbxMulitPLUCatFilter);
    form(kpMultiPLU)->addRow(ltbMPLUAvailable);
    form(kpMultiPLU)->addRow(bbnMPLUAdd, bbnMPLURemove);
    form(kpMultiPLU)->addRow(ltbMPLUSelected);
    form(kpMultiPLU)->addRow(chbMPLUAlphaSort);
    connect(cbxMulitPLUCatFilter, &QComboBox::activated, this, [this](int index) {
        if (KeypadKeyStruct* key = Key())
            key->Amount = ItemId(cbxMulitPLUCatFilter, index);
        FillPLUList(ltbMPLUAvailable, ItemId(cbxMulitPLUCatFilter, index));
        ltbMPLUAvailable->setCurrentRow(0);
    });
    connect(bbnMPLUAdd, &QPushButton::clicked, this, [this] { MultiPLUAdd(); });
    connect(ltbMPLUAvailable, &QListWidget::itemDoubleClicked, this, [this] { MultiPLUAdd(); });
    connect(bbnMPLURemove, &QPushButton::clicked, this, [this] { MultiPLURemove(); });
    connect(ltbMPLUSelected, &QListWidget::itemDoubleClicked, this, [this] { MultiPLURemove(); });
    connect(chbMPLUAlphaSort, &QCheckBox::toggled, this, [this](bool on) {
        if (KeypadKeyStruct* key = Key(); key && !Loading()) {
            key->Data = on ? 1 : 0;
            MarkChanged();
        }
    });

    // Category keys.
    edtCategory = Named(new QLineEdit(page(kpCategory)), "edtCategory");
    edtCategory->setMaxLength(40);
    clbCategory = Named(new QListWidget(page(kpCategory)), "clbCategory");
    clbCategory->setMaximumHeight(110);
    cbxCatOptions = Named(new QComboBox(page(kpCategory)), "cbxCatOptions");
    chbCategoryAlphaSearch = Named(new QCheckBox(QStringLiteral("Alpha search"), page(kpCategory)), "chbCategoryAlphaSearch");
    chbCategoryAlphaSort = Named(new QCheckBox(QStringLiteral("Sort alphabetically"), page(kpCategory)), "chbCategoryAlphaSort");
    form(kpCategory)->addRow(QStringLiteral("D&isplay"), edtCategory);
    form(kpCategory)->addRow(clbCategory);
    form(kpCategory)->addRow(QStringLiteral("Options"), cbxCatOptions);
    form(kpCategory)->addRow(chbCategoryAlphaSearch);
    form(kpCategory)->addRow(chbCategoryAlphaSort);
    AddComboItem(cbxCatOptions, QStringLiteral("Display all"), 0, 0, 0);
    AddComboItem(cbxCatOptions, QStringLiteral("Display active"), 1, 0, 0);
    connect(clbCategory, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { clbCategoryClickCheck(item); });
    connect(edtCategory, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (KeypadKeyStruct* key = Key(); key && !Loading())
            SetKeyPrompt(*key, t);
    });
    connect(cbxCatOptions, &QComboBox::activated, this, [this](int index) {
        if (KeypadKeyStruct* key = Key()) {
            key->Amount = (key->Amount & 0xFF00) | (ItemId(cbxCatOptions, index) & 0xFF);
            MarkChanged();
        }
    });
    connect(chbCategoryAlphaSearch, &QCheckBox::toggled, this, [this](bool on) {
        if (KeypadKeyStruct* key = Key(); key && !Loading()) {
            key->Amount = (key->Amount & 0xFF) | (on ? 0x0100 : 0);
            MarkChanged();
        }
    });
    connect(chbCategoryAlphaSort, &QCheckBox::toggled, this, [this](bool on) {
        if (KeypadKeyStruct* key = Key(); key && !Loading()) {
            key->Data = on ? 1 : 0;
            MarkChanged();
        }
    });

    // Multi media.
    rdbMMediaNormal = Named(new QRadioButton(QStringLiteral("&Normal"), page(kpMultiMedia)), "rdbMMediaNormal");
    rdbMMediaStock = Named(new QRadioButton(QStringLiteral("&Stock"), page(kpMultiMedia)), "rdbMMediaStock");
    ltbMMediaAvailNormal = Named(new QListWidget(page(kpMultiMedia)), "ltbMMediaAvailNormal");
    ltbMMediaAvailStock = Named(new QListWidget(page(kpMultiMedia)), "ltbMMediaAvailStock");
    ltbMMediaSelected = Named(new QListWidget(page(kpMultiMedia)), "ltbMMediaSelected");
    bbnMMediaAdd = Named(new QPushButton(QStringLiteral(">"), page(kpMultiMedia)), "bbnMMediaAdd");
    bbnMMediaRemove = Named(new QPushButton(QStringLiteral("<"), page(kpMultiMedia)), "bbnMMediaRemove");
    cbxMMediaOptions = Named(new QComboBox(page(kpMultiMedia)), "cbxMMediaOptions");
    for (QListWidget* l : {ltbMMediaAvailNormal, ltbMMediaAvailStock, ltbMMediaSelected})
        l->setMaximumHeight(80);
    form(kpMultiMedia)->addRow(rdbMMediaNormal, rdbMMediaStock);
    form(kpMultiMedia)->addRow(ltbMMediaAvailNormal);
    form(kpMultiMedia)->addRow(ltbMMediaAvailStock);
    form(kpMultiMedia)->addRow(bbnMMediaAdd, bbnMMediaRemove);
    form(kpMultiMedia)->addRow(QStringLiteral("Selected Medias"), ltbMMediaSelected);
    form(kpMultiMedia)->addRow(QStringLiteral("Options"), cbxMMediaOptions);
    AddComboItem(cbxMMediaOptions, QStringLiteral("Media"), 0, 0, 0);
    AddComboItem(cbxMMediaOptions, QStringLiteral("Fast Media"), 1, 0, 0);
    rdbMMediaNormal->setChecked(true);
    ltbMMediaAvailStock->hide();
    auto showAvailable = [this] {
        ltbMMediaAvailNormal->setVisible(rdbMMediaNormal->isChecked());
        ltbMMediaAvailStock->setVisible(rdbMMediaStock->isChecked());
    };
    connect(rdbMMediaNormal, &QRadioButton::toggled, this, showAvailable);
    connect(bbnMMediaAdd, &QPushButton::clicked, this, [this] { MultiMediaAdd(); });
    connect(ltbMMediaAvailNormal, &QListWidget::itemDoubleClicked, this, [this] { MultiMediaAdd(); });
    connect(ltbMMediaAvailStock, &QListWidget::itemDoubleClicked, this, [this] { MultiMediaAdd(); });
    connect(bbnMMediaRemove, &QPushButton::clicked, this, [this] { MultiMediaRemove(); });
    connect(ltbMMediaSelected, &QListWidget::itemDoubleClicked, this, [this] { MultiMediaRemove(); });
    connect(cbxMMediaOptions, &QComboBox::activated, this, [this](int index) {
        if (KeypadKeyStruct* key = Key()) {
            key->Data = ItemId(cbxMMediaOptions, index);
            MarkChanged();
        }
    });

    // Option words: a user's change stores the item's number.
    auto optionCombo = [&](int p, const char* name, const char* label, std::initializer_list<std::pair<int, const char*>> items,
                           bool dataWord) {
        auto* c = Named(new QComboBox(page(p)), name);
        form(p)->addRow(QString::fromLatin1(label), c);
        for (const auto& [id, text] : items)
            AddComboItem(c, id == 0 && std::strcmp(text, " <None>") == 0 ? Tr(text) : QString::fromLatin1(text), id, 0, 0);
        connect(c, &QComboBox::activated, this, [this, c, dataWord](int index) {
            if (KeypadKeyStruct* key = Key()) {
                if (dataWord)
                    key->Data2 = quint16(ItemId(c, index));
                else
                    key->Data = ItemId(c, index);
                MarkChanged();
            }
        });
        return c;
    };
    cbxCOptions = optionCombo(kpCItem, "cbxCOptions", "&Options",
                              {{0, " <None>"}, {1, "Credit select item"}, {2, "Credit one of the select item"}}, false);
    cbxLoyaltyOptions = optionCombo(kpLoyalty, "cbxLoyaltyOptions", "&Options", {{0, " <None>"}, {1, "Index list"}}, false);
    cbxABCPOptions = optionCombo(kpAccBCPBC, "cbxABCPOptions", "&Options",
                                 {{0, " <None>"}, {2, "Print transfer to all"}, {3, "Print transfer to journal"}}, true);
    edtLoyaltyDis = Named(new QLineEdit(page(kpLoyalty)), "edtLoyaltyDis");
    edtLoyaltyDis->setMaxLength(40);
    form(kpLoyalty)->insertRow(0, QStringLiteral("D&isplay prompt"), edtLoyaltyDis);
    connect(edtLoyaltyDis, &QLineEdit::textEdited, this, [this](const QString& t) {
        KeypadKeyStruct* key = Key();
        if (!key)
            return;
        SetKeyPrompt(*key, t);
        // The number the prompt starts with is the key's data; a prompt without one keeps it.
        int digits = 0;
        while (digits < t.size() && t.at(digits).isDigit())
            ++digits;
        bool ok = false;
        const uint n = t.left(digits).toUInt(&ok);
        if (ok && n <= 0xFFFF)
            key->Data2 = quint16(n);
        MarkChanged();
    });
    chbModifierCatInd = Named(new QCheckBox(QStringLiteral("&Category Independent"), page(kpModKey)), "chbModifierCatInd");
    form(kpModKey)->addRow(chbModifierCatInd);
    chkScrollSales = Named(new QCheckBox(QStringLiteral("Scroll back sales"), page(kpNext)), "chkScrollSales");
    form(kpNext)->addRow(chkScrollSales);
    connect(chbModifierCatInd, &QCheckBox::clicked, this, [this](bool on) {
        if (KeypadKeyStruct* key = Key()) {
            key->Data = on ? 1 : 0;
            MarkChanged();
        }
    });
    connect(chkScrollSales, &QCheckBox::clicked, this, [this](bool on) {
        if (KeypadKeyStruct* key = Key()) {
            key->Data = on ? 0 : 1;
            MarkChanged();
        }
    });

    cbxPLOptions = optionCombo(kpPriceLevel, "cbxPLOptions", "&Options",
                               {{0, " <None>"}, {1, "Add active item"}, {2, "Clear & Add active item"}}, false);
    cbxPJPrintGroup = optionCombo(kpPJournal, "cbxPJPrintGroup", "Print &Group", {}, true);
    chbMKPauseUserInput = Named(new QCheckBox(QStringLiteral("Pause for user &input"), page(kpMultiKey)), "chbMKPauseUserInput");
    form(kpMultiKey)->addRow(chbMKPauseUserInput);
    connect(chbMKPauseUserInput, &QCheckBox::clicked, this, [this](bool on) {
        if (KeypadKeyStruct* key = Key()) {
            key->Data = on ? 1 : 0;
            MarkChanged();
        }
    });
    // The fast-product key's category filter: kept in its option word, the PLU list refilled.
    cbxFProdCategoryFilter = Named(new QComboBox(page(kpFProduct)), "cbxFProdCategoryFilter");
    form(kpFProduct)->insertRow(0, QStringLiteral("Category"), cbxFProdCategoryFilter);
    connect(cbxFProdCategoryFilter, &QComboBox::activated, this, [this](int index) {
        KeypadKeyStruct* key = Key();
        const int id = ItemId(cbxFProdCategoryFilter, index);
        if (!key || id == key->Data)
            return;
        key->Data = id;
        FillPLUList(ltbFProdPLU, id);
        if (ltbFProdPLU->count() > 0) {
            ltbFProdPLU->setCurrentRow(0);
            emit ltbFProdPLU->itemClicked(ltbFProdPLU->item(0));
        }
    });

    // Location assign, upsize, custom key.
    cbxAreaAssign = Named(new QComboBox(page(kpAreaAssign)), "cbxAreaAssign");
    edtAreaAssign = Named(new QLineEdit(page(kpAreaAssign)), "edtAreaAssign");
    edtAreaAssign->setMaxLength(40);
    form(kpAreaAssign)->addRow(QStringLiteral("D&isplay"), edtAreaAssign);
    form(kpAreaAssign)->addRow(QStringLiteral("Location"), cbxAreaAssign);
    connect(cbxAreaAssign, &QComboBox::activated, this, [this](int index) {
        if (KeypadKeyStruct* key = Key()) {
            key->Data2 = quint16(ItemId(cbxAreaAssign, index));
            edtAreaAssign->setText(cbxAreaAssign->itemText(index));
            SetKeyPrompt(*key, cbxAreaAssign->itemText(index));
            MarkChanged();
        }
    });
    cbxUpsizeOffset = Named(new QComboBox(page(kpUpSize)), "cbxUpsizeOffset");
    form(kpUpSize)->addRow(QStringLiteral("Upsize"), cbxUpsizeOffset);
    connect(cbxUpsizeOffset, &QComboBox::activated, this, [this](int index) {
        if (KeypadKeyStruct* key = Key()) {
            key->Data2 = quint16(ItemId(cbxUpsizeOffset, index));
            MarkChanged();
        }
    });
    auto customEdit = [&](const char* name, const char* label) {
        auto* e = Named(new QLineEdit(page(kpCustomKey)), name);
        e->setMaxLength(40);
        form(kpCustomKey)->addRow(QString::fromLatin1(label), e);
        return e;
    };
    edtCustomKeyDis = customEdit("edtCustomKeyDis", "D&isplay prompt");
    edtCustomKeyType = customEdit("edtCustomKeyType", "Key type");
    edtCustomKeyData = customEdit("edtCustomKeyData", "Key data");
    for (QLineEdit* e : {edtAreaAssign, edtCustomKeyDis})
        connect(e, &QLineEdit::textEdited, this, [this](const QString& t) {
            if (KeypadKeyStruct* key = Key()) {
                SetKeyPrompt(*key, t);
                MarkChanged();
            }
        });
    // A text that is no 16-bit number leaves the value as it was.
    connect(edtCustomKeyType, &QLineEdit::textEdited, this, [this](const QString& t) {
        bool ok = false;
        const uint n = t.toUInt(&ok);
        if (KeypadKeyStruct* key = Key(); key && ok && n <= 0xFFFF) {
            key->Data = qint32((quint32(key->Data) & 0xFFFF0000u) | n);
            MarkChanged();
        }
    });
    connect(edtCustomKeyData, &QLineEdit::textEdited, this, [this](const QString& t) {
        bool ok = false;
        const uint n = t.toUInt(&ok);
        if (KeypadKeyStruct* key = Key(); key && ok && n <= 0xFFFF) {
            key->Data2 = quint16(n);
            MarkChanged();
        }
    });

    // Group print.
    clbGroupPrint = Named(new QListWidget(page(kpGroupPrint)), "clbGroupPrint");
    form(kpGroupPrint)->addRow(QStringLiteral("Print groups"), clbGroupPrint);
    connect(clbGroupPrint, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { clbGroupPrintClick(item); });
}

void TfrmKeypad::FillEditorLists()
{
    UpdateTableOptionItems();
    SetJobCodes(LoadJobCodes(QStringLiteral("Kestrum32DB")));
    cbxMulitPLUCatFilter->clear();
    AddComboItem(cbxMulitPLUCatFilter, QStringLiteral("<All>"), 0, 0, 0);
    AddComboItem(cbxFProdCategoryFilter, QStringLiteral("<All>"), 0, 0, 0);
    const QSignalBlocker block(clbCategory);
    clbCategory->clear();
    if (ListStruct* categories = Tables().Categories)
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, categories);) {
            const auto* category = reinterpret_cast<const CategoryStruct*>(r);
            if (category->ID == 0)
                continue;
            const QString name = ReadField(category->Name);
            AddComboItem(cbxMulitPLUCatFilter, name, category->ID, 0, 0);
            AddComboItem(cbxFProdCategoryFilter, name, category->ID, 0, 0);
            AddCxListBoxItem(clbCategory, name, category->ID, 0, 0, 0);
            QListWidgetItem* item = clbCategory->item(clbCategory->count() - 1);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    FillPLUList(ltbMPLUAvailable, 0);
    for (int i = 0; i < ltbFMediaNormal->count(); ++i)
        if (ItemId(ltbFMediaNormal, i) != 0)
            AddCxListBoxItem(ltbMMediaAvailNormal, ltbFMediaNormal->item(i)->text(), ItemId(ltbFMediaNormal, i), 0, 0, 0);
    for (int i = 0; i < ltbFMediaStock->count(); ++i)
        if (ItemId(ltbFMediaStock, i) != 0)
            AddCxListBoxItem(ltbMMediaAvailStock, ltbFMediaStock->item(i)->text(), ItemId(ltbFMediaStock, i), 0, 0, 0);
    // The print groups are the product groups: a port prints a group, a key names groups by number.
    std::vector<std::pair<int, QString>> groups;
    if (ListStruct* table = Tables().Groups)
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, table);) {
            const auto* group = reinterpret_cast<const GroupStruct*>(r);
            if (group->ID != 0)
                groups.emplace_back(group->ID, ReadField(group->Name));
        }
    SetPrintGroups(groups);
    AddComboItem(cbxAreaAssign, Tr("Enter location #"), 0, 0, 0);
    if (ListStruct* areas = Tables().Areas)
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, areas);) {
            const auto* area = reinterpret_cast<const AreaStruct*>(r);
            if (area->ID != 0)
                AddComboItem(cbxAreaAssign, ReadField(area->Name) + QStringLiteral(" {") + QString::number(area->ID) + QLatin1Char('}'),
                             65024 + area->ID, 0, 0);
        }
    if (ListStruct* upsizes = Tables().Upsizes)
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, upsizes);) {
            const auto* upsize = reinterpret_cast<const UpsizeStruct*>(r);
            if (upsize->ID != 0)
                AddComboItem(cbxUpsizeOffset, ReadField(upsize->Name), upsize->ID, 0, 0);
        }
    if (cbxUpsizeOffset->count() == 0)
        AddComboItem(cbxUpsizeOffset, Tr(" <None>"), 0, 0, 0);
}

// The local store's job codes (ID, Name; the name cut to 32 characters); none when the store is
// not open or has no such table.
std::vector<std::pair<int, QString>> LoadJobCodes(const QString& connection)
{
    std::vector<std::pair<int, QString>> codes;
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!db.isOpen())
        return codes;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select ID, Name from JobCode order by ID"))) {
        LogActivity(QStringLiteral("Unable to read the job codes: %1").arg(q.lastError().text()));
        return codes;
    }
    while (q.next())
        if (const int id = q.value(0).toInt(); id != 0)
            codes.emplace_back(id, q.value(1).toString().left(32));
    return codes;
}

void TfrmKeypad::SetJobCodes(const std::vector<std::pair<int, QString>>& codes)
{
    cbxClockOnData->clear();
    for (const auto& [id, name] : codes)
        if (id != 0)
            AddComboItem(cbxClockOnData, name.left(32), id, 0, 0);
    AddComboItem(cbxClockOnData, QLatin1Char('<') + Tr("Default") + QLatin1Char('>'), 0, 0, 0);
}

void TfrmKeypad::SetPrintGroups(const std::vector<std::pair<int, QString>>& groups)
{
    const QSignalBlocker block(clbGroupPrint);
    clbGroupPrint->clear();
    cbxPJPrintGroup->clear();
    for (const auto& [id, name] : groups)
        AddComboItem(cbxPJPrintGroup, name + QStringLiteral(" {") + QString::number(id) + QLatin1Char('}'), id, 0, 0);
    AddComboItem(cbxPJPrintGroup, QLatin1Char('<') + Tr("All") + QLatin1Char('>'), 0, 0, 0);
    for (const auto& [id, name] : groups) {
        AddCxListBoxItem(clbGroupPrint, name + QStringLiteral(" {") + QString::number(id) + QLatin1Char('}'), id, 0, 0, 0);
        QListWidgetItem* item = clbGroupPrint->item(clbGroupPrint->count() - 1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// ---- Showing a key in the editors ----

void TfrmKeypad::ShowEditors(const KeypadKeyStruct& key)
{
    const int type = key.Type;
    switch (KeyTypePage(type)) {
    case kpStored: SetupReportPage(type); break;
    case kpTable: {
        UpdateTableOptionItems();
        const QString prompt = KeyPrompt(key);
        int option = 0;
        if (key.Data2 == 6)
            option = 6;
        else
            for (int i = 1; i <= 5; ++i)
                if (!prompt.isEmpty() && prompt.startsWith(QString::fromLatin1(kTableOptions[i].second)))
                    option = i;
        cbxTableOptions->setCurrentIndex(std::max(0, FindComboObject(cbxTableOptions, option)));
        const QString prefix = QString::fromLatin1(kTableOptions[option].second);
        edtTableDis->setText(prompt.mid(prefix.size()));
        break;
    }
    case kpClockOn:
        edtClockOnDis->setText(KeyPrompt(key));
        cbxClockOnData->setCurrentIndex(
            std::max(0, FindComboObject(cbxClockOnData, key.Data2 == 65529 ? 0 : int(key.Data2) - 65024)));
        break;
    case kpMultiPLU: {
        chbMPLUAlphaSort->setChecked(key.Data != 0);
        ltbMPLUSelected->clear();
        std::vector<quint16> plus{key.Data2};
        for (int i = 0; i < 9; ++i) {
            quint16 v;
            std::memcpy(&v, key.Prompt + 2 * i, 2);
            plus.push_back(v);
        }
        for (quint16 plu : plus)
            if (plu != kNoPLU && plu != 0)
                if (const int row = FindListBoxObject(ltbMPLUAvailable, plu); row >= 0 && ItemId(ltbMPLUAvailable, row) == plu)
                    AddCxListBoxItem(ltbMPLUSelected, ltbMPLUAvailable->item(row)->text(), plu, 0, 0, 0);
        bbnMPLUAdd->setEnabled(ltbMPLUSelected->count() < 9);
        break;
    }
    case kpCategory:
        edtCategory->setText(KeyPrompt(key));
        cbxCatOptions->setCurrentIndex(std::max(0, FindComboObject(cbxCatOptions, key.Amount & 0xFF)));
        chbCategoryAlphaSearch->setChecked((key.Amount & 0xFF00) != 0);
        chbCategoryAlphaSort->setChecked(key.Data != 0);
        ShowCategoryPair(key.Data2);
        break;
    case kpMultiMedia: {
        ltbMMediaSelected->clear();
        std::vector<quint16> medias{key.Data2};
        for (int i = 0; i < 9; ++i) {
            quint16 v;
            std::memcpy(&v, key.Prompt + 2 * i, 2);
            medias.push_back(v);
        }
        for (quint16 media : medias)
            if (media != kNoMedia)
                for (QListWidget* list : {ltbMMediaAvailNormal, ltbMMediaAvailStock})
                    if (const int row = FindListBoxObject(list, media); row >= 0 && ItemId(list, row) == media)
                        AddCxListBoxItem(ltbMMediaSelected, list->item(row)->text(), media, 0, 0, 0);
        cbxMMediaOptions->setCurrentIndex(std::max(0, FindComboObject(cbxMMediaOptions, key.Data)));
        bbnMMediaAdd->setEnabled(ltbMMediaSelected->count() < 9);
        break;
    }
    case kpCItem: cbxCOptions->setCurrentIndex(std::max(0, FindComboObject(cbxCOptions, key.Data))); break;
    case kpLoyalty:
        edtLoyaltyDis->setText(KeyPrompt(key));
        cbxLoyaltyOptions->setCurrentIndex(std::max(0, FindComboObject(cbxLoyaltyOptions, key.Data)));
        break;
    case kpAccBCPBC:
        cbxABCPOptions->setVisible(type == 254);
        cbxABCPOptions->setCurrentIndex(std::max(0, FindComboObject(cbxABCPOptions, key.Data2)));
        break;
    case kpModKey: chbModifierCatInd->setChecked(key.Data == 1); break;
    case kpAreaAssign:
        edtAreaAssign->setText(KeyPrompt(key));
        cbxAreaAssign->setCurrentIndex(std::max(0, FindComboObject(cbxAreaAssign, key.Data2)));
        break;
    case kpMultiKey: chbMKPauseUserInput->setChecked(key.Data != 0); break;
    case kpPriceLevel: cbxPLOptions->setCurrentIndex(std::max(0, FindComboObject(cbxPLOptions, key.Data))); break;
    case kpPJournal: cbxPJPrintGroup->setCurrentIndex(std::max(0, FindComboObject(cbxPJPrintGroup, key.Data2))); break;
    case kpFProduct: cbxFProdCategoryFilter->setCurrentIndex(std::max(0, FindComboObject(cbxFProdCategoryFilter, key.Data))); break;
    case kpUpSize: cbxUpsizeOffset->setCurrentIndex(std::max(0, FindComboObject(cbxUpsizeOffset, key.Data2))); break;
    case kpCustomKey:
        edtCustomKeyDis->setText(KeyPrompt(key));
        edtCustomKeyType->setText(QString::number(key.Data & 0xFFFF));
        edtCustomKeyData->setText(QString::number(key.Data2));
        break;
    case kpNext: chkScrollSales->setChecked(key.Data == 0); break;
    case kpGroupPrint: {
        const QSignalBlocker block(clbGroupPrint);
        for (int i = 0; i < clbGroupPrint->count(); ++i) {
            const int n = ItemId(clbGroupPrint, i);
            clbGroupPrint->item(i)->setCheckState(n > 0 && n < 41 && key.Prompt[n] == '^' ? Qt::Checked : Qt::Unchecked);
        }
        break;
    }
    default: break;
    }
    if (type == 248 && !AskTableIndexing(1))
        return;
}

// ---- Reports ----

void TfrmKeypad::SetupReportPage(int type)
{
    cbxSKeyReports->clear();
    const bool reports = type == 257 || type == 258 || type == 260;
    const bool stored = type == 14 || type == 22 || type == 23;
    if (!reports && !stored)
        return;
    edtSKeyID->setVisible(stored);
    for (QWidget* w : {static_cast<QWidget*>(cbxSKeyReports), rdbSKeyYesterday->parentWidget(), rdbSKeyCurrent->parentWidget()})
        w->setVisible(reports);
    if (!reports)
        return;
    const std::pair<const char*, int> entries[] = {
        {"Clerk", 1},         {"Location", 2},        {"System", 3},        {"Clerk hours", 11}, {"Clerk media", 12},
        {"Location hours", 13}, {"Location media", 14}, {"System hours", 15}, {"System media", 16},
        {"Clock in/Clock off", 21}, {"Labour %", 22},  {"Overtime", 23},     {"Clocked in", 24}};
    for (const auto& [text, id] : entries)
        AddComboItem(cbxSKeyReports, Tr(text), id, 0, 0);
    cbxSKeyReports->setCurrentIndex(-1);
}

void TfrmKeypad::cbxSKeyReportsChange()
{
    KeypadKeyStruct* key = Key();
    const int index = cbxSKeyReports->currentIndex();
    if (!key || index < 0)
        return;
    const quint16 before = key->Data2;
    edtStored->setText(cbxSKeyReports->itemText(index));
    SetKeyPrompt(*key, cbxSKeyReports->itemText(index));
    const int id = ItemId(cbxSKeyReports, index);
    if (id >= 1 && id <= 3)
        key->Data2 = quint16(65520 - id);
    else if (id >= 21 && id <= 24)
        key->Data2 = quint16(65492 - (id - 21));
    else if (id >= 11 && id <= 16)
        key->Data2 = quint16(65516 - (id - 11) - (rdbSKeyToday->isChecked() ? 6 : 0) - (rdbSKeyPrevious->isChecked() ? 12 : 0));
    if (key->Data2 != before)
        MarkChanged();
}

// ---- Tables ----

void TfrmKeypad::UpdateTableOptionItems()
{
    const bool touch = current_->Kind == 7;
    if (cbxTableOptions->count() == 0)
        for (int i = 0; i <= 4; ++i)
            AddComboItem(cbxTableOptions, i == 0 ? Tr(kTableOptions[0].first) : QString::fromLatin1(kTableOptions[i].first), i, 0, 0);
    if (touch && FindComboObject(cbxTableOptions, 5) < 0) {
        AddComboItem(cbxTableOptions, QString::fromLatin1(kTableOptions[5].first), 5, 0, 0);
        AddComboItem(cbxTableOptions, QString::fromLatin1(kTableOptions[6].first), 6, 0, 0);
    } else if (!touch) {
        for (int id : {6, 5})
            if (const int i = FindComboObject(cbxTableOptions, id); i > 0)
                cbxTableOptions->removeItem(i);
    }
}

void TfrmKeypad::edtTableDisChange()
{
    KeypadKeyStruct* key = Key();
    const int index = cbxTableOptions->currentIndex();
    if (!key || index < 0 || Loading())
        return;
    const int option = ItemId(cbxTableOptions, index);
    if (option < 0 || option > 6)
        return;
    SetKeyPrompt(*key, (QString::fromLatin1(kTableOptions[option].second) + edtTableDis->text()).left(40));
    key->Data2 = quint16(option < 6 ? 0 : option);
    MarkChanged();
}

void TfrmKeypad::cbxTableOptionsChange()
{
    KeypadKeyStruct* key = Key();
    const int index = cbxTableOptions->currentIndex();
    if (!key || index < 0)
        return;
    const int option = ItemId(cbxTableOptions, index);
    const QString display = option == 0 ? Tr("Table number") : cbxTableOptions->itemText(index);
    const QString caption = option == 0 ? Tr("Table") : cbxTableOptions->itemText(index);
    edtTableDis->setText(display);
    edtTableDisChange();
    edtDescription->setText(caption);
    SetKeyCaption(*key, caption);
    MarkChanged();
}

bool TfrmKeypad::AskTableIndexing(int reason)
{
    SystemSettingsStruct& settings = SystemSettings();
    if (settings.TableIndexing)
        return true;
    const QString text =
        reason == 0 ? Tr("Table Indexing is required to use this feature.\n") +
                          Tr("Do you want to turn it on now? It can be disabled at any time via the System Settings.")
                    : Tr("Table Indexing has been disabled since this key was created.\n") +
                          Tr("Do you want to turn it back on now? It can be disabled at any time via the System Settings.");
    if (ShowMessageBox(text, Tr("Warning"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    settings.TableIndexing = 1;
    // Only the one field is written: the rest of the file may hold newer values of other fields.
    int handle = OpenSettingsFile(O_RDWR, ShareMode::DenyNone);
    const off_t at = off_t(offsetof(SystemSettingsStruct, TableIndexing));
    const bool written = handle >= 0 && ::pwrite(handle, &settings.TableIndexing, 1, at) == 1;
    if (handle >= 0)
        CloseFile(handle);
    if (!written) {
        LogActivity(QStringLiteral("Error: unable to write table indexing into the settings file"));
        ShowMessageBox(Tr("Table Indexing could not be saved in the settings file."), Tr("Error"), MB_OK | MB_ICONERROR);
    }
    return true;
}

// ---- Clock in ----

void TfrmKeypad::cbxClockOnDataChange()
{
    KeypadKeyStruct* key = Key();
    const int index = cbxClockOnData->currentIndex();
    if (!key || index < 0)
        return;
    const int n = ItemId(cbxClockOnData, index);
    key->Data2 = quint16(n == 0 ? 65529 : 65024 + n);
    MarkChanged();
}

// ---- Multi PLU ----

void TfrmKeypad::FillPLUList(QListWidget* list, int category)
{
    list->setUpdatesEnabled(false);
    list->clear();
    if (ListStruct* products = Tables().Products)
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, products);) {
            const auto* plu = reinterpret_cast<const ProdStruct*>(r);
            if (plu->ID != 0 && (category == 0 || plu->Category == category))
                AddCxListBoxItem(list, ReadField(plu->Name) + QStringLiteral(" {") + QString::number(plu->ID) + QLatin1Char('}'),
                                 plu->ID, 0, 0, 0);
        }
    list->setUpdatesEnabled(true);
}

bool TfrmKeypad::MoveListEntry(QListWidget* source, QListWidget* target)
{
    const int row = source->currentRow();
    if (row < 0 || target->count() >= 9)
        return false;
    const int id = ItemId(source, row);
    for (int i = 0; i < target->count(); ++i)
        if (ItemId(target, i) == id)
            return false;
    AddCxListBoxItem(target, source->item(row)->text(), id, 0, 0, 0);
    return true;
}

void TfrmKeypad::WriteMultiPLU()
{
    KeypadKeyStruct* key = Key();
    if (!key)
        return;
    std::vector<quint16> plus;
    for (int id : Ids(ltbMPLUSelected))
        plus.push_back(quint16(id));
    key->Data2 = plus.empty() ? kNoPLU : plus.front();
    WriteSlots(*key, plus.empty() ? plus : std::vector<quint16>(plus.begin() + 1, plus.end()), kNoPLU);
}

void TfrmKeypad::MultiPLUAdd()
{
    if (MoveListEntry(ltbMPLUAvailable, ltbMPLUSelected)) {
        WriteMultiPLU();
        MarkChanged();
    }
    bbnMPLUAdd->setEnabled(ltbMPLUSelected->count() < 9);
}

void TfrmKeypad::MultiPLURemove()
{
    const int row = ltbMPLUSelected->currentRow();
    if (row < 0)
        return;
    delete ltbMPLUSelected->takeItem(row);
    bbnMPLUAdd->setEnabled(ltbMPLUSelected->count() < 9);
    WriteMultiPLU();
    MarkChanged();
}

// ---- Categories ----

void TfrmKeypad::clbCategoryClickCheck(QListWidgetItem* changed)
{
    KeypadKeyStruct* key = Key();
    if (!key || Loading())
        return;
    std::vector<int> checked;
    for (int i = 0; i < clbCategory->count(); ++i)
        if (clbCategory->item(i)->checkState() == Qt::Checked)
            checked.push_back(i);
    if (checked.size() > 2) {
        // Two categories at most: the third is refused.
        const QSignalBlocker block(clbCategory);
        changed->setCheckState(Qt::Unchecked);
        return;
    }
    const int first = checked.empty() ? 0 : ItemId(clbCategory, checked[0]) & 0xFF;
    const int second = checked.size() < 2 ? 0 : ItemId(clbCategory, checked[1]) & 0xFF;
    key->Data2 = quint16(second * 256 + first);
    const QString text = checked.empty() ? Tr("Category") : clbCategory->item(checked[0])->text();
    edtCategory->setText(text);
    SetKeyPrompt(*key, text);
    edtDescription->setText(text);
    SetKeyCaption(*key, text);
    MarkChanged();
}

void TfrmKeypad::ShowCategoryPair(int data)
{
    const QSignalBlocker block(clbCategory);
    for (int i = 0; i < clbCategory->count(); ++i) {
        const int n = ItemId(clbCategory, i);
        const bool on = data != 0 && (n == (data & 0xFF) || n == ((data >> 8) & 0xFF));
        clbCategory->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

// ---- Multi media ----

void TfrmKeypad::MultiMediaAdd()
{
    KeypadKeyStruct* key = Key();
    QListWidget* source = rdbMMediaStock->isChecked() ? ltbMMediaAvailStock : ltbMMediaAvailNormal;
    if (!key || !MoveListEntry(source, ltbMMediaSelected))
        return;
    bbnMMediaAdd->setEnabled(ltbMMediaSelected->count() < 9);
    const std::vector<int> ids = Ids(ltbMMediaSelected);
    key->Data2 = quint16(ids.front());
    std::vector<quint16> rest;
    for (std::size_t i = 1; i < ids.size(); ++i)
        rest.push_back(quint16(ids[i]));
    WriteSlots(*key, rest, kNoMedia);
    MarkChanged();
}

void TfrmKeypad::MultiMediaRemove()
{
    KeypadKeyStruct* key = Key();
    const int row = ltbMMediaSelected->currentRow();
    if (!key || row < 0)
        return;
    delete ltbMMediaSelected->takeItem(row);
    bbnMMediaAdd->setEnabled(ltbMMediaSelected->count() < 9);
    const std::vector<int> ids = Ids(ltbMMediaSelected);
    key->Data2 = ids.empty() ? kNoMedia : quint16(ids.front());
    std::vector<quint16> rest;
    for (std::size_t i = 1; i < ids.size(); ++i)
        rest.push_back(quint16(ids[i]));
    WriteSlots(*key, rest, kNoMedia);
    MarkChanged();
}

// ---- Group print ----

void TfrmKeypad::clbGroupPrintClick(QListWidgetItem* item)
{
    KeypadKeyStruct* key = Key();
    if (!key || !item || Loading())
        return;
    const int n = ItemId(clbGroupPrint, clbGroupPrint->row(item));
    if (n <= 0 || n >= int(sizeof key->Prompt))
        return;
    key->Prompt[0] = '^';
    key->Prompt[n] = item->checkState() == Qt::Checked ? '^' : ' ';
}

} // namespace bv
