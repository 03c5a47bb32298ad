#include "intake/sale_import.h"

#include "core/activity_log.h"
#include "core/dates.h"
#include "core/file_helpers.h"
#include "core/master_tables.h"
#include "core/module_libraries.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "core/till_update_kinds.h"
#include "framework/db_settings.h"
#include "intake/clock_records.h"
#include "intake/day_sale_append.h"
#include "intake/group_sync.h"
#include "intake/sale_file_io.h"
#include "intake/sale_import_bindings.h"
#include "intake/sale_import_elements.h"
#include "intake/sale_import_entries.h"
#include "intake/sale_import_services.h"
#include "intake/whole_append.h"
#include "platform/program_folder.h"
#include "platform/service_registry.h"
#include "platform/threads.h"

#include <QCryptographicHash>
#include <QSaveFile>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace bv {

namespace {

constexpr quint32 kMostBlocks = 4096;   // far beyond any till's sale
constexpr int kMarksKept = 500;         // per terminal; a resend comes within minutes

SaleBufferBlock& BlockAt(QByteArray& blocks, quint32 i)
{
    return *reinterpret_cast<SaleBufferBlock*>(blocks.data() + qsizetype(i) * kSaleBlockSize);
}

void SetSaleDateTime(SaleImportState& s, const SaleBufferBlock& first)
{
    const SaleEntry* dated = nullptr;
    if (first.Entries[1].Code == SaleCode::DateTime)
        dated = &first.Entries[1];
    else if (first.Entries[0].Code == SaleCode::DateTime)
        dated = &first.Entries[0];
    if (dated) {
        quint32 words[2];
        std::memcpy(words, dated, sizeof words);
        UnpackTerminalDateTime(s.SaleTime, s.SaleDate, words[0], words[1]);
        s.HasDateEntry = true;
    } else {
        GetDateNow(s.SaleDate);
        GetTimeNow(s.SaleTime);
    }
    const auto build = [&] {
        return QDateTime(QDate(s.SaleDate.Year, s.SaleDate.Month, s.SaleDate.Day),
                         QTime(s.SaleTime.Hour % 24, s.SaleTime.Minute % 60, s.SaleTime.Second % 60));
    };
    if (!QDate::isValid(s.SaleDate.Year, s.SaleDate.Month, s.SaleDate.Day)) {
        LogActivity(QStringLiteral("Unable to convert date time, terminal:%1, sale id:%2").arg(s.TerminalId).arg(s.SaleId));
        GetDateNow(s.SaleDate);
        GetTimeNow(s.SaleTime);
        s.HasDateEntry = false;
    }
    s.SaleDateTime = build();
}

QString MarkFile(quint16 terminal)
{
    return QStringLiteral("%1.sim").arg(terminal);
}

QByteArray ReadMarkText(quint16 terminal)
{
    int h = OpenDataFile(MarkFile(terminal), O_RDONLY, ShareMode::DenyNone);
    if (h < 0)
        return {};
    QByteArray text;
    char chunk[4096];
    for (ssize_t n; (n = ::read(h, chunk, sizeof chunk)) > 0;)
        text.append(chunk, n);
    CloseFile(h);
    return text;
}

QList<QByteArray> Marks(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast(); // a torn last line (or the empty rest) is no mark
    return lines;
}

// The ordinary sale's submission. A sale with no lines has nothing to submit and goes on
// to the common end like a submitted one.
enum class TSubmission { Submitted, Skipped, Refused };
TSubmission SubmitOrdinarySale(SaleImportState& s)
{
    if (s.SuiteNumber != 0 && s.CustomerNumber != 0 && s.TableNumber != 0) {
        ISaleImportObjects* objects = SaleImportObjects();
        if (objects && objects->IsSuiteCateringLocation(s.TerminalId, s.LocationId))
            return TSubmission::Skipped;
    }
    if (s.PendingAccountLine) {
        TRBSaleObjectStruct line = *s.PendingAccountLine;
        line.Amount = qint32(0u - quint32(s.MemberMediaTotal)); // 32-bit, as the totals
        s.AccountTotal = qint32(quint32(s.AccountTotal) - quint32(s.MemberMediaTotal));
        line.TipAmount = s.PendingTip;
        s.PendingTip = 0;
        s.TenderLines.push_back(line);
        s.PendingAccountLine.reset();
    }
    if (s.SaleLines.empty() && s.TenderLines.empty() && s.TaxLines.empty() && s.AdjustmentLines.empty())
        return TSubmission::Submitted;
    // A block's location 0 is the till's own: the stored sale names the till's location.
    if (s.LocationId == 0) {
        ISaleImportObjects* objects = SaleImportObjects();
        const TImportTill till = objects ? objects->LoadTill(s.TerminalId) : TImportTill{};
        s.LocationId = quint16(till.Loaded ? till.LocationId : s.TerminalRecord->LocationID);
    }
    if (!CallSubmitSale_3(s))
        return TSubmission::Refused;
    const qint32 amount = s.AccountTotal != 0 ? s.AccountTotal : s.MemberTenderTotal;
    KDMStruct route{};
    if (s.MemberBalanceToTill && amount != 0 && FindOnline(s.TerminalId, route)) {
        TImportRequest r;
        r.Terminal = s.TerminalId;
        r.SaleId = s.SaleId;
        r.Code = 4;
        r.Value = s.SaleMember;
        r.Amount = qint32(0u - quint32(amount));
        if (IImportMemberRequests* requests = Services().Get<IImportMemberRequests>())
            RunInMainThread([&] { requests->MemberRequest(r); });
        else
            LogImportNotHandled(QStringLiteral("member balance follow-up"), s.TerminalId, s.SaleId);
    }
    return TSubmission::Submitted;
}

// The finishing step of a kind the folder providing `I` owns, in the main thread where the
// folders above run.
template <class I>
bool SeamedFinish(bool (I::*step)(const SaleImportState&), const SaleImportState& s, const char* what)
{
    if (I* service = Services().Get<I>())
        return ResultInMainThread([&] { return (service->*step)(s); });
    LogImportNotHandled(QLatin1String(what), s.TerminalId, s.SaleId);
    return false;
}

// Runs the sale's entries and its kind's finishing step. The result when the import ends
// here; nothing when the sale goes on to the common end.
std::optional<bool> RunImport(SaleImportState& s, QByteArray& blocks, quint32 blockCount)
{
    if (IsCashCountKind(s.SaleKind) &&
        !CallCashCountOpen(s.TerminalRecord->Number, DateTimeToDouble(s.SaleDateTime),
                           s.SaleKind == SaleKind::TemporaryCashCount))
        return false; // the module has said why; the till sends the count again
    for (quint32 b = 0; b < blockCount; ++b) {
        SaleBufferBlock& block = BlockAt(blocks, b);
        if (block.Count > kSaleEntriesPerBlock) {
            LogActivity(QStringLiteral("To many items %1").arg(block.Count));
            return false;
        }
        if (s.TerminalRecord->KitchenMode != 0) {
            const bool last = b + 1 == blockCount;
            // The library is driven from the main thread, as the links drive it.
            RunInMainThread([&] {
                KMSendSale(s.TerminalId, BlockBody(block), qint32(blockCount) * kSaleEntriesPerBlock, last, 1, last, 0,
                           0, quint16(s.TableNumber));
            });
        }
        for (int i = 0; i < EntryCount(block); ++i) {
            DispatchSaleEntry(s, block.Entries[i]);
            if (s.EndedWith)
                return *s.EndedWith;
        }
        s.SaleRecord.append(reinterpret_cast<const char*>(block.Entries), qsizetype(block.Count) * sizeof(SaleEntry));
    }
    const qint32 k = s.SaleKind;
    if (IsMovementKind(k))
        return CallMovementXMLAdd(CloseMovementPacket(s));
    switch (k) {
    case SaleKind::Ordinary:
        switch (SubmitOrdinarySale(s)) {
        case TSubmission::Submitted:
            return std::nullopt;
        case TSubmission::Skipped:
            return true;
        case TSubmission::Refused:
            return false;
        }
        return false;
    case SaleKind::OrderEvent:
    case SaleKind::OrderCancel:
        return SeamedFinish(&ISuiteOrderSales::SuiteOrder, s, "suite order");
    case SaleKind::CashDrop:
        return SeamedFinish(&ICashDrops::CashDrop, s, "cash drop");
    case SaleKind::CountDown:
        return SeamedFinish(&IStockCountDowns::CountDowns, s, "count-down");
    case SaleKind::CashCount:
    case SaleKind::TemporaryCashCount:
        return CallCashCountClose() ? std::nullopt : std::optional<bool>(false);
    case SaleKind::BarcodeLearn:
        RunInMainThread(&RequestPendingTillUpdates);
        return true;
    case SaleKind::EndOfDay: {
        ISaleImportObjects* objects = SaleImportObjects();
        const quint16 location = objects ? objects->LoadTill(s.TerminalId).LocationId : 0;
        CallAddTillUpdate(location, TillUpdateKind::Sales, false, QString(), true);
        const double when = DateTimeToDouble(s.SaleDateTime);
        CallPerformEODWastage(s.TerminalId, s.SaleClerk, when);
        CallConsolidatedTillReport(s.SaleClerk, when, s.SaleClerk, s.TerminalId, 5);
        CallConsolidatedTillReport(s.SaleClerk, when, s.SaleClerk, s.TerminalId, 7);
        RunInMainThread(&RequestPendingTillUpdates);
        return true;
    }
    default:
        return std::nullopt;
    }
}

// SQLite commits the module's transactions to its log without a flush (synchronous=NORMAL);
// the stores of all lanes share one flush of it here. PostgreSQL flushes at each commit and
// shares its flushes itself.
bool SiteDatabaseDurable()
{
    const TDatabaseSettings settings = TDatabaseSettings::FromRegistry();
    return settings.Engine != TDatabaseEngine::SQLite || FlushSQLiteLog(settings.SQLiteFilePath());
}

} // namespace

