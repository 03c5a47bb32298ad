// Database mode: the table numbers of the suite orders of the event open at a till's location,
// each with a label of the suite code and the customer (update type 38, message '2').

#include "downloads/sql_update.h"

#include "downloads/record_bytes.h"
#include "downloads/record_helpers.h"
#include "downloads/send_path.h"
#include "framework/bo_sql.h"
#include "framework/query.h"
#include "objects/venue/event.h"
#include "objects/venue/till.h"
#include "platform/text8.h"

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

} // namespace bv
