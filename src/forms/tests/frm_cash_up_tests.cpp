// The cash-up dialog on its own: tips, their commit through payment threads, takings, the sales
// lookup and the reprint texts; the minor alert window and the palette cells.

#include "cash_up_fixture.h"
#include "core/bits.h"
#include "core/numbers.h"
#include "core/registry_helpers.h"
#include "intake/sale_text.h"
#include "forms/forms_module.h"
#include "forms/frm_minor_error.h"
#include "requests/ta_report.h"
#include "payments/payment_thread.h"
#include "payments/store_tip.h"
#include "platform/service_registry.h"
#include "requests/table_rows.h"
#include "platform/threads.h"
#include "ui/attached_data.h"
#include "ui/color_palette.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLocale>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

namespace bv::test {
namespace {

void Serve()
{
    ServeMainThreadCalls();
    QCoreApplication::processEvents();
}

template <class Pred>
bool WaitFor(Pred done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        Serve();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(CashUpRows, AmountsRoundDecimallyToCents)
{
    const std::pair<double, qint64> cases[] = {{0.29, 29}, {12.34, 1234}, {1.005, 101}, {-0.29, -29},
                                              {0.0, 0},   {2.675, 268},   {1000000.1, 100000010}};
    for (const auto& [amount, cents] : cases)
        EXPECT_EQ(CentsOf(amount), cents) << amount;
}

TEST(CashUpRows, TipRequestCarriesKeyTotalsAndCard)
{
    TipsStruct tip;
    tip.Authorisation = 123;
    tip.TillID = 4;
    tip.RefID = 56;
    tip.ClerkID = 3;
    tip.TableID = 7;
    tip.TipAmount = 450;
    tip.TaxTotal = 200;
    tip.SaleTotal = 2500;
    const TillRequestStruct r = TipCommitRequest(tip, kTestCard, "1228");
    EXPECT_EQ(r.Bytes[0], 0x09);
    EXPECT_EQ(r.Bytes[1], 0xF0);
    EXPECT_EQ(r.Word(2), 56);
    EXPECT_EQ(r.Word(4), 3);
    EXPECT_EQ(r.Word(6), 7);
    EXPECT_EQ(r.Long(8), 0);
    EXPECT_EQ(r.Long(12), 450);
    EXPECT_EQ(r.Long(16), 200);
    EXPECT_EQ(r.Text(20, 16), kTestCard);
    EXPECT_EQ(r.Text(36, 16), QByteArray("1228"));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(r.Bytes + 52), 16), QByteArray("0001230000400056"));
    EXPECT_EQ(r.Long(68), 2500);
    for (int i = 72; i < kTillRequestSize; ++i)
        ASSERT_EQ(r.Bytes[i], 0) << i;
    // Wider numbers stay within the 16 characters of the key.
    EXPECT_EQ(TipKey(1234567, 4, 56), QByteArray("1234567000040005"));
}

TEST(CashUpRows, SeatTextIsMatchedLiterally)
{
    EXPECT_EQ(ContainsPattern(QStringLiteral("5%")), QStringLiteral("%5\\%%"));
    EXPECT_EQ(ContainsPattern(QStringLiteral("a_b\\")), QStringLiteral("%a\\_b\\\\%"));
    const SaleItemData voided = SaleItemOf(20005, 1, 250, 2, QStringLiteral("0123456789abcdefXYZ"));
    EXPECT_EQ(voided.PLU, 5);
    EXPECT_EQ(voided.IsVoid, 1);
    EXPECT_DOUBLE_EQ(voided.LinePrice, 2.5);
    EXPECT_EQ(voided.StringPLU, QStringLiteral("0123456789abcdef"));
    EXPECT_EQ(SaleItemOf(20000, 1, 0, 0, {}).IsVoid, 0);
}

TEST(CashUpRows, ReprintPiecesFitATextMessageAndKeepEscapesWhole)
{
    const QByteArray text(600, 'a');
    std::vector<int> sizes;
    for (const QByteArray& piece : ReprintPieces(text, 253))
        sizes.push_back(int(piece.size()));
    EXPECT_EQ(sizes, (std::vector<int>{253, 253, 94}));
    // An escape at the edge goes whole into the next piece; it counts as the one byte it becomes.
    const QByteArray escaped = QByteArray(252, 'b') + "\\1B" + "cc";
    const auto pieces = ReprintPieces(escaped, 253);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], QByteArray(252, 'b') + "\\1B");
    EXPECT_EQ(pieces[1], QByteArray("cc"));
    EXPECT_EQ(ReprintPieces(QByteArray(252, 'b') + "c\\1B", 253)[1], QByteArray("\\1B"));
}

