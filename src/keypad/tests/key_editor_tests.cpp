// The key data and key option editors driven as a user drives them, as a table of what each
// stores in the key; and the table-indexing question of the split-table key.

#include "designer_fixture.h"

#include "core/data_files.h"
#include "core/program_context.h"
#include "core/settings_record.h"
#include "keypad/key_types.h"
#include "platform/text8.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <cstddef>
#include <cstring>

namespace bv::test {
namespace {

class Editors : public Designer {
protected:
    void SetUp() override
    {
        Designer::SetUp();
        AddTerminal(1, 7, 0);
        for (int id : {2, 5, 7}) {
            MediaStruct m{};
            m.ID = quint16(id);
            WriteField(m.Name, QStringLiteral("Media %1").arg(id));
            ASSERT_TRUE(Tables().Media->PutRecord(quint32(id), &m, 0, 0, true));
        }
        for (int id : {4, 9}) {
            CategoryStruct c{};
            c.ID = quint16(id);
            WriteField(c.Name, QStringLiteral("Category %1").arg(id));
            ASSERT_TRUE(Tables().Categories->PutRecord(quint32(id), &c, 0, 0, true));
        }
        AreaStruct area{};
        area.ID = 3;
        WriteField(area.Name, QStringLiteral("Lounge"));
        ASSERT_TRUE(Tables().Areas->PutRecord(3, &area, 0, 0, true));
        for (int id : {101, 102, 103}) {
            ProdStruct p{};
            p.ID = quint16(id);
            p.Category = 4;
            WriteField(p.Name, QStringLiteral("PLU %1").arg(id));
            ASSERT_TRUE(Tables().Products->PutRecord(quint32(id), &p, 0, 0, true));
        }
    }
    static void Choose(QComboBox* combo, int id)
    {
        const int index = FindComboObject(combo, id);
        ASSERT_GE(index, 0) << id;
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    static void Pick(QListWidget* list, int id)
    {
        const int row = FindListBoxObject(list, id);
        ASSERT_GE(row, 0) << id;
        list->setCurrentRow(row);
    }
    static quint16 Slot(const KeypadKeyStruct& key, int i)
    {
        quint16 v;
        std::memcpy(&v, key.Prompt + 2 * i, 2);
        return v;
    }
};

TEST_F(Editors, EachEditorStoresItsValueInTheKey)
{
    TfrmKeypad f;
    f.show();
    f.AddKeypad(7);
    ClickKey(f, 10);
    KeypadKeyStruct& key = f.Current().Keys[10];

    // Report (Consolidated): Location media, Today, Previous.
    ClickItem(f.ltbKeyType, 258);
    f.rdbSKeyToday->setChecked(true);
    f.rdbSKeyPrevious->setChecked(true);
    Choose(f.cbxSKeyReports, 14);
    EXPECT_EQ(key.Data2, 65495);
    Choose(f.cbxSKeyReports, 2);
    EXPECT_EQ(key.Data2, 65518) << "Location";

    // Table: "Table assign" with "Table number"; "Table name search".
    ClickItem(f.ltbKeyType, 20);
    Choose(f.cbxTableOptions, 2);
    Type(f.edtTableDis, QStringLiteral("Table number"));
    EXPECT_EQ(KeyPrompt(key), QStringLiteral("@Table number"));
    EXPECT_EQ(key.Data2, 0);
    Choose(f.cbxTableOptions, 6);
    EXPECT_EQ(key.Data2, 6);
    EXPECT_EQ(KeyPrompt(key), QStringLiteral("Table name search"));

    // Clock in: the default job, then job 3.
    f.SetJobCodes({{3, QStringLiteral("Bar")}});
    ClickItem(f.ltbKeyType, 246);
    Choose(f.cbxClockOnData, 0);
    EXPECT_EQ(key.Data2, 65529);
    Choose(f.cbxClockOnData, 3);
    EXPECT_EQ(key.Data2, 65027);

    // Multi PLU 101, 102, 103.
    ClickItem(f.ltbKeyType, 82);
    for (int plu : {101, 102, 103}) {
        Pick(f.ltbMPLUAvailable, plu);
        QTest::mouseClick(f.bbnMPLUAdd, Qt::LeftButton);
    }
    Pick(f.ltbMPLUAvailable, 102);
    QTest::mouseClick(f.bbnMPLUAdd, Qt::LeftButton); // already chosen
    EXPECT_EQ(key.Data2, 101);
    EXPECT_EQ(Slot(key, 0), 102);
    EXPECT_EQ(Slot(key, 1), 103);
    for (int i = 2; i < 9; ++i)
        EXPECT_EQ(Slot(key, i), 60000) << i;

    // Categories 4 and 9; a third is refused.
    ClickItem(f.ltbKeyType, 74);
    f.clbCategory->item(FindListBoxObject(f.clbCategory, 4))->setCheckState(Qt::Checked);
    f.clbCategory->item(FindListBoxObject(f.clbCategory, 9))->setCheckState(Qt::Checked);
    EXPECT_EQ(key.Data2, 2308);
    EXPECT_EQ(f.edtDescription->text(), QStringLiteral("Category 4"));
    f.clbCategory->item(FindListBoxObject(f.clbCategory, 4))->setCheckState(Qt::Unchecked);
    f.clbCategory->item(FindListBoxObject(f.clbCategory, 9))->setCheckState(Qt::Unchecked);
    EXPECT_EQ(key.Data2, 0);
    EXPECT_EQ(KeyCaption(key), QStringLiteral("Category"));
    f.chbCategoryAlphaSearch->click();
    Choose(f.cbxCatOptions, 1);
    EXPECT_EQ(key.Amount, 0x0101);

    // Medias 5, 7, 2.
    ClickItem(f.ltbKeyType, 264);
    for (int media : {5, 7, 2}) {
        Pick(f.ltbMMediaAvailNormal, media);
        QTest::mouseClick(f.bbnMMediaAdd, Qt::LeftButton);
    }
    EXPECT_EQ(key.Data2, 5);
    EXPECT_EQ(Slot(key, 0), 7);
    EXPECT_EQ(Slot(key, 1), 2);
    for (int i = 2; i < 9; ++i)
        EXPECT_EQ(Slot(key, i), 0xFFFF) << i;
    for (int i = 0; i < 3; ++i) {
        f.ltbMMediaSelected->setCurrentRow(0);
        QTest::mouseClick(f.bbnMMediaRemove, Qt::LeftButton);
    }
    EXPECT_EQ(key.Data2, 0xFFFF);

    // Print group 3 on an empty string.
    f.SetPrintGroups({{1, QStringLiteral("Kitchen")}, {3, QStringLiteral("Bar")}});
    ClickItem(f.ltbKeyType, 265);
    std::memset(key.Prompt, 0, sizeof key.Prompt);
    f.clbGroupPrint->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(key.Prompt[0], '^');
    EXPECT_EQ(key.Prompt[3], '^');
    EXPECT_EQ(key.Prompt[1], 0);
    f.clbGroupPrint->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(key.Prompt[3], ' ');

    // Option words: credit item, loyalty (prompt and its leading number), scroll back, category independent.
    ClickItem(f.ltbKeyType, 51);
    Choose(f.cbxCOptions, 2);
    EXPECT_EQ(key.Data, 2);
    ClickItem(f.ltbKeyType, 65);
    key.Data2 = 7;
    Type(f.edtLoyaltyDis, QStringLiteral("Points"));
    EXPECT_EQ(key.Data2, 7) << "no leading number: the data is kept";
    Type(f.edtLoyaltyDis, QStringLiteral("12 points"));
    EXPECT_EQ(key.Data2, 12);
    EXPECT_EQ(KeyPrompt(key), QStringLiteral("12 points"));
    Choose(f.cbxLoyaltyOptions, 1);
    EXPECT_EQ(key.Data, 1);
    ClickItem(f.ltbKeyType, 16);
    f.chkScrollSales->click();
    EXPECT_EQ(key.Data, f.chkScrollSales->isChecked() ? 0 : 1);
    ClickItem(f.ltbKeyType, 62);
    f.chbModifierCatInd->click();
    EXPECT_EQ(key.Data, f.chbModifierCatInd->isChecked() ? 1 : 0);

    // Location 3, a custom key (type 300, data "x" leaves 0).
    ClickItem(f.ltbKeyType, 244);
    Choose(f.cbxAreaAssign, 65024 + 3);
    EXPECT_EQ(key.Data2, 65027);
    EXPECT_EQ(KeyPrompt(key), QStringLiteral("Lounge {3}"));
    ClickItem(f.ltbKeyType, 259);
    key.Data2 = 0;
    Type(f.edtCustomKeyType, QStringLiteral("300"));
    Type(f.edtCustomKeyData, QStringLiteral("x"));
    EXPECT_EQ(key.Data & 0xFFFF, 300);
    EXPECT_EQ(key.Data2, 0);
    Type(f.edtCustomKeyData, QStringLiteral("65535"));
    EXPECT_EQ(key.Data2, 65535);

    // Print-journal group, multi-key pause, fast product filtered to category 9 (no PLUs) then 4.
    ClickItem(f.ltbKeyType, 28);
    Choose(f.cbxPJPrintGroup, 3);
    EXPECT_EQ(key.Data2, 3);
    ClickItem(f.ltbKeyType, 60);
    f.chbMKPauseUserInput->click();
    EXPECT_EQ(key.Data, 1);
    ClickItem(f.ltbKeyType, 1);
    Choose(f.cbxFProdCategoryFilter, 4);
    EXPECT_EQ(key.Data, 4);
    EXPECT_EQ(f.ltbFProdPLU->count(), 3);
    EXPECT_EQ(key.Data2, 101) << "the first PLU of the category is taken";

    // "Page 3" of a touch keypad with blank locked keys.
    f.Current().TouchOptions = 1;
    f.Defaultmenu1->actions().at(3)->trigger();
    EXPECT_EQ(f.Current().TouchOptions, 0x0301);
}

TEST_F(Editors, TableIndexingWritesItsOneFieldAndSaysWhenItCannot)
{
    const QString path = DataFilePath(QStringLiteral(".sys"));
    SystemSettings().TableIndexing = 0;
    ASSERT_TRUE(SaveSettingsFile());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray before = file.readAll();
    file.close();
    TfrmKeypad f;
    f.show();
    f.AddKeypad(7);
    ClickKey(f, 10);
    // Another field changed in memory is not written by the question.
    SystemSettings().KeyGroupNames[0][0] = 'Z';
    boxes_->Answer(IDNO);
    ClickItem(f.ltbKeyType, 248);
    EXPECT_EQ(f.Current().Keys[10].Type, 0) << "refused: the key falls back to no type";
    boxes_->Answer(IDYES);
    ClickItem(f.ltbKeyType, 248);
    EXPECT_EQ(f.Current().Keys[10].Type, 248);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray after = file.readAll();
    file.close();
    const int at = int(offsetof(SystemSettingsStruct, TableIndexing));
    EXPECT_EQ(after[at], 1);
    before[at] = 1;
    EXPECT_TRUE(after == before) << "only the one field changed on disk";

    // A settings file that cannot be written is said so.
    SystemSettings().TableIndexing = 0;
    ASSERT_TRUE(QFile::remove(path));
    ClickKey(f, 11);
    boxes_->Answer(IDYES);
    ClickItem(f.ltbKeyType, 248);
    EXPECT_EQ(BoxTexts().last(), QStringLiteral("Table Indexing could not be saved in the settings file."));
}

} // namespace
} // namespace bv::test
