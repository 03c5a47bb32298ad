// The product form's Category and Group tabs: categories with their switches, links,
// group, rule and modifiers; groups with the auto sort and auto insert settings.

#include "forms/frm_plu.h"

#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/record_defaults.h"
#include "forms/frm_plu_common.h"
#include "platform/text8.h"
#include "ui/grid_director.h"
#include "ui/grid_selection.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <cstring>

namespace bv {

using namespace plu;

namespace {

constexpr int kMaxModifiers = 50;
constexpr quint32 kModifierSize = 17;
constexpr quint16 kMaxGroupId = 16;
constexpr int kMaxCategoryId = 254;

QString NoneItemText()
{
    return QStringLiteral(" ") + Tr(" <None>");
}

qint32 ComboId(const QComboBox* combo)
{
    return combo->currentIndex() < 0 ? 0 : combo->currentData().toInt();
}

void SelectComboId(QComboBox* combo, qint32 id)
{
    combo->setCurrentIndex(combo->findData(id));
}

} // namespace

void TfrmPLU::BuildCategoryTab()
{
    auto* main = new QHBoxLayout(tabCategory);
    auto* left = new QVBoxLayout;
    ggCat = Named(new TcxGrid(tabCategory), "ggCat");
    ggCat->setMinimumWidth(260);
    left->addWidget(ggCat, 1);
    auto* bar = new QHBoxLayout;
    JvXPButton3 = Named(new QPushButton(QStringLiteral("Add"), tabCategory), "JvXPButton3");
    JvXPButton4 = Named(new QPushButton(QStringLiteral("Delete"), tabCategory), "JvXPButton4");
    for (QPushButton* b : {JvXPButton3, JvXPButton4}) {
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    bar->addStretch(1);
    left->addLayout(bar);
    main->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* form = new QFormLayout;
    lblLink1 = Named(new QLabel(QStringLiteral("Link"), tabCategory), "lblLink1");
    cbxLink1 = Named(new QComboBox(tabCategory), "cbxLink1");
    lblLink2 = Named(new QLabel(QStringLiteral("Link"), tabCategory), "lblLink2");
    cbxLink2 = Named(new QComboBox(tabCategory), "cbxLink2");
    auto* lblGroup = Named(new QLabel(QStringLiteral("Gr&oup"), tabCategory), "lblGroup");
    cbxGroup = Named(new QComboBox(tabCategory), "cbxGroup");
    auto* Label2 = Named(new QLabel(QStringLiteral("&Rule"), tabCategory), "Label2");
    cbxRules = Named(new QComboBox(tabCategory), "cbxRules");
    lblLink1->setBuddy(cbxLink1);
    lblLink2->setBuddy(cbxLink2);
    lblGroup->setBuddy(cbxGroup);
    Label2->setBuddy(cbxRules);
    form->addRow(lblLink1, cbxLink1);
    form->addRow(lblLink2, cbxLink2);
    form->addRow(lblGroup, cbxGroup);
    form->addRow(Label2, cbxRules);
    right->addLayout(form);
    auto* checks = new QHBoxLayout;
    chkFractional = Named(new QCheckBox(QStringLiteral("&Fractional"), tabCategory), "chkFractional");
    chkInstruction = Named(new QCheckBox(QStringLiteral("&Instruction"), tabCategory), "chkInstruction");
    chkAutoAdd = Named(new QCheckBox(QStringLiteral("A&uto add"), tabCategory), "chkAutoAdd");
    chkNonSale = Named(new QCheckBox(QStringLiteral("&Non sale"), tabCategory), "chkNonSale");
    for (QCheckBox* c : {chkFractional, chkInstruction, chkAutoAdd, chkNonSale}) {
        checks->addWidget(c);
        connect(c, &QCheckBox::clicked, this, [this, c] { CategoryEditorChanged(c); });
    }
    right->addLayout(checks);
    for (QComboBox* c : {cbxLink1, cbxLink2, cbxGroup, cbxRules})
        connect(c, &QComboBox::activated, this, [this, c] { CategoryEditorChanged(c); });
    ggModList = Named(new TcxGrid(tabCategory), "ggModList");
    right->addWidget(ggModList, 1);
    auto* mods = new QHBoxLayout;
    JvXPButton11 = Named(new QPushButton(QStringLiteral("Add"), tabCategory), "JvXPButton11");
    JvXPButton12 = Named(new QPushButton(QStringLiteral("Default"), tabCategory), "JvXPButton12");
    JvXPButton13 = Named(new QPushButton(QStringLiteral("Delete"), tabCategory), "JvXPButton13");
    for (QPushButton* b : {JvXPButton11, JvXPButton12, JvXPButton13}) {
        b->setAutoDefault(false);
        mods->addWidget(b);
    }
    mods->addStretch(1);
    right->addLayout(mods);
    main->addLayout(right, 2);

    connect(JvXPButton3, &QPushButton::clicked, this, [this] { AddCategory(); });
    connect(JvXPButton4, &QPushButton::clicked, this, [this] { DeleteCategory(); });
    connect(JvXPButton11, &QPushButton::clicked, this, [this] { AddModifier(); });
    connect(JvXPButton12, &QPushButton::clicked, this, [this] { SetDefaultModifier(); });
    connect(JvXPButton13, &QPushButton::clicked, this, [this] { DeleteModifier(); });
    SetUpModifierGrid();
}

void TfrmPLU::BuildGroupTab()
{
    auto* main = new QVBoxLayout(tabGroup);
    ggGrp = Named(new TcxGrid(tabGroup), "ggGrp");
    main->addWidget(ggGrp, 1);
    auto* bar = new QHBoxLayout;
    JvXPButton5 = Named(new QPushButton(QStringLiteral("Add"), tabGroup), "JvXPButton5");
    JvXPButton6 = Named(new QPushButton(QStringLiteral("Delete"), tabGroup), "JvXPButton6");
    for (QPushButton* b : {JvXPButton5, JvXPButton6}) {
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    chkAutoSort = Named(new QCheckBox(QStringLiteral("Auto &sort"), tabGroup), "chkAutoSort");
    chkAutoIns = Named(new QCheckBox(QStringLiteral("&Auto insert"), tabGroup), "chkAutoIns");
    bar->addWidget(chkAutoSort);
    bar->addWidget(chkAutoIns);
    bar->addStretch(1);
    main->addLayout(bar);
    connect(JvXPButton5, &QPushButton::clicked, this, [this] { AddGroup(); });
    connect(JvXPButton6, &QPushButton::clicked, this, [this] { DeleteGroup(); });
}

// ---- The category list ----

void TfrmPLU::BuildCategoryRows()
{
    catRows_.clear();
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, categories_);)
        if (const auto* c = reinterpret_cast<const CategoryStruct*>(r); c->ID != 0)
            catRows_.push_back(c->ID);
}

void TfrmPLU::SetUpCategoryGrid()
{
    BuildCategoryRows();
    catGrid_ = std::make_unique<TDevExQuantumGridDirector>(ggCat, false);
    catGrid_->AddFieldInteger(QStringLiteral("ggCat_ID"), QStringLiteral("ID"), 40)->Editable = true;
    catGrid_->AddField(QStringLiteral("ggCat_Description"), QStringLiteral("Description"), 150, {}, 16)->Editable = true;
    catGrid_->SetOptionFooter(false);
    catGrid_->SetOptionFilterRow(false);
    catGrid_->SetOptionMultiSelect(false);
    catGrid_->AssignDataSource(
        [this](int row, int column) -> QVariant {
            if (row < 0 || row >= int(catRows_.size()))
                return {};
            const auto* c = Record<CategoryStruct>(categories_, catRows_[std::size_t(row)]);
            if (!c)
                return {};
            return column == 0 ? QVariant(int(c->ID)) : column == 1 ? QVariant(ReadField(c->Name)) : QVariant();
        },
        [this] { return int(catRows_.size()); });
    catGrid_->AssignDataUpdate([this](int row, int column, const QVariant& value) {
        if (column == 0)
            RenumberCategory(row, value.toString().trimmed().toInt());
        else if (column == 1)
            RenameCategory(row, value.toString());
    });
    catGrid_->RefreshGrid();
    catGrid_->LoadFromRegistry(LayoutKey("ggCatList"));
    connect(catGrid_->GridView()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { CategoryFocusChanged(); });
    ++loading_;
    LoadGridListSelection(*catGrid_, int(catRows_.size()), SelectionKey("ggCatList"), RegistryHive::User);
    --loading_;
}

CategoryStruct* TfrmPLU::FocusedCategory() const
{
    if (!catGrid_)
        return nullptr;
    const int row = catGrid_->SelectedIndex();
    if (row < 0 || row >= int(catRows_.size()))
        return nullptr;
    return Record<CategoryStruct>(categories_, catRows_[std::size_t(row)]);
}

void TfrmPLU::FocusCategoryRow(int row)
{
    if (catGrid_)
        FocusGridCell(*catGrid_, row, true);
}

int TfrmPLU::CategoryRow(quint16 id) const
{
    for (std::size_t i = 0; i < catRows_.size(); ++i)
        if (catRows_[i] == id)
            return int(i);
    return -1;
}

void TfrmPLU::CategoryFocusChanged()
{
    if (loading_)
        return;
    CategoryStruct* focused = FocusedCategory();
    const quint16 now = focused ? focused->ID : 0;
    if (shownCategory_ != 0 && shownCategory_ != now)
        if (auto* left = Record<CategoryStruct>(categories_, shownCategory_))
            StoreCategory(left);
    ShowCategory(focused);
}

void TfrmPLU::SetCategoryEditorsEnabled(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{ggModList, chkFractional, chkInstruction, chkAutoAdd, chkNonSale,
                                                      cbxLink1, cbxLink2, cbxGroup, cbxRules})
        w->setEnabled(on);
}

