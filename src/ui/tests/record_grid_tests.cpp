#include "ui/record_grid.h"

#include "core/numbers.h"
#include "platform/message_service.h"
#include "platform/registry.h"
#include "platform/text8.h"
#include "ui/number_text.h"
#include "ui_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>
#include <QVBoxLayout>
#include <clocale>
#include <cstring>

namespace bv {
namespace {

#pragma pack(push, 1)
struct Rec {
    quint16 ID;
    char Password[121];
    char Name[17];
    char NumText[17];
    double Price;
    quint16 Num;
    quint16 Cents;
    quint8 Check;
    qint32 CheckNum;
    qint16 CheckWord;
    qint32 Amount;
    qint32 CurrAmount;
    qint32 Combo;
    quint16 WordCombo;
    quint8 ByteCombo;
    qint32 Long;
    quint8 Byte;
    quint32 DWord;
    char StrCur[17];
    char StrCombo[17];
    qint32 Date;
    qint32 Time;
    double Perc;
};
#pragma pack(pop)

// A form that owns its records and lays one column per kind over them.
class GridForm {
public:
    explicit GridForm(std::vector<Rec> records, bool filters = false)
        : records_(std::move(records))
    {
        auto* layout = new QVBoxLayout(&host);
        grid = new TOvcCustomTable1(&host);
        grid->setObjectName(QStringLiteral("ggTest"));
        layout->addWidget(grid);
        (void)filters;
        grid->OnFlagUpdate = [this](quint32 id, void*, int reset) {
            flags.push_back({id, reset});
            return true;
        };
        grid->OnDelete = [this](TOvcCustomTable1&, quint32 id, void*) { deleted.push_back(id); };
        grid->OnDefineColumns = [](TOvcCustomTable1& g) {
            const Rec r{};
            auto col = [&](const char* heading, MyCell_Type type, const auto& field, int length = 17) {
                TGridData d;
                d.Heading = QString::fromLatin1(heading);
                d.Type = type;
                d.Offset = TOvcCustomTable1::GridDataOffset(r, field);
                d.StringLength = length;
                return g.AddCellComponent(std::move(d));
            };
            col("ID", ksPrimary, r.ID);
            col("Password", ksPassword, r.Password, 121);
            col("Name", ksString, r.Name);
            col("Number text", ksNumString, r.NumText);
            col("Price", ksDouble, r.Price);
            col("Number", ksNumerical, r.Num);
            col("Cents", ksCurrency, r.Cents);
            col("Check", ksCheckbox, r.Check);
            col("Check num", ksCheckboxNum, r.CheckNum);
            col("Check word", ksCheckboxWORD, r.CheckWord);
            const int amount = col("Amount", ksDoubleCombobox, r.Amount);
            g.AddOnToCellComponent(amount, 500, QStringLiteral("5.00"));
            col("Curr amount", ksCurrCombobox, r.CurrAmount);
            for (auto [heading, kind] : {std::pair{"Combo", ksCombobox}, std::pair{"Word combo", ksWordCombobox},
                                         std::pair{"Byte combo", ksByteCombobox}}) {
                const int c = kind == ksCombobox ? col(heading, kind, r.Combo)
                              : kind == ksWordCombobox ? col(heading, kind, r.WordCombo)
                                                       : col(heading, kind, r.ByteCombo);
                g.AddOnToCellComponent(c, 0, QStringLiteral(" <None>"));
                g.AddOnToCellComponent(c, 1, QStringLiteral("Bar"));
                g.AddOnToCellComponent(c, 2, QStringLiteral("Deck"));
            }
            col("Long", ksLong, r.Long);
            col("Byte", ksByte, r.Byte);
            col("DWord", ksDWORD, r.DWord);
            col("String currency", ksStringCurrency, r.StrCur);
            const int s = col("String combo", ksStringCombobox, r.StrCombo);
            g.AddOnToCellComponent(s, 7, QStringLiteral("Seven"));
            col("Date", ksDate, r.Date);
            col("Time", ksTime, r.Time);
            col("Percent", ksDoublePerc, r.Perc);
        };
        grid->OnLoadData = [this](TOvcCustomTable1& g) {
            for (Rec& r : records_)
                g.AddTList(r.ID, &r);
        };
    }
    void Load() { grid->Loaded(); }
    int Col(const QString& heading) const
    {
        for (int c = 0; c < grid->ColumnCount(); ++c)
            if (grid->Column(c).Heading == heading)
                return c;
        return -1;
    }
    QString Shown(int row, const QString& heading) const
    {
        return grid->model()->index(row, Col(heading)).data().toString();
    }
    QStringList Column(const QString& heading) const
    {
        QStringList texts;
        for (int r = 0; r < grid->RowCount(); ++r)
            texts << Shown(r, heading);
        return texts;
    }
    bool Set(int row, const QString& heading, const QVariant& v) { return grid->SetCellValue(row, Col(heading), v); }
    Rec& Record(quint16 id)
    {
        for (Rec& r : records_)
            if (r.ID == id)
                return r;
        throw std::runtime_error("no record");
    }

