// Members for the tills as a file-mode site runs them: the real program, tills behind a
// simulated Ethernet module over loopback asking for member list pages (type '1'), member
// look-ups and door access (port messages), the outside member node answering through its
// files; the replies compared byte for byte. In database mode, on each engine, the members come
// from the tag table and from the loyalty-access module in the program folder.

#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/settings_layout.h"
#include "core/settings_record.h"
#include "ecm_sim_module.h"
#include "framework/db_director.h"
#include "framework/query.h"
#include "program_engine.h"
#include "sale_till.h"
#include "platform/registry.h"
#include "support/database_mode.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

using namespace bv;
using bv::sim::EcmSimModule;

namespace {

QByteArray U32(quint32 v)
{
    QByteArray r;
    for (int b = 0; b < 4; ++b)
        r += char((v >> (8 * b)) & 0xFF);
    return r;
}

template <class T>
void WriteTable(const test::TempHome& home, ListStruct* MasterTables::*table, const char* ext, const std::vector<T>& rows)
{
    int count = 0;
    const MasterTableInfo* catalog = MasterTableCatalog(count);
    const MasterTableInfo* info =
        std::find_if(catalog, catalog + count, [&](const MasterTableInfo& i) { return i.Table == table; });
    ListStruct list(QString(), info->Capacity, info->RecordSize, info->TableID,
                    home.File(QStringLiteral("Brenvault") + QLatin1String(ext)), info->Keyed, info->Key, info->TailSize);
    for (const T& row : rows)
        list.AddRecord(&row);
    list.SaveToFile();
}

TillStruct Till(quint16 number, quint8 type, quint16 version)
{
    TillStruct t;
    std::memset(&t, 0, sizeof t);
    t.Number = number;
    std::snprintf(t.Name, sizeof t.Name, "Till-%u", unsigned(number));
    t.Type = type;
    t.Version = version;
    return t;
}

CustomerStruct Customer(quint16 id, quint32 member, const char* name, bool active = true)
{
    CustomerStruct c;
    std::memset(&c, 0, sizeof c);
    c.ID = id;
    c.MemberID = member;
    std::strncpy(c.Name, name, 16);
    c.MemberActive = active ? 1 : 0;
    return c;
}

class MemberRequestProgram : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (program_.state() != QProcess::NotRunning) {
            program_.terminate();
            program_.waitForFinished(20000);
        }
    }

    // File mode: tills 7 (type 3, 6.50), 8 (type 3, 7.20), 9 (type 12, 7.20); members; the member
    // node script for the numbers 9000 to 9999.
    void StartSite(const QByteArray& nodeAnswer)
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), test::FreeTcpPort());
        do
            ecmPort_ = test::FreeTcpPort();
        while (ecmPort_ == reg.ReadInteger(QStringLiteral("SiteLinkPort"), 0));
        reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort_);
        reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
        WriteTable<TillStruct>(home_, &MasterTables::Terminals, ".trm",
                               {Till(7, 3, 650), Till(8, 3, 720), Till(9, 12, 720)});
        std::vector<CustomerStruct> customers{Customer(1, 1234, "SMITH"), Customer(2, 500, "SMXA"),
                                              Customer(3, 501, "smyth"),  Customer(4, 502, "SNOW"),
                                              Customer(5, 503, "SMALL"),  Customer(6, 504, "Adams"),
                                              Customer(7, 505, "SMZ off", false),
                                              Customer(8, 506, "SMZA")};
        for (int i = 0; i < 15; ++i)
            customers.push_back(Customer(quint16(10 + i), quint32(700 + i), QByteArray("Q").append(char('A' + i)).constData()));
        WriteTable<CustomerStruct>(home_, &MasterTables::Customers, ".cus", customers);

        node_ = home_.File(QStringLiteral("member node/node.sh"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(node_).path()));
        {
            QFile script(node_);
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\n" + nodeAnswer);
        }
        QFile::setPermissions(node_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        MemberRangeStruct range;
        std::memset(&range, 0, sizeof range);
        range.ID = 1;
        range.RangeStart = 9000;
        range.RangeEnd = 9999;
        range.Mode = 0;
        std::strncpy(range.Program, node_.toLocal8Bit().constData(), sizeof range.Program - 1);
        WriteTable<MemberRangeStruct>(home_, &MasterTables::MemberRanges, ".elt", {range});
        {
            static SystemSettingsStruct settings;
            ResetSystemSettings(settings);
            settings.UpdateSwitch = 0;
            settings.LoyaltyPointValue = 7;
            QFile file(home_.File(QStringLiteral("Brenvault.sys")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(reinterpret_cast<const char*>(&settings), sizeof settings);
        }
        ASSERT_TRUE(test::StartProgramUntil(program_, home_, [](const QString& o) { return o.contains(QLatin1String("running")); },
                                            out_));
        module_ = std::make_unique<EcmSimModule>(3007);
        ASSERT_TRUE(module_->Connect(ecmPort_));
        module_->Register();
        ASSERT_TRUE(test::WaitUntil([&] { return !module_->Frames.isEmpty(); }, std::chrono::seconds(5)));
        for (quint32 till : {7, 8, 9})
            module_->DeviceUp(till);
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(400));
    }

    // Sends `message` from `till` and returns the member replies that came for it.
    QList<QByteArray> Ask(qint32 till, const QByteArray& message, int replies, int quietMs = 500)
    {
        const auto before = module_->Frames.size();
        module_->SendMessage(till, message);
        auto got = [&] {
            QList<QByteArray> list;
            for (auto i = before; i < module_->Frames.size(); ++i) {
                const QByteArray& p = module_->Frames[i].Payload;
                if (module_->Frames[i].TillID == till &&
                    (p.startsWith('1') || p.startsWith(QByteArray("\0\x55\x55" "a", 4)) || p.startsWith("pO") || p == "O"))
                    list << p;
            }
            return list;
        };
        test::WaitUntil([&] { return got().size() >= replies; }, std::chrono::seconds(15));
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(quietMs));
        if (qEnvironmentVariableIsSet("BV_SHOW_FRAMES"))
            for (auto i = before; i < module_->Frames.size(); ++i)
                qDebug() << module_->Frames[i].TillID << module_->Frames[i].Payload.toHex(' ');
        return got();
    }
    std::string Output()
    {
        out_ += QString::fromLocal8Bit(program_.readAll());
        return out_.toStdString();
    }

    static QByteArray ListRequest(char mode, quint32 member, const QByteArray& filter)
    {
        return (QByteArray("1") + char(0) + mode + U32(member) + filter).leftJustified(40, '\0');
    }
    static QByteArray PortMessage(int port, const QByteArray& data)
    {
        return QByteArray("D") + char(port) + data + QByteArray(4, '\0');
    }
    // The members of a page message: (number, name) of each used slot.
    static QList<QPair<quint32, QByteArray>> Slots(const QByteArray& page)
    {
        QList<QPair<quint32, QByteArray>> out;
        for (int k = 0; k < 7; ++k) {
            const QByteArray slot = page.mid(10 + 35 * k, 35);
            quint32 id = 0;
            std::memcpy(&id, slot.constData(), 4);
            if (id != 0)
                out.append({id, slot.mid(4).left(int(qstrnlen(slot.constData() + 4, 31)))});
        }
        return out;
    }

    test::TempHome home_;
    QProcess program_;
    QString out_;
    quint16 ecmPort_ = 0;
    QString node_;
    std::unique_ptr<EcmSimModule> module_;
};

