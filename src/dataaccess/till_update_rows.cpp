#include "dataaccess/till_update_rows.h"
#include "dataaccess/global_database.h"

#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/procedure_registry.h"
#include "objects/venue/keypad.h"
#include "objects/venue/location.h"
#include "objects/venue/till.h"
#include "platform/exception.h"

namespace bv {

namespace {

template <class T>
int LoadedID(T& object, int logicalID)
{
    object.LogicalID = logicalID;
    object.LoadByKey = true;
    object.Load();
    return object.DB()->IsLoaded() ? object.ID : 0;
}

} // namespace

int TillIDByLogicalID(int logicalID)
{
    TTill till;
    return LoadedID(till, logicalID);
}

bool SetTillUpdate2(int till, int kind, const QString& text, int priority)
{
    if (kind <= 0)
        return true;
    if (till <= 0) {
        // Every till that is not deleted, keeping the priority asked for.
        BoExecuteOn(GlobalDirector(), QStringLiteral("SetTillUpdate2"),
                    BoSql{QStringLiteral("insert into tblTillUpdate (TillID, UpdateTypeID, Updating, IDList, Priority)"),
                          QStringLiteral("select ID, ?, 'N', ?, ? from tblTill where COALESCE(IsDeleted, 'N') <> 'Y'")}
                        .Bind(kind)
                        .Bind(text)
                        .Bind(priority));
        return true;
    }
    const int id = TillIDByLogicalID(till);
    if (id == 0)
        return false;
    RunProcedure(QStringLiteral("sp_tblTillUpdate_AddTill_Priority"), {id, kind, text, priority});
    return true;
}

bool AddTillUpdate(int till, int kind, int priority, const QString& text, bool wholeLocation)
{
    if (!wholeLocation)
        return SetTillUpdate2(till, kind, text, priority);
    TTill named;
    if (LoadedID(named, till) == 0)
        return false;
    auto q = BoExecuteOn(GlobalDirector(), QStringLiteral("AddTillUpdate"),
                         BoSql{QStringLiteral("select LogicalID from tblTill where LocationID = ? and COALESCE(IsDeleted, 'N') <> 'Y'")}
                             .Add(QStringLiteral("order by LogicalID"))
                             .Bind(named.LocationID));
    for (; !q->Eof(); q->Next())
        SetTillUpdate2(q->Field(0).AsInteger(), kind, text, priority);
    return true;
}

bool SetKeypadUpdate(int keypad)
{
    TKeypad k;
    const int id = LoadedID(k, keypad);
    if (id == 0)
        return false;
    RunProcedure(QStringLiteral("sp_tblTillUpdate_AddKeypad"), {id});
    return true;
}

bool SetLocationUpdate(int location, int kind)
{
    TLocation l;
    const int id = LoadedID(l, location);
    if (id == 0)
        return false;
    RunProcedure(QStringLiteral("sp_tblTillUpdate_AddLocation_Priority"), {id, kind, QString(), 0});
    return true;
}

bool RemoveTillUpdate(int till, int kind)
{
    const int id = TillIDByLogicalID(till);
    if (id == 0)
        return false;
    RunProcedure(QStringLiteral("sp_tblTillUpdate_Delete"), {id, kind});
    return true;
}

bool TillUpdateFlagReset(int till)
{
    if (till == 0)
        return true;
    const int id = TillIDByLogicalID(till);
    if (id == 0)
        return false;
    RunProcedure(QStringLiteral("sp_tblTillUpdate_Reset"), {id});
    return true;
}

} // namespace bv
