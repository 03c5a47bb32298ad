// Database-mode till updates as a site runs them: the real program with its data-access
// module on SQLite and on PostgreSQL, a till behind a simulated Ethernet module on the real
// link, rows of the till-update table offered by the module, the records the till receives
// compared byte for byte with records written out by hand, and each row closed once the till
// has it.

#include "sql_update_site.h"
#include "ecm_sim_module.h"
#include "platform/registry.h"
#include "support/database_mode.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <gtest/gtest.h>

using namespace bv;
using namespace bv::sqlupdate;

namespace {

QByteArray ClerkEntry(quint32 number, const QByteArray& name)
{
    return U32(number) + name.left(16).leftJustified(16, ' ') + U32(0) + U32(0);
}

// The till's clerk request becomes a row; its clerks come 9 to a message, then 'R', and the
// row is gone once 'R' is delivered.
TEST_P(SqlUpdateProgram, ClerkRequestSendsTheClerksAndClosesItsRow)
{
    const auto before = module_.Frames.size();
    AskForClerks();
    ASSERT_TRUE(test::WaitUntil([&] {
        Output();
        return Received(before, [](const QByteArray& p) { return p == "R"; }).size() == 1;
    })) << out_.toStdString();
    ASSERT_TRUE(AllRowsClosed()) << out_.toStdString();
    const QList<QByteArray> got =
        Received(before, [](const QByteArray& p) { return p.startsWith('a') || p == "R"; });
    QByteArray first = B({'a', 3}) + ClerkEntry(1, "Head waiter of t");
    for (int n = 2; n <= 9; ++n)
        first += ClerkEntry(quint32(n), "Clerk " + QByteArray::number(n));
    const QList<QByteArray> want{first, B({'a', 3}) + ClerkEntry(10, "Clerk 10"), "R"};
    QString all;
    for (const auto& f : module_.Frames)
        all += QString::fromLatin1(f.Payload.left(3).toHex()) + QLatin1Char(' ');
    EXPECT_EQ(got, want) << out_.toStdString() << " before " << before << ": " << all.toStdString();
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[0].size(), 254);
    EXPECT_EQ(got[1].size(), 30);
}

// Rows of several types posted at once are served one after another, each closed.
TEST_P(SqlUpdateProgram, RowsOfEachTypeAreServedInTurnAndClosed)
{
    const auto before = module_.Frames.size();
    auto row = [&](int type, const char* ids) {
        return db_->Run(QStringLiteral("insert into tblTillUpdate (TillID, UpdateTypeID, IDList, Priority) values "
                                       "(70, %1, '%2', 100)")
                            .arg(type)
                            .arg(QLatin1String(ids)));
    };
    ASSERT_TRUE(row(60, "") && row(1000, "") && row(23, "4,1") && row(43, "5") && row(37, "Hello") &&
                row(23, "") && row(25, ""));
    AskForClerks();
    ASSERT_TRUE(AllRowsClosed()) << out_.toStdString();
    const QList<QByteArray> got = Received(before, [](const QByteArray&) { return true; });
    EXPECT_TRUE(got.contains(B({'p', 'V', 10}))) << "snoop on";
    EXPECT_TRUE(got.contains(B({'p', 'V', 99}))) << "snoop off";
    EXPECT_TRUE(got.contains(B({'C', 0, 5, 0, 255}))) << "clerk log-off";
    const QByteArray printed = QByteArray("D\x01", 2) + QByteArray("Hello").leftJustified(32, ' ');
    EXPECT_TRUE(got.contains(printed)) << "printed text";
    EXPECT_EQ(got.count(B({'a', 103}) + ClerkEntry(1, "Head waiter of t") +
                            [] {
                                QByteArray rest;
                                for (int n = 2; n <= 9; ++n)
                                    rest += ClerkEntry(quint32(n), "Clerk " + QByteArray::number(n));
                                return rest;
                            }()),
              1)
        << "the whole clerk table replaces the till's";
    EXPECT_TRUE(test::WaitUntil([&] { return Output().contains(QLatin1String("Warning: Unknown update type 60")); }))
        << out_.toStdString();
    EXPECT_EQ(out_.count(QLatin1String("Warning: Unknown update type 60")), 1);
    EXPECT_FALSE(out_.contains(QLatin1String("update type 1000")));
}