void TfrmPLU::ShowCategory(CategoryStruct* record)
{
    SetCategoryEditorsEnabled(record != nullptr);
    shownCategory_ = record ? record->ID : 0;
    if (!record) {
        modifiers_.clear();
        RefreshModifierGrid();
        return;
    }
    ++loading_;
    chkFractional->setChecked(record->Fractional != 0);
    chkAutoAdd->setChecked(record->AutoAdd != 0);
    chkInstruction->setChecked(record->Instruction != 0);
    chkNonSale->setChecked(record->NonSale != 0);
    SelectComboId(cbxGroup, record->GroupID);
    FillLink1Combo();
    SelectComboId(cbxLink1, record->Link1);
    SelectComboId(cbxRules, record->RuleNumber);
    FillLink2Combo();
    SelectComboId(cbxLink2, record->Link2);
    ApplyLink2Rule();
    modifiers_.clear();
    if (record->ModifierCount > kMaxModifiers)
        record->ModifierCount = kMaxModifiers;
    const char* tail = reinterpret_cast<const char*>(record) + sizeof(CategoryStruct);
    for (int i = 0; i < record->ModifierCount; ++i) {
        QByteArray name(tail + i * kModifierSize, kModifierSize);
        name[kModifierSize - 1] = 0;
        modifiers_.push_back(name);
    }
    --loading_;
    RefreshModifierGrid();
}

