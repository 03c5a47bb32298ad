// Database mode: products and categories switched on or off at one till with the enable and
// disable price records (update types 35, 36, 41, 42). The row is closed once the records are
// queued; a refused record makes it pending again.

#include "downloads/sql_update.h"

#include "core/activity_log.h"
#include "core/module_libraries.h"
#include "downloads/location_records.h"
#include "downloads/product_download.h"
#include "downloads/record_helpers.h"
#include "downloads/send_path.h"
#include "downloads/terminal_from_db.h"
#include "downloads/work_tables.h"
#include "framework/bo_sql.h"
#include "framework/query.h"
#include "objects/venue/location.h"
#include "platform/text8.h"

#include <QRegularExpression>
#include <cstring>
#include <map>

namespace bv {

namespace {

// The location's product table as the product download has it (count-down marks, cash media);
// null, with the row pending again, when the stock cannot be read.
std::shared_ptr<const TProductTables> LocationProducts(TSQLUpdate& u, const TTerminalLocation& t)
{
    TStockCountDown stock;
    if (u.WorkTables && LoadStockCountDown(*u.WorkTables, t, u.Request().Till, u.Request().FineDining, stock))
        return stock.Tables;
    u.Final(QStringLiteral("Unable to load the products of terminal %1").arg(u.Request().Till));
    u.Close(false);
    return nullptr;
}

quint16 PerMessage(const TSQLUpdate& u)
{
    return RecordsPerMessage(2, 6, PortLimitOf(u.Request().Route));
}

// The asker's notes become rows that print them on that till.
void PostNotes(quint16 till, const QStringList& notes)
{
    for (const QString& note : notes)
        CallAddTillUpdate(till, 37, true, note, false);
}

// Queued: the row is done; refused: pending again.
bool CloseAfterSend(TSQLUpdate& u, bool ok)
{
    u.Close(ok || !u.Out().Refused());
    return ok;
}

bool TerminalOrFinal(TSQLUpdate& u)
{
    TillStruct record{};
    if (LoadTerminalRecordFromDb("RB_SQLUpdateLoop", u.Request().Till, record, false, nullptr, false))
        return true;
    u.Final(QStringLiteral("Unable to load terminal struct, SQLSendPLUPrice, Terminal %1").arg(u.Request().Till));
    u.Close(true);
    return false;
}

} // namespace

bool SQLSendPLUPrice(TSQLUpdate& u)
{
    const TSQLUpdateRequest& r = u.Request();
    TTerminalLocation t;
    if (!LocationOrClose(u, t))
        return true;
    if (!TerminalOrFinal(u))
        return false;
    const std::shared_ptr<const TProductTables> tables = LocationProducts(u, t);
    if (!tables)
        return false;
    QStringList notes;
    const bool ok = SendPLUPriceList(u.Out(), true, r.Till, u.SentLevels(), PerMessage(u), ToWin1252(r.IdList), *tables, notes);
    PostNotes(r.Till, notes);
    return CloseAfterSend(u, ok);
}

bool SQLSendPLUDisable(TSQLUpdate& u)
{
    const TSQLUpdateRequest& r = u.Request();
    TTerminalLocation t;
    if (!LocationOrClose(u, t))
        return true;
    // Every listed product is disabled, also one the location no longer has.
    std::map<int, QString> names;
    TLocation location;
    LoadTerminalLocation(r.Till, location);
    for (const TStockRow& row : StockLoad(location.ID, 0))
        names[row.PLU] = row.ShortDescription;
    auto products = std::make_shared<std::vector<ProdStruct>>();
    const QStringList fields = r.IdList.split(QRegularExpression(QStringLiteral("[ ,;:]")), Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < fields.size(); ++i) {
        bool number = false;
        const int plu = fields[i].toInt(&number);
        if (!number || plu <= 0 || plu > 0xFFFF)
            continue;
        ProdStruct p{};
        p.ID = quint16(plu);
        const auto it = names.find(plu);
        const QByteArray name =
            ToWin1252(it != names.end() ? it->second.left(16) : QStringLiteral("PLU %1").arg(plu)).left(qsizetype(sizeof p.Name) - 1);
        std::memcpy(p.Name, name.constData(), size_t(name.size()));
        products->push_back(p);
    }
    const TProductTables tables(std::move(products), std::make_shared<const std::vector<CategoryStruct>>());
    QStringList notes;
    const bool ok = SendPLUPriceList(u.Out(), false, r.Till, u.SentLevels(), PerMessage(u), ToWin1252(r.IdList), tables, notes);
    PostNotes(r.Till, notes);
    return CloseAfterSend(u, ok);
}

bool SQLSendCategoryEnable(TSQLUpdate& u, bool enable)
{
    const TSQLUpdateRequest& r = u.Request();
    const QStringList fields = r.IdList.split(QRegularExpression(QStringLiteral("[ ,;:]")), Qt::SkipEmptyParts);
    const quint32 asker = fields.isEmpty() ? 0 : fields[0].toUInt();
    const int number = fields.size() > 1 ? fields[1].toInt() : 0;
    TTerminalLocation t = LoadTillAndLocation(r.Till);
    // The category of the till's organisation (or one of no organisation) with that number.
    const BoQueryPtr category = BoExecute(
        QStringLiteral("SQLSendCategoryEnable"),
        BoSql{QStringLiteral("select C.ID, C.Description from tblCategory C left join tblGroup G on G.ID = C.GroupID"),
              QStringLiteral("where C.LogicalID = ? and (? = 0 or coalesce(G.OrganizationID, 0) in (?, 0))"),
              QStringLiteral("order by coalesce(G.OrganizationID, 0) desc, C.ID")}
            .Bind(number)
            .Bind(t.OrganisationID)
            .Bind(t.OrganisationID));
    category->First();
    if (number <= 0 || category->Eof()) {
        u.Final(QStringLiteral("Error: Not a valid Category ID, %1").arg(number));
        u.Close(true);
        return true;
    }
    const int categoryID = category->FieldByName(QStringLiteral("ID")).AsInteger();
    const QString description = category->FieldByName(QStringLiteral("Description")).AsString();
    if (!LocationOrClose(u, t))
        return true;
    if (!TerminalOrFinal(u))
        return false;
    const std::shared_ptr<const TProductTables> tables = LocationProducts(u, t);
    if (!tables)
        return false;
    const BoQueryPtr items = BoExecute(
        QStringLiteral("SQLSendCategoryEnable"),
        BoSql{QStringLiteral("select PLU from tblStock where CategoryID = ? and IsDeleted = 'N' order by PLU")}.Bind(categoryID));
    bool ok = true;
    QStringList notes;
    for (items->First(); !items->Eof(); items->Next()) {
        const QByteArray numbers = "0," + QByteArray::number(items->FieldByName(QStringLiteral("PLU")).AsInteger());
        if (!SendPLUPriceList(u.Out(), enable, r.Till, u.SentLevels(), PerMessage(u), numbers, *tables, notes)) {
            ok = false;
            if (u.Out().Refused())
                break;
        }
    }
    if (asker == r.Till)
        PostNotes(r.Till, {description + (enable ? QStringLiteral(" enabled") : QStringLiteral(" disabled"))});
    return CloseAfterSend(u, ok);
}

} // namespace bv
