// Stored till sales imported through the sale import into the real module library, bound by
// name from the program folder as the program binds it, on both engines: the rows each kind
// of sale leaves, and random entry bodies that never crash the import and never leave half a
// sale behind.

#include "data_access_fixture.h"

#include "core/activity_log.h"
#include "core/dates.h"
#include "core/library_binding.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/module_libraries.h"
#include "intake/sale_import.h"
#include "intake/sale_import_services.h"
#include "intake/tests/sale_fixture.h"
#include "platform/service_registry.h"
#include "shell/sale_import_objects.h"

#include <QFile>
#include <QRandomGenerator>
#include <fcntl.h>
#include <unistd.h>

namespace bv::test {
namespace {

constexpr quint16 kSkip = 0xFFF2; // an entry the import passes over: its word is a trailer

SaleBuilder Dated(int second = 0)
{
    SaleBuilder b;
    b.Date(12, 30, second, 14, 12, 2026);
    return b;
}

class ImportIntoModule : public DataAccessTest {
protected:
    void SetUp() override
    {
        DataAccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddSite();
        AddLoyalty();
        Run("insert into tblCashMedia (LogicalID, Description, Denomination, DenominationAmount) values (1, 'Coins', 'N', 1)");
        Run("insert into tblCashMedia (LogicalID, Description, Denomination, DenominationAmount) values (2, 'Notes', 'N', 1)");
        Run("insert into tblClerk (LogicalID, FullName) values (5, 'Sam')");
        const QDateTime now = QDateTime::currentDateTime();
        Run("insert into tblEvent (LogicalID, Description, TimeStart, TimeEnd) values (1, 'Today', ?, ?)",
            {now.addSecs(-3600), now.addSecs(3600)});
        Run("insert into tblEventLocation (EventID, LocationID) values (?, 10)", {Scalar("select ID from tblEvent").toInt()});
        PointRegistryAtTestDatabase();
        ASSERT_TRUE(QFile::copy(QStringLiteral(BV_SARNVELD), home_.File(QStringLiteral("Sarnveld.so"))));
        saved_ = Tables();
        Tables() = MasterTables{};
        Tables().Terminals = new ListStruct(2000, sizeof(TillStruct), 0, false, ListKey{0, 2});
        TillStruct till{};
        till.Number = kTill;
        till.LocationID = kLocation;
        Tables().Terminals->AddRecord(&till);
        Services().Provide<ISaleImportObjects>(&objects_);
        CallSetOutputProcedure(); // the module's lines reach the program's log
    }
    void TearDown() override
    {
        Services().Provide<ISaleImportObjects>(nullptr);
        ResetModuleBindings();
        UnloadAllLibraries();
        if (Tables().Terminals != saved_.Terminals) {
            delete Tables().Terminals;
            Tables() = saved_;
        }
        DataAccessTest::TearDown();
    }