    QWidget host;
    TOvcCustomTable1* grid;
    std::vector<std::pair<quint32, int>> flags;
    std::vector<quint32> deleted;

private:
    std::vector<Rec> records_; // the records stay where the grid's rows point
};

Rec Make(quint16 id, const char* name)
{
    Rec r{};
    r.ID = id;
    std::strncpy(r.Name, name, sizeof r.Name - 1);
    return r;
}

class RecordGrid : public test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        SetTranslateHook({});
        previous_ = SetMessageService(boxes);
    }
    void TearDown() override
    {
        SetMessageService(previous_);
        UiTest::TearDown();
    }
    std::shared_ptr<ScriptedMessageService> boxes = std::make_shared<ScriptedMessageService>();

private:
    std::shared_ptr<MessageService> previous_;
};

TEST_F(RecordGrid, EachKindLoadsAndCommitsAtItsFieldsWidth)
{
    Rec r = Make(1, "Bar");
    std::memset(r.Password, 'p', 120);
    r.Num = 65535;
    r.Cents = 1234;
    r.Check = 1;
    r.CheckNum = 1;
    r.Combo = 99;     // not among the items: becomes the default item's id
    r.WordCombo = 2;
    r.ByteCombo = 1;
    r.Amount = 500;
    r.CurrAmount = 250;
    std::strcpy(r.StrCombo, "Seven");
    GridForm form({r});
    form.Load();
    Rec& rec = form.Record(1);

    // Load.
    EXPECT_EQ(form.grid->VisibleRow(0)->Values[std::size_t(form.Col("Password"))].EditCopy.size(), 100);
    EXPECT_EQ(form.Shown(0, "Number"), QStringLiteral("65535"));
    EXPECT_EQ(form.Shown(0, "Cents"), QStringLiteral("$12.34"));
    EXPECT_EQ(rec.Combo, 0);
    EXPECT_EQ(form.Shown(0, "Combo"), QStringLiteral(" <None>"));
    EXPECT_EQ(form.Shown(0, "Word combo"), QStringLiteral("Deck"));
    EXPECT_EQ(form.Shown(0, "Amount"), QStringLiteral("5.00"));
    EXPECT_EQ(form.grid->model()->index(0, form.Col("Check")).data(Qt::CheckStateRole).toInt(), Qt::Checked);

    // Edits, each as its editor hands the value over.
    struct Edit {
        const char* heading;
        QVariant value;
        bool taken;
    };
    const Edit edits[] = {
        {"Number", 70000, false},       // does not fit 16 bits: refused, 65535 kept
        {"Byte", 256, false},
        {"Cents", QStringLiteral("700.00"), false},
        {"Password", QString(110, QLatin1Char('q')), true},
        {"Name", QStringLiteral("A name longer than sixteen"), true},
        {"Check", 0, true},
        {"Check num", 1, true},
        {"Check word", 1, true},
        {"Amount", QStringLiteral("-1|1234567.89"), true},
        {"Curr amount", QStringLiteral("-1|$1,234.50"), true},
        {"Combo", 2, true},
        {"Byte combo", 2, true},
        {"Long", -5, true},
        {"DWord", QStringLiteral("4000000000"), true},
        {"String currency", QStringLiteral("$1,234.50"), true},
        {"Percent", QStringLiteral("101"), false},
    };
    for (const Edit& e : edits)
        EXPECT_EQ(form.Set(0, QString::fromLatin1(e.heading), e.value), e.taken) << e.heading;
    EXPECT_EQ(boxes->Boxes().size(), 4u);
    EXPECT_TRUE(boxes->Boxes()[0].text.contains(QStringLiteral("70000"))) << boxes->Boxes()[0].text.toStdString();
    EXPECT_EQ(form.Shown(0, "Number"), QStringLiteral("65535"));
    EXPECT_EQ(form.Shown(0, "Amount"), QStringLiteral("1234567.89")); // kept as typed
    EXPECT_EQ(form.Shown(0, "String currency"), CurrencyText(1234.5));

    // Nothing reaches the record before the commit.
    EXPECT_EQ(rec.Check, 1);
    form.grid->CommitChanges();
    EXPECT_EQ(rec.Num, 65535);
    EXPECT_EQ(rec.Byte, 0);
    EXPECT_EQ(ReadField(rec.Password), QString(100, QLatin1Char('q')));
    EXPECT_EQ(ReadField(rec.Name), QStringLiteral("A name longer th"));
    EXPECT_EQ(rec.Check, 0);
    EXPECT_EQ(rec.CheckNum, 1);
    EXPECT_EQ(rec.CheckWord, 1);
    EXPECT_EQ(rec.Amount, 123456789);
    EXPECT_EQ(rec.CurrAmount, 123450);
    EXPECT_EQ(rec.Combo, 2);
    EXPECT_EQ(rec.WordCombo, 2);
    EXPECT_EQ(rec.ByteCombo, 2);
    EXPECT_EQ(rec.Long, -5);
    EXPECT_EQ(rec.DWord, 4000000000u);
    EXPECT_EQ(ReadField(rec.StrCur), CurrencyText(1234.5).left(16));
    EXPECT_EQ(ReadField(rec.StrCombo), QStringLiteral("Seven"));
    // A second commit writes the same again.
    rec.Long = 0;
    form.grid->CommitChanges();
    EXPECT_EQ(rec.Long, -5);
}