TEST_F(MemberRequestProgram, MemberListPagesAndSingleMembersInFileMode)
{
    StartSite("exit 0\n");
    if (HasFatalFailure())
        return;

    // A single member: one typed and one plain entry (33 bytes each); an unknown number: the
    // headers alone.
    QList<QByteArray> single = Ask(7, ListRequest('1', 1234, ""), 2);
    ASSERT_EQ(single.size(), 2) << Output();
    EXPECT_EQ(single[0].size(), 33);
    EXPECT_EQ(single[0].left(9), QByteArray("\0\x55\x55" "a\x02", 5) + U32(1234));
    EXPECT_EQ(single[0].mid(9, 16), QByteArray("SMITH").leftJustified(16, ' '));
    EXPECT_EQ(single[1].size(), 33);
    EXPECT_EQ(single[1].left(9), QByteArray("\0\x55\x55" "a\x01", 5) + U32(1234));
    EXPECT_EQ(Ask(7, ListRequest('1', 5, ""), 2),
              (QList<QByteArray>{QByteArray("\0\x55\x55" "a\x02", 5), QByteArray("\0\x55\x55" "a\x01", 5)}));

    // Filter "sm" after SMXA (500), forwards in mode '2': the others starting S M in either case,
    // in name order; not SMXA, not SNOW, not the member without the loyalty flag.
    QList<QByteArray> page = Ask(7, ListRequest('2', 500, "sm"), 2);
    ASSERT_EQ(page.size(), 2) << Output();
    EXPECT_EQ(page[0].size(), 255);
    EXPECT_EQ(quint8(page[0][2]), 32 + 2);
    EXPECT_EQ(quint8(page[1][2]), 32 + 2 + 1 + 8);
    EXPECT_EQ(page[0].mid(3, 7), QByteArray("sm").leftJustified(7, '\0'));
    EXPECT_EQ(Slots(page[0]), (QList<QPair<quint32, QByteArray>>{{501, "smyth"}, {506, "SMZA"}}));
    EXPECT_TRUE(Slots(page[1]).isEmpty());

    // Fifteen matches: fourteen shown, seven a message, and the more mark.
    page = Ask(7, ListRequest('5', 0, "q"), 2);
    ASSERT_EQ(page.size(), 2);
    EXPECT_EQ(quint8(page[0][2]), 32 + 2);
    EXPECT_EQ(Slots(page[0]).size(), 7);
    EXPECT_EQ(Slots(page[1]).size(), 7);
    EXPECT_EQ(Slots(page[0]).front(), (QPair<quint32, QByteArray>{700, "QA"}));
    EXPECT_EQ(Slots(page[1]).back(), (QPair<quint32, QByteArray>{713, "QN"}));
}

