// Keypad pictures, menu boards and handheld menus as a site runs them: the real program, a
// till behind a simulated Ethernet module on the real link, the records it receives compared
// byte for byte with records written out by hand. File mode from the master tables; database
// mode (both engines) from the keypad, widget and graphic objects, each row closed once the
// till has its 'R'. Also the database-mode promotions and suite-catering product entries.

#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_defaults.h"
#include "core/record_layouts.h"
#include "ecm_sim_module.h"
#include "program_engine.h"
#include "sale_site.h"
#include "support/database_mode.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <cstring>
#include <gtest/gtest.h>

using namespace bv;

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

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Pattern(int size, int seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 13 + seed) & 0xFF);
    return b;
}

// The mode-4 messages of a file with picture number `picture`, then its end.
QList<QByteArray> Mode4(int picture, const QByteArray& data)
{
    QList<QByteArray> out;
    for (int at = 0; at < data.size(); at += 251)
        out << B({1, 4, picture}) + U16(at) + data.mid(at, 251);
    out << B({1, 4, picture});
    return out;
}

// The payloads the module received from `from` on, without the acknowledgement polls.
QList<QByteArray> Payloads(const sim::EcmSimModule& module, qsizetype from)
{
    QList<QByteArray> got;
    for (auto i = from; i < module.Frames.size(); ++i)
        if (module.Frames[i].Payload != "Q")
            got << module.Frames[i].Payload;
    return got;
}

bool Contains(const QList<QByteArray>& all, const QList<QByteArray>& run)
{
    for (qsizetype i = 0; i + run.size() <= all.size(); ++i)
        if (all.mid(i, run.size()) == run)
            return true;
    return false;
}

// The day's activity journals of the program folder.
QString Journal(const test::TempHome& home)
{
    QString text;
    for (const QString& name : QDir(home.Path()).entryList({QStringLiteral("*.zad")}, QDir::Files)) {
        QFile f(QDir(home.Path()).filePath(name));
        if (f.open(QIODevice::ReadOnly))
            text += QString::fromLatin1(f.readAll());
    }
    return text;
}

TillStruct StoredTill(test::SaleSite& site, quint16 number)
{
    const std::unique_ptr<ListStruct> terminals = site.Table(&MasterTables::Terminals);
    for (quint32 cursor = 0; const char* r = terminals->GetNextPtr(cursor);) {
        TillStruct t;
        std::memcpy(&t, r, sizeof t);
        if (t.Number == number)
            return t;
    }
    return TillStruct{};
}

void WriteLocation(test::SaleSite& site)
{
    AreaStruct a{};
    InitLocationRecord(a);
    a.ID = 3;
    std::strcpy(a.Name, "Main Bar");
    site.WriteTable(&MasterTables::Areas, std::vector<AreaStruct>{a});
}

GraphicStruct Graphic(quint16 id, const char* path, quint8 sizeFlag)
{
    GraphicStruct g{};
    g.ID = id;
    std::strcpy(g.Path, path);
    g.SizeFlag = sizeFlag;
    return g;
}

bool Registered(sim::EcmSimModule& module, quint16 port)
{
    if (!module.Connect(port))
        return false;
    module.Register();
    return test::WaitUntil([&] { return !module.Frames.isEmpty(); }, std::chrono::seconds(5));
}

} // namespace

