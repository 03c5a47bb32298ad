#include "core/activity_log.h"
#include "core/library_binding.h"
#include "core/module_libraries.h"

#include "support/temp_home.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

using namespace bv;

namespace {
// A program folder holding the test module under the given library names.
class ModuleHome {
public:
    explicit ModuleHome(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            EXPECT_TRUE(QFile::copy(QStringLiteral(BV_CORE_MODULE), home.File(QString::fromLatin1(name))));
        qputenv("BV_MODULE_LOG", home.File(QStringLiteral("module.log")).toLocal8Bit());
        ActivityWindowQueue().Clear();
    }
    ~ModuleHome()
    {
        ResetModuleBindings();
        UnloadAllLibraries();
        ActivityWindowQueue().Clear();
        qunsetenv("BV_MODULE_LOG");
        qunsetenv("BV_MODULE_VERSION");
        qunsetenv("BV_KM_RESULT");
    }
    // Recorded events without their times: "Sarnveld.so LocalInit".
    QStringList Events() const
    {
        QStringList out;
        QFile f(home.File(QStringLiteral("module.log")));
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (!line.isEmpty())
                    out << QString::fromUtf8(line.left(line.lastIndexOf(' ')));
        return out;
    }
    qint64 TimeOf(const QString& event) const
    {
        QFile f(home.File(QStringLiteral("module.log")));
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (QString::fromUtf8(line).startsWith(event + QLatin1Char(' ')))
                    return line.mid(line.lastIndexOf(' ') + 1).toLongLong();
        return -1;
    }
    test::TempHome home;
};

QStringList LoggedTexts()
{
    QStringList out;
    for (const ZAD_Struct& l : ActivityWindowQueue().TakeAll())
        out << l.Text.mid(l.Text.indexOf(QLatin1String("] ")) + 2);
    return out;
}
} // namespace

TEST(LibraryBinding, ResultCodesAndTheirLogLines)
{
    ModuleHome m({"Tovalex.so"});
    const QString tovalex = m.home.File(QStringLiteral("Tovalex.dll"));
    const QString missing = m.home.File(QStringLiteral("Larkmoot.dll"));
    struct Case {
        QString function, library;
        bool quiet;
        int code;
        bool found;
    };
    const Case cases[] = {
        {QStringLiteral("init"), tovalex, false, DLL_FUNCTION_FOUND, true},
        {QStringLiteral("nosuch"), tovalex, false, DLL_FUNCTION_MISSING, false},
        {QStringLiteral("nosuch"), tovalex, true, DLL_FUNCTION_MISSING, false},
        {QStringLiteral("InitBanquet"), missing, false, DLL_LIBRARY_MISSING, false},
        {QStringLiteral("InitBanquet"), missing, true, DLL_LIBRARY_MISSING, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function.toStdString() + " quiet=" + std::to_string(c.quiet));
        int code = -1;
        EXPECT_EQ(LoadDLLFunction(c.function, c.library, c.quiet, &code) != nullptr, c.found);
        EXPECT_EQ(code, c.code);
        const QStringList logged = LoggedTexts();
        if (c.found || c.quiet)
            EXPECT_TRUE(logged.isEmpty());
        else
            EXPECT_EQ(logged, QStringList{QStringLiteral("Unable to load function ") + c.function +
                                          QStringLiteral(" from DLL ") + c.library});
    }
    EXPECT_EQ(LoadedLibraries(), QStringList{tovalex}); // loaded once, the missing one not recorded
}