// A code upgrade row: the start message, and once the till has it, the till's code file from
// the firmware folder in blocks, in order, then the closing message; a code file that is not
// there sends nothing more.
TEST_P(SqlUpdateProgram, CodeUpgradeSendsTheCodeFileInBlocks)
{
    QByteArray code;
    for (int i = 0; i < 450; ++i)
        code += char(i * 7 % 251);
    ASSERT_TRUE(QDir(home_.Path()).mkpath(QStringLiteral("Firmware")));
    QFile file(home_.File(QStringLiteral("Firmware/bar.ram")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(code), code.size());
    file.close();
    ASSERT_TRUE(db_->Run(QStringLiteral("update tblTill set RAMFile = 'bar.ram' where ID = 70")));
    const auto before = module_.Frames.size();
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblTillUpdate (TillID, UpdateTypeID, IDList, Priority) values (70, 1, '', 100)")));
    AskForClerks();
    const auto isCode = [](const QByteArray& p) {
        return p.startsWith('!') || p.startsWith("p_") || p.startsWith('#') || p.startsWith('@');
    };
    const QByteArray closing = QByteArray("@\x02\x00\xA5\xA5", 5);
    ASSERT_TRUE(test::WaitUntil([&] {
        Output();
        return Received(before, isCode).contains(closing);
    }, std::chrono::seconds(20))) << out_.toStdString();
    const QList<QByteArray> want{QByteArray("!\0\0\xA5\xA5\0", 6), QByteArray("p_\x01", 3),
                                 QByteArray("#\0\0", 3) + code.left(200), QByteArray("#\x01\0", 3) + code.mid(200, 200),
                                 QByteArray("#\x02\0", 3) + code.mid(400), closing};
    EXPECT_EQ(Received(before, isCode), want);
    EXPECT_TRUE(test::WaitUntil([&] { return Output().contains(QLatin1String("Code file bar.ram sent: 450 bytes")); }))
        << out_.toStdString();
    EXPECT_FALSE(out_.contains(QLatin1String("No handler for code download")));

    // A code file that is not there: the start message only, and a log line.
    ASSERT_TRUE(db_->Run(QStringLiteral("update tblTill set RAMFile = 'none.ram' where ID = 70")));
    const auto from = module_.Frames.size();
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblTillUpdate (TillID, UpdateTypeID, IDList, Priority) values (70, 1, '', 100)")));
    AskForClerks();
    ASSERT_TRUE(test::WaitUntil([&] { return Output().contains(QLatin1String("Unable to open RAM file none.ram")); },
                                std::chrono::seconds(20)))
        << out_.toStdString();
    test::WaitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(Received(from, isCode), QList<QByteArray>{QByteArray("!\0\0\xA5\xA5\0", 6)});
}

// A full update with its printed notice: the follow-up rows run in turn, each closed once the
// till has it.
TEST_P(SqlUpdateProgram, FullUpdateWithNoticeRunsItsFollowUpRows)
{
    const auto before = module_.Frames.size();
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblTillUpdate (TillID, UpdateTypeID, IDList, Priority) values "
                                        "(70, 29, '', 100)")));
    AskForClerks();
    const QByteArray done = QByteArray("D\x01", 2) + QByteArray("Download        Completed").leftJustified(32, ' ');
    ASSERT_TRUE(test::WaitUntil(
        [&] {
            Output();
            return Received(before, [&](const QByteArray& p) { return p == done; }).size() == 1 &&
                   db_->Count(QStringLiteral("select count(*) from tblTillUpdate where Updating <> 'F'")) == 0;
        },
        std::chrono::seconds(30)))
        << out_.toStdString() << "rows: "
        << db_->Value(QStringLiteral("select group_concat(UpdateTypeID || Updating) from tblTillUpdate")).toString().toStdString()
        << " frames: " << [&] {
               QString all;
               for (const auto& f : module_.Frames)
                   all += QString::fromLatin1(f.Payload.left(2).toHex()) + QLatin1Char(' ');
               return all.toStdString();
           }();
    const QList<QByteArray> got = Received(before, [](const QByteArray&) { return true; });
    EXPECT_TRUE(got.contains(QByteArray("D\x01", 2) + " " + QByteArray("Downloading...").leftJustified(32, ' ')));
    EXPECT_TRUE(got.contains(B({'z', 0xA5, 0xA5, 0, 0x38, 0x4A, 0x27, 0x4C}))) << "the product reset of type 21";
    EXPECT_TRUE(got.contains("j")) << "no tax level at a location without a department";
    EXPECT_TRUE(got.contains(":" + QByteArray(120, '\0')));
    EXPECT_TRUE(got.contains(B({'p', 91, 3}))) << "the location download";
    EXPECT_TRUE(got.contains(B({'p', 15, 0}))) << "the keypad: the class's layout";
    // Every row of the full update closed once the till has it: none failed, none left.
    ASSERT_TRUE(AllRowsClosed()) << out_.toStdString();
    EXPECT_TRUE(got.contains(B({'p', 34}) + QByteArray("Bar-7").leftJustified(16, ' '))) << "the terminal download";
    EXPECT_TRUE(got.contains(B({'d', 0}))) << "the category download";
    EXPECT_FALSE(out_.contains(QLatin1String("No handler for database-mode update type")));
}

