// The loyalty link through the module library as the program binds it, on both engines, with
// a stand-in loyalty-access library in the program folder writing down every call: the links
// made for this workstation's organisations, what each update type submits and in which order,
// a call that raises, and a program folder without the library.

#include "../data_access_fixture.h"

#include "framework/common_system.h"

#include <QFile>
#include <QTextStream>
#include <dlfcn.h>

namespace bv::test {
namespace {

QStringList g_output;
void Output(const char* const* lines, int32_t count)
{
    for (int i = 0; i < count; ++i)
        g_output << QString::fromUtf8(lines[i]);
}

class LoyaltyLink : public DataAccessTest {
protected:
    void SetUp() override
    {
        DataAccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g_output.clear();
        PointRegistryAtTestDatabase();
        const QString path = home_.File(QStringLiteral("Sarnveld.so"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(BV_SARNVELD), path));
        handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        AddSite();
        // This workstation is 5; organisations 1 and 2 are served here, 3 elsewhere.
        Run("insert into tblWorkstation (ID, ComputerName) values (4, 'elsewhere'), (5, ?)", {TCommonSystem::WindowsComputerName()});
        Run("insert into tblOrganization (ID, Description) values (2, 'Second'), (3, 'Third')");
        for (int org : {1, 2, 3}) {
            Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (?, 184, 'L')", {org});
            Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (?, 185, ?)", {org, org == 3 ? "4" : "5"});
        }
        // The password (187) in clear, as an older version wrote it; the address (188).
        Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 186, '7'), (1, 187, 'pass''word'), "
            "(1, 188, 'loyal.example')");
        Run("insert into tblLocation (ID, LogicalID, Description, DepartmentID, IsDeleted) values (3, 30, 'Terrace', 1, 'Y'), "
            "(4, 40, 'Cellar', 1, 'N')");
        Run("insert into tblStock (ID, PLU, Description, Saleable, StockType, IsDeleted) values (1, 101, 'Lager', 'Y', 'S', 'N'), "
            "(2, 102, 'Cider', 'Y', 'S', 'N'), (3, 103, 'Generic', 'Y', 'G', 'N'), (4, 104, 'Keg', 'N', 'S', 'N'), "
            "(5, 105, 'Old ale', 'Y', 'S', 'Y')");
        Run("insert into tblStockFamily (ID, Description, OrganizationID) values (1, 'Beers', 1), (2, 'Empty', 1)");
        Run("insert into tblStockFamilyItem (FamilyID, StockID) values (1, 1), (1, 2)");
        Run("insert into tblTaxStyle (ID, Description) values (1, 'Added'), (2, 'Included')");
        Run("insert into tblTaxLevel (ID, LogicalID, Description, TaxStyleID) values (1, 1, 'Sales tax', 1), (2, 2, 'GST', 2)");
        Run("insert into tblMedia (ID, LogicalID, Description) values (1, 1, 'Cash'), (2, 6, 'Card')");
    }
    void Install()
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(BV_TOLLIVANT_LINK), home_.File(QStringLiteral("Tollivant.so"))));
    }
    int Init() { return reinterpret_cast<LocalInitFn>(dlsym(handle_, "LocalInit"))(&Output); }
    int Request(int till, int kind, const char* ids)
    {
        return reinterpret_cast<RequestLoyaltyCentralServerTillUpdateFn>(dlsym(handle_, "RequestLoyaltyCentralServerTillUpdate"))(
            till, kind, ids);
    }
    // The library's calls since the last look; the records of a list in ID order (the engines
    // load them in orders of their own).
    QStringList Calls()
    {
        QFile f(home_.File(QStringLiteral("Tollivant.calls")));
        QStringList lines;
        if (f.open(QIODevice::ReadOnly))
            lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        f.remove();
        return Sorted(lines);
    }
    static QStringList Sorted(QStringList lines)
    {
        for (QString& line : lines) {
            QStringList parts = line.split(' ');
            if (line.startsWith(QLatin1String("SubmitRevenueCenters")) && parts.size() >= 3) {
                QStringList items = parts.mid(2).join(' ').split(',');
                std::sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
                    return a.section(':', 0, 0).toInt() < b.section(':', 0, 0).toInt();
                });
                line = parts.mid(0, 2).join(' ') + ' ' + items.join(',');
            }
        }
        return lines;
    }

    void* handle_ = nullptr;
};

