// Database mode: the keypad download (update types 6 and 16) from the terminal, location and
// keypad objects; the key records as in file mode.

#include "core/activity_log.h"
#include "core/record_defaults.h"
#include "core/terminal_records.h"
#include "downloads/keypad_download.h"
#include "downloads/barcode_lookup.h"
#include "downloads/keypad_loading.h"
#include "downloads/menuboard_widgets.h"
#include "objects/venue/keypad_graphic.h"
#include "downloads/location_records.h"
#include "downloads/downloads_worker.h"
#include "downloads/send_path.h"
#include "downloads/sql_update.h"
#include "downloads/table_records.h"
#include "downloads/terminal_from_db.h"
#include "objects/sales/cashroom.h"
#include "objects/sales/money_lookups.h"
#include "objects/stock/upsize.h"
#include "objects/venue/keypad.h"
#include "downloads/work_tables.h"
#include "objects/stock/stock_category.h"
#include "objects/stock/stock_mini.h"
#include "objects/stock/stock_stub.h"
#include "objects/venue/location.h"
#include "objects/venue/till.h"
#include "platform/text8.h"

#include <QRegularExpression>
#include <cstring>

namespace bv {

// A font keeps its settings in its path: size, bold, italic, underline and the quoted font name.
bool DatabaseGraphicRecord(const TKeypadGraphic& g, GraphicStruct& record)
{
    const quint16 id = quint16(g.ID & 0xFFFF);
    if (g.ID < 1 || g.ID > 999)
        return false;
    record = GraphicStruct{};
    record.ID = id;
    const int type = g.KeypadGraphicTypeID;
    QString path = g.GraphicPath;
    record.Underline = g.UseTransparency ? 1 : 0;
    if (type == 5) {
        const int dot = path.lastIndexOf(QLatin1Char('.'));
        const int slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
        path = (dot > slash ? path.left(dot) : path) + QStringLiteral(".RAW");
    } else if (type == 4) {
        const int open = path.indexOf(QLatin1Char('"'));
        const int close = path.lastIndexOf(QLatin1Char('"'));
        const QString numbers = open >= 0 ? path.left(open) : path;
        path = open >= 0 && close > open ? path.mid(open + 1, close - open - 1).left(260) : QString();
        static const QRegularExpression separators(QStringLiteral("[ ,;:]"));
        const QStringList parts = numbers.split(separators, Qt::SkipEmptyParts);
        auto number = [&](int n, quint8& field) {
            bool ok = false;
            const uint v = n < parts.size() ? parts[n].toUInt(&ok) : 0;
            if (ok && v <= 255)
                field = quint8(v);
        };
        number(0, record.FontSize);
        number(1, record.Bold);
        number(2, record.Italic);
        quint8 underline = 0;
        number(3, underline);
        record.Underline = quint8((record.Underline & 0x7F) | ((underline & 1) ? 0x80 : 0));
    }
    const QByteArray bytes = ToWin1252(path).left(259);
    std::memcpy(record.Path, bytes.constData(), size_t(bytes.size()));
    record.SizeFlag = type == 1 && g.KeypadGraphicSize && g.KeypadGraphicSize->ID > 1 ? 1 : 0;
    record.Kind = quint8(type);
    return true;
}

bool LoadDatabaseGraphic(quint16 id, GraphicStruct& record)
{
    TKeypadGraphic graphic;
    graphic.ID = id;
    graphic.Load();
    return graphic.DB()->IsLoaded() && DatabaseGraphicRecord(graphic, record);
}

namespace {

std::shared_ptr<const TKeypadLookups> DatabaseKeypadLookups(const TSQLUpdateRequest& r)
{
    auto lookups = std::make_shared<TKeypadLookups>();
    lookups->LevelNames = r.LevelNames;
    TmgrCashMedia media;
    media.Load();
    for (int i = 0; i < media.GetCount(); ++i) {
        const TCashMedia& m = *media.GetItem(i);
        lookups->MediaNames[quint32(m.LogicalID)] = ToWin1252(m.Description).left(16);
    }
    TmgrExchangeRate rates;
    rates.Load();
    for (int i = 0; i < rates.GetCount(); ++i) {
        ExchangeRateStruct record{};
        FillExchangeRateRecord(*rates.GetItem(i), record);
        if (record.ID != 0)
            lookups->ExchangeRates[record.ID] = record.Rate;
    }
    TmgrUpsize upsizes;
    upsizes.Load();
    for (int i = 0; i < upsizes.GetCount(); ++i) {
        UpsizeStruct record{};
        FillUpsizeRecord(*upsizes.GetItem(i), record);
        if (record.ID != 0)
            lookups->Upsizes[record.ID] = {record.CategoryID, record.Offset};
    }
    return lookups;
}

// The tills sharing this till's master, in the order of the passes: (1, 4), or (12, 12) for a
// suite-catering master (2), then (21, 24), then (12, 12) unless this till is of type 12 or that
// pass came first. A type-12 till of a suite-catering master shares with none.
std::vector<TSharedTerminal> DatabaseSharedTerminals(const TillStruct& till, int master)
{
    std::vector<TSharedTerminal> shared;
    if (master == 2 && till.Type == 12)
        return shared;
    std::vector<std::pair<int, int>> passes{master == 2 ? std::pair{12, 12} : std::pair{1, 4}, {21, 24}};
    if (till.Type != 12 && master != 2)
        passes.push_back({12, 12});
    TmgrTill tills;
    tills.Load();
    struct TOther {
        TillStruct Record{};
        int Master = 0;
    };
    std::vector<TOther> others;
    for (int i = 0; i < tills.GetCount(); ++i) {
        TTill* t = tills.GetItem(i);
        if (!t || t->IsDeleted || t->LogicalID == till.Number || t->LocationID == 0)
            continue;
        TLocation location;
        location.ID = t->LocationID;
        location.Load();
        if (!location.DB()->IsLoaded())
            continue;
        TOther other;
        FillTerminalRecord(t, &other.Record);
        other.Master = location.IsZarodAvividod ? 2 : location.MasterTillLogicalID;
        if (other.Master == master)
            others.push_back(other);
    }
    for (size_t pass = 0; pass < passes.size(); ++pass)
        for (const TOther& other : others) {
            if (other.Record.Type != passes[pass].first && other.Record.Type != passes[pass].second)
                continue;
            auto pad = std::make_shared<KeypadStruct>();
            if (other.Record.KeypadID > 0 && LoadTerminalKeypad(other.Record, *pad, static_cast<std::unique_ptr<TKeypad>*>(nullptr)) && pad->ID != 0)
                shared.push_back({other.Record.Number, int(pass), std::move(pad)});
        }
    return shared;
}

// Key type 263: the default product of each category of the organisation's option-72 stock
// family, in the order the family's products give the categories; 60000 fills the rest.
std::array<quint16, 9> CategoryDefaultPLUs(const TTerminalLocation& t)
{
    std::array<quint16, 9> plus;
    plus.fill(60000);
    const int family = t.OrganisationOptions ? t.OrganisationOptions->value(72).toInt() : 0;
    if (family == 0)
        return plus;
    TmgrStockMini items;
    items.Flt()->FamilyID = family;
    items.Load();
    TmgrStockCategory categories;
    items.ExportCategories(categories);
    size_t next = 0;
    for (int i = 0; i < categories.GetCount() && next < plus.size(); ++i) {
        auto* category = static_cast<TStockCategory*>(categories.GetItem(i));
        const TStockStub* stock = category ? category->GetDefaultStock() : nullptr;
        if (stock && stock->ID != 0 && stock->PLU > 0 && stock->PLU <= 0xFFFF)
            plus[next++] = quint16(stock->PLU);
    }
    return plus;
}

// `LoadSQLKeypadGraphics`: the graphics table from the graphic objects (ids 1 to 999).
std::shared_ptr<const TGraphicTable> DatabaseGraphicTable()
{
    auto table = std::make_shared<TGraphicTable>();
    TmgrKeypadGraphic graphics;
    graphics.Load();
    for (int i = 0; i < graphics.GetCount(); ++i) {
        GraphicStruct record{};
        if (DatabaseGraphicRecord(*graphics.GetItem(i), record))
            (*table)[record.ID] = record;
    }
    return table;
}

} // namespace

namespace {

// What the keypad row and the till's keypad change both read from the database, past the
// terminal record and the keypad number: the keypad, look-ups, products, shared keys and
// the graphics of a printer or menu board.
void FillDatabaseKeypad(const TSQLUpdate& u, const TTerminalLocation& t, bool defaultLayout, TKeypadInput& in)
{
    const TSQLUpdateRequest& r = u.Request();
    in.Database = true;
    if (!defaultLayout) {
        auto pad = std::make_shared<KeypadStruct>();
        std::unique_ptr<TKeypad> holder;
        if (in.Record.KeypadID > 0 && LoadTerminalKeypad(in.Record, *pad, &holder) && pad->ID != 0)
            in.Keypad = std::move(pad);
    }
    in.Lookups = DatabaseKeypadLookups(r);
    if (in.Location.StockFamily != -1)
        in.CategoryDefaults = CategoryDefaultPLUs(t);
    // The location's products and the organisation's categories (multi product keys, modifiers).
    if (u.WorkTables && u.WorkTables->LoadSQLCategories(t.OrganisationID)) {
        TStockCountDown stock;
        if (LoadStockCountDown(*u.WorkTables, t, r.Till, r.FineDining, stock))
            in.Tables = stock.Tables;
    }
    if (in.Location.MasterTerminal != 0 && in.Record.Type != 1 && in.Record.Type != 4)
        in.Shared = DatabaseSharedTerminals(in.Record, in.Location.MasterTerminal);
    in.CreditItemText = r.CreditItemText;
    in.NoSaleText = r.NoSaleText;
    in.DefaultName = r.KeypadText;
    const int type = in.Record.Type;
    if (IsPrinterTillType(type) || type == 28) {
        in.Record.NextGraphicSlot = r.NextGraphicSlot;
        std::memcpy(in.Record.GraphicList, r.GraphicList.data(), sizeof in.Record.GraphicList);
        in.Record.Flags[21] = r.AllGraphics ? 1 : 0;
        in.Graphics = DatabaseGraphicTable();
        in.Files = {r.GraphicsFolder, r.CacheFolder};
    }
    if (type == 28 && in.Keypad) {
        TKeypad board;
        board.LogicalID = in.Record.KeypadID;
        board.LoadByKey = true;
        board.Load();
        if (board.DB()->IsLoaded())
            in.Widgets = std::make_shared<const TMenuboardInput>(LoadMenuboardWidgets(board.ID, t.OrganisationID));
    }
}

// The download, then the graphics list back into the terminal table and the stock-family
// enables of the keys' and kitchen ports' families.
TKeypadResult SendDatabaseKeypad(TSQLUpdate& u, const TTerminalLocation& t, const TKeypadInput& in)
{
    const quint16 till = u.Request().Till;
    TStockFamilySlots families{};
    std::optional<TillStruct> graphics;
    const TKeypadResult sent = SendKeypadUpdate(u.Out(), in, u.Result().Log, &families, &graphics);
    if (sent != TKeypadResult::Sent)
        return sent;
    if (graphics)
        u.OnMainThread([till, list = *graphics] {
            if (TillStruct* record = ExistingTerminalRecord(till))
                CopyTerminalGraphicList(list, *record);
        });
    CollectPortStockFamilies(till, families);
    if (HasStockFamilies(families)) {
        TRecordSender plain = u.Out().WithTag(0);
        SendStockFamilyEnables(plain, StockFamilyEnables(t.LocationDBID, families));
    }
    return sent;
}

} // namespace

bool SQLSendKeypad(TSQLUpdate& u, qint32 kind)
{
    const TSQLUpdateRequest& r = u.Request();
    TTerminalLocation t;
    if (!LocationOrClose(u, t))
        return true;
    TKeypadInput in;
    if (!LoadTerminalRecordFromDb("SQLSendKeypad", r.Till, in.Record, false, nullptr, false)) {
        u.Progress(QStringLiteral("Unable  to load terminal struct, SQLSendKeypad, Terminal %1").arg(r.Till));
        return false;
    }
    in.Record.Version = quint16(r.Version & 0xFFFF);
    in.Record.Revision = quint16((quint32(r.Version) >> 16) & 0xFFFF);
    in.Record.Flags[kWordAllProducts] = 0;
    if (kind == 16 && r.IdList.trimmed().toInt() > 0)
        in.Record.KeypadID = r.IdList.trimmed().toInt();
    in.Location = t.Location;
    in.Levels = u.Levels;
    in.Kind = kind;
    in.Announce = kind == 16;
    FillDatabaseKeypad(u, t, r.IdList.trimmed() == QLatin1String("-1"), in);
    switch (SendDatabaseKeypad(u, t, in)) {
    case TKeypadResult::Sent: return true;
    case TKeypadResult::Cleared: u.Close(true); return false;
    case TKeypadResult::Failed: break;
    }
    if (!u.Closed && u.Out().Refused())
        u.Close(false);
    return false;
}

bool SQLKeypadChange(TSQLUpdate& u, qint32 keypad)
{
    const quint16 till = u.Request().Till;
    TKeypadInput in;
    if (!LoadTerminalRecordFromDb("KeypadChange", till, in.Record, false, nullptr, false)) {
        u.Final(QStringLiteral("No keypad change: Terminal#%1 is not in the database").arg(till));
        return false;
    }
    // A till whose location does not load still gets the keypad, with the location's defaults.
    TTerminalLocation t = LoadTillAndLocation(till);
    if (!t.LocationLoaded) {
        ResetLocationRecord(t.Location);
        u.Final(QStringLiteral("Error (Keypad Change Update): Location not assigned to terminal %1").arg(till));
    }
    in.Location = t.Location;
    in.Levels = LocationPriceLevels(&in.Location);
    // Only this download's copy of the record changes: the till's stored keypad stays.
    in.Record.KeypadID = keypad;
    in.Record.ScheduledKeypad = 0;
    in.Kind = 16;
    in.Announce = true;
    FillDatabaseKeypad(u, t, false, in);
    return SendDatabaseKeypad(u, t, in) == TKeypadResult::Sent;
}

} // namespace bv
