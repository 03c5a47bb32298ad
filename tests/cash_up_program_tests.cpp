// Credit card maintenance in the program's window, file mode: Edit > Credit card maintenance asks
// for the card logon and opens the cash-up dialog; tips and takings typed there reach the local
// store, the commit hands the card tips to payment threads, and a sale's reprint reaches every
// printer of its till over the real Ethernet link of a simulated module.

#include "app/ui_seams.h"
#include "core/bits.h"
#include "core/data_files.h"
#include "core/dates.h"
#include "core/master_tables.h"
#include "core/numbers.h"
#include "core/program_entry.h"
#include "core/record_defaults.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "ecm_sim_module.h"
#include "forms/forms_module.h"
#include "forms/frm_cash_up.h"
#include "intake/sale_text.h"
#include "objects/password_hash.h"
#include "payments/payment_thread.h"
#include "payments/store_tip.h"
#include "platform/message_service.h"
#include "platform/registry.h"
#include "platform/text8.h"
#include "platform/threads.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "ui/frm_logon.h"
#include "ui/grid_director.h"
#include "ui/translate.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>

namespace bv {
namespace {

using sim::EcmSimModule;

const QByteArray kCard = "4761739001010010";

class CashUpProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        quint16 ecmPort = 0;
        {
            Registry reg(RegistryHive::Machine);
            ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
            const quint16 sitePort = test::FreeTcpPort();
            reg.WriteInteger(QStringLiteral("SiteLinkPort"), sitePort);
            do
                ecmPort = test::FreeTcpPort();
            while (ecmPort == sitePort);
            reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort);
            reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
        }
        previous_ = SetMessageService(boxes_);
        OpenSettingsFiles();
        OpenMasterTables();
        SystemSettings().UpdateSwitch = 0; // the tills' own downloads would mix with the texts awaited
        SetCoreNow(QDateTime(QDate::currentDate(), QTime(21, 30)));
        // Clerk type 3 opens no System area: no card data.
        ClerkTypeStruct type{};
        type.ID = 3;
        std::memset(type.Access, 1, sizeof type.Access);
        type.Access[0] = 0;
        ASSERT_TRUE(Tables().ClerkTypes->AddRecord(&type));
        AreaStruct area;
        InitLocationRecord(area);
        area.ID = 2;
        FormatLocationName(area);
        WriteField(area.ReceiptHeader, QStringLiteral("Main Bar\\0D"));
        WriteField(area.ReceiptTrailer, QStringLiteral("Thank you"));
        ASSERT_TRUE(Tables().Areas->AddRecord(&area));
        for (const auto& [id, name, category] : {std::tuple{5, "Burger", 3}, std::tuple{6, "Fries", 4}}) {
            ProdStruct p{};
            p.Reset();
            p.ID = quint16(id);
            WriteField(p.Name, 20, QString::fromLatin1(name));
            p.Category = quint16(category);
            ASSERT_TRUE(Tables().Products->AddRecord(&p));
        }
        // Till 7: a receipt printer on port 1, a journal printer of all categories on port 2, one
        // of category 4 only on port 3, and its receipts routed to till 8's port 1 and to till 9,
        // which stays off line.
        TillStruct bar{};
        bar.Number = 7;
        bar.Type = 1;
        bar.LocationID = 2;
        WriteField(bar.Name, QStringLiteral("Bar-1"));
        bar.Ports[0].PortNumber = 1;
        bar.Ports[0].Kind = 1;
        SetFlagBit(3, bar.Ports[0].Categories);
        SetFlagBit(4, bar.Ports[0].Categories);
        bar.Ports[1].PortNumber = 2;
        bar.Ports[1].Kind = 9;
        SetFlagBit(0, bar.Ports[1].Categories);
        bar.Ports[2].PortNumber = 3;
        bar.Ports[2].Kind = 9;
        SetFlagBit(4, bar.Ports[2].Categories);
        bar.Ports[3].PortNumber = 5;
        bar.Ports[3].Kind = 8 | (1 << 16) | (1 << 24);
        SetFlagBit(0, bar.Ports[3].Categories);
        bar.Ports[4].PortNumber = 6;
        bar.Ports[4].Kind = 9 | (1 << 16) | (1 << 24);
        bar.PaymentRequestSeq = 40;
        TillStruct kitchen{};
        kitchen.Number = 8;
        kitchen.Type = 1;
        kitchen.LocationID = 2;
        WriteField(kitchen.Name, QStringLiteral("Kitchen"));
        kitchen.Ports[0].PortNumber = 1;
        kitchen.Ports[0].Kind = 1;
        TillStruct office = kitchen;
        office.Number = 9;
        WriteField(office.Name, QStringLiteral("Office"));
        for (TillStruct* t : {&bar, &kitchen, &office})
            ASSERT_TRUE(Tables().Terminals->AddRecord(t));