TEST_F(MemberRequestProgram, LookUpsAndDoorsThroughPortMessages)
{
    StartSite("exit 0\n");
    if (HasFatalFailure())
        return;
    const QByteArray typedHead("\0\x55\x55" "a\x02", 5), plainHead("\0\x55\x55" "a\x01", 5);

    // An unknown number at firmware 6.50: one typed entry of 45 bytes without a name and price
    // 255, the ratio message (type 3: three bytes), then the plain entry.
    const QByteArray unknownTyped = typedHead + U32(77) + QByteArray(16, '\0') + U32(255) + U32(0) + U32(77) + U32(0) + U32(0);
    const QByteArray unknownPlain = plainHead + U32(77) + QByteArray(16, '\0') + U32(0) + U32(0);
    EXPECT_EQ(Ask(7, PortMessage(10, "77"), 3), (QList<QByteArray>{unknownTyped, QByteArray("pO\x07", 3), unknownPlain}))
        << Output();
    // At 7.20 the plain list is left out.
    EXPECT_EQ(Ask(8, PortMessage(10, "77"), 2), (QList<QByteArray>{unknownTyped, QByteArray("pO\x07", 3)}));

    // Door: an unknown card opens nothing (the plain list follows); a member's card opens it.
    EXPECT_EQ(Ask(7, PortMessage(5, "88"), 1), (QList<QByteArray>{plainHead + U32(88) + QByteArray(16, '\0') + U32(0) + U32(0)}));
    EXPECT_EQ(Output().find("Sent door command to "), std::string::npos);
    const QList<QByteArray> door = Ask(7, PortMessage(5, "1234"), 2);
    ASSERT_EQ(door.size(), 2) << Output();
    EXPECT_TRUE(door.contains("O"));
    EXPECT_TRUE(test::WaitUntil([&] { return Output().find("Sent door command to Till-7, Loyalty# 1234") != std::string::npos; },
                                std::chrono::seconds(5)))
        << Output();
}

