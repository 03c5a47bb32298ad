// Stock requests of the tills as a site runs them: the real program in database mode on each
// engine, a till behind a simulated Ethernet module over loopback asking for product lists,
// locations and look-ups; the reply pages compared byte for byte.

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
#include <QDate>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <functional>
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

// A stock request body after the type and code bytes, padded to `size` bytes.
QByteArray Request(int code, const QByteArray& body, int size = 48)
{
    return (B({7, code}) + body).leftJustified(size, '\0');
}

// The kind bytes and flag of a reply page: 07 kind flag.
QByteArray Head(const QByteArray& page)
{
    return page.left(3);
}

// Till 7 (type 3 unless given) with a docket printer on its own port 2.
void WriteTerminals(const test::TempHome& home, quint8 type = 3, quint16 version = 0)
{
    int count = 0;
    const MasterTableInfo* catalog = MasterTableCatalog(count);
    const MasterTableInfo* info = std::find_if(catalog, catalog + count, [](const MasterTableInfo& i) {
        return i.Table == &MasterTables::Terminals;
    });
    ListStruct terminals(QString(), info->Capacity, info->RecordSize, info->TableID,
                         home.File(QStringLiteral("Brenvault.trm")), info->Keyed, info->Key, info->TailSize);
    static TillStruct till;
    std::memset(&till, 0, sizeof till);
    till.Number = 7;
    std::strcpy(till.Name, "Bar-1");
    till.Type = type;
    till.Version = version;
    till.Ports[0].Slot = 1;
    till.Ports[0].PortNumber = 2;
    till.Ports[0].Kind = 1;
    terminals.AddRecord(&till);
    terminals.SaveToFile();
}

class StockRequestProgram : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { test::PrepareSiteDatabaseOrSkip(database_, GetParam(), QStringLiteral("bvstock_")); }
    void TearDown() override
    {
        if (program_.state() != QProcess::NotRunning) {
            program_.terminate();
            program_.waitForFinished(10000);
        }
    }

    // The program's database, for the site's rows.
    QSqlDatabase Seed() { return database_.Seed(home_); }
    void Run(const QString& sql)
    {
        QSqlQuery q(Seed());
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
        WriteTerminals(home_, tillType_, tillVersion_);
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
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(300));
    }

    // Organisation 1 with department 1; the bar (logical 3, family 50, 13 products) and the
    // cellar (logical 4, a warehouse, family 51 without products); till 7 at the bar; clerk 21
    // with every stock right, clerk 22 with none.
    void SeedSite()
    {
        Run("insert into tblOrganization (ID, Description) values (1, 'Site')");
        Run("insert into tblDepartment (ID, Description, OrganizationID) values (1, 'Bars', 1)");
        Run("insert into tblLocation (ID, LogicalID, Description, DepartmentID, StockFamilyID, Warehouse) values "
            "(10, 3, 'Main Bar', 1, 50, 'N'), (11, 4, 'Cellar Store Room North', 1, 51, 'Y')");
        Run("insert into tblTill (ID, LogicalID, Description, LocationID, Version) values (1, 7, 'Bar-1', 10, 704)");
        Run("insert into tblClerk (ID, LogicalID, FullName, ClerkTypeID) values (1, 21, 'Ann', 1), (2, 22, 'Bob', 2)");
        Run("insert into tblClerkTypeAccessArea (ClerkTypeID, AccessAreaID) values (1, 65559), (1, 131095), "
            "(1, 196631), (1, 262167)");
        Run("insert into tblUnit (ID, LogicalID, Symbol, Description) values (1, 1, 'ea', 'each'), (2, 2, 'ctn', 'carton'), "
            "(3, 0, 'x', 'none')");
        Run("insert into tblGroup (ID, LogicalID, Description, OrganizationID) values (3, 1, 'Drinks', 1)");
        Run("insert into tblCategory (ID, LogicalID, Description, GroupID) values (5, 9, 'Beer', 3)");
        QStringList barcodes;
        for (int i = 0; i < 20; ++i)
            barcodes << QStringLiteral("9300%1").arg(i, 4, 10, QLatin1Char('0'));
        for (int i = 1; i <= 13; ++i) {
            Run(QStringLiteral("insert into tblStock (ID, Code, ShortDescription, Description, PLU, CategoryID, StockType, "
                               "BaseUnitID, TransferUnitID, TransferUnitBaseQty, StockUnitID, StockUnitBaseQty, "
                               "BaseUnitCurrentCost, DS_SupplierID, DS_SupplyUnitCost, DS_SupplyUnitBaseQty, Barcode) values (%1, 'C%1', '%2', "
                               "'Product %1 long', %3, 5, 'S', 1, 2, 6, %4, 24, 1.255, 1, 15.06, 12, '%5')")
                    .arg(i)
                    .arg(i == 1 ? QString() : QStringLiteral("Prod %1").arg(i))
                    .arg(100 + i)
                    .arg(i == 2 ? 3 : 2)
                    .arg(i == 1 ? barcodes.join(';') : QString()));
            Run(QStringLiteral("insert into tblStockFamilyItem (FamilyID, StockID) values (50, %1)").arg(i));
        }
        Run("insert into tblLocationStock (LocationID, StockID, Quantity) values (10, 1, 12.75), (11, 1, 3)");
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
                if (module_->Frames[i].TillID == 7 && module_->Frames[i].Payload.startsWith('\x07'))
                    out << module_->Frames[i].Payload;
            return out;
        };
        test::WaitUntil([&] { return got().size() >= replies; }, std::chrono::seconds(15));
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(300));
        return got();
    }

    quint8 tillType_ = 3;
    quint16 tillVersion_ = 0;
    test::TempHome home_;
    test::ProgramSiteDatabase database_{QStringLiteral("stock_seed")};
    QProcess program_;
    QString out_;
    quint16 ecmPort_ = 0;
    std::unique_ptr<EcmSimModule> module_;
};

