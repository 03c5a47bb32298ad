// The combo wizard over working tables of its own: pages and their checks, the summary of
// the defaults, Finish's records, and what Finish refuses.

#include "core/list_struct.h"
#include "core/record_defaults.h"
#include "core/terminal_records.h"
#include "forms/frm_combo_wizard.h"
#include "platform/message_service.h"
#include "platform/text8.h"
#include "support/temp_home.h"
#include "ui/grid_director.h"
#include "ui/record_grid.h"
#include "ui/translate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest/QTest>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace bv::test {
namespace {

// Column 0 of every editable grid is its drag handle.
constexpr int kNameColumn = 1;   // size grids
constexpr int kPriceColumn = 2;  // size grids: level 1
constexpr int kItemPLV1 = 3;     // combo items: level 1

class ComboWizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = SetMessageService(boxes_);
        for (int number : {10, 11}) {
            TillStruct till{};
            till.Number = quint16(number);
            till.Type = 1;
            ASSERT_TRUE(terminals_.AddRecord(&till));
        }
        wizard_ = std::make_unique<TfrmComboWizard>();
        wizard_->SetTables(&products_, &categories_, &terminals_, &rules_, &upsizes_);
        wizard_->show();
    }
    void TearDown() override
    {
        wizard_.reset();
        SetMessageService(previous_);
    }

    // Next until the page of `index`; false when a page refused.
    bool NextTo(int index)
    {
        while (wizard_->pgeComboWizard->currentIndex() < index) {
            const int at = wizard_->pgeComboWizard->currentIndex();
            QTest::mouseClick(wizard_->btnNext, Qt::LeftButton);
            if (wizard_->pgeComboWizard->currentIndex() == at)
                return false;
        }
        return true;
    }
    void Type(TOvcCustomTable1* grid, int row, int column, const QVariant& value)
    {
        grid->SetActiveCell(row, column);
        ASSERT_TRUE(grid->SetCellValue(row, column, value));
        grid->CommitChanges();
    }
    static QStringList Lines(const std::vector<std::unique_ptr<CWData>>& lines)
    {
        QStringList out;
        for (const auto& l : lines)
            out << QStringLiteral("%1 %2 [%3]").arg(l->Number).arg(l->Name, l->Category);
        return out;
    }
    const ProdStruct* Product(int id) const
    {
        const auto* p = reinterpret_cast<const ProdStruct*>(products_.FindRecord(quint32(id)));
        return p && p->ID != 0 ? p : nullptr;
    }
    quint16 CategoryId(const char* name) const
    {
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, &categories_);)
            if (ReadField(reinterpret_cast<const CategoryStruct*>(r)->Name) == QString::fromLatin1(name))
                return reinterpret_cast<const CategoryStruct*>(r)->ID;
        return 0;
    }
    // Start 1000, offset 10, to the summary.
    void ToSummary()
    {
        ASSERT_TRUE(NextTo(3));
        wizard_->edtStartPLU->setValue(1000);
        wizard_->edtPLUOffset->setValue(10);
        ASSERT_TRUE(NextTo(4));
    }

    TempHome home_;
    std::shared_ptr<ScriptedMessageService> boxes_ = std::make_shared<ScriptedMessageService>();
    std::shared_ptr<MessageService> previous_;
    ListStruct products_{20000, sizeof(ProdStruct), 0, true};
    ListStruct categories_{255, sizeof(CategoryStruct), 0, true, {}, 50 * 17};
    ListStruct terminals_{2000, sizeof(TillStruct), 0, false};
    ListStruct rules_{255, sizeof(RuleStruct), 0, true};
    ListStruct upsizes_{255, sizeof(UpsizeStruct), 0, true};
    std::unique_ptr<TfrmComboWizard> wizard_;
};

