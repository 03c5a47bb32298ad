// Clocking on, off and breaks on both engines: a table of steps with the result, the till's
// text and the clock records each leaves; the minutes and the clock-off receipt.

#include "sales_fixture.h"

#include "objects/sales/clerk_clock.h"
#include "objects/venue/organization.h"

namespace bv::test {
namespace {

class SalesClocking : public SalesTest {
protected:
    void SetUp() override
    {
        SalesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblDepartment (ID, OrganizationID, PrintClockOn, PrintClockoff, PrintBreakOn, PrintBreakOff) values (1, 0, 'N', 'N', 'N', 'N')");
        for (int n : {3, 4})
            Run("insert into tblLocation (ID, LogicalID, DepartmentID, LongDescription) values (?, ?, 1, ?)", {n * 10, n, QString("Bar %1").arg(n)});
        TJobCode job;
        job.LogicalID = 5;
        job.Description = "Waiter";
        job.PayRateID = 55;
        job.Save();
        TJobCode other;
        other.LogicalID = 6;
        other.Description = "Cook";
        other.Save();
        AddClerk(7, "Ann");
    }
    QDateTime At(const QString& hm) const { return QDateTime(QDate(2026, 5, 4), QTime::fromString(hm, "hh:mm:ss")); }

    // Every clock record: "location state on-off jobcode forced breaks", breaks as on-off[open].
    QStringList Records()
    {
        QStringList out;
        auto q = RunQuery(Db(), "clocks",
                          {"select c.ID, c.LocationID, c.State, c.ClockOn, c.ClockOff, j.LogicalID, c.IsForced from tblClerkClock c"
                           " left join tblJobCode j on j.ID = c.JobCodeID order by c.ID"},
                          {});
        for (q->First(); !q->Eof(); q->Next()) {
            auto hm = [](const TBASEField& f) { return f.IsNull() ? QString("-") : f.AsDateTime().toString("hh:mm"); };
            QString line = QString("%1 %2 %3-%4 j%5 %6").arg(q->Field(1).AsInteger()).arg(q->Field(2).AsInteger())
                               .arg(hm(q->Field(3)), hm(q->Field(4))).arg(q->Field(5).AsInteger()).arg(q->Field(6).AsString());
            auto b = RunQuery(Db(), "breaks", {"select BreakOn, BreakOff, IsOpen from tblClerkClockBreak where ClerkClockID = ? order by ID"},
                              {q->Field(0).AsInteger()});
            for (b->First(); !b->Eof(); b->Next())
                line += " [" + hm(b->Field(0)) + (b->Field(2).AsString() == "Y" ? QString("..") : "-" + hm(b->Field(1))) + "]";
            out << line;
        }
        return out;
    }
};

TEST_P(SalesClocking, StepsAndTheRecordsTheyLeave)
{
    enum Kind { On, Off, BreakOn, BreakOff, ForcedOff };
    struct Step {
        const char* name;
        Kind kind;
        int location, job;
        const char* at;
        int result;
        QString text;
        QStringList records;
    };
    const QString ann = QString("Ann").leftJustified(16);
    const std::vector<Step> steps = {
        {"off before on", Off, 3, 0, "08:00:00", ccmNoClockOn, "Must clock on   first", {}},
        {"break before on", BreakOn, 3, 0, "08:00:00", ccmNoClockOn, "Must clock on   first", {}},
        {"on, seconds dropped", On, 3, 0, "09:00:47", ccmSuccess, QString("Clocked On").leftJustified(16) + ann, {"30 0 09:00-- j0 N"}},
        {"on again, same place", On, 3, 0, "09:05:00", ccmInCorrectLocation, "Already Clocked in at  Bar 3", {"30 0 09:00-- j0 N"}},
        {"on again with job code 5", On, 3, 5, "09:06:00", ccmChangeJobCode, QString("Clk On:Waiter").leftJustified(16) + ann,
         {"30 0 09:00-- j5 N"}},
        {"break on", BreakOn, 3, 0, "11:00:00", ccmSuccess, QString("Break Started").leftJustified(16) + ann,
         {"30 0 09:00-- j5 N [11:00..]"}},
        {"break on twice", BreakOn, 3, 0, "11:01:00", ccmOnBreak, "Break already   started at 11:00", {"30 0 09:00-- j5 N [11:00..]"}},
        {"off while on break", Off, 3, 0, "11:02:00", ccmOnBreak, "Must end break  11:00", {"30 0 09:00-- j5 N [11:00..]"}},
        {"on elsewhere while on break: refused, one open clock", On, 4, 0, "11:03:00", ccmOnBreak, "Must end break  11:00",
         {"30 0 09:00-- j5 N [11:00..]"}},
        {"break off", BreakOff, 3, 0, "11:20:00", ccmSuccess, QString("Break Completed").leftJustified(16) + ann,
         {"30 0 09:00-- j5 N [11:00-11:20]"}},
        {"break off twice", BreakOff, 3, 0, "11:21:00", ccmNoBreakOn, "Must start break first", {"30 0 09:00-- j5 N [11:00-11:20]"}},
        {"on at a second location", On, 4, 6, "12:00:00", ccmSuccess, QString("Clocked On").leftJustified(16) + ann,
         {"30 1 09:00-12:00 j5 N [11:00-11:20]", "40 0 12:00-- j6 N"}},
        {"break on there", BreakOn, 4, 0, "13:00:00", ccmSuccess, QString("Break Started").leftJustified(16) + ann,
         {"30 1 09:00-12:00 j5 N [11:00-11:20]", "40 0 12:00-- j6 N [13:00..]"}},
        {"forced off ends the break with the shift", ForcedOff, 4, 0, "14:00:00", ccmSuccess,
         QString("Clocked Off").leftJustified(16) + ann,
         {"30 1 09:00-12:00 j5 N [11:00-11:20]", "40 1 12:00-14:00 j6 Y [13:00-14:00]"}},
        {"off again", Off, 4, 0, "14:05:00", ccmNoClockOn, "Must clock on   first",
         {"30 1 09:00-12:00 j5 N [11:00-11:20]", "40 1 12:00-14:00 j6 Y [13:00-14:00]"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        QString text;
        const QDateTime t = At(s.at);
        const TClockingClock clock{[t] { return t; }};
        int r = -1;
        switch (s.kind) {
        case On: r = AddClerkClockOn(7, s.location, 1, s.job, t, text, clock); break;
        case Off: r = AddClerkClockOff(7, s.location, 1, t, text, false, clock); break;
        case ForcedOff: r = AddClerkClockOff(7, s.location, 1, t, text, true, clock); break;
        case BreakOn: r = AddClerkBreakOn(7, s.location, 1, t, text, clock); break;
        case BreakOff: r = AddClerkBreakOff(7, s.location, 1, t, text, clock); break;
        }
        EXPECT_EQ(r, s.result);
        EXPECT_EQ(text, s.text);
        EXPECT_EQ(Records().join(" | ").toStdString(), s.records.join(" | ").toStdString());
    }
}

TEST_P(SalesClocking, RefusalsWriteNothing)
{
    QString text;
    EXPECT_EQ(AddClerkClockOn(8, 3, 1, 0, At("09:00:00"), text), ccmInvalidClerk);
    EXPECT_EQ(text, "Invalid Clerk ID : 8");
    EXPECT_EQ(AddClerkBreakOn(8, 3, 1, At("09:00:00"), text), ccmInvalidClerk);
    EXPECT_EQ(text, "Invalid Clerk ID: 8");
    EXPECT_EQ(AddClerkClockOn(7, 9, 1, 0, At("09:00:00"), text), ccmInCorrectLocation) << "no location 9";
    AddClerk(9, "Gone").SetRemoved();
    EXPECT_EQ(Count("tblClerkClock"), 0);
}

TEST_P(SalesClocking, MinimumBreakOfTheClerksOrganisation)
{
    TOrganization org;
    org.Description = "Org";
    org.Save();
    ASSERT_TRUE(org.SetSystemOptionByID_Query(221, "30"));
    Run("update tblClerkType set OrganizationID = ?", {org.ID});
    QString text;
    ASSERT_EQ(AddClerkClockOn(7, 3, 1, 0, At("09:00:00"), text), ccmSuccess);
    AddClerkBreakOn(7, 3, 1, At("12:00:00"), text);
    AddClerkBreakOff(7, 3, 1, At("12:20:00"), text);
    EXPECT_EQ(AddClerkClockOff(7, 3, 1, At("17:00:00"), text, false), ccmBreakLengthError);
    EXPECT_EQ(text, QString("10  mins of").leftJustified(16) + "break remaining");
    AddClerkBreakOn(7, 3, 1, At("15:00:00"), text);
    AddClerkBreakOff(7, 3, 1, At("15:10:00"), text);
    EXPECT_EQ(AddClerkClockOff(7, 3, 1, At("17:00:00"), text, false), ccmSuccess);
}

TEST_P(SalesClocking, MinutesAndTheClockOffReceipt)
{
    TClerkClock c;
    c.Clerk->FullName = "Ann";
    c.ClockOn = At("09:00:00");
    c.ClockOff = At("17:30:00");
    c.ActivateSubjects(true, false);
    for (auto [on, off] : {std::pair{"11:00:00", "11:10:00"}, std::pair{"13:00:00", "13:35:00"}}) {
        TClerkClockBreak* b = c.Breaks->Add();
        b->BreakOn = At(on);
        b->BreakOff = At(off);
    }
    EXPECT_EQ(c.TotalBreakMinutes(), 45);
    EXPECT_EQ(c.TotalHoursMinutes(), 465);
    EXPECT_EQ(c.TotalHoursMinutes_AsString(), "7:45");
    EXPECT_EQ(TClerkClock::MinutesAsText(125), "2:05");
    const QStringList receipt = ClockOffReceipt(c, "Thanks").split('\n');
    EXPECT_TRUE(receipt.contains("Total : 8 hours 30 minutes")) << receipt.join('\n').toStdString();
    EXPECT_TRUE(receipt.contains("Worked: 7 hours 45 minutes"));
    EXPECT_TRUE(receipt.contains("11:00 - 11:10  10 minutes"));
    EXPECT_EQ(receipt.constLast(), "Thanks");

    // An open break runs to now.
    c.ClockOff = QDateTime();
    c.Clock = [this] { return At("14:00:00"); };
    c.Breaks->GetItem(1)->IsOpen = true;
    c.Breaks->GetItem(1)->BreakOff = QDateTime();
    EXPECT_EQ(c.TotalBreakMinutes(), 70);
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesClocking, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