TEST_F(RecordGrid, RowsAreFlaggedOnceAndAgainOnDeleteWhichNeedsAYes)
{
    GridForm form({Make(1, "a"), Make(2, "b")});
    form.Load();
    form.Set(0, QStringLiteral("Name"), QStringLiteral("x"));
    form.Set(0, QStringLiteral("Long"), 3);
    ASSERT_EQ(form.flags.size(), 1u);
    EXPECT_EQ(form.flags[0], (std::pair<quint32, int>{1, 0}));

    form.grid->SetActiveCell(0, 2);
    boxes->Answer(IDNO);
    form.grid->Delete();
    EXPECT_EQ(form.grid->RowCount(), 2);
    EXPECT_TRUE(form.deleted.empty());
    boxes->Answer(IDYES);
    form.grid->Delete();
    ASSERT_EQ(boxes->Boxes().size(), 2u);
    EXPECT_EQ(boxes->Boxes()[1].text, QStringLiteral("Delete this item ?"));
    EXPECT_EQ(form.grid->RowCount(), 1);
    EXPECT_EQ(form.deleted, std::vector<quint32>{1});
    ASSERT_EQ(form.flags.size(), 2u);
    EXPECT_EQ(form.flags[1], (std::pair<quint32, int>{1, 1}));
}

