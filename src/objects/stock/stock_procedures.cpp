// sp_tblStockRecipe_Delete(stock): the item's recipe lines go.
// sp_tblStock_ClearLinkChargeable(stock): the item's chargeable link columns, and those of the
//   items it is the chargeable parent of, become 0.
// sp_tblStock_LinkChargeable(recipe, item): the recipe's chargeable item becomes the item, whose
//   parent and recipe become the recipe; item 0 clears the links instead.
// sp_tblStock_RecipeCostReset(stock): every recipe using the item at any level gets its current
//   base-unit cost again from its lines (amount times the ingredient's current cost), nearest first.
// sp_tblTillUpdate_Add_ByOrganization(kind, text, organisation, 0): one pending row for each till
//   whose location's department belongs to the organisation (every till for organisation 0).

#include "objects/stock/stock_procedures.h"

#include "framework/bo_object.h"
#include "framework/bo_sql.h"
#include "framework/procedure_registry.h"
#include "objects/stock/count_sheet.h"
#include "objects/stock/location_stock.h"
#include "objects/stock/purchase_delivery.h"
#include "objects/stock/stock_family.h"
#include "objects/stock/stock_take.h"
#include "objects/stock/stock_supplier.h"
#include "platform/exception.h"

#include <QDateTime>
#include <mutex>

namespace bv {

namespace {

QVariant Run(TDatabaseDirector& d, const QString& label, const BoSql& sql)
{
    return BoExecuteOn(d, label, sql)->GetRowsAffected();
}

QVariant ClearLinks(TDatabaseDirector& d, int id)
{
    const QString label = QStringLiteral("sp_tblStock_ClearLinkChargeable");
    Run(d, label,
        BoSql{QStringLiteral("update tblStock set ChargeableParentID = 0, ChargeableRecipeID = 0 where ChargeableParentID = ?")}.Bind(id));
    return Run(d, label,
               BoSql{QStringLiteral("update tblStock set ChargeableItemID = 0, ChargeableParentID = 0, ChargeableRecipeID = 0 where ID = ?")}
                   .Bind(id));
}

QVariant RecipeCostReset(TDatabaseDirector& d, int id)
{
    const QString label = QStringLiteral("sp_tblStock_RecipeCostReset");
    QList<int> order, current{id};
    QList<int> seen{id};
    while (!current.isEmpty()) {
        BoSql sql{QStringLiteral("select distinct ParentStockID from tblStockRecipe where StockID in (") + BoMarks(int(current.size())) + QLatin1Char(')')};
        for (int c : current)
            sql.Bind(c);
        auto q = BoExecuteOn(d, label, sql);
        current.clear();
        for (q->First(); !q->Eof(); q->Next()) {
            const int parent = q->Field(0).AsInteger();
            if (!seen.contains(parent)) {
                seen << parent;
                current << parent;
                order << parent;
            }
        }
    }
    for (int recipe : order)
        Run(d, label,
            BoSql{QStringLiteral("update tblStock set BaseUnitCurrentCost = (select COALESCE(sum(R.Amount * S.BaseUnitCurrentCost), 0) "
                                 "from tblStockRecipe R, tblStock S where R.ParentStockID = ? and S.ID = R.StockID) where ID = ?")}
                .Bind(recipe)
                .Bind(recipe));
    return int(order.size());
}

void Register()
{
    TProcedureRegistry& r = Procedures();
    r.Register(QStringLiteral("sp_tblStockRecipe_Delete"), 1, [](TDatabaseDirector& d, const QVariantList& a) {
        return Run(d, QStringLiteral("sp_tblStockRecipe_Delete"),
                   BoSql{QStringLiteral("delete from tblStockRecipe where ParentStockID = ?")}.Bind(a[0].toInt()));
    });
    r.Register(QStringLiteral("sp_tblStock_ClearLinkChargeable"), 1,
               [](TDatabaseDirector& d, const QVariantList& a) { return ClearLinks(d, a[0].toInt()); });
    r.Register(QStringLiteral("sp_tblStock_LinkChargeable"), 2, [](TDatabaseDirector& d, const QVariantList& a) {
        const int recipe = a[0].toInt();
        const int item = a[1].toInt();
        ClearLinks(d, recipe);
        if (item <= 0)
            return QVariant(0);
        const QString label = QStringLiteral("sp_tblStock_LinkChargeable");
        Run(d, label, BoSql{QStringLiteral("update tblStock set ChargeableItemID = ? where ID = ?")}.Bind(item).Bind(recipe));
        return Run(d, label,
                   BoSql{QStringLiteral("update tblStock set ChargeableParentID = ?, ChargeableRecipeID = ? where ID = ?")}
                       .Bind(recipe)
                       .Bind(recipe)
                       .Bind(item));
    });
    r.Register(QStringLiteral("sp_tblStock_RecipeCostReset"), 1,
               [](TDatabaseDirector& d, const QVariantList& a) { return RecipeCostReset(d, a[0].toInt()); });
    r.Register(QStringLiteral("sp_tblTillUpdate_Add_ByOrganization"), 4, [](TDatabaseDirector& d, const QVariantList& a) {
        BoSql sql;
        sql.Add(QStringLiteral("insert into tblTillUpdate (TillID, UpdateTypeID, Updating, IDList, Priority)"))
            .Add(QStringLiteral("select ID, ?, 'N', ?, 0 from tblTill where IsDeleted <> 'Y'"))
            .Bind(a[0].toInt())
            .Bind(a[1].toString());
        if (a[2].toInt() != 0)
            sql.Add(QStringLiteral("and LocationID in (select L.ID from tblLocation L, tblDepartment D where D.ID = L.DepartmentID and D.OrganizationID = ?)"),
                    a[2].toInt());
        return Run(d, QStringLiteral("sp_tblTillUpdate_Add_ByOrganization"), sql);
    });
    // The payment of an employee sale (a movement of type 18).
    r.Register(QStringLiteral("sp_tblEmployeeSaleTransaction_Add"), 3, [](TDatabaseDirector& d, const QVariantList& a) {
        return Run(d, QStringLiteral("sp_tblEmployeeSaleTransaction_Add"),
                   BoSql{QStringLiteral("insert into tblEmployeeSaleTransaction (EmployeeSaleID, MediaID, Amount, DateTime)"),
                         QStringLiteral("values (?, ?, ?, ?)")}
                       .Bind(a[0].toInt())
                       .Bind(a[1].toInt())
                       .Bind(a[2].toDouble())
                       .Bind(QDateTime::currentDateTime()));
    });
    RegisterStockFamilyProcedures();
    RegisterLocationStockProcedures();
    RegisterStockTakeProcedures();
    RegisterStockSupplierProcedures();
    RegisterReceivingProcedures();
    RegisterCountSheetProcedures();
    RegisterStockFunctions();
}

} // namespace

void CallStockProcedure(const QString& name, const QVariantList& args)
{
    TDatabaseDirector* director = BoDirector();
    if (!director)
        throw Exception(name + QStringLiteral(": no database"));
    Procedures().Call(*director, name, args);
}

void RegisterStockProcedures()
{
    static std::once_flag once;
    std::call_once(once, Register);
}

} // namespace bv