TEST(Palette, CellsContainTheirHalfOpenSquare)
{
    const ColorCellStruct cell(15, 30, 30, 45, 0x0000FF, 31);
    EXPECT_TRUE(cell.Contains(15, 30));
    EXPECT_TRUE(cell.Contains(29, 44));
    EXPECT_FALSE(cell.Contains(30, 30));
    EXPECT_FALSE(cell.Contains(15, 45));
    EXPECT_EQ(cell.GetColor(), 0x0000FF);
    EXPECT_EQ(cell.GetIndex(), 31);
    EXPECT_EQ(ColorCellStruct().GetIndex(), 0);

    std::array<quint32, 256> colours{};
    for (int i = 0; i < 256; ++i)
        colours[std::size_t(i)] = quint32(i * 3);
    FillColorPalette(colours);
    // Column 1, row 2: element 18, palette number 33, square 15,30-30,45.
    const ColorCellStruct& c = ColorPalette()[18];
    EXPECT_EQ(c.GetIndex(), 33);
    EXPECT_EQ(c.GetColor(), 99);
    EXPECT_EQ(std::make_tuple(c.Left, c.Top, c.Right, c.Bottom), std::make_tuple(15, 30, 30, 45));
    EXPECT_EQ(&PaletteCell(33), &c);
    ASSERT_NE(PaletteCellAt(29, 44), nullptr);
    EXPECT_EQ(PaletteCellAt(29, 44)->GetIndex(), 33);
    EXPECT_EQ(PaletteCellAt(240, 0), nullptr);
}

