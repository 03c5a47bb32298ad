#include "downloads/downloads.h"
#include "downloads/keypad_graphics.h"
#include "platform/program_folder.h"

#include "core/activity_log.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/record_defaults.h"
#include "core/terminal_records.h"
#include "core/texts.h"
#include "downloads/keypad_download.h"
#include "downloads/location_records.h"
#include "downloads/system_download.h"
#include "downloads/work_tables.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "links/message_kinds.h"
#include "links/terminal_texts.h"
#include "core/settings_record.h"
#include "intake/sale_copy.h"
#include "links/send_queue.h"
#include "platform/registry.h"
#include "platform/service_registry.h"
#include "core/tills_online.h"
#include "core/activity_log.h"
#include "links/terminal_texts.h"

#include <cstring>

namespace bv {

TDownloads::TDownloads(ISendPath& path, QObject* parent)
    : QObject(parent), worker_(std::make_unique<TDownloadsWorker>(path)),
      driver_(std::make_unique<TFileModeDriver>(*this, path)), sql_(std::make_unique<TSQLTillUpdates>(*worker_))
{
    sql_->FindOnline = [](quint16 till, KDMStruct& entry) {
        ITillsOnline* online = Services().Get<ITillsOnline>();
        return online && online->FindOnline(till, entry);
    };
    sql_->ReadSwitches = [](TSQLUpdateRequest& r) {
        if (const IUpdateSwitches* switches = Services().Get<IUpdateSwitches>()) {
            r.NoRAMUpdates = switches->NoRAMUpdates();
            r.NoResetTills = switches->NoTerminalResets();
        }
        r.ExtraMessages = FileExtraMessages();
        const SystemSettingsStruct& s = SystemSettings();
        for (int l = 1; l <= 10; ++l) {
            const char* name = l <= 4 ? s.PriceLevelNames[l - 1] : s.PriceLevelNames2[l - 5];
            r.LevelNames[size_t(l)] = QByteArray(name, qsizetype(qstrnlen(name, 21)));
        }
        r.CreditItemText = TranslateText(QStringLiteral("Credit item")).left(16);
        r.NoSaleText = TranslateText(QStringLiteral("No sale")).left(16);
        r.KeypadText = TranslateText(QStringLiteral("Keypad"));
        r.FineDining = s.FineDining != 0;
        r.DrinkingAge = s.DrinkingAge != 0;
        if (const TillStruct* t = ExistingTerminalRecord(r.Till)) {
            r.NextGraphicSlot = t->NextGraphicSlot;
            std::memcpy(r.GraphicList.data(), t->GraphicList, sizeof t->GraphicList);
            r.AllGraphics = t->Flags[21] == 1;
        }
        const TGraphicFiles files = GraphicFiles();
        r.GraphicsFolder = files.GraphicsFolder;
        r.CacheFolder = files.CacheFolder;
        if (const ListStruct* table = Tables().PLUPromos)
            for (quint32 id = 1; id <= 100; ++id)
                if (const char* p = GetListRecord(id, table)) {
                    PLUPromoRecord record;
                    std::memcpy(&record, p, sizeof record);
                    r.Promotions.push_back(record);
                }
    };
    // The kitchen monitor's calls are those of the file-mode driver (none while unbound).
    sql_->KMSendTills = [this](quint16 till) -> std::optional<bool> {
        return driver_->KMSendTills ? std::optional<bool>(driver_->KMSendTills(till)) : std::nullopt;
    };
    sql_->KMSendGroups = [this](quint16 till) -> std::optional<bool> {
        return driver_->KMSendGroups ? std::optional<bool>(driver_->KMSendGroups(till)) : std::nullopt;
    };
    sql_->KMSendPLUs = [this](const TillStruct& till, const AreaStruct& location) -> std::optional<bool> {
        return driver_->KMSendPLUs ? std::optional<bool>(driver_->KMSendPLUs(till, location)) : std::nullopt;
    };
    connect(worker_.get(), &TDownloadsWorker::JobFinished, this, &TDownloads::Finished, Qt::QueuedConnection);
    // The links may open after the worker starts: the mark is taken from the first queue seen.
    worker_->QueuedForTill = [w = worker_.get()](const KDMStruct& route) {
        TSendQueue* queue = SendQueue();
        if (!queue)
            return 0;
        if (w->HighWaterMark.load() == 0)
            w->HighWaterMark = queue->MaxQueuedMessages.load() / 2;
        return queue->QueuedForTerminal(route);
    };
    worker_->AtThreadEnd = [this] {
        CloseThreadStoreConnection(LocalStore);
        if (TDatabaseDirector* director = BoDirector())
            director->CloseThreadConnection();
    };
}

TDownloads::~TDownloads()
{
    Stop();
}

void TDownloads::SetRequestServices(IRequestServices* services)
{
    if (!services) {
        sql_->StockLocations = {};
        return;
    }
    // A location-list request (type 7, code 6, no event) as the terminal itself would send it.
    sql_->StockLocations = [services](quint16 till, const KDMStruct& route) {
        Process_Struct m;
        m.TillID = till;
        m.Length = 2;
        m.Msg[0] = 7;
        m.Msg[1] = 6;
        services->StockRequest(m, route);
    };
}

void TDownloads::Start()
{
    Registry settings(RegistryHive::Machine);
    // Graphic files are read only from this folder; their resized copies go to "Cache".
    TGraphicFiles files{ProgramFile(QStringLiteral("Graphics")), ProgramFile(QStringLiteral("Cache"))};
    if (settings.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), false)) {
        driver_->DeliveryTimeoutMs = qint64(settings.ReadInteger(QStringLiteral("DownloadDeliveryTimeout"), 300)) * 1000;
        files.GraphicsFolder = settings.ReadString(QStringLiteral("GraphicsFolder"), files.GraphicsFolder);
    }
    SetGraphicFiles(files);
    AddSystemPLURecords(Tables().Products);
    worker_->Start();
    SetSQLTillUpdates(sql_.get());
}