// A kitchen printer's keypad (class 7) on Timer1: each key picture numbered (a changed graphic
// the till holds in slot 5 keeps 29-35, a new one takes slot 1), the files sent (a resized copy made in
// "Cache/"), the picture numbers, the graphics list stored with the till; a graphic whose path
// leads out of the graphics folder is refused with its line and marked to go again. The till's
// keypad change later sends only that one again.
TEST(KeypadGraphicsProgram, KeyPicturesAreSentOnceAndKeepTheirSlots)
{
    test::SaleSite site({7}, [](TillStruct& t) {
        t.Type = 12;
        t.Version = 600;
        t.KeypadID = 2;
        t.Flags[6] = 1;
        t.ScheduledPriceLevel = -1;
        t.GraphicList[0][0] = 5; // picture 5 held in slot 5, changed since
        t.GraphicList[0][1] = 5;
        t.GraphicList[0][2] = 1;
        t.NextGraphicSlot = 1;
        std::strcpy(t.Name, "Kitchen");
    });
    WriteLocation(site);
    auto pad = std::make_unique<KeypadStruct>();
    InitNewKeypadRecord(*pad, nullptr);
    ClearKeypadKeys(*pad);
    pad->ID = 2;
    std::strcpy(pad->Name, "Kitchen keys");
    pad->Kind = 7;
    auto key = [&](int p, int graphic, int size) {
        pad->Keys[p].Type = 6;
        pad->Keys[p].Graphic = quint16(graphic);
        pad->Keys[p].Size = quint8(size);
    };
    key(0, 5, 0); // size code 0: variant 2 ("N", 93 x 63)
    key(1, 6, 0); // no size variants: the file itself
    key(2, 7, 0); // outside the graphics folder
    {
        const std::unique_ptr<ListStruct> keypads = site.Table(&MasterTables::Keypads);
        keypads->AddRecord(pad.get());
        keypads->SaveToFile();
    }
    site.WriteTable(&MasterTables::Graphics, std::vector<GraphicStruct>{Graphic(5, "menu.png", 1),
                                                                        Graphic(6, "sub/b.raw", 0),
                                                                        Graphic(7, "../../x.raw", 0)});
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(qRgb(200, 30, 60));
    QDir().mkpath(site.home.File("Graphics"));
    ASSERT_TRUE(picture.save(site.home.File("Graphics/menu.png")));
    const QByteArray small = Pattern(300, 1);
    WriteFile(site.home.File("Graphics/sub/b.raw"), small);
    WriteFile(site.home.File("x.raw"), Pattern(10, 2));

    ASSERT_TRUE(site.Start()) << site.Output().toStdString();
    sim::EcmSimModule module(3007);
    ASSERT_TRUE(Registered(module, site.ecmPort)) << site.Output().toStdString();
    auto before = module.Frames.size();
    module.DeviceUp(7);
    ASSERT_TRUE(test::WaitUntil([&] { return StoredTill(site, 7).Flags[6] == 0 && Payloads(module, before).contains("R"); },
                                std::chrono::seconds(30)))
        << site.Output().toStdString();
    QList<QByteArray> got = Payloads(module, before);

    // The resized copy of menu.png, its bytes sent as picture 31 (slot 5, variant 2).
    QFile cached(site.home.File("Cache/Nmenu.png"));
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly)) << "the copy is made under Cache/";
    const QByteArray copy = cached.readAll();
    EXPECT_EQ(copy.left(2), "BM");
    EXPECT_EQ(copy.size(), 54 + (93 * 2 + 3) / 4 * 4 * 63);
    EXPECT_TRUE(Contains(got, Mode4(31, copy)));
    EXPECT_TRUE(Contains(got, Mode4(1, small))); // slot 1, variant 0
    QByteArray first = B({1, 6}) + U16(0) + QByteArray(252, '\0');
    first[4] = 31;
    first[5] = 1;
    first[6] = 8; // slot 2 numbered, its file refused
    EXPECT_TRUE(got.contains(first));
    EXPECT_TRUE(got.contains(B({1, 6}) + U16(252) + QByteArray(10, '\0')));
    ASSERT_TRUE(test::WaitUntil([&] { return Journal(site.home).contains(QLatin1String("Graphic 7 refused: its file is not in the graphics folder")); }))
        << Journal(site.home).toStdString();
    for (const QByteArray& f : got)
        EXPECT_FALSE(f.startsWith(B({1, 4, 8}))) << "nothing of x.raw is sent";

    // The till's graphics list: 5 in slot 5, 6 in slot 1, 7 in slot 2 marked to go again.
    TillStruct stored = StoredTill(site, 7);
    EXPECT_EQ(B({stored.GraphicList[0][0], stored.GraphicList[0][1], stored.GraphicList[0][2]}), B({5, 5, 0}));
    EXPECT_EQ(B({stored.GraphicList[1][0], stored.GraphicList[1][1], stored.GraphicList[1][2]}), B({6, 1, 0}));
    EXPECT_EQ(B({stored.GraphicList[2][0], stored.GraphicList[2][1], stored.GraphicList[2][2]}), B({7, 2, 1}));
    EXPECT_EQ(stored.GraphicList[3][0], 0);
    EXPECT_EQ(stored.NextGraphicSlot, 3);

    // A keypad change from the till: the same keypad, none of the pictures it holds again.
    before = module.Frames.size();
    module.SendMessage(7, QByteArray("F\x02\xFD", 3));
    ASSERT_TRUE(test::WaitUntil([&] { return Payloads(module, before).contains("R"); }, std::chrono::seconds(20)))
        << site.Output().toStdString();
    got = Payloads(module, before);
    EXPECT_TRUE(got.contains(first));
    for (const QByteArray& f : got) {
        EXPECT_FALSE(f.startsWith(B({1, 4, 31})));
        EXPECT_FALSE(f.startsWith(B({1, 4, 1})));
    }
    EXPECT_TRUE(test::WaitUntil([&] { return Journal(site.home).count(QLatin1String("Graphic 7 refused")) == 2; }))
        << Journal(site.home).toStdString();
}