TEST(LibraryBinding, LocalInitRunsOnceAndUnloadGoesInReverseWithTheDataAccessPause)
{
    ModuleHome m({"Sarnveld.so", "Tovalex.so", "Quillfen.so"});
    ASSERT_TRUE(GetOrLoadDLL(m.home.File(QStringLiteral("Quillfen.dll"))));
    ASSERT_TRUE(GetOrLoadDLL(DataAccessModulePath()));
    ASSERT_TRUE(GetOrLoadDLL(DataAccessModulePath()));
    EXPECT_NE(GetDataAccessProc(QStringLiteral("TillInformationSet")), nullptr);
    ASSERT_TRUE(GetOrLoadDLL(m.home.File(QStringLiteral("Tovalex.dll"))));
    EXPECT_EQ(m.Events().count(QStringLiteral("Sarnveld.so LocalInit")), 1);

    UnloadAllLibraries();
    EXPECT_EQ(m.Events().join(QLatin1Char('|')).toStdString(),
              "Sarnveld.so LocalInit|Tovalex.so unload|Sarnveld.so PerformBeforeDLLDestroy|Sarnveld.so unload|"
              "Quillfen.so unload");
    EXPECT_GE(m.TimeOf(QStringLiteral("Sarnveld.so unload")) -
                  m.TimeOf(QStringLiteral("Sarnveld.so PerformBeforeDLLDestroy")),
              100);
    EXPECT_TRUE(LoadedLibraries().isEmpty());
}

TEST(LibraryBinding, DataAccessCallsBindOnceAndPassTheirArguments)
{
    ModuleHome m({"Sarnveld.so"});
    CallTillInformationSet(12, {QStringLiteral("4.1"), QStringLiteral("7"), QString(), QStringLiteral("512")});
    CallSetTillUpdate2(0, 29, QStringLiteral("x"), true);
    CallSetTillUpdate2(5, 23, QStringLiteral("0"), false);
    CallSetTillUpdate2(5, 0, QStringLiteral("ignored"), true);
    CallUpdateClose2(41, 1);
    CallUpdateClose2(42, -1); // the module fails
    CallSetUpdateInformation(); // no newer name: the older one with 1
    EXPECT_EQ(CallXMLTillOnline(QStringLiteral("<DATAPACKET/>")), 7);
    CallSetTillUpdate(1, 2, QStringLiteral("missing export"));
    CallSetTillUpdate(1, 2, QStringLiteral("missing export"));

    const QStringList events = m.Events();
    EXPECT_TRUE(events.contains(QStringLiteral("Sarnveld.so TillInformationSet 12 [4.1,7,,512,,,,]")));
    EXPECT_TRUE(events.contains(QStringLiteral("Sarnveld.so SetTillUpdate2 0 29 [x] 100")));
    EXPECT_TRUE(events.contains(QStringLiteral("Sarnveld.so SetTillUpdate2 5 23 [0] 0")));
    EXPECT_FALSE(events.join(QLatin1Char('\n')).contains(QLatin1String("ignored")));
    EXPECT_TRUE(events.contains(QStringLiteral("Sarnveld.so UpdateClose2 41 1")));
    EXPECT_TRUE(events.contains(QStringLiteral("Sarnveld.so SetUpdateInformation 1")));

    const QStringList logged = LoggedTexts();
    EXPECT_TRUE(logged.contains(QStringLiteral("Exception in UpdateClose, DBID: 42 Value: -1")));
    // A missing export is reported once, however often it is called.
    EXPECT_EQ(logged.count(QStringLiteral("Unable to load function SetTillUpdate from DLL ") + DataAccessModulePath()), 1);
}

TEST(LibraryBinding, MissingMakersLibrariesAreTheNormalCase)
{
    ModuleHome m({});
    CallAddTillUpdate(1, 37, true, QStringLiteral("text"), false);
    EXPECT_EQ(CallConsolidatedTillReport(1, 0, 1, 1, 1), 0);
    EXPECT_EQ(CallRequestSaleReceipt2(1, 2, 3, 4, QStringLiteral("ref")), 0);
    EXPECT_FALSE(CallRequestLoyaltyCentralServerTillUpdate(1, 1, QStringLiteral("1,2")));
    RequestPendingTillUpdates();
    TovalexCheckVersion();
    EXPECT_TRUE(LoggedTexts().size() >= 1); // the data-access exports are reported, not fatal
    TovalexInit();
    EXPECT_FALSE(TovalexDisplay(1, 3, "abc"));
    TovalexRemove(1);
    TovalexFinit();
    EXPECT_FALSE(InitKitchenMonitor(nullptr));
    KMInitPrintFunc(nullptr);
    InitBanquetModule(nullptr, 1);
    BanquetTillNotify(3, true);
    const QStringList logged = LoggedTexts();
    // Only "init" of the display library is bound loudly.
    EXPECT_EQ(logged, QStringList{QStringLiteral("Unable to load function init from DLL ") +
                                  m.home.File(QStringLiteral("Tovalex.dll"))});
    EXPECT_TRUE(LoadedLibraries().isEmpty());
}