        std::vector<std::unique_ptr<TModule>> joining;
        joining.push_back(UserInterfaceModule());
        joining.push_back(FormsModule());
        program_ = std::make_unique<TProgram>(std::move(joining));
        program_->Start();
        seams_ = program_->Seams();
        window_ = std::make_unique<TfrmMain>(seams_);
        runner_ = std::make_unique<TShellRunner>(*window_, seams_);
        runner_->FormCreate();
        window_->LogonClerk();
        ASSERT_TRUE(module_.Connect(ecmPort));
        module_.Register();
        ASSERT_TRUE(test::WaitUntil([&] { return !module_.Frames.isEmpty(); }, std::chrono::seconds(5)));
        module_.DeviceUp(7);
        module_.DeviceUp(8);
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(300));

        Sql(QStringLiteral("INSERT INTO Clerks (ID, Name, Type, Password) VALUES (10, 'Sys', 0, 42), (7, 'Ann', 3, 1234)"));
        ASSERT_TRUE(WriteLocalClerkCode(QStringLiteral("Kestrum32DB"), 10, QStringLiteral("42")));
        ASSERT_TRUE(WriteLocalClerkCode(QStringLiteral("Kestrum32DB"), 7, QStringLiteral("1234")));
    }
    void TearDown() override
    {
        module_.Disconnect();
        if (runner_)
            runner_->FormDestroy();
        runner_.reset();
        window_.reset();
        program_.reset();
        SetCoreNow({});
        ShutdownCore();
        SetMessageService(previous_);
    }

    static QSqlDatabase Store() { return QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false); }
    static void Sql(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(Store());
        ASSERT_TRUE(q.prepare(sql)) << sql.toStdString();
        for (const QVariant& v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString();
    }
    static QVariant Value(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(Store());
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        return q.exec() && q.next() ? q.value(0) : QVariant();
    }
    static QString Today(const char* time) { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd ")) + QLatin1String(time); }
    // A card tip as the approval store leaves it: number masked, number and expiry enciphered.
    static int AddCardTip(int auth, int till, int ref, int tip)
    {
        Sql(QStringLiteral("INSERT INTO tblTips (DateTime, State, RefID, TillID, LocationID, ClerkID, CardNumber, "
                           "ExpiryString, Authorisation, SaleTotal, Tendered, TaxTotal, TipAmount, PriorAuthAmount, "
                           "TipType, TableID, StringAuthorisation) VALUES (?, 0, ?, ?, 2, 10, ?, '', ?, 2500, 2500, "
                           "200, ?, 0, 0, 3, ?)"),
            {Today("20:00:00"), ref, till, MaskCardNumber(QString::fromLatin1(kCard)), auth, tip,
             QStringLiteral("%1").arg(auth, 6, 10, QLatin1Char('0'))});
        const int id = Value(QStringLiteral("SELECT max(ID) FROM tblTips")).toInt();
        const QByteArray key = LocalCardKey(QStringLiteral("Kestrum32DB"));
        Sql(QStringLiteral("UPDATE tblTips SET CardNumberEncrypted = ?, ExpiryEncrypted = ? WHERE ID = ?"),
            {SealCardValue(key, kCard, id), SealCardValue(key, "1228", id), id});
        return id;
    }

    // Edit > Credit card maintenance: the card logon answered with `clerk`/`code`, then `drive`
    // on the dialog when it opens.
    bool OpenCashUp(const QString& clerk, const QString& code, const std::function<void(TfrmCashUp&)>& drive)
    {
        bool driven = false;
        int logonTicks = 0;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* logon = qobject_cast<TfrmVMRLogon*>(modal); logon && logon->isVisible()) {
                // Typed once; a form still open a while later is cancelled.
                if (logonTicks++ == 0) {
                    logon->chkName->setChecked(false);
                    logon->nedID->clear(); // the form offers the last clerk
                    QTest::keyClicks(logon->nedID, clerk);
                    logon->nedPassword->clear();
                    QTest::keyClicks(logon->nedPassword, code);
                    QTest::mouseClick(logon->btnUpgrade, Qt::LeftButton);
                } else if (logonTicks > 100) {
                    ADD_FAILURE() << "the card logon stayed open";
                    logon->oxButton1->click();
                }
            } else if (auto* form = qobject_cast<TfrmCashUp*>(modal); form && !driven) {
                driven = true;
                drive(*form);
                if (form->isVisible())
                    form->close();
            }
        });
        timer.start();
        window_->MenuItem(QStringLiteral("CashUp12"))->trigger();
        return driven;
    }

    // Types into a cell of a grid as a user does.
    static void TypeCell(TDevExQuantumGridDirector* grid, int row, const QString& column, const QString& text)
    {
        QTableView* view = grid->GridView();
        int c = 0;
        while (grid->FieldNameByIndex(c) != column)
            ++c;
        const QModelIndex index = view->model()->index(row, c);
        view->setCurrentIndex(index);
        view->edit(index);
        QWidget* editor = nullptr;
        for (QWidget* w : view->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                editor = w;
        ASSERT_NE(editor, nullptr);
        if (auto* box = qobject_cast<QAbstractSpinBox*>(editor)) {
            box->selectAll();
            QTest::keyClicks(editor, text);
        } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            combo->setCurrentIndex(combo->findText(text));
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->selectAll();
            QTest::keyClicks(editor, text);
        }
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    static void Grab(QWidget& w, const QString& name)
    {
        const QByteArray folder = qgetenv("BV_GRAB_DIR");
        if (!folder.isEmpty())
            w.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
    }
    QByteArray Journal() const
    {
        QByteArray journal;
        for (const QString& name : QDir(home_.Path()).entryList({QStringLiteral("*.zad")}, QDir::Files)) {
            QFile f(home_.File(name));
            if (f.open(QIODevice::ReadOnly))
                journal += f.readAll();
        }
        return journal;
    }

    std::shared_ptr<ScriptedMessageService> boxes_ = std::make_shared<ScriptedMessageService>();
    std::shared_ptr<MessageService> previous_;
    test::TempHome home_;
    std::unique_ptr<TProgram> program_;
    TShellSeams seams_;
    std::unique_ptr<TfrmMain> window_;
    std::unique_ptr<TShellRunner> runner_;
    EcmSimModule module_{3007};
};

