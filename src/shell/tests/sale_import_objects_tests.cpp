// The sale import on a real database: the till, stock units and tag bands come from the
// objects, and a tag-band charge leaves its band row (found exactly, or made) on each engine.

#include "core/activity_log.h"
#include "core/library_binding.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/module_libraries.h"
#include "db_test_engine.h"
#include "framework/bo_sql.h"
#include "framework/gateway.h"
#include "framework/procedure_registry.h"
#include "framework/table_state.h"
#include "intake/sale_import.h"
#include "objects/venue/venue.h"
#include "shell/sale_import_objects.h"

#include <QFile>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace bv {
namespace {

class SaleImportObjectsTest : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterFrameworkProcedures();
        RegisterGatewayProcedures();
        director_->TableStates().SetCheckInterval(0);
        SetBoDirector(director_.get());
        ResetVenueReferenceLists();
        SetCoreNow(QDateTime(QDate(2024, 3, 10), QTime(9, 30)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(BV_IMPORT_MODULE), home_.File(QStringLiteral("Sarnveld.so"))));
        qputenv("BV_MODULE_LOG", home_.File(QStringLiteral("module.log")).toLocal8Bit());
        saved_ = Tables();
        Tables() = MasterTables{};
        Tables().Terminals = new ListStruct(2000, sizeof(TillStruct), 0, false, ListKey{0, 2});
        TillStruct till{};
        till.Number = 7;
        Tables().Terminals->AddRecord(&till);
        SetSaleImportObjects(&objects_);
        Exec({"insert into tblLocation (LogicalID, Description) values (3, 'Bar')",
              "insert into tblTill (LogicalID, LocationID, Description, KitchenModeID) values (7, (select ID from "
              "tblLocation where LogicalID = 3), 'Bar 1', 2)",
              "insert into tblStock (Code, StockUnitBaseQty, TransferUnitBaseQty) values ('cola', 12, 24)",
              "insert into tblTagBandBlackList (TagDescription, Name, Code) values ('TAG120', 'TAG120', 'A')",
              "insert into tblTagBandBlackList (TagDescription, Name, Code) values ('TAG12', 'TAG12', 'A')"});
    }
    void TearDown() override
    {
        SetSaleImportObjects(nullptr);
        ResetModuleBindings();
        UnloadAllLibraries();
        if (Tables().Terminals != saved_.Terminals)
            delete Tables().Terminals;
        Tables() = saved_;
        qunsetenv("BV_MODULE_LOG");
        SetCoreNow({});
        SetBoDirector(nullptr);
        DatabaseTest::TearDown();
    }

    bool Import(const std::vector<SaleEntry>& entries)
    {
        SaleBufferBlock block{};
        block.TerminalID = 7;
        block.SaleID = 12;
        block.Count = quint8(entries.size());
        block.Location = 3;
        std::copy(entries.begin(), entries.end(), block.Entries);
        const SaleBufferHeader header{1, 1};
        QFile f(home_.File(QStringLiteral("7.sls")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(&header), sizeof header);
        f.write(reinterpret_cast<const char*>(&block), sizeof block);
        f.close();
        const int h = ::open(QFile::encodeName(f.fileName()).constData(), O_RDONLY);
        ::lseek(h, kSaleBufferHeaderSize, SEEK_SET);
        const bool ok = ImportTillSale(1, h);
        ::close(h);
        return ok;
    }
    QStringList Calls()
    {
        QFile f(home_.File(QStringLiteral("module.log")));
        QStringList out;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (!line.isEmpty())
                    out << QString::fromLatin1(line);
        f.remove();
        return out;
    }
    // A text field start and its 16 bytes.
    static void Text(std::vector<SaleEntry>& e, quint16 plu, const QByteArray& text)
    {
        e.push_back({SaleCode::TextStart, plu, 16});
        const QByteArray bytes = text.leftJustified(16, ' ', true);
        for (int i = 0; i < 2; ++i) {
            SaleEntry t;
            std::memcpy(&t, bytes.constData() + 8 * i, 8);
            e.push_back(t);
        }
    }

    TSaleImportObjects objects_;
    MasterTables saved_;
};