TEST_F(ComboWizard, TheDefaultsGiveTheWorkedExample)
{
    EXPECT_EQ(wizard_->windowTitle(), QStringLiteral("Combo Wizard"));
    EXPECT_EQ(wizard_->ggPLU->RowCount(), 1);
    EXPECT_EQ(wizard_->ggPLUSize->RowCount(), 3);
    ASSERT_TRUE(NextTo(3));
    EXPECT_EQ(wizard_->lblOffsetLimit->text(), QStringLiteral("(must be greater than 4)"));
    EXPECT_EQ(wizard_->edtPLUOffset->value(), 4) << "raised to the floor";
    EXPECT_EQ(wizard_->StatusText(), QStringLiteral("Modify PLU options..."));
    wizard_->edtStartPLU->setValue(1000);
    wizard_->edtPLUOffset->setValue(10);
    ASSERT_TRUE(NextTo(4));
    EXPECT_EQ(wizard_->btnNext->text(), QStringLiteral("Finish"));
    EXPECT_EQ(Lines(wizard_->ProductLines()),
              (QStringList{"1000 Item1 [Item]",
                           "1001 SmlItem1Combo [SmlCombo]", "1002 MedItem1Combo [MedCombo]", "1003 LrgItem1Combo [LrgCombo]",
                           "1010 SmlOption1 [SmlOption 1]", "1011 MedOption1 [MedOption 1]", "1012 LrgOption1 [LrgOption 1]",
                           "1020 SmlOption1(C) [SmlOption 1Combo]", "1021 MedOption1(C) [MedOption 1Combo]",
                           "1022 LrgOption1(C) [LrgOption 1Combo]",
                           "1030 SmlOption1 [SmlOption 2]", "1031 MedOption1 [MedOption 2]", "1032 LrgOption1 [LrgOption 2]",
                           "1040 SmlOption1(C) [SmlOption 2Combo]", "1041 MedOption1(C) [MedOption 2Combo]",
                           "1042 LrgOption1(C) [LrgOption 2Combo]"}));
    ASSERT_EQ(wizard_->RuleLines().size(), 3u);
    const CWData& sml = *wizard_->RuleLines()[0];
    EXPECT_EQ(sml.Name, QStringLiteral("SmlCombo"));
    EXPECT_EQ(QStringList({sml.Category1, sml.Category2, sml.Category3}),
              QStringList({"Item", "SmlOption 1", "SmlOption 2"}));
    EXPECT_EQ(std::vector<qint32>({sml.Offset1, sml.Offset2, sml.Offset3}), std::vector<qint32>({1, 10, 10}));
    QStringList upsizes;
    for (const auto& u : wizard_->UpsizeLines())
        upsizes << QStringLiteral("%1 [%2] %3").arg(u->Name, u->Category).arg(u->Offset1);
    EXPECT_EQ(upsizes, (QStringList{"ComboSml->Med [SmlCombo] 1", "ComboSml->Lrg [SmlCombo] 2",
                                    "ComboMed->Lrg [MedCombo] 1"}));
    // 50 levels of the product in focus, 11-50 at 0.
    EXPECT_EQ(wizard_->PriceLevelGrid()->DataSource()->rowCount(), 50);

    QTest::mouseClick(wizard_->btnNext, Qt::LeftButton);
    EXPECT_EQ(wizard_->result(), QDialog::Accepted);
    EXPECT_TRUE(boxes_->Boxes().empty()) << "nothing to overwrite, nothing asked";
    const ProdStruct* item = Product(1000);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(ReadField(item->Name), QStringLiteral("Item1"));
    EXPECT_EQ(item->Category, CategoryId("Item"));
    EXPECT_EQ(item->Changed, 1);
    EXPECT_EQ(item->Prices[10], 100000000);
    for (int id : {1001, 1012, 1022, 1042})
        EXPECT_NE(Product(id), nullptr) << id;
    EXPECT_EQ(Product(1004), nullptr);
    // The option-in-combo categories carry their mark.
    const auto* inCombo = reinterpret_cast<const CategoryStruct*>(categories_.FindRecord(CategoryId("SmlOption 1Combo")));
    ASSERT_NE(inCombo, nullptr);
    EXPECT_EQ(inCombo->Instruction, 1);
    EXPECT_EQ(reinterpret_cast<const CategoryStruct*>(categories_.FindRecord(CategoryId("Item")))->Instruction, 0);
    // Rule "SmlCombo": kind 1 and its three (category, offset) pairs.
    const auto* rule = reinterpret_cast<const RuleStruct*>(rules_.FindRecord(1));
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(ReadField(rule->Name), QStringLiteral("SmlCombo"));
    EXPECT_EQ(rule->Kind, 1);
    EXPECT_EQ(rule->Changed, 1);
    EXPECT_EQ(rule->Pairs[0][0], CategoryId("Item"));
    EXPECT_EQ(rule->Pairs[0][1], 1);
    EXPECT_EQ(rule->Pairs[1][0], CategoryId("SmlOption 1"));
    EXPECT_EQ(rule->Pairs[1][1], 10);
    EXPECT_EQ(rule->Pairs[2][0], CategoryId("SmlOption 2"));
    const auto* upsize = reinterpret_cast<const UpsizeStruct*>(upsizes_.FindRecord(2));
    ASSERT_NE(upsize, nullptr);
    EXPECT_EQ(ReadField(upsize->Name), QStringLiteral("ComboSml->Lrg"));
    EXPECT_EQ(upsize->CategoryID, CategoryId("SmlCombo"));
    EXPECT_EQ(upsize->Offset, 2);
    // Every terminal: products pending, categories flagged.
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, &terminals_);) {
        const auto* till = reinterpret_cast<const TillStruct*>(r);
        EXPECT_EQ(till->Flags[kFlagProducts], 1);
        EXPECT_EQ(till->Flags[kFlagCategories], 1);
    }
}

