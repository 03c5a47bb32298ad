// The combo wizard's summary (products in numbered blocks, a rule per size, an upsize per pair
// of sizes) and Finish, which writes them into the product form's working tables.

#include "forms/frm_combo_wizard.h"

#include "core/activity_log.h"
#include "core/list_struct.h"
#include "core/message_box.h"
#include "core/record_defaults.h"
#include "core/terminal_records.h"
#include "forms/form_parts.h"
#include "platform/text8.h"
#include "ui/record_grid.h"

#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace bv {

using forms::Tr;

namespace {

constexpr quint32 kHighestStoredId = 252;

// The record of that name, or a new one at the lowest free id (the last + 1 when none is
// free below it; 0 when the last slot is used), stored for ids 1-252. True when added.
template <class R, class Clear>
bool FindOrAddByName(R& record, ListStruct* table, Clear clear)
{
    record.ID = 0;
    if (!table)
        return false;
    quint32 gap = 0, expected = 1, last = 0;
    for (quint32 cursor = 0; const char* at = NextRecordPtr(cursor, table);) {
        const auto* stored = reinterpret_cast<const R*>(at);
        if (std::strncmp(stored->Name, record.Name, sizeof record.Name) == 0) {
            std::memcpy(&record, at, sizeof record);
            return false;
        }
        if (gap == 0 && stored->ID > expected)
            gap = expected;
        expected = quint32(stored->ID) + 1;
        last = stored->ID;
    }
    const quint32 id = gap != 0 ? gap : last + 1 < table->Capacity() ? last + 1 : 0;
    record.ID = quint16(id);
    if (id < 1 || id > kHighestStoredId)
        return false;
    clear(record);
    table->PutRecord(id, &record, 0, sizeof record);
    return true;
}

// A name's bytes into a record field: the first `keep` bytes, NULs after, the field's last
// used byte at `end` made NUL.
template <std::size_t N>
void CopyName(char (&field)[N], const QString& text, std::size_t keep, std::size_t end)
{
    std::memset(field, 0, N);
    const QByteArray bytes = ToWin1252(text);
    std::memcpy(field, bytes.constData(), std::min<std::size_t>(std::size_t(bytes.size()), keep));
    field[end] = 0;
}

bool HasCategoryNamed(const ListStruct* categories, const char (&name)[17])
{
    for (quint32 cursor = 0; const char* at = NextRecordPtr(cursor, categories);)
        if (std::strncmp(reinterpret_cast<const CategoryStruct*>(at)->Name, name, sizeof name) == 0)
            return true;
    return false;
}

QString Text(const char (&field)[40])
{
    return ReadField(field);
}

} // namespace

void FindOrAddRuleRecord(RuleStruct& record, ListStruct* rules)
{
    FindOrAddByName(record, rules, [](RuleStruct&) {});
}

void FindOrAddUpsizeRecord(UpsizeStruct& record, ListStruct* upsizes)
{
    FindOrAddByName(record, upsizes, [](UpsizeStruct&) {});
}

void FindOrAddNamedRecord(CategoryStruct& record, ListStruct* categories)
{
    FindOrAddByName(record, categories, [](CategoryStruct& c) {
        c.Changed = 0;
        c.ModifierCount = 0;
        c.Fractional = 0;
        c.Instruction = 0;
        c.NonSale = 0;
        c.AutoAdd = 1;
        c.Link1 = 0;
        c.Link2 = 0;
        c.RuleNumber = 0;
    });
}