namespace {

KeypadMenuItem& Item(KeypadStruct& pad, int i, int menu, int code, int link = 0)
{
    KeypadMenuItem& item = pad.Menu.Items[i];
    item.MenuID = quint8(menu);
    item.ItemID = quint16(code);
    item.LinkID = quint16(link);
    return item;
}

} // namespace

// A handheld's menu keypad on Timer1: the opening messages, the names, the code list (menu,
// product and its menu key, sub-menu, function key), its function key as a class-1 key, 'R'
// whose delivery clears the kind, and the handheld's end.
TEST(KeypadGraphicsProgram, HandheldMenusOnTimerOne)
{
    test::SaleSite site({7}, [](TillStruct& t) {
        t.Type = 15;
        t.Version = 600;
        t.Revision = 30205;
        t.KeypadID = 9;
        t.Flags[6] = 1;
        t.ScheduledPriceLevel = -1;
    });
    WriteLocation(site);
    auto pad = std::make_unique<KeypadStruct>();
    std::memset(pad.get(), 0, sizeof *pad);
    pad->ID = 9;
    std::strcpy(pad->Name, "Waiters");
    pad->Kind = 9;
    KeypadMenuEntry& bar = pad->Menu.Menus[0];
    bar.MenuID = 3;
    std::strcpy(bar.Label, "Bar");
    KeypadMenuEntry& wine = pad->Menu.Menus[1];
    wine.MenuID = 5;
    std::strcpy(wine.Label, "Wine");
    Item(*pad, 0, 3, 12, 5);
    Item(*pad, 1, 3, 30005);
    KeypadMenuItem& total = Item(*pad, 2, 3, 50004);
    total.Key.Type = 7;
    std::strcpy(total.Key.Label, "Total");
    {
        const std::unique_ptr<ListStruct> keypads = site.Table(&MasterTables::Keypads);
        keypads->AddRecord(pad.get());
        keypads->SaveToFile();
    }
    ProdStruct cola{};
    cola.ID = 12;
    std::strcpy(cola.Name, "Cola");
    site.WriteTable(&MasterTables::Products, std::vector<ProdStruct>{cola});

    ASSERT_TRUE(site.Start()) << site.Output().toStdString();
    sim::EcmSimModule module(3007);
    ASSERT_TRUE(Registered(module, site.ecmPort)) << site.Output().toStdString();
    const auto before = module.Frames.size();
    module.DeviceUp(7);
    ASSERT_TRUE(test::WaitUntil([&] { return Payloads(module, before).contains(B({6, 0x7E, 0x7E, 0})); },
                                std::chrono::seconds(30)))
        << site.Output().toStdString();
    ASSERT_TRUE(test::WaitUntil([&] { return StoredTill(site, 7).Flags[6] == 0; }, std::chrono::seconds(10)))
        << site.Output().toStdString();
    QList<QByteArray> got = Payloads(module, before);
    const qsizetype start = got.indexOf(B({6, 0x7F, 0, 0}));
    ASSERT_GE(start, 0);
    got = got.mid(start);
    EXPECT_EQ(got.value(1), B({6, 0x3F}));
    EXPECT_EQ(got.value(2), B({6, '?', 5}) + QByteArray("\xAB Wine").leftJustified(16, ' ') + B({104}) +
                                QByteArray("Total").leftJustified(16, ' '));
    EXPECT_EQ(got.value(3), B({6, 0x7E, 0x7E, 0}) + U16(20003) + U16(12) + U16(40005) + U16(30005) + U16(50004) +
                                U16(20005));
    bool totalKey = false;
    for (const QByteArray& f : got)
        if (f.startsWith('K') && f.contains(B({4, 7, 0, 0})))
            totalKey = true;
    EXPECT_TRUE(totalKey) << "the function key at its index as a class-1 key";
    const qsizetype r = got.indexOf("R");
    ASSERT_GE(r, 0);
    EXPECT_EQ(got.value(r + 1), B({6, 0x7E, 0x7E, 0}));
}

