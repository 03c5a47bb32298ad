// The rules page of the system settings dialog: the rule list, the rule type and the
// volume and combo rows of the focused rule.

#include "setup/frm_system.h"

#include "core/list_struct.h"
#include "core/message_box.h"
#include "core/record_defaults.h"
#include "core/record_layouts.h"
#include "core/terminal_records.h"
#include "ui/attached_data.h"
#include "platform/text8.h"
#include "ui/grid_director.h"
#include "ui/grid_selection.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstring>

namespace bv {

namespace {

QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

QTableWidget* RowGrid(QWidget* parent, const char* name, const char* first, const char* second)
{
    auto* grid = new QTableWidget(0, 2, parent);
    grid->setObjectName(QLatin1String(name));
    grid->setHorizontalHeaderLabels({Tr(first), Tr(second)});
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

} // namespace

int TfrmSystem::RuleKindToRadioIndex(int kind)
{
    return kind == 1 ? 3 : kind == 2 ? 0 : kind == 3 ? 1 : 2;
}

int TfrmSystem::RadioIndexToRuleKind(int index)
{
    return index == 0 ? 2 : index == 1 ? 3 : index == 3 ? 1 : 0;
}

QWidget* TfrmSystem::BuildRulesPage()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    ggDR = new TcxGrid(page);
    ggDR->setObjectName(QStringLiteral("ggDR"));
    layout->addWidget(ggDR, 1);
    auto* right = new QVBoxLayout;
    layout->addLayout(right, 2);
    auto* type = new QGroupBox(Tr("Rule type"), page);
    type->setObjectName(QStringLiteral("radRuleType"));
    auto* typeLayout = new QVBoxLayout(type);
    radRuleType = new QButtonGroup(type);
    static const char* const kinds[] = {"Category Discount %", "Category Discount amount", "Volume discount", "Combo"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(Tr(kinds[i]), type);
        radRuleType->addButton(b, i);
        typeLayout->addWidget(b);
    }
    right->addWidget(type);
    pgeRules = new QStackedWidget(page);
    pgeRules->setObjectName(QStringLiteral("pgeRules"));
    BuildDiscountPages();
    const auto rowPage = [&](const char* name, QTableWidget* grid, const std::function<void()>& add,
                             const std::function<void()>& remove) {
        auto* p = new QWidget;
        p->setObjectName(QLatin1String(name));
        auto* l = new QVBoxLayout(p);
        l->addWidget(grid);
        auto* buttons = new QHBoxLayout;
        auto* a = new QPushButton(Tr("Add"), p);
        auto* d = new QPushButton(Tr("Delete"), p);
        a->setObjectName(QLatin1String(name) + QStringLiteral("Add"));
        d->setObjectName(QLatin1String(name) + QStringLiteral("Delete"));
        connect(a, &QPushButton::clicked, this, add);
        connect(d, &QPushButton::clicked, this, remove);
        buttons->addWidget(a);
        buttons->addWidget(d);
        buttons->addStretch();
        l->addLayout(buttons);
        pgeRules->addWidget(p);
    };
    ggRules = RowGrid(page, "ggRules", "Quantity", "Price level");
    ggCombos = RowGrid(page, "ggCombos", "Categories", "Offset");
    rowPage("tbVolume", ggRules, [this] { ggRulesAdd(); }, [this] { ggRulesDelete(); });
    rowPage("tbCombo", ggCombos, [this] { ggRulesAdd(); }, [this] { ggRulesDelete(); });
    right->addWidget(pgeRules, 1);
    auto* bar = new QHBoxLayout;
    for (const auto& [name, text] : {std::pair{"JvXPButton20", "Add"}, std::pair{"JvXPButton23", "Delete"}}) {
        auto* b = new QPushButton(Tr(text), page);
        b->setObjectName(QLatin1String(name));
        b->setEnabled(!viewOnly_);
        bar->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, name] {
            QLatin1String(name) == QLatin1String("JvXPButton20") ? AddRule() : DeleteRule();
        });
    }
    pgbDiscountRule = new QProgressBar(page);
    pgbDiscountRule->setObjectName(QStringLiteral("pgbDiscountRule"));
    pgbDiscountRule->setToolTip(Tr("Memory remaining for rules definitions."));
    pgbDiscountRule->setRange(0, 20);
    bar->addWidget(pgbDiscountRule, 1);
    right->addLayout(bar);
    connect(radRuleType, &QButtonGroup::idClicked, this, [this](int index) { radRuleTypeClick(index); });
    connect(ggRules, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { RuleCellChanged(ggRules, item); });
    connect(ggCombos, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { RuleCellChanged(ggCombos, item); });
    return page;
}

