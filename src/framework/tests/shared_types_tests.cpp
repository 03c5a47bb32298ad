#include "framework/batch_calc.h"
#include "framework/shared_types.h"
#include "framework/string_list_thread.h"
#include "platform/registry.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <atomic>
#include <cstring>

using namespace bv;

TEST(SharedTypes, PaymentAndTaxStatusConversions)
{
    const struct {
        int n;
        TPaymentType type;
    } payments[] = {{-1, ptCash}, {0, ptCash}, {1, ptCash}, {2, ptCreditCard}, {3, ptInvoice}, {4, ptEscrow},
                    {5, ptCredit}, {6, ptOther}, {7, ptComplimentary}, {8, ptADO}, {9, ptCash}, {1000, ptCash}};
    for (const auto& p : payments)
        EXPECT_EQ(ReturnIntegerAsPaymentType(p.n), p.type) << p.n;
    const char* names[] = {"Cash", "Credit Card", "Invoice", "Escrow", "Credit", "Other", "Complimentary", "Paid to ADO"};
    for (int i = 0; i < 8; ++i) {
        const auto type = static_cast<TPaymentType>(i);
        EXPECT_EQ(ReturnPaymentTypeAsInteger(type), i + 1);
        EXPECT_EQ(ReturnIntegerAsPaymentType(ReturnPaymentTypeAsInteger(type)), type);
        EXPECT_EQ(ReturnPaymentTypeAsString(type), QString::fromLatin1(names[i]));
    }
    EXPECT_EQ(ReturnPaymentTypeAsString(static_cast<TPaymentType>(42)), QString());

    EXPECT_EQ(ReturnIntegerAsCustomerTaxStatus(2), ctNotTaxed);
    for (int n : {-5, 0, 1, 3, 99})
        EXPECT_EQ(ReturnIntegerAsCustomerTaxStatus(n), ctTaxed) << n;
    EXPECT_EQ(ReturnCustomerTaxStatusAsInteger(ctTaxed), 1);
    EXPECT_EQ(ReturnCustomerTaxStatusAsInteger(ctNotTaxed), 2);
    EXPECT_EQ(ReturnCustomerTaxStatusAsInteger(static_cast<TCustomerTaxStatus>(7)), 0);
    EXPECT_EQ(ReturnCustomerTaxStatusAsString(ctNotTaxed), QStringLiteral("Not Taxed"));
    EXPECT_EQ(ReturnCustomerTaxStatusAsString(ctTaxed), QStringLiteral("Taxed"));
}

TEST(SharedTypes, StringAsChar1024AlwaysEndsInZero)
{
    auto block = StringAsChar1024(QStringLiteral("caf\u00e9"));
    EXPECT_STREQ(block.data(), "caf\xe9");
    EXPECT_EQ(block[5], 0);
    EXPECT_EQ(block[1023], 0);
    block = StringAsChar1024(QString(5000, QLatin1Char('x')));
    EXPECT_EQ(std::strlen(block.data()), 1023u);
    EXPECT_EQ(StringAsChar1024(QString())[0], 0);
}

TEST(SharedTypes, RegistryDirectorReadsValuesAsTexts)
{
    test::TempHome home;
    Registry registry(RegistryHive::Machine);
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Test"), true));
    registry.WriteString(QStringLiteral("Name"), QStringLiteral("Bar 1"));
    registry.WriteInteger(QStringLiteral("Port"), 4001);

    TRegistryDirector director;
    director.SetRootKeyLOCAL_MACHINE();
    ASSERT_TRUE(director.LoadReadOnly(QStringLiteral("\\Software\\Vemra POS\\Test")));
    EXPECT_EQ(director.FieldValue(QStringLiteral("name")), QStringLiteral("Bar 1"));
    EXPECT_EQ(director.FieldValue(QStringLiteral("Port")), QStringLiteral("4001"));
    EXPECT_EQ(director.FieldValue(QStringLiteral("Missing")), QString());
    EXPECT_FALSE(director.LoadReadOnly(QStringLiteral("\\Software\\Nowhere")));
    EXPECT_EQ(director.FieldValue(QStringLiteral("Name")), QString());
}

