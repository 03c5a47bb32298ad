// Priority messages routed by their entries in the local store, to tills on a recorded
// line, to a program, to the log and to a pager on a pseudo-terminal; the product-notes
// library bound from the program folder or missing.

#include "core/activity_log.h"
#include "core/dates.h"
#include "core/library_binding.h"
#include "core/registry_helpers.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "intake/priority_routing.h"
#include "links/link_services.h"
#include "intake/product_notes.h"
#include "intake/sale_intake.h"
#include "platform/service_registry.h"
#include "platform/text8.h"
#include "sale_fixture.h"
#include "store_engine.h"

#include <QFile>
#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <poll.h>
#include <unistd.h>

using namespace bv;
using namespace bv::test;

namespace {

const QDateTime kNow(QDate(2024, 3, 10), QTime(11, 0, 0));

QStringList Logged()
{
    QStringList out;
    for (const ZAD_Struct& z : ActivityWindowQueue().TakeAll())
        out << z.Text.mid(z.Transient ? 0 : 11);
    return out;
}

class PriorityRoutingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCoreNow(kNow);
        ActivityWindowQueue().Clear();
        ResetProductNotesBindings();
        ASSERT_TRUE(store.Opened());
        site.AddArea(3, "Main");
        auto* main = reinterpret_cast<AreaStruct*>(GetListRecord(3, Tables().Areas));
        WriteField(main->ReceiptTrailer, QStringLiteral("Till <till>, <DDMMMYY> <HH:MM>"));
        site.AddTerminal(12);
        TillStruct* bar = nullptr;
        FindTerminalRecord(bar, 12, Tables().Terminals);
        std::strcpy(bar->Name, "Bar 1");
        bar->LocationID = 3;
        saved = SystemSettings();
        SystemSettings().ClerkLogon = 1;
        SystemSettings().DataMode = 0;
    }
    void TearDown() override
    {
        SystemSettings() = saved;
        PriorityRouting().PageDone = {};
        UnloadAllLibraries();
        ResetProductNotesBindings();
        SetCoreNow({});
    }
    void AddEntry(int id, const char* name, int type, const QString& path, int printerTill, int printerPort,
                  const char* msg, int pagerPort = 0, const QString& pager = {})
    {
        QSqlDatabase db = store.Db();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO ExceptionTypes (ID, Name, Type, Path, PrinterTill, PrinterPort, Msg, "
                                 "PagerPort, Pager) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const QVariant& v : {QVariant(id), QVariant(QString::fromLatin1(name)), QVariant(type), QVariant(path),
                                  QVariant(printerTill), QVariant(printerPort), QVariant(QString::fromLatin1(msg)),
                                  QVariant(pagerPort), QVariant(pager)})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    // What the recorded line carried, as "till:hex".
    QStringList Sent(const RecordingTill& line) const
    {
        QStringList out;
        for (const SentMessage& m : line.Sent())
            out << QStringLiteral("%1:").arg(m.Till) + QString::fromLatin1(m.Payload.toHex());
        return out;
    }

    TempHome home;
    SiteTables site;
    LocalStoreOnEngine store{StoreEngine::SQLite, home, QStringLiteral("Kestrum32DB")};
    SystemSettingsStruct saved{};
};

QString NameLine(quint16 till, const char* name)
{
    return QStringLiteral("%1:").arg(till) +
           QString::fromLatin1(("D\x01" + QByteArray(" ") + QByteArray(name).leftJustified(31, ' ', true)).toHex());
}

QString TextMessage(quint16 till, quint8 kind, const QByteArray& text)
{
    return QStringLiteral("%1:").arg(till) + QString::fromLatin1(("D" + QByteArray(1, char(kind)) + text).toHex());
}