// A till that is not on line keeps its rows pending.
TEST_P(SqlUpdateProgram, RowsOfATillOffLineStayPending)
{
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblTill (ID, LogicalID, LocationID, Description, TerminalTypeID, "
                                        "Version) values (71, 8, 40, 'Bar-8', 1, 600)")));
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblTillOnline (TillLogicalID, LastUpdateWorkstationID) select 8, "
                                        "LastUpdateWorkstationID from tblTillOnline where TillLogicalID = 7")));
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblTillUpdate (TillID, UpdateTypeID, IDList, Priority) values "
                                        "(71, 25, '', 100)")));
    AskForClerks();
    ASSERT_TRUE(test::WaitUntil([&] {
        Output();
        return db_->Count(QStringLiteral("select count(*) from tblTillUpdate where TillID = 70")) == 0;
    })) << out_.toStdString();
    test::WaitUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_EQ(db_->Value(QStringLiteral("select Updating from tblTillUpdate where TillID = 71")).toString(), "N");
}

// The price records of the slots 1 to 4 for products and their prices, one message a slot.
QList<QByteArray> PriceRecords(const QList<QPair<int, quint32>>& products)
{
    QList<QByteArray> records;
    for (int slot = 1; slot <= 4; ++slot) {
        QByteArray r = B({'P', slot});
        for (const auto& [plu, price] : products)
            r += B({plu & 0xFF, plu >> 8}) + U32(slot == 1 || price == 100000000 ? price : 0);
        records << r;
    }
    return records;
}

QByteArray Printed(const QByteArray& text)
{
    return QByteArray("D\x01", 2) + text.leftJustified(32, ' ');
}

// Products and categories switched on and off at the till: the price records of each (the
// disabled price for a product the site no longer has), the asker's notes printed, a category
// of another number refused, and every row closed.
TEST_P(SqlUpdateProgram, EnableAndDisableRowsSendPriceRecordsAndNotes)
{
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblCategory (ID, LogicalID, Description) values (30, 3, 'Beer'), (31, 4, 'Snacks')")));
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblStock (ID, PLU, ShortDescription, CategoryID, Saleable) values "
                                        "(1, 12, 'Lager', 30, 'Y'), (2, 13, 'Stout', 30, 'Y'), (3, 20, 'Crisps', 31, 'Y')")));
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblStockPriceLevel (ID, StockID, PriceLevelID, Price) values "
                                        "(1, 1, 1, 2.5), (2, 2, 1, 3), (3, 3, 1, 1.25)")));
    const auto before = module_.Frames.size();
    auto row = [&](int type, const char* ids) {
        return db_->Run(QStringLiteral("insert into tblTillUpdate (TillID, UpdateTypeID, IDList, Priority) values "
                                       "(70, %1, '%2', 100)")
                            .arg(type)
                            .arg(QLatin1String(ids)));
    };
    ASSERT_TRUE(row(35, "7,12,0,15") && row(42, "7,3") && row(36, "8,20") && row(41, "7,99"));
    AskForClerks();
    ASSERT_TRUE(test::WaitUntil(
        [&] {
            Output();
            return Received(before, [](const QByteArray& p) { return p == Printed("Beer enabled"); }).size() == 1 &&
                   RowsLeft() == 0;
        },
        std::chrono::seconds(30)))
        << out_.toStdString() << " rows: " << RowsLeft();
    const QList<QByteArray> got = Received(before, [](const QByteArray&) { return true; });
    for (const QByteArray& r : PriceRecords({{12, 100000000}, {15, 100000000}}))
        EXPECT_EQ(got.count(r), 1) << "disabled: " << r.toHex().toStdString();
    for (const QByteArray& r : PriceRecords({{12, 250}}) + PriceRecords({{13, 300}}))
        EXPECT_EQ(got.count(r), 1) << "category enabled: " << r.toHex().toStdString();
    for (const QByteArray& r : PriceRecords({{20, 125}}))
        EXPECT_EQ(got.count(r), 1) << "enabled: " << r.toHex().toStdString();
    EXPECT_TRUE(got.contains(Printed("Lager disabled")));
    EXPECT_TRUE(got.contains(Printed("PLU 15 disabled")));
    EXPECT_FALSE(got.contains(Printed("Crisps enabled"))) << "asked by another till";
    EXPECT_TRUE(test::WaitUntil([&] { return Output().contains(QLatin1String("Error: Not a valid Category ID, 99")); }))
        << out_.toStdString();
}