void TfrmSystem::LoadRulesPage()
{
    ListStruct* rules = Work(&MasterTables::Rules);
    if (!rules || ruleDirector_)
        return;
    Work(&MasterTables::PriceLevelNames);
    Work(&MasterTables::DiscountTypes);
    for (quint32 cursor = 0; char* r = rules->GetNextPtr(cursor);)
        if (reinterpret_cast<RuleStruct*>(r)->ID != 0)
            ruleRows_.push_back(reinterpret_cast<RuleStruct*>(r));
    ruleDirector_ = std::make_unique<TDevExQuantumGridDirector>(ggDR, true);
    TDevExQuantumGridDirector& d = *ruleDirector_;
    d.AddFieldInteger(QStringLiteral("ggDR_ID"), Tr("ID"), 40);
    d.AddField(QStringLiteral("ggDR_Name"), Tr("Name"), 160, {}, 31);
    d.AssignDataSource(
        [this](int row, int col) -> QVariant {
            if (row < 0 || row >= int(ruleRows_.size()))
                return {};
            const RuleStruct& r = *ruleRows_[size_t(row)];
            return ruleDirector_->FieldNameByIndex(col) == QLatin1String("ggDR_ID") ? QVariant(r.ID)
                                                                                     : QVariant(ReadField(r.Name));
        },
        [this] { return int(ruleRows_.size()); });
    d.SetOptionFooter(false);
    d.SetOptionMultiSelect(false);
    d.SetOptionAutoWidth(true);
    d.RefreshGrid();
    d.LoadFromRegistry(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmSystem\\ggDRList\\"));
    if (!ruleRows_.empty())
        FocusGridCell(d, 0, true);
    connect(d.GridView()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        StoreRuleEditors();
        shownRule_ = FocusedRule();
        ShowRule(shownRule_);
    });
    shownRule_ = FocusedRule();
    ShowRule(shownRule_);
}

RuleStruct* TfrmSystem::FocusedRule() const
{
    const int row = FocusedIndex(ruleDirector_.get());
    return row >= 0 && row < int(ruleRows_.size()) ? ruleRows_[size_t(row)] : nullptr;
}

void TfrmSystem::FillPriceLevelCombo(QComboBox* combo) const
{
    const ListStruct* names = WorkCopy(&MasterTables::PriceLevelNames);
    const auto name = [names](quint32 id, const QString& fallback) {
        const auto* r = names ? reinterpret_cast<const PriceLevelNameStruct*>(names->FindRecord(id)) : nullptr;
        return r && r->ID != 0 ? ReadField(r->Name) : fallback;
    };
    for (quint32 n = 1; n <= 50; ++n)
        AddCxComboItem(combo, QStringLiteral("%1-%2").arg(n).arg(name(n, QStringLiteral("Price Level %1").arg(n))),
                       qint32(n), 0, 0);
    AddCxComboItem(combo, name(500, QStringLiteral("Zero")), 500, 0, 0);
    AddCxComboItem(combo, name(499, QStringLiteral("Open")), 499, 0, 0);
    if (const ListStruct* types = WorkCopy(&MasterTables::DiscountTypes))
        for (quint32 cursor = 0; const char* r = types->GetNextPtr(cursor);) {
            const auto* t = reinterpret_cast<const DiscountTypeStruct*>(r);
            if (t->ID != 0)
                AddCxComboItem(combo, QStringLiteral("%1-%2{DT}").arg(t->PriceLevel).arg(ReadField(t->Name)), t->ID + 500, 0, 0);
        }
    for (int n = 1; n <= 10; ++n)
        AddCxComboItem(combo, QStringLiteral("Relative terminal price level %1").arg(n), 400 + n, 0, 0);
}