void TDownloads::Stop()
{
    SetSQLTillUpdates(nullptr);
    worker_->Stop();
}

bool TDownloads::HasSelectedUpdates(quint16 till)
{
    const TillStruct* record = ExistingTerminalRecord(till);
    return record && TFileModeDriver::HasSelectedUpdates(*record, SystemSettings().UpdateSwitch);
}

bool TDownloads::SendCheckedFlags(const KDMStruct& entry, quint16 cursor, quint16 till, bool& started)
{
    return driver_->SendCheckedFlags(entry, cursor, till, started);
}

void TDownloads::MessageSendFailed(quint16 till, qint32 kind)
{
    worker_->ReportFailure(till, kind);
}

void TDownloads::Finished(const TJobResult& result)
{
    for (const QString& line : result.Log)
        LogActivity(line);
    for (const auto& apply : result.Apply)
        apply();
    if (result.Source == kDriverJob)
        driver_->JobFinished(result);
}

bool TDownloads::MakeFileLocationInput(quint16 till, quint16 locationID, TLocationSettingsInput& in) const
{
    const char* stored = GetListRecord(locationID, Tables().Areas);
    if (!stored)
        return false;
    std::memcpy(&in.Location, stored, sizeof in.Location);
    in.Terminal = till;
    in.PriceLevels = LocationPriceLevels(&in.Location);
    in.Options = TSiteOptions::FileMode(SystemSettings());
    in.Facts = FileTerminalFacts(till);
    if (in.Location.PLUPromoID != 0 && Tables().PLUPromos) {
        if (const char* promo = GetListRecord(in.Location.PLUPromoID, Tables().PLUPromos)) {
            PLUPromoRecord record;
            std::memcpy(&record, promo, sizeof record);
            in.Promotion = record;
        }
    }
    return true;
}

TDownloadStep TDownloads::LocationSettingsStep(TLocationSettingsInput input)
{
    TDownloadStep step;
    step.Kind = 5;
    step.Name = QStringLiteral("location settings");
    step.Build = [this, in = std::move(input)](TRecordSender& out, TJobResult& result) mutable {
        const bool seats = in.TerminalType == 15 || in.TerminalType == 9;
        if (seats && !in.Options.Database && in.Location.SeatID != 0)
            in.SeatItems = ReadFileSeatItems(ThreadStoreConnection(LocalStore), in.Location.SeatID, result.Log);
        const bool database = in.Options.Database;
        const quint16 till = in.Terminal;
        TLocationSettingsResult r = SendLocationSettings(out, std::move(in));
        result.Log += r.Log;
        if (r.LevelSent && !database)
            result.Apply.push_back([till, level = r.SentLevel] { SetTerminalSentPriceLevel(till, level); });
        return r.Ok;
    };
    return step;
}