TEST_F(PriorityRoutingTest, EachKindActsAsItsEntrySays)
{
    AddEntry(5, "Spill", 5, {}, 0, 0, "Spill at the bar");
    AddEntry(6, "Waiter please", 2, {}, 14, 3, "please");
    AddEntry(7, "Notes", 4, {}, 14, 1, "Prep");
    AddEntry(8, "Clear printer", 6, {}, 14, 0, "");
    AddEntry(9, "Nothing", 0, {}, 0, 0, "");
    AddEntry(10, "Script", 1, QStringLiteral("run.sh"), 0, 0, "");
    AddEntry(11, "True", 1, QStringLiteral("/bin/true"), 0, 0, "");
    AddEntry(12, "Program with %s", 1, QStringLiteral("/bin/true; rm -rf /"), 0, 0, "");

    const struct Case {
        quint16 code;
        QByteArray request;
        QStringList sent;
        QString logged; // a line the route logs; empty: none of interest
    } cases[] = {
        {5, "", {NameLine(12, "Spill")}, "Priority Message(#5): Spill at the bar"},
        {6, "Table 4", {NameLine(12, "Waiter please"),
                        TextMessage(14, 4, "Requested from Bar 1\r\nTable 4 please\r\nTill 12, 10MAR24 11:00")}, {}},
        {7, "1234", {NameLine(12, "Notes"), TextMessage(14, 2, "Prep\r\nPLU # 1234: \r\n\r\nTill 12, 10MAR24 11:00")}, {}},
        {8, "", {NameLine(12, "Clear printer"), "14:4f"}, {}},
        {9, "", {NameLine(12, "Nothing")}, {}},
        {10, "", {NameLine(12, "Script")}, "failed priority execute run.sh 10"},
        {11, "", {NameLine(12, "True")}, "Priority execute /bin/true 11"},
        {12, "", {NameLine(12, "Program with %s")}, "failed priority execute /bin/true; rm -rf / 12"},
        {99, "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        RecordingTill line({12, 14});
        TSaleIntake intake;
        intake.RoutePriorityMessage(c.code, 12, 3, c.request);
        EXPECT_EQ(Sent(line).join('\n').toStdString(), c.sent.join('\n').toStdString());
        const QStringList log = Logged();
        if (!c.logged.isEmpty()) {
            EXPECT_TRUE(log.contains(c.logged)) << log.join('\n').toStdString();
        }
    }
    // One row per message that has an entry, logged now as the till raised none.
    EXPECT_EQ(store.Rows("SELECT Type, LoggedTime, LoggedDate, LoggedTill, Handled FROM Exceptions ORDER BY ID").size(), 8);
    EXPECT_EQ(store.Rows("SELECT DISTINCT LoggedTime, LoggedDate, LoggedTill, Handled FROM Exceptions"),
              QStringList{"11:00:00|2024-03-10|12|0"});
}

TEST_F(PriorityRoutingTest, SalesMessageIsLoggedAtTheSalesTimeAndNothingReachesATillOffLine)
{
    AddEntry(20, "Call", 2, {}, 14, 0, "now");
    RecordingTill line({14}); // the raising till 12 is off line
    // A sale's till action whose code is a message number raises it, at the sale's time.
    const auto sale = [](quint16 saleId) {
        return SaleBuilder().Date(9, 5, 30, 3, 2, 2024).Action(20, 0).Media(1, 0).Build(12, saleId);
    };
    ASSERT_TRUE(StoreThroughWriter(sale(1)).Written);
    EXPECT_TRUE(line.Sent().empty());
    EXPECT_EQ(store.Rows("SELECT Type, LoggedTime, LoggedDate, LoggedTill FROM Exceptions"),
              QStringList{"20|09:05:00|2024-02-03|12"});

    // Without the clerk logon nothing is logged.
    SystemSettings().ClerkLogon = 0;
    ASSERT_TRUE(StoreThroughWriter(sale(2)).Written);
    EXPECT_EQ(store.Rows("SELECT count(*) FROM Exceptions"), QStringList{"1"});
}

TEST_F(PriorityRoutingTest, MemberRequestsAreDueOnlyForTillsThatTakeThem)
{
    AddEntry(50, "Members", 9, {}, 0, 0, "");
    AddEntry(51, "Member", 7, {}, 0, 0, "");
    TillStruct* bar = nullptr;
    FindTerminalRecord(bar, 12, Tables().Terminals);
    const struct {
        quint16 code;
        quint8 type;
        quint16 version;
        qint32 member;
        bool due;
    } cases[] = {
        {50, 12, 10504, 0, false}, {50, 12, 10505, 0, true},  {50, 17, 30100, 0, false},
        {50, 17, 30101, 0, true},  {50, 3, 40000, 0, false},  {51, 12, 10505, 0, false},
        {51, 3, 0, 900, true},
    };
    for (const auto& c : cases) {
        bar->Type = c.type;
        bar->Version = c.version;
        bar->TimedMember = c.member;
        RecordingTill line({12});
        RoutePriorityMessage(c.code, 12, nullptr, nullptr, 3, 0, nullptr);
        const QString expected = QStringLiteral("Priority message %1 member request not handled, terminal 12").arg(c.code);
        EXPECT_EQ(Logged().contains(expected), c.due) << c.code << " " << int(c.type) << " " << c.version;
    }
}

// With the request services there: kind 7 a door request for the till's timed member, kind 9
// a forward member list page (mode '2') filtered by the request's text.
TEST_F(PriorityRoutingTest, MemberRequestsGoToTheRequestServices)
{
    struct TRecordingRequests final : IRequestServices {
        void StartRequest(const TTillRequest& r) override { Requests.push_back(r); }
        void MemberList(const Process_Struct& m, const KDMStruct&) override
        {
            Lists << QByteArray(reinterpret_cast<const char*>(m.Msg), m.Length);
        }
        std::vector<TTillRequest> Requests;
        QList<QByteArray> Lists;
    } requests;
    Services().Provide<IRequestServices>(&requests);
    AddEntry(50, "Members", 9, {}, 0, 0, "");
    AddEntry(51, "Member", 7, {}, 0, 0, "");
    TillStruct* bar = nullptr;
    FindTerminalRecord(bar, 12, Tables().Terminals);
    bar->Type = 12;
    bar->Version = 10505;
    bar->TimedMember = 900;
    RecordingTill line({12});
    const QByteArray text("sm");
    RoutePriorityMessage(50, 12, nullptr, nullptr, 3, 0, &text);
    RoutePriorityMessage(51, 12, nullptr, nullptr, 3, 0, nullptr);
    Services().Provide<IRequestServices>(nullptr);
    EXPECT_EQ(requests.Lists, QList<QByteArray>{QByteArray("1\0" "2\0\0\0\0" "sm\0", 10)});
    ASSERT_EQ(requests.Requests.size(), 1u);
    EXPECT_EQ(requests.Requests[0].What, TTillRequest::MemberRequest);
    EXPECT_EQ(requests.Requests[0].Mode, 2);
    EXPECT_EQ(requests.Requests[0].A, 900);
    EXPECT_EQ(requests.Requests[0].Till, 12);
}

TEST_F(PriorityRoutingTest, DatabaseModeTakesTheProgramsEntriesOrSaysItHasNone)
{
    SystemSettings().DataMode = 1;
    RecordingTill line({12});
    RoutePriorityMessage(30, 12, nullptr, nullptr, 3, 0, nullptr);
    EXPECT_TRUE(Logged().contains(QStringLiteral("Priority message 30 not handled, terminal 12")));

    struct TEntries final : IPriorityEntries {
        std::optional<TPriorityEntry> Entry(quint16 id) override
        {
            if (id != 30)
                return std::nullopt;
            TPriorityEntry e;
            e.Name = QStringLiteral("Manager");
            e.Kind = 5;
            e.Message = "to the floor";
            return e;
        }
    } entries;
    TProvided<IPriorityEntries> provided(&entries);
    RoutePriorityMessage(30, 12, nullptr, nullptr, 3, 0, nullptr);
    EXPECT_TRUE(Logged().contains(QStringLiteral("Priority Message(#30): to the floor")));
    EXPECT_EQ(Sent(line), QStringList{NameLine(12, "Manager")});
}

TEST(PagerFormat, OnlyTheFirstPercentSTakesTheRequest)
{
    const struct {
        QByteArray format, request, message, page;
    } cases[] = {
        {"Table %s", "14", " now", "\rTable 14 now\r"},
        {"%s-%s %d %n", "7", "", "\r7-%s %d %n\r"},
        {"No table", "14", "!", "\rNo table!\r"},
        {"%s", "%s%n", "", "\r%s%n\r"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PagerFormatText(c.format, c.request, c.message), c.page) << c.format.constData();
}

// A pager on the far end of a pseudo-terminal: the pages sent to "SerialPort5".
class PagerLine {
public:
    PagerLine()
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0)
            path_ = QString::fromLocal8Bit(::ptsname(master_));
        RegWriteString(QStringLiteral("SerialPort5"), path_, SystemSettingsKey(), RegistryHive::Machine);
    }
    ~PagerLine()
    {
        if (master_ >= 0)
            ::close(master_);
    }
    bool Ready() const { return !path_.isEmpty(); }
    // Everything the pager received until `n` bytes came (or the wait ended).
    QByteArray Read(int n)
    {
        QByteArray got;
        WaitUntil([&] {
            pollfd p{master_, POLLIN, 0};
            char buffer[256];
            while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
                const ssize_t r = ::read(master_, buffer, sizeof buffer);
                if (r <= 0)
                    break;
                got.append(buffer, r);
            }
            return got.size() >= n;
        });
        return got;
    }

