// Category discounts on the rules page (by percentage and by amount): quantity, discount PLU,
// rate, the special PLU or the exception PLUs, the rule list's Add and Delete, and the
// terminals' rule memory they use.

#include "setup/frm_system.h"

#include "core/list_struct.h"
#include "core/message_box.h"
#include "core/record_defaults.h"
#include "core/record_layouts.h"
#include "core/terminal_records.h"
#include "platform/text8.h"
#include "ui/attached_data.h"
#include "ui/grid_director.h"
#include "ui/grid_selection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <cstring>

namespace bv {

namespace {

QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

// The category-discount fields share the bytes of the volume pairs.
constexpr int kQuantity = 40, kDiscountPLU = 42, kSpecialPLU = 44, kRate = 46, kExceptions = 48, kSlots = 20;

quint16 Word(const RuleStruct* rule, int offset)
{
    quint16 v;
    std::memcpy(&v, reinterpret_cast<const char*>(rule) + offset, 2);
    return v;
}

void SetWord(RuleStruct* rule, int offset, quint16 v)
{
    std::memcpy(reinterpret_cast<char*>(rule) + offset, &v, 2);
}

int ChosenId(const QComboBox* combo)
{
    const TAttachedData* item = ItemObject(combo, combo->currentIndex());
    return item ? item->ID : 0;
}

void FillPLUs(QComboBox* combo)
{
    AddCxComboItem(combo, QStringLiteral(" <None>"), 0, 0, 0);
    if (const ListStruct* products = Tables().Products)
        for (quint32 cursor = 0; const char* r = products->GetNextPtr(cursor);)
            if (const auto* p = reinterpret_cast<const ProdStruct*>(r); p->ID != 0)
                AddCxComboItem(combo, ReadField(p->Name), p->ID, 0, 0);
}

} // namespace

void TfrmSystem::BuildDiscountPages()
{
    for (int k = 0; k < 2; ++k) {
        TDiscountEditors& e = discount[size_t(k)];
        const QString suffix = k == 0 ? QStringLiteral("Perc") : QStringLiteral("Amount");
        auto* page = new QWidget;
        page->setObjectName(k == 0 ? QStringLiteral("tabDiscPerc") : QStringLiteral("tabDiscAmount"));
        auto* form = new QFormLayout(page);
        e.Quantity = new QSpinBox(page);
        e.Quantity->setObjectName(QStringLiteral("edtCatDiscQuantity") + suffix);
        e.Quantity->setRange(0, 65535);
        form->addRow(Tr("Quantity"), e.Quantity);
        e.PLU = new QComboBox(page);
        e.PLU->setObjectName(QStringLiteral("cbxDisc") + suffix + QStringLiteral("PLU"));
        if (k == 1)
            e.PLU->setToolTip(Tr("The discount amounts are defined as the prices for the selected PLU."));
        form->addRow(Tr("Discount PLU"), e.PLU);
        if (k == 0) {
            e.Rate = new QDoubleSpinBox(page);
            e.Rate->setObjectName(QStringLiteral("edtCatDiscPerc"));
            e.Rate->setRange(0, 100);
            e.Rate->setDecimals(2);
            form->addRow(Tr("Rate"), e.Rate);
        }
        e.Special = new QCheckBox(Tr("Special"), page);
        e.Special->setObjectName(QStringLiteral("chkCatDisc") + suffix);
        form->addRow(e.Special);
        e.SpecialPages = new QStackedWidget(page);
        auto* exceptions = new QGroupBox(Tr("Exceptions"), page);
        auto* exLayout = new QVBoxLayout(exceptions);
        e.Exceptions = new QTableWidget(0, 1, exceptions);
        e.Exceptions->setObjectName(QStringLiteral("ggDisc") + suffix + QStringLiteral("Exceptions"));
        e.Exceptions->setHorizontalHeaderLabels({Tr("PLU")});
        e.Exceptions->horizontalHeader()->setStretchLastSection(true);
        exLayout->addWidget(e.Exceptions);
        auto* buttons = new QHBoxLayout;
        auto* add = new QPushButton(Tr("Add"), exceptions);
        add->setObjectName(e.Exceptions->objectName() + QStringLiteral("Add"));
        auto* del = new QPushButton(Tr("Delete"), exceptions);
        del->setObjectName(e.Exceptions->objectName() + QStringLiteral("Delete"));
        buttons->addWidget(add);
        buttons->addWidget(del);
        buttons->addStretch();
        exLayout->addLayout(buttons);
        e.SpecialPages->addWidget(exceptions);
        auto* special = new QWidget;
        auto* specialForm = new QFormLayout(special);
        e.SpecialPLU = new QComboBox(special);
        e.SpecialPLU->setObjectName(QStringLiteral("cbxDisc") + suffix + QStringLiteral("Special"));
        specialForm->addRow(Tr("PLU"), e.SpecialPLU);
        e.SpecialPages->addWidget(special);
        form->addRow(e.SpecialPages);
        FillPLUs(e.PLU);
        FillPLUs(e.SpecialPLU);
        pgeRules->addWidget(page);
        connect(add, &QPushButton::clicked, this, [this] { AddException(); });
        connect(del, &QPushButton::clicked, this, [this] { DeleteException(); });
        connect(e.Special, &QCheckBox::toggled, this, [this, k](bool on) {
            discount[size_t(k)].SpecialPages->setCurrentIndex(on ? 1 : 0);
            UpdateRuleMemoryBar();
        });
    }
}

void TfrmSystem::FillExceptionCombo(QComboBox* combo, int slot)
{
    FillPLUs(combo);
    combo->setCurrentIndex(FindCxComboItem(combo, exceptions_[size_t(slot)]));
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, slot] {
        if (loading_)
            return;
        exceptions_[size_t(slot)] = quint16(ChosenId(combo));
        if (shownRule_)
            MarkRuleChanged(shownRule_);
    });
}