void TfrmPLU::StoreCategory(CategoryStruct* record)
{
    if (!record || record->ID == 0)
        return;
    const quint16 id = record->ID;
    const int count = std::min<int>(int(modifiers_.size()), kMaxModifiers);
    std::vector<char> bytes(categories_->StoredSize(), 0);
    std::memcpy(bytes.data(), record, sizeof(CategoryStruct));
    auto* copy = reinterpret_cast<CategoryStruct*>(bytes.data());
    copy->ModifierCount = quint16(count);
    for (int i = 0; i < count; ++i)
        std::memcpy(bytes.data() + sizeof(CategoryStruct) + i * kModifierSize, modifiers_[std::size_t(i)].constData(),
                    std::min<qsizetype>(kModifierSize, modifiers_[std::size_t(i)].size()));
    // Written over whole: names past the count are cleared.
    categories_->PutRecord(id, bytes.data(), 0, categories_->StoredSize());
}

// ---- Combos ----

void TfrmPLU::FillGroupCombo()
{
    MakeGroups();
    const qint32 keep = ComboId(cbxGroup);
    cbxGroup->clear();
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, groups_);)
        if (const auto* g = reinterpret_cast<const GroupStruct*>(r); g->ID != 0)
            cbxGroup->addItem(ReadField(g->Name), int(g->ID));
    cbxGroup->addItem(NoneItemText(), 0);
    SelectComboId(cbxGroup, keep);
}