void TfrmSystem::ShowRule(RuleStruct* rule)
{
    loading_ = true;
    volumeRows_.clear();
    comboRows_.clear();
    ggRules->setRowCount(0);
    ggCombos->setRowCount(0);
    const int kind = rule ? rule->Kind : 0;
    if (QAbstractButton* b = radRuleType->button(RuleKindToRadioIndex(kind)))
        b->setChecked(true);
    pgeRules->setCurrentIndex(RuleKindToRadioIndex(kind));
    if (rule && (kind == 0 || kind == 1))
        for (const auto& pair : rule->Pairs)
            if (pair[0] != 0)
                (kind == 0 ? volumeRows_ : comboRows_).push_back({pair[0], pair[1]});
    for (size_t i = 0; i < volumeRows_.size(); ++i)
        PutRuleRow(ggRules, int(i), volumeRows_[i]);
    for (size_t i = 0; i < comboRows_.size(); ++i)
        PutRuleRow(ggCombos, int(i), comboRows_[i]);
    ShowDiscountRule(rule && (kind == 2 || kind == 3) ? rule : nullptr);
    loading_ = false;
    UpdateRuleMemoryBar();
}

void TfrmSystem::PutRuleRow(QTableWidget* grid, int row, const TRuleRow& values)
{
    const bool was = loading_;
    loading_ = true;
    if (grid->rowCount() <= row)
        grid->setRowCount(row + 1);
    if (grid == ggRules) {
        grid->setItem(row, 0, new QTableWidgetItem(QString::number(values[0])));
        auto* combo = new QComboBox(grid);
        FillPriceLevelCombo(combo);
        combo->setCurrentIndex(FindCxComboItem(combo, values[1]));
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] {
            for (int r = 0; r < ggRules->rowCount(); ++r)
                if (ggRules->cellWidget(r, 1) == combo && r < int(volumeRows_.size())) {
                    const TAttachedData* item = ItemObject(combo, combo->currentIndex());
                    volumeRows_[size_t(r)][1] = item ? item->ID : 0;
                    RuleRowsChanged();
                }
        });
        grid->setCellWidget(row, 1, combo);
    } else {
        auto* combo = new QComboBox(grid);
        FillComboCategories(combo, row, values[0]);
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] {
            for (int r = 0; r < ggCombos->rowCount(); ++r)
                if (ggCombos->cellWidget(r, 0) == combo && r < int(comboRows_.size()) && !loading_) {
                    const TAttachedData* item = ItemObject(combo, combo->currentIndex());
                    comboRows_[size_t(r)][0] = item ? item->ID : 0;
                    RuleRowsChanged();
                    // A category stands in one row of a combo rule only.
                    for (int other = 0; other < ggCombos->rowCount() && other < int(comboRows_.size()); ++other)
                        if (other != r)
                            if (auto* c = qobject_cast<QComboBox*>(ggCombos->cellWidget(other, 0)))
                                FillComboCategories(c, other, comboRows_[size_t(other)][0]);
                }
        });
        grid->setCellWidget(row, 0, combo);
        grid->setItem(row, 1, new QTableWidgetItem(QString::number(values[1])));
    }
    loading_ = was;
}

void TfrmSystem::FillComboCategories(QComboBox* combo, int row, qint32 chosen)
{
    const bool was = loading_;
    loading_ = true;
    combo->clear();
    if (const ListStruct* categories = Tables().Categories)
        for (quint32 cursor = 0; const char* r = categories->GetNextPtr(cursor);) {
            const auto* c = reinterpret_cast<const CategoryStruct*>(r);
            bool usedElsewhere = false;
            for (int other = 0; other < int(comboRows_.size()); ++other)
                usedElsewhere = usedElsewhere || (other != row && comboRows_[size_t(other)][0] == c->ID);
            if (c->ID != 0 && !usedElsewhere)
                AddCxComboItem(combo, ReadField(c->Name), c->ID, 0, 0);
        }
    AddCxComboItem(combo, QStringLiteral(" <None>"), 0, 0, 0);
    const int at = FindCxComboItem(combo, chosen);
    combo->setCurrentIndex(at >= 0 ? at : FindCxComboItem(combo, 0));
    loading_ = was;
}

