// The product notes exchange: files, the outside program, the replies.

#include "forms/plu_notes_exchange.h"

#include "core/activity_log.h"
#include "core/master_tables.h"
#include "core/terminal_records.h"
#include "links/send_queue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace bv {

namespace {

std::mutex g_tillsMutex;
std::map<quint16, std::shared_ptr<std::mutex>> g_tills; // one exchange per till at a time
std::mutex g_runningMutex;
std::condition_variable g_runningDone;
int g_running = 0;

std::shared_ptr<std::mutex> TillLock(quint16 till)
{
    std::lock_guard lock(g_tillsMutex);
    auto& m = g_tills[till];
    if (!m)
        m = std::make_shared<std::mutex>();
    return m;
}

// Runs on the main thread, in the order asked.
template <class Fn>
void OnMainThread(Fn fn)
{
    if (QCoreApplication* app = QCoreApplication::instance(); app && QThread::currentThread() != app->thread())
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
    else
        fn();
}

bool Separator(char c)
{
    return c == ' ' || c == ':' || c == ';' || c == '\t';
}

// The next field: separators and at most one comma skipped first.
QByteArray NextField(const QByteArray& line, int& at)
{
    bool comma = false;
    while (at < line.size() && (Separator(line[at]) || (line[at] == ',' && !comma))) {
        comma = comma || line[at] == ',';
        ++at;
    }
    const int start = at;
    while (at < line.size() && !Separator(line[at]) && line[at] != ',' && line[at] != '"')
        ++at;
    return line.mid(start, at - start);
}

void Exchange(const TNotesRequest& r)
{
    const QFileInfo program(r.Program);
    const QString folder = program.absolutePath();
    const QString in = QDir(folder).filePath(QStringLiteral("N%1.in").arg(r.Till));
    const QString out = QDir(folder).filePath(QStringLiteral("N%1.out").arg(r.Till));
    // Only an absolute program that is there and may be run; started without a shell.
    if (!program.isAbsolute() || !program.isFile() || !program.isExecutable()) {
        OnMainThread([] { LogActivity(QStringLiteral("Couldn't spawn third party PLU Notes node")); });
        return;
    }
    {
        QFile request(in);
        if (!request.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            return;
        request.write(QByteArray::number(r.Product) + ", " + QByteArray::number(r.Mode) + "\n");
    }
    QFile::remove(out);
    QProcess process;
    process.setProgram(program.absoluteFilePath());
    process.setArguments({in, out});
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(10000)) {
        OnMainThread([] { LogActivity(QStringLiteral("Couldn't spawn third party PLU Notes node")); });
        return;
    }
    if (!process.waitForFinished(NotesProgramTimeout())) {
        process.kill();
        process.waitForFinished(5000);
        OnMainThread([] { LogActivity(QStringLiteral("Timed-out while waiting for third party PLU Notes response")); });
        return;
    }
    QFile answer(out);
    if (!answer.open(QIODevice::ReadOnly))
        return;
    const std::vector<TNotesAnswer> answers = ParseNotesAnswers(answer.read(9 * 2001));
    answer.close();
    const KDMStruct route = r.Route;
    const quint16 till = r.Till;
    const qint32 product = r.Product;
    OnMainThread([answers, route, till, product] {
        bool looked = false;
        quint16 printerTill = 0;
        qint32 printerPort = 0;
        for (const TNotesAnswer& a : answers) {
            if (a.Option != 0) {
                for (const QByteArray& m : NotesPopupMessages(a.Option, product, a.Notes))
                    PushMsgToQueue(19, 0, 0, till, int(m.size()), reinterpret_cast<const quint8*>(m.constData()),
                                   &route, 2, 1);
                continue;
            }
            if (!looked) {
                looked = true;
                TillStruct* record = nullptr;
                if (FindTerminalRecord(record, till, Tables().Terminals) && record && record->Number != 0) {
                    for (const TillPortEntry& e : record->Ports)
                        if (e.PortNumber >= 1 && e.PortNumber <= 3 && e.Kind == 1) {
                            printerTill = record->Number;
                            printerPort = e.PortNumber;
                            break;
                        }
                    if (printerTill == 0)
                        for (const TillPortEntry& e : record->Ports)
                            if (e.PortNumber > 3 && ((quint32(e.Kind) >> 16) & 0xFF) == 1) {
                                printerTill = quint16(quint32(e.Kind) & 0xFFFF);
                                printerPort = qint32(quint32(e.Kind) >> 24);
                                break;
                            }
                }
            }
            if (printerTill == 0 || printerPort == 0 || route.TillNum == 0)
                continue;
            // 'D', the printer's kind and the piece, as it stands (all 254 characters).
            for (const QByteArray& piece : NotesPrintPieces(a.Notes)) {
                const QByteArray m = QByteArray("D") + char(printerPort + 1) + piece;
                PushMsgToQueue(19, 0, 0, printerTill, int(m.size()), reinterpret_cast<const quint8*>(m.constData()),
                               &route, 2, 1);
            }
        }
    });
}

} // namespace