void TDownloads::SendSeatConfig(quint16 till, quint16 locationID, const KDMStruct& entry)
{
    TLocationSettingsInput in;
    if (!MakeFileLocationInput(till, locationID, in))
        return;
    TDownloadJob job;
    job.Till = till;
    job.Route = entry;
    job.Flag = quint16(in.TerminalType);
    job.Steps.push_back(LocationSettingsStep(std::move(in)));
    worker_->Submit(std::move(job));
}

// A till's keypad change (or resend) in file mode: a job on a copy of its record, so the
// stored keypad stays as it is.
void TDownloads::SendKeypadUpdate(quint16 till, qint32 keypadID, bool change, const KDMStruct& entry)
{
    TillStruct* stored = nullptr;
    if (!FindTerminalRecord(stored, till, Tables().Terminals) || !stored) {
        LogActivity(QStringLiteral("No keypad change: Terminal#%1 is not in the terminal table").arg(till));
        return;
    }
    TillStruct copy = *stored;
    if (change && keypadID > 0) {
        copy.KeypadID = keypadID;
        copy.ScheduledKeypad = 0;
    }
    AreaStruct location{};
    InitLocationRecord(location);
    location.ID = 0;
    if (const char* area = copy.LocationID > 0 ? GetListRecord(quint32(copy.LocationID), Tables().Areas) : nullptr)
        std::memcpy(&location, area, sizeof location);
    std::optional<TDownloadStep> step = driver_->KeypadStep(copy, location, entry, change ? 16 : 6);
    if (!step)
        return;
    TDownloadJob job;
    job.Till = till;
    job.Route = entry;
    job.Flag = copy.Type;
    job.Steps.push_back(std::move(*step));
    worker_->Submit(std::move(job));
}

// A product or category download: a file-mode location with a family reads its list on
// the worker first.
template <class Input, class Send>
TDownloadStep TDownloads::FamilyStep(qint32 kind, const char* name, Input input, Send send)
{
    TDownloadStep step;
    step.Kind = kind;
    step.Name = QLatin1String(name);
    step.Build = [this, send, in = std::move(input)](TRecordSender& out, TJobResult& result) mutable {
        bool single = false;
        if constexpr (requires { in.SinglePLU; })
            single = in.SinglePLU != 0;
        if (!in.Database && in.Location.Family != 0 && !single) {
            in.Family = families_.Get(in.Location.Family, *in.Tables, ThreadStoreConnection(LocalStore), in.Separator,
                                      result.Log);
            if (!in.Family)
                return false;
        }
        return send(out, in);
    };
    return step;
}

TDownloadStep TDownloads::ProductStep(TProductInput input)
{
    return FamilyStep(9, "product", std::move(input), &SendProductUpdate);
}

TDownloadStep TDownloads::CategoryStep(TCategoryInput input)
{
    return FamilyStep(10, "category", std::move(input), &SendCategoryUpdate);
}

void TDownloads::DropFamily(int family)
{
    TDownloadJob job;
    TDownloadStep step;
    step.Kind = 9;
    step.Name = QStringLiteral("family drop");
    // The lists belong to the worker: they go on it, between two downloads.
    step.Build = [this, family](TRecordSender&, TJobResult&) {
        if (family < 0)
            families_.Clear();
        else
            families_.Drop(family);
        return true;
    };
    job.Steps.push_back(std::move(step));
    worker_->Submit(std::move(job));
}

void TDownloads::DropFamilies()
{
    DropFamily(-1);
}

namespace {

QString EnabledWord(bool enable)
{
    return enable ? QStringLiteral("enabled") : QStringLiteral("disabled");
}

} // namespace