TEST_F(RecordGrid, HeadingClicksSortAscendingDescendingAscending)
{
    GridForm form({Make(3, "b"), Make(1, "C"), Make(2, "a")});
    form.Load();
    EXPECT_EQ(form.Column(QStringLiteral("ID")), (QStringList{"1", "2", "3"})); // loaded sorted by its key
    const int name = form.Col(QStringLiteral("Name"));
    const QStringList expected[] = {{"a", "b", "C"}, {"C", "b", "a"}, {"a", "b", "C"}};
    for (const QStringList& order : expected) {
        form.grid->horizontalHeader()->sectionClicked(name);
        EXPECT_EQ(form.Column(QStringLiteral("Name")), order);
    }
    EXPECT_EQ(form.grid->SortColumn(), name);
}

TEST_F(RecordGrid, TheSortOrdersManyRowsLikeAPlainSort)
{
    std::vector<Rec> records;
    QStringList names;
    for (quint16 i = 1; i <= 300; ++i) {
        const QString n = QString::number(QRandomGenerator::global()->bounded(50));
        records.push_back(Make(i, n.toLatin1().constData()));
        names << n;
    }
    GridForm form(records);
    form.Load();
    form.grid->LockedCellClick(form.Col(QStringLiteral("Name")));
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    EXPECT_EQ(form.Column(QStringLiteral("Name")), names);
    form.grid->LockedCellClick(form.Col(QStringLiteral("Name")));
    std::reverse(names.begin(), names.end());
    EXPECT_EQ(form.Column(QStringLiteral("Name")), names);
}

TEST_F(RecordGrid, AnEditFilterKeepsRowsContainingItInAnyCase)
{
    GridForm form({Make(1, "AB one"), Make(2, "xAbx"), Make(3, "ab"), Make(4, "a b"), Make(5, "zz")});
    form.Load();
    form.grid->FilterClick();
    ASSERT_TRUE(form.grid->FiltersShown());
    auto* edit = qobject_cast<QLineEdit*>(form.grid->FilterControl(form.Col(QStringLiteral("Name"))));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->objectName(), QStringLiteral("ggCol%1").arg(form.Col(QStringLiteral("Name"))));
    edit->setText(QStringLiteral("ab"));
    EXPECT_EQ(form.Column(QStringLiteral("Name")), (QStringList{"AB one", "xAbx", "ab"}));
    EXPECT_EQ(form.grid->FilterLabelText(), QStringLiteral("Filters (Active)"));
    // A greyed check filter removes nothing; the filter text is kept for the next time.
    auto* check = qobject_cast<QCheckBox*>(form.grid->FilterControl(form.Col(QStringLiteral("Check"))));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
    emit edit->editingFinished();
    Registry reg(RegistryHive::User);
    ASSERT_TRUE(reg.OpenKeyReadOnly(TOvcCustomTable1::GridsKey() + QStringLiteral("ggTest\\")));
    EXPECT_EQ(reg.ReadString(edit->objectName() + QStringLiteral("FilterText")), QStringLiteral("ab"));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Filters")), 1);
    edit->clear();
    EXPECT_EQ(form.grid->RowCount(), 5);
    EXPECT_EQ(form.grid->FilterLabelText(), QStringLiteral("Filters"));
}