private:
    int master_ = -1;
    QString path_;
};

TEST_F(PriorityRoutingTest, PagesGoOutOnTheirSerialPort)
{
    PagerLine pager;
    ASSERT_TRUE(pager.Ready());
    AddEntry(40, "Page table", 8, {}, 9600, 0, " please", 5, QStringLiteral("Table %s"));
    AddEntry(41, "Page clerk", 3, {}, 9600, 0, "Help", 5, QStringLiteral("55"));
    std::mutex lock;
    QList<bool> done;
    PriorityRouting().PageDone = [&](const QByteArray&, bool written) {
        std::lock_guard guard(lock);
        done << written;
    };
    const QByteArray request = "14";
    const auto pagesDone = [&](int n) {
        return WaitUntil([&] {
            std::lock_guard guard(lock);
            return done == QList<bool>(n, true);
        });
    };
    RoutePriorityMessage(40, 12, nullptr, nullptr, 0, 0, &request);
    EXPECT_EQ(pager.Read(17), QByteArray("\rTable 14 please\r"));
    ASSERT_TRUE(pagesDone(1));
    // Kind 3 names the clerk (right-aligned in 16) and the location.
    MemoryClerks clerks;
    clerks.Names[5] = QStringLiteral("Mara");
    Services().Provide<IClerkClockStore>(&clerks);
    RoutePriorityMessage(41, 12, nullptr, nullptr, 3, 5, nullptr);
    const QByteArray page = "\r55\rHelp from             Mara in Main\r";
    EXPECT_EQ(pager.Read(int(page.size())), page);
    EXPECT_TRUE(pagesDone(2));
    Services().Provide<IClerkClockStore>(nullptr);
}