void TfrmPLU::FillLink1Combo()
{
    const qint32 keep = ComboId(cbxLink1);
    const CategoryStruct* focused = FocusedCategory();
    const quint16 focusedId = focused ? focused->ID : 0;
    cbxLink1->clear();
    cbxLink1->addItem(NoneItemText(), 0);
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, categories_);)
        if (const auto* c = reinterpret_cast<const CategoryStruct*>(r); c->ID != 0)
            cbxLink1->addItem(QStringLiteral(" C - ") + ReadField(c->Name), int(kCategoryLinkBase + c->ID));
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, products_);)
        if (const auto* p = reinterpret_cast<const ProdStruct*>(r); p->ID != 0 && p->Category != focusedId)
            cbxLink1->addItem(ReadField(p->Name), int(p->ID));
    SelectComboId(cbxLink1, keep);
}

void TfrmPLU::FillLink2Combo()
{
    const qint32 keep = ComboId(cbxLink2);
    const qint32 link1 = ComboId(cbxLink1);
    cbxLink2->clear();
    cbxLink2->addItem(NoneItemText(), 0);
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, categories_);)
        if (const auto* c = reinterpret_cast<const CategoryStruct*>(r);
            c->ID != 0 && qint32(kCategoryLinkBase + c->ID) != link1)
            cbxLink2->addItem(QStringLiteral(" C - ") + ReadField(c->Name), int(kCategoryLinkBase + c->ID));
    SelectComboId(cbxLink2, keep);
}

void TfrmPLU::FillRuleCombo()
{
    cbxRules->clear();
    cbxRules->addItem(NoneItemText(), 0);
    cbxRules->addItem(Tr("Alcohol"), 20);
    const ListStruct* rules = rules_ ? rules_ : Tables().Rules;
    for (quint32 cursor = 0; rules && cursor < rules->Capacity();) {
        const char* r = NextRecordPtr(cursor, rules);
        if (!r)
            break;
        const auto* rule = reinterpret_cast<const RuleStruct*>(r);
        if (rule->ID != 0 && rule->Kind != 1)
            cbxRules->addItem(ReadField(rule->Name), int(rule->ID));
    }
}

void TfrmPLU::ApplyLink2Rule()
{
    const qint32 link1 = ComboId(cbxLink1);
    if (link1 >= 1 && link1 <= 19999) {
        cbxLink2->setEnabled(false);
        if (CategoryStruct* c = FocusedCategory())
            c->Link2 = 0;
        SelectComboId(cbxLink2, 0);
    } else {
        cbxLink2->setEnabled(FocusedCategory() != nullptr);
    }
}

