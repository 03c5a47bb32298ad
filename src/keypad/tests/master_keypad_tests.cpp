// Master keypads: keys laid over a keypad from its master chain, never stored with it, and the
// terminals of a changed master's dependents marked for a keypad update.

#include "designer_fixture.h"

#include "core/terminal_records.h"
#include "keypad/key_types.h"
#include "platform/text8.h"

#include <QComboBox>
#include <QTabBar>

namespace bv::test {
namespace {

class Masters : public Designer {
protected:
    static void SetKey(KeypadStruct& pad, int k, const char* caption, int type = 3)
    {
        ApplyKeyTypeDefaults(pad.Keys[k], type, false);
        SetKeyCaption(pad.Keys[k], QString::fromLatin1(caption));
    }
    static QString Caption(TfrmKeypad& f, int k) { return KeyCaption(f.Current().Keys[k]); }
    static void ChooseMaster(TfrmKeypad& f, int id)
    {
        const int index = FindComboObject(f.cbxKeypadMaster, id);
        ASSERT_GE(index, 0) << id;
        f.cbxKeypadMaster->setCurrentIndex(index);
        emit f.cbxKeypadMaster->activated(index);
    }
    static void Show(TfrmKeypad& f, int id) { f.tbcKeypad->setCurrentIndex(FindComboObject(f.cbxKeyPad, id)); }
    static const KeypadStruct& Stored(int id)
    {
        return *reinterpret_cast<const KeypadStruct*>(GetListRecord(quint32(id), Tables().Keypads));
    }
    static const TillStruct& Till(int number)
    {
        return *reinterpret_cast<const TillStruct*>(GetListRecord(quint32(number), Tables().Terminals));
    }
    void SetUp() override
    {
        Designer::SetUp();
        AddTerminal(1, 1, 1);
        AddTerminal(2, 1, 2);
        AddTerminal(3, 1, 3);
        SetKey(AddKeypad(1, 1, "A"), 10, "A10");
        KeypadStruct& b = AddKeypad(2, 1, "B");
        SetKey(b, 10, "B10");
        SetKey(b, 12, "B12");
        KeypadStruct& k = AddKeypad(3, 1, "K");
        SetKey(k, 10, "K10");
        SetKey(k, 11, "K11");
        SetKey(k, 13, "K13");
    }
};

TEST_F(Masters, AMasterLaysItsKeysOverTheKeypadsOwn)
{
    TfrmKeypad f;
    f.show();
    Show(f, 3);
    ASSERT_EQ(f.Current().ID, 3);
    EXPECT_EQ(f.cbxKeypadMaster->currentText(), QStringLiteral(" <None>"));
    EXPECT_EQ(f.cbxKeypadMaster->count(), 3) << "A, B and <None>";
    for (int k = 0; k < 300; ++k)
        ASSERT_FALSE(f.Inherited(k)) << k;

    ChooseMaster(f, 1);
    EXPECT_EQ(Caption(f, 10), QStringLiteral("A10"));
    EXPECT_TRUE(f.Inherited(10));
    EXPECT_EQ(Caption(f, 11), QStringLiteral("K11"));
    EXPECT_FALSE(f.Inherited(11));
    EXPECT_EQ(f.Current().Modified, 1);

    ChooseMaster(f, 0);
    EXPECT_EQ(Caption(f, 10), QStringLiteral("K10")) << "the own key back from the stored copy";
    EXPECT_FALSE(f.Inherited(10));

    // A over B: a key set on both shows B's; B's own key 12 comes through A.
    Show(f, 1);
    ChooseMaster(f, 2);
    Show(f, 3);
    ChooseMaster(f, 1);
    EXPECT_EQ(Caption(f, 10), QStringLiteral("B10"));
    EXPECT_EQ(Caption(f, 12), QStringLiteral("B12"));
    EXPECT_TRUE(f.Inherited(12));

    // A key the user cleared stays cleared when the master changes.
    ChooseMaster(f, 0);
    f.Current().Keys[13] = KeypadKeyStruct{};
    ClearKeypadKey(f.Current().Keys[13]);
    ChooseMaster(f, 2);
    EXPECT_EQ(f.Current().Keys[13].Type, 0);
    EXPECT_EQ(Caption(f, 10), QStringLiteral("B10"));
}

TEST_F(Masters, AChainThatLoopsStopsAndOKStoresOnlyOwnKeys)
{
    {
        TfrmKeypad f;
        f.show();
        Show(f, 1); // A's master is K
        ChooseMaster(f, 3);
        EXPECT_EQ(Caption(f, 11), QStringLiteral("K11"));
        Show(f, 3); // K's master is A: A's keys, then the chain is back at K and stops
        ChooseMaster(f, 1);
        EXPECT_EQ(Caption(f, 10), QStringLiteral("A10"));
        EXPECT_EQ(Caption(f, 11), QStringLiteral("K11"));
        EXPECT_FALSE(f.Inherited(11));
        f.cmbOKClick();
    }
    const KeypadStruct& k = Stored(3);
    EXPECT_EQ(k.MasterID, 1);
    EXPECT_EQ(KeyCaption(k.Keys[10]), QStringLiteral("K10")) << "the inherited key is not stored";
    const KeypadStruct& a = Stored(1);
    EXPECT_EQ(a.MasterID, 3);
    EXPECT_EQ(a.Keys[11].Type, 0);
    // Both changed: their terminals are flagged, B's are not.
    EXPECT_EQ(Till(1).Flags[6], 1);
    EXPECT_EQ(Till(3).Flags[6], 1);
    EXPECT_EQ(Till(2).Flags[6], 0);

    TfrmKeypad again;
    again.show();
    Show(again, 3);
    EXPECT_EQ(Caption(again, 10), QStringLiteral("A10"));
    EXPECT_TRUE(again.Inherited(10));
}

TEST_F(Masters, AChangedMasterFlagsTheTerminalsOfItsDependents)
{
    TfrmKeypad f;
    f.show();
    Show(f, 3);
    ChooseMaster(f, 2); // set while the designer is open: K's terminals follow B from now on
    Show(f, 1);
    Show(f, 2);
    f.Current().Modified = 1; // B edited
    SetKey(f.Current(), 20, "B20");
    f.cmbOKClick();
    EXPECT_EQ(Till(2).Flags[6], 1);
    EXPECT_EQ(Till(3).Flags[6], 1);
    EXPECT_EQ(Till(1).Flags[6], 0);
}

TEST_F(Masters, TheTallKeyOfAMasterTouchKeypadIsNotSavedIntoTheDependent)
{
    KeypadStruct& master = AddKeypad(4, 7, "Touch master");
    SetKey(master, 245, "Tall");
    SetKey(master, 0, "M0");
    master.Keys[0].Size = 2;
    KeypadStruct& own = AddKeypad(5, 7, "Touch");
    for (int k = 0; k < 240; ++k)
        if (k != 0) {
            SetKey(own, k, "Own");
            SetKeyCaption(own.Keys[k], QStringLiteral("Own%1").arg(k));
        }
    own.MasterID = 4;
    int covered = -1;
    {
        TfrmKeypad f;
        f.show();
        Show(f, 5);
        EXPECT_EQ(Caption(f, 245), QStringLiteral("Tall"));
        EXPECT_EQ(Caption(f, 0), QStringLiteral("M0"));
        const KeyCell* cell = f.Grid().FindKeyCell(0);
        ASSERT_NE(cell, nullptr);
        const KeyCell* right = f.Grid().RightOf(*cell);
        ASSERT_TRUE(right && right->IsKey());
        covered = right->Key;
        EXPECT_EQ(f.Current().Keys[covered].Size, 1) << "covered by the inherited double key";
        f.Current().Modified = 1;
        f.cmbOKClick();
    }
    const KeypadStruct& stored = Stored(5);
    EXPECT_EQ(stored.Keys[245].Type, 0);
    EXPECT_EQ(stored.Keys[245].Size, 3);
    EXPECT_EQ(stored.Keys[0].Type, 0);
    EXPECT_EQ(KeyCaption(stored.Keys[covered]), QStringLiteral("Own%1").arg(covered)) << "the covered own key is put back";
    EXPECT_EQ(stored.MasterID, 4);
}

} // namespace
} // namespace bv::test