TEST_F(MemberRequestProgram, TheMemberNodeAnswersAndSetsTheRatio)
{
    // The node answers 9001 in mode 0, and never ends for 9002.
    StartSite("req=$(head -n 1 \"$1\" | tr -d '\\r')\n"
              "case \"$req\" in\n"
              "9001) printf '9001, \"SMITH\", 2, 150.5, 10\\r\\n' > \"$2\";;\n"
              "9002) sleep 120;;\n"
              "esac\n");
    if (HasFatalFailure())
        return;
    // One member to a till at 7.20: the 45-byte typed entry and the ratio, no plain list.
    const QList<QByteArray> replies = Ask(9, PortMessage(10, "9001"), 2);
    ASSERT_EQ(replies.size(), 2) << Output();
    EXPECT_EQ(replies[0].size(), 45);
    EXPECT_EQ(replies[0].left(25), QByteArray("\0\x55\x55" "a\x02", 5) + U32(9001) + QByteArray("SMITH").leftJustified(16, ' '));
    EXPECT_EQ(replies[0].mid(29, 4), U32(150)); // points, whole
    EXPECT_EQ(replies[1], QByteArray("pO\x0A\x00", 4));
    // At 6.50 the plain list follows.
    const QList<QByteArray> older = Ask(7, PortMessage(10, "9001"), 3);
    ASSERT_EQ(older.size(), 3) << Output();
    EXPECT_EQ(older[2].left(9), QByteArray("\0\x55\x55" "a\x01", 5) + U32(9001));
    QFile request(QFileInfo(node_).path() + QStringLiteral("/L7.in"));
    ASSERT_TRUE(request.open(QIODevice::ReadOnly));
    EXPECT_EQ(request.readAll(), "9001\r\n");
    // The main thread writes the new ratio into the settings record.
    EXPECT_TRUE(test::WaitUntil(
        [&] {
            QFile settings(home_.File(QStringLiteral("Brenvault.sys")));
            if (!settings.open(QIODevice::ReadOnly) || !settings.seek(offsetof(SystemSettingsStruct, LoyaltyPointValue)))
                return false;
            return settings.read(2) == QByteArray("\x0A\x00", 2);
        },
        std::chrono::seconds(5)));
}

// ---- Database mode

class MemberRequestDatabase : public ::testing::TestWithParam<TDatabaseEngine> {
protected:
    void TearDown() override
    {
        if (program_.state() != QProcess::NotRunning) {
            program_.terminate();
            program_.waitForFinished(20000);
        }
        seed_.reset();
    }