// A till asks for a product, or every product of a category, to be switched off or on at
// its location: each on-line till there gets the prices (or the disabled price) in a job
// of its own; the asker also gets a printer line.
void TDownloads::SetPLUEnabled(bool enable, bool category, quint16 till, qint32 id, const KDMStruct& entry)
{
    const TillStruct* asker = ExistingTerminalRecord(till);
    if (!asker)
        return;
    const AreaStruct* area = asker->LocationID > 0 && Tables().Areas
                                 ? reinterpret_cast<const AreaStruct*>(GetListRecord(quint32(asker->LocationID), Tables().Areas))
                                 : nullptr;
    const PriceLevelList levels =
        area && area->ID != 0 ? ParsePriceLevelList(area->PriceLevels) : PriceLevelList{4, 1, 2, 3, 4};
    const QString display = TillDisplayName(asker, till);
    std::vector<const ProdStruct*> chosen;
    QByteArray line;
    if (!category) {
        const auto* p = reinterpret_cast<const ProdStruct*>(GetListRecord(quint32(id), Tables().Products));
        if (id <= 0 || !p || p->ID == 0) {
            LogActivity(QStringLiteral("Product %1 to be %2 not found, requested by %3").arg(id).arg(EnabledWord(enable), display));
            return;
        }
        chosen.push_back(p);
        line = QByteArray(p->Name, qsizetype(qstrnlen(p->Name, sizeof p->Name)));
    } else {
        const auto* c = reinterpret_cast<const CategoryStruct*>(GetListRecord(quint32(id), Tables().Categories));
        if (id <= 0 || !c || c->ID == 0) {
            LogActivity(QStringLiteral("Invalid category id, %1, requested by %2").arg(id).arg(display));
            KDMStruct route;
            if (ITillsOnline* online = Services().Get<ITillsOnline>(); online && online->FindOnline(till, route))
                SendPrinterLine(till, route, "Invalid category id, " + QByteArray::number(id));
            return;
        }
        if (const ListStruct* products = Tables().Products)
            for (quint32 cursor = 0; const char* r = products->GetNextPtr(cursor);) {
                const auto* p = reinterpret_cast<const ProdStruct*>(r);
                if (p->ID != 0 && p->Category == c->ID)
                    chosen.push_back(p);
            }
        line = QByteArray(c->Name, qsizetype(qstrnlen(c->Name, sizeof c->Name)));
    }
    line += ' ' + EnabledWord(enable).toLatin1();
    LogActivity(QStringLiteral("%1 %2 %3, requested by %4")
                    .arg(category ? QStringLiteral("Category") : QStringLiteral("PLU"))
                    .arg(id)
                    .arg(EnabledWord(enable), display));
    const auto entries = std::make_shared<const std::vector<TPriceEntry>>(EnablePrices(chosen, enable, levels));
    ITillsOnline* online = Services().Get<ITillsOnline>();
    const ListStruct* terminals = Tables().Terminals;
    if (!online || !terminals)
        return;
    Q_UNUSED(entry);
    for (quint32 cursor = 0; const char* r = terminals->GetNextPtr(cursor);) {
        const auto* t = reinterpret_cast<const TillStruct*>(r);
        KDMStruct route;
        if (t->Number == 0 || t->LocationID != asker->LocationID || !online->FindOnline(t->Number, route))
            continue;
        TDownloadJob job;
        job.Till = t->Number;
        job.Route = route;
        job.Flag = t->Type;
        TDownloadStep step;
        step.Kind = 19;
        step.Name = QStringLiteral("product enabling");
        const quint16 perMessage = RecordsPerMessage(2, 6, PortLimitOf(route));
        const bool isAsker = t->Number == till;
        step.Build = [entries, levels, perMessage, isAsker, line](TRecordSender& out, TJobResult&) {
            if (!SendEnableRecords(out, *entries, levels, perMessage))
                return false;
            if (!isAsker)
                return true;
            out.SetFlag(1);
            return out.Closing(19, 0, QByteArray("D\x01", 2) + line.leftJustified(32, ' '), 1);
        };
        job.Steps.push_back(std::move(step));
        worker_->Submit(std::move(job));
    }
}

TDownloadStep TDownloads::PromptStep(TPromptInput input)
{
    TDownloadStep step;
    step.Kind = 0;
    step.Name = QStringLiteral("prompts");
    step.Build = [in = std::move(input)](TRecordSender& out, TJobResult&) { return SendPromptUpdate(out, in); };
    return step;
}

TDownloadStep TDownloads::CodeFileStep(TCodeFileInput input)
{
    TDownloadStep step;
    step.Kind = 1;
    step.Name = QStringLiteral("code file");
    step.Build = [in = std::move(input)](TRecordSender& out, TJobResult& result) {
        return SendCodeFileBlocks(out, 1, in, result.Log);
    };
    return step;
}