void TfrmSystem::ShowDiscountRule(const RuleStruct* rule)
{
    exceptionSlots_.clear();
    exceptions_.fill(0);
    for (TDiscountEditors& e : discount)
        e.Exceptions->setRowCount(0);
    if (!rule)
        return;
    TDiscountEditors& e = discount[rule->Kind == 2 ? 0 : 1];
    e.Quantity->setValue(Word(rule, kQuantity));
    e.PLU->setCurrentIndex(FindCxComboItem(e.PLU, Word(rule, kDiscountPLU)));
    if (e.Rate)
        e.Rate->setValue(Word(rule, kRate) / 100.0);
    const quint16 special = Word(rule, kSpecialPLU);
    e.Special->setChecked(special != 0);
    e.SpecialPages->setCurrentIndex(special != 0 ? 1 : 0);
    e.SpecialPLU->setCurrentIndex(FindCxComboItem(e.SpecialPLU, special));
    for (int slot = 0; slot < kSlots; ++slot) {
        exceptions_[size_t(slot)] = Word(rule, kExceptions + 2 * slot);
        if (exceptions_[size_t(slot)] == 0)
            continue;
        exceptionSlots_.push_back(slot);
        const int row = e.Exceptions->rowCount();
        e.Exceptions->setRowCount(row + 1);
        auto* combo = new QComboBox(e.Exceptions);
        FillExceptionCombo(combo, slot);
        e.Exceptions->setCellWidget(row, 0, combo);
    }
}

void TfrmSystem::StoreDiscountEditors(RuleStruct* rule)
{
    const TDiscountEditors& e = discount[rule->Kind == 2 ? 0 : 1];
    RuleStruct before = *rule;
    SetWord(rule, kQuantity, quint16(e.Quantity->value()));
    // Hundredths of a percent, the nearest one: 12.5 stores 1250.
    SetWord(rule, kRate, e.Rate ? quint16(std::lround(e.Rate->value() * 100)) : 0);
    SetWord(rule, kDiscountPLU, quint16(ChosenId(e.PLU)));
    SetWord(rule, kSpecialPLU, e.Special->isChecked() ? quint16(ChosenId(e.SpecialPLU)) : 0);
    // A row left without a PLU is no exception: its slot stays empty.
    for (int slot = 0; slot < kSlots; ++slot)
        SetWord(rule, kExceptions + 2 * slot, exceptions_[size_t(slot)]);
    if (std::memcmp(&before, rule, sizeof before) != 0)
        MarkRuleChanged(rule);
}

void TfrmSystem::MarkRuleChanged(RuleStruct* rule)
{
    FlagTillsForCategoryUpdate(terminals_);
    if (rule)
        rule->Changed = 1;
}