namespace {

// The program in database mode on one engine, till 7 on line behind the module.
class KeypadGraphicsDatabase : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        test::PrepareSiteDatabaseOrSkip(db_, GetParam(), QStringLiteral("bvkpgfx_"));
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(db_.WriteProgramSettings());
        {
            Registry reg(RegistryHive::Machine);
            ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
            reg.WriteInteger(QStringLiteral("SiteLinkPort"), 0);
            ecmPort_ = test::FreeTcpPort();
            reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort_);
            reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
        }
        ASSERT_TRUE(test::SetDatabaseMode(home_));
        ASSERT_TRUE(test::StartProgramUntil(program_, home_,
                                            [](const QString& o) { return o.contains(QLatin1String("running")); }, out_))
            << out_.toStdString();
        ASSERT_TRUE(Run("insert into tblLocation (ID, LogicalID, Description) values (40, 3, 'Main Bar')"));
    }
    void TearDown() override
    {
        if (program_.state() != QProcess::NotRunning) {
            program_.terminate();
            EXPECT_TRUE(program_.waitForFinished(10000));
        }
    }

    bool Run(const QString& sql)
    {
        QSqlQuery q(db_.Seed(home_));
        const bool ok = q.exec(sql);
        if (!ok)
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return ok;
    }
    qint64 Count(const QString& sql)
    {
        QSqlQuery q(db_.Seed(home_));
        return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
    }
    QString Output() { return out_ += QString::fromLocal8Bit(program_.readAll()); }
    // Till 7 of `type` on line; then a row of `updateType` offered and closed.
    void TillOnLine(int type, int version)
    {
        ASSERT_TRUE(Run(QStringLiteral("insert into tblTill (ID, LogicalID, LocationID, Description, TerminalTypeID, "
                                       "Version, KeypadID) values (70, 7, 40, 'Till-7', %1, %2, 50)")
                            .arg(type)
                            .arg(version)));
        ASSERT_TRUE(module_.Connect(ecmPort_)) << out_.toStdString();
        module_.Register();
        module_.DeviceUp(7);
        ASSERT_TRUE(test::WaitUntil([&] {
            Output();
            return Count(QStringLiteral("select count(*) from tblTillOnline where TillLogicalID = 7")) == 1;
        })) << out_.toStdString();
    }
    bool RowServed(int updateType)
    {
        if (!Run(QStringLiteral("insert into tblTillUpdate (TillID, UpdateTypeID, IDList, Priority) values (70, %1, '', 100)")
                     .arg(updateType)))
            return false;
        module_.SendMessage(7, B({7, 10})); // a request: the module offers its rows
        return test::WaitUntil(
            [&] {
                Output();
                return Count(QStringLiteral("select count(*) from tblTillUpdate")) == 0;
            },
            std::chrono::seconds(30));
    }
    QList<QByteArray> Received() { return Payloads(module_, 0); }
    // What is left of the rows, for a failure's message.
    std::string RowsLeft()
    {
        QSqlQuery q(db_.Seed(home_));
        std::string left;
        if (q.exec(QStringLiteral("select UpdateTypeID, Updating from tblTillUpdate")))
            while (q.next())
                left += q.value(0).toString().toStdString() + "/" + q.value(1).toString().toStdString() + " ";
        for (const QByteArray& f : Received().mid(std::max<qsizetype>(0, Received().size() - 6)))
            left += "\n" + f.toHex().toStdString();
        return left + Output().toStdString();
    }

    test::TempHome home_;
    test::ProgramSiteDatabase db_{QStringLiteral("keypad_graphics_seed")};
    quint16 ecmPort_ = 0;
    QProcess program_;
    QString out_;
    sim::EcmSimModule module_{3007, EcmSettings{}, QHostAddress(QStringLiteral("127.0.4.1"))};
};

