// The keypad designer's print-group lists in the running program: they hold the product
// groups of the program's group table, and the keys given them keep their groups in ".tep".

#include "keypad_program.h"

#include "core/record_layouts.h"

namespace bv {
namespace {

using keypadtest::KeypadProgram;

TEST_F(KeypadProgram, PrintGroupKeysOfferTheProductGroups)
{
    const QString tep = Tables().Keypads->DataFile();
    RunCommand1(
        [&](TfrmKeypad& f) {
            f.psmKPTill->trigger();
            ClickKey(f, 3);
            ClickItem(f.ltbKeyType, 265);
            ASSERT_EQ(f.clbGroupPrint->count(), 2);
            EXPECT_EQ(f.clbGroupPrint->item(0)->text(), QStringLiteral("Kitchen {1}"));
            EXPECT_EQ(f.clbGroupPrint->item(1)->text(), QStringLiteral("Bar {3}"));
            f.clbGroupPrint->item(1)->setCheckState(Qt::Checked); // as the user ticks it
            f.grab().save(QDir::temp().filePath(QStringLiteral("bv_keypad_print_groups.png")));

            ClickKey(f, 4);
            ClickItem(f.ltbKeyType, 38);
            QStringList journal;
            for (int i = 0; i < f.cbxPJPrintGroup->count(); ++i)
                journal << f.cbxPJPrintGroup->itemText(i);
            EXPECT_EQ(journal, (QStringList{QStringLiteral("Kitchen {1}"), QStringLiteral("Bar {3}"), QStringLiteral("<All>")}));
            const int bar = FindComboObject(f.cbxPJPrintGroup, 3);
            ASSERT_GE(bar, 0);
            f.cbxPJPrintGroup->setCurrentIndex(bar);
            emit f.cbxPJPrintGroup->activated(bar);
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        },
        {},
        [] {
            // Groups 1 and 3 as the product form or an update file leaves them.
            for (const auto& [id, name] : {std::pair{1, "Kitchen"}, std::pair{3, "Bar"}}) {
                GroupStruct group{};
                group.ID = quint16(id);
                WriteField(group.Name, QString::fromLatin1(name));
                ASSERT_TRUE(Tables().Groups->AddRecord(&group));
            }
        });
    const QByteArray file = FileBytes(tep);
    ASSERT_EQ(file.size(), qsizetype(ListStruct::kHeaderSize + sizeof(KeypadStruct)));
    KeypadStruct stored;
    std::memcpy(&stored, file.constData() + ListStruct::kHeaderSize, sizeof stored);
    EXPECT_EQ(stored.Keys[3].Type, 265);
    EXPECT_EQ(stored.Keys[3].Prompt[0], '^');
    EXPECT_EQ(stored.Keys[3].Prompt[3], '^');
    EXPECT_NE(stored.Keys[3].Prompt[1], '^');
    EXPECT_EQ(stored.Keys[4].Type, 38);
    EXPECT_EQ(stored.Keys[4].Data2, 3);
}

} // namespace
} // namespace bv
