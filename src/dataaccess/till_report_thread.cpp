// The till report worker. The thread waits on a condition until a request or the stop comes,
// so an idle module costs nothing; each request builds its own generator and objects.

#include "dataaccess/till_report_thread.h"
#include "dataaccess/global_database.h"
#include "dataaccess/sarnveld_interface.h"
#include "dataaccess/till_report_generator.h"

#include "core/activity_log.h"
#include "core/dates.h"
#include "framework/db_director.h"
#include "objects/venue/till.h"
#include "objects/venue/till_update.h"
#include "platform/exception.h"

#include <QRegularExpression>
#include <QThread>
#include <chrono>

namespace bv {

namespace {

QString Element(const QString& xml, const QString& tag)
{
    const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString close = QStringLiteral("</") + tag + QLatin1Char('>');
    const qsizetype from = xml.indexOf(open, 0, Qt::CaseInsensitive);
    if (from < 0)
        return {};
    const qsizetype start = from + open.size();
    const qsizetype end = xml.indexOf(close, start, Qt::CaseInsensitive);
    return end < 0 ? QString() : xml.mid(start, end - start).trimmed();
}

int IntElement(const QString& xml, const char* tag)
{
    bool ok = false;
    const int v = Element(xml, QLatin1String(tag)).toInt(&ok);
    return ok ? v : 0;
}

} // namespace

TTillReportThread::Request TTillReportThread::ReadRequest(const QString& xml)
{
    Request r;
    r.ReportType = IntElement(xml, "REPORTTYPE");
    r.ReqClerkID = IntElement(xml, "REQCLERKID");
    r.ClerkID = IntElement(xml, "CLERKID");
    r.TillID = IntElement(xml, "TILLID");
    bool ok = false;
    const double d = Element(xml, QStringLiteral("REQDATE")).toDouble(&ok);
    r.ReqDate = ok ? d : 0;
    return r;
}

QString TTillReportThread::RequestText(const Request& r)
{
    return QStringLiteral("<REPORTTYPE>%1</REPORTTYPE><REQCLERKID>%2</REQCLERKID><CLERKID>%3</CLERKID><TILLID>%4</TILLID>"
                          "<REQDATE>%5</REQDATE>")
        .arg(r.ReportType)
        .arg(r.ReqClerkID)
        .arg(r.ClerkID)
        .arg(r.TillID)
        .arg(QString::number(r.ReqDate, 'f', 8));
}

TTillReportThread::TTillReportThread() = default;

TTillReportThread::~TTillReportThread() { Stop(); }

void TTillReportThread::Run()
{
    std::lock_guard lock(mutex_);
    if (thread_.joinable())
        return;
    terminating_ = false;
    thread_ = std::thread([this] { Loop(); });
}

bool TTillReportThread::Running() const
{
    std::lock_guard lock(mutex_);
    return thread_.joinable() && !terminating_;
}

bool TTillReportThread::AddXML(const QString& xml)
{
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable() || terminating_)
            return false;
        if (int(queue_.size()) >= MaxQueued) {
            if (!fullSaid_)
                LogActivity(QStringLiteral("Till report queue full (%1 waiting): further reports are refused.").arg(MaxQueued));
            fullSaid_ = true;
            return false;
        }
        fullSaid_ = false;
        queue_.push_back(xml);
    }
    wake_.notify_one();
    return true;
}

void TTillReportThread::Stop()
{
    std::thread worker;
    {
        std::lock_guard lock(mutex_);
        terminating_ = true;
        worker = std::move(thread_);
    }
    wake_.notify_all();
    if (worker.joinable() && worker.get_id() != std::this_thread::get_id())
        worker.join();
    std::lock_guard lock(mutex_);
    queue_.clear();
}

void TTillReportThread::Loop()
{
    QThread::currentThread()->setPriority(QThread::LowPriority);
    for (;;) {
        QString xml;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return terminating_ || !queue_.empty(); });
            if (terminating_)
                return;
            xml = queue_.front();
            queue_.pop_front();
        }
        try {
            ProcessXML(xml);
        } catch (...) {
            // A failure that is not the library's own: the next request is answered all the same.
        }
    }
}

void TTillReportThread::ProcessXML(const QString& xml)
{
    bool queued = false;
    try {
        struct GateHeld {
            TSubmissionGate* Gate = nullptr;
            ~GateHeld()
            {
                if (Gate)
                    Gate->Unlock();
            }
        } gateHeld; // let go after the guard
        std::unique_lock<std::recursive_mutex> guard;
        if (Guard) {
            // The module's calls hold the guard; a stop asked meanwhile (from a call that
            // holds it and waits for this thread) ends the wait.
            guard = std::unique_lock(*Guard, std::defer_lock);
            for (;;) {
                if (!Gate || Gate->TryLock()) {
                    if (guard.try_lock()) {
                        gateHeld.Gate = Gate;
                        break;
                    }
                    if (Gate)
                        Gate->Unlock();
                }
                std::unique_lock lock(mutex_);
                if (wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return terminating_; }))
                    return;
            }
        }
        const Request r = ReadRequest(xml);
        if (r.ReportType < 1 || r.ReportType > 7)
            return;
        TTillReportGenerator generator;
        const QString report =
            generator.Generate(r.ReportType, r.ReqClerkID, r.ClerkID, r.TillID, DoubleToDateTime(r.ReqDate));
        if (report.isEmpty())
            return;
        TTill till;
        till.LogicalID = r.TillID;
        till.LoadByKey = true;
        till.Load();
        if (!till.DB()->IsLoaded())
            return;
        // The printout's rows appear together: the pump never hands a till half of one.
        TDatabaseDirector& d = GlobalDirector();
        if (!d.BeginTransaction())
            throw Exception(QStringLiteral("the printout's rows cannot be written"));
        try {
            queued = TillUpdateSendReceipt(&till, QStringLiteral("\\1B\\21\\00") + report, true, true, 0);
            if (!d.Commit())
                throw Exception(QStringLiteral("the printout's rows were not written"));
        } catch (...) {
            if (d.InTransaction())
                d.Rollback();
            throw;
        }
    } catch (const std::exception&) {
        if (OutputProcedure)
            OutputProcedure({QStringLiteral("Exception in Till Report Thread"), QStringLiteral("XML : ") + xml});
        return;
    }
    if (queued && OnProcessUpdates)
        OnProcessUpdates();
}

} // namespace bv