// The table numbers of the suite orders of the event open at the till's location: the blank
// entry first, 13 tables a message, the label of suite code and customer, the row closed once
// its 'R' is delivered; without an open event the row is closed with its line.
TEST_P(SqlUpdateProgram, TableNamesRowSendsTheOpenEventsSuiteTables)
{
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblEvent (ID, LogicalID, ProgressStateID) values (5, 5, 1)")));
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblEventLocation (EventID, LocationID) values (5, 40)")));
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblCustomer (ID, Code) values (1, 'C-900')")));
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblSuite (ID, Code) values (1, 'S12'), (2, 'ABCDEFGHIJKLMNO'), "
                                        "(3, 'ABCDEFGHIJKLMNOPQ')")));
    // Table 1 by name, table 2 by the customer's code, 3 and 4 with long codes, 5-20 plain;
    // an order without a table number and one of another event are left out.
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblSuiteOrderSummary (EventID, SuiteID, CustomerID, CustomerName, "
                                        "TableNumber) values (5, 1, 1, '  Smith ', 1), (5, 1, 1, '', 2), "
                                        "(5, 2, 1, 'Jones', 3), (5, 3, 1, 'Jones', 4), (5, 1, 1, 'Nobody', 0), "
                                        "(6, 1, 1, 'Other', 21)")));
    for (int n = 5; n <= 20; ++n)
        ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblSuiteOrderSummary (EventID, SuiteID, CustomerID, "
                                            "CustomerName, TableNumber) values (5, 1, 1, 'Guest %1', %1)")
                                 .arg(n)));
    const auto before = module_.Frames.size();
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblTillUpdate (TillID, UpdateTypeID, IDList, Priority) values "
                                        "(70, 38, '', 100)")));
    AskForClerks();
    ASSERT_TRUE(AllRowsClosed()) << out_.toStdString();
    const QList<QByteArray> got =
        Received(before, [](const QByteArray& p) { return p.startsWith('2'); });
    ASSERT_EQ(got.size(), 2) << out_.toStdString();
    EXPECT_EQ(got[0].size(), 253);
    EXPECT_EQ(got[1].size(), 127);
    EXPECT_EQ(got[0].mid(1, 18), QByteArray(18, '\0')) << "the blank entry";
    auto entry = [](int table, const QByteArray& label) { return B({table, 0}) + label; };
    QSet<QByteArray> want{entry(1, "S12 Smith       "), entry(2, "S12 C-900       "), entry(3, "ABCDEFGHIJKLMNO "),
                          entry(4, "ABCDEFGHIJKLMNOP")};
    for (int n = 5; n <= 20; ++n)
        want << entry(n, ("S12 Guest " + QByteArray::number(n)).leftJustified(16, ' '));
    QSet<QByteArray> entries;
    for (qsizetype at = 19; at + 18 <= got[0].size(); at += 18)
        entries << got[0].mid(at, 18);
    for (qsizetype at = 1; at + 18 <= got[1].size(); at += 18)
        entries << got[1].mid(at, 18);
    EXPECT_EQ(entries, want);

    // The event closed: nothing sent, the row closed with its line.
    ASSERT_TRUE(db_->Run(QStringLiteral("update tblEvent set ProgressStateID = 2 where ID = 5")));
    const auto later = module_.Frames.size();
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblTillUpdate (TillID, UpdateTypeID, IDList, Priority) values "
                                        "(70, 38, '', 100)")));
    AskForClerks();
    ASSERT_TRUE(AllRowsClosed()) << out_.toStdString();
    EXPECT_TRUE(test::WaitUntil([&] { return Output().contains(QLatin1String("No open event at the location of terminal 7")); }))
        << out_.toStdString();
    EXPECT_TRUE(Received(later, [](const QByteArray& p) { return p.startsWith('2'); }).isEmpty());
}