TDownloadJob TDownloads::DatabaseLocationJob(quint16 till, const KDMStruct& entry, int number)
{
    TLocationSettingsInput in;
    in.Terminal = till;
    in.Options = TSiteOptions::DatabaseMode(SystemSettings(), std::nullopt);
    TDownloadStep step;
    step.Kind = 5;
    step.Name = QStringLiteral("location settings");
    step.Build = [number, in = std::move(in), tables = sql_->WorkTables()](TRecordSender& out,
                                                                           TJobResult& result) mutable {
        InitLocationRecord(in.Location);
        if (number <= 0 || number > 0xFFFF || !LoadLocationRecord(quint16(number), in.Location) || in.Location.ID == 0)
            return true;
        const AreaStruct& a = in.Location;
        const QByteArray raw(a.Name, qsizetype(qstrnlen(a.Name, sizeof a.Name)));
        const QByteArray name = raw.leftJustified(16, ' ', true);
        auto text = [](quint8 kind, QByteArray t) {
            ExpandEscapes(t);
            return QByteArray("D") + char(kind) + t.left(253);
        };
        if (!out.Closing(SendType::Reply, 0, QByteArray("p\"") + name, 1) ||
            !out.Closing(SendType::Reply, 0, QByteArray("p[") + char(a.ID & 0xFF), 1) ||
            !out.Closing(SendType::Reply, 0, text(kTextMessageLine, raw.leftJustified(kMessageLineWidth, ' ')), 1) ||
            !out.Closing(SendType::Reply, 0, text(kTextDisplay, "1234567890123456789012345678901234567890"), 1))
            return false;
        in.PriceLevels = LocationPriceLevels(&in.Location);
        // The promotions from the database, read again when they changed.
        if (!tables->RefreshPromoItems())
            result.Log << QStringLiteral("Unable to load the promotions, Terminal %1").arg(out.Till());
        for (const PLUPromoRecord& p : tables->Promotions())
            if (p.ID != 0 && p.ID == a.PLUPromoID)
                in.Promotion = p;
        TLocationSettingsResult r = SendLocationSettings(out, std::move(in));
        result.Log += r.Log;
        return r.Ok;
    };
    TDownloadJob job;
    job.Till = till;
    job.Route = entry;
    job.Flag = 1;
    job.Steps.push_back(std::move(step));
    return job;
}

TDownloadJob TDownloads::DatabaseKeypadJob(quint16 till, const KDMStruct& entry, qint32 keypad)
{
    TSQLUpdateRequest r;
    r.Till = till;
    r.UpdateType = 16;
    r.Route = entry;
    if (sql_->ReadSwitches)
        sql_->ReadSwitches(r);
    TDownloadStep step;
    step.Kind = 16;
    step.Name = QStringLiteral("keypad change");
    step.Build = [keypad, r = std::move(r), tables = sql_->WorkTables()](TRecordSender& out, TJobResult& result) {
        TSQLUpdate u(r, out, result);
        // No update row: the records keep the builders' own priorities, as in file mode.
        out.SetPriority(std::nullopt);
        u.WorkTables = tables.get();
        return SQLKeypadChange(u, keypad);
    };
    TDownloadJob job;
    job.Till = till;
    job.Route = entry;
    job.Steps.push_back(std::move(step));
    return job;
}

void TDownloads::DatabaseRequest(quint16 code, TDispatchContext& message)
{
    if (code >= 0xFD00 && code <= 0xFDFF) {
        worker_->Submit(DatabaseKeypadJob(message.Record.Terminal(), message.Sender, code & 0xFF));
        return;
    }
    if (code < 0xFE00 || code > 0xFEFF) {
        IDownloads::DatabaseRequest(code, message);
        return;
    }
    int number = code & 0xFF;
    if (number == 0) {
        const auto* text = reinterpret_cast<const char*>(message.Record.Msg) + 3;
        bool ok = false;
        number = QByteArray(text, qsizetype(qstrnlen(text, 3))).toInt(&ok);
        if (!ok)
            number = 0;
    }
    worker_->Submit(DatabaseLocationJob(message.Record.Terminal(), message.Sender, number));
}

} // namespace bv
