// "Credit setup" in database mode on each engine: Edit > Credit cards asks for the clerk
// security logon (typed into the real form), the dialog lists the site's saleable system items,
// and QTest drives it; OK's approval delay becomes system option 172 with the till updates
// (type 27 for terminal 1, type 7 for every till) in the site database; Cancel changes nothing;
// the re-submission page sends one 0xF023 per unsent "CC Sync Data" reference to the card seam.

#include "app/ui_seams.h"
#include "core/data_files.h"
#include "core/settings_record.h"
#include "core/master_tables.h"
#include "core/program_entry.h"
#include "framework/application_manager.h"
#include "framework/message_manager.h"
#include "links/link_services.h"
#include "objects/sales/clerk.h"
#include "objects/sales/clerk_security.h"
#include "objects/sales/clerk_type.h"
#include "program_engine.h"
#include "requests/frm_credit.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "ui/frm_logon.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <mutex>

namespace bv {
namespace {

// The card path as the dialog's re-submission sees it: each request recorded, none run.
class TScriptedCards final : public ICardRequests, public TModule {
public:
    const char* Name() const override { return "scripted cards"; }
    void Init(TServiceRegistry& r) override { r.Provide<ICardRequests>(this); }
    QByteArray RunAndWait(const TCardRequestCall&) override { return {}; }
    bool StartRequest(const TCardRequestCall& call) override
    {
        std::lock_guard guard(lock_);
        calls_.push_back(call);
        return true;
    }
    std::vector<TCardRequestCall> Calls()
    {
        std::lock_guard guard(lock_);
        return calls_;
    }

private:
    std::mutex lock_;
    std::vector<TCardRequestCall> calls_;
};

class CreditSetupDatabaseProgram : public test::ProgramEngineTest {
protected:
    // Edit > Credit cards: the security logon as clerk 10, then `drive` on the dialog.
    void Open(TfrmMain& window, const std::function<void(TfrmCredit&)>& drive)
    {
        bool driven = false;
        auto* timer = new QTimer(qApp);
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* logon = qobject_cast<TfrmClerkSecurityLogon*>(modal); logon && logon->isVisible()) {
                logon->edtClerkID->clear();
                QTest::keyClicks(logon->edtClerkID, QStringLiteral("10"));
                logon->edtPassword->clear();
                QTest::keyClicks(logon->edtPassword, QStringLiteral("Card+Adm1n"));
                QTest::mouseClick(logon->btnLogon, Qt::LeftButton);
            } else if (auto* form = qobject_cast<TfrmCredit*>(modal); form && form->isVisible() && !driven) {
                driven = true;
                timer->stop();
                timer->deleteLater();
                drive(*form);
                if (form->isVisible())
                    form->reject();
            }
        });
        timer->start();
        QAction* item = window.MenuItem(QStringLiteral("CreditData2"));
        ASSERT_NE(item, nullptr);
        item->trigger();
        EXPECT_TRUE(driven);
        if (!driven)
            delete timer;
    }
    int Count(const QString& sql) { return Value(sql).toInt(); }
    static QStringList Items(const QComboBox* c)
    {
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
        return items;
    }
};