// The black-listed wristbands not yet handled go as member entries: each a number of its own
// read from the last eight hexadecimal characters, moved past an active tag's number; a text
// that is no number and handled or cleared bands are left out. An empty list closes the row.
TEST_P(SqlUpdateProgram, WristbandRowSendsTheBlackListAsMemberEntries)
{
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblTagStatus (ID, Description, IsActive) values (3, 'Issued', 'Y'), "
                                        "(8, 'Dated', 'Y')")));
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblTag (LogicalID, TagStatusID, StartDate, EndDate) values "
                                        "(300, 3, NULL, NULL), (400, 8, '2000-01-01 00:00:00', '2999-01-01 00:00:00')")));
    ASSERT_TRUE(db_->Run(QStringLiteral(
        "insert into tblTagBandBlackList (ID, TagDescription, Handled, IsBlackListed) values "
        "(1, '00FF', 'N', 'Y'), (2, '0000FF', 'N', 'Y'), (3, '1234567890AB', 'N', 'Y'), (4, 'XYZ', 'N', 'Y'), "
        "(5, '12C', 'N', 'Y'), (6, '190', 'N', 'Y'), (7, '1F4', 'Y', 'Y'), (8, '258', 'N', 'N')")));
    const auto before = module_.Frames.size();
    const QString post = QStringLiteral("insert into tblTillUpdate (TillID, UpdateTypeID, IDList, Priority) values "
                                        "(70, 39, '', 100)");
    ASSERT_TRUE(db_->Run(post));
    AskForClerks();
    ASSERT_TRUE(AllRowsClosed()) << out_.toStdString();
    const QList<QByteArray> got = Received(before, [](const QByteArray& p) { return p.startsWith(B({'a', 1})); });
    ASSERT_EQ(got.size(), 1) << out_.toStdString();
    ASSERT_EQ(got[0].size(), 2 + 5 * 28);
    QMap<QByteArray, quint32> numbers;
    for (qsizetype at = 2; at + 28 <= got[0].size(); at += 28) {
        const QByteArray e = got[0].mid(at, 28);
        EXPECT_EQ(e.mid(20), QByteArray(8, '\0'));
        EXPECT_EQ(e.mid(4, 16).size(), 16);
        numbers[e.mid(4, 16).trimmed()] = quint32(uchar(e[0])) | quint32(uchar(e[1])) << 8 |
                                          quint32(uchar(e[2])) << 16 | quint32(uchar(e[3])) << 24;
    }
    EXPECT_EQ(got[0].mid(2 + 4, 16).left(12), QByteArray(12, ' ')) << "the text right-aligned";
    EXPECT_EQ(numbers.value("1234567890AB"), 0x567890ABu % 1000000000u);
    EXPECT_EQ(numbers.value("12C"), 301u) << "an active tag holds 300";
    EXPECT_EQ(numbers.value("190"), 400u) << "a dated tag begun already does not hold 400";
    EXPECT_EQ((QSet<quint32>{numbers.value("00FF"), numbers.value("0000FF")}), (QSet<quint32>{255, 256}));
    EXPECT_EQ(numbers.size(), 5);

    ASSERT_TRUE(db_->Run(QStringLiteral("update tblTagBandBlackList set Handled = 'Y'")));
    const auto later = module_.Frames.size();
    ASSERT_TRUE(db_->Run(post));
    AskForClerks();
    ASSERT_TRUE(AllRowsClosed()) << out_.toStdString();
    EXPECT_TRUE(Received(later, [](const QByteArray& p) { return p.startsWith(B({'a', 1})); }).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, SqlUpdateProgram, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "PostgreSQL" : "SQLite"; });

} // namespace