    // Tills 7 (type 3, 6.50) at the gate of organisation 1 and 8 (type 3, 7.20) at the club of
    // organisation 2, whose look-ups go to the loyalty-access module (option 184 "L").
    void StartSite()
    {
        QString reason;
        if (!engine_.Prepare(GetParam(), home_, QStringLiteral("bvmembers_"), reason)) {
            if (qEnvironmentVariable("CI") == "true")
                FAIL() << "CI=true but " << reason.toStdString();
            GTEST_SKIP() << reason.toStdString();
        }
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), test::FreeTcpPort());
        do
            ecmPort_ = test::FreeTcpPort();
        while (ecmPort_ == reg.ReadInteger(QStringLiteral("SiteLinkPort"), 0));
        reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort_);
        reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
        WriteTable<TillStruct>(home_, &MasterTables::Terminals, ".trm", {Till(7, 3, 650), Till(8, 3, 720)});
        const QString module = home_.File(QStringLiteral("Tollivant.so"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(BV_TOLLIVANT_DOUBLE), module));
        ASSERT_TRUE(QFile::setPermissions(module, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_TRUE(test::SetDatabaseMode(home_));
        {
            // Updates off: the tills' own downloads would mix with the replies.
            QFile settings(home_.File(QStringLiteral("Brenvault.sys")));
            ASSERT_TRUE(settings.open(QIODevice::ReadWrite));
            ASSERT_TRUE(settings.seek(offsetof(SystemSettingsStruct, UpdateSwitch)));
            ASSERT_EQ(settings.write(QByteArray(2, '\0')), 2);
        }
        ASSERT_TRUE(test::StartProgramUntil(program_, home_, [](const QString& o) { return o.contains(QLatin1String("running")); },
                                            out_))
            << out_.toStdString();
        seed_ = std::make_unique<TDatabaseDirector>(QStringLiteral("member_seed"), engine_.Settings);
        QString error;
        ASSERT_TRUE(seed_->Open(&error)) << error.toStdString();
        Run("insert into tblOrganization (ID, Description) values (1, 'Park'), (2, 'Club')");
        Run("insert into tblDepartment (ID, Description, OrganizationID) values (1, 'Gates', 1), (2, 'Club', 2)");
        Run("insert into tblLocation (ID, LogicalID, Description, DepartmentID) values (10, 3, 'Gate', 1), "
            "(11, 4, 'Club', 2)");
        Run("insert into tblTill (ID, LogicalID, Description, LocationID, Version) values (1, 7, 'Gate-1', 10, 650), "
            "(2, 8, 'Club-1', 11, 720)");
        Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (2, 184, 'L')");
        Run("insert into tblTagStatus (ID, Description, IsActive) values (1, 'Active', 'Y'), (2, 'Lost', 'N')");
        // Member types 2 (gold, redemption rate 10, opens the gate) and 3 (silver); 4 (staff) is not
        // served by the gates' department.
        Run("insert into tblMemberType (ID, LogicalID, Description, RedemptionRate) values (20, 2, 'Gold', 10), "
            "(30, 3, 'Silver', 0), (40, 4, 'Staff', 0)");
        Run("insert into tblDepartmentmemberType (DepartmentID, MemberTypeID) values (1, 20), (1, 30)");
        Run("insert into tblLocationMemberTypePriceLevel (LocationID, MemberTypeID, PriceLevelType) values (10, 20, 'D')");
        Run("insert into tblLocationTagType (LocationID, TagTypeID) values (10, 5)");
        Run("insert into tblMember (ID, LogicalID, NameLast, MemberTypeID, PointsObtained) values (1, 11, 'Gold', 20, 150.5), "
            "(2, 12, 'Silver', 30, 7), (3, 13, 'Staff', 40, 1)");
        // The gold member's tag brings key sequence 5 (one key) after a single look-up.
        Run("insert into tblKeySequence (ID, LogicalID, StockID, PauseForUserInput) values (1, 5, 0, 'N')");
        Run("insert into tblKeySequenceItem (KeySequenceID, TillDescription, KeyTypeID, Data, Position) values "
            "(1, 'Welcome', 30, 1, 1)");
        Run("insert into tblTag (LogicalID, Name, TagTypeID, TagStatusID, MemberID, Balance, CreditLimit, KeySequenceID) "
            "values (4001, 'SMITH', 5, 1, 1, 12.5, 100, 1), (4002, 'JONES', 5, 1, 2, 3, 0, 0), (4003, 'STAFF', 5, 1, 3, 0, 0, 0), "
            "(4004, 'LOST', 5, 2, 1, 0, 0, 0)");
        module_ = std::make_unique<EcmSimModule>(3007);
        ASSERT_TRUE(module_->Connect(ecmPort_)) << Output();
        module_->Register();
        ASSERT_TRUE(test::WaitUntil([&] { return !module_->Frames.isEmpty(); }, std::chrono::seconds(5)));
        for (quint32 till : {7, 8})
            module_->DeviceUp(till);
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(400));
    }
    void Run(const QString& sql)
    {
        auto q = seed_->CreateQuery(QStringLiteral("seed"));
        q->Add(sql);
        ASSERT_TRUE(seed_->ExecuteQuery(*q)) << sql.toStdString() << ": " << q->ErrorText().toStdString();
    }
    void Script(const QString& name, const QByteArray& lines)
    {
        QFile f(home_.File(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines);
    }
    // The member replies (lists, ratio, door, message lines) that came for `message` from `till`.
    QList<QByteArray> Ask(qint32 till, const QByteArray& message, int replies, int quietMs = 500)
    {
        const auto before = module_->Frames.size();
        module_->SendMessage(till, message);
        auto got = [&] {
            QList<QByteArray> list;
            for (auto i = before; i < module_->Frames.size(); ++i) {
                const QByteArray& p = module_->Frames[i].Payload;
                if (module_->Frames[i].TillID == till && (p.startsWith(QByteArray("\0\x55\x55" "a", 4)) ||
                                                          p.startsWith("pO") || p.startsWith("po") || p == "O" ||
                                                          p.startsWith("D\x01")))
                    list << p;
            }
            return list;
        };
        test::WaitUntil([&] { return got().size() >= replies; }, std::chrono::seconds(15));
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(quietMs));
        return got();
    }
    std::string Output()
    {
        out_ += QString::fromLocal8Bit(program_.readAll());
        return out_.toStdString();
    }
    static QByteArray PortMessage(int port, const QByteArray& data)
    {
        return QByteArray("D") + char(port) + data + QByteArray(4, '\0');
    }

    test::TempHome home_;
    test::ProgramEngineDatabase engine_;
    std::unique_ptr<TDatabaseDirector> seed_;
    QProcess program_;
    QString out_;
    quint16 ecmPort_ = 0;
    std::unique_ptr<EcmSimModule> module_;
};

INSTANTIATE_TEST_SUITE_P(Engines, MemberRequestDatabase,
                         ::testing::Values(TDatabaseEngine::SQLite, TDatabaseEngine::PostgreSQL),
                         [](const auto& info) { return info.param == TDatabaseEngine::PostgreSQL ? "PostgreSQL" : "SQLite"; });