QByteArray ProductEntry(int id, const QByteArray& text, int quantity, int cost, int stockUnit = 2)
{
    return U32(id) + text.leftJustified(16, ' ') + U32(quantity) + U32(cost) + U32(6) + U32(24) +
           B({1, 2, stockUnit});
}

TEST_P(StockRequestProgram, ProductListsLocationsAndLookUpsInDatabaseMode)
{
    StartSite();
    if (HasFatalFailure() || IsSkipped())
        return;

    // A stock take at the cellar, whose family has no product: an empty first and closing page
    // of each kind, in order.
    EXPECT_EQ(Ask(Request(5, U16(4) + U16(0) + U16(21)), 8),
              (QList<QByteArray>{B({7, 2, 1}), B({7, 2, 2}), B({7, 3, 1}), B({7, 3, 2}), B({7, 22, 1}), B({7, 22, 2}),
                                 B({7, 4, 1}), B({7, 4, 2})}))
        << Output();

    // Rights: a clerk without the stock-take area, and one the site does not know, are refused;
    // a rights check alone is answered with success and no list.
    const QByteArray refused = B({7, 18, 0, 0}) + "No access rights";
    EXPECT_EQ(Ask(Request(5, U16(3) + U16(0) + U16(22)), 1), QList<QByteArray>{refused});
    EXPECT_EQ(Ask(Request(5, U16(3) + U16(0) + U16(99)), 1), QList<QByteArray>{refused});
    EXPECT_EQ(Ask(Request(5, U16(3) + U16(0) + U16(0)), 1), QList<QByteArray>{refused});
    EXPECT_EQ(Ask(Request(5, U16(4) + U16(3) + U16(22)), 1), QList<QByteArray>{B({7, 18, 1, 0}) + "No access rights"});
    EXPECT_EQ(Ask(Request(5, U16(3) + U16(0) + U16(21) + B({1})), 1), QList<QByteArray>{B({7, 18, 0, 1})});

    // The bar's 13 products: the first product's 20 barcodes send a full barcode page before
    // any product page; products go 6, 6 and 1; the units ea and ctn (x has logical ID 0).
    const QList<QByteArray> list = Ask(Request(5, U16(3) + U16(0) + U16(21)), 9);
    ASSERT_EQ(list.size(), 9) << Output();
    QList<QByteArray> heads;
    for (const QByteArray& p : list)
        heads << Head(p);
    EXPECT_EQ(heads, (QList<QByteArray>{B({7, 3, 1}), B({7, 2, 1}), B({7, 2, 0}), B({7, 2, 2}), B({7, 3, 2}),
                                        B({7, 22, 1}), B({7, 22, 2}), B({7, 4, 1}), B({7, 4, 2})}));
    EXPECT_EQ(list[0].size(), 3 + 14 * 18);
    EXPECT_EQ(list[0].mid(3, 18), U32(1) + QByteArray("93000000").leftJustified(14, '\0'));
    EXPECT_EQ(list[1].size(), 3 + 6 * 39);
    // Quantity at the bar 12 (12.75 cut), cost 125 cents (1.255 x 100 cut); the long text when
    // the short one is empty; product 2's stock unit is x.
    EXPECT_EQ(list[1].mid(3, 39), ProductEntry(1, "Product 1 long", 12, 125));
    EXPECT_EQ(list[1].mid(3 + 39, 39), ProductEntry(2, "Prod 2", 0, 125, 0));
    EXPECT_EQ(list[3].size(), 3 + 39);
    EXPECT_EQ(list[4].size(), 3 + 6 * 18);
    EXPECT_EQ(list[5].size(), 3 + 13 * 6);
    EXPECT_EQ(list[5].mid(3, 6), U32(1) + U16(9));
    EXPECT_EQ(list[7], B({7, 4, 1}) + B({1}) + QByteArray("ea").leftJustified(16, '\0') + B({2}) +
                           QByteArray("ctn").leftJustified(16, '\0'));

    // A transfer from the bar to the cellar lists what both families hold: nothing.
    EXPECT_EQ(Ask(Request(5, U16(3) + U16(4) + U16(21)), 8).size(), 8);

    // Locations of the till's organisation: bar and cellar, with their warehouse flags.
    EXPECT_EQ(Ask(Request(6, U32(0)), 4),
              (QList<QByteArray>{B({7, 1, 1}) + U16(3) + QByteArray("Main Bar").leftJustified(16, ' ') + U16(4) +
                                     QByteArray("Cellar Store Roo"),
                                 B({7, 1, 2}), B({7, 11, 1}) + U16(3) + B({0}) + U16(4) + B({1}), B({7, 11, 2})}));

    // Look-ups (product, category, barcode and unit pages): by number, by text, by barcode; a
    // text of wildcards finds nothing; an unknown kind and number 0 get no answer.
    auto lookUp = [&](int kind, qint64 plu, const QByteArray& text, const QByteArray& barcode, int clerk) {
        return Ask(Request(8, B({kind}) + U32(plu) + text.leftJustified(16, '\0') + barcode.leftJustified(14, '\0') +
                                  U16(clerk) + U16(3) + B({0})),
                   8);
    };
    const QList<QByteArray> byNumber = lookUp(0, 105, {}, {}, 21);
    ASSERT_EQ(byNumber.size(), 8) << Output();
    EXPECT_EQ(byNumber[0], B({7, 2, 1}) + ProductEntry(5, "Prod 5", 0, 125));
    EXPECT_EQ(Head(byNumber[2]), B({7, 22, 1}));
    EXPECT_EQ(Head(byNumber[4]), B({7, 3, 1}));
    // Products 1 and 10 to 13; product 1's 20 barcodes go 14 (at once) and 6.
    const QList<QByteArray> byText = lookUp(1, 0, "duct 1", {}, 22);
    ASSERT_EQ(byText.size(), 8) << Output();
    EXPECT_EQ(Head(byText[0]), B({7, 3, 1}));
    EXPECT_EQ(byText[1].size(), 3 + 5 * 39);
    EXPECT_EQ(byText[1].mid(3, 39), ProductEntry(1, "Product 1 long", 0, 125)); // clerk 22 sees no quantity
    EXPECT_EQ(Head(byText[5]), B({7, 3, 2}));
    const QList<QByteArray> byBarcode = lookUp(2, 0, {}, "93000007", 21);
    ASSERT_GE(byBarcode.size(), 2) << Output();
    EXPECT_EQ(byBarcode[1], B({7, 2, 1}) + ProductEntry(1, "Product 1 long", 12, 125));
    const QList<QByteArray> wild = lookUp(1, 0, "%", {}, 21);
    ASSERT_EQ(wild.size(), 8);
    EXPECT_EQ(wild[0], B({7, 2, 1}));
    EXPECT_TRUE(Ask(Request(8, B({0}) + U32(0)), 0).isEmpty());
    EXPECT_TRUE(Ask(Request(8, B({3}) + U32(105)), 0).isEmpty());
    EXPECT_TRUE(Ask(Request(9, {}), 0).isEmpty());

    // Key sequences ('F' 19854): sequence 5 has a stock item and 12 keys (one more at position
    // -1 is left out): one message of 13 entries, 251 bytes. Sequence 6 adds a 13th key and a
    // lead item, which a till of version 7.04 gets first with bit 7 of byte 16 set: 13, then 2.
    Run("insert into tblKeySequence (ID, LogicalID, StockID, PauseForUserInput, KeySequenceItemID) values "
        "(1, 5, 3, 'Y', 0), (2, 6, 3, 'N', 100)");
    Run("insert into tblKeySequenceItem (ID, KeySequenceID, TillDescription, KeyTypeID, Data, Position) values "
        "(100, 0, 'Lead', 40, 9, -1), (99, 1, 'Hidden', 30, 1, -1)");
    for (int i = 1; i <= 13; ++i) {
        if (i <= 12)
            Run(QStringLiteral("insert into tblKeySequenceItem (KeySequenceID, TillDescription, KeyTypeID, Data, Position) "
                               "values (1, 'Key %1', 30, %1, %2)").arg(i).arg(13 - i));
        Run(QStringLiteral("insert into tblKeySequenceItem (KeySequenceID, TillDescription, KeyTypeID, Data, Position) "
                           "values (2, 'Key %1', 30, %1, %1)").arg(i));
    }
    auto keys = [&](const QByteArray& number, int replies) {
        const auto before = module_->Frames.size();
        module_->SendMessage(7, QByteArray("F") + char(19854 & 0xFF) + char(19854 >> 8) + number);
        auto got = [&] {
            QList<QByteArray> out;
            for (auto i = before; i < module_->Frames.size(); ++i)
                if (module_->Frames[i].Payload.startsWith("po"))
                    out << module_->Frames[i].Payload;
            return out;
        };
        test::WaitUntil([&] { return got().size() >= replies; }, std::chrono::seconds(10));
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(300));
        return got();
    };
    auto entry = [](int key, const QByteArray& text, int value) {
        return B({key}) + text.leftJustified(16, ' ') + U16(value);
    };
    const QList<QByteArray> five = keys("5", 1);
    ASSERT_EQ(five.size(), 1) << Output();
    EXPECT_EQ(five[0].size(), 251);
    EXPECT_EQ(five[0].left(3 + 19 * 2), QByteArray("po\x01", 3) + B({1}) + QByteArray(15, ' ') + B({0}) + U16(3) +
                                            entry(30, "Key 12", 12));
    EXPECT_EQ(five[0].right(1), B({0}));
    const QList<QByteArray> six = keys("6", 2);
    ASSERT_EQ(six.size(), 2) << Output();
    QByteArray lead = entry(40, "Lead", 9);
    lead[16] = char(quint8(lead[16]) | 0x80);
    EXPECT_EQ(six[0].mid(3, 19), lead);
    EXPECT_EQ(six[1], QByteArray("po\x00", 3) + entry(30, "Key 12", 12) + entry(30, "Key 13", 13) + B({0}));
    EXPECT_TRUE(keys("77", 0).isEmpty());

    program_.terminate();
    ASSERT_TRUE(program_.waitForFinished(10000));
    EXPECT_EQ(program_.exitCode(), 0) << Output();
}