TEST(MinorAlert, AlertsCollectInOrderUntilClosed)
{
    TempHome home;
    ShowMinorError(QStringLiteral("first alert\n"));
    std::thread worker([] { ShowMinorError(QStringLiteral("second alert\n")); });
    worker.join();
    ASSERT_TRUE(WaitFor([] { return MinorErrorWindow() && MinorErrorWindow()->isVisible() &&
                                    MinorErrorWindow()->Memo1->toPlainText().contains(QStringLiteral("second")); }));
    TfrmMinorError* w = MinorErrorWindow();
    EXPECT_EQ(w->Memo1->toPlainText(), QStringLiteral("first alert\nsecond alert\n"));
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(w->cmbCancel->isVisible());
    if (!qEnvironmentVariableIsEmpty("BV_GRAB_DIR"))
        w->grab().save(QString::fromLocal8Bit(qgetenv("BV_GRAB_DIR")) + QStringLiteral("/minor_alert.png"));
    QTest::mouseClick(w->cmbOK, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    ShowMinorError(QStringLiteral("third alert"));
    ASSERT_TRUE(WaitFor([w] { return w->isVisible(); }));
    EXPECT_EQ(MinorErrorWindow(), w) << "one window for the program's run";
    EXPECT_EQ(w->Memo1->toPlainText(), QStringLiteral("third alert"));
    DestroyMinorErrorWindow();
    EXPECT_EQ(MinorErrorWindow(), nullptr);
}

TEST(MinorAlert, TheFormsModuleGivesTheReportItsWindow)
{
    TempHome home;
    TServiceRegistry registry;
    FormsModule()->Init(registry);
    IMinorAlerts* alerts = registry.Get<IMinorAlerts>();
    ASSERT_TRUE(alerts);
    // As the report's thread calls it.
    std::thread report([alerts] { alerts->ShowMinorAlert(QStringLiteral("Young Pat(#9)")); });
    report.join();
    ASSERT_TRUE(WaitFor([] { return MinorErrorWindow() && MinorErrorWindow()->isVisible(); }));
    EXPECT_EQ(MinorErrorWindow()->Memo1->toPlainText(), QStringLiteral("Young Pat(#9)"));
    DestroyMinorErrorWindow();
}

// ---- Tips ----

TEST_F(CashUpForm, TipsOfTheDayAndOpenCardTipsAreEditedAndSaved)
{
    const QDate today = QDate::currentDate();
    const QDate before = today.addDays(-3);
    const int cashToday = AddTip(Day(today), 1, 1, 500, 0, 0, 0, 3);
    const int cardOld = AddTip(Day(before), 0, 0, kNoTip, 123, 4, 56, 8);
    AddTip(Day(before), 1, 1, 700);                 // another day's cash tip
    AddTip(Day(today), 0, 1, 300, 124, 4, 57);      // a card tip already committed
    const int cashBefore = AddTip(Day(before, "23:59:59"), 1, 1, 100);
    Exec(QStringLiteral("INSERT INTO Clerks (ID, Name, Type, Password) VALUES (0, 'Nobody', 1, 0)"));

    TfrmCashUp& f = Open();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Credit card maintanance"));
    EXPECT_FALSE(f.cmbCancel->isEnabled());
    EXPECT_EQ(f.dedLoadedDate->date(), today);
    ASSERT_EQ(f.ShownTips().size(), 2u);
    EXPECT_EQ(f.ShownTips()[0]->ID, cashToday);
    EXPECT_EQ(f.ShownTips()[1]->ID, cardOld);
    // The shown cells: type, clerk, the empty tip of a card tip not entered, the card masked.
    EXPECT_EQ(f.GetTipValue(0, QStringLiteral("ggTips_Type")).toString(), QStringLiteral("Cash"));
    EXPECT_EQ(f.GetTipValue(0, QStringLiteral("ggTips_Clerk")).toString(), QStringLiteral("Ann"));
    EXPECT_EQ(f.TipsGrid()->FieldByName(QStringLiteral("ggTips_Clerk"))->ComboItems,
              (QStringList{QStringLiteral(" <None>"), QStringLiteral("Ann"), QStringLiteral("Bob")}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Clerks WHERE ID = 0")).toInt(), 1) << "a clerk list deletes nothing";
    EXPECT_EQ(f.GetTipValue(1, QStringLiteral("ggTips_Type")).toString(), QStringLiteral("CC"));
    EXPECT_EQ(f.GetTipValue(1, QStringLiteral("ggTips_Tip")).toString(), QString());
    EXPECT_EQ(f.GetTipValue(0, QStringLiteral("ggTips_Tip")).toString(), TDevExQuantumGridDirector::CurrencySymbol() + QStringLiteral("5.00"));
    EXPECT_EQ(f.GetTipValue(1, QStringLiteral("ggTips_Auth")).toString(), QStringLiteral("123"));
    EXPECT_EQ(f.GetTipValue(1, QStringLiteral("ggTips_Card")).toString(), QStringLiteral("476173******0010"));
    EXPECT_EQ(f.TipsGrid()->ContentStyle(0, 0), &f.TipsGrid()->styleDisabledDark) << "cash rows grey";
    EXPECT_NE(f.TipsGrid()->ContentStyle(1, 0), &f.TipsGrid()->styleDisabledDark);

    EditCell(f.TipsGrid(), 1, QStringLiteral("ggTips_Tip"), QStringLiteral("0.29"));
    EditCell(f.TipsGrid(), 1, QStringLiteral("ggTips_Clerk"), QStringLiteral("Ann")); // a card row's clerk stays
    EditCell(f.TipsGrid(), 0, QStringLiteral("ggTips_Clerk"), QStringLiteral("Bob"));
    // A change of the date saves the day left, then shows the other day.
    f.dedLoadedDate->setDate(before);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT TipAmount FROM tblTips WHERE ID = ?"), {cardOld}).toInt(), 29);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ClerkID FROM tblTips WHERE ID = ?"), {cardOld}).toInt(), 8);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ClerkID FROM tblTips WHERE ID = ?"), {cashToday}).toInt(), 8);
    ASSERT_EQ(f.ShownTips().size(), 3u);
    EXPECT_EQ(f.ShownTips()[0]->ID, cardOld);
    EXPECT_EQ(f.ShownTips()[2]->ID, cashBefore) << "the day's last second counts";

    // Add: a cash tip of the shown day in state 1 with everything 0.
    QTest::mouseClick(f.JvXPButton2, Qt::LeftButton);
    ASSERT_EQ(f.ShownTips().size(), 4u);
    QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    QSqlQuery q(Store());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT State, TipType, TipAmount, ClerkID, DateTime FROM tblTips ORDER BY ID DESC")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toInt(), 0);
    EXPECT_EQ(q.value(3).toInt(), 0);
    EXPECT_TRUE(q.value(4).toString().startsWith(before.toString(Qt::ISODate)));
    EXPECT_FALSE(f.isVisible());
}