QByteArray Name16(const char* name) { return QByteArray(name).leftJustified(16, ' '); }

TEST_P(MemberRequestDatabase, TagsAnswerLookUpsAndOpenTheDoorForTheirMemberTypes)
{
    StartSite();
    if (IsSkipped() || HasFatalFailure())
        return;
    const QByteArray typedHead("\0\x55\x55" "a\x02", 5), plainHead("\0\x55\x55" "a\x01", 5);

    // A gold member's tag at 6.50: the typed entry of 45 bytes (the high bit on the name, the
    // location lists its tag type), the tag's key sequence, the ratio 10, then the plain entry
    // with limit and balance.
    QByteArray marked = Name16("SMITH");
    marked[0] = char(marked[0] | 0x80);
    const QList<QByteArray> gold = Ask(7, PortMessage(10, "4001"), 4);
    ASSERT_EQ(gold.size(), 4) << Output();
    EXPECT_EQ(gold[0].size(), 45);
    EXPECT_EQ(gold[0].left(25), typedHead + U32(4001) + marked);
    EXPECT_EQ(gold[0].mid(29, 4), U32(150)); // points, whole
    EXPECT_EQ(gold[0].mid(33), U32(4001) + U32(10000) + U32(1250));
    EXPECT_TRUE(gold[1].startsWith("po")) << gold[1].toHex(' ').toStdString();
    EXPECT_TRUE(gold[1].contains("Welcome"));
    EXPECT_EQ(gold[2], QByteArray("pO\x0A", 3));
    EXPECT_EQ(gold[3], plainHead + U32(4001) + marked + U32(10000) + U32(1250));

    // An unknown number and a lost tag: entries without a name; no ratio.
    const QByteArray unknown = typedHead + U32(5555) + QByteArray(16, '\0');
    const QList<QByteArray> missing = Ask(7, PortMessage(10, "5555"), 2);
    ASSERT_EQ(missing.size(), 2) << Output();
    EXPECT_EQ(missing[0].left(25), unknown);
    EXPECT_EQ(missing[1], plainHead + U32(5555) + QByteArray(16, '\0') + U32(0) + U32(0));
    const QList<QByteArray> lost = Ask(7, PortMessage(10, "4004"), 3);
    ASSERT_GE(lost.size(), 2) << Output();
    EXPECT_EQ(lost[0].left(25), typedHead + U32(4004) + QByteArray(16, '\0'));

    // A member type the gates' department does not serve: no entry at all.
    EXPECT_EQ(Ask(7, PortMessage(10, "4003"), 1), (QList<QByteArray>{plainHead})) << Output();

    // A block asks for the ten numbers 4000 to 4009 (not nine), each answered but 4003's (not
    // served): eight entries, then the ninth alone in 45 bytes, and no key sequence.
    const QList<QByteArray> block = Ask(7, PortMessage(10, "400*"), 3);
    ASSERT_GE(block.size(), 3) << Output();
    QList<quint32> numbers;
    for (int k = 0; 5 + 28 * k < block[0].size(); ++k) {
        quint32 n = 0;
        std::memcpy(&n, block[0].constData() + 5 + 28 * k, 4);
        numbers << n;
    }
    EXPECT_EQ(numbers, (QList<quint32>{4000, 4001, 4002, 4004, 4005, 4006, 4007, 4008}));
    EXPECT_EQ(block[1].size(), 45);
    EXPECT_EQ(block[1].mid(5, 4), U32(4009));
    EXPECT_TRUE(block[2].startsWith(plainHead));

    // Doors: gold opens (its type has the door key at the gate), silver and strangers do not;
    // nothing else is sent.
    EXPECT_EQ(Ask(7, PortMessage(5, "4001"), 1), (QList<QByteArray>{"O"})) << Output();
    EXPECT_TRUE(test::WaitUntil([&] { return Output().find("Sent door command to Till-7, Loyalty# 4001") != std::string::npos; },
                                std::chrono::seconds(5)));
    EXPECT_TRUE(Ask(7, PortMessage(5, "4002"), 0, 1500).isEmpty());
    EXPECT_TRUE(Ask(7, PortMessage(5, "5555"), 0, 1000).isEmpty());
    EXPECT_EQ(Output().find("No handler for database-mode member request"), std::string::npos) << Output();
}