void TfrmComboWizard::BuildSummary()
{
    CommitAll();
    const QString item = txtItemCategory->text(), combo = txtComboCategory->text();
    const QString option[2] = {txtOption1Category->text(), txtOption2Category->text()};
    cwProducts_.clear();
    const qint32 start = edtStartPLU->value(), offset = edtPLUOffset->value();
    qint32 current = start;
    int blocks = 0;
    auto endBlock = [&] {
        ++blocks;
        current = start + blocks * offset;
    };
    auto product = [&](const QString& name, const QString& category, const double* prices, bool inCombo) {
        auto line = std::make_unique<CWData>();
        line->Number = current++;
        line->Name = name;
        line->Category = category;
        if (prices)
            std::copy(prices, prices + ComboWData::kLevels, line->Prices);
        line->InCombo = inCombo;
        cwProducts_.push_back(std::move(line));
    };
    const std::vector<ComboWData*> sizes = Shown(ggPLUSize);
    for (const ComboWData* it : Shown(ggPLU)) {
        product(Text(it->Name), item, it->Prices, false);
        for (const ComboWData* size : sizes)
            product(Text(size->Name) + Text(it->Prefix) + combo, Text(size->Name) + combo,
                    it->SizePrices[size->Number], false);
        endBlock();
    }
    std::vector<ComboWData*> optionSizes[2] = {Shown(ggOption1Size), Shown(ggOption2Size)};
    for (int g = 0; g < 2; ++g) {
        for (const ComboWData* opt : Shown(g == 0 ? ggOption1 : ggOption2)) {
            for (const ComboWData* size : optionSizes[g])
                product(Text(size->Name) + Text(opt->Name), Text(size->Name) + option[g],
                        opt->SizePrices[size->Number], false);
            endBlock();
            for (const ComboWData* size : sizes)
                product(Text(size->Name) + Text(opt->Prefix), Text(size->Name) + option[g] + combo, nullptr, true);
            endBlock();
        }
    }

    cwRules_.clear();
    for (std::size_t p = 0; p < sizes.size(); ++p) {
        auto line = std::make_unique<CWData>();
        line->Number = sizes[p]->Number;
        line->Name = Text(sizes[p]->Name) + combo;
        line->Category1 = item;
        auto sizeName = [&](int g) { return p < optionSizes[g].size() ? Text(optionSizes[g][p]->Name) : QString(); };
        line->Category2 = sizeName(0) + option[0];
        line->Category3 = sizeName(1) + option[1];
        line->Offset1 = qint32(p) + 1;
        line->Offset2 = offset;
        line->Offset3 = offset;
        cwRules_.push_back(std::move(line));
    }

    cwUpsizes_.clear();
    qint32 counter = 1;
    for (std::size_t m = 0; m < sizes.size(); ++m)
        for (std::size_t n = m + 1; n < sizes.size(); ++n) {
            auto line = std::make_unique<CWData>();
            line->Number = counter++;
            line->Name = combo + Text(sizes[m]->Name) + QStringLiteral("->") + Text(sizes[n]->Name);
            line->Category = Text(sizes[m]->Name) + combo;
            line->Offset1 = qint32(n - m);
            cwUpsizes_.push_back(std::move(line));
        }
}

bool TfrmComboWizard::ProductLineExists(int line) const
{
    if (!products_ || line < 0 || line >= int(cwProducts_.size()))
        return false;
    const quint16 number = quint16(cwProducts_[std::size_t(line)]->Number);
    const auto* p = reinterpret_cast<const ProdStruct*>(products_->FindRecord(number));
    return p && p->ID != 0;
}

bool TfrmComboWizard::CheckBeforeFinish()
{
    for (const auto& line : cwProducts_)
        if (line->Number < 1 || line->Number > kHighestProduct) {
            ShowMessageBox(Tr("The combo's PLU numbers run to %1: numbers above 19500 are kept for the system. "
                              "Choose a lower starting PLU#.")
                               .arg(cwProducts_.back()->Number),
                           Tr("Error"), MB_OK | MB_ICONERROR);
            return false;
        }
    // Every category named must find its own or a free id the tills take (1-252).
    std::set<QByteArray> missing;
    auto need = [&](const QString& name) {
        CategoryStruct c{};
        CopyName(c.Name, name, 16, 16);
        if (!HasCategoryNamed(categories_, c.Name))
            missing.insert(QByteArray(c.Name));
    };
    for (const auto& line : cwProducts_)
        need(line->Category);
    for (const auto& line : cwRules_)
        for (const QString* name : {&line->Category1, &line->Category2, &line->Category3})
            need(*name);
    for (const auto& line : cwUpsizes_)
        need(line->Category);
    std::size_t free = 0;
    for (quint32 id = 1; id <= kHighestStoredId && categories_; ++id)
        if (const auto* c = reinterpret_cast<const CategoryStruct*>(categories_->FindRecord(id)); !c || c->ID == 0)
            ++free;
    if (!categories_ || missing.size() > free) {
        ShowMessageBox(Tr("The combo needs %1 new categories but only %2 category numbers are free.")
                           .arg(missing.size())
                           .arg(free),
                       Tr("Error"), MB_OK | MB_ICONERROR);
        return false;
    }
    for (int i = 0; i < int(cwProducts_.size()); ++i)
        if (ProductLineExists(i))
            return ShowMessageBox(Tr("All items highlighted in red already exist, continuing will overwrite the "
                                     "existing data. Do you wish to continue ?"),
                                  Tr("Error"), MB_YESNO | MB_ICONWARNING) == IDYES;
    return true;
}