TTrailerKind TrailerKind(quint16 trailer)
{
    switch (trailer) {
    case 0xFE01: return {8, true};
    case 0xFE08: return {9, true};
    case 0xFE04: return {10, true};
    case 0xFE05: return {11, true};
    case 0xFE0A: return {12, true};
    case 0xFE06: return {13, true};
    case 0xFE03: return {14, true};
    case 0xFE02: return {15, true};
    case 0xFE0B: return {8, false};
    case 0xFE0C: return {15, false};
    case 0xFE0D: return {14, false};
    case 0xFE0E: return {10, false};
    case 0xFE0F: return {11, false};
    case 0xFE10: return {13, false};
    case 0xFE11: return {12, false};
    case 0x270A: return {20, false};
    case 0x2709: return {22, false};
    case 0xFE14: return {23, false};
    case 0xFE09: return {50, true};
    case 0x5BA0: return {51, true};
    case 0xFE12: return {52, true};
    case 0xFE13: return {53, true};
    case 0xFE15: return {54, true};
    case 0xFE16: return {55, true};
    case 0xFE17: return {56, true};
    default: return {0, true};
    }
}

QString SaleImportKey(const SaleImportState& s, const QByteArray& blocks)
{
    if (s.HasDateEntry)
        return QStringLiteral("%1 %2").arg(s.SaleId).arg(s.SaleDateTime.toString(Qt::ISODate));
    return QStringLiteral("%1 #%2")
        .arg(s.SaleId)
        .arg(QString::fromLatin1(QCryptographicHash::hash(blocks, QCryptographicHash::Sha1).toHex()));
}