TEST_F(CashUpForm, DeleteNeedsTheRightAndOnlyOKDeletes)
{
    const QDate today = QDate::currentDate();
    const int a = AddTip(Day(today), 1, 1, 500);
    AddTip(Day(today), 1, 1, 600);
    {
        TfrmCashUp& f = Open(false);
        EXPECT_FALSE(f.btnDelete->isVisible());
        EXPECT_FALSE(f.btnTakingsDel->isVisible());
        Focus(f.TipsGrid(), 0);
        f.btnDeleteClick();
        EXPECT_EQ(f.ShownTips().size(), 2u);
    }
    TfrmCashUp& f = Open(true);
    EXPECT_TRUE(f.btnDelete->isVisible());
    Focus(f.TipsGrid(), 0);
    QTest::mouseClick(f.btnDelete, Qt::LeftButton);
    EXPECT_EQ(f.ShownTips().size(), 1u);
    f.close(); // closing keeps the row
    form_.reset();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM tblTips")).toInt(), 2);
    TfrmCashUp& g = Open(true);
    Focus(g.TipsGrid(), 0);
    QTest::mouseClick(g.btnDelete, Qt::LeftButton);
    QTest::mouseClick(g.cmbOK, Qt::LeftButton);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM tblTips WHERE ID = ?"), {a}).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM tblTips")).toInt(), 1);
    EXPECT_TRUE(JournalText().contains(QStringLiteral("Cash-up: clerk 42 deleted tip row %1").arg(a)));
}

TEST_F(CashUpForm, AFailedSaveIsShownAndKeepsTheDialogOpen)
{
    const int id = AddTip(Day(QDate::currentDate()), 1, 1, 500);
    TfrmCashUp& f = Open();
    EditCell(f.TipsGrid(), 0, QStringLiteral("ggTips_Tip"), QStringLiteral("7.5"));
    Exec(QStringLiteral("CREATE TRIGGER no_tips BEFORE UPDATE ON tblTips BEGIN SELECT RAISE(ABORT, 'store refused'); END"));
    QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible());
    ASSERT_FALSE(boxes_->Boxes().empty());
    EXPECT_TRUE(boxes_->Boxes().back().text.contains(QStringLiteral("store refused")));
    Exec(QStringLiteral("DROP TRIGGER no_tips"));
    QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT TipAmount FROM tblTips WHERE ID = ?"), {id}).toInt(), 750);
}

// ---- Commit ----

// A provider stage for tip commits: holds each request until the test lets it answer, then
// stores the reply through the thread's store callback as a provider does.
class TTipStage : public IPaymentStages {
public:
    const quint8* ApprovalProgramStep(fTrans_Thread_Call& t) override { return Answer(t); }
    const quint8* ProviderDispatch(fTrans_Thread_Call& t) override { return Answer(t); }
    const quint8* Answer(fTrans_Thread_Call& t)
    {
        std::unique_lock lock(mutex);
        requests.push_back(t.Request);
        ++running;
        gate.wait(lock, [&] { return released > 0 || open; });
        if (!open)
            --released;
        lock.unlock();
        t.ReplyReference = t.Request.Word(2);
        std::memcpy(t.Approval.Bytes + 37, t.Request.Bytes + 52, 16);
        t.AddApprovalToList();
        lock.lock();
        --running;
        return t.Approval.Bytes;
    }
    void Release(int n)
    {
        std::lock_guard lock(mutex);
        released += n;
        gate.notify_all();
    }
    void Open()
    {
        std::lock_guard lock(mutex);
        open = true;
        gate.notify_all();
    }
    int Requests()
    {
        std::lock_guard lock(mutex);
        return int(requests.size());
    }
    int Running()
    {
        std::lock_guard lock(mutex);
        return running;
    }