// A keypad change row asking for the default layout: 'p' 15 0, the layout, the keys the
// server adds ("Price change" in database mode), the key groups and 'R', whose delivery
// closes the row; the change is announced on the till's display.
TEST_P(SqlUpdateProgram, KeypadChangeRowSendsTheDefaultLayoutAndClosesItsRow)
{
    const auto before = module_.Frames.size();
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblTillUpdate (TillID, UpdateTypeID, IDList, Priority) values "
                                        "(70, 16, '-1', 100)")));
    AskForClerks();
    ASSERT_TRUE(AllRowsClosed()) << out_.toStdString();
    const QList<QByteArray> got = Received(before, [](const QByteArray&) { return true; });
    const qsizetype start = got.indexOf(B({'p', 15, 0}));
    ASSERT_GE(start, 0) << out_.toStdString();
    QList<QByteArray> keypad;
    for (qsizetype i = start; i < got.size(); ++i) {
        if (got[i].startsWith('a') || got[i].startsWith('D') || got[i] == "Q")
            continue;
        keypad << got[i];
        if (got[i] == "R")
            break;
    }
    ASSERT_EQ(keypad.last(), "R");
    EXPECT_EQ(keypad.mid(1, 4), (QList<QByteArray>{B({'p', 16, keypad[1][2]}), B({'p', 69, 0}), B({'p', 76, 0}),
                                                   B({'p', 37, 1})}));
    EXPECT_TRUE(keypad.contains(B({'p', 30, 255})));
    const QByteArray added = B({'M', 240}) + QByteArray("Price change").leftJustified(16, ' ') + B({241}) +
                             QByteArray("Credit item").leftJustified(16, ' ') + B({242}) +
                             QByteArray("No sale").leftJustified(16, ' ');
    EXPECT_TRUE(keypad.contains(added)) << out_.toStdString();
    const QByteArray lastKeys = keypad[keypad.size() - 2];
    EXPECT_TRUE(lastKeys.endsWith(B({240, 18, 101, 0, 241, 51, 0, 0, 242, 6, 99, 0})));
    EXPECT_TRUE(std::any_of(keypad.begin(), keypad.end(), [](const QByteArray& r) { return r.startsWith('v') && r.size() == 256; }));
    EXPECT_TRUE(test::WaitUntil([&] {
        return !Received(before, [](const QByteArray& p) {
                    return p.startsWith('D') && p.contains(QByteArray("Keypad change: Keypad").leftJustified(32, ' '));
                }).isEmpty();
    }));
}

// A keypad change asked by the till (0xFD03) in database mode: 'Q', then keypad 3 built from
// the database, the same records a keypad-change row naming keypad 3 sends, announced on the
// till's display; the till's stored keypad stays and no update row is left or closed. A till
// whose location does not load still gets the keypad, after its line.
TEST_P(SqlUpdateProgram, KeypadChangeFromTheTillSendsTheKeypadFromTheDatabase)
{
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblKeypad (ID, LogicalID, Description, TermTypeID) values "
                                        "(50, 2, 'Bar', 1), (51, 3, 'Lunch', 1)")));
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblKeypadKey (LogicalID, KeypadID, Description, TillDescription, "
                                        "KeyTypeID, Data) values (10, 51, 'Drawer', 'Drawer', 6, 99), "
                                        "(11, 50, 'Bar key', 'Bar key', 6, 99)")));
    ASSERT_TRUE(db_->Run(QStringLiteral("update tblTill set KeypadID = 50 where ID = 70")));
    // The keypad records of a download: from 'p' 16 to 'R', without the replies and texts.
    auto keypad = [](const QList<QByteArray>& frames) {
        QList<QByteArray> run;
        for (const QByteArray& f : frames) {
            if (run.isEmpty() && !f.startsWith(B({'p', 16})))
                continue;
            if (f.startsWith('D') || f.startsWith('a'))
                continue;
            run << f;
            if (f == "R")
                break;
        }
        return run;
    };
    auto announced = [](const QList<QByteArray>& frames) {
        return std::count_if(frames.begin(), frames.end(), [](const QByteArray& p) {
            return p.startsWith('D') && p.contains(QByteArray("Keypad change: Lunch").leftJustified(32, ' '));
        });
    };

    // The row's download of keypad 3, to compare with.
    auto before = module_.Frames.size();
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblTillUpdate (TillID, UpdateTypeID, IDList, Priority) values "
                                        "(70, 16, '3', 100)")));
    AskForClerks();
    ASSERT_TRUE(AllRowsClosed()) << out_.toStdString();
    ASSERT_TRUE(test::WaitUntil([&] { return announced(Received(before, [](const QByteArray&) { return true; })) == 1; }));
    const QList<QByteArray> row = keypad(Received(before, [](const QByteArray&) { return true; }));
    ASSERT_FALSE(row.isEmpty()) << out_.toStdString();
    EXPECT_EQ(row.last(), "R");
    // Keypad 3's key at position 10: no-sale key with value 99, captioned "Drawer".
    EXPECT_TRUE(std::any_of(row.begin(), row.end(),
                            [](const QByteArray& r) { return r.startsWith('K') && r.contains(B({10, 6, 99, 0})); }));
    EXPECT_TRUE(std::any_of(row.begin(), row.end(), [](const QByteArray& r) {
        return r.startsWith('M') && r.contains(B({10}) + QByteArray("Drawer").leftJustified(16, ' '));
    }));
    EXPECT_FALSE(std::any_of(row.begin(), row.end(), [](const QByteArray& r) { return r.contains("Bar key"); }));

    struct Case {
        const char* what;
        bool locationLoads;
    };
    for (const Case& c : {Case{"location loads", true}, Case{"location missing", false}}) {
        SCOPED_TRACE(c.what);
        if (!c.locationLoads) {
            ASSERT_TRUE(db_->Run(QStringLiteral("update tblTill set LocationID = 0 where ID = 70")));
            // Stamped changed as the objects stamp a table they save.
            ASSERT_TRUE(db_->Run(QStringLiteral("delete from tblTableStates where TableName = 'tblTill'")));
            ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblTableStates (TableName, LastUpdate) values ('tblTill', %1)")
                                     .arg(GetParam() ? QStringLiteral("LOCALTIMESTAMP")
                                                     : QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')"))));
        }
        const QLatin1String line("Error (Keypad Change Update): Location not assigned to terminal 7");
        const auto all = [&] { return Received(before, [](const QByteArray&) { return true; }); };
        // The till's change is seen once the program's till cache looks at its table again.
        for (int attempt = 0; attempt < (c.locationLoads ? 1 : 10) && (c.locationLoads || !out_.contains(line)); ++attempt) {
            if (attempt > 0)
                test::WaitUntil([] { return false; }, std::chrono::seconds(1));
            before = module_.Frames.size();
            module_.SendMessage(7, QByteArray("F\x03\xFD", 3));
            ASSERT_TRUE(test::WaitUntil([&] {
                Output();
                return all().contains("R") && announced(all()) == 1;
            })) << out_.toStdString();
        }
        EXPECT_EQ(all().value(0), "Q");
        EXPECT_EQ(keypad(all()), row);
        EXPECT_EQ(out_.contains(line), !c.locationLoads) << out_.toStdString();
        EXPECT_EQ(db_->Value(QStringLiteral("select KeypadID from tblTill where ID = 70")).toInt(), 50);
        EXPECT_EQ(RowsLeft(), 0);
    }
    EXPECT_FALSE(out_.contains(QLatin1String("No handler for database-mode keypad change")));
}