QByteArray PackedDate(const QDateTime& t)
{
    return B({t.time().second(), t.time().minute(), t.time().hour(), t.date().day(), t.date().month(),
              t.date().year() - 1900});
}

QByteArray Double(double v)
{
    QByteArray b(8, '\0');
    std::memcpy(b.data(), &v, 8);
    return b;
}

TEST_P(StockRequestProgram, DeliveriesHistorySuppliersAndCostsInDatabaseMode)
{
    StartSite();
    if (HasFatalFailure() || IsSkipped())
        return;
    const QDateTime recent = QDateTime(QDateTime::currentDateTime().date().addDays(-2), QTime(9, 30, 15));
    const QString when = recent.toString(Qt::ISODate);
    Run("insert into tblSupplier (ID, Description, OrganizationID) values (1, 'Brewers Co', 1), (2, 'Other Brewer', 2), "
        "(3, 'Any Site Brewer', 0)");
    Run("insert into tblStockSupplier (StockID, SupplierID, SupplierCode, SupplyUnitCost, SupplyUnitBaseQty) values "
        "(3, 1, 'B3', 10, 6), (3, 2, 'O3', 11, 6)");
    Run("insert into tblPurchaseOrder (ID, Ref, SupplierID, OrderState, OrganizationID) values (1, 'PO100', 1, 'N', 1), "
        "(2, 'PO200', 1, 'C', 1), (3, 'PO300', 2, 'N', 2)");
    Run("insert into tblPurchaseOrderItem (PurchaseOrderID, StockID, BaseUnitPrice, BaseUnitQuantity, "
        "BaseUnitQuantityDelivered) values (1, 3, 1.5, 10, 4), (3, 4, 1, 5, 0)");
    for (int i = 1; i <= 17; ++i)
        Run(QStringLiteral("insert into tblStockTake (ID, ActualDate, Description, OrganizationID) values (%1, '%2', "
                           "'Count %1 of the bar', 1)")
                .arg(i)
                .arg(when));
    Run(QStringLiteral("insert into tblStockTake (ID, ActualDate, Description, OrganizationID) values (18, '%1', 'Old', 1), "
                       "(19, '%2', 'Elsewhere', 2)")
            .arg(QDateTime::currentDateTime().addDays(-40).toString(Qt::ISODate), when));

    // Deliveries: an open order's line, 10 ordered and 4 delivered, shows 6 at 150 cents; a
    // completed order gives only its ID 0; an order of another organisation, or a number that
    // differs in case, is not found; a clerk without the delivery right is refused.
    auto delivery = [&](const QByteArray& number, int clerk, int replies) {
        return Ask(Request(7, number.leftJustified(20, '\0') + U16(clerk)), replies);
    };
    const QList<QByteArray> open = delivery("PO100", 21, 9);
    ASSERT_EQ(open.size(), 9) << Output();
    EXPECT_EQ(open[0], B({7, 9}) + U32(1));
    EXPECT_EQ(open[1], B({7, 2, 1}) + ProductEntry(3, "Prod 3", 6, 150));
    EXPECT_EQ(delivery("PO200", 21, 1), QList<QByteArray>{B({7, 9, 0, 0, 0, 0})});
    for (const QByteArray& other : {QByteArray("PO300"), QByteArray("po100")}) {
        const QList<QByteArray> none = delivery(other, 21, 9);
        ASSERT_EQ(none.size(), 9) << other.toStdString();
        EXPECT_EQ(none[0], B({7, 9, 0, 0, 0, 0}));
        EXPECT_EQ(none[1], B({7, 2, 1}));
    }
    EXPECT_EQ(delivery("PO100", 22, 1), QList<QByteArray>{B({7, 18, 2, 0}) + "No access rights"});

    // The last 30 days: 17 stock takes of the till's organisation go 8, 8 and 1.
    const QList<QByteArray> history = Ask(Request(12, {}), 3);
    ASSERT_EQ(history.size(), 3) << Output();
    EXPECT_EQ(Head(history[0]), B({7, 13, 1}));
    EXPECT_EQ(Head(history[1]), B({7, 13, 0}));
    EXPECT_EQ(Head(history[2]), B({7, 13, 2}));
    EXPECT_EQ(history[0].size(), 3 + 8 * 27);
    EXPECT_EQ(history[2].size(), 3 + 27);
    EXPECT_EQ(history[0].mid(3, 27), U32(1) + PackedDate(recent) + B({0}) + QByteArray("Count 1 of the b"));

    // Suppliers of the organisation or of none whose name holds the text, by name; a text of
    // wildcards matches nothing.
    auto suppliers = [&](const QByteArray& text, int clerk, int replies) {
        return Ask(Request(16, text.leftJustified(32, '\0') + U16(clerk)), replies);
    };
    EXPECT_EQ(suppliers("Brew", 21, 2),
              (QList<QByteArray>{B({7, 15, 1}) + U32(3) + QByteArray("Any Site Brewer").leftJustified(32, ' ') + U32(1) +
                                     QByteArray("Brewers Co").leftJustified(32, ' '),
                                 B({7, 15, 2})}));
    EXPECT_EQ(suppliers("_", 21, 2), (QList<QByteArray>{B({7, 15, 1}), B({7, 15, 2})}));
    EXPECT_EQ(suppliers("Brew", 22, 1), QList<QByteArray>{B({7, 18, 4, 0}) + "No access rights"});

    // A supplier's new cost: stored once; the same cost again, a supplier named through another
    // organisation's order, an unknown product and a clerk without the right each fail.
    auto cost = [&](int stock, double value, int byOrder, int key, int clerk) {
        return Ask(Request(17, U32(stock) + Double(value) + B({byOrder}) + U32(key) + U16(clerk)), 1);
    };
    EXPECT_EQ(cost(3, 12.5, 0, 1, 21), QList<QByteArray>{B({7, 18, 17, 1})}) << Output();
    QSqlQuery stored(Seed());
    ASSERT_TRUE(stored.exec("select SupplyUnitCost from tblStockSupplier where StockID = 3 and SupplierID = 1") &&
                stored.next());
    EXPECT_EQ(stored.value(0).toDouble(), 12.5);
    const QByteArray notFound = B({7, 18, 17, 0}) + "Unable to locate stock supplier";
    EXPECT_EQ(cost(3, 12.5, 0, 1, 21), QList<QByteArray>{notFound});
    EXPECT_EQ(cost(3, 9, 1, 3, 21), QList<QByteArray>{B({7, 18, 17, 0}) + "Invalid supplier"});
    EXPECT_EQ(cost(3, 9, 1, 1, 21), QList<QByteArray>{B({7, 18, 17, 1})}); // order 1's supplier
    EXPECT_EQ(cost(999, 9, 0, 1, 21), QList<QByteArray>{notFound});
    EXPECT_EQ(cost(3, 8, 0, 1, 22), QList<QByteArray>{B({7, 18, 17, 0}) + "No access rights"});

    // Reprint of order 1 on the till's docket printer (port 2); the printed time varies.
    auto docket = [&](int id, int kind) {
        const auto before = module_->Frames.size();
        module_->SendMessage(7, Request(14, U32(id) + B({kind})));
        QByteArray text;
        QList<QByteArray> replies;
        test::WaitUntil([&] {
            text.clear();
            for (auto i = before; i < module_->Frames.size(); ++i) {
                const QByteArray& p = module_->Frames[i].Payload;
                if (p.startsWith(QByteArray("D\x03", 2)))
                    text += p.mid(2);
            }
            return text.endsWith(QByteArray("\x1D\x56\x01\r\n", 5));
        }, std::chrono::seconds(10));
        for (auto i = before; i < module_->Frames.size(); ++i)
            if (module_->Frames[i].Payload.startsWith('\x07'))
                replies << module_->Frames[i].Payload;
        static const QRegularExpression printed(QStringLiteral("PRINTED:[^\r]*"));
        return std::make_pair(QString::fromLatin1(text).replace(printed, QStringLiteral("PRINTED:now")), replies);
    };
    const QString rule = QStringLiteral("================================\r\n");
    const QString cut = QStringLiteral("\r\n\r\n\r\n\r\n\r\n\r\n\x1D\x56\x01\r\n");
    const auto order = docket(1, 3);
    EXPECT_TRUE(order.second.isEmpty());
    // Order 1 from supplier 1, whose supply unit (a stock unit) counts 6 base units: 10 ordered and
    // 4 delivered base units.
    EXPECT_EQ(order.first, rule + "ORDER#:PO100\r\nSUPPLIER:Brewers Co\r\nREFERENCE:\r\nCLERK:\r\nDATE:\r\n"
                                  "STATE:Incomplete\r\nSENT:NO\r\nPAYED:NO\r\nPRINTED:now\r\n" +
                               rule + "B3    Prod 3(C3)                \r\nOrd 1.67/Dlv 0.67 carton(s) of 4 carton(s) of 6 each(s)\r\n" + rule + cut)
        << order.first.toStdString();
    // Another organisation's order: the failure text and the failure docket.
    const auto other = docket(3, 3);
    EXPECT_EQ(other.second, QList<QByteArray>{B({7, 18, 14, 0}) + "Unable to load order"});
    EXPECT_EQ(other.first, rule + "      Unable to load order\r\n        Please try again\r\n" + rule + cut);
    const auto transfer = docket(99, 1);
    EXPECT_EQ(transfer.second, QList<QByteArray>{B({7, 18, 14, 0}) + "Unable to load transfer"});

    program_.terminate();
    ASSERT_TRUE(program_.waitForFinished(10000));
    EXPECT_EQ(program_.exitCode(), 0) << Output();
}