    std::mutex mutex;
    std::condition_variable gate;
    std::vector<TillRequestStruct> requests;
    int released = 0;
    int running = 0;
    bool open = false;
};

TEST_F(CashUpForm, SevenTipsCommitFiveAtATimeEachOnce)
{
    TTipStage stage;
    TProvided<IPaymentStages> provided(&stage);
    // As the forms' module provides it: stored replies take their rows off the open window.
    TProvided<ICashUpWindow> window(&OpenCashUpWindow());
    AddTerminal(4, 0);
    Terminal(4)->PaymentRequestSeq = 77;
    const QDate today = QDate::currentDate();
    std::vector<int> ids;
    for (int i = 0; i < 7; ++i)
        ids.push_back(AddTip(Day(today.addDays(-1)), 0, 0, 450 + i, 123 + i, 4, 56 + i, 3));
    AddTip(Day(today), 0, 0, kNoTip, 300, 4, 90); // no tip entered: never sent

    TfrmCashUp& f = Open();
    ASSERT_EQ(f.ShownTips().size(), 8u);
    boxes_->Answer(IDYES);
    QTest::mouseClick(f.Button3, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return stage.Requests() == 5; }));
    EXPECT_EQ(f.PendingCommits(), 2);
    EXPECT_FALSE(f.Button3->isEnabled());
    EXPECT_FALSE(f.dedLoadedDate->isEnabled());
    // A second press while they run sends nothing more.
    f.CommitCardTips();
    EXPECT_EQ(Terminal(4)->PaymentRequestSeq, 82) << "one sequence number per request";

    stage.Release(2);
    ASSERT_TRUE(WaitFor([&] { return stage.Requests() == 7; }));
    stage.Open();
    ASSERT_TRUE(WaitFor([&] { return fTrans_Thread_Call::LiveCount() == 0 && f.Button3->isEnabled(); }));
    EXPECT_EQ(stage.Requests(), 7);
    EXPECT_EQ(Terminal(4)->PaymentRequestSeq, 84);
    // Each tip once, and the first as built: key, totals, the deciphered number.
    std::set<QByteArray> keys;
    for (const TillRequestStruct& r : stage.requests)
        keys.insert(QByteArray(reinterpret_cast<const char*>(r.Bytes + 52), 16));
    EXPECT_EQ(keys.size(), 7u);
    EXPECT_TRUE(keys.count("0001230000400056"));
    const TillRequestStruct* firstPtr = nullptr;
    for (const TillRequestStruct& r : stage.requests)
        if (r.Word(2) == 56)
            firstPtr = &r;
    ASSERT_NE(firstPtr, nullptr);
    const TillRequestStruct& first = *firstPtr;
    EXPECT_EQ(first.Mode(), 0xF009);
    EXPECT_EQ(first.Long(12), 450);
    EXPECT_EQ(first.Long(16), 200);
    EXPECT_EQ(first.Long(68), 2500);
    EXPECT_EQ(first.Text(20, 16), kTestCard);
    // Answered tips leave the grid and the store has them in state 1.
    ASSERT_EQ(f.ShownTips().size(), 1u);
    EXPECT_EQ(f.ShownTips()[0]->TipAmount, kNoTip);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM tblTips WHERE State = 1")).toInt(), 7);
    // Pressing again commits nothing twice.
    boxes_->Answer(IDYES);
    f.CommitCardTips();
    Serve();
    EXPECT_EQ(stage.Requests(), 7);
    // The card number reached no log line in clear.
    EXPECT_FALSE(JournalText().contains(QString::fromLatin1(kTestCard)));
    for (const ZAD_Struct& z : ActivityWindowQueue().TakeAll())
        EXPECT_FALSE(z.Text.contains(QString::fromLatin1(kTestCard))) << z.Text.toStdString();
}

