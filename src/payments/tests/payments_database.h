#pragma once
// The folder's tests in database mode on each engine: the gateway, the data mode, location 5
// with till 7, and the payment threads waited for before the database goes.

#include "core/activity_log.h"
#include "core/settings_record.h"
#include "framework/application_manager.h"
#include "framework/gateway.h"
#include "global_database_test.h"
#include "payment_replies.h"

namespace bv::test {

class PaymentsDatabase : public test::GlobalDatabaseTest {
protected:
    void SetUp() override
    {
        GlobalDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateAppMgr();
        AppMgr->SetDataServicesDirector(std::make_shared<TdsdDozurIdoager>());
        SystemSettings().DataMode = 1;
        Run("insert into tblLocation (LogicalID, Description, DrinkHourlyLimit, DrinkDailyLimit) values (5, 'Bar', 6, 10)");
        Run("insert into tblTill (LogicalID, LocationID, Description) values (7, (select ID from tblLocation where "
            "LogicalID = 5), 'Bar-1')");
        ActivityWindowQueue().TakeAll();
    }
    void TearDown() override
    {
        WaitForPaymentThreads();
        SystemSettings().DataMode = 0;
        if (AppMgr)
            AppMgr->SetDataServicesDirector(nullptr);
        GlobalDatabaseTest::TearDown();
    }
    QByteArray Check(const QByteArray& track, quint16 table = 21)
    {
        sent.clear();
        TillRequestStruct r = Request(0xF100, 9, 0, track);
        r.SetWord(6, table);
        RunRequest(r);
        return sent.isEmpty() ? QByteArray() : sent.last();
    }
};

} // namespace bv::test
