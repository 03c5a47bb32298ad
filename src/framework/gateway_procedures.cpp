// The database's procedures of the till-update queue and of the tills on line.
//
// A till-update row is pending (Updating 'N') until the till-update handler hands it to a
// till ('Y'); the host then closes it: passed rows are deleted, failed ones are kept as 'F'
// for the record and are never handed over again.

#include "framework/gateway.h"

#include "framework/bo_object.h"
#include "framework/bo_sql.h"
#include "framework/procedure_registry.h"
#include "platform/exception.h"

#include <mutex>

namespace bv {

namespace {

int RowsOf(TDatabaseDirector& director, const QString& label, const BoSql& sql)
{
    return BoExecuteOn(director, label, sql)->GetRowsAffected();
}

QVariant AddForTill(TDatabaseDirector& director, int tillID, int kind, const QString& data, int priority)
{
    TKeyedInsert insert;
    insert.Table = QStringLiteral("tblTillUpdate");
    insert.Mode = itAutoNumberIdentity;
    insert.Columns = {QStringLiteral("TillID"), QStringLiteral("UpdateTypeID"), QStringLiteral("Updating"),
                      QStringLiteral("IDList"), QStringLiteral("Priority")};
    insert.Values = {tillID, kind, QStringLiteral("N"), data, priority};
    const qint64 id = InsertWithKey(director, insert);
    if (id == 0)
        throw Exception(QStringLiteral("sp_tblTillUpdate_AddTill : the row could not be added"));
    return id;
}

// One pending row for every till (not deleted) the condition selects; the number of rows added.
QVariant AddForTills(TDatabaseDirector& director, const QString& label, int kind, const QString& data, int priority,
                     const QString& condition = {}, const QVariant& conditionValue = {})
{
    BoSql sql;
    sql.Add(QStringLiteral("insert into tblTillUpdate (TillID, UpdateTypeID, Updating, IDList, Priority)"))
        .Add(QStringLiteral("select ID, ?, 'N', ?, ? from tblTill where IsDeleted <> 'Y'"))
        .Bind(kind)
        .Bind(data)
        .Bind(priority);
    if (!condition.isEmpty())
        sql.Add(condition, conditionValue);
    return RowsOf(director, label, sql);
}

QVariant SetUpdating(TDatabaseDirector& director, const QString& label, const QList<int>& ids, const QString& state)
{
    if (ids.isEmpty())
        return 0;
    BoSql sql{QStringLiteral("update tblTillUpdate set Updating = ? where ID in (") + BoMarks(int(ids.size())) + QLatin1Char(')')};
    sql.Bind(state);
    for (int id : ids)
        sql.Bind(id);
    return RowsOf(director, label, sql);
}

void Register()
{
    TProcedureRegistry& r = Procedures();

    r.Register(QStringLiteral("sp_tblTillUpdate_Add"), 2, [](TDatabaseDirector& d, const QVariantList& a) {
        return AddForTills(d, QStringLiteral("sp_tblTillUpdate_Add"), a[0].toInt(), a[1].toString(), 0);
    });
    r.Register(QStringLiteral("sp_tblTillUpdate_AddTill"), 3, [](TDatabaseDirector& d, const QVariantList& a) {
        return AddForTill(d, a[0].toInt(), a[1].toInt(), a[2].toString(), 0);
    });
    r.Register(QStringLiteral("sp_tblTillUpdate_AddTill_Priority"), 4, [](TDatabaseDirector& d, const QVariantList& a) {
        return AddForTill(d, a[0].toInt(), a[1].toInt(), a[2].toString(), a[3].toInt());
    });
    r.Register(QStringLiteral("sp_tblTillUpdate_AddLocation_Priority"), 4,
               [](TDatabaseDirector& d, const QVariantList& a) {
                   return AddForTills(d, QStringLiteral("sp_tblTillUpdate_AddLocation_Priority"), a[1].toInt(),
                                      a[2].toString(), a[3].toInt(), QStringLiteral("  and LocationID = ?"), a[0].toInt());
               });
    // The keypad update (kind 6) for every till that uses the keypad.
    r.Register(QStringLiteral("sp_tblTillUpdate_AddKeypad"), 1, [](TDatabaseDirector& d, const QVariantList& a) {
        return AddForTills(d, QStringLiteral("sp_tblTillUpdate_AddKeypad"), 6, QString(), 0, QStringLiteral("  and KeypadID = ?"),
                           a[0].toInt());
    });
    // Kind 0 removes the till's pending rows of every kind.
    r.Register(QStringLiteral("sp_tblTillUpdate_Delete"), 2, [](TDatabaseDirector& d, const QVariantList& a) {
        BoSql sql{QStringLiteral("delete from tblTillUpdate where TillID = ? and Updating = 'N'")};
        sql.Bind(a[0].toInt());
        if (a[1].toInt() != 0)
            sql.Add(QStringLiteral("  and UpdateTypeID = ?"), a[1].toInt());
        return QVariant(RowsOf(d, QStringLiteral("sp_tblTillUpdate_Delete"), sql));
    });
    r.Register(QStringLiteral("sp_tblTillUpdate_Reset"), 1, [](TDatabaseDirector& d, const QVariantList& a) {
        return QVariant(RowsOf(d, QStringLiteral("sp_tblTillUpdate_Reset"),
                               BoSql{QStringLiteral("update tblTillUpdate set Updating = 'N' where TillID = ? and Updating = 'Y'")}
                                   .Bind(a[0].toInt())));
    });
    r.Register(QStringLiteral("sp_tblTillUpdate_Updating"), 1, [](TDatabaseDirector& d, const QVariantList& a) {
        return SetUpdating(d, QStringLiteral("sp_tblTillUpdate_Updating"), ParseIDList(a[0].toString()), QStringLiteral("Y"));
    });
    r.Register(QStringLiteral("sp_tblTillUpdate_UpdatedPass"), 1, [](TDatabaseDirector& d, const QVariantList& a) {
        return QVariant(RowsOf(d, QStringLiteral("sp_tblTillUpdate_UpdatedPass"),
                               BoSql{QStringLiteral("delete from tblTillUpdate where ID = ?")}.Bind(a[0].toInt())));
    });
    r.Register(QStringLiteral("sp_tblTillUpdate_UpdatedFail"), 1, [](TDatabaseDirector& d, const QVariantList& a) {
        return SetUpdating(d, QStringLiteral("sp_tblTillUpdate_UpdatedFail"), {a[0].toInt()}, QStringLiteral("F"));
    });
    r.Register(QStringLiteral("sp_tblTillUpdate_UpdatedFailList"), 1, [](TDatabaseDirector& d, const QVariantList& a) {
        return SetUpdating(d, QStringLiteral("sp_tblTillUpdate_UpdatedFailList"), ParseIDList(a[0].toString()),
                           QStringLiteral("F"));
    });

    // One on-line row per till: the host that serves it now.
    r.Register(QStringLiteral("sp_tblTillOnline_Add"), 5, [](TDatabaseDirector& d, const QVariantList& a) {
        const int till = a[0].toInt();
        BoExecuteOn(d, QStringLiteral("sp_tblTillOnline_Add"),
                    BoSql{QStringLiteral("delete from tblTillOnline where TillLogicalID = ?")}.Bind(till));
        BoSql insert;
        insert.Add(QStringLiteral("insert into tblTillOnline (TillLogicalID, LastUpdate, LastUpdateWorkstationID, "
                                  "RemoteHost, LocalHost)"))
            .Add(QStringLiteral("values (?, ?, ?, ?, ?)"));
        for (const auto& value : {a[0], a[1], a[2], a[3], a[4]})
            insert.Bind(value);
        return QVariant(RowsOf(d, QStringLiteral("sp_tblTillOnline_Add"), insert));
    });
    r.Register(QStringLiteral("sp_tblTillOnline_Delete"), 1, [](TDatabaseDirector& d, const QVariantList& a) {
        return QVariant(RowsOf(d, QStringLiteral("sp_tblTillOnline_Delete"),
                               BoSql{QStringLiteral("delete from tblTillOnline where TillLogicalID = ?")}.Bind(a[0].toInt())));
    });
    r.Register(QStringLiteral("sp_tblTillOnline_DeleteHost"), 1, [](TDatabaseDirector& d, const QVariantList& a) {
        return QVariant(RowsOf(d, QStringLiteral("sp_tblTillOnline_DeleteHost"),
                               BoSql{QStringLiteral("delete from tblTillOnline where LastUpdateWorkstationID = ?")}
                                   .Bind(a[0].toInt())));
    });
}

} // namespace

void RegisterGatewayProcedures()
{
    static std::once_flag once;
    std::call_once(once, Register);
}

} // namespace bv