TEST_F(RecordGrid, SavedWidthsRestoreUpToTheFirstGapAndAGoneActiveRowOpensOnTheFirst)
{
    {
        Registry reg(RegistryHive::User);
        ASSERT_TRUE(reg.OpenKey(TOvcCustomTable1::GridsKey() + QStringLiteral("ggTestColumnWidth\\"), true));
        reg.WriteInteger(QStringLiteral("0"), 61);
        reg.WriteInteger(QStringLiteral("2"), 77);
        ASSERT_TRUE(reg.OpenKey(TOvcCustomTable1::GridsKey(), true));
        reg.WriteInteger(QStringLiteral("ggTest"), 9); // a row no longer there
    }
    GridForm form({Make(1, "a"), Make(2, "b")});
    form.Load();
    EXPECT_EQ(form.grid->horizontalHeader()->sectionSize(0), 61);
    EXPECT_EQ(form.grid->horizontalHeader()->sectionSize(2), 100); // the kind's default
    EXPECT_EQ(form.grid->ActiveRow(), 0);

    // The active row is kept for the next time the grid opens.
    form.grid->SetActiveCell(1, 2);
    form.grid->SaveActiveRow();
    GridForm again({Make(1, "a"), Make(2, "b")});
    again.Load();
    EXPECT_EQ(again.grid->ActiveRow(), 1);
    EXPECT_EQ(again.grid->GetCurrentItem(), &again.Record(2));
}

TEST_F(RecordGrid, HeadingsAreLowerCaseShortenedAndHintedInFull)
{
    GridForm form({Make(1, "a")});
    form.Load();
    const int name = form.Col(QStringLiteral("Number text"));
    EXPECT_EQ(form.grid->HeadingText(name, 200), QStringLiteral("number text"));
    EXPECT_EQ(form.grid->HeadingText(form.Col(QStringLiteral("ID")), 200), QString());
    EXPECT_TRUE(form.grid->HeadingText(name, 40).endsWith(QStringLiteral("...")));

    THeadHintWindow* hint = form.grid->HeadHint();
    hint->StartHint(QStringLiteral("Number text"), 10, 10);
    EXPECT_FALSE(hint->Shown());
    hint->TimerTick(); // after 1 s
    EXPECT_TRUE(hint->Shown());
    EXPECT_EQ(hint->Window()->text(), QStringLiteral("Number text"));
    hint->TimerTick(); // 2 s later
    EXPECT_FALSE(hint->Shown());
}

TEST_F(RecordGrid, TheMouseOnAHeadingOrTheDragHandleHintsTheHeadingUntilItLeavesTheGrid)
{
    GridForm form({Make(1, "a"), Make(2, "b")});
    form.grid->LockedCol = true;
    form.Load();
    form.host.resize(900, 200);
    form.host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form.host));
    QHeaderView* head = form.grid->horizontalHeader();
    THeadHintWindow* hint = form.grid->HeadHint();
    auto heading = [&](int col) {
        return QPoint(head->sectionViewportPosition(col) + head->sectionSize(col) / 2, head->height() / 2);
    };

    const QPoint onName = heading(form.Col(QStringLiteral("Number text")));
    QTest::mouseMove(head, onName);
    EXPECT_EQ(hint->Text(), QStringLiteral("Number text")); // as declared, not as drawn
    EXPECT_FALSE(hint->Shown());
    hint->TimerTick(); // 1 s at rest
    ASSERT_TRUE(hint->Shown());
    EXPECT_EQ(hint->Window()->pos(), head->mapToGlobal(onName) + QPoint(0, 20));
    // Moving within the same heading keeps the hint where it is.
    QTest::mouseMove(head, onName + QPoint(3, 0));
    EXPECT_TRUE(hint->Shown());
    EXPECT_EQ(hint->Window()->pos(), head->mapToGlobal(onName) + QPoint(0, 20));

    // The filler's empty heading hides it; an ordinary cell hints nothing.
    QTest::mouseMove(head, heading(form.grid->ColumnCount() - 1));
    EXPECT_FALSE(hint->Shown());
    const QRect cell = form.grid->visualRect(form.grid->model()->index(0, form.Col(QStringLiteral("Name"))));
    QTest::mouseMove(head, onName);
    hint->TimerTick();
    ASSERT_TRUE(hint->Shown());
    QTest::mouseMove(form.grid->viewport(), cell.center());
    EXPECT_FALSE(hint->Shown());

    // The drag handle is a locked column: resting on it hints its heading.
    const QRect handle = form.grid->visualRect(form.grid->model()->index(1, 0));
    QTest::mouseMove(form.grid->viewport(), handle.center());
    EXPECT_EQ(hint->Text(), QStringLiteral("Drag to change order"));
    hint->TimerTick();
    EXPECT_TRUE(hint->Shown());
    hint->TimerTick(); // 2 s later
    EXPECT_FALSE(hint->Shown());

    QTest::mouseMove(form.grid->viewport(), handle.center() + QPoint(0, 2));
    hint->TimerTick();
    EXPECT_TRUE(hint->Shown());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(form.grid, &leave);
    EXPECT_FALSE(hint->Shown());
    EXPECT_TRUE(hint->Window()->isHidden());
}