TEST_F(ComboWizard, PageChecksTurnTheBarRed)
{
    wizard_->txtItemCategory->clear();
    QTest::mouseClick(wizard_->btnNext, Qt::LeftButton);
    EXPECT_EQ(wizard_->pgeComboWizard->currentIndex(), 0);
    EXPECT_EQ(wizard_->StatusText(), QStringLiteral("Enter category name..."));
    EXPECT_TRUE(wizard_->StatusRed());
    wizard_->txtItemCategory->setText(QStringLiteral("Item"));
    boxes_->Answer(IDYES);
    boxes_->Answer(IDYES);
    boxes_->Answer(IDYES);
    for (int i = 0; i < 3; ++i) {
        wizard_->ggPLUSize->SetActiveCell(0, kNameColumn);
        wizard_->ggPLUSize->Delete();
    }
    QTest::mouseClick(wizard_->btnNext, Qt::LeftButton);
    EXPECT_EQ(wizard_->StatusText(), QStringLiteral("Add sizes..."));
    EXPECT_EQ(wizard_->pgeComboWizard->currentIndex(), 0);
    // Sizes are numbered on: the fourth made is number 4, up to 49 in a run.
    for (int i = 0; i < 50; ++i)
        wizard_->ggPLUSize->Add();
    EXPECT_EQ(wizard_->ggPLUSize->RowCount(), 46);
    ASSERT_FALSE(boxes_->Boxes().empty());
    EXPECT_EQ(boxes_->Boxes().back().text, QStringLiteral("A combo holds at most 49 sizes."));
    QTest::mouseClick(wizard_->btnNext, Qt::LeftButton);
    EXPECT_EQ(wizard_->pgeComboWizard->currentIndex(), 1);
    EXPECT_FALSE(wizard_->StatusRed());
    EXPECT_EQ(wizard_->ggOption1Size->RowCount(), 46) << "one description per combo size";
    // Option group 2: optional without items, refused with an item and no category.
    ASSERT_TRUE(NextTo(2));
    wizard_->txtOption2Category->clear();
    QTest::mouseClick(wizard_->btnNext, Qt::LeftButton);
    EXPECT_EQ(wizard_->StatusText(), QStringLiteral("Enter category name..."));
    EXPECT_EQ(wizard_->pgeComboWizard->currentIndex(), 2);
    wizard_->ggOption2->SetActiveCell(0, kNameColumn);
    wizard_->ggOption2->Delete();
    QTest::mouseClick(wizard_->btnNext, Qt::LeftButton);
    EXPECT_EQ(wizard_->pgeComboWizard->currentIndex(), 3);
    EXPECT_EQ(wizard_->edtPLUOffset->value(), 47);
    EXPECT_GE(wizard_->edtPLUOffset->maximum(), wizard_->edtPLUOffset->minimum());
    QTest::mouseClick(wizard_->btnBack, Qt::LeftButton);
    EXPECT_EQ(wizard_->pgeComboWizard->currentIndex(), 2);
}

