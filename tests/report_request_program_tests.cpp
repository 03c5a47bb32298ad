// Report queries of the tills as a site runs them: the real program in database mode on each
// engine, a till behind a simulated Ethernet module over loopback asking for event, till and
// clerk lists and a sale's receipt; the reply pages compared byte for byte.

#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/settings_layout.h"
#include "core/settings_record.h"
#include "ecm_sim_module.h"
#include "platform/registry.h"
#include "program_engine.h"
#include "support/database_mode.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>

using namespace bv;
using bv::sim::EcmSimModule;

namespace {

QByteArray B(std::initializer_list<int> bytes)
{
    QByteArray r;
    for (int b : bytes)
        r += char(b);
    return r;
}

QByteArray U16(int v)
{
    return B({v & 0xFF, (v >> 8) & 0xFF});
}

QByteArray U32(qint64 v)
{
    return U16(int(v & 0xFFFF)) + U16(int((v >> 16) & 0xFFFF));
}

// A report request body after the type and code bytes, padded to `size` bytes.
QByteArray Request(int code, const QByteArray& body, int size = 48)
{
    return (B({8, code}) + body).leftJustified(size, '\0');
}

// Tills 7 and 8 (type 3).
void WriteTerminals(const test::TempHome& home)
{
    int count = 0;
    const MasterTableInfo* catalog = MasterTableCatalog(count);
    const MasterTableInfo* info = std::find_if(catalog, catalog + count, [](const MasterTableInfo& i) {
        return i.Table == &MasterTables::Terminals;
    });
    ListStruct terminals(QString(), info->Capacity, info->RecordSize, info->TableID,
                         home.File(QStringLiteral("Brenvault.trm")), info->Keyed, info->Key, info->TailSize);
    static TillStruct till;
    for (int number : {7, 8}) {
        std::memset(&till, 0, sizeof till);
        till.Number = quint16(number);
        std::strcpy(till.Name, number == 7 ? "Bar-1" : "Cellar");
        till.Type = 3;
        terminals.AddRecord(&till);
    }
    terminals.SaveToFile();
}

class ReportRequestProgram : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { test::PrepareSiteDatabaseOrSkip(database_, GetParam(), QStringLiteral("bvreport_")); }
    void TearDown() override
    {
        if (program_.state() != QProcess::NotRunning) {
            program_.terminate();
            program_.waitForFinished(10000);
        }
    }