// File mode with the outside stock node on: a node script in a folder whose name holds a blank
// answers the till's requests through its request and answer files.
TEST(OutsideStockProgram, TheNodeScriptAnswersProductListsDeliveriesAndDockets)
{
    test::TempHome home;
    const QString folder = home.File(QStringLiteral("stock node"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString node = folder + QStringLiteral("/node.sh");
    {
        QFile script(node);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "req=$(head -n 1 \"$1\" | tr -d '\\r')\n"
                     "case \"$req\" in\n"
                     "\"5, 3, 0, 21\") i=1; while [ $i -le 13 ]; do printf '2, %d, \"Prod %d\", 5, 125, 6, 24, 1, 2, 2\\r\\n' $i $i;"
                     " i=$((i + 1)); done > \"$2\";;\n"
                     "\"7, PO9\") printf '9, 4123\\r\\n2, 1, \"A\", 6, 150, 6, 24, 1, 2, 2\\r\\n' > \"$2\";;\n"
                     "\"14, 5, 3\") printf '15, \"a\"\\r\\n15, \"b\"\\r\\n15, \"c\"\\r\\n' > \"$2\";;\n"
                     "esac\n");
    }
    QFile::setPermissions(node, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Registry reg(RegistryHive::Machine);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
    reg.WriteInteger(QStringLiteral("SiteLinkPort"), test::FreeTcpPort());
    quint16 ecmPort = 0;
    do
        ecmPort = test::FreeTcpPort();
    while (ecmPort == reg.ReadInteger(QStringLiteral("SiteLinkPort"), 0));
    reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort);
    reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
    WriteTerminals(home);
    {
        static SystemSettingsStruct settings;
        ResetSystemSettings(settings);
        settings.UpdateSwitch = 0;
        settings.OutsideStockSwitch = 1;
        const QByteArray path = node.toLocal8Bit();
        ASSERT_LT(path.size(), int(sizeof settings.OutsideStockProgram));
        std::memset(settings.OutsideStockProgram, 0, sizeof settings.OutsideStockProgram);
        std::memcpy(settings.OutsideStockProgram, path.constData(), size_t(path.size()));
        QFile file(home.File(QStringLiteral("Brenvault.sys")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(&settings), sizeof settings);
    }
    QProcess program;
    QString out;
    ASSERT_TRUE(test::StartProgramUntil(program, home, [](const QString& o) { return o.contains(QLatin1String("running")); },
                                        out));
    EcmSimModule module(3007);
    ASSERT_TRUE(module.Connect(ecmPort));
    module.Register();
    ASSERT_TRUE(test::WaitUntil([&] { return !module.Frames.isEmpty(); }, std::chrono::seconds(5)));
    module.DeviceUp(7);
    test::WaitUntil([] { return false; }, std::chrono::milliseconds(300));
    auto ask = [&](const QByteArray& message, int replies, const QByteArray& prefix = QByteArray(1, 7)) {
        const auto before = module.Frames.size();
        module.SendMessage(7, message);
        auto got = [&] {
            QList<QByteArray> list;
            for (auto i = before; i < module.Frames.size(); ++i)
                if (module.Frames[i].Payload.startsWith(prefix))
                    list << module.Frames[i].Payload;
            return list;
        };
        test::WaitUntil([&] { return got().size() >= replies; }, std::chrono::seconds(15));
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(300));
        return got();
    };

    // 13 products as 6, 6 and 1, then empty barcode and unit pages.
    const QList<QByteArray> list = ask(Request(5, U16(3) + U16(0) + U16(21)), 7);
    ASSERT_EQ(list.size(), 7) << (out + QString::fromLocal8Bit(program.readAll())).toStdString();
    QList<QByteArray> heads;
    for (const QByteArray& p : list)
        heads << Head(p);
    EXPECT_EQ(heads, (QList<QByteArray>{B({7, 2, 1}), B({7, 2, 0}), B({7, 2, 2}), B({7, 3, 1}), B({7, 3, 2}), B({7, 4, 1}),
                                        B({7, 4, 2})}));
    EXPECT_EQ(list[2], B({7, 2, 2}) + U32(13) + QByteArray("Prod 13").leftJustified(16, ' ') + U32(5) + U32(125) + U32(6) +
                           U32(24) + B({1, 2, 2}));
    QFile request(folder + QStringLiteral("/S7.in"));
    ASSERT_TRUE(request.open(QIODevice::ReadOnly));
    EXPECT_EQ(request.readAll(), "5, 3, 0, 21\r\n");

    // A delivery: the node's delivery ID goes first.
    const QList<QByteArray> delivery = ask(Request(7, "PO9"), 7);
    ASSERT_GE(delivery.size(), 2);
    EXPECT_EQ(delivery[0], B({7, 9, 0x1B, 0x10, 0, 0}));
    EXPECT_EQ(Head(delivery[1]), B({7, 2, 1}));

    // A docket "abc" printed on the till's docket port with the line ends and the cut.
    EXPECT_EQ(ask(Request(14, U32(5) + B({3})), 1, QByteArray("D\x03", 2)),
              QList<QByteArray>{QByteArray("D\x03", 2) + "abc\r\n\r\n\r\n\r\n\r\n\r\n" + QByteArray("\x1D\x56\x01\r\n", 5)});

    // A text holding a quote never reaches the node.
    EXPECT_TRUE(ask(Request(8, B({1}) + U32(0) + QByteArray("a\"b").leftJustified(16, '\0')), 0).isEmpty());
    request.close();
    ASSERT_TRUE(request.open(QIODevice::ReadOnly));
    EXPECT_EQ(request.readAll(), "14, 5, 3\r\n");

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
}

// The stock-on-hand report rows for the product at the site's locations: the bar's 12.75, the
// cellar's 3, one at a kiosk (singular unit); none from location 2 or another organisation's.
void SeedStockOnHand(const std::function<void(const QString&)>& run)
{
    run("insert into tblOrganization (ID, Description) values (2, 'Other')");
    run("insert into tblDepartment (ID, Description, OrganizationID) values (2, 'Elsewhere', 2)");
    run("update tblLocation set DepartmentID = 1 where ID = 2");
    run("insert into tblLocation (ID, LogicalID, Description, DepartmentID) values (12, 5, 'Kiosk', 1), (13, 6, 'Other Bar', 2)");
    run("insert into tblLocationStock (LocationID, StockID, Quantity) values (2, 1, 9), (12, 1, 1), (13, 1, 4), (10, 2, 0)");
    run("update tblLocation set TrailerText = 'Thank you <TILL> <date>' where ID = 10");
    run("update tblUnit set PluralDescription = 'eaches' where ID = 1");
    run("insert into tblStock (ID, Code, ShortDescription, Description, PLU, CategoryID, StockType, BaseUnitID) values "
        "(20, 'R20', 'Mix', 'House mix', 150, 5, 'R', 1)");
}

// The report text a till is given, lines ended by CR LF; the generation time is not compared.
QByteArray Masked(QByteArray text)
{
    return QString::fromLatin1(text)
        .replace(QRegularExpression(QStringLiteral("Generated: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d")),
                 QStringLiteral("Generated: DD/MM/YYYY hh:mm:ss"))
        .toLatin1();
}

// The report's lines, the location lines (two per row) sorted by row: neither engine promises
// an order for them.
QList<QByteArray> ReportLines(const QByteArray& text, qsizetype head)
{
    QList<QByteArray> lines = text.split('\n');
    QList<QByteArray> rows;
    for (qsizetype i = head; i + 1 < lines.size() && !lines[i].startsWith("****"); i += 2)
        rows << lines[i] + lines[i + 1];
    std::sort(rows.begin(), rows.end());
    return lines.mid(0, head) + rows + lines.mid(head + rows.size() * 2);
}

QByteArray Padded32(const QByteArray& line)
{
    return line.leftJustified(32, ' ');
}

TEST_P(StockRequestProgram, StockOnHandReportIsPrintedOnTheTill)
{
    StartSite();
    if (HasFatalFailure())
        return;
    SeedStockOnHand([&](const QString& sql) { Run(sql); });
    // The till's frames after a report request: its message lines and its printer's text.
    const auto ask = [&](quint16 code, const QByteArray& plu, QList<QByteArray>& lines, QByteArray& printed, int shown = 3) {
        const auto before = module_->Frames.size();
        module_->SendMessage(7, QByteArray("F") + char(code & 0xFF) + char(code >> 8) + plu);
        const auto collect = [&] {
            lines.clear();
            printed.clear();
            for (auto i = before; i < module_->Frames.size(); ++i) {
                const QByteArray& p = module_->Frames[i].Payload;
                if (p.startsWith("D\x01"))
                    lines << p.mid(2).trimmed();
                else if (p.startsWith("D\x02"))
                    printed += p.mid(2);
            }
            return lines.size() >= shown;
        };
        test::WaitUntil(collect, std::chrono::seconds(10));
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(300));
        collect();
    };
    QList<QByteArray> lines;
    QByteArray printed;
    ask(0xFC3D, "101", lines, printed);
    EXPECT_EQ(lines, QList<QByteArray>({"Loading...", "Printing...", ""})) << Output();
    const QByteArray end = "\r\n";
    const QByteArray head = Padded32("******* Stock QOH Report *******") + end + Padded32("Generated: DD/MM/YYYY hh:mm:ss") + end +
                            Padded32("Req. Till: 7 (Bar-1)") + end + Padded32("Stock Req: 101 ()") + end +
                            Padded32("           Product 1 long") + end;
    const QByteArray bar = Padded32("Main Bar") + end + "     13 eaches                  " + end;
    const QByteArray cellar = Padded32("Cellar Store Room North") + end + "      3 eaches                  " + end;
    const QByteArray kiosk = Padded32("Kiosk") + end + "      1 each                    " + end;
    // The trailer's tokens take the till and today's date.
    const QByteArray tail = QByteArray(32, '*') + end +
                            Padded32("Thank you 7 " + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")).toLatin1());
    EXPECT_EQ(ReportLines(Masked(printed), 5), ReportLines(head + bar + cellar + kiosk + tail, 5)) << printed.toStdString();

    // The till's own location only.
    ask(0xFC3F, "20101", lines, printed);
    EXPECT_EQ(Masked(printed), head + bar + tail) << printed.toStdString();

    // A recipe product and an unknown one: the failure is shown and nothing printed.
    ask(0xFC3D, "150", lines, printed, 2);
    EXPECT_EQ(lines, QList<QByteArray>({"Loading...", "Not a supplied item, plu 150"})) << Output();
    EXPECT_TRUE(printed.isEmpty());
    ask(0xFC3D, "199", lines, printed, 2);
    EXPECT_EQ(lines, QList<QByteArray>({"Loading...", "Unable to load plu 199"})) << Output();
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_FALSE(QString::fromStdString(Output()).contains(QLatin1String("No handler for stock-on-hand")));
}

// A type-12 till of firmware 704 shows the report itself: it is sent in parts of 250
// characters, each 'D' 11, the kind byte, the PLU and the part closed by a zero.
TEST_P(StockRequestProgram, StockOnHandReportIsSentInPartsToNewerTills)
{
    tillType_ = 12;
    tillVersion_ = 704;
    StartSite();
    if (HasFatalFailure())
        return;
    SeedStockOnHand([&](const QString& sql) { Run(sql); });
    for (int i = 0; i < 8; ++i)
        Run(QStringLiteral("insert into tblLocation (ID, LogicalID, Description, DepartmentID) values (%1, %1, 'Shop %1', 1)")
                .arg(30 + i));
    Run("insert into tblLocationStock (LocationID, StockID, Quantity) select ID, 1, 2 from tblLocation where ID >= 30");
    const auto before = module_->Frames.size();
    module_->SendMessage(7, QByteArray("F\x3F\xFC", 3) + "101");
    QList<QByteArray> parts;
    const auto collect = [&] {
        parts.clear();
        for (auto i = before; i < module_->Frames.size(); ++i)
            if (module_->Frames[i].Payload.startsWith("D\x0B"))
                parts << module_->Frames[i].Payload;
        return !parts.isEmpty() && parts.last().size() < 256;
    };
    ASSERT_TRUE(test::WaitUntil(collect, std::chrono::seconds(10))) << Output();
    // Own location: the bar only, with no trailer; the report fits one part.
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0].left(5), QByteArray("D\x0B\xE3\x65\x00", 5));
    EXPECT_TRUE(parts[0].endsWith('\0'));
    const QByteArray own = parts[0].mid(5, parts[0].size() - 6);
    EXPECT_EQ(Masked(own), "******* Stock QOH Report *******\r\nGenerated: DD/MM/YYYY hh:mm:ss\r\nReq. Till: 7 (Bar-1)\r\n"
                           "Stock Req: 101 ()\r\n           Product 1 long\r\n" + Padded32("Main Bar") +
                               "\r\n     13 eaches                  \r\n" + QByteArray(32, '*') + "\r\n");

    // Every location: eleven rows, more than 750 characters, in parts of 250.
    const auto from = module_->Frames.size();
    module_->SendMessage(7, QByteArray("F\x3D\xFC", 3) + "101");
    const auto all = [&] {
        parts.clear();
        for (auto i = from; i < module_->Frames.size(); ++i)
            if (module_->Frames[i].Payload.startsWith("D\x0B"))
                parts << module_->Frames[i].Payload;
        return !parts.isEmpty() && parts.last().size() < 256;
    };
    ASSERT_TRUE(test::WaitUntil(all, std::chrono::seconds(10))) << Output();
    QByteArray text;
    for (const QByteArray& part : parts) {
        EXPECT_EQ(part.left(5), QByteArray("D\x0B\xF3\x65\x00", 5));
        text += part.mid(5, part.size() - 6);
    }
    ASSERT_GT(text.size(), 750);
    EXPECT_EQ(parts.size(), (text.size() + 249) / 250) << text.toStdString();
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        EXPECT_EQ(parts[i].size(), 256) << "part " << i;
    EXPECT_EQ(text.count("Shop "), 8);
    EXPECT_TRUE(text.endsWith(QByteArray(32, '*') + "\r\n")) << "no trailer for a till that shows the report";
}