namespace {

// The frames from the first one `starts` accepts up to and with the next 'R'.
QList<QByteArray> Download(const QList<QByteArray>& frames, const std::function<bool(const QByteArray&)>& starts)
{
    QList<QByteArray> run;
    for (const QByteArray& f : frames) {
        if (run.isEmpty() && !starts(f))
            continue;
        run << f;
        if (f == "R")
            break;
    }
    return run;
}

QByteArray Code(int subtype, int plu, const QByteArray& code)
{
    return B({'_', subtype, plu & 0xFF, plu >> 8}) + code.leftJustified(14, ' ');
}

} // namespace

// The products, categories and the till's own settings from the database: every product of
// the location with its price per level slot and its codes (a product on count-down marked
// '^'), the group names, each category's members and group, the terminal's name; each row
// closed once its 'R' is delivered. A changed-products row sends only the products listed.
TEST_P(SqlUpdateProgram, ProductCategoryAndTerminalRowsSendTheirRecords)
{
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblOrganization (ID, LogicalID, Description) values (1, 1, 'One')")));
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblDepartment (ID, LogicalID, OrganizationID) values (30, 3, 1)")));
    ASSERT_TRUE(db_->Run(QStringLiteral("update tblLocation set DepartmentID = 30 where ID = 40")));
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblGroup (ID, LogicalID, Description, OrganizationID) values "
                                        "(10, 1, 'Drinks', 1), (11, 2, 'Food', 1)")));
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblCategory (ID, LogicalID, Description, GroupID) values "
                                        "(30, 3, 'Beer', 10), (31, 4, 'Snacks', 11)")));
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblStock (ID, PLU, ShortDescription, CategoryID, Saleable, Barcode) "
                                        "values (1, 12, 'Lager', 30, 'Y', NULL), (2, 13, 'Stout', 30, 'Y', '123;AB-7'), "
                                        "(3, 20, 'Crisps', 31, 'Y', NULL)")));
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblStockPriceLevel (ID, StockID, PriceLevelID, Price) values "
                                        "(1, 1, 1, 2.5), (2, 2, 1, 3), (3, 3, 1, 1.25), (4, 1, 2, 2.75)")));
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblStockCountDown (PLU, LocationID, Quantity) values (13, 40, 5)")));
    const auto before = module_.Frames.size();
    auto row = [&](int type, const char* ids) {
        return db_->Run(QStringLiteral("insert into tblTillUpdate (TillID, UpdateTypeID, IDList, Priority) values "
                                       "(70, %1, '%2', 100)")
                            .arg(type)
                            .arg(QLatin1String(ids)));
    };
    ASSERT_TRUE(row(24, "") && row(10, "") && row(8, ""));
    AskForClerks();
    ASSERT_TRUE(AllRowsClosed()) << out_.toStdString();
    const QList<QByteArray> got = Received(before, [](const QByteArray&) { return true; });

    // Products: the codes as each product is packed, then names and prices, then 'R'.
    auto price = [](int plu, quint32 cents) { return B({plu & 0xFF, plu >> 8}) + U32(cents); };
    const QList<QByteArray> products{
        Code(0, 12, "0"), Code(0, 13, "123"), Code(1, 13, "AB7"), Code(0, 20, "0"),
        QByteArray("N") + B({12, 0}) + QByteArray("Lager").leftJustified(16, ' ') + B({13, 0}) +
            QByteArray("Stout").leftJustified(15, ' ') + "^" + B({20, 0}) + QByteArray("Crisps").leftJustified(16, ' '),
        B({'P', 1}) + price(12, 250) + price(13, 300) + price(20, 125),
        B({'P', 2}) + price(12, 275) + price(13, 0) + price(20, 0),
        B({'P', 3}) + price(12, 0) + price(13, 0) + price(20, 0),
        B({'P', 4}) + price(12, 0) + price(13, 0) + price(20, 0), "R"};
    EXPECT_EQ(Download(got, [](const QByteArray& p) { return p.startsWith('_'); }), products) << out_.toStdString();

    // Categories at version 600: group names, the empty block 0, each category's members.
    const QList<QByteArray> categories = Download(got, [](const QByteArray& p) { return p.startsWith('{'); });
    ASSERT_FALSE(categories.isEmpty()) << out_.toStdString();
    EXPECT_EQ(categories.value(0), QByteArray("{") + QByteArray("Drinks").leftJustified(16, ' ') +
                                       QByteArray("Food").leftJustified(16, ' ') + QByteArray(13 * 16, char(0xFF)));
    EXPECT_EQ(categories.value(1), B({'d', 0}));
    EXPECT_EQ(categories.value(2), B({'d', 3, 12, 0, 13, 0}));
    EXPECT_EQ(categories.value(3), B({'d', 4, 20, 0}));
    QByteArray ordinals = QByteArray("|") + QByteArray(254, '\0');
    ordinals[4] = 1; // category 3 in the first group
    ordinals[5] = 2;
    EXPECT_TRUE(categories.contains(ordinals));
    EXPECT_EQ(categories.last(), "R");

    // The terminal's own settings end with its name and 'R'.
    const QList<QByteArray> terminal = Download(got, [](const QByteArray& p) { return p == B({'p', 22, 0}); });
    ASSERT_GE(terminal.size(), 3) << out_.toStdString();
    EXPECT_TRUE(terminal.contains(B({'p', 34}) + QByteArray("Bar-7").leftJustified(16, ' ')));
    EXPECT_EQ(terminal.last(), "R");
    EXPECT_FALSE(out_.contains(QLatin1String("No handler for database-mode update type")));

    // A price saved since, and a changed-products row naming one product: that product only.
    ASSERT_TRUE(db_->Run(QStringLiteral("update tblStockPriceLevel set Price = 3.2 where ID = 2")));
    // Stamped changed as the objects stamp a table they save.
    ASSERT_TRUE(db_->Run(QStringLiteral("delete from tblTableStates where TableName = 'tblStockPriceLevel'")));
    ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblTableStates (TableName, LastUpdate) values ('tblStockPriceLevel', %1)")
                             .arg(GetParam() ? QStringLiteral("LOCALTIMESTAMP")
                                             : QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')"))));
    const auto later = module_.Frames.size();
    ASSERT_TRUE(row(9, "13"));
    AskForClerks();
    ASSERT_TRUE(AllRowsClosed()) << out_.toStdString();
    const QList<QByteArray> changed = Download(Received(later, [](const QByteArray&) { return true; }),
                                               [](const QByteArray& p) { return p.startsWith('_'); });
    EXPECT_EQ(changed, (QList<QByteArray>{Code(0, 13, "123"), Code(1, 13, "AB7"),
                                          QByteArray("N") + B({13, 0}) + QByteArray("Stout").leftJustified(15, ' ') + "^",
                                          B({'P', 1}) + price(13, 320), B({'P', 2}) + price(13, 0),
                                          B({'P', 3}) + price(13, 0), B({'P', 4}) + price(13, 0), "R"}))
        << out_.toStdString();
}