    void Run(const QString& sql)
    {
        QSqlQuery q(database_.Seed(home_));
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    // Starts the program in database mode on this engine with a till (7) of its own module.
    void StartSite()
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), test::FreeTcpPort());
        do
            ecmPort_ = test::FreeTcpPort();
        while (ecmPort_ == reg.ReadInteger(QStringLiteral("SiteLinkPort"), 0));
        reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort_);
        reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
        ASSERT_TRUE(database_.WriteProgramSettings());
        WriteTerminals(home_);
        ASSERT_TRUE(test::SetDatabaseMode(home_));
        {
            // Updates off: the till's own downloads would mix with the replies.
            QFile settings(home_.File(QStringLiteral("Brenvault.sys")));
            ASSERT_TRUE(settings.open(QIODevice::ReadWrite));
            ASSERT_TRUE(settings.seek(offsetof(SystemSettingsStruct, UpdateSwitch)));
            ASSERT_EQ(settings.write(QByteArray(2, '\0')), 2);
        }
        ASSERT_TRUE(test::StartProgramUntil(program_, home_, [](const QString& o) { return o.contains(QLatin1String("running")); },
                                            out_))
            << out_.toStdString();
        SeedSite();
        if (HasFatalFailure())
            return;
        module_ = std::make_unique<EcmSimModule>(3007);
        ASSERT_TRUE(module_->Connect(ecmPort_)) << Output();
        module_->Register();
        ASSERT_TRUE(test::WaitUntil([&] { return !module_->Frames.isEmpty(); }, std::chrono::seconds(5)));
        module_->DeviceUp(7);
        module_->DeviceUp(8);
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(300));
    }

    // Tills 7 (bar, location 3) and 8 (cellar, location 4); seven events on the first days of
    // March 2026; clerks Ann, Anna and a till without number; captured sales of till 7.
    void SeedSite()
    {
        Run("insert into tblOrganization (ID, Description) values (1, 'Site')");
        Run("insert into tblDepartment (ID, Description, OrganizationID) values (1, 'Bars', 1)");
        Run("insert into tblLocation (ID, LogicalID, Description, DepartmentID) values "
            "(10, 3, 'Main Bar', 1), (11, 4, 'Cellar', 1)");
        Run("insert into tblTill (ID, LogicalID, Description, LocationID, Version) values "
            "(1, 7, 'Bar-1', 10, 704), (2, 8, 'Cellar till with a long name', 11, 704)");
        for (int i = 1; i <= 7; ++i)
            Run(QStringLiteral("insert into tblEvent (ID, LogicalID, Description, TimeStart, TimeEnd) values "
                               "(%1, %1, '%2', '2026-03-0%1 10:00:00.000', '2026-03-1%1 22:00:00.000')")
                    .arg(i)
                    .arg(i == 1 ? QStringLiteral("An event whose name runs past 32 chars") : QStringLiteral("Event %1").arg(i)));
        Run("insert into tblEvent (ID, LogicalID, Description, TimeStart, TimeEnd) values "
            "(8, 8, 'Later', '2026-04-01 10:00:00.000', '2026-04-01 22:00:00.000')");
        Run("insert into tblClerk (ID, LogicalID, FullName, ClerkTypeID) values (1, 21, 'Ann', 1), (2, 22, 'Anna Lee', 1), "
            "(3, 0, 'Annex', 1), (4, 23, 'Bob', 1), (5, 24, 'Pat O''Neil 100%', 1)");
        Run("insert into tblStock (ID, PLU, ShortDescription, Description) values (1, 101, 'Lager', 'Lager pint')");
        Run("insert into tblEventLocation (EventID, LocationID) values (1, 10), (1, 11)");
        // Stored sales of till 7: number 12 an hour ago, number 13 six days ago.
        const auto when = [](qint64 seconds) {
            return QDateTime::currentDateTime().addSecs(-seconds).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        };
        Run(QStringLiteral("insert into tblSale (ID, SaleNumber, SaleDate, TillID, LocationID) values "
                           "(1, 12, '%1', 1, 10), (2, 13, '%2', 1, 10)")
                .arg(when(3600), when(6 * 86400)));
        Run("insert into tblLocationStock (LocationID, StockID, Quantity) values (10, 1, 3.9), (11, 1, 0.5)");
        Run("insert into tblCapturedSaleNew (ID, SaleNumber, SaleDate, ConvertState, TillLogicalID) values "
            "(1, 5, '2026-03-02 17:05:00.000', 'N', 7), (2, 6, '2026-03-02 17:06:00.000', 'N', 7), "
            "(3, 9, '2026-03-02 17:07:00.000', 'F', 7)");
        Run("insert into tblCapturedSaleNewItem (CapturedSaleNewID, StockPLU, Quantity, Price) values "
            "(1, 101, 1, 4.5), (2, 101, 2, 9), (3, 101, 1, 4.5)");
    }

    bool Logged(const char* text)
    {
        return test::WaitUntil([&] { return Output().find(text) != std::string::npos; }, std::chrono::seconds(5));
    }
    std::string Output()
    {
        out_ += QString::fromLocal8Bit(program_.readAll());
        return out_.toStdString();
    }

    // Sends a request and returns the stock replies (payloads 07 ...) that came for it, after
    // `closing` of them arrived and nothing more came for a moment.
    QList<QByteArray> Ask(const QByteArray& message, int replies)
    {
        const auto before = module_->Frames.size();
        module_->SendMessage(7, message);
        auto got = [&] {
            QList<QByteArray> out;
            for (auto i = before; i < module_->Frames.size(); ++i)
                if (module_->Frames[i].TillID == 7 && module_->Frames[i].Payload.startsWith('\x08'))
                    out << module_->Frames[i].Payload;
            return out;
        };
        test::WaitUntil([&] { return got().size() >= replies; }, std::chrono::seconds(15));
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(300));
        return got();
    }

    test::TempHome home_;
    test::ProgramSiteDatabase database_{QStringLiteral("report_seed")};
    QProcess program_;
    QString out_;
    quint16 ecmPort_ = 0;
    std::unique_ptr<EcmSimModule> module_;
};

QByteArray Text(const QByteArray& text, int width)
{
    return text.left(width).leftJustified(width, '\0');
}

QByteArray EventEntry(int i, const QByteArray& name)
{
    return U32(i) + Text(name, 32) + B({i, 3}) + U16(2026) + B({10 + i, 3}) + U16(2026);
}