namespace {
class CountingCalc : public TBaseBatchCalc {
public:
    explicit CountingCalc(qint64* now) : TBaseBatchCalc([now] { return *now; }) {}
    int runs = 0;

protected:
    void Recalculations() override { ++runs; }
};
} // namespace

TEST(BatchCalc, ModesDecideWhenToRecalculate)
{
    qint64 now = 10000;
    CountingCalc calc(&now);
    EXPECT_EQ(calc.GetMode(), TBaseBatchCalc::Manual);
    EXPECT_EQ(calc.CacheTime(), 1000);
    calc.RecalculateIfRequired();
    EXPECT_EQ(calc.runs, 0); // manual: only by hand
    calc.Recalculate();
    EXPECT_EQ(calc.runs, 1);
    EXPECT_EQ(calc.LastCalculation(), 10000);

    calc.SetCached(500);
    now = 10500;
    calc.RecalculateIfRequired();
    EXPECT_EQ(calc.runs, 1); // not later than last + cache time
    now = 10501;
    calc.RecalculateIfRequired();
    EXPECT_EQ(calc.runs, 2);
    calc.RecalculateIfRequired();
    EXPECT_EQ(calc.runs, 2);

    calc.SetAlways();
    calc.RecalculateIfRequired();
    calc.RecalculateIfRequired();
    EXPECT_EQ(calc.runs, 4);

    qint64 fresh = 0;
    CountingCalc first(&fresh);
    first.SetCached(1000);
    first.RecalculateIfRequired(); // never computed: computes even at time 0
    EXPECT_EQ(first.runs, 1);
}

namespace {
class Collector : public TBASEStringListThread {
public:
    Collector(QStringList* out, std::mutex* m, std::atomic<bool>* ended) : out_(out), m_(m), ended_(ended) {}
    ~Collector() override { *ended_ = true; }

protected:
    void ProcessXML(const QString& text) override
    {
        if (text == QLatin1String("bad"))
            throw std::runtime_error("bad text");
        std::lock_guard lock(*m_);
        out_->append(text);
    }

private:
    QStringList* out_;
    std::mutex* m_;
    std::atomic<bool>* ended_;
};
} // namespace

TEST(StringListThread, HandlesTextsInOrderSurvivesFailuresAndFreesItself)
{
    QStringList seen;
    std::mutex m;
    std::atomic<bool> ended{false};
    TBASEStringListThread* reference = nullptr;
    auto* worker = new Collector(&seen, &m, &ended);
    worker->AddXML(QStringLiteral("one"));
    worker->Run(&reference);
    EXPECT_EQ(reference, worker);
    worker->AddXML(QStringLiteral("bad"));
    worker->AddXML(QStringLiteral("two"));
    ASSERT_TRUE(test::WaitUntil([&] {
        std::lock_guard lock(m);
        return seen.size() == 2;
    }));
    EXPECT_EQ(seen, (QStringList{"one", "two"}));
    worker->SetTerminating();
    ASSERT_TRUE(test::WaitUntil([&] { return ended.load(); }));
    EXPECT_EQ(reference, nullptr);
}

TEST(StringListThread, ThreadSafeListCounts)
{
    TThdStringList list;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&list, t] {
            for (int i = 0; i < 500; ++i)
                list.Add(QStringLiteral("%1-%2").arg(t).arg(i));
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(list.Count(), 2000);
    EXPECT_TRUE(list.Remove(QStringLiteral("3-499")));
    EXPECT_FALSE(list.Remove(QStringLiteral("3-499")));
    EXPECT_EQ(list.Count(), 1999);
    LiveQueryObjects().Add(QStringLiteral("q"));
    EXPECT_GE(LiveQueryObjects().Count(), 1);
    LiveQueryObjects().Remove(QStringLiteral("q"));
}
