// Database mode: the keypad download (update types 6 and 16) from the terminal, location and
// keypad objects; the key records as in file mode.

#include "core/activity_log.h"
#include "core/record_defaults.h"
#include "core/terminal_records.h"
#include "downloads/keypad_download.h"
#include "downloads/keypad_loading.h"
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
#include "platform/text8.h"

namespace bv {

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
    in.Database = true;
    if (r.IdList.trimmed() != QLatin1String("-1")) {
        auto pad = std::make_shared<KeypadStruct>();
        std::unique_ptr<TKeypad> holder;
        if (in.Record.KeypadID > 0 && LoadTerminalKeypad(in.Record, *pad, &holder) && pad->ID != 0)
            in.Keypad = std::move(pad);
    }
    in.Lookups = DatabaseKeypadLookups(r);
    in.CreditItemText = r.CreditItemText;
    in.NoSaleText = r.NoSaleText;
    in.DefaultName = r.KeypadText;
    switch (SendKeypadUpdate(u.Out(), in, u.Result().Log)) {
    case TKeypadResult::Sent: return true;
    case TKeypadResult::Cleared: u.Close(true); return false;
    case TKeypadResult::Failed: break;
    }
    if (!u.Closed && u.Out().Refused())
        u.Close(false);
    return false;
}

} // namespace bv