bool SaleAlreadyImported(quint16 terminal, const QString& key)
{
    return Marks(ReadMarkText(terminal)).contains(key.toLatin1());
}

bool NoteSaleImported(quint16 terminal, const QString& key)
{
    const QByteArray text = ReadMarkText(terminal);
    QList<QByteArray> marks = Marks(text);
    if (marks.size() >= kMarksKept) {
        // Rewritten whole, the newest half kept.
        marks = marks.mid(marks.size() - kMarksKept / 2);
        marks.append(key.toLatin1());
        QSaveFile file(ProgramFile(MarkFile(terminal)));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(marks.join('\n') + '\n');
        return file.commit();
    }
    int h = OpenDataFile(MarkFile(terminal), O_WRONLY | O_CREAT, ShareMode::DenyWrite);
    if (h < 0)
        return false;
    // A torn last note is ended first, so the new one stands on its own line.
    const QByteArray lead = text.isEmpty() || text.endsWith('\n') ? QByteArray() : QByteArray("\n");
    const bool ok = AppendWhole(h, lead + key.toLatin1() + '\n') && SaleSync(h);
    CloseFile(h);
    return ok;
}

bool ImportTillSale(quint32 blockCount, int buffer)
{
    const off_t start = ::lseek(buffer, 0, SEEK_CUR);
    if (start < 0 || blockCount == 0 || blockCount > kMostBlocks)
        return false;
    QByteArray blocks(qsizetype(blockCount) * kSaleBlockSize, '\0');
    if (::pread(buffer, blocks.data(), size_t(blocks.size()), start) != blocks.size())
        return false;
    const QByteArray asSent = blocks;

    SaleImportState s;
    const SaleBufferBlock& first = BlockAt(blocks, 0);
    s.TerminalId = first.TerminalID;
    s.SaleId = first.SaleID;
    SetSaleDateTime(s, first);
    const SaleBufferBlock& lastBlock = BlockAt(blocks, blockCount - 1);
    if (const int n = lastBlock.Count % 32) {
        const TTrailerKind t = TrailerKind(lastBlock.Entries[n - 1].Word);
        s.SaleKind = t.Kind;
        s.Overwrite = t.Overwrite;
        s.LocationId = lastBlock.Location;
    }
    const SaleEntry header{SaleCode::SaleStart, s.SaleId, quint32(s.TerminalId) | quint32(s.LocationId) << 16};
    s.SaleRecord.append(reinterpret_cast<const char*>(&header), sizeof header);

    bool journalLocations = false;
    const bool known = ResultInMainThread([&] {
        journalLocations = Tables().AJLs != nullptr;
        s.MemberBalanceToTill = SystemSettings().MemberDataMode == 1;
        const TillStruct* record = ExistingTerminalRecord(s.TerminalId);
        if (record)
            s.TerminalCopy = *record;
        return record != nullptr;
    });
    s.TerminalRecord = known ? &s.TerminalCopy : nullptr;
    if (!s.TerminalRecord) {
        LogActivity(QStringLiteral("Unable to load terminal structure, (terminal# %1)").arg(s.TerminalId));
        return false;
    }
    const QString key = SaleImportKey(s, asSent);
    if (SaleAlreadyImported(s.TerminalId, key)) {
        LogActivity(QStringLiteral("Sale already imported, terminal %1, sale id %2").arg(s.TerminalId).arg(s.SaleId));
        return true;
    }
    if (s.TerminalRecord->Number == 0 || s.TerminalRecord->PriceLevel == 0) {
        const quint16 terminal = s.TerminalId;
        s.TerminalRecord->Number = terminal;
        ChangeTerminalRecord(s, [terminal](TillStruct& record) {
            record.PriceLevel = 1;
            record.Number = terminal;
        });
    }
    if (ISaleImportObjects* objects = SaleImportObjects()) {
        const TImportTill till = objects->LoadTill(s.TerminalId);
        if (till.Loaded)
            ChangeTerminalRecord(s, [mode = quint16(till.KitchenMode)](TillStruct& record) { record.KitchenMode = mode; });
    }
    s.CurrentPriceLevel = s.TerminalRecord->PriceLevel;
    s.MovementHeader = PreparedMovementHeader(s);

    const std::optional<bool> ended = RunImport(s, blocks, blockCount);
    if (ended && !*ended)
        return false;
    // Durable before it is noted or acknowledged; a sale found stored before is flushed
    // too, as the flush after its commit may have failed.
    if (!SiteDatabaseDurable()) {
        LogActivity(QStringLiteral("Sale import: the database's log cannot be flushed, terminal %1, sale id %2")
                        .arg(s.TerminalId)
                        .arg(s.SaleId));
        return false;
    }
    // With the journal locations the flat-file writer runs next and keeps the day sale file;
    // one record of each sale there. The record goes in before the sale is noted as imported,
    // and once only (the store mark), so a crash between the two loses nothing and a resend
    // adds nothing.
    if (!ended && !journalLocations) {
        const quint64 hash = SaleImageHash(asSent);
        if (!SaleAlreadyStored(s.TerminalId, hash)) {
            DateRecord today;
            GetDateNow(today);
            if (!AppendSaleOnce(s.TerminalId, hash, DaySaleFileName(today), s.SaleRecord)) {
                LogActivity(QStringLiteral("Sale import: day sale file cannot be written, terminal %1, sale id %2")
                                .arg(s.TerminalId)
                                .arg(s.SaleId));
                return false;
            }
        }
    }
    if (!NoteSaleImported(s.TerminalId, key))
        LogActivity(QStringLiteral("Sale import: the note of imported sale %1 of terminal %2 cannot be written")
                        .arg(s.SaleId)
                        .arg(s.TerminalId));
    return true;
}

} // namespace bv
