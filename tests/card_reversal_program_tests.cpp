// A stored card payment reversed through the running program, on each engine: a till's sale
// names an earlier authorisation in its payment request text; the program finds the payment
// in its tips list and reverses it with the card gateway (a test double over TLS) that
// approved it, once, and no till hears of it.

#include "card_peers.h"
#include "core/settings_record.h"
#include "framework/bo_sql.h"
#include "framework/gateway.h"
#include "framework/procedure_registry.h"
#include "objects/sales/tip.h"
#include "program_engine.h"
#include "sale_site.h"
#include "sale_till.h"
#include "support/wait_until.h"

#include <QTemporaryDir>
#include <QThread>
#include <cstring>
#include <gtest/gtest.h>

using namespace bv;
using namespace bv::sim;
using bv::test::SaleSite;
using bv::test::Till;

namespace {

const QByteArray kCard = "4761739001010010";
const QDateTime kSaleTime = QDateTime::currentDateTime().addSecs(-60);

QByteArray FeedElement(const char* name, const QByteArray& value)
{
    return QByteArray("<") + name + "><![CDATA[" + value + "]]></" + name + ">";
}

QByteArray FeedValue(const QByteArray& request, const char* name)
{
    const QByteArray open = QByteArray("<") + name + "><![CDATA[";
    const qsizetype at = request.indexOf(open);
    return at < 0 ? QByteArray() : request.mid(at + open.size(), request.indexOf(']', at) - at - open.size());
}

// A text field start and its 16 bytes.
void AddText(QList<SaleEntry>& e, quint16 plu, const QByteArray& text)
{
    e.append({SaleCode::TextStart, plu, 16});
    const QByteArray bytes = text.leftJustified(16, ' ', true);
    for (int i = 0; i < 2; ++i) {
        SaleEntry t;
        std::memcpy(&t, bytes.constData() + 8 * i, 8);
        e.append(t);
    }
}

class CardReversalProgram : public ::testing::TestWithParam<TDatabaseEngine> {
protected:
    void SetUp() override
    {
        site_ = std::make_unique<SaleSite>(QList<quint16>{7});
        QString reason;
        if (!engine_.Prepare(GetParam(), site_->home, QStringLiteral("bvreversal_"), reason)) {
            if (qEnvironmentVariable("CI") == "true")
                FAIL() << "CI=true but " << reason.toStdString();
            GTEST_SKIP() << reason.toStdString();
        }
    }
    void TearDown() override
    {
        if (director_) {
            SetBoDirector(nullptr);
            director_.reset();
        }
        if (site_)
            site_->Kill();
    }
    // The program in database mode; the test's objects on its database once the schema is in.
    ::testing::AssertionResult Start()
    {
        if (!site_->WriteSettings([](SystemSettingsStruct& s) {
                s.DataMode = 1;
                s.ApprovalDelay = 2;
            }))
            return ::testing::AssertionFailure() << "settings";
        if (!site_->Start())
            return ::testing::AssertionFailure() << site_->Output().toStdString();
        director_ = std::make_unique<TDatabaseDirector>(QStringLiteral("GLOBAL"), engine_.Settings);
        if (!test::WaitUntil([&] {
                QString error;
                return director_->Open(&error) &&
                       BoRunOn(*director_, QStringLiteral("t"), BoSql{QStringLiteral("select ReversalClaim from tblTips")})
                           ->IsSuccessful();
            }))
            return ::testing::AssertionFailure() << "no schema";
        RegisterFrameworkProcedures();
        RegisterGatewayProcedures();
        SetBoDirector(director_.get());
        return ::testing::AssertionSuccess();
    }
    void Run(const QString& sql) { BoExecute(QStringLiteral("test"), BoSql{sql}); }
    QVariant Value(const QString& sql)
    {
        auto r = BoExecute(QStringLiteral("test"), BoSql{sql});
        if (!r)
            return {};
        r->First();
        return r->Eof() ? QVariant() : r->Field(0).AsVariant();
    }

