// What the older layer learns about its tills: each till's version, type and status texts
// (tblTill), its memory figures (tblTillDetail), and which tills are on line at which
// workstation (tblTillOnline, from a small XML packet read by markers).

#include "dataaccess/sarnveld_interface.h"
#include "dataaccess/till_information.h"
#include "dataaccess/global_database.h"

#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/gateway_workstation.h"
#include "framework/procedure_registry.h"
#include "objects/declared.h"
#include "platform/exception.h"

namespace bv {

QString TXMLBase::Between(const QString& start, const QString& end, const QString& text)
{
    const qsizetype at = text.indexOf(start);
    if (at < 0)
        return {};
    const QString rest = text.mid(at + start.size());
    const qsizetype stop = rest.indexOf(end);
    return stop < 0 ? rest : rest.left(stop);
}

QString TXMLBase::FieldValue(const QString& name, const QString& text)
{
    return Between(name + QStringLiteral("=\""), QStringLiteral("\""), text);
}

int TXMLBase::FieldValueAsInt(const QString& name, const QString& text)
{
    return IntegerOrZero(FieldValue(name, text).trimmed());
}

QString TXMLBase::Extract(const QString& start, const QString& end, QString& text)
{
    const QString element = Between(start, end, text);
    if (!element.isEmpty())
        text.remove(start + element + end);
    return element;
}

void TXMLTillOnline::ImportXMLToObject()
{
    Holders.clear();
    QString body = Between(QStringLiteral("<TILLONLINEDATA>"), QStringLiteral("</TILLONLINEDATA>"), Packet);
    if (body.isEmpty())
        return;
    const QString close = QStringLiteral("/>");
    for (QString e; !(e = Extract(QStringLiteral("<HOSTOFFLINE"), close, body)).isEmpty();)
        Holders.push_back({TTillOnlineHolder::HostOff, FieldValue(QStringLiteral("Host"), e), 0, {}, {}});
    for (QString e; !(e = Extract(QStringLiteral("<TILLONLINE"), close, body)).isEmpty();)
        Holders.push_back({TTillOnlineHolder::TillOn, FieldValue(QStringLiteral("Host"), e),
                           FieldValueAsInt(QStringLiteral("TillID"), e), FieldValue(QStringLiteral("RemoteHost"), e),
                           FieldValue(QStringLiteral("LocalHost"), e)});
    for (QString e; !(e = Extract(QStringLiteral("<TILLOFFLINE"), close, body)).isEmpty();)
        Holders.push_back({TTillOnlineHolder::TillOff, {}, FieldValueAsInt(QStringLiteral("TillID"), e), {}, {}});
}

int TXMLTillOnline::ExportObjectToDatabase(QStringList& failures)
{
    int result = 0;
    for (const TTillOnlineHolder& h : Holders) {
        try {
            switch (h.Kind) {
            case TTillOnlineHolder::HostOff:
                RunProcedure(QStringLiteral("sp_tblTillOnline_DeleteHost"), {WorkstationIDByName(h.Host)});
                break;
            case TTillOnlineHolder::TillOn:
                RunProcedure(QStringLiteral("sp_tblTillOnline_Add"),
                          {h.TillID, QDateTime::currentDateTime(), WorkstationIDByName(h.Host), h.RemoteHost, h.LocalHost});
                break;
            case TTillOnlineHolder::TillOff:
                RunProcedure(QStringLiteral("sp_tblTillOnline_Delete"), {h.TillID});
                break;
            }
        } catch (const std::exception& e) {
            failures << QString::fromUtf8(e.what());
            result = 1;
        }
    }
    return result;
}

QString TillOnline_LoadAll()
{
    auto q = BoExecuteOn(GlobalDirector(), QStringLiteral("TillOnline_LoadAllByWorkstation"),
                         BoSql{QStringLiteral("select TillLogicalID from tblTillOnline order by TillLogicalID")});
    QStringList tills;
    for (; !q->Eof(); q->Next())
        if (const int till = q->Field(0).AsInteger(); till != 0)
            tills << QString::number(till);
    return tills.join(QLatin1Char(','));
}

void TSarnveldInterface::TillInformationSet(int till, const QString& text)
{
    QStringList fields = text.split(QLatin1Char(','));
    while (fields.size() < 8)
        fields << QString();
    if (till == 0)
        return;
    RunProcedure(QStringLiteral("sp_tblTill_Create"), {till, IntegerOrZero(fields[1]), fields[7]});
    QStringList assignments;
    QVariantList values;
    const auto assign = [&](int field, const QString& column, const QVariant& value) {
        if (fields[field].isEmpty())
            return;
        assignments << column + QStringLiteral(" = ?");
        values << value;
    };
    assign(0, QStringLiteral("Version"), IntegerOrZero(fields[0]));
    assign(1, QStringLiteral("TerminalTypeID"), IntegerOrZero(fields[1]));
    assign(4, QStringLiteral("Wexmoor"), fields[4]);
    assign(5, QStringLiteral("RAMFile"), fields[5]);
    assign(6, QStringLiteral("RAMVersion"), IntegerOrZero(fields[6]));
    if (!assignments.isEmpty()) {
        BoSql sql{QStringLiteral("update tblTill set ") + assignments.join(QStringLiteral(" , ")) +
                  QStringLiteral(" , IsDeleted = 'N' where LogicalID = ?")};
        for (const QVariant& v : values)
            sql.Bind(v);
        sql.Bind(till);
        BoExecuteOn(GlobalDirector(), QStringLiteral("TillInformationSet"), sql);
        BoMarkTableChanged(QStringLiteral("tblTill"));
    }
    if (!fields[2].isEmpty() || !fields[3].isEmpty())
        RunProcedure(QStringLiteral("qm_tblTillDetail_Add"), {till, IntegerOrZero(fields[2]), IntegerOrZero(fields[3])});
}

int TSarnveldInterface::XMLTillOnline(const QString& xml)
{
    SetResult(QStringLiteral("XMLTillOnline OK."), 0);
    TXMLTillOnline packet;
    packet.Packet = xml;
    packet.ImportXMLToObject();
    QStringList failures;
    if (packet.ExportObjectToDatabase(failures) == 1) {
        SetResult(QStringLiteral("XMLTillOnline Failed."), 1010);
        Output(QStringList{QStringLiteral("XMLTillOnline Failed.")} + failures);
    }
    return ResultID();
}

QString TSarnveldInterface::GetTillsOnline() { return TillOnline_LoadAll(); }

void RegisterTillInformationProcedures()
{
    TProcedureRegistry& r = Procedures();
    // The till row is made when the till is first heard of.
    r.Register(QStringLiteral("sp_tblTill_Create"), 3, [](TDatabaseDirector& d, const QVariantList& a) {
        auto found = BoExecuteOn(d, QStringLiteral("sp_tblTill_Create"),
                                 BoSql{QStringLiteral("select ID from tblTill where LogicalID = ?")}.Bind(a[0].toInt()));
        if (!found->IsEmpty())
            return QVariant(found->Field(0).AsInteger());
        TKeyedInsert insert;
        insert.Table = QStringLiteral("tblTill");
        insert.Mode = itAutoNumberIdentity;
        insert.Columns = {QStringLiteral("LogicalID"), QStringLiteral("TerminalTypeID"), QStringLiteral("Description")};
        const QString text = a[2].toString();
        insert.Values = {a[0].toInt(), a[1].toInt(),
                         text.isEmpty() ? QStringLiteral("Till %1").arg(a[0].toInt()) : text};
        BoMarkTableChanged(QStringLiteral("tblTill"));
        return QVariant(InsertWithKey(d, insert));
    });
    // The memory figures a till reports, one row a till (the row's ID is the till's).
    r.Register(QStringLiteral("qm_tblTillDetail_Add"), 3, [](TDatabaseDirector& d, const QVariantList& a) {
        auto till = BoExecuteOn(d, QStringLiteral("qm_tblTillDetail_Add"),
                                BoSql{QStringLiteral("select ID from tblTill where LogicalID = ?")}.Bind(a[0].toInt()));
        if (till->IsEmpty())
            return QVariant(0);
        const int id = till->Field(0).AsInteger();
        BoExecuteOn(d, QStringLiteral("qm_tblTillDetail_Add"),
                    BoSql{QStringLiteral("delete from tblTillDetail where ID = ?")}.Bind(id));
        BoExecuteOn(d, QStringLiteral("qm_tblTillDetail_Add"),
                    BoSql{QStringLiteral("insert into tblTillDetail (ID, MemoryTotal, MemoryAvailable) values (?, ?, ?)")}
                        .Bind(id)
                        .Bind(a[1].toInt())
                        .Bind(a[2].toInt()));
        return QVariant(1);
    });
}

} // namespace bv