TEST_P(SaleImportObjectsTest, TillStockAndKeysComeFromTheObjects)
{
    const TImportTill till = objects_.LoadTill(7);
    EXPECT_TRUE(till.Loaded);
    EXPECT_EQ(till.LocationId, 3);
    EXPECT_EQ(till.KitchenMode, 2);
    EXPECT_FALSE(objects_.LoadTill(8).Loaded);
    const qint32 stock = Scalar("select ID from tblStock where Code = 'cola'").toInt();
    EXPECT_EQ(objects_.UnitBaseQty(stock, 'S'), 12);
    EXPECT_EQ(objects_.UnitBaseQty(stock, 'T'), 24);
    EXPECT_EQ(objects_.UnitBaseQty(stock + 1, 'S'), 0);
    EXPECT_EQ(objects_.KeypadKeyData(7, 3), std::nullopt) << "the till has no keypad";
    EXPECT_EQ(objects_.OrganisationOption(7, 5000), "") << "its location has no department";
    EXPECT_FALSE(objects_.IsSuiteCateringLocation(7, 0));
    Exec({"update tblLocation set IsZarodAvividod = 'Y' where LogicalID = 3"});
    EXPECT_TRUE(objects_.IsSuiteCateringLocation(7, 0)) << "the till's location";
    EXPECT_TRUE(objects_.IsSuiteCateringLocation(8, 3)) << "the sale's location";
    EXPECT_FALSE(objects_.IsSuiteCateringLocation(7, 4));
}

TEST_P(SaleImportObjectsTest, ClerkNumbersTakeTheDepartmentWhenTheSiteAsks)
{
    Exec({"insert into tblDepartment (LogicalID, Description) values (4, 'Bars')",
          "update tblLocation set DepartmentID = (select ID from tblDepartment where LogicalID = 4)"});
    struct Case {
        const char* option;
        quint16 terminal, clerk;
        qint32 result;
    };
    const Case cases[] = {{"N", 7, 2012, 2012}, {"Y", 7, 2012, 4012}, {"Y", 7, 2000, 2000}, {"Y", 8, 2012, 2012}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option + std::to_string(c.clerk));
        Exec({"delete from tblSystemOption where ID = 311",
              QStringLiteral("insert into tblSystemOption (ID, Value) values (311, '%1')").arg(QLatin1String(c.option))});
        quint32 raw = 0;
        EXPECT_EQ(objects_.DepartmentClerk(c.terminal, raw, c.clerk), c.result);
        EXPECT_EQ(raw, c.clerk);
    }
}

TEST_P(SaleImportObjectsTest, TagBandChargesFindTheirBandExactlyOrMakeIt)
{
    struct Case {
        const char* name;
        QByteArray tag;
        const char* band;
        int newBands;
    };
    const Case cases[] = {
        {"an existing band, not the one that merely contains its tag", "TAG12", "TAG12", 0},
        {"an unknown band is made", "NEW7", "NEW7", 1},
        {"made once, found the next time", "NEW7", "NEW7", 0},
    };
    quint16 sale = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SaleEntry> e{{SaleCode::DateTime, 0x0500, 9 | 10u << 8 | 3u << 16 | 24u << 24}};
        Text(e, 19795, c.tag);
        Text(e, 19796, "12.50 3");
        e.push_back({600, 1, 500});
        e.push_back({SaleCode::Media, 9988, 500});
        const int before = Scalar("select count(*) from tblTagBandBlackList").toInt();
        ASSERT_TRUE(Import(e));
        const qint32 id = Scalar("select ID from tblTagBandBlackList where TagDescription = ?", {QString::fromLatin1(c.band)}).toInt();
        EXPECT_EQ(Calls().filter(QStringLiteral(" tagband ")),
                  QStringList{QStringLiteral(" tagband %1 charge 5 after 12.5 count 3 code S").arg(id)});
        EXPECT_EQ(Scalar("select count(*) from tblTagBandBlackList").toInt() - before, c.newBands);
        QFile::remove(home_.File(QStringLiteral("7.sim")));
        ++sale;
    }
    EXPECT_EQ(Scalar("select count(*) from tblTagBandBlackList where TagDescription = 'NEW7' and Name = 'NEW7' and "
                     "Code = 'A' and Reason = 'New Tag' and Handled = 'N'")
                  .toInt(),
              1);
    EXPECT_EQ(Scalar("select count(*) from tblTillUpdate").toInt(), 0) << "a band made by a sale posts no till update";
}

INSTANTIATE_TEST_SUITE_P(Engines, SaleImportObjectsTest, BV_DATABASE_ENGINES, test::EngineName);

} // namespace
} // namespace bv