    // The sale in till 3's buffer, imported from its first block.
    bool Import(const SaleBuilder& sale, quint16 saleId)
    {
        const TStoredSale stored = sale.Build(kTill, saleId, kLocation);
        const SaleBufferHeader header{quint32(stored.Blocks.size()), 1};
        QFile f(home_.File(QStringLiteral("3.sls")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(&header), sizeof header);
        for (const SaleBufferBlock& b : stored.Blocks)
            f.write(reinterpret_cast<const char*>(&b), sizeof b);
        f.close();
        const int h = ::open(QFile::encodeName(f.fileName()).constData(), O_RDONLY);
        ::lseek(h, kSaleBufferHeaderSize, SEEK_SET);
        const bool result = ImportTillSale(quint32(stored.Blocks.size()), h);
        ::close(h);
        return result;
    }

    // A value as text the same on both engines.
    static QString Text(const QVariant& v)
    {
        if (v.isNull())
            return QStringLiteral("-");
        bool number = false;
        const double d = v.toDouble(&number);
        return number && v.typeId() != QMetaType::QString ? QString::number(d) : v.toString();
    }
    QStringList Select(const QString& name, const QString& sql)
    {
        QStringList out;
        auto q = RunQuery(Db(), "rows", {sql}, {}, true);
        EXPECT_TRUE(q->IsSuccessful()) << sql.toStdString() << ": " << q->ErrorText().toStdString();
        for (; !q->Eof(); q->Next()) {
            QStringList fields;
            for (int i = 0; i < q->FieldNames().size(); ++i)
                fields << Text(q->Field(i).AsVariant());
            out << name + " " + fields.join(' ');
        }
        return out;
    }
    // Every row a till's sale or count can leave, the tag's balance and the member's points.
    QStringList Rows()
    {
        return Select("sale", "select SaleNumber, TillLogicalID, LocationLogicalID, ClerkLogicalID, TableNumber, LoyaltyID, "
                              "MemberLogicalID, CreditCard, LoyaltyTenderTotal, Points from tblCapturedSaleNew order by ID") +
               Select("item", "select StockPLU, Quantity, Price, PriceLevelID, StringData from tblCapturedSaleNewItem order by ID") +
               Select("pay", "select MediaLogicalID, Amount, TipAmount, IsTax, CardNumber, CardExpiry, CardAuth, Points from "
                             "tblCapturedSaleNewTransaction order by ID") +
               Select("band", "select h.ChargeAmount, h.AmountAfter, h.TagBandCount, h.Code, b.TagDescription from tblTagBandHistory h "
                              "left join tblTagBandBlackList b on b.ID = h.TagBandBlackListID order by h.ID") +
               Select("submitted", "select TillLogicalID, SaleNumber from tblSubmittedSale order by ID") +
               Select("count", "select TillID, LocationID, Temporary from tblCashroom order by ID") +
               Select("counted", "select m.LogicalID, c.Quantity from tblCashroomTillMedia c join tblCashMedia m on m.ID = "
                                 "c.CashMediaID order by c.ID") +
               Select("packet", "select n from (select count(*) as n from tblStockMovementPacket where Packet <> '') p where n > 0") +
               QStringList{QStringLiteral("tag %1 points %2").arg(TagBalance()).arg(MemberPoints())};
    }

    // The database refuses every row of `table` that meets `condition` (of NEW).
    void Refuse(const QString& name, const QString& table, const QString& condition)
    {
        if (IsPg()) {
            Run("CREATE FUNCTION " + name + "() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION '" + name +
                "'; END; $$ LANGUAGE plpgsql");
            Run("CREATE TRIGGER " + name + " BEFORE INSERT ON " + table + " FOR EACH ROW WHEN (" + condition +
                ") EXECUTE FUNCTION " + name + "()");
        } else {
            Run("CREATE TRIGGER " + name + " BEFORE INSERT ON " + table + " WHEN " + condition +
                " BEGIN SELECT RAISE(ABORT, '" + name + "'); END");
        }
    }
    void Allow(const QString& name, const QString& table)
    {
        Run(IsPg() ? "DROP TRIGGER " + name + " ON " + table : "DROP TRIGGER " + name);
    }
    QStringList Log()
    {
        QStringList out;
        for (const ZAD_Struct& z : ActivityWindowQueue().TakeAll())
            out << z.Text;
        return out;
    }

    TSaleImportObjects objects_;
    MasterTables saved_;
};

TEST_P(ImportIntoModule, EachKindOfStoredSaleLeavesItsRows)
{
    struct Case {
        const char* name;
        SaleBuilder sale;
        QStringList rows;
        bool keyed; // the module knows the sale again without the import's own note
        QString logged = {}; // a line the module leaves in the program's log
    };
    std::vector<Case> cases{
        {"ordinary sale: two of 101 at 3.50, one of 102, paid in cash",
         Dated().ClerkMember(5, 0).Product(101, 2, 350).Product(102, 1, 120).Media(1, 820),
         {"sale 20 3 10 5 0 0 0  0 0", "item 101 2 7 1 ", "item 102 1 1.2 1 ", "pay 1 8.2 0 N    0", "submitted 3 20",
          "tag 50 points 100"}, true},
        {"refund: a negative line and a negative tender",
         Dated().ClerkMember(5, 0).Product(101, 1, -350).Media(1, -350),
         {"sale 20 3 10 5 0 0 0  0 0", "item 101 -1 -3.5 1 ", "pay 1 -3.5 0 N    0", "submitted 3 20", "tag 50 points 100"}, true},
        {"member sale: cash earns the member of tag 500 two points a dollar",
         Dated().ClerkMember(5, kMemberTag).Product(101, 1, 1000).Media(1, 1000),
         {"sale 20 3 10 5 0 500 500  0 20", "item 101 1 10 1 ", "pay 1 10 0 N    20", "submitted 3 20",
          "tag 50 points 120"}, true},
        {"tag payment: the account media names tag 7, which pays the balance",
         Dated().ClerkMember(5, 0).Product(101, 1, 1000).Media(0xFFFF, kLoyaltyTag),
         {"sale 20 3 10 5 0 7 0  10 0", "item 101 1 10 1 ", "pay 65535 10 0 N    0", "submitted 3 20",
          "tag 40 points 100"}, true},
        {"card sale: only the last four digits reach the module, the expiry never",
         Dated().ClerkMember(5, 0).Text(19500, "4111-1111 1111 1").Text(19501, "12/29").Text(19502, "AUTH42")
             .Product(101, 1, 500).Media(3, 500),
         {"sale 20 3 10 5 0 0 0  0 0", "item 101 1 5 1 ", "pay 3 5 0 N *********1111  AUTH42           0",
          "submitted 3 20", "tag 50 points 100"},
         true},
        {"tag-band charge: the band's history row goes with the sale",
         Dated().Text(19795, "TAG77").Text(19796, "bal 12.50 3").Product(600, 1, 500).Media(9988, 500),
         {"sale 20 3 10 0 0 0 0  0 0", "item 19795 1 0 1 TAG77           ", "item 19796 1 0 1 bal 12.50 3     ", "item 600 1 5 1 ",
          "pay 9988 5 0 N    0", "band 5 12.5 3 S TAG77", "submitted 3 20", "tag 50 points 100"}, true},
        {"cash count: opened, its clerk and media, closed",
         Dated().ClerkMember(5, 0).Product(1, 20125, 100).Text(2, " 40.5").Add(kSkip, 0xFE09, 0),
         {"count 1 10 N", "counted 1 1.25", "counted 2 40.5", "tag 50 points 100"}, true},
    };
    // A stock movement of each kind (by its trailer; transfers and deliveries by their start)
    // is kept by the module as its packet, once, and never becomes a sale.
    for (const quint16 trailer : {0xFE01, 0xFE02, 0xFE03, 0xFE04, 0xFE05, 0xFE06, 0xFE08, 0xFE0A, 0xFE0B, 0xFE0C, 0xFE0D,
                                  0xFE0E, 0xFE0F, 0xFE10, 0xFE11, 0xFE14})
        cases.push_back({"movement by its trailer",
                         Dated().ClerkMember(5, 0).Product(101, 3, 250).Text(102, "   12.5").Add(kSkip, trailer, 0),
                         {"packet 1", "tag 50 points 100"}, true});
    for (const quint16 start : {0x0001, 0x0002})
        cases.push_back({"movement by its start",
                         Dated().ClerkMember(5, 0).Add(SaleCode::MovementStart, start, 3 | 7u << 16).Add(901, 0, 24),
                         {"packet 1", "tag 50 points 100"}, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log();
        EXPECT_TRUE(Import(c.sale, 20));
        if (!c.logged.isEmpty()) {
            const QStringList log = Log();
            EXPECT_FALSE(log.filter(c.logged).isEmpty()) << log.join('\n').toStdString();
        }
        const QStringList rows = Rows();
        EXPECT_EQ(rows.join('\n').toStdString(), c.rows.join('\n').toStdString());
        // The till sends it again after a lost acknowledgement: nothing more; nor when the
        // import's note of it was lost with a crash after the module committed.
        EXPECT_TRUE(Import(c.sale, 20));
        EXPECT_EQ(Rows().join('\n').toStdString(), rows.join('\n').toStdString()) << "sent again";
        if (c.keyed) {
            QFile::remove(home_.File(QStringLiteral("3.sim")));
            EXPECT_TRUE(Import(c.sale, 20));
            EXPECT_EQ(Rows().join('\n').toStdString(), rows.join('\n').toStdString()) << "sent again, the note lost";
        }
        for (const char* table : {"tblCapturedSaleNewItem", "tblCapturedSaleNewTransaction", "tblTagBandHistory",
                                  "tblSubmittedSale", "tblCapturedSaleNew", "tblCashroomTillMedia", "tblCashroom",
                                  "tblStockMovementPacket"})
            Run(QStringLiteral("delete from ") + table);
        Run("update tblTag set Balance = 50 where LogicalID = ?", {kLoyaltyTag});
        Run("update tblMember set PointsObtained = 100 where ID = ?", {memberID_});
        QFile::remove(home_.File(QStringLiteral("3.sim")));
    }
}

// A sale the database refuses half way: the import fails with the module's own text logged,
// nothing is stored or charged, and the till's next try stores it once.
TEST_P(ImportIntoModule, ARefusedSaleIsLoggedStoredNothingAndStoredOnceWhenSentAgain)
{
    Refuse("refuse_item", "tblCapturedSaleNewItem", "NEW.StockPLU = 4242");
    const SaleBuilder sale = Dated().ClerkMember(5, kMemberTag).Product(101, 1, 600).Product(4242, 1, 400)
                                 .Media(1, 500).Media(0xFFFF, kLoyaltyTag);
    Log();
    EXPECT_FALSE(Import(sale, 21));
    const QStringList log = Log();
    EXPECT_FALSE(log.filter(QStringLiteral("SubmitVLSSale Failed - the sale 21 of till 3 is not stored")).isEmpty())
        << log.join('\n').toStdString();
    EXPECT_EQ(Rows().join('\n').toStdString(), "tag 50 points 100");

    Allow("refuse_item", "tblCapturedSaleNewItem");
    EXPECT_TRUE(Import(sale, 21));
    EXPECT_TRUE(Import(sale, 21));
    EXPECT_EQ(Rows().join('\n').toStdString(),
              QStringList({"sale 21 3 10 5 0 7 500  5 10", "item 101 1 6 1 ", "item 4242 1 4 1 ", "pay 1 5 0 N    10",
                           "pay 65535 5 0 N    0", "submitted 3 21", "tag 45 points 110"})
                  .join('\n')
                  .toStdString());
}

// A movement the database cannot keep is not taken: the till sends it again, and it is kept once.
TEST_P(ImportIntoModule, AMovementThatCannotBeKeptIsSentAgain)
{
    Refuse("refuse_packet", "tblStockMovementPacket", "NEW.PacketHash <> ''");
    const SaleBuilder movement = Dated().ClerkMember(5, 0).Product(101, 3, 250).Add(kSkip, 0xFE0A, 0);
    Log();
    EXPECT_FALSE(Import(movement, 22));
    EXPECT_FALSE(Log().filter(QStringLiteral("MovementXMLAdd Failed")).isEmpty());
    Allow("refuse_packet", "tblStockMovementPacket");
    EXPECT_TRUE(Import(movement, 22));
    EXPECT_TRUE(Import(movement, 22));
    EXPECT_EQ(Rows().join('\n').toStdString(), "packet 1\ntag 50 points 100");
}

// A temporary count the module refuses on its way (a media it does not know) keeps the till's
// earlier temporary count; the count sent again replaces it.
TEST_P(ImportIntoModule, ARefusedCountKeepsTheTemporaryCountItWasToReplace)
{
    const int till = Scalar("select ID from tblTill where LogicalID = ?", {kTill}).toInt();
    Run("insert into tblCashroom (TillID, LocationID, Temporary) values (?, 10, 'Y')", {till});
    Run("insert into tblCashroomTillMedia (CashroomID, CashMediaID, Quantity) values (?, ?, 7)",
        {Scalar("select max(ID) from tblCashroom").toInt(), Scalar("select ID from tblCashMedia where LogicalID = 1").toInt()});
    const QStringList earlier = Rows();
    ASSERT_EQ(earlier.join('\n').toStdString(), "count 1 10 Y\ncounted 1 7\ntag 50 points 100");

    EXPECT_FALSE(Import(Dated().ClerkMember(5, 0).Product(1, 20125, 100).Product(99, 1, 100).Add(kSkip, 0xFE15, 0), 22));
    EXPECT_EQ(Rows().join('\n').toStdString(), earlier.join('\n').toStdString());

    EXPECT_TRUE(Import(Dated().ClerkMember(5, 0).Product(1, 20125, 100).Add(kSkip, 0xFE15, 0), 22));
    EXPECT_EQ(Rows().join('\n').toStdString(), "count 1 10 Y\ncounted 1 1.25\ntag 50 points 100");
}

// Random entry bodies, some with a line the database refuses: the import never
// crashes, a refused sale leaves nothing (no rows, the tag and points as they were), and a
// stored sale is whole.
TEST_P(ImportIntoModule, RandomEntriesNeverLeaveHalfASale)
{
    // Lines refused at the items and, later in the sale, at the payments.
    Refuse("refuse_item", "tblCapturedSaleNewItem", "NEW.StockPLU = 4242");
    Refuse("refuse_payment", "tblCapturedSaleNewTransaction", "NEW.MediaLogicalID = 9988");
    const QString orphans =
        "select (select count(*) from tblCapturedSaleNewItem where CapturedSaleNewID not in (select ID from "
        "tblCapturedSaleNew)) + (select count(*) from tblCapturedSaleNewTransaction where CapturedSaleNewID not in "
        "(select ID from tblCapturedSaleNew)) + (select count(*) from tblTagBandHistory where CapturedSaleNewID not in "
        "(select ID from tblCapturedSaleNew)) + (select count(*) from tblSubmittedSale where CapturedSaleNewID not in "
        "(select ID from tblCapturedSaleNew))";
    const auto state = [&] {
        return QStringList{QString::number(Count("tblCapturedSaleNew")), QString::number(Count("tblCapturedSaleNewItem")),
                           QString::number(Count("tblCapturedSaleNewTransaction")),
                           QString::number(Count("tblTagBandHistory")), QString::number(Count("tblCashroom")),
                           QString::number(TagBalance()), QString::number(MemberPoints())};
    };
    static const quint16 codes[] = {SaleCode::Media,    SaleCode::Media,       SaleCode::ClerkMember, SaleCode::Table,
                                    SaleCode::TextStart, SaleCode::TillAction, SaleCode::PriceLevel,  SaleCode::Rate,
                                    SaleCode::Loyalty,   101,                  102,                   4242,
                                    19795,               19796,                19500,                 0xFFD3};
    static const quint16 words[] = {1, 1, 2, 9988, 0xFFFF, 0xFFF5, 0xFFD3, 0xFFD8, 0xFE01, 0xFE09, 0};
    QRandomGenerator random(IsPg() ? 34 : 35);
    int stored = 0;
    for (int round = 0; round < 150; ++round) {
        SaleBuilder sale = Dated(round % 60);
        const int n = int(random.bounded(40));
        for (int i = 0; i < n; ++i) {
            const quint16 code = random.bounded(5) == 0 ? quint16(random.bounded(65536))
                                                        : codes[random.bounded(int(std::size(codes)))];
            const quint16 word = random.bounded(2) == 0 ? words[random.bounded(int(std::size(words)))]
                                                        : quint16(random.bounded(65536));
            const quint32 value = random.bounded(3) == 0 ? random.generate()
                                                         : quint32(random.bounded(2) ? kLoyaltyTag : random.bounded(5000));
            sale.Add(code, word, value);
        }
        const QStringList before = state();
        const bool result = Import(sale, quint16(round));
        const QStringList after = state();
        if (!result) {
            EXPECT_EQ(after.join(' ').toStdString(), before.join(' ').toStdString()) << "round " << round;
        }
        stored += after[0].toInt() - before[0].toInt();
        EXPECT_EQ(Count("tblSubmittedSale"), Count("tblCapturedSaleNew")) << "round " << round;
        EXPECT_EQ(Scalar(orphans).toInt(), 0) << "round " << round;
    }
    EXPECT_GT(stored, 0) << "some random sales reach the database";
}

INSTANTIATE_TEST_SUITE_P(Engines, ImportIntoModule, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