QByteArray Head(int top, int left, int height, int width, int sequence, int type)
{
    return B({9, 1, 1}) + U16(top) + U16(left) + U16(height) + U16(width) + U16(sequence) + B({type});
}

} // namespace

// A menu board's keypad row: the orientation and background, the slide show as a ring, each
// slide's file, the picture numbers, the board's start and 'R'; the row closed once 'R' is
// delivered.
TEST_P(KeypadGraphicsDatabase, MenuBoardWidgetsAndTheirPictures)
{
    ASSERT_TRUE(Run("insert into tblKeypad (ID, LogicalID, Description, TermTypeID) values (50, 4, 'Board', 28)"));
    ASSERT_TRUE(Run("insert into tblKeypadWidget (KeypadID, SequenceNumber, WidgetTypeID, WLeft, WTop, Width, Height, "
                    "PropertiesData, Data) values (50, 2, 11, 10, 20, 100, 50, '', '3,4'), "
                    "(50, 1, 13, 0, 0, 800, 600, '1,0,4660,7', '')"));
    ASSERT_TRUE(Run("insert into tblKeypadGraphic (ID, Description, GraphicPath, KeypadGraphicTypeID) values "
                    "(3, 'First', 'a.raw', 1), (4, 'Second', 'b.raw', 1)"));
    const QByteArray a = Pattern(300, 3), b = Pattern(10, 4);
    WriteFile(home_.File("Graphics/a.raw"), a);
    WriteFile(home_.File("Graphics/b.raw"), b);
    TillOnLine(28, 600);
    ASSERT_TRUE(RowServed(6)) << RowsLeft();
    const QList<QByteArray> got = Received();
    QList<QByteArray> want{B({9, 1, 2, 1}), Head(0, 0, 800, 600, 0, 1) + U16(4660) + U16(4660) + B({1}),
                           (Head(20, 10, 50, 100, 65535, 11) + U16(7) + U16(0) + U16(65534) + B({7, 1})).leftJustified(30, '\0'),
                           (Head(20, 10, 50, 100, 65534, 11) + U16(14) + U16(0) + U16(65535) + B({7, 0})).leftJustified(30, '\0')};
    want << Mode4(7, a) << Mode4(14, b);
    want << B({1, 6}) + U16(0) + QByteArray(252, '\0') << B({1, 6}) + U16(252) + QByteArray(10, '\0') << B({9, 1, 1})
         << "R";
    const qsizetype start = got.indexOf(want.first());
    ASSERT_GE(start, 0) << out_.toStdString();
    EXPECT_EQ(got.mid(start, want.size()), want);
}