TEST_P(LoyaltyLink, EachUpdateTypeSubmitsItsRecordsToTheTillsOrganisation)
{
    Install();
    ASSERT_EQ(Init(), 1) << g_output.join('\n').toStdString();
    // Two links, each connected; the workstation recorded on line once per link.
    QStringList connections = Calls();
    connections.sort();
    EXPECT_EQ(connections, (QStringList{"InitializeConnection 0  ", "InitializeConnection 7 pass'word loyal.example"}));
    EXPECT_NE(Scalar("select Value from tblOrganizationOption where OptionTypeID = 187").toString(), QStringLiteral("pass'word"))
        << "the password is enciphered once read";
    EXPECT_EQ(Count("tblTillOnline"), 1);
    EXPECT_FALSE(g_output.join('\n').contains(QLatin1String("pass'word"))) << "the connection texts are never logged";

    struct Case {
        int kind;
        const char* ids;
        QStringList calls;
    };
    const Case cases[] = {
        {1005, "3,4", {"SubmitRevenueCenters 2 30:Terrace,40:Cellar"}},
        {5, " 3,4 ", {"SubmitRevenueCenters 1 40:Cellar"}},
        {9, "101,103,104,105", {"SubmitStock 1 101:Lager"}},
        {1009, "101,105", {"SubmitStock 2 101:Lager,105:Old ale"}},
        {33, "1", {"SubmitStockFamily 1 1:Beers [ 101:Lager,102:Cider]"}},
        {2, "  ", {"SubmitTax 1 1:Sales tax,2:GST types 1,0"}},
        {34, "2", {"SubmitMedia 1 6:Card"}},
        {18, "", {"SubmitStock 1 101:Lager,102:Cider", "SubmitRevenueCenters 1 10:Main bar,40:Cellar",
                  "SubmitStockFamily 1 1:Beers [ 101:Lager,102:Cider]", "SubmitStockFamily 1 2:Empty []",
                  "SubmitTax 1 1:Sales tax,2:GST types 1,0", "SubmitMedia 1 1:Cash,6:Card"}},
        {3, "1", {}},
        {9, "999", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Request(3, c.kind, c.ids), 1) << c.kind;
        EXPECT_EQ(Calls().join(QLatin1Char('\n')).toStdString(), c.calls.join(QLatin1Char('\n')).toStdString()) << c.kind << " " << c.ids;
    }
    // A till with no location, or unknown: not routed.
    Run("insert into tblTill (LogicalID, LocationID, Description) values (9, 0, 'Nowhere')");
    EXPECT_EQ(Request(9, 18, ""), 0);
    EXPECT_EQ(Request(77, 18, ""), 0);
    EXPECT_TRUE(Calls().isEmpty());
}

TEST_P(LoyaltyLink, ACallThatRaisesIsReportedAndTheNextOneStillGoes)
{
    Install();
    ASSERT_EQ(Init(), 1);
    Calls();
    {
        QFile raise(home_.File(QStringLiteral("Tollivant.raise")));
        ASSERT_TRUE(raise.open(QIODevice::WriteOnly));
        raise.write("SubmitStock\n");
    }
    EXPECT_EQ(Request(3, 18, ""), 1);
    // The method's line, then the library's own words.
    const qsizetype at = g_output.indexOf(QStringLiteral("Error calling method SubmitStock in Tollivant.dll."));
    ASSERT_GE(at, 0) << g_output.join('\n').toStdString();
    ASSERT_LT(at + 1, g_output.size());
    EXPECT_EQ(g_output[at + 1], QStringLiteral("the loyalty server did not answer"));
    EXPECT_EQ(Calls().size(), 5) << "the other submissions went on";
}

TEST_P(LoyaltyLink, WithoutTheLibraryTheModuleStillStarts)
{
    ASSERT_EQ(Init(), 1);
    EXPECT_TRUE(g_output.join('\n').contains(QLatin1String("Tollivant.dll not found."))) << g_output.join('\n').toStdString();
    EXPECT_EQ(Request(3, 18, ""), 1) << "routed to a link that has no library";
    EXPECT_TRUE(Calls().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, LoyaltyLink, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
