// The sale import on a real database: the till, stock units and tag bands come from the
// objects, and a tag-band charge leaves its band row (found exactly, or made) on each engine.

#include "core/activity_log.h"
#include "core/dates.h"
#include "core/library_binding.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/module_libraries.h"
#include "intake/sale_import.h"
#include "objects/sales/tag_band.h"
#include "objects/venue/tests/objects_database_test.h"
#include "platform/service_registry.h"
#include "shell/sale_import_objects.h"
#include "shell/sale_import_tag_bands.h"

#include <QFile>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace bv {
namespace {

class SaleImportObjectsTest : public test::ObjectsDatabaseTest {
protected:
    void SetUp() override
    {
        ObjectsDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetCoreNow(QDateTime(QDate(2024, 3, 10), QTime(9, 30)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(BV_IMPORT_MODULE), home_.File(QStringLiteral("Sarnveld.so"))));
        qputenv("BV_MODULE_LOG", home_.File(QStringLiteral("module.log")).toLocal8Bit());
        saved_ = Tables();
        Tables() = MasterTables{};
        Tables().Terminals = new ListStruct(2000, sizeof(TillStruct), 0, false, ListKey{0, 2});
        TillStruct till{};
        till.Number = 7;
        Tables().Terminals->AddRecord(&till);
        Services().Provide<ISaleImportObjects>(&objects_);
        Exec({"insert into tblLocation (LogicalID, Description) values (3, 'Bar')",
              "insert into tblTill (LogicalID, LocationID, Description, KitchenModeID) values (7, (select ID from "
              "tblLocation where LogicalID = 3), 'Bar 1', 2)",
              "insert into tblStock (Code, StockUnitBaseQty, TransferUnitBaseQty) values ('cola', 12, 24)",
              "insert into tblTagBandBlackList (TagDescription, Name, Code) values ('TAG120', 'TAG120', 'A')",
              "insert into tblTagBandBlackList (TagDescription, Name, Code) values ('TAG12', 'TAG12', 'A')"});
    }
    void TearDown() override
    {
        Services().Provide<ISaleImportObjects>(nullptr);
        ResetModuleBindings();
        UnloadAllLibraries();
        if (Tables().Terminals != saved_.Terminals)
            delete Tables().Terminals;
        Tables() = saved_;
        qunsetenv("BV_MODULE_LOG");
        SetCoreNow({});
        ObjectsDatabaseTest::TearDown();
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

TEST_P(SaleImportObjectsTest, TagBandCommandsLeaveTheirBlackListAndHistoryRows)
{
    TTagBandCommandRows bands;
    TProvided<ITagBandCommands> provided(&bands);
    struct Case {
        const char* name;
        QByteArray command;
        const char* band; // the row looked at afterwards
        int newBands;
        bool blackListed;
        const char* handled;
        const char* code;
        const char* reason;
        bool zapped;     // zapped at the sale's time, else the zero date
        bool tillUpdate; // the tills asked for the list again
        const char* history; // the history code handed with the sale; none for no command
    };
    const Case cases[] = {
        {"'y' for a new tag", "yNEW1", "NEW1", 1, true, "N", "A", "New Tag", false, true, "Y"},
        {"'y' again: already listed and unhandled, left alone", "yNEW1", "NEW1", 0, true, "N", "A", "New Tag", false, false, "Y"},
        {"'m' for a listed tag changes nothing", "mNEW1", "NEW1", 0, true, "N", "A", "New Tag", false, false, "M"},
        {"'m' for a new tag", "mNEWM", "NEWM", 1, false, "N", "M", "Price level change", false, false, "M"},
        {"'x' zaps a listed tag", "xNEW1", "NEW1", 0, true, "Y", "A", "New Tag", true, false, "X"},
        {"'c' on a zapped tag leaves it", "cNEW1", "NEW1", 0, true, "Y", "A", "New Tag", true, false, "C"},
        {"'!' for a new tag", "!NEWF", "NEWF", 1, true, "N", "F", "Failed write", false, true, "?"},
        {"'!' for a zapped tag lists it unhandled again", "!NEW1", "NEW1", 0, true, "N", "A", "New Tag", true, true, "?"},
        {"'c' for a new tag", "cNEWC", "NEWC", 1, true, "Y", "T", "Zapped", true, false, "C"},
        {"'y' finds its own tag, not one containing it", "yTAG12", "TAG12", 0, true, "N", "A", "", false, true, "Y"},
        {"the band containing it is untouched", "YTAG120", "TAG120", 0, false, "N", "A", "", false, false, nullptr},
        {"an empty tag picks nothing", "y   ", "TAG120", 0, false, "N", "A", "", false, false, nullptr},
    };
    const QDateTime zero = DoubleToDateTime(0);
    QDateTime saleTime;
    quint16 sale = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SaleEntry> e{{SaleCode::DateTime, 0x0500, 9 | 10u << 8 | 3u << 16 | 24u << 24}};
        Text(e, 19795, c.command);
        e.push_back({600, 1, 500});
        e.push_back({SaleCode::Media, 1, 500});
        Exec({"delete from tblTillUpdate"});
        const int before = Scalar("select count(*) from tblTagBandBlackList").toInt();
        ASSERT_TRUE(Import(e));
        EXPECT_EQ(Scalar("select count(*) from tblTagBandBlackList").toInt() - before, c.newBands);
        TmgrTagBandBlackList bands;
        const TTagBandBlackList* band = bands.ObjectByTagDescription(QString::fromLatin1(c.band));
        ASSERT_NE(band, nullptr);
        if (!saleTime.isValid())
            saleTime = band->DateAdded;
        EXPECT_EQ(band->IsBlackListed, c.blackListed);
        EXPECT_EQ(band->Handled, c.handled);
        EXPECT_EQ(band->Code, c.code);
        EXPECT_EQ(band->Reason, c.reason);
        if (c.newBands != 0) {
            EXPECT_EQ(band->Name, c.band);
            EXPECT_EQ(band->DateAdded, saleTime);
            EXPECT_EQ(band->ZappedDate, c.zapped ? saleTime : zero);
        } else if (c.zapped) {
            EXPECT_EQ(band->ZappedDate, saleTime);
        }
        EXPECT_EQ(Scalar("select count(*) from tblTillUpdate where UpdateTypeID = 39").toInt(), c.tillUpdate ? 1 : 0);
        const QStringList history = Calls().filter(QStringLiteral(" tagband "));
        if (c.history)
            EXPECT_EQ(history, QStringList{QStringLiteral(" tagband %1 charge 0 after 0 count 0 code %2").arg(band->ID).arg(QLatin1String(c.history))});
        else
            EXPECT_TRUE(history.isEmpty());
        QFile::remove(home_.File(QStringLiteral("7.sim")));
        ++sale;
    }
    EXPECT_EQ(saleTime, QDateTime(QDate(2024, 3, 10), QTime(9, 5))) << "the sale's own time";
}

INSTANTIATE_TEST_SUITE_P(Engines, SaleImportObjectsTest, BV_DATABASE_ENGINES, test::EngineName);

} // namespace
} // namespace bv