TEST(LibraryBinding, DisplayLibraryVersionCheck)
{
    struct Case {
        const char* version;
        bool logged;
    };
    for (const Case c : {Case{"1000004", false}, Case{"1000003", true}, Case{"2000000", false}}) {
        SCOPED_TRACE(c.version);
        ModuleHome m({"Tovalex.so"});
        qputenv("BV_MODULE_VERSION", c.version);
        TovalexCheckVersion();
        TovalexCheckVersion(); // checked once
        const QStringList logged = LoggedTexts();
        EXPECT_EQ(logged.count(QStringLiteral("Tovalex version 4.0.0.1+ required.")), c.logged ? 1 : 0);
        // Used in every case.
        TovalexInit();
        EXPECT_TRUE(TovalexDisplay(4, 10, "0123456789"));
        TovalexFinit();
        EXPECT_EQ(m.Events().mid(0, 3), (QStringList{QStringLiteral("Tovalex.so init"),
                                                     QStringLiteral("Tovalex.so display 4 10"),
                                                     QStringLiteral("Tovalex.so finit")}));
    }
}

TEST(LibraryBinding, KitchenMonitorPrefersTheNewerLibraryAndChecksItsVersion)
{
    int olderRuns = 0;
    const auto send = [](int32_t, const uint8_t*, uint16_t, int32_t, int32_t) -> int32_t { return 0; };
    {
        ModuleHome m({"Quillfen.so", "Brasswick.so"});
        EXPECT_TRUE(InitKitchenMonitor(send, QStringLiteral("English"), 3, [&] { ++olderRuns; }));
        EXPECT_FALSE(KitchenMonitorIsOlder());
        EXPECT_TRUE(m.Events().contains(QStringLiteral("Quillfen.so InitKM 1.5.60 English 3")));
        EXPECT_EQ(olderRuns, 0);
    }
    {
        ModuleHome m({"Brasswick.so"});
        EXPECT_TRUE(InitKitchenMonitor(send, QStringLiteral("English"), 0, [&] { ++olderRuns; }));
        EXPECT_TRUE(KitchenMonitorIsOlder());
        EXPECT_EQ(olderRuns, 1);
    }
    {
        ModuleHome m({"Brasswick.so"});
        qputenv("BV_KM_RESULT", "10199");
        EXPECT_FALSE(InitKitchenMonitor(send, QStringLiteral("English"), 0, [&] { ++olderRuns; }));
        EXPECT_EQ(olderRuns, 1);
        EXPECT_EQ(LoggedTexts(), QStringList{QStringLiteral("Kitchen monitor not supported. Requires v1.2.0+")});
    }
}

TEST(LibraryBinding, BanquetLibraryGetsTheVersionText)
{
    ModuleHome m({"Larkmoot.so"});
    const auto send = [](int32_t, const uint8_t*, uint16_t, int32_t, int32_t) -> int32_t { return 0; };
    InitBanquetModule(send, 9);
    BanquetTillNotify(14, true);
    BanquetMessageReceived(14, reinterpret_cast<const uint8_t*>("x"), 1); // not exported: nothing
    EXPECT_EQ(m.Events(), (QStringList{QStringLiteral("Larkmoot.so InitBanquet 9 1.5.60"),
                                       QStringLiteral("Larkmoot.so BanquetTillNotify 14 1")}));
    EXPECT_TRUE(LoggedTexts().isEmpty());
}
