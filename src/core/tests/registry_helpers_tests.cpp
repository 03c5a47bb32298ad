#include "core/registry_helpers.h"

#include "support/temp_home.h"

#include <gtest/gtest.h>

using namespace bv;

TEST(RegistryHelpers, MissingOrMistypedValuesGiveTheDefault)
{
    test::TempHome home;
    const QString key = SystemSettingsKey();
    const auto machine = RegistryHive::Machine;
    // No key at all.
    EXPECT_EQ(RegReadInteger(QStringLiteral("CC_WEXMOOR_PORT"), key, machine, 8882), 8882);
    EXPECT_EQ(RegReadString(QStringLiteral("CC_VLINK_HOST"), key, machine), QString());
    EXPECT_EQ(RegReadFloat(QStringLiteral("M_Interval"), QStringLiteral("TimeAttendance"), machine), 0.0);
    const QDateTime def(QDate(2020, 1, 2), QTime(3, 4, 5));
    EXPECT_EQ(RegReadDateTime(QStringLiteral("SystemStatusbarLastReset"), key, machine, def), def);

    // Values of another type than asked for.
    RegWriteString(QStringLiteral("SystemECMCount"), QStringLiteral("ten"), key, machine);
    RegWriteInteger(QStringLiteral("CC_VLINK_HOST"), 5, key, machine);
    RegWriteString(QStringLiteral("When"), QStringLiteral("yesterday"), key, machine);
    EXPECT_EQ(RegReadInteger(QStringLiteral("SystemECMCount"), key, machine, 10), 10);
    EXPECT_EQ(RegReadString(QStringLiteral("CC_VLINK_HOST"), key, machine), QString());
    EXPECT_EQ(RegReadDateTime(QStringLiteral("When"), key, machine, def), def);
}

TEST(RegistryHelpers, WritesCreateTheKeyAndReadBack)
{
    test::TempHome home;
    const auto machine = RegistryHive::Machine;
    const QString key = QStringLiteral("System Settings");
    RegWriteInteger(QStringLiteral("ZADPanelHeight"), 321, key, machine);
    RegWriteFloat(QStringLiteral("SystemSaleStatsSaleTotal"), 1234.56, key, machine);
    const QDateTime when(QDate(2026, 12, 14), QTime(18, 30, 15));
    RegWriteDateTime(QStringLiteral("SystemStatusbarLastReset"), when, key, machine);
    EXPECT_TRUE(RegWriteString(QStringLiteral("Version"), QStringLiteral("1.5.60"), key, machine));

    EXPECT_EQ(RegReadInteger(QStringLiteral("zadpanelheight"), QStringLiteral("system settings"), machine, 0), 321);
    EXPECT_DOUBLE_EQ(RegReadFloat(QStringLiteral("SystemSaleStatsSaleTotal"), key, machine), 1234.56);
    EXPECT_EQ(RegReadDateTime(QStringLiteral("SystemStatusbarLastReset"), key, machine, {}), when);
    EXPECT_EQ(RegReadString(QStringLiteral("Version"), key, machine), QStringLiteral("1.5.60"));

    // Under the program's root, exactly as spelt, and the date-time kept as a double.
    Registry reg(machine);
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings")));
    EXPECT_EQ(reg.GetDataType(QStringLiteral("SystemStatusbarLastReset")), RegistryType::Float);

    // The user hive is another store.
    EXPECT_EQ(RegReadInteger(QStringLiteral("ZADPanelHeight"), key, RegistryHive::User, -1), -1);
    RegWriteInteger(QStringLiteral("pnlStatus1"), 80, QStringLiteral("StatusBar"), RegistryHive::User);
    EXPECT_EQ(RegReadInteger(QStringLiteral("pnlStatus1"), QStringLiteral("StatusBar"), machine, -1), -1);
    EXPECT_EQ(RegReadInteger(QStringLiteral("pnlStatus1"), QStringLiteral("StatusBar"), RegistryHive::User, -1), 80);
}