TEST_F(ComboWizard, PricesNamesAndDescriptions)
{
    // Item1: 4.35 on level 1; at size Med 6.10 on level 2.
    Type(wizard_->ggPLU, 0, kItemPLV1, QStringLiteral("4.35"));
    Type(wizard_->ggPLU, 0, 2, QStringLiteral("A very long item name"));
    Type(wizard_->ggPLUSize, 1, kPriceColumn + 1, QStringLiteral("6.10"));
    // A second item does not see the first's size prices.
    wizard_->ggPLU->Add();
    EXPECT_EQ(wizard_->ggPLU->RowCount(), 2);
    wizard_->ggPLUSize->CommitChanges();
    wizard_->ggPLU->SetActiveCell(0, 2);
    wizard_->txtComboCategory->setText(QStringLiteral("ComboWithAVeryLongName1234"));
    ASSERT_TRUE(NextTo(1));
    // A description typed for Med stays when a size is renamed; the renamed size's follows it.
    Type(wizard_->ggOption1Size, 1, kNameColumn, QStringLiteral("Regular"));
    QTest::mouseClick(wizard_->btnBack, Qt::LeftButton);
    ASSERT_EQ(wizard_->pgeComboWizard->currentIndex(), 0);
    Type(wizard_->ggPLUSize, 2, kNameColumn, QStringLiteral("Big"));
    ASSERT_TRUE(NextTo(1));
    QStringList names;
    for (int i = 0; i < wizard_->ggOption1Size->RowCount(); ++i)
        names << ReadField(static_cast<ComboWData*>(wizard_->ggOption1Size->GetItemAt(i))->Name);
    EXPECT_EQ(names, (QStringList{"Sml", "Regular", "Big"}));
    ToSummary();
    const auto& lines = wizard_->ProductLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_DOUBLE_EQ(lines[0]->Prices[0], 4.35);
    EXPECT_DOUBLE_EQ(lines[2]->Prices[1], 6.10) << "Med of item 1";
    EXPECT_DOUBLE_EQ(lines[6]->Prices[1], 0.0) << "Med of item 2";
    QTest::mouseClick(wizard_->btnNext, Qt::LeftButton);
    ASSERT_EQ(wizard_->result(), QDialog::Accepted);
    EXPECT_EQ(Product(1000)->Prices[0], 435);
    EXPECT_EQ(Product(1002)->Prices[1], 610);
    EXPECT_EQ(ReadField(Product(1000)->Name), QStringLiteral("A very long item")) << "what the grid's name cell keeps";
    EXPECT_EQ(ReadField(Product(1001)->Name), QStringLiteral("SmlItem1ComboWithAV")) << "cut to 19";
    EXPECT_NE(CategoryId("SmlComboWithAVer"), 0) << "cut to 16";
    const auto* rule = reinterpret_cast<const RuleStruct*>(rules_.FindRecord(1));
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(ReadField(rule->Name), QStringLiteral("SmlComboWithAVeryLongName1234"));
    const auto* upsize = reinterpret_cast<const UpsizeStruct*>(upsizes_.FindRecord(1));
    ASSERT_NE(upsize, nullptr);
    EXPECT_EQ(ReadField(upsize->Name), QStringLiteral("ComboWithAVeryLongName1234Sml->Med").left(31)) << "cut to 31";
}

TEST_F(ComboWizard, FinishAsksBeforeOverwritingAndRefusesSystemNumbers)
{
    ProdStruct old;
    old.Reset();
    old.ID = 1001;
    WriteField(old.Name, QStringLiteral("Kept"));
    ASSERT_TRUE(products_.AddRecord(&old));
    ToSummary();
    EXPECT_TRUE(wizard_->ProductLineExists(1));
    EXPECT_FALSE(wizard_->ProductLineExists(0));
    boxes_->Answer(IDNO);
    QTest::mouseClick(wizard_->btnNext, Qt::LeftButton);
    ASSERT_EQ(boxes_->Boxes().size(), 1u);
    EXPECT_EQ(boxes_->Boxes()[0].text, QStringLiteral("All items highlighted in red already exist, continuing will "
                                                      "overwrite the existing data. Do you wish to continue ?"));
    EXPECT_EQ(boxes_->Boxes()[0].caption, QStringLiteral("Error"));
    EXPECT_TRUE(wizard_->isVisible()) << "No keeps the wizard open";
    EXPECT_EQ(ReadField(Product(1001)->Name), QStringLiteral("Kept"));
    EXPECT_EQ(Product(1000), nullptr);
    EXPECT_EQ(categories_.Count(), 0u);
    EXPECT_EQ(rules_.Count(), 0u);
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, &terminals_);)
        EXPECT_EQ(reinterpret_cast<const TillStruct*>(r)->Flags[kFlagProducts], 0);

    // Start 19499 would reach the system products: refused before anything is written.
    QTest::mouseClick(wizard_->btnBack, Qt::LeftButton);
    wizard_->edtStartPLU->setValue(19499);
    ASSERT_TRUE(NextTo(4));
    QTest::mouseClick(wizard_->btnNext, Qt::LeftButton);
    EXPECT_TRUE(wizard_->isVisible());
    EXPECT_TRUE(boxes_->Boxes().back().text.contains(QStringLiteral("19500")));
    EXPECT_EQ(Product(19499), nullptr);

    // Yes overwrites.
    QTest::mouseClick(wizard_->btnBack, Qt::LeftButton);
    wizard_->edtStartPLU->setValue(1000);
    ASSERT_TRUE(NextTo(4));
    boxes_->Answer(IDYES);
    QTest::mouseClick(wizard_->btnNext, Qt::LeftButton);
    EXPECT_EQ(wizard_->result(), QDialog::Accepted);
    EXPECT_EQ(ReadField(Product(1001)->Name), QStringLiteral("SmlItem1Combo"));
}