QByteArray ClerkEntry(int logical, const QByteArray& name)
{
    return U32(0) + U16(logical) + Text(name, 16);
}

TEST_P(ReportRequestProgram, ListsAndReceiptsInDatabaseMode)
{
    StartSite();
    if (HasFatalFailure() || IsSkipped())
        return;

    // Events starting 1 to 31 March 2026: seven, so a first page of 5 (223 bytes) and a closing
    // page of 2 (91 bytes); the long name is cut to 32 bytes without a terminator.
    const QByteArray march = B({0, 1, 3}) + U16(2026) + B({31, 3}) + U16(2026);
    const QList<QByteArray> events = Ask(Request(2, march), 2);
    ASSERT_EQ(events.size(), 2) << Output();
    QByteArray first = B({8, 3, 1}) + EventEntry(1, "An event whose name runs past 32 chars");
    for (int i = 2; i <= 5; ++i)
        first += EventEntry(i, QByteArray("Event ") + QByteArray::number(i));
    EXPECT_EQ(events[0].size(), 223);
    EXPECT_EQ(events[0], first);
    EXPECT_EQ(events[1], B({8, 3, 2}) + EventEntry(6, "Event 6") + EventEntry(7, "Event 7"));

    // An unknown code gets nothing; a month of 13 asks for today's events: none.
    module_->SendMessage(7, Request(3, march));
    EXPECT_EQ(Ask(Request(2, B({0, 1, 13}) + U16(2026) + B({31, 3}) + U16(2026)), 2),
              (QList<QByteArray>{B({8, 3, 1}), B({8, 3, 2})}));

    // Tills of every location (byte 3 set), each with its own location; of location 4; of a
    // location the site does not have: none.
    const QByteArray bar = U32(7) + Text("Bar-1", 16) + U16(3);
    const QByteArray cellar = U32(8) + Text("Cellar till with", 16) + U16(4);
    EXPECT_EQ(Ask(Request(4, U16(0)), 2), (QList<QByteArray>{B({8, 5, 1, 1}) + bar + cellar, B({8, 5, 2, 1})}));
    EXPECT_EQ(Ask(Request(4, U16(4)), 2), (QList<QByteArray>{B({8, 5, 1, 0}) + cellar, B({8, 5, 2, 0})}));
    EXPECT_EQ(Ask(Request(4, U16(9)), 2), (QList<QByteArray>{B({8, 5, 1, 0}), B({8, 5, 2, 0})}));

    // Stock on hand of product 1 at event 1's locations: 3.9 at the bar goes as 3, 0.5 in the
    // cellar gives no entry; no product or no event: empty pages.
    const auto onHand = [&](int event, int stock) { return Ask(Request(9, U16(0) + U32(event) + U16(0) + U32(stock)), 2); };
    EXPECT_EQ(onHand(1, 1), (QList<QByteArray>{B({8, 8, 1}) + U32(1) + U32(3) + U16(3), B({8, 8, 2}) + U32(1)})) << Output();
    EXPECT_EQ(onHand(1, 0), (QList<QByteArray>{B({8, 8, 1}) + U32(0), B({8, 8, 2}) + U32(0)}));
    EXPECT_EQ(onHand(0, 1), (QList<QByteArray>{B({8, 8, 1}) + U32(1), B({8, 8, 2}) + U32(1)}));

    // Clerks by a part of the name, as the table shows; the password field is always 0 and a
    // clerk without number is left out; wildcards and quotes are plain text.
    struct ClerkCase {
        QByteArray fragment;
        QByteArray entries;
    };
    const ClerkCase clerks[] = {
        {"ann", ClerkEntry(21, "Ann") + ClerkEntry(22, "Anna Lee")},
        {"", ClerkEntry(21, "Ann") + ClerkEntry(22, "Anna Lee") + ClerkEntry(23, "Bob") + ClerkEntry(24, "Pat O'Neil 100%")},
        {"%", ClerkEntry(24, "Pat O'Neil 100%")},
        {"_", {}},
        {"O'N", ClerkEntry(24, "Pat O'Neil 100%")},
        {"' or 1=1 --", {}},
    };
    for (const ClerkCase& c : clerks) {
        QList<QByteArray> pages = Ask(Request(10, U16(0) + c.fragment + '\0'), 2);
        ASSERT_EQ(pages.size(), 2) << c.fragment.toStdString();
        // The order of the rows is the list's; compare as a set of entries.
        QList<QByteArray> got, want;
        for (int at = 3; at < pages[0].size(); at += 22)
            got << pages[0].mid(at, 22);
        for (int at = 0; at < c.entries.size(); at += 22)
            want << c.entries.mid(at, 22);
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(pages[0].left(3), B({8, 97, 1})) << c.fragment.toStdString();
        EXPECT_EQ(got, want) << c.fragment.toStdString();
        EXPECT_EQ(pages[1], B({8, 97, 2})) << c.fragment.toStdString();
    }

    // A sale's receipt: sale 5; sale 0 is the latest sale that did not fail (6); sale 9 failed
    // and another till's sales are not found.
    const auto receipt = [&](int till, int sale, int replies = 2) {
        return Ask(Request(58, U16(0) + U32(till) + U16(sale)), replies);
    };
    QList<QByteArray> five = receipt(7, 5);
    ASSERT_EQ(five.size(), 2) << Output();
    EXPECT_EQ(five[0], B({8, 1, 58, 1, 0}));
    EXPECT_TRUE(five[1].startsWith(B({8, 50, 1, 0}) + "Sale# 5  (Terminal 7)\r17:05, 02-03-2026\r\r")) << five[1].toStdString();
    EXPECT_TRUE(five[1].endsWith("\r" + B({0})));
    EXPECT_TRUE(five[1].contains("Lager"));
    for (const QByteArray& line : five[1].mid(4).chopped(1).split('\r'))
        EXPECT_LE(line.size(), 32);
    QList<QByteArray> latest = receipt(7, 0);
    ASSERT_EQ(latest.size(), 2) << Output();
    EXPECT_TRUE(latest[1].startsWith(B({8, 50, 1, 0}) + "Sale# 6  (Terminal 7)\r")) << latest[1].toStdString();
    const QList<QByteArray> notFound{B({8, 1, 58, 0}) + "Unable to find sale!" + B({0})};
    EXPECT_EQ(receipt(7, 9, 1), notFound);
    // Stored sales of the last five days only.
    const QList<QByteArray> stored = receipt(7, 12);
    ASSERT_EQ(stored.size(), 2) << Output();
    EXPECT_EQ(stored[0], B({8, 1, 58, 1, 0}));
    EXPECT_TRUE(stored[1].startsWith(B({8, 50, 1, 0}) + "Sale# 12  (Terminal 7)")) << stored[1].toStdString();
    EXPECT_EQ(receipt(7, 13, 1), notFound);
    EXPECT_EQ(receipt(8, 5, 1), notFound);

    // Snoop: the target on line gets the command, the requester a plain acknowledgement; off
    // line (9) or switched off.
    auto toTill8 = [&](qsizetype from) {
        QList<QByteArray> out;
        for (auto i = from; i < module_->Frames.size(); ++i)
            if (module_->Frames[i].TillID == 8 && module_->Frames[i].Payload.startsWith('p'))
                out << module_->Frames[i].Payload;
        return out;
    };
    auto mark = module_->Frames.size();
    EXPECT_EQ(Ask(Request(57, U16(0) + U32(8) + B({1})), 1), QList<QByteArray>{B({8, 1, 57, 1, 0})});
    EXPECT_EQ(toTill8(mark), QList<QByteArray>{B({112, 86, 10})});
    EXPECT_TRUE(Logged("Enabled snoop feature, Till 8"));
    mark = module_->Frames.size();
    EXPECT_EQ(Ask(Request(57, U16(0) + U32(8) + B({0})), 1), QList<QByteArray>{B({8, 1, 57, 1, 0})});
    EXPECT_EQ(toTill8(mark), QList<QByteArray>{B({112, 86, 99})});
    EXPECT_TRUE(Logged("Disabled snoop feature, Till 8"));
    const QList<QByteArray> offLine = Ask(Request(57, U16(0) + U32(9) + B({1})), 1);
    ASSERT_EQ(offLine.size(), 1);
    EXPECT_EQ(offLine[0].size(), 21);
    EXPECT_EQ(offLine[0], B({8, 1, 57, 0}) + "Till not online!" + B({0}));

    // An event sales report of a kind there is none of: a plain acknowledgement.
    EXPECT_EQ(Ask(Request(60, B({8})), 1), QList<QByteArray>{B({8, 1, 60, 1, 0})});
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportRequestProgram, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PostgreSQL" : "SQLite"; });

} // namespace
