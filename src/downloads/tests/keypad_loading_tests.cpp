// A till's keypad with its master's keys over it: from the keypad table and from the
// keypad objects on each engine; the reserved-position message.

#include "core/list_struct.h"
#include "downloads/keypad_loading.h"
#include "downloads/send_path.h"
#include "objects/venue/keypad.h"
#include "objects/venue/tests/venue_fixture.h"
#include "recording_path.h"

#include <cstring>
#include <memory>

namespace bv::test {
namespace {

QByteArray KeyText(const KeypadStruct& r, int position)
{
    // The key's description: 41 bytes from key byte 3.
    const char* p = reinterpret_cast<const char*>(&r) + 34 + 146 * position + 3;
    return QByteArray(p, qsizetype(qstrnlen(p, 41)));
}

void SetKey(KeypadStruct& r, int position, const char* text)
{
    char* p = reinterpret_cast<char*>(&r) + 34 + 146 * position;
    const quint16 id = quint16(position == 0 ? 300 : position);
    std::memcpy(p + 1, &id, 2);
    std::strncpy(p + 3, text, 40);
}

TEST(KeypadLoading, FileModeMasterKeysOverTheTillsOwn)
{
    ListStruct keypads(100, sizeof(KeypadStruct), 0, true);
    auto own = std::make_unique<KeypadStruct>();
    std::memset(static_cast<void*>(own.get()), 0, sizeof(KeypadStruct));
    own->ID = 5;
    own->MasterID = 7;
    SetKey(*own, 10, "Own ten");
    SetKey(*own, 11, "Own eleven");
    keypads.AddRecord(own.get());
    auto master = std::make_unique<KeypadStruct>();
    std::memset(static_cast<void*>(master.get()), 0, sizeof(KeypadStruct));
    master->ID = 7;
    SetKey(*master, 11, "Master eleven");
    keypads.AddRecord(master.get());

    TillStruct till{};
    till.KeypadID = 5;
    auto record = std::make_unique<KeypadStruct>();
    ASSERT_TRUE(LoadTerminalKeypad(till, *record, &keypads));
    EXPECT_EQ(record->ID, 5);
    EXPECT_EQ(KeyText(*record, 10), "Own ten");
    EXPECT_EQ(KeyText(*record, 11), "Master eleven");
    till.ScheduledKeypad = 7;
    ASSERT_TRUE(LoadTerminalKeypad(till, *record, &keypads));
    EXPECT_EQ(record->ID, 7);
    till = TillStruct{};
    EXPECT_FALSE(LoadTerminalKeypad(till, *record, &keypads));

    EXPECT_FALSE(IsInList(3, nullptr, 0));
    const qint32 list[] = {4, 3};
    EXPECT_TRUE(IsInList(3, list, 2));
    EXPECT_FALSE(IsInList(3, list, 1));
    TRecordingPath path;
    TRecordSender out(path, 7, KDMStruct{});
    qint32 counter = 0;
    ASSERT_TRUE(SendReservedKeyMap(out, counter, {3, 258}));
    QByteArray want = QByteArray("k") + QByteArray(32, '\0') + '\3';
    want[1] = char(0x10 | 0x20); // bits 3 and 2
    EXPECT_EQ(path.Bytes(), QList<QByteArray>{want});
    EXPECT_EQ(path.Records().first().Type, 6);
}

class KeypadLoadingDb : public VenueTest {
protected:
    // Keypad `number` of terminal type 1 with keys (position, key type, description).
    void Save(int number, int master, std::initializer_list<std::tuple<int, int, const char*>> keys)
    {
        TKeypad keypad;
        keypad.LogicalID = number;
        keypad.Description = QStringLiteral("Keypad %1").arg(number);
        keypad.TerminalType->ID = 1;
        keypad.MasterKeypadID = master;
        for (const auto& [position, type, text] : keys) {
            TKeypadKey* key = keypad.GetKeys().Add();
            key->LogicalID = position;
            key->KeyType->ID = type;
            key->Description = QString::fromLatin1(text);
        }
        keypad.Keys->SetChanged();
        ASSERT_TRUE(keypad.Save());
    }
};

TEST_P(KeypadLoadingDb, MasterChainsSelfMastersAndTheDepthLimit)
{
    Save(5, 7, {{1, 1, "Own one"}, {2, 1, "Own two"}});
    Save(7, 0, {{2, 1, "Master two"}, {3, 0, "No type"}});
    TillStruct till{};
    till.KeypadID = 5;
    auto record = std::make_unique<KeypadStruct>();
    std::unique_ptr<TKeypad> holder;
    ASSERT_TRUE(LoadTerminalKeypad(till, *record, &holder));
    EXPECT_EQ(record->ID, 7) << "the master's header";
    EXPECT_EQ(KeyText(*record, 1), "Own one");
    EXPECT_EQ(KeyText(*record, 2), "Master two");
    EXPECT_EQ(KeyText(*record, 3), "") << "a master key without a key type is not laid over";
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->LogicalID, 7);

    Save(8, 8, {{1, 1, "Self"}});
    ASSERT_TRUE(LoadKeypadFromDatabase(8, *record, nullptr));
    EXPECT_EQ(record->ID, 8);
    EXPECT_EQ(KeyText(*record, 2), "");

    // 11 -> 12 -> ... -> 19: the seventh keypad (17) is the last loaded.
    for (int n = 11; n <= 19; ++n)
        Save(n, n + 1, {{n, 1, "Chain"}});
    ASSERT_TRUE(LoadKeypadFromDatabase(11, *record, nullptr));
    EXPECT_EQ(record->ID, 17);
    EXPECT_EQ(KeyText(*record, 17), "Chain");
    EXPECT_EQ(KeyText(*record, 18), "");
    EXPECT_FALSE(LoadKeypadFromDatabase(99, *record, nullptr));
}

INSTANTIATE_TEST_SUITE_P(Engines, KeypadLoadingDb, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