void TfrmPLU::CategoryEditorChanged(QObject* control)
{
    CategoryStruct* c = FocusedCategory();
    if (loading_ || !c)
        return;
    auto flagIf = [&](bool differs, int mode) {
        if (!differs)
            return;
        c->Changed = 1;
        FlagTerminalsForCategories(mode);
    };
    auto checkbox = [&](QCheckBox* box, quint8& field, int mode) {
        const quint8 v = box->isChecked() ? 1 : 0;
        const bool differs = v != field;
        field = v;
        flagIf(differs, mode);
    };
    auto word = [&](QComboBox* box, quint16& field) {
        const quint16 v = quint16(ComboId(box));
        const bool differs = v != field;
        field = v;
        flagIf(differs, 0);
    };
    if (control == chkFractional)
        checkbox(chkFractional, c->Fractional, 0);
    else if (control == chkAutoAdd)
        checkbox(chkAutoAdd, c->AutoAdd, 0);
    else if (control == chkInstruction)
        checkbox(chkInstruction, c->Instruction, 2);
    else if (control == chkNonSale)
        checkbox(chkNonSale, c->NonSale, 2);
    else if (control == cbxLink1) {
        word(cbxLink1, c->Link1);
        ++loading_;
        FillLink2Combo();
        SelectComboId(cbxLink2, c->Link2);
        --loading_;
        ApplyLink2Rule();
    } else if (control == cbxLink2)
        word(cbxLink2, c->Link2);
    else if (control == cbxGroup)
        word(cbxGroup, c->GroupID);
    else if (control == cbxRules)
        word(cbxRules, c->RuleNumber);
}

// ---- Category edits ----

void TfrmPLU::RenumberCategory(int row, int newId)
{
    if (row < 0 || row >= int(catRows_.size()))
        return;
    const quint16 oldId = catRows_[std::size_t(row)];
    // The table holds ids below its capacity (254 at most).
    const int maxId = std::min<int>(kMaxCategoryId, int(categories_->Capacity()) - 1);
    if (newId == oldId || newId <= 0 || newId > maxId || Record<CategoryStruct>(categories_, quint32(newId)))
        return;
    if (shownCategory_ == oldId)
        if (auto* shown = Record<CategoryStruct>(categories_, oldId))
            StoreCategory(shown);
    categories_->SwapRecords(oldId, quint32(newId));
    std::vector<char> empty(categories_->StoredSize(), 0);
    reinterpret_cast<CategoryStruct*>(empty.data())->Changed = 1;
    categories_->PutRecord(oldId, empty.data(), 0, categories_->StoredSize());
    auto* c = reinterpret_cast<CategoryStruct*>(categories_->FindRecord(quint32(newId)));
    c->ID = quint16(newId);
    c->Changed = 1;
    catRows_[std::size_t(row)] = quint16(newId);
    shownCategory_ = quint16(newId);
    MoveCategoryReferences(oldId, quint16(newId));
    FlagTerminalsForCategories(0);
    catGrid_->GridView()->viewport()->update();
}

// The products of a renumbered category and the links naming it follow it.
void TfrmPLU::MoveCategoryReferences(quint16 oldId, quint16 newId)
{
    for (quint32 cursor = 0; char* r = NextRecordPtr(cursor, products_);) {
        auto* p = reinterpret_cast<ProdStruct*>(r);
        if (p->ID != 0 && p->Category == oldId) {
            p->Category = newId;
            p->Changed = 1;
        }
    }
    const quint16 from = quint16(kCategoryLinkBase + oldId), to = quint16(kCategoryLinkBase + newId);
    for (quint32 cursor = 0; char* r = NextRecordPtr(cursor, categories_);) {
        auto* c = reinterpret_cast<CategoryStruct*>(r);
        if (c->ID == 0)
            continue;
        for (quint16* link : {&c->Link1, &c->Link2})
            if (*link == from) {
                *link = to;
                c->Changed = 1;
            }
    }
}

void TfrmPLU::RenameCategory(int row, const QString& name)
{
    if (row < 0 || row >= int(catRows_.size()))
        return;
    auto* c = Record<CategoryStruct>(categories_, catRows_[std::size_t(row)]);
    if (!c || name == ReadField(c->Name))
        return;
    WriteField(c->Name, name.left(16));
    c->Changed = 1;
    FlagTerminalsForCategories(0);
}

void TfrmPLU::AddCategory()
{
    if (!catGrid_)
        return;
    std::vector<char> bytes(categories_->StoredSize(), 0);
    auto* record = reinterpret_cast<CategoryStruct*>(bytes.data());
    InitNewCategoryRecord(*record, categories_);
    const int maxId = std::min<int>(kMaxCategoryId, int(categories_->Capacity()) - 1);
    if (record->ID == 0 || record->ID > maxId)
        return;
    if (shownCategory_)
        if (auto* shown = Record<CategoryStruct>(categories_, shownCategory_))
            StoreCategory(shown);
    categories_->PutRecord(record->ID, bytes.data(), 0, categories_->StoredSize());
    catRows_.push_back(record->ID);
    ++loading_;
    catGrid_->RefreshGrid();
    FocusCategoryRow(int(catRows_.size()) - 1);
    --loading_;
    ShowCategory(FocusedCategory());
}

