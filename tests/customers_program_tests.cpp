// The real program in database mode brings the customer and member tables, with the card
// table's encrypted column, so the objects that keep customers and members have their rows.

#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace bv;

namespace {

bool ProgramDatabaseRuns(const test::TempHome& home, const QString& sql)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("customers_program_test"));
        db.setDatabaseName(home.File(QStringLiteral("Brenvault.db")));
        ok = db.open() && QSqlQuery(db).exec(sql);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("customers_program_test"));
    return ok;
}

bool StartUntil(QProcess& program, const test::TempHome& home, const std::function<bool(const QString&)>& done, QString& out)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRENVAULT_HOME"), home.Path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(BV_PROGRAM), {});
    return test::WaitUntil([&] {
        out += QString::fromLocal8Bit(program.readAll());
        return done(out);
    });
}

} // namespace

TEST(CustomersProgram, DatabaseModeBringsTheCustomerAndMemberTables)
{
    test::TempHome home;
    {
        QProcess first; // writes the settings record
        QString out;
        ASSERT_TRUE(StartUntil(first, home, [](const QString& o) { return o.contains(QLatin1String("running")); }, out))
            << out.toStdString();
        first.terminate();
        ASSERT_TRUE(first.waitForFinished(10000));
    }
    QFile settings(home.File(QStringLiteral("Brenvault.sys")));
    ASSERT_TRUE(settings.open(QIODevice::ReadWrite) && settings.seek(1874)); // DataMode: database
    ASSERT_EQ(settings.write("\x01", 1), 1);
    settings.close();

    QProcess program;
    QString out;
    EXPECT_TRUE(StartUntil(program, home, [&](const QString&) {
        return ProgramDatabaseRuns(home, QStringLiteral("select CardNumber, CardExpiryDate, CardNumberEncrypted from tblCustomerCreditCard"));
    }, out)) << out.toStdString();
    for (const char* table : {"tblCustomer", "tblCustomerSuite", "tblCustomerQuestion", "tblQuestion", "tblLoyaltyCondition",
                              "tblLoyaltyConditionLocation", "tblLoyaltyConditionCategory", "tblLoyaltyConditionMedia",
                              "tblLoyaltyConditionDepartment", "tblMember", "tblLoyaltyHistory", "tblMemberType",
                              "tblMemberTypeLoyaltyCondition", "tblInterestGroup", "tblMemberInterestGroup", "tblMerchant",
                              "tblEventLocationStock", "tblEventLocationStockAdjustment"})
        EXPECT_TRUE(ProgramDatabaseRuns(home, QStringLiteral("select * from ") + QLatin1String(table))) << table;
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
}