// The location row sends the promotion the database holds (read again once it changed); a
// suite-catering location's products are its customers and the two fixed entries, by name.
TEST_P(KeypadGraphicsDatabase, PromotionsAndSuiteCateringEntries)
{
    ASSERT_TRUE(Run("insert into tblCategory (ID, LogicalID, Description) values (30, 3, 'Beer'), (31, 9, 'Wine')"));
    ASSERT_TRUE(Run("insert into tblStock (ID, PLU, ShortDescription, CategoryID, Saleable) values (1, 12, 'Lager', 30, 'Y')"));
    ASSERT_TRUE(Run("insert into tblPromoItem (ID, LogicalID, Description, StockID, Amount) values (8, 2, 'Happy', 1, 2.5)"));
    ASSERT_TRUE(Run("insert into tblPromoItemCategory (PromoItemID, CategoryID) values (8, 30), (8, 31)"));
    // A suite-catering location (stock family -1), with its promotion.
    ASSERT_TRUE(Run("update tblLocation set PromoItemID = 8, StockFamilyID = -1 where ID = 40"));
    ASSERT_TRUE(Run("insert into tblKeypad (ID, LogicalID, Description, TermTypeID) values (50, 4, 'Bar', 1)"));
    TillOnLine(1, 600);
    ASSERT_TRUE(RowServed(5)) << RowsLeft();
    auto promotion = [&](int plu, int amount, std::initializer_list<int> categories) {
        QByteArray k(38, '\0');
        k[0] = 'k';
        for (int c : categories)
            k[1 + c / 8] = char(quint8(k[1 + c / 8]) | (128 >> (c % 8)));
        k[33] = 5;
        k.replace(34, 4, U16(plu) + U16(amount));
        return k;
    };
    EXPECT_TRUE(Received().contains(promotion(12, 250, {3, 9}))) << out_.toStdString();

    // Changed in the database, marked as the objects mark it: the next location row has it.
    ASSERT_TRUE(Run("update tblPromoItem set Amount = 1.75 where ID = 8"));
    ASSERT_TRUE(Run("delete from tblTableStates where TableName = 'tblPromoItem'"));
    ASSERT_TRUE(Run(QStringLiteral("insert into tblTableStates (TableName, LastUpdate) values ('tblPromoItem', %1)")
                        .arg(GetParam() ? QStringLiteral("LOCALTIMESTAMP")
                                        : QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')"))));
    const auto later = module_.Frames.size();
    ASSERT_TRUE(RowServed(5)) << RowsLeft();
    EXPECT_TRUE(Payloads(module_, later).contains(promotion(12, 175, {3, 9}))) << out_.toStdString();

    // Suite catering: the products are the customers and the two fixed entries, by name.
    ASSERT_TRUE(Run("insert into tblCustomer (ID, LogicalID, Name) values (1, 5, 'Zed'), (2, 6, 'Amy')"));
    const auto products = module_.Frames.size();
    ASSERT_TRUE(RowServed(24)) << RowsLeft();
    QByteArray names;
    for (const QByteArray& f : Payloads(module_, products))
        if (f.startsWith('N'))
            names += f.mid(1);
    auto entry = [](int plu, const QByteArray& name) { return U16(plu) + name.leftJustified(16, ' '); };
    std::string sent;
    for (const QByteArray& f : Payloads(module_, products))
        sent += f.left(40).toHex().toStdString() + "\n";
    EXPECT_EQ(names, entry(17000, " <Next Guest>") + entry(18000 - 6, " Amy") + entry(18000 - 5, " Zed") +
                         entry(18000, "]<More Customers"))
        << sent << out_.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, KeypadGraphicsDatabase, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("PostgreSQL") : std::string("SQLite");
                         });