std::vector<TNotesAnswer> ParseNotesAnswers(const QByteArray& file)
{
    std::vector<TNotesAnswer> answers;
    const QList<QByteArray> lines = file.split('\n');
    for (int i = 0; i < lines.size() && answers.size() < 9; ++i) {
        QByteArray line = lines[i].left(1999);
        if (line.endsWith('\r'))
            line.chop(1);
        if (i == lines.size() - 1 && line.isEmpty())
            break;
        TNotesAnswer a;
        int at = 0;
        NextField(line, at); // the product: the request's is used
        bool ok = false;
        const QByteArray option = NextField(line, at);
        const uint value = option.toUInt(&ok);
        a.Option = ok && value <= 1000 ? int(value) : 0;
        while (at < line.size() && line[at] != '"' && (Separator(line[at]) || line[at] == ','))
            ++at;
        if (at < line.size() && line[at] == '"') {
            const int end = line.indexOf('"', at + 1);
            a.Notes = line.mid(at + 1, end < 0 ? -1 : end - at - 1).left(2000);
        }
        answers.push_back(a);
    }
    return answers;
}

std::vector<QByteArray> NotesPopupMessages(int option, qint32 product, const QByteArray& notes)
{
    std::vector<QByteArray> messages;
    for (int at = 0; at < notes.size(); at += 250) {
        QByteArray m;
        m.append(char(68));
        m.append(char(11));
        m.append(char(option & 0xFF));
        m.append(char(product & 0xFF));
        m.append(char((product >> 8) & 0xFF));
        m.append(notes.mid(at, 250));
        m.append('\0');
        messages.push_back(m);
    }
    return messages;
}

std::vector<QByteArray> NotesPrintPieces(const QByteArray& notes)
{
    const QByteArray text = notes + "\r\n";
    std::vector<QByteArray> pieces;
    for (int at = 0; at < text.size(); at += 254)
        pieces.push_back(text.mid(at, 254));
    return pieces;
}

int& NotesProgramTimeout()
{
    static int ms = 60000;
    return ms;
}

void StartNotesExchange(const TNotesRequest& request)
{
    {
        std::lock_guard lock(g_runningMutex);
        ++g_running;
    }
    std::thread([request] {
        {
            // One exchange per till: its two files are the till's own.
            const std::shared_ptr<std::mutex> till = TillLock(request.Till);
            std::lock_guard lock(*till);
            Exchange(request);
        }
        std::lock_guard lock(g_runningMutex);
        --g_running;
        g_runningDone.notify_all();
    }).detach();
}

void WaitForNotesExchanges()
{
    std::unique_lock lock(g_runningMutex);
    g_runningDone.wait(lock, [] { return g_running == 0; });
}

} // namespace bv