TEST_F(CashUpForm, ClosingDuringCommitsLeavesLateRepliesToTheStore)
{
    TTipStage stage;
    TProvided<IPaymentStages> provided(&stage);
    AddTerminal(4, 0);
    const int id = AddTip(Day(QDate::currentDate()), 0, 0, 450, 123, 4, 56, 3);
    TfrmCashUp& f = Open();
    boxes_->Answer(IDYES);
    QTest::mouseClick(f.Button3, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return stage.Running() == 1; }));
    f.close();
    form_.reset();
    stage.Open();
    ASSERT_TRUE(WaitFor([&] { return fTrans_Thread_Call::LiveCount() == 0; }));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT State FROM tblTips WHERE ID = ?"), {id}).toInt(), 1);
    for (int i = 0; i < kCommitSlots; ++i)
        EXPECT_EQ(CashUpCommitSlots()[i].load(), 0);
    ActivityWindowQueue().TakeAll();
}

TEST_F(CashUpForm, WithoutAProviderStageTheTipStaysPending)
{
    AddTerminal(4, 0);
    const int id = AddTip(Day(QDate::currentDate()), 0, 0, 450, 123, 4, 56, 3);
    TfrmCashUp& f = Open();
    boxes_->Answer(IDYES);
    QTest::mouseClick(f.Button3, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return fTrans_Thread_Call::LiveCount() == 0 && f.Button3->isEnabled(); }));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT State FROM tblTips WHERE ID = ?"), {id}).toInt(), 0);
    EXPECT_EQ(f.ShownTips().size(), 1u);
    ActivityWindowQueue().TakeAll();
    // Answering No sends nothing.
    boxes_->Answer(IDNO);
    f.CommitCardTips();
    EXPECT_EQ(fTrans_Thread_Call::LiveCount(), 0);
}

// ---- Takings ----