TEST_F(ComboWizard, FinishRefusesWhenCategoriesHaveNoFreeNumber)
{
    for (quint16 id = 1; id <= 250; ++id) {
        CategoryStruct c;
        ResetCategoryRecord(c);
        c.ID = id;
        WriteField(c.Name, QStringLiteral("Cat %1").arg(id));
        ASSERT_TRUE(categories_.PutRecord(id, &c, 0, sizeof c));
    }
    ToSummary();
    QTest::mouseClick(wizard_->btnNext, Qt::LeftButton);
    EXPECT_TRUE(wizard_->isVisible());
    ASSERT_FALSE(boxes_->Boxes().empty());
    EXPECT_TRUE(boxes_->Boxes().back().text.contains(QStringLiteral("category numbers")));
    EXPECT_EQ(Product(1000), nullptr);
    EXPECT_EQ(categories_.Count(), 250u);
}

TEST(ComboWizardRecords, FindOrAddChoosesTheId)
{
    struct Case {
        std::vector<quint16> stored;
        const char* name;
        quint16 id;
        bool added;
    } cases[] = {
        {{}, "New", 1, true},
        {{1, 2, 4}, "New", 3, true},        // the first gap
        {{1, 2, 3}, "New", 4, true},        // the last + 1
        {{1, 2, 254}, "New", 3, true},
        {{2}, "Name 2", 2, false},          // found
        {{2}, "name 2", 1, true},           // case counts
    };
    for (const Case& c : cases) {
        ListStruct rules(255, sizeof(RuleStruct), 0, true);
        for (quint16 id : c.stored) {
            RuleStruct r;
            ResetRuleRecord(r);
            r.ID = id;
            WriteField(r.Name, QStringLiteral("Name %1").arg(id));
            ASSERT_TRUE(rules.PutRecord(id, &r, 0, sizeof r));
        }
        RuleStruct wanted;
        ResetRuleRecord(wanted);
        WriteField(wanted.Name, QString::fromLatin1(c.name));
        FindOrAddRuleRecord(wanted, &rules);
        EXPECT_EQ(wanted.ID, c.id) << c.name;
        EXPECT_EQ(rules.Count(), c.stored.size() + (c.added ? 1 : 0)) << c.name;
    }
    // Every slot to 252 taken: the next id, not stored; the last slot taken: 0.
    ListStruct full(255, sizeof(UpsizeStruct), 0, true);
    auto fill = [&](quint16 from, quint16 to) {
        for (quint16 id = from; id <= to; ++id) {
            UpsizeStruct u{};
            u.ID = id;
            WriteField(u.Name, QStringLiteral("U%1").arg(id));
            ASSERT_TRUE(full.PutRecord(id, &u, 0, sizeof u));
        }
    };
    fill(1, 252);
    UpsizeStruct next{};
    WriteField(next.Name, QStringLiteral("Next"));
    FindOrAddUpsizeRecord(next, &full);
    EXPECT_EQ(next.ID, 253);
    EXPECT_EQ(full.Count(), 252u);
    fill(253, 254);
    UpsizeStruct none{};
    WriteField(none.Name, QStringLiteral("None"));
    FindOrAddUpsizeRecord(none, &full);
    EXPECT_EQ(none.ID, 0);
    // A new category's flags are cleared as the category table keeps them.
    ListStruct categories(255, sizeof(CategoryStruct), 0, true, {}, 50 * 17);
    CategoryStruct c;
    ResetCategoryRecord(c);
    c.ID = 0;
    c.NonSale = 1;
    c.Link1 = 20003;
    WriteField(c.Name, QStringLiteral("Fresh"));
    FindOrAddNamedRecord(c, &categories);
    EXPECT_EQ(c.ID, 1);
    EXPECT_EQ(c.NonSale, 0);
    EXPECT_EQ(c.Link1, 0);
    EXPECT_EQ(c.AutoAdd, 1);
}

} // namespace
} // namespace bv::test