bool TfrmComboWizard::CreateComboRecords()
{
    if (finishing_ || !products_ || !CheckBeforeFinish())
        return false;
    finishing_ = true;
    // The category of a name, found or added; an added one is marked for the store's mirror.
    CategoryStruct category;
    ResetCategoryRecord(category);
    auto categoryOf = [&](const QString& name) {
        category.ID = 0;
        CopyName(category.Name, name, 16, 16);
        const bool known = HasCategoryNamed(categories_, category.Name);
        FindOrAddNamedRecord(category, categories_);
        if (!known && category.ID != 0)
            if (auto* stored = reinterpret_cast<CategoryStruct*>(categories_->FindRecord(category.ID)))
                category.Changed = stored->Changed = 1;
        return category.ID;
    };

    ProdStruct product;
    product.Reset();
    for (const auto& line : cwProducts_) {
        product.ID = quint16(line->Number);
        CopyName(product.Name, line->Name, 20, 19);
        categoryOf(line->Category);
        if (line->InCombo) {
            category.Instruction = 1; // the option-in-combo mark
            category.Changed = 1;
            categories_->PutRecord(category.ID, &category, 0, sizeof category);
        }
        product.Category = category.ID;
        for (int k = 0; k < ComboWData::kLevels; ++k)
            product.Prices[k] = qint32(std::llround(line->Prices[k] * 100.0));
        products_->PutRecord(product.ID, &product, 0, sizeof product);
        FlagTillsForProductUpdate(product.ID, terminals_);
    }
    FlagTillsForCategoryUpdate(terminals_);

    for (const auto& line : cwRules_) {
        RuleStruct rule;
        ResetRuleRecord(rule);
        CopyName(rule.Name, line->Name, 32, 31);
        FindOrAddRuleRecord(rule, rules_);
        if (rule.ID == 0 || !rules_)
            continue;
        rule.Changed = 1;
        rule.Kind = 1;
        const std::pair<const QString*, qint32> pairs[3] = {
            {&line->Category1, line->Offset1}, {&line->Category2, line->Offset2}, {&line->Category3, line->Offset3}};
        for (int i = 0; i < 3; ++i) {
            rule.Pairs[i][0] = categoryOf(*pairs[i].first);
            rule.Pairs[i][1] = pairs[i].second;
        }
        rules_->PutRecord(rule.ID, &rule, 0, sizeof rule);
    }
    for (const auto& line : cwUpsizes_) {
        UpsizeStruct upsize;
        ResetUpsizeRecord(upsize);
        CopyName(upsize.Name, line->Name, 32, 31);
        FindOrAddUpsizeRecord(upsize, upsizes_);
        if (upsize.ID == 0 || !upsizes_)
            continue;
        upsize.Changed = 1;
        upsize.CategoryID = categoryOf(line->Category);
        upsize.Offset = line->Offset1;
        upsizes_->PutRecord(upsize.ID, &upsize, 0, sizeof upsize);
    }
    LogActivity(QStringLiteral("Combo Wizard: %1 products, %2 rules and %3 upsizes made")
                    .arg(cwProducts_.size())
                    .arg(cwRules_.size())
                    .arg(cwUpsizes_.size()));
    return true;
}

} // namespace bv
