// The Ethernet terminal link's wire records: scrambler, message splitting, registration,
// module records.

#include "links/byte_scrambler.h"
#include "links/ecm_frame.h"
#include "links/ecm_record.h"
#include "links/ecm_settings.h"
#include "platform/registry.h"
#include "core/list_struct.h"
#include "core/record_defaults.h"
#include "support/temp_home.h"

#include "platform/text8.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <QByteArray>
#include <cstring>

using namespace bv;

TEST(ByteScrambler, RoundTripsAndDependsOnKey)
{
    QByteArray plain("tesvo           sale block \x00\x01\xff", 30);
    for (quint16 key : {quint16(1), quint16(0x2E71), quint16(0xFFFF)}) {
        QByteArray b = plain;
        ScrambleBuffer(b.data(), size_t(b.size()), key, 0x6D1B, 0x3F47);
        EXPECT_NE(b, plain);
        QByteArray other = plain;
        ScrambleBuffer(other.data(), size_t(other.size()), quint16(key + 1), 0x6D1B, 0x3F47);
        EXPECT_NE(b, other);
        UnscrambleBuffer(b.data(), size_t(b.size()), key, 0x6D1B, 0x3F47);
        EXPECT_EQ(b, plain);
    }
}

namespace {

QByteArray Bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(char(x));
    return b;
}

} // namespace

TEST(EcmSplit, LengthsByType)
{
    struct Case {
        QByteArray input;
        EcmInMessage::Status status;
        int bodyLength;
        int consumed;
    } cases[] = {
        {Bytes({13}), EcmInMessage::Complete, 0, 1},
        {Bytes({4, 7, 0, 1, 0}), EcmInMessage::Complete, 4, 5},
        {Bytes({4, 7, 0}), EcmInMessage::Incomplete, 4, 0},
        {Bytes({7, 0, 0, 0, 0, 6}), EcmInMessage::Complete, 5, 6},
        {Bytes({6}), EcmInMessage::Incomplete, 0, 0},
        {Bytes({6, 1}), EcmInMessage::Incomplete, 0, 0},          // one length byte: wait, never guess
        {Bytes({6, 1, 0, 7, 0, 0, 0, 83}), EcmInMessage::Complete, 5, 8},
        {Bytes({6, 0, 0}), EcmInMessage::Incomplete, 260, 0},     // length 0 means 256
        {Bytes({6, 41, 1}), EcmInMessage::Oversize, 301, 3},      // 297 + 4
        {Bytes({17, 0, 0}), EcmInMessage::Complete, 0, 3},
        {Bytes({17, 76, 0}), EcmInMessage::Oversize, 304, 3},
        {Bytes({18, 45, 0}), EcmInMessage::Incomplete, 45, 0},
        {Bytes({200, 6}), EcmInMessage::Complete, 0, 1},
    };
    for (const auto& c : cases) {
        const EcmInMessage m = SplitEcmMessage(c.input);
        SCOPED_TRACE(c.input.toHex().toStdString());
        EXPECT_EQ(m.status, c.status);
        if (c.status != EcmInMessage::Incomplete || c.bodyLength) {
            EXPECT_EQ(m.BodyLength, c.bodyLength);
        }
        if (c.status != EcmInMessage::Incomplete) {
            EXPECT_EQ(m.Consumed, c.consumed);
        }
    }
    QByteArray full = Bytes({6, 0, 0, 9, 0, 0, 0});
    full.append(QByteArray(256, 'x'));
    const EcmInMessage m = SplitEcmMessage(full + Bytes({13}));
    ASSERT_EQ(m.status, EcmInMessage::Complete);
    EXPECT_EQ(m.Body.size(), 260);
    EXPECT_EQ(m.Consumed, 263);
}