int TfrmSystem::RuleMemoryUsed() const
{
    int units = 0;
    for (const RuleStruct* rule : ruleRows_) {
        if (rule->ID == 0)
            continue;
        ++units;
        if (rule->Kind != 2 && rule->Kind != 3)
            continue;
        if (rule == shownRule_) {
            if (!discount[rule->Kind == 2 ? 0 : 1].Special->isChecked())
                units += int(exceptionSlots_.size());
        } else if (Word(rule, kSpecialPLU) == 0) {
            for (int slot = 0; slot < kSlots; ++slot)
                units += Word(rule, kExceptions + 2 * slot) != 0 ? 1 : 0;
        }
    }
    return units;
}

void TfrmSystem::UpdateRuleMemoryBar()
{
    if (pgbDiscountRule)
        pgbDiscountRule->setValue(std::min(RuleMemoryUsed(), 20));
}

void TfrmSystem::AddRule()
{
    ListStruct* rules = WorkCopy(&MasterTables::Rules);
    if (viewOnly_ || !rules || !ruleDirector_ || IsRuleLimitReached())
        return;
    RuleStruct fresh{};
    InitNewRuleRecord(fresh, rules);
    if (fresh.ID == 0 || !rules->AddRecord(&fresh))
        return;
    auto* stored = reinterpret_cast<RuleStruct*>(rules->FindRecord(fresh.ID));
    if (!stored)
        return;
    ruleRows_.push_back(stored);
    ruleDirector_->RefreshGrid();
    FocusGridCell(*ruleDirector_, int(ruleRows_.size()) - 1, true);
    UpdateRuleMemoryBar();
}

void TfrmSystem::DeleteRule()
{
    const int row = FocusedIndex(ruleDirector_.get());
    if (viewOnly_ || row < 0 || row >= int(ruleRows_.size()))
        return;
    RuleStruct* rule = ruleRows_[size_t(row)];
    MarkRuleChanged(rule);
    if (rule == shownRule_)
        shownRule_ = nullptr; // nothing left to store into
    ruleRows_.erase(ruleRows_.begin() + row);
    rule->ID = 0;
    rule->Changed = 1;
    ruleDirector_->RefreshGrid();
    if (FocusedIndex(ruleDirector_.get()) < 0 && !ruleRows_.empty())
        FocusGridCell(*ruleDirector_, int(ruleRows_.size()) - 1, true);
    UpdateRuleMemoryBar();
}

bool TfrmSystem::AddException()
{
    RuleStruct* rule = shownRule_;
    if (viewOnly_ || !rule || (rule->Kind != 2 && rule->Kind != 3) || IsRuleLimitReached())
        return false;
    int slot = -1;
    for (int s = 0; s < kSlots && slot < 0; ++s)
        if (exceptions_[size_t(s)] == 0 && std::find(exceptionSlots_.begin(), exceptionSlots_.end(), s) == exceptionSlots_.end())
            slot = s;
    if (slot < 0)
        return false;
    exceptionSlots_.push_back(slot);
    QTableWidget* grid = discount[rule->Kind == 2 ? 0 : 1].Exceptions;
    const int row = grid->rowCount();
    grid->setRowCount(row + 1);
    auto* combo = new QComboBox(grid);
    loading_ = true;
    FillExceptionCombo(combo, slot);
    loading_ = false;
    grid->setCellWidget(row, 0, combo);
    grid->setCurrentCell(row, 0);
    MarkRuleChanged(rule);
    UpdateRuleMemoryBar();
    return true;
}

void TfrmSystem::DeleteException()
{
    RuleStruct* rule = shownRule_;
    if (viewOnly_ || !rule || (rule->Kind != 2 && rule->Kind != 3))
        return;
    QTableWidget* grid = discount[rule->Kind == 2 ? 0 : 1].Exceptions;
    const int row = grid->currentRow();
    if (row < 0 || row >= int(exceptionSlots_.size()))
        return;
    exceptions_[size_t(exceptionSlots_[size_t(row)])] = 0;
    exceptionSlots_.erase(exceptionSlots_.begin() + row);
    grid->removeRow(row);
    MarkRuleChanged(rule);
    UpdateRuleMemoryBar();
}

} // namespace bv