TEST_P(CreditSetupDatabaseProgram, EditCreditCardsInDatabaseMode)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(BV_SARNVELD), home_.File(QStringLiteral("Sarnveld.so"))));
    for (int till : {1, 2, 7})
        Run(QStringLiteral("insert into tblTill (ID, LogicalID, Description) values (%1, %1, 'Till %1')").arg(till));
    // The system items: the four card lines, the card-sync line (not saleable) and a product.
    Run("insert into tblStock (ID, PLU, Description, StockType, Saleable) values (1, 19500, 'Card number', 'O', 'Y'), "
        "(2, 19501, 'Card expiry', 'O', 'Y'), (3, 19502, 'Card authorisation', 'O', 'Y'), (4, 19503, 'Card tip', 'S', 'Y'), "
        "(5, 19798, 'CC Sync Data', 'O', 'N'), (6, 101, 'Lager', 'S', 'Y'), (7, 19600, 'Old recipe', 'R', 'Y')");
    Run("insert into tblSystemOption (ID, Value) values (172, '30'), (118, '6,4')");
    // Two sales of today holding card-sync lines: three lines, two references.
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    Run(QStringLiteral("insert into tblSale (ID, SaleNumber, SaleDate, TillID) values (1, 1, '%1', 3), (2, 2, '%1', 3)").arg(now));
    Run("insert into tblSaleItem (SaleID, StockID, StockPLU, StringData) values (1, 5, 19798, '1234560000700042'), "
        "(1, 6, 101, ''), (2, 5, 19798, '6543210000800043'), (2, 5, 19798, '1234560000700042')");

    OpenSettingsFiles();
    SystemSettings().DataMode = 1;
    OpenMasterTables();
    {
        TScriptedCards* cards = nullptr;
        std::vector<std::unique_ptr<TModule>> joining;
        joining.push_back(UserInterfaceModule());
        auto scripted = std::make_unique<TScriptedCards>();
        cards = scripted.get();
        joining.push_back(std::move(scripted));
        TProgram program(std::move(joining));
        program.Start();
        TShellSeams seams = program.Seams();
        TfrmMain window(seams);
        TShellRunner runner(window, seams);
        runner.FormCreate();
        window.LogonClerk();
        // The newer layer's boxes go to the scripted answers, not to its own modal forms.
        if (AppMgr)
            AppMgr->MessageManager().SetDisplay(std::make_shared<PlatformMessageDisplay>());
        {
            // Clerk 10, a card administrator (security level 3).
            TClerkType type;
            type.LogicalID = 10;
            type.Description = QStringLiteral("Office");
            type.Save();
            TClerk clerk;
            clerk.LogicalID = 10;
            clerk.FullName = QStringLiteral("Card admin");
            clerk.SetClerkType(&type);
            clerk.Save();
            TClerkSecurityHandler security;
            security.InitializeClerk(clerk);
            ASSERT_TRUE(security.SetNewPassword(QStringLiteral("Card+Adm1n")));
            ASSERT_TRUE(security.SetAccessLevel(3));
        }

        // The lists hold the saleable supplied and other items from 19000 on, disabled, each
        // on its fixed number; the delay comes from option 172.
        Open(window, [&](TfrmCredit& f) {
            f.grab().save(QDir::temp().filePath(QStringLiteral("bv_credit_setup_database.png")));
            const QStringList items{QStringLiteral("Card authorisation"), QStringLiteral("Card expiry"),
                                    QStringLiteral("Card number"), QStringLiteral("Card tip")};
            for (QComboBox* c : {f.cbxCard, f.cbxAuth, f.cbxExpiry, f.cbxTips}) {
                EXPECT_FALSE(c->isEnabled());
                QStringList got = Items(c);
                ASSERT_FALSE(got.isEmpty());
                EXPECT_EQ(got.takeLast(), QStringLiteral(" <None>"));
                got.sort();
                EXPECT_EQ(got, items);
            }
            EXPECT_EQ(f.cbxCard->currentText(), QStringLiteral("Card number"));
            EXPECT_EQ(f.cbxAuth->currentText(), QStringLiteral("Card authorisation"));
            EXPECT_EQ(f.cbxExpiry->currentText(), QStringLiteral("Card expiry"));
            EXPECT_EQ(f.cbxTips->currentText(), QStringLiteral("Card tip"));
            EXPECT_EQ(f.txtADelay->text(), QStringLiteral("30"));
            // Cancel after a change stores nothing.
            f.txtADelay->clear();
            QTest::keyClicks(f.txtADelay, QStringLiteral("99"));
            QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
        });
        EXPECT_EQ(Value("select Value from tblSystemOption where ID = 172").toString(), QStringLiteral("30"));
        EXPECT_EQ(Count("select count(*) from tblTillUpdate where UpdateTypeID in (7, 27)"), 0);

        // The merchant index alone adds no update; the delay adds type 27 for terminal 1 and a
        // system update for every till.
        Open(window, [&](TfrmCredit& f) {
            f.numMerchant->clear();
            QTest::keyClicks(f.numMerchant, QStringLiteral("4"));
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
            EXPECT_FALSE(f.isVisible());
        });
        EXPECT_EQ(Count("select count(*) from tblTillUpdate where UpdateTypeID in (7, 27)"), 0);
        Open(window, [&](TfrmCredit& f) {
            f.txtADelay->clear();
            QTest::keyClicks(f.txtADelay, QStringLiteral("45"));
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
            EXPECT_FALSE(f.isVisible());
        });
        EXPECT_EQ(Value("select Value from tblSystemOption where ID = 172").toString(), QStringLiteral("45"));
        EXPECT_EQ(Count("select count(*) from tblTillUpdate U join tblTill T on T.ID = U.TillID "
                        "where U.UpdateTypeID = 27 and T.LogicalID = 1"),
                  1);
        EXPECT_EQ(Count("select count(*) from tblTillUpdate where UpdateTypeID = 27"), 1);
        EXPECT_EQ(Count("select count(distinct TillID) from tblTillUpdate where UpdateTypeID = 7"), 3);

        // Shift held: one 0xF023 per reference not sent before, recorded; a second run sends none.
        const auto savedShift = TfrmCredit::ShiftHeld();
        TfrmCredit::ShiftHeld() = [] { return true; };
        for (int run = 0; run < 2; ++run) {
            if (run == 0)
                boxes_->Answer(IDYES);
            Open(window, [&](TfrmCredit& f) {
                EXPECT_TRUE(f.pgeCredit->isTabVisible(f.pgeCredit->indexOf(f.tabCCSync)));
                QTest::mouseClick(f.Button3, Qt::LeftButton);
                EXPECT_EQ(f.Resubmitted(), run == 0 ? 2 : 0);
            });
        }
        TfrmCredit::ShiftHeld() = savedShift;
        const auto calls = cards->Calls();
        ASSERT_EQ(calls.size(), 2u);
        QList<int> references;
        for (const TCardRequestCall& c : calls) {
            ASSERT_GE(c.Request.size(), 4);
            EXPECT_EQ(quint8(c.Request[0]) | quint8(c.Request[1]) << 8, 0xF023);
            references << (quint8(c.Request[2]) | quint8(c.Request[3]) << 8);
        }
        std::sort(references.begin(), references.end());
        EXPECT_EQ(references, (QList<int>{42, 43}));
        EXPECT_EQ(Count("select count(*) from tblCCResubmission"), 2);
        ASSERT_FALSE(boxes_->Boxes().empty());
        EXPECT_EQ(boxes_->Boxes().back().text, QStringLiteral("No card transactions to re-submit."));
        runner.FormDestroy();
    }
    ShutdownCore();
}

INSTANTIATE_TEST_SUITE_P(Engines, CreditSetupDatabaseProgram,
                         ::testing::Values(TDatabaseEngine::SQLite, TDatabaseEngine::PostgreSQL),
                         [](const auto& info) {
                             return std::string(info.param == TDatabaseEngine::SQLite ? "SQLite" : "PostgreSQL");
                         });

} // namespace
} // namespace bv