void TfrmPLU::DeleteCategory()
{
    const int row = catGrid_ ? catGrid_->SelectedIndex() : -1;
    CategoryStruct* c = FocusedCategory();
    if (!c)
        return;
    catRows_.erase(catRows_.begin() + row);
    c->ID = 0;
    c->Changed = 1;
    shownCategory_ = 0;
    ++loading_;
    catGrid_->RefreshGrid();
    FocusCategoryRow(std::min(row, int(catRows_.size()) - 1));
    --loading_;
    ShowCategory(FocusedCategory());
}

// ---- Modifiers ----

void TfrmPLU::SetUpModifierGrid()
{
    modGrid_ = std::make_unique<TDevExQuantumGridDirector>(ggModList, false);
    modGrid_->AddFieldInteger(QStringLiteral("ggMod_Index"), QString(), 30);
    modGrid_->AddField(QStringLiteral("ggMod_Description"), QStringLiteral("Description"), 150, {}, 16)->Editable = true;
    modGrid_->AddField(QStringLiteral("ggMod_Default"), QStringLiteral("Default"), 50);
    modGrid_->SetOptionFooter(false);
    modGrid_->SetOptionFilterRow(false);
    modGrid_->SetOptionMultiSelect(false);
    modGrid_->SetOptionAutoWidth(true);
    modGrid_->AssignDataSource(
        [this](int row, int column) -> QVariant {
            if (row < 0 || row >= int(modifiers_.size()))
                return {};
            if (column == 0)
                return row + 1;
            if (column == 1)
                return QString::fromLatin1(modifiers_[std::size_t(row)].constData());
            const CategoryStruct* c = Record<CategoryStruct>(categories_, shownCategory_);
            return column == 2 && c && c->DefaultModifier == row ? QVariant(QStringLiteral("\u2713")) : QVariant();
        },
        [this] { return int(modifiers_.size()); });
    modGrid_->AssignDataUpdate([this](int row, int column, const QVariant& value) {
        if (column == 1)
            RenameModifier(row, value.toString());
    });
    modGrid_->RefreshGrid();
}

void TfrmPLU::RefreshModifierGrid()
{
    if (modGrid_)
        modGrid_->RefreshGrid();
}

void TfrmPLU::RenameModifier(int row, const QString& name)
{
    if (row < 0 || row >= int(modifiers_.size()))
        return;
    QByteArray& buffer = modifiers_[std::size_t(row)];
    if (name == QString::fromLatin1(buffer.constData()))
        return;
    buffer = QByteArray(int(kModifierSize), 0);
    const QByteArray text = name.left(16).toLatin1();
    std::memcpy(buffer.data(), text.constData(), std::size_t(text.size()));
}

void TfrmPLU::AddModifier()
{
    if (!Record<CategoryStruct>(categories_, shownCategory_))
        return;
    // A category keeps at most 50: a 51st would be lost when the category is stored.
    if (int(modifiers_.size()) >= kMaxModifiers) {
        ShowMessageBox(Tr("A category holds at most 50 modifiers."), Tr("Warning"), MB_OK | MB_ICONWARNING);
        return;
    }
    QByteArray buffer(int(kModifierSize), 0);
    const QByteArray text = FormatModifierName(unsigned(modifiers_.size() + 1)).left(16).toLatin1();
    std::memcpy(buffer.data(), text.constData(), std::size_t(text.size()));
    modifiers_.push_back(buffer);
    RefreshModifierGrid();
}