TEST(EcmRegistrationRecord, ShortExtendedBodiesAreRefusedAndFieldsRead)
{
    EcmRegistration reg;
    QString why;
    EXPECT_FALSE(ReadRegistration(EcmRegisterExtended, QByteArray(44, '\1'), reg, why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(ReadRegistration(EcmRegister, QByteArray(42, '\1'), reg, why));

    EcmRegistration src;
    std::memset(&src, 0, sizeof src);
    src.Version = 213;
    src.ModuleID = 0x01020304;
    std::memcpy(src.Name, "Bar module", 10);
    src.ScrambleKey = 0x1234;
    src.SiteNumber = 3;
    const QByteArray raw(reinterpret_cast<const char*>(&src), sizeof src);

    ASSERT_TRUE(ReadRegistration(EcmRegister, raw.left(43), reg, why));
    EXPECT_EQ(+reg.ModuleID, 0x01020304u);
    EXPECT_EQ(+reg.ScrambleKey, 0); // not part of a plain registration
    ASSERT_TRUE(ReadRegistration(EcmRegisterExtended, raw.left(45), reg, why));
    EXPECT_EQ(+reg.ScrambleKey, 0x1234);
    EXPECT_EQ(reg.SiteNumber, 0);
    ASSERT_TRUE(ReadRegistration(EcmRegisterExtended, raw, reg, why));
    EXPECT_EQ(reg.SiteNumber, 3);
    EXPECT_EQ(ReadField(reg.Name, sizeof reg.Name), QStringLiteral("Bar module"));
}

TEST(EcmFrame, LayoutOfAFrame)
{
    const char payload[] = {19, 81, 2};
    const QByteArray f = BuildEcmFrame(EcmFramePlain, 0x0102, payload, 3);
    EXPECT_EQ(f, Bytes({9, 2, 1, 0, 0, 3, 0, 19, 81, 2}));
}

TEST(EthernetModuleTable, AddedRecordsReachTheFileAndReplaceByModuleId)
{
    test::TempHome home;
    const QString file = home.File(QStringLiteral("site.ecm"));
    const ListKey key{0, 4};
    {
        ListStruct ecms(QStringLiteral("KS_ecm.tmp"), 1000, sizeof(ECMStruct), 0, file, false, key);
        ListStruct* live = &ecms;
        TEthernetModuleTable table(&live);
        ECMStruct r;
        InitECMRecord(r);
        r.ID = 4711;
        ASSERT_TRUE(table.AddRecord(r));
        r.ID = 12;
        ASSERT_TRUE(table.AddRecord(r));
        r.ID = 4711;
        r.Allow = 0;
        ASSERT_TRUE(table.AddRecord(r)); // replaces the record with its id
        EXPECT_EQ(table.Count(), 2);
    }
    ListStruct reread(QStringLiteral("KS_ecm.tmp"), 1000, sizeof(ECMStruct), 0, file, false, key);
    ListStruct* live = &reread;
    TEthernetModuleTable table(&live);
    ASSERT_NE(table.FindRecordById(4711), nullptr);
    EXPECT_EQ(table.FindRecordById(4711)->Allow, 0);
    EXPECT_EQ(ReadField(table.FindRecordById(12)->Password), QStringLiteral("tesvo"));
    EXPECT_EQ(table.FindRecordById(5), nullptr);
}

TEST(EcmSettingsRead, DefaultsAndRegistryValues)
{
    test::TempHome home;
    const EcmSettings d = EcmSettings::Read();
    EXPECT_EQ(d.Mode, EthernetByIP);
    EXPECT_EQ(d.MaxConnections, 10);
    EXPECT_TRUE(d.AllowNewModules);
    EXPECT_EQ(d.ConnectPort, 8884);
    EXPECT_EQ(d.UdpPort, 8890);
    EXPECT_EQ(d.AckInterval, 2000);
    EXPECT_EQ(d.AckIntervalNew, 4000);
    EXPECT_EQ(d.IdleLimit, 31);
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("SystemSupportECMs"), 2);
        reg.WriteInteger(QStringLiteral("SystemAllowNewECMs"), 0);
        reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), 9884);
        reg.WriteInteger(QStringLiteral("SystemECMDiscoveryKey"), 0x1234);
        reg.WriteInteger(QStringLiteral("SystemECMIdleLimit"), 0); // never below a second
    }
    const EcmSettings s = EcmSettings::Read();
    EXPECT_EQ(s.Mode, EthernetByID);
    EXPECT_FALSE(s.AllowNewModules);
    EXPECT_EQ(s.ConnectPort, 9884);
    EXPECT_EQ(s.DiscoveryKey, 0x1234);
    EXPECT_EQ(s.IdleLimit, 1);
}

// Fuzz: splitting random bytes never reads past them, a whole message is exactly its
// declared size, and registration bodies of any length are read or refused cleanly.
TEST(EcmSplit, RandomBytesStayInBounds)
{
    QRandomGenerator rng(20261214);
    for (int round = 0; round < 3000; ++round) {
        QByteArray input(rng.bounded(400), Qt::Uninitialized);
        for (char& ch : input)
            ch = char(rng.bounded(256));
        while (!input.isEmpty()) {
            const EcmInMessage m = SplitEcmMessage(input);
            if (m.status == EcmInMessage::Incomplete)
                break;
            ASSERT_GT(m.Consumed, 0);
            ASSERT_LE(m.Consumed, input.size());
            if (m.status == EcmInMessage::Complete) {
                ASSERT_EQ(m.Body.size(), m.BodyLength);
                ASSERT_LE(m.BodyLength, EcmMaxBody);
                if (m.Type == EcmRegister || m.Type == EcmRegisterExtended) {
                    EcmRegistration reg;
                    QString why;
                    const bool ok = ReadRegistration(m.Type, m.Body, reg, why);
                    EXPECT_EQ(ok, m.Body.size() >= (m.Type == EcmRegister ? 43 : 45));
                }
            }
            input.remove(0, m.Consumed);
        }
    }
}