INSTANTIATE_TEST_SUITE_P(Engines, StockRequestProgram, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PostgreSQL" : "SQLite"; });

// Database mode: a till's ticket reader (port 14) asks about ride tickets; the answers are
// ticket lines on the till's message line.
TEST_P(StockRequestProgram, TicketEnquiriesAtTheTillsReader)
{
    StartSite();
    if (HasFatalFailure())
        return;
    Run("insert into tblTagStatus (ID, Description, IsActive) values (1, 'Active', 'Y')");
    Run("insert into tblTag (LogicalID, TagTypeID, TagStatusID, Balance) values (300, 65533, 1, 3)");
    const auto ask = [&](const QByteArray& number) {
        const auto before = module_->Frames.size();
        module_->SendMessage(7, QByteArray("D") + char(14) + number + QByteArray(4, '\0'));
        QByteArray line;
        test::WaitUntil(
            [&] {
                for (auto i = before; i < module_->Frames.size(); ++i)
                    if (module_->Frames[i].Payload.startsWith("D\x01"))
                        line = module_->Frames[i].Payload.mid(2);
                return !line.isEmpty();
            },
            std::chrono::seconds(10));
        return line;
    };
    EXPECT_EQ(ask("1234"), QByteArray("Ticket#1234     Unknown         !")) << Output();
    EXPECT_EQ(ask("300"), QByteArray("Ticket#300      Rides 3").leftJustified(32, ' ')) << Output();
}

} // namespace
