#include "objects/support/stock_transfer_queries.h"

#include "framework/db_director.h"
#include "framework/procedure_registry.h"
#include "framework/sql_dialect.h"
#include "platform/exception.h"

namespace bv {

const QString QStockTransferStateLetters = QStringLiteral("NRPTCA");

namespace {

// A number taken by another writer meanwhile is replaced this many times before the save gives up.
constexpr int NumberRetries = 5;

} // namespace

// ---- Items

const QDeclaration<QStockTransferItem>& QStockTransferItem::Declaration()
{
    static const auto d = [] {
        QDeclaration<QStockTransferItem> d(QStringLiteral("tblStockTransferItem"), QStringLiteral("STI"), QStringLiteral("StockTransferItem"));
        d.Integer(QStringLiteral("StockTransferID"), &QStockTransferItem::StockTransferID)
            .Integer(QStringLiteral("StockID"), &QStockTransferItem::StockID)
            .Real(QStringLiteral("BaseUnitQty"), &QStockTransferItem::BaseUnitQty);
        return d;
    }();
    return d;
}

void QStockTransferItemFilter::Assign(const QBASEObjectFilter* source)
{
    QBASEObjectFilter::Assign(source);
    if (auto f = dynamic_cast<const QStockTransferItemFilter*>(source))
        StockTransferID = f->StockTransferID;
}

void QStockTransferItemFilter::GetConditions(BoSql& sql) const
{
    sql.Add(QStringLiteral("STI.StockTransferID = ?"), StockTransferID);
}

void QStockTransferItem::InsertObject()
{
    if (BaseUnitQty == 0) // nothing to move: not stored
        return;
    ID = QCreate(QStringLiteral("QStockTransferItem.InsertObject"), QStringLiteral("qm_tblStockTransferItem_Create"),
                 {StockTransferID, StockID, BaseUnitQty, QStringLiteral("T")});
}

void QStockTransferItem::UpdateObject()
{
    QRunProcedure(QStringLiteral("QStockTransferItem.UpdateObject"), QStringLiteral("qm_tblStockTransferItem_Update"),
                  {ID, StockTransferID, StockID, BaseUnitQty, QStringLiteral("T")});
}

void QStockTransferItem::DeleteObject()
{
    QRunProcedure(QStringLiteral("QStockTransferItem.DeleteObject"), QStringLiteral("qm_tblStockTransferItem_Delete"), {ID});
}

// ---- Transfers

namespace {

// The type from the three DestEvent flags, the first set one in this order.
QStockTransferType TransferTypeOf(const QReader& row)
{
    if (row.Boolean(QStringLiteral("DestEventInternal")))
        return ttInternal;
    if (row.Boolean(QStringLiteral("DestEventExternal")))
        return ttExternal;
    if (row.Boolean(QStringLiteral("DestEventPrecede")))
        return ttPreEvent;
    return ttEvent;
}

} // namespace

const QDeclaration<QStockTransfer>& QStockTransfer::Declaration()
{
    static const auto d = [] {
        using T = QStockTransfer;
        QDeclaration<T> d(QStringLiteral("tblStockTransfer"), QStringLiteral("StkTran"), QStringLiteral("StockTransfer"));
        d.When(qfDescription)
            .Text(QStringLiteral("Ref"), &T::Ref)
            .DateTime(QStringLiteral("DestDate"), &T::DestDate)
            .DateTime(QStringLiteral("ActualDate"), &T::ActualDate)
            .Text(QStringLiteral("SourceComments"), &T::SourceComments)
            .Boolean(QStringLiteral("Printed"), &T::Printed)
            .Letter(QStringLiteral("TransferState"), &T::TransferState, QStockTransferStateLetters, tsNew)
            .Columns({QStringLiteral("DestEventPrecede"), QStringLiteral("DestEventExternal"), QStringLiteral("DestEventInternal")},
                     [](T& o, const QReader& row) { o.TransferType = TransferTypeOf(row); }, [](T& o) { o.TransferType = ttInternal; },
                     [](T& o, const T& s) { o.TransferType = s.TransferType; });
        // The destination comes with its department (L_DEP) and the department's organization (O).
        d.When(qf_ST_ExtendedObjects)
            .Held(QStringLiteral("ST_ORG"), &T::Organization)
            .Part(QStringLiteral("EV"), &T::DestEvent)
            .Part(QStringLiteral("ST_SLOC"), &T::SourceLocation, Without(qf_LOC_ExtendedObjects))
            .Part(QStringLiteral("ST_SCLK"), &T::SourceClerk)
            .Part(QStringLiteral("ST_DLOC"), &T::DestLocation, With(qf_LOC_ExtendedObjects))
            .Part(QStringLiteral("ST_DCLK"), &T::DestClerk)
            .Join(QStringLiteral("left outer join tblOrganization ST_ORG on (ST_ORG.ID = StkTran.OrganizationID)"))
            .Join(QStringLiteral("left outer join tblEvent EV on (EV.ID = StkTran.DestEventID)"))
            .Join(QStringLiteral("left outer join tblLocation ST_SLOC on (ST_SLOC.ID = StkTran.SourceLocationID)"))
            .Join(QStringLiteral("left outer join tblClerk ST_SCLK on (ST_SCLK.ID = StkTran.SourceClerkID)"))
            .Join(QStringLiteral("left outer join tblLocation ST_DLOC on (ST_DLOC.ID = StkTran.DestLocationID)"))
            .Join(QStringLiteral("left outer join tblDepartment L_DEP on (L_DEP.ID = ST_DLOC.DepartmentID)"))
            .Join(QStringLiteral("left outer join tblClerk ST_DCLK on (ST_DCLK.ID = StkTran.DestClerkID)"))
            .Join(QStringLiteral("left outer join tblOrganization O on (O.ID = L_DEP.OrganizationID)"));
        d.When(qf_ST_Subjects).Children(&T::Items, &QStockTransferItemFilter::StockTransferID);
        return d;
    }();
    return d;
}

void QStockTransferFilter::Assign(const QBASEObjectFilter* source)
{
    QBASEObjectFilter::Assign(source);
    if (auto f = dynamic_cast<const QStockTransferFilter*>(source)) {
        OrganizationID = f->OrganizationID;
        DateFrom = f->DateFrom;
        DateTo = f->DateTo;
        Ref = f->Ref;
    }
}

void QStockTransferFilter::Clear()
{
    OrganizationID = DestEventID = 0;
    DateFrom = DateTo = {};
    Ref.clear();
    InTransitOnly = PendingOnly = false;
}

void QStockTransferFilter::GetConditions(BoSql& sql) const
{
    if (OrganizationID != 0)
        sql.Add(QStringLiteral("StkTran.OrganizationID = ?"), OrganizationID);
    if (DateFrom.isValid())
        sql.Add(QStringLiteral("StkTran.DestDate > ?"), DateFrom);
    if (DateTo.isValid())
        sql.Add(QStringLiteral("StkTran.DestDate < ?"), DateTo);
    if (!Ref.isEmpty())
        sql.Add(QStringLiteral("StkTran.Ref = ?"), Ref);
    if (DestEventID != 0)
        sql.Add(QStringLiteral("StkTran.DestEventID = ?"), DestEventID);
    if (InTransitOnly)
        sql.Add(QStringLiteral("StkTran.TransferState = 'T'"));
    if (PendingOnly)
        sql.Add(QStringLiteral("StkTran.TransferState = 'P'"));
    sql.Add(QStringLiteral("COALESCE(StkTran.IsDeleted,'N') <> 'Y'"));
}

void QStockTransfer::GenerateUniqueTransferNumber()
{
    Ref = generatedRef_ = bv::GenerateUniqueTransferNumber();
}

void QStockTransfer::InsertObject()
{
    for (int attempt = 0;; ++attempt) {
        try {
            ID = QCreate(QStringLiteral("QStockTransfer.InsertObject"), QStringLiteral("qm_tblStockTransfer_Create"),
                         {Ref, SourceLocation.ID, SourceClerk.ID, DestLocation.ID, DestClerk.ID, DestDate, DestDate, ActualDate,
                          QStringLiteral("N"), SourceComments, Organization.ID, QFlag(TransferType == ttExternal),
                          QFlag(TransferType == ttPreEvent), QFlag(TransferType == ttInternal), DestEvent.ID});
            return;
        } catch (const Exception&) {
            const bool taken = !Ref.isEmpty() && StockTransferRefExists(Ref);
            if (!taken)
                throw;
            if (Ref != generatedRef_ || attempt >= NumberRetries)
                throw Exception(QStringLiteral("Stock transfer number %1 is taken by another transfer.").arg(Ref));
            GenerateUniqueTransferNumber();
        }
    }
}

void QStockTransfer::UpdateObject()
{
    QRunProcedure(QStringLiteral("QStockTransfer.UpdateObject"), QStringLiteral("qm_tblStockTransfer_Update"),
                  {ID, DestClerk.ID, SourceClerk.ID, ActualDate, QStringLiteral("N"), SourceComments});
}

void QStockTransfer::DoAfterSave()
{
    if (ID == 0)
        return;
    for (int i = 0; i < Items.GetCount(); ++i)
        Items.GetItem(i)->StockTransferID = ID;
    Items.Save();
    QRunProcedure(QStringLiteral("QStockTransfer.DoAfterSave"), QStringLiteral("qm_tblStockTransfer_UpdateState"),
                  {ID, QEnumToLetter(TransferState, QStockTransferStateLetters)});
}

void QStockTransfer::SetIsDeleted()
{
    QRunProcedure(QStringLiteral("QStockTransfer.SetIsDeleted"), QStringLiteral("qm_tblStockTransfer_SetIsDeleted"), {ID, QStringLiteral("Y")});
}

void QStockTransfer::SetTransferPrinted()
{
    QRunProcedure(QStringLiteral("QStockTransfer.SetTransferPrinted"), QStringLiteral("qm_tblStockTransfer_SetPrinted"),
                  {ID, QStringLiteral("Y")});
    Printed = true;
}

QStringList QStockTransfer::WriteReceipt()
{
    const auto cut = [](const QString& text) { return text.leftJustified(20, QLatin1Char(' '), true); };
    QStringList lines;
    lines << QStringLiteral("Stock Transfer #") + Ref + QStringLiteral("  ") + ActualDate.toString(QStringLiteral("hh:mm, dd-MM-yyyy"));
    for (QRow* part : std::initializer_list<QRow*>{&SourceLocation, &SourceClerk, &DestLocation, &DestClerk}) {
        part->InitializeSet({qfDescription});
        part->Load(); // a key that matches no row keeps what the part showed
    }
    lines << QStringLiteral("From: ") + cut(SourceLocation.DisplayString()) + QStringLiteral(" Clerk: ") + SourceClerk.DisplayString();
    lines << QStringLiteral("To  : ") + cut(DestLocation.DisplayString()) + QStringLiteral(" Clerk: ") + DestClerk.DisplayString();
    for (int i = 0; i < Items.GetCount(); ++i) {
        const QStockTransferItem* item = Items.GetItem(i);
        const QString description =
            BoScalar(QStringLiteral("QStockTransfer.WriteReceipt"), BoSql{QStringLiteral("select Description from tblStock where ID = ?")}.Bind(item->StockID),
                     QStringLiteral("Description"))
                .toString();
        lines << QStringLiteral("  ") + description.leftJustified(20) + QStringLiteral("  ") + QString::number(item->BaseUnitQty).rightJustified(10);
    }
    return lines;
}

// ---- Procedures

namespace {

QVariant InsertRow(TDatabaseDirector& d, const QString& label, const QString& table, const QStringList& columns, const QVariantList& values)
{
    return QInsertRow(d, label, table, columns, values);
}

void Run(TDatabaseDirector& d, const QString& label, const QString& sql, const QVariantList& values)
{
    BoSql statement{sql};
    for (const auto& v : QNoNullTexts(values))
        statement.Bind(v);
    BoExecuteOn(d, label, statement);
}

} // namespace

void RegisterStockTransferQueryProcedures()
{
    TProcedureRegistry& r = Procedures();
    // (Ref, source location, source clerk, destination location, destination clerk, destination
    // date twice, actual date, printed, comments, organisation, external, precede, internal, event)
    // A number belongs to one transfer: checked and stored under the table's write lock (SQLite
    // holds it from the transaction's start), so two writers cannot both take it.
    r.Register(QStringLiteral("qm_tblStockTransfer_Create"), 15, [](TDatabaseDirector& d, const QVariantList& a) {
        const QString label = QStringLiteral("qm_tblStockTransfer_Create");
        if (d.Dialect().IsPostgreSQL())
            Run(d, label, QStringLiteral("LOCK TABLE tblStockTransfer IN SHARE ROW EXCLUSIVE MODE"), {});
        if (!a[0].toString().isEmpty()
            && BoExecuteOn(d, label, BoSql{QStringLiteral("select ID from tblStockTransfer where Ref = ?")}.Bind(a[0]))->RecordCount() > 0)
            throw Exception(label + QStringLiteral(": transfer number %1 is taken").arg(a[0].toString()));
        return InsertRow(d, QStringLiteral("qm_tblStockTransfer_Create"), QStringLiteral("tblStockTransfer"),
                         {"Ref", "SourceLocationID", "SourceClerkID", "DestLocationID", "DestClerkID", "DestDate", "ActualDate", "Printed",
                          "SourceComments", "OrganizationID", "DestEventExternal", "DestEventPrecede", "DestEventInternal", "DestEventID"},
                         {a[0], a[1], a[2], a[3], a[4], a[5], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14]});
    });
    // (transfer, destination clerk, source clerk, actual date, printed, comments)
    r.Register(QStringLiteral("qm_tblStockTransfer_Update"), 6, [](TDatabaseDirector& d, const QVariantList& a) {
        Run(d, QStringLiteral("qm_tblStockTransfer_Update"),
            QStringLiteral("update tblStockTransfer set DestClerkID = ?, SourceClerkID = ?, ActualDate = ?, Printed = ?, SourceComments = ?"
                           " where ID = ?"),
            {a[1], a[2], a[3], a[4], a[5], a[0]});
        return QVariant();
    });
    for (const auto& [name, column] : {std::pair{"qm_tblStockTransfer_UpdateState", "TransferState"},
                                       std::pair{"qm_tblStockTransfer_SetIsDeleted", "IsDeleted"},
                                       std::pair{"qm_tblStockTransfer_SetPrinted", "Printed"}}) {
        const QString label = QLatin1String(name), col = QLatin1String(column);
        r.Register(label, 2, [label, col](TDatabaseDirector& d, const QVariantList& a) {
            Run(d, label, QStringLiteral("update tblStockTransfer set ") + col + QStringLiteral(" = ? where ID = ?"), {a[1], a[0]});
            return QVariant();
        });
    }
    // Items (transfer, item, base units, 'T').
    r.Register(QStringLiteral("qm_tblStockTransferItem_Create"), 4, [](TDatabaseDirector& d, const QVariantList& a) {
        return InsertRow(d, QStringLiteral("qm_tblStockTransferItem_Create"), QStringLiteral("tblStockTransferItem"),
                         {"StockTransferID", "StockID", "BaseUnitQty"}, {a[0], a[1], a[2]});
    });
    r.Register(QStringLiteral("qm_tblStockTransferItem_Update"), 5, [](TDatabaseDirector& d, const QVariantList& a) {
        Run(d, QStringLiteral("qm_tblStockTransferItem_Update"),
            QStringLiteral("update tblStockTransferItem set StockTransferID = ?, StockID = ?, BaseUnitQty = ? where ID = ?"), {a[1], a[2], a[3], a[0]});
        return QVariant();
    });
    r.Register(QStringLiteral("qm_tblStockTransferItem_Delete"), 1, [](TDatabaseDirector& d, const QVariantList& a) {
        Run(d, QStringLiteral("qm_tblStockTransferItem_Delete"), QStringLiteral("delete from tblStockTransferItem where ID = ?"), {a[0]});
        return QVariant();
    });
}

} // namespace bv