void TfrmPLU::DeleteModifier()
{
    const int row = modGrid_ ? modGrid_->SelectedIndex() : -1;
    if (row < 0 || row >= int(modifiers_.size()))
        return;
    modifiers_.erase(modifiers_.begin() + row);
    RefreshModifierGrid();
}

void TfrmPLU::SetDefaultModifier()
{
    auto* c = Record<CategoryStruct>(categories_, shownCategory_);
    const int row = modGrid_ ? modGrid_->SelectedIndex() : -1;
    if (!c || row < 0 || row == c->DefaultModifier)
        return;
    c->DefaultModifier = row;
    FlagTerminalsForModifierDefault();
    RefreshModifierGrid();
}

// ---- Groups ----

void TfrmPLU::SetUpGroupGrid()
{
    grpRows_.clear();
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, groups_);)
        if (const auto* g = reinterpret_cast<const GroupStruct*>(r); g->ID != 0)
            grpRows_.push_back(g->ID);
    grpGrid_ = std::make_unique<TDevExQuantumGridDirector>(ggGrp, false);
    grpGrid_->AddField(QStringLiteral("ggGrp_Description"), QStringLiteral("Description"), 200, {}, 16)->Editable = true;
    grpGrid_->SetOptionFooter(false);
    grpGrid_->SetOptionFilterRow(false);
    grpGrid_->SetOptionMultiSelect(false);
    grpGrid_->SetOptionAutoWidth(true);
    grpGrid_->AssignDataSource(
        [this](int row, int column) -> QVariant {
            if (row < 0 || row >= int(grpRows_.size()) || column != 0)
                return {};
            const auto* g = Record<GroupStruct>(groups_, grpRows_[std::size_t(row)]);
            return g ? QVariant(ReadField(g->Name)) : QVariant();
        },
        [this] { return int(grpRows_.size()); });
    grpGrid_->AssignDataUpdate([this](int row, int column, const QVariant& value) {
        if (column == 0)
            RenameGroup(row, value.toString());
    });
    grpGrid_->RefreshGrid();
    grpGrid_->LoadFromRegistry(LayoutKey("ggGrpList"));
    LoadGridListSelection(*grpGrid_, int(grpRows_.size()), SelectionKey("ggGrpList"), RegistryHive::User);
}

void TfrmPLU::RenameGroup(int row, const QString& name)
{
    if (row < 0 || row >= int(grpRows_.size()))
        return;
    auto* g = Record<GroupStruct>(groups_, grpRows_[std::size_t(row)]);
    if (!g || name == ReadField(g->Name))
        return;
    QCollator collator;
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, groups_);) {
        const auto* other = reinterpret_cast<const GroupStruct*>(r);
        if (other != g && other->ID != 0 && collator.compare(ReadField(other->Name), name) == 0) {
            ShowMessageBox(Tr("Description already exists"), Tr("Error"), MB_OK | MB_ICONWARNING);
            grpGrid_->GridView()->viewport()->update();
            return;
        }
    }
    WriteField(g->Name, name.left(16));
    g->Changed = 1;
    FlagTerminalsForCategories(0);
}

void TfrmPLU::AddGroup()
{
    if (!grpGrid_)
        return;
    GroupStruct record;
    InitNewGroupRecord(record, groups_);
    if (record.ID == 0 || record.ID > kMaxGroupId)
        return;
    if (!groups_->AddRecord(&record))
        return;
    grpRows_.push_back(record.ID);
    grpGrid_->RefreshGrid();
    FocusGridCell(*grpGrid_, int(grpRows_.size()) - 1, true);
    FlagTerminalsForCategories(0);
}

void TfrmPLU::DeleteGroup()
{
    const int row = grpGrid_ ? grpGrid_->SelectedIndex() : -1;
    if (row < 0 || row >= int(grpRows_.size()))
        return;
    auto* g = Record<GroupStruct>(groups_, grpRows_[std::size_t(row)]);
    grpRows_.erase(grpRows_.begin() + row);
    if (g) {
        deletedGroups_.insert(g->ID);
        g->ID = 0;
        g->Changed = 1;
    }
    grpGrid_->RefreshGrid();
}

} // namespace bv