TEST_F(PriorityRoutingTest, ProductNotesWithoutTheLibraryAreEmptyAndSaySoOncePerExport)
{
    QByteArray text = "left over";
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(RetrieveMethod(1234), QByteArray());
        EXPECT_EQ(SetMethod(1234, "Stir"), 0);
        EXPECT_EQ(FindFirstMethod(text), 0);
        EXPECT_EQ(text, QByteArray());
        EXPECT_EQ(FindNextMethod(text), 0);
    }
    QStringList log = Logged();
    log.sort();
    EXPECT_EQ(log, (QStringList{"Unable to load function FindFirstMethod from DLL Ardlent.dll",
                                "Unable to load function FindNextMethod from DLL Ardlent.dll",
                                "Unable to load function RetrieveMethod from DLL Ardlent.dll",
                                "Unable to load function SetMethod from DLL Ardlent.dll"}));

    // Kind 4 still prints the product line and the date line.
    site.AddProduct(1234, "Mojito", 1);
    AddEntry(7, "Notes", 4, {}, 14, 1, "Prep");
    RecordingTill line({12, 14});
    const QByteArray request = "1234,9";
    RoutePriorityMessage(7, 12, nullptr, nullptr, 3, 0, &request);
    ASSERT_EQ(line.Sent().size(), 2u);
    EXPECT_EQ(line.Sent()[1].Payload, "D\x02" + QByteArray("Prep\r\nMojito: \r\n\r\nTill 12, 10MAR24 11:00"));
}

TEST_F(PriorityRoutingTest, ProductNotesComeFromTheLibraryInTheProgramFolder)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(BV_NOTES_MODULE), home.File(QStringLiteral("Ardlent.so"))));
    EXPECT_EQ(RetrieveMethod(1234), QByteArray("Shake well, serve cold"));
    EXPECT_EQ(RetrieveMethod(5), QByteArray());
    EXPECT_EQ(SetMethod(5, "Warm the glass"), 1);
    EXPECT_EQ(SetMethod(77, ""), 1); // cleared
    QByteArray text;
    QList<QPair<qint32, QByteArray>> walk;
    for (qint32 plu = FindFirstMethod(text); plu != 0; plu = FindNextMethod(text))
        walk.append({plu, text});
    EXPECT_EQ(walk, (QList<QPair<qint32, QByteArray>>{{5, "Warm the glass"}, {1234, "Shake well, serve cold"}}));
    EXPECT_TRUE(Logged().isEmpty());

    AddEntry(7, "Notes", 4, {}, 14, 1, "Prep");
    RecordingTill line({12, 14});
    const QByteArray request = "1234";
    RoutePriorityMessage(7, 12, nullptr, nullptr, 3, 0, &request);
    ASSERT_EQ(line.Sent().size(), 2u);
    EXPECT_EQ(line.Sent()[1].Payload,
              "D\x02" + QByteArray("Prep\r\nPLU # 1234: \r\nShake well, serve cold\r\nTill 12, 10MAR24 11:00"));
}

} // namespace
