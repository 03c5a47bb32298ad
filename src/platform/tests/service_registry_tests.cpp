#include "platform/log_sink.h"
#include "platform/service_registry.h"

#include <gtest/gtest.h>
#include <QStringList>

namespace bv {
namespace {

class IGreeting {
public:
    virtual ~IGreeting() = default;
    virtual QString Hello() = 0;
};

class IFarewell {
public:
    virtual ~IFarewell() = default;
    virtual QString Bye() = 0;
};

struct Greeting : IGreeting {
    QString Hello() override { return QStringLiteral("hello"); }
};

class ServiceRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetPlatformLogSink([this](const QString& line) { logged << line; });
    }
    void TearDown() override { SetPlatformLogSink({}); }
    QStringList logged;
};

TEST_F(ServiceRegistryTest, ProvidersAreFoundByTypeAndAMissingOneSaysSoOncePerWhat)
{
    TServiceRegistry r;
    Greeting greeting;
    r.Provide<IGreeting>(&greeting);
    ASSERT_EQ(r.Get<IGreeting>(), &greeting);
    EXPECT_EQ(r.Get<IFarewell>(), nullptr);
    EXPECT_EQ(r.Need<IFarewell>(QStringLiteral("farewells")), nullptr);
    EXPECT_EQ(r.Need<IFarewell>(QStringLiteral("farewells")), nullptr);
    EXPECT_EQ(r.Need<IGreeting>(QStringLiteral("greetings")), &greeting);
    EXPECT_EQ(logged, QStringList{QStringLiteral("No handler for farewells")});
    r.Provide<IGreeting>(nullptr);
    EXPECT_EQ(r.Get<IGreeting>(), nullptr) << "null withdraws";
}

TEST_F(ServiceRegistryTest, ASealedRegistryRefusesChangesUntilCleared)
{
    TServiceRegistry r;
    Greeting first, second;
    r.Provide<IGreeting>(&first);
    r.Seal();
    r.Provide<IGreeting>(&second);
    r.Provide<IGreeting>(nullptr);
    EXPECT_EQ(r.Get<IGreeting>(), &first);
    ASSERT_EQ(logged.size(), 2);
    EXPECT_TRUE(logged[0].endsWith(QLatin1String("offered after the start; refused"))) << logged[0].toStdString();
    r.Clear();
    EXPECT_FALSE(r.Sealed());
    EXPECT_EQ(r.Get<IGreeting>(), nullptr);
    r.Provide<IGreeting>(&second);
    EXPECT_EQ(r.Get<IGreeting>(), &second);
}

// Modules start in the list's order, each Start after every Init and the seal, and stop
// last first; a module uses what a later one provides as well as an earlier one's.
TEST_F(ServiceRegistryTest, ModulesInitStartAndStopInOrder)
{
    QStringList steps;
    struct Module : TModule, IGreeting {
        const char* name;
        QStringList& steps;
        Module(const char* n, QStringList& s) : name(n), steps(s) {}
        const char* Name() const override { return name; }
        void Init(TServiceRegistry& r) override
        {
            steps << QStringLiteral("init %1").arg(QLatin1String(name));
            if (QLatin1String(name) == QLatin1String("upper"))
                r.Provide<IGreeting>(this);
        }
        void Start(TServiceRegistry& r) override
        {
            IGreeting* g = r.Get<IGreeting>();
            steps << QStringLiteral("start %1 %2 %3").arg(QLatin1String(name), r.Sealed() ? "sealed" : "open",
                                                          g ? g->Hello() : QStringLiteral("-"));
        }
        void Stop() override { steps << QStringLiteral("stop %1").arg(QLatin1String(name)); }
        QString Hello() override { return QStringLiteral("hello from %1").arg(QLatin1String(name)); }
    };
    TServiceRegistry r;
    {
        TModuleList modules(r);
        modules.Add(std::make_unique<Module>("lower", steps)).Add(std::make_unique<Module>("upper", steps));
        modules.Start();
        EXPECT_TRUE(r.Sealed());
    }
    EXPECT_EQ(steps, (QStringList{"init lower", "init upper", "start lower sealed hello from upper",
                                  "start upper sealed hello from upper", "stop upper", "stop lower"}));
    EXPECT_FALSE(r.Sealed());
    EXPECT_EQ(r.Get<IGreeting>(), nullptr) << "cleared when the program ends";
}

// Modules whose threads call into the libraries stop first, once; the rest at the end.
TEST_F(ServiceRegistryTest, ModulesThatCallTheLibrariesStopBeforeTheRestAndOnlyOnce)
{
    QStringList steps;
    struct Module : TModule {
        const char* name;
        bool early;
        QStringList& steps;
        Module(const char* n, bool e, QStringList& s) : name(n), early(e), steps(s) {}
        const char* Name() const override { return name; }
        void Stop() override { steps << QLatin1String(name); }
        bool StopsBeforeUnload() const override { return early; }
    };
    TServiceRegistry r;
    {
        TModuleList modules(r);
        modules.Add(std::make_unique<Module>("links", false, steps))
            .Add(std::make_unique<Module>("downloads", true, steps))
            .Add(std::make_unique<Module>("forms", false, steps))
            .Add(std::make_unique<Module>("payments", true, steps));
        modules.StopBeforeUnload(); // before the start: nothing to stop
        EXPECT_TRUE(steps.isEmpty());
        modules.Start();
        modules.StopBeforeUnload();
        EXPECT_EQ(steps, (QStringList{"payments", "downloads"}));
        modules.StopBeforeUnload();
        EXPECT_EQ(steps.size(), 2);
    }
    EXPECT_EQ(steps, (QStringList{"payments", "downloads", "forms", "links"}));
}

} // namespace
} // namespace bv
