// Database mode: the table numbers of the suite orders of the event open at a till's location,
// each with a label of the suite code and the customer (update type 38, message '2'); the
// black-listed wristbands as member entries (update type 39, message 'a' 1).

#include "downloads/sql_update.h"

#include "downloads/record_bytes.h"
#include "downloads/record_helpers.h"
#include "downloads/send_path.h"
#include "framework/bo_sql.h"
#include "framework/query.h"
#include "objects/sales/tag_band.h"
#include "objects/venue/event.h"
#include "objects/venue/till.h"
#include "platform/text8.h"

#include <QDate>
#include <set>

namespace bv {

QByteArray SuiteTableLabel(const QString& suiteCode, const QString& customerName, const QString& customerCode)
{
    QByteArray label = ToWin1252(suiteCode.trimmed()).left(16);
    if (label.size() < 15) {
        const QString customer = customerName.trimmed().isEmpty() ? customerCode.trimmed() : customerName.trimmed();
        label += ' ' + ToWin1252(customer);
        label = label.left(16);
    }
    return label.leftJustified(16, ' ');
}

bool SQLSendTableNames(TSQLUpdate& u)
{
    const TSQLUpdateRequest& r = u.Request();
    const int perMessage = std::max<int>(1, RecordsPerMessage(1, 18, PortLimitOf(r.Route)));
    TTill till;
    till.LogicalID = r.Till;
    till.LoadByKey = true;
    till.Load();
    TEvent event;
    if (!till.DB()->IsLoaded() || !event.LoadFirstActiveEventAtLocation(till.LocationID)) {
        // Offered again it would find no event either; closed with its line.
        u.Final(QStringLiteral("No open event at the location of terminal %1, no table names sent").arg(r.Till));
        u.Close(true);
        return true;
    }
    const BoQueryPtr rows = BoExecute(
        QStringLiteral("LoadSuiteNameUpdate"),
        BoSql{QStringLiteral("select sos.tablenumber as TableNumber, c.code as CustomerCode, sos.customername as CustomerName,"),
              QStringLiteral("  s.code as SuiteCode from tblsuiteordersummary sos join tblcustomer c on (sos.customerid = c.id)"),
              QStringLiteral("  join tblsuite s on (sos.suiteid = s.id) where sos.tablenumber > 0 and sos.eventid = ?")}
            .Bind(event.ID));
    // The first message opens with a blank entry.
    QByteArray message = QByteArray("2") + QByteArray(18, '\0');
    int count = 1;
    qint32 counter = 0;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        QByteArray entry(2, '\0');
        PutU16(entry.data(), quint16(rows->FieldByName(QStringLiteral("TableNumber")).AsInteger()));
        entry += SuiteTableLabel(rows->FieldByName(QStringLiteral("SuiteCode")).AsString(),
                                 rows->FieldByName(QStringLiteral("CustomerName")).AsString(),
                                 rows->FieldByName(QStringLiteral("CustomerCode")).AsString());
        message += entry;
        if (++count == perMessage) {
            if (!u.Out().Counted(17, counter, message, u.Priority ? 1 : 0))
                return false;
            message = QByteArray("2");
            count = 0;
        }
    }
    if (count > 0 && !u.Out().Counted(17, counter, message, u.Priority ? 1 : 0))
        return false;
    return u.Out().Closing(17, 0, QByteArray("R"), u.Priority ? 1 : 0);
}

qint32 WristbandNumber(const QString& text)
{
    const QString digits = text.size() > 8 ? text.right(8) : text;
    bool ok = false;
    const qint32 value = qint32(digits.toUInt(&ok, 16));
    return ok ? value % 1000000000 : 0;
}

namespace {

// Whether a tag of that number keeps the wristband from it: an active tag, unless its status is
// 7, or 8 with its dates not both after today.
bool TagHoldsNumber(qint32 number)
{
    const BoQueryPtr q = BoExecute(
        QStringLiteral("SQLSendWristbandBlacklist"),
        BoSql{QStringLiteral("select T.TagStatusID, S.IsActive, T.StartDate, T.EndDate from tblTag T"),
              QStringLiteral("  left join tblTagStatus S on S.ID = T.TagStatusID where T.LogicalID = ?")}
            .Bind(number));
    q->First();
    if (q->Eof() || q->FieldByName(QStringLiteral("IsActive")).AsString() != QLatin1String("Y"))
        return false;
    const int status = q->FieldByName(QStringLiteral("TagStatusID")).AsInteger();
    if (status != 7 && status != 8)
        return true;
    const QDate today = QDate::currentDate();
    return status == 8 && q->FieldByName(QStringLiteral("StartDate")).AsDateTime().date() > today &&
           q->FieldByName(QStringLiteral("EndDate")).AsDateTime().date() > today;
}

} // namespace

bool SQLSendWristbandBlacklist(TSQLUpdate& u)
{
    const TSQLUpdateRequest& r = u.Request();
    const int perMessage = std::max<int>(1, RecordsPerMessage(2, 28, PortLimitOf(r.Route)));
    TmgrTagBandBlackList list;
    list.Flt()->Handled = bfFilterNo;
    list.Flt()->BlackListed = bfFilterYes;
    list.Load();
    const qint32 priority = u.Priority ? 1 : 0;
    QByteArray message("a\x01", 2);
    int count = 0;
    qint32 counter = 0;
    std::set<qint32> taken;
    for (int i = 0; i < list.GetCount(); ++i) {
        const TTagBandBlackList* band = list.GetItem(i);
        qint32 number = WristbandNumber(band->TagDescription);
        if (number == 0) {
            taken.insert(0);
            continue;
        }
        // A number of its own, not that of an active tag.
        for (;;) {
            while (taken.count(number))
                ++number;
            if (!TagHoldsNumber(number))
                break;
            ++number;
        }
        taken.insert(number);
        QByteArray entry(4, '\0');
        PutI32(entry.data(), number);
        const QByteArray text = ToWin1252(band->TagDescription).left(16);
        entry += text.rightJustified(16, ' ') + QByteArray(8, '\0');
        message += entry;
        if (++count == perMessage) {
            if (!u.Out().Counted(4, counter, message, priority))
                return false;
            message = QByteArray("a\x01", 2);
            count = 0;
        }
    }
    if (count > 0 && !u.Out().Counted(4, counter, message, priority))
        return false;
    if (counter == 0) {
        u.Close(true, true);
        return true;
    }
    return u.Out().Closing(4, 0, QByteArray("R"), priority);
}

} // namespace bv