TEST_F(CashUpProgram, TheCardLogonOpensTheDialogAndOKStoresTipsAndTakings)
{
    const int card = AddCardTip(123, 7, 56, -100000100);
    Sql(QStringLiteral("INSERT INTO tblTips (DateTime, State, TipType, TipAmount, ClerkID) VALUES (?, 1, 1, 300, 7)"),
        {Today("12:00:00")});
    const int cash = Value(QStringLiteral("SELECT max(ID) FROM tblTips")).toInt();
    Sql(QStringLiteral("INSERT INTO tblTakings (DateTime, TillID, LocationID, ClerkID, Takings, SaleID) VALUES (?, 7, 2, 7, 1000, 0)"),
        {Today("13:00:00")});

    // A clerk without card rights is refused.
    EXPECT_FALSE(OpenCashUp(QStringLiteral("7"), QStringLiteral("1234"), [](TfrmCashUp&) {}));
    ASSERT_FALSE(boxes_->Boxes().empty());
    EXPECT_EQ(boxes_->Boxes().back().text, QStringLiteral("Administrator rights required!"));

    EXPECT_TRUE(OpenCashUp(QStringLiteral("10"), QStringLiteral("42"), [&](TfrmCashUp& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Credit card maintanance"));
        EXPECT_TRUE(f.btnDelete->isVisible()) << "a System-area clerk may delete";
        ASSERT_EQ(f.ShownTips().size(), 2u);
        Grab(f, QStringLiteral("cash_up_tips"));
        // The card tip's amount, typed; the cash tip deleted.
        const int cardRow = f.ShownTips()[0]->ID == card ? 0 : 1;
        TypeCell(f.TipsGrid(), cardRow, QStringLiteral("ggTips_Tip"), QStringLiteral("0.29"));
        f.TipsGrid()->GridView()->setCurrentIndex(f.TipsGrid()->GridView()->model()->index(1 - cardRow, 0));
        QTest::mouseClick(f.btnDelete, Qt::LeftButton);
        // The takings: 12.34 with another clerk.
        f.pgeCashUp->setCurrentWidget(f.TabSheet2);
        Grab(f, QStringLiteral("cash_up_takings"));
        ASSERT_EQ(f.ShownTakings().size(), 1u);
        TypeCell(f.TakingsGrid(), 0, QStringLiteral("ggTakings_Takings"), QStringLiteral("12.34"));
        TypeCell(f.TakingsGrid(), 0, QStringLiteral("ggTakings_Clerk"), QStringLiteral("Sys"));
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    }));
    EXPECT_EQ(Value(QStringLiteral("SELECT TipAmount FROM tblTips WHERE ID = ?"), {card}).toInt(), 29);
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM tblTips WHERE ID = ?"), {cash}).toInt(), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT Takings FROM tblTakings")).toInt(), 1234);
    EXPECT_EQ(Value(QStringLiteral("SELECT ClerkID FROM tblTakings")).toInt(), 10);
    EXPECT_TRUE(Journal().contains(QStringLiteral("Cash-up: clerk 10 deleted tip row %1").arg(cash).toLatin1()));

    // The commit: no provider stage here serves tips, so the refused tip stays pending.
    boxes_->Answer(IDYES);
    EXPECT_TRUE(OpenCashUp(QStringLiteral("10"), QStringLiteral("42"), [&](TfrmCashUp& f) {
        ASSERT_EQ(f.ShownTips().size(), 1u);
        QTest::mouseClick(f.Button3, Qt::LeftButton);
        EXPECT_TRUE(test::WaitUntil([&] { return f.Button3->isEnabled(); }, std::chrono::seconds(10)));
        EXPECT_EQ(f.ShownTips().size(), 1u);
    }));
    test::WaitUntil([] { return fTrans_Thread_Call::LiveCount() == 0; }, std::chrono::seconds(5));
    EXPECT_EQ(Value(QStringLiteral("SELECT State FROM tblTips WHERE ID = ?"), {card}).toInt(), 0);
    TillStruct* bar = nullptr;
    ASSERT_TRUE(FindTerminalRecord(bar, 7, Tables().Terminals));
    EXPECT_EQ(bar->PaymentRequestSeq, 41) << "the till's request counter, as the dispatcher counts";

    // The card number is nowhere in clear: journals, logs, the local store.
    runner_->FormDestroy();
    runner_.reset();
    QDirIterator files(home_.Path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile f(files.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(kCard)) << f.fileName().toStdString();
    }
}