    std::unique_ptr<SaleSite> site_;
    test::ProgramEngineDatabase engine_;
    std::unique_ptr<TDatabaseDirector> director_;
};

TEST_P(CardReversalProgram, ASalesPaymentRequestReversesTheStoredGatewayPaymentOnce)
{
    QTemporaryDir dir;
    TestAuthority authority;
    ASSERT_TRUE(authority.Make(dir.path(), QStringLiteral("gateway"), {QStringLiteral("localhost")}));
    ScriptedPeer gateway(FeedFraming, [](const QByteArray& m, int, int) {
        return PeerAnswer::Reply("<ISO_Response>" + FeedElement("MessageType", "210") +
                                 FeedElement("ISO_11", FeedValue(m, "ISO_11")) + FeedElement("ISO_38", "R1") +
                                 FeedElement("ISO_39", "00") + "</ISO_Response>");
    });
    gateway.UseTls(authority);
    ASSERT_TRUE(gateway.Listen());
    {
        Registry reg(RegistryHive::Machine);
        reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true);
        reg.WriteString(QStringLiteral("CC_FEED_HOST"), QStringLiteral("localhost"));
        reg.WriteInteger(QStringLiteral("CC_FEED_PORT"), gateway.Port());
        reg.WriteString(QStringLiteral("CC_FEED_CAFILE"), authority.CaFile);
        reg.WriteString(QStringLiteral("CC_FEED_MerchID"), QStringLiteral("M1"));
    }
    ASSERT_TRUE(Start());
    Run("insert into tblLocation (ID, LogicalID, Description) values (3, 3, 'Bar')");
    Run("insert into tblTill (ID, LogicalID, LocationID, Description) values (7, 7, 3, 'Bar 1')");
    // Till 7's stored gateway payment of reference 34, and one of another till.
    for (const int till : {7, 7}) {
        TTipEntry e;
        e.DateTime = QDateTime::currentDateTime().addSecs(-3600);
        e.RefID = 34;
        e.TillLogicalID = till;
        e.CardNumber = QString::fromLatin1(kCard);
        e.StringAuth = QStringLiteral("ABC123");
        e.Tendered = 2000;
        e.TipAmount = 300;
        e.Mode = 9551;
        ASSERT_TRUE(AddTipObject2(e));
    }
    Run("update tblTips set Tendered = 999 where ID = (select min(ID) from tblTips)");

    Till t(7, 0);
    ASSERT_TRUE(t.Connect(site_->ecmPort)) << site_->Output().toStdString();
    t.till->ResendMs = 5000;
    QList<SaleEntry> sale{sim::DateEntry(kSaleTime)};
    AddText(sale, 19798, "ABC1230000700034");
    sale.append({600, 1, 2300});
    sale.append({SaleCode::Media, 1, 2300});
    // Card replies (decline and approval records) a till could take for an answer.
    const auto cardReplies = [&] {
        QList<QByteArray> replies;
        for (const auto& f : t.module->Frames)
            if ((f.Payload.size() == 39 || f.Payload.size() == 53) && f.Payload[0] == '\0')
                replies << f.Payload;
        return replies;
    };

    ASSERT_TRUE(t.till->Send(21, sale));
    ASSERT_TRUE(test::WaitUntil([&] { return t.till->Acknowledged.contains(21); })) << site_->Output().toStdString();
    ASSERT_TRUE(test::WaitUntil([&] { return Value("select Handled from tblTips where Tendered = 2000").toString() == "D"; }))
        << site_->Output().toStdString();
    ASSERT_EQ(gateway.Received().size(), 1);
    const QByteArray request = gateway.Received()[0];
    EXPECT_EQ(FeedValue(request, "ISO_02"), kCard) << "the full number, from its cipher text";
    EXPECT_EQ(FeedValue(request, "ISO_03"), QByteArray("000020"));
    EXPECT_EQ(FeedValue(request, "ISO_04"), QByteArray("000000002300"));
    EXPECT_EQ(FeedValue(request, "ISO_11"), QByteArray("000034"));
    EXPECT_EQ(FeedValue(request, "ISO_63"), FeedValue(request, "ISO_11"));
    EXPECT_EQ(FeedValue(request, "ISO_41"), QByteArray("00000007"));
    EXPECT_EQ(Value("select Handled from tblTips where Tendered = 999").toString(), QStringLiteral("N"));

    // The same sale again: stored once, nothing reversed again.
    t.till->Acknowledged.clear();
    ASSERT_TRUE(t.till->Send(21, sale));
    ASSERT_TRUE(test::WaitUntil([&] { return t.till->Acknowledged.contains(21); }));
    QThread::msleep(500);
    EXPECT_EQ(gateway.Received().size(), 1);
    EXPECT_TRUE(cardReplies().isEmpty()) << "no till hears of a reversal";
    ASSERT_TRUE(site_->Stop());
    EXPECT_TRUE(site_->Output().contains(QLatin1String("AuthNum: ABC123")));
    EXPECT_FALSE(site_->Output().contains(QLatin1String(kCard)));
    EXPECT_FALSE(Value("select count(*) from tblTips where CardNumber like '%" + QString::fromLatin1(kCard) + "%'").toBool());
}

INSTANTIATE_TEST_SUITE_P(Engines, CardReversalProgram,
                         ::testing::Values(TDatabaseEngine::SQLite, TDatabaseEngine::PostgreSQL),
                         [](const auto& info) { return info.param == TDatabaseEngine::SQLite ? "SQLite" : "PostgreSQL"; });

} // namespace
