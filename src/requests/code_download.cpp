#include "requests/code_download.h"

#include "core/activity_log.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "downloads/code_file.h"
#include "downloads/record_helpers.h"
#include "downloads/send_path.h"
#include "downloads/terminal_from_db.h"
#include "intake/sale_import_bindings.h"
#include "links/send_queue.h"

#include <QCoreApplication>
#include <exception>
#include <functional>

namespace bv {

namespace {

constexpr quint8 kRequestDone = 1;
constexpr quint8 kRequestFailed = 2;


// Runs `call` on the main thread and waits for it.
bool OnMainThread(const std::function<bool()>& call)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return call();
    bool result = false;
    QMetaObject::invokeMethod(app, [&] { result = call(); }, Qt::BlockingQueuedConnection);
    return result;
}

// The program's send queue, reached from the main thread only.
class TMainThreadSendPath final : public ISendPath {
public:
    bool Send(qint32 type, qint32& counter, qint32 tag, quint16 till, const KDMStruct& route, const QByteArray& record,
              quint16 flag, qint32 priority) override
    {
        return OnMainThread([&] { return QueueSendPath().Send(type, counter, tag, till, route, record, flag, priority); });
    }
    bool Push(qint32 type, qint32 count, qint32 tag, quint16 till, const QByteArray& record, const KDMStruct& route,
              qint32, quint16 flag) override
    {
        return OnMainThread([&] { return QueueSendPath().Push(type, count, tag, till, record, route, 1, flag); });
    }
};

} // namespace

TRAMCode_Thread::TRAMCode_Thread()
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TRAMCode_Thread::StartRequest(qint32 updateRequest, TillStruct* record, const KDMStruct& route)
{
    route_ = route;
    request_ = updateRequest;
    if (record) {
        record_ = *record;
        // A pending request this download does not carry is closed here; the one it carries
        // is closed by the download's outcome, once.
        if (IsDatabaseMode() && record->CodeDownloadRequest != 0 && record->CodeDownloadRequest != updateRequest)
            FinishUpdateRequest(record->CodeDownloadRequest, kRequestDone);
        record->CodeDownloadRequest = 0;
        record->Flags[kFlagCodeReset] = 0;
        if (ListStruct* table = Tables().Terminals)
            table->SaveToFile();
    }
    start();
}

void TRAMCode_Thread::run()
{
    const bool database = IsDatabaseMode();
    QStringList log;
    bool sent = false;
    try {
        if (database)
            LoadTerminalRecordFromDb("TRAMCode_Thread", record_.Number, record_, true, nullptr, false);
        if (route_.PortNum >= 0 && route_.PortNum < kPortSlots) {
            quint8 portKind = 0;
            OnMainThread([&] {
                portKind = PortLimitOf(route_).PortKind;
                return true;
            });
            TMainThreadSendPath path;
            TRecordSender out(path, record_.Number, route_, request_);
            sent = SendTerminalCodeFile(out, record_, FirmwareFolder(), portKind, log);
        }
    } catch (const std::exception& e) {
        log << QStringLiteral("Code download to terminal %1 stopped: %2").arg(record_.Number).arg(QString::fromUtf8(e.what()));
    }
    for (const QString& line : log)
        LogActivity(line);
    // A failed download closes its request as failed, once (outcome 2; 0 would put it back).
    if (!sent && database && request_ != 0)
        FinishUpdateRequest(request_, kRequestFailed);
}

void StartCodeDownloadThread(qint32 updateRequest, quint16 till, const KDMStruct& route)
{
    TillStruct* record = nullptr;
    FindTerminalRecord(record, till, Tables().Terminals);
    if (!record)
        LogActivity(QStringLiteral("Code download to terminal %1: no terminal record").arg(till));
    auto* thread = new TRAMCode_Thread;
    TillStruct fallback{};
    fallback.Number = till;
    thread->StartRequest(updateRequest, record ? record : &fallback, route);
}

} // namespace bv