TEST_P(MemberRequestDatabase, TheLoyaltyModuleAnswersForItsOrganisation)
{
    StartSite();
    if (IsSkipped() || HasFatalFailure())
        return;
    Script(QStringLiteral("Tollivant.members"), "880|JONES\\x01|120|12.5|100|4\nnull\n");
    // The module's member at 7.20: one typed entry (45 bytes) and the ratio 1000 / 4; no plain list.
    const QList<QByteArray> found = Ask(8, PortMessage(10, "880"), 2);
    ASSERT_EQ(found.size(), 2) << Output();
    EXPECT_EQ(found[0].size(), 45);
    EXPECT_EQ(found[0].left(25), QByteArray("\0\x55\x55" "a\x02", 5) + U32(880) + Name16("JONES"));
    EXPECT_EQ(found[0].mid(33), U32(880) + U32(quint32(-10000)) + U32(1250));
    EXPECT_EQ(found[1], QByteArray("pO\xFA", 3));
    // A number the module does not know: no entry (the plain list's header alone), then the
    // module's error text on the message line.
    EXPECT_EQ(Ask(8, PortMessage(10, "881"), 2),
              (QList<QByteArray>{QByteArray("\0\x55\x55" "a\x01", 5),
                                 QByteArray("D\x01") + QByteArray("Member not found").leftJustified(32, ' ')}))
        << Output();
    QFile calls(home_.File(QStringLiteral("Tollivant.calls")));
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    EXPECT_EQ(calls.readAll(), "RequestLoyaltyRecord 880\nRequestLoyaltyRecord 881\n");
}

// A sale's tag top-up line (19792) after the member number text: a number no tag holds becomes
// a token ticket holding the line's value (option 257 "60000" is above it as a number); a second
// sale tops it up, each change with its history row. The till gets no reply for it.
TEST_P(MemberRequestDatabase, ASalesTopUpLineMakesAndFillsATokenTicket)
{
    StartSite();
    if (IsSkipped() || HasFatalFailure())
        return;
    Run("delete from tblSystemOption where ID = 257");
    Run("insert into tblSystemOption (ID, Value) values (257, '60000')");
    Run("insert into tblClerk (ID, LogicalID, FullName, ClerkTypeID) values (4, 21, 'Ann', 1)");
    // Dated tickets, valid for three days at the park.
    Run("insert into tblTagStatus (ID, Description, IsActive) values (8, 'Dated', 'Y')");
    Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 220, '3')");
    sim::SimSaleTill till(*module_, 7);
    const auto sale = [&](quint16 id, qint32 cents) {
        QList<SaleEntry> e{sim::DateEntry(QDateTime::currentDateTime().addSecs(id * 60)), {SaleCode::ClerkMember, 21, 0},
                           {SaleCode::TextStart, 19791, 16}};
        const QByteArray text = QByteArray("5000").leftJustified(16, ' ');
        for (int i = 0; i < 2; ++i) {
            SaleEntry t;
            std::memcpy(&t, text.constData() + 8 * i, 8);
            e.append(t);
        }
        e.append({19792, 1, quint32(cents)});
        e.append({SaleCode::Media, 1, quint32(cents)});
        return till.Send(id, e);
    };
    const auto value = [&](const QString& sql) {
        auto q = seed_->CreateQuery(QStringLiteral("check"));
        q->Add(sql);
        return seed_->ExecuteQuery(*q) && !q->IsEmpty() ? q->Field(0).AsString() : QString();
    };
    ASSERT_TRUE(sale(21, 2000));
    ASSERT_TRUE(test::WaitUntil(
        [&] { return value(QStringLiteral("select Balance from tblTag where LogicalID = 5000")).toDouble() == 20; },
        std::chrono::seconds(15)))
        << Output();
    EXPECT_EQ(value(QStringLiteral("select TagTypeID from tblTag where LogicalID = 5000")), QStringLiteral("65534"));
    ASSERT_TRUE(test::WaitUntil([&] { return till.Acknowledged.contains(21); }));
    till.Clear();
    ASSERT_TRUE(sale(22, 550));
    EXPECT_TRUE(test::WaitUntil(
        [&] { return value(QStringLiteral("select Balance from tblTag where LogicalID = 5000")).toDouble() == 25; },
        std::chrono::seconds(15)))
        << Output();
    EXPECT_EQ(value(QStringLiteral("select count(*) from tblTagHistory where ClerkID = 4 and TillLogicalID = 7")),
              QStringLiteral("2"));
}

} // namespace