TEST_F(CashUpProgram, AReprintReachesEveryPrinterOfTheTillOverTheLink)
{
    Sql(QStringLiteral("INSERT INTO tblSaleHeader (DateTime, SaleID, TillID, LocationID, ClerkID) VALUES (?, 55, 7, 2, 10)"),
        {Today("19:45:00")});
    const int sale = Value(QStringLiteral("SELECT max(ID) FROM tblSaleHeader")).toInt();
    Sql(QStringLiteral("INSERT INTO tblSaleItems (SaleID, PLU, Quantity, LinePrice, PriceLevel, StringPLU) VALUES "
                       "(?, 5, 2, 1000, 1, ''), (?, 20006, 1, 300, 1, ''), (?, 6, 1, 300, 1, '')"),
        {sale, sale, sale});
    Sql(QStringLiteral("INSERT INTO tblSaleMedia (SaleID, MediaID, Amount) VALUES (?, 65496, -500), (?, 1, -1600)"),
        {sale, sale});
    const qsizetype before = module_.Frames.size();
    EXPECT_TRUE(OpenCashUp(QStringLiteral("10"), QStringLiteral("42"), [&](TfrmCashUp& f) {
        f.pgeCashUp->setCurrentWidget(f.tabSales);
        ASSERT_EQ(f.SaleHeaders().size(), 1u);
        EXPECT_FALSE(f.btnPrint->isEnabled());
        f.SaleHeaderGrid()->GridView()->setCurrentIndex(f.SaleHeaderGrid()->GridView()->model()->index(0, 0));
        Grab(f, QStringLiteral("cash_up_sales"));
        QTest::mouseClick(f.btnPrint, Qt::LeftButton);
    }));
    test::WaitUntil([&] { return module_.Frames.size() >= before + 4; }, std::chrono::seconds(5));
    test::WaitUntil([] { return false; }, std::chrono::milliseconds(400));

    // Built by hand.
    auto line = [](const char* name, double amount) {
        char b[128];
        std::snprintf(b, sizeof b, "%7s%-16s%9s\r\n", "", name, ToWin1252(CurrencyText(amount)).constData());
        return QByteArray(b);
    };
    auto head = [](const char* to) {
        return "----------------------------------------\r\nSOFTWARE REPRINT                        \r\n\r\n"
               "From: Bar-1\r\nTo: " + QByteArray(to) + "\r\nGenerated: " +
               ToWin1252(QLocale::system().toString(CoreNow(), QLocale::ShortFormat)) +
               "\r\n----------------------------------------\r\n";
    };
    const QByteArray totals = "\r\n" + line("Subtotal", 16.0) + line(ToWin1252(MediaNameText(65496)).constData(), 5.0) +
                              "\r\n" + line("Subtotal", 16.0) + line(ToWin1252(MediaNameText(1)).constData(), 16.0);
    const QByteArray receipt = head("Bar-1") + "Main Bar\x0D\r\n" + line("Burger", 10.0) + line("Fries", 3.0) + totals +
                               "Thank you\r\n";
    const QByteArray journal = head("Bar-1") + line("Burger", 10.0) + line("Fries", 3.0) + line("Fries", 3.0) + totals +
                               "Thank you\r\n";
    const QByteArray shortJournal = head("Bar-1") + "  1 Fries\r\n" + "Thank you\r\n";
    const QByteArray remote = head("Kitchen") + "Main Bar\x0D\r\n" + line("Burger", 10.0) + line("Fries", 3.0) +
                              line("Fries", 3.0) + totals + "Thank you\r\n";

    // What each printer got: the texts of its kind, in order, joined.
    QMap<std::pair<qint32, int>, QByteArray> got;
    for (auto i = before; i < module_.Frames.size(); ++i) {
        const sim::SimFrame& fr = module_.Frames[i];
        if (fr.Payload.size() >= 2 && fr.Payload[0] == 'D')
            got[{fr.TillID, int(quint8(fr.Payload[1]))}] += fr.Payload.mid(2);
    }
    EXPECT_EQ(got.value({7, 2}), receipt);
    EXPECT_EQ(got.value({7, 3}), journal);
    EXPECT_EQ(got.value({7, 4}), shortJournal);
    EXPECT_EQ(got.value({8, 2}), remote);
    EXPECT_EQ(got.size(), 4) << "till 9 is off line";
}

} // namespace
} // namespace bv