bool TfrmSystem::ggRulesChangePrimary(int row, qint32 quantity) const
{
    if (quantity == 0)
        return true;
    for (int i = 0; i < int(volumeRows_.size()); ++i) {
        if (i < row && volumeRows_[size_t(i)][0] > quantity)
            return false;
        if (i > row && volumeRows_[size_t(i)][0] < quantity)
            return false;
    }
    return true;
}

void TfrmSystem::RuleCellChanged(QTableWidget* grid, QTableWidgetItem* item)
{
    if (loading_ || !item)
        return;
    std::vector<TRuleRow>& rows = grid == ggRules ? volumeRows_ : comboRows_;
    const int row = item->row(), col = item->column();
    if (row < 0 || row >= int(rows.size()))
        return;
    bool number = false;
    const qint32 value = item->text().trimmed().toInt(&number);
    const bool accepted = number && (grid != ggRules || col != 0 || ggRulesChangePrimary(row, value));
    if (!accepted) {
        loading_ = true;
        item->setText(QString::number(rows[size_t(row)][size_t(col)]));
        loading_ = false;
        return;
    }
    rows[size_t(row)][size_t(col)] = value;
    RuleRowsChanged();
}

void TfrmSystem::RuleRowsChanged()
{
    if (loading_)
        return;
    FlagTillsForCategoryUpdate(terminals_);
    if (RuleStruct* rule = FocusedRule())
        rule->Changed = 1;
}

bool TfrmSystem::ggRulesAdd()
{
    RuleStruct* rule = FocusedRule();
    if (!rule)
        return false;
    QTableWidget* grid = rule->Kind != 0 ? ggCombos : ggRules;
    std::vector<TRuleRow>& rows = rule->Kind != 0 ? comboRows_ : volumeRows_;
    // Four rows at most, and none left without its first value.
    if (rows.size() >= 4)
        return false;
    for (const TRuleRow& r : rows)
        if (r[0] == 0)
            return false;
    rows.push_back({0, 0});
    PutRuleRow(grid, int(rows.size()) - 1, rows.back());
    return true;
}

void TfrmSystem::ggRulesDelete()
{
    RuleStruct* rule = FocusedRule();
    if (!rule)
        return;
    QTableWidget* grid = rule->Kind != 0 ? ggCombos : ggRules;
    std::vector<TRuleRow>& rows = rule->Kind != 0 ? comboRows_ : volumeRows_;
    const int row = grid->currentRow();
    if (row < 0 || row >= int(rows.size()))
        return;
    rule->Changed = 1;
    rows.erase(rows.begin() + row);
    grid->removeRow(row);
}

void TfrmSystem::radRuleTypeClick(int index)
{
    RuleStruct* rule = FocusedRule();
    if (!rule || loading_)
        return;
    StoreRuleEditors();
    const int kind = RadioIndexToRuleKind(index);
    if (kind != rule->Kind) {
        rule->Kind = kind;
        rule->Changed = 1;
        // The time ranges (the day form of the category kinds shares their bytes).
        std::memset(rule->Tail72, 0, sizeof rule->Tail72);
    }
    ShowRule(rule);
    pgeRules->setCurrentIndex(index);
}

void TfrmSystem::StoreRuleEditors()
{
    RuleStruct* rule = shownRule_;
    if (rule && ruleDirector_ && (rule->Kind == 2 || rule->Kind == 3))
        StoreDiscountEditors(rule);
    if (!rule || !ruleDirector_ || (rule->Kind != 0 && rule->Kind != 1))
        return;
    const std::vector<TRuleRow>& rows = rule->Kind == 0 ? volumeRows_ : comboRows_;
    qint32 pairs[4][2] = {};
    for (size_t i = 0; i < rows.size() && i < 4; ++i) {
        pairs[i][0] = rows[i][0];
        pairs[i][1] = rows[i][1];
    }
    if (std::memcmp(pairs, rule->Pairs, sizeof pairs) != 0) {
        std::memcpy(rule->Pairs, pairs, sizeof pairs);
        rule->Changed = 1;
    }
}

} // namespace bv