TEST_F(RecordGrid, AComboCellsListIsAsWideAsItsLongestItem)
{
    GridForm form({Make(1, "a")});
    const auto define = form.grid->OnDefineColumns;
    const QString longest = QStringLiteral("A rather long name for a bar at the back");
    form.grid->OnDefineColumns = [&](TOvcCustomTable1& g) {
        define(g);
        const Rec r{};
        TGridData d;
        d.Heading = QStringLiteral("Blank combo");
        d.Type = ksCombobox;
        d.Offset = TOvcCustomTable1::GridDataOffset(r, r.Combo);
        const int blank = g.AddCellComponent(std::move(d));
        g.AddOnToCellComponent(blank, 0, QString());
        g.AddOnToCellComponent(blank, 1, QString());
        for (int c = 0; c < g.ColumnCount(); ++c)
            if (g.Column(c).Heading == QStringLiteral("Byte combo"))
                g.AddOnToCellComponent(c, 3, longest);
    };
    form.Load();
    form.host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form.host));
    auto open = [&](const QString& heading) {
        form.grid->setCurrentIndex(form.grid->model()->index(0, form.Col(heading)));
        form.grid->edit(form.grid->currentIndex());
        auto* combo = form.grid->viewport()->findChild<QComboBox*>();
        return combo;
    };
    QComboBox* combo = open(QStringLiteral("Byte combo"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->view()->minimumWidth(), QFontMetrics(combo->font()).horizontalAdvance(longest) + 20);
    const int plain = QComboBox().view()->minimumWidth();
    QTest::keyClick(combo, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(form.grid->viewport()->findChild<QComboBox*>(), nullptr);

    combo = open(QStringLiteral("Blank combo"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->view()->minimumWidth(), plain);
}

TEST_F(RecordGrid, NumberTextsReadTheSameUnderEveryLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        QString t = QStringLiteral("US$ -1.2.3");
        CleanNumberText(t);
        EXPECT_EQ(t, QStringLiteral("-1.23"));
        const std::pair<const char*, qint32> cases[] = {
            {"0.29", 29}, {"167772.17", 16777217}, {"$1,234.50", 123450}, {"abc", -7}, {"", -7}, {"-0.5", -50},
            {"21474836.47", 2147483647}, {"99999999999", -7},
        };
        for (const auto& [text, cents] : cases)
            EXPECT_EQ(CurrencyTextToCents(QString::fromLatin1(text), -7), cents) << text << " " << locale.name().toStdString();
        EXPECT_EQ(DoubleTextToCents(QStringLiteral("1234567.89")), 123456789);
        EXPECT_EQ(DoubleTextToCents(QStringLiteral("$1")), 0);
    }
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST_F(RecordGrid, TheGridIsGrabbedForALook)
{
    GridForm form({Make(1, "Bar"), Make(2, "Deck"), Make(3, "Kiosk")});
    form.grid->OnAdd = [](TOvcCustomTable1&, quint32&, void*&) {};
    form.Load();
    form.grid->FilterClick();
    form.host.resize(700, 260);
    Grab(form.host, QStringLiteral("recordGrid"));
}

} // namespace
} // namespace bv