TEST_F(CashUpForm, TakingsAreCorrectedAndAdded)
{
    AreaStruct area;
    InitLocationRecord(area);
    area.ID = 2;
    FormatLocationName(area);
    ASSERT_TRUE(Tables().Areas->AddRecord(&area));
    const QDate today = QDate::currentDate();
    Exec(QStringLiteral("INSERT INTO tblTakings (DateTime, TillID, LocationID, ClerkID, Takings, SaleID) VALUES (?, 4, 0, 3, 1000, 0)"),
         {Day(today)});
    TfrmCashUp& f = Open();
    f.pgeCashUp->setCurrentWidget(f.TabSheet2);
    ASSERT_EQ(f.ShownTakings().size(), 1u);
    EXPECT_EQ(f.GetTakingsValue(0, QStringLiteral("ggTakings_Clerk")).toString(), QStringLiteral("Ann"));
    EditCell(f.TakingsGrid(), 0, QStringLiteral("ggTakings_Takings"), QStringLiteral("12.34"));
    EditCell(f.TakingsGrid(), 0, QStringLiteral("ggTakings_Clerk"), QStringLiteral("Bob"));
    EditCell(f.TakingsGrid(), 0, QStringLiteral("ggTakings_Location"), QStringLiteral("Location 2"));
    QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    QSqlQuery q(Store());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Takings, ClerkID, LocationID FROM tblTakings")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1234);
    EXPECT_EQ(q.value(1).toInt(), 8);
    EXPECT_EQ(q.value(2).toInt(), 2);
    form_.reset();

    // With an empty date box, Add dates the row now and lists nothing.
    TfrmCashUp& g = Open();
    g.pgeCashUp->setCurrentWidget(g.TabSheet2);
    g.dedTakingsDate->setDate(g.dedTakingsDate->minimumDate());
    EXPECT_TRUE(g.ShownTakings().empty());
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QTest::mouseClick(g.JvXPButton3, Qt::LeftButton);
    EXPECT_TRUE(g.ShownTakings().empty());
    const QDateTime stored = QDateTime::fromString(
        Scalar(QStringLiteral("SELECT DateTime FROM tblTakings ORDER BY ID DESC")).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_GE(stored, before);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM tblTakings")).toInt(), 2);
}

// ---- Sales lookup ----

TEST_F(CashUpForm, SalesAreFoundByTheirFilters)
{
    AddTerminal(4, 0);
    AddTerminal(5, 0);
    AddProduct(5, "Burger");
    AddProduct(9, "Seat");
    const QDate today = QDate::currentDate();
    auto sale = [&](int sale, int till, int clerk, const QString& when) {
        Exec(QStringLiteral("INSERT INTO tblSaleHeader (DateTime, SaleID, TillID, LocationID, ClerkID) VALUES (?, ?, ?, 0, ?)"),
             {when, sale, till, clerk});
        return Scalar(QStringLiteral("SELECT max(ID) FROM tblSaleHeader")).toInt();
    };
    const int s1 = sale(101, 4, 3, Day(today, "09:15:00"));
    const int s2 = sale(102, 5, 0, Day(today, "11:30:00"));
    const int s3 = sale(103, 4, 8, Day(today, "12:00:00"));
    sale(104, 4, 3, Day(today.addDays(-1)));
    auto item = [&](int header, int plu, const char* text, int level = 7) {
        Exec(QStringLiteral("INSERT INTO tblSaleItems (SaleID, PLU, Quantity, LinePrice, PriceLevel, StringPLU) VALUES (?, ?, 1, 250, ?, ?)"),
             {header, plu, level, QString::fromLatin1(text)});
    };
    item(s1, 20005, "");
    item(s1, 9, "5%");
    item(s2, 9, "52");
    item(s3, 9, "5_");

    TfrmCashUp& f = Open();
    f.pgeCashUp->setCurrentWidget(f.tabSales);
    EXPECT_EQ(f.dedSaleDate->date(), today);
    auto ids = [&] {
        std::vector<int> r;
        for (const SaleHeaderData& h : f.SaleHeaders())
            r.push_back(h.SaleID);
        return r;
    };
    EXPECT_EQ(ids(), (std::vector<int>{101, 102, 103})) << "<All> everywhere lists the day";
    EXPECT_EQ(f.GetSaleHeaderValue(1, QStringLiteral("ggSaleHeader_Time")).toString(), QStringLiteral("11:30"));
    EXPECT_FALSE(f.btnPrint->isEnabled()) << "no sale focused";

    struct Case {
        int till, clerk, number;
        const char* seat;
        std::vector<int> found;
    } cases[] = {
        {0, 0, 0, "", {102}},           // " <None>": clerk 0
        {4, -1, 0, "", {101, 103}},
        {0, -1, 103, "", {103}},
        {0, -1, 0, "5%", {101}},        // literally "5%", not "52" or "5_"
        {0, -1, 0, "5_", {103}},
        {0, -1, 0, "5", {101, 102, 103}},
    };
    for (const Case& c : cases) {
        f.cbxSaleTill->setCurrentIndex(FindCxComboItemExact(f.cbxSaleTill, c.till));
        f.cbxSaleClerk->setCurrentIndex(FindCxComboItemExact(f.cbxSaleClerk, c.clerk));
        f.numSaleID->setValue(c.number);
        f.edtSeat->setText(QString::fromLatin1(c.seat));
        f.cbxSaleSeatPLU->setCurrentIndex(FindCxComboItemExact(f.cbxSaleSeatPLU, 9));
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        EXPECT_EQ(ids(), c.found) << c.till << " " << c.clerk << " " << c.number << " " << c.seat;
    }
    // The items of the focused sale: PLU 20005 is PLU 5, voided; a level without a name.
    f.cbxSaleTill->setCurrentIndex(0);
    f.cbxSaleClerk->setCurrentIndex(0);
    f.numSaleID->setValue(101);
    f.edtSeat->clear();
    QTest::mouseClick(f.Button1, Qt::LeftButton);
    Focus(f.SaleHeaderGrid(), 0);
    EXPECT_TRUE(f.btnPrint->isEnabled());
    ASSERT_EQ(f.SaleItems().size(), 2u);
    EXPECT_EQ(f.SaleItems()[0].IsVoid, 1);
    EXPECT_EQ(f.GetSaleItemValue(0, QStringLiteral("ggSaleItem_PLU")).toString(), QStringLiteral("Burger"));
    EXPECT_EQ(f.GetSaleItemValue(0, QStringLiteral("ggSaleItem_PLV")).toString(), QStringLiteral("7-Price Level 7"));
    // The seat PLU chosen is kept for the next time.
    f.close();
    form_.reset();
    EXPECT_EQ(RegReadInteger(QStringLiteral("Seat PLU"), QStringLiteral("System Settings"), RegistryHive::Machine, 0), 9);
}

// ---- Reprint texts ----

TEST_F(CashUpForm, ReprintTextsFollowThePrinterKindAndCategories)
{
    AreaStruct area;
    InitLocationRecord(area);
    area.ID = 2;
    WriteField(area.ReceiptHeader, QStringLiteral("THE HEADER"));
    WriteField(area.ReceiptTrailer, QStringLiteral("THE TRAILER"));
    ASSERT_TRUE(Tables().Areas->AddRecord(&area));
    AddProduct(5, "Burger", 3);
    AddProduct(6, "Fries", 4);
    TillStruct till{};
    till.Number = 4;
    till.LocationID = 2;
    WriteField(till.Name, QStringLiteral("Bar"));
    till.Ports[0].PortNumber = 1;
    till.Ports[0].Kind = 1;
    SetFlagBit(3, till.Ports[0].Categories);
    SetFlagBit(4, till.Ports[0].Categories);
    till.Ports[1].PortNumber = 2;
    till.Ports[1].Kind = 9;
    SetFlagBit(0, till.Ports[1].Categories);
    till.Ports[2].PortNumber = 3;
    till.Ports[2].Kind = 9;
    SetFlagBit(4, till.Ports[2].Categories);
    const std::vector<SaleItemData> items{SaleItemOf(5, 2, 1000, 1, {}), SaleItemOf(20006, 1, 300, 1, {}),
                                          SaleItemOf(6, 1, 300, 1, {})};
    const std::vector<SaleMediaData> media{{65496, -500}, {1, -1600}};
    TReprintInput in;
    in.SaleTill = &till;
    in.PrintTill = &till;
    in.Items = &items;
    in.Media = &media;
    in.Now = QDateTime(QDate(2026, 12, 15), QTime(10, 30));
    auto line = [](const char* name, double amount) {
        char b[128];
        std::snprintf(b, sizeof b, "%7s%-16s%9s\r\n", "", name, ToWin1252(CurrencyText(amount)).constData());
        return QByteArray(b);
    };
    const QByteArray head = "----------------------------------------\r\nSOFTWARE REPRINT                        \r\n\r\n"
                            "From: Bar\r\nTo: Bar\r\nGenerated: " +
                            ToWin1252(QLocale::system().toString(in.Now, QLocale::ShortFormat)) +
                            "\r\n----------------------------------------\r\n";
    const QByteArray totals = "\r\n" + line("Subtotal", 16.0) + line(ToWin1252(MediaNameText(65496)).constData(), 5.0) +
                              "\r\n" + line("Subtotal", 16.0) + line(ToWin1252(MediaNameText(1)).constData(), 16.0);
    // Receipt printer of categories 3 and 4: header, priced lines without voids, totals, trailer.
    in.Port = 1;
    in.Kind = 1;
    in.Categories = till.Ports[0].Categories;
    EXPECT_EQ(BuildReprintText(in), head + "THE HEADER\r\n" + line("Burger", 10.0) + line("Fries", 3.0) + totals +
                                        "THE TRAILER\r\n");
    // Journal printer with bit 0: no header, voids printed, priced.
    in.Port = 2;
    in.Kind = 9;
    in.Categories = till.Ports[1].Categories;
    EXPECT_EQ(BuildReprintText(in), head + line("Burger", 10.0) + line("Fries", 3.0) + line("Fries", 3.0) + totals +
                                        "THE TRAILER\r\n");
    // A journal printer of category 4 only: the short layout of its items, no totals.
    in.Port = 3;
    in.Categories = till.Ports[2].Categories;
    EXPECT_EQ(BuildReprintText(in), head + "  1 Fries\r\n" + "THE TRAILER\r\n");
    // Port 0 prints nothing.
    in.Port = 0;
    EXPECT_TRUE(BuildReprintText(in).isEmpty());
}

} // namespace
} // namespace bv::test
