#include "requests/member_requests.h"

#include "core/activity_log.h"
#include "core/ajl_journal.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "intake/sale_text.h"
#include "links/link_services.h"
#include "links/send_queue.h"
#include "platform/text8.h"
#include "platform/threads.h"
#include "requests/outside_node.h"
#include "requests/ticket_step.h"
#include "requests/tag_step.h"
#include "requests/key_sequence_sender.h"
#include "requests/stock_requests.h"
#include "downloads/location_records.h"
#include "payments/loyalty_module.h"
#include "framework/bo_sql.h"
#include "core/dates.h"
#include "links/terminal_texts.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace bv {

namespace {

constexpr int kListHeader = 5;
constexpr int kEntrySize = 28;
constexpr int kPageSize = 255;
constexpr int kPageSlots = 7;
constexpr int kSlotSize = 35;

// Running member threads, so that the module's stop can wait for them.
struct TRunning {
    std::mutex lock;
    std::condition_variable ended;
    int count = 0;
    bool full = false; // the drop was logged
};
TRunning& Running()
{
    static TRunning r;
    return r;
}

// A till flooding requests cannot make the server hold more threads than this.
constexpr int kMaxMemberThreads = 64;

template <class Fn>
void StartDetached(Fn fn)
{
    {
        std::lock_guard guard(Running().lock);
        if (Running().count >= kMaxMemberThreads) {
            if (!Running().full)
                LogActivity(QStringLiteral("Member requests: %1 already running, request dropped").arg(kMaxMemberThreads));
            Running().full = true;
            return;
        }
        Running().full = false;
        ++Running().count;
    }
    std::thread([fn = std::move(fn)]() mutable {
        try {
            fn();
        } catch (const std::exception& e) {
            LogActivity(QStringLiteral("Got exception in Member Thread -> ") + QString::fromLocal8Bit(e.what()));
        }
        std::lock_guard guard(Running().lock);
        --Running().count;
        Running().ended.notify_all();
    }).detach();
}

QByteArray Upper(QByteArray text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

bool NameStartsWith(const QByteArray& filter, const QByteArray& name)
{
    return filter.size() <= name.size() && name.startsWith(filter);
}

QByteArray ListHeader(quint8 kind)
{
    return QByteArray("\0\x55\x55" "a", 4) + char(kind);
}

// The list messages of `entries` (28 bytes each), n to a message; the last always sent.
QList<QByteArray> ListMessages(quint8 kind, const QByteArray& entries, int perMessage)
{
    QList<QByteArray> out;
    const int count = int(entries.size() / kEntrySize);
    int at = 0;
    while (count - at > perMessage) {
        out << ListHeader(kind) + entries.mid(at * kEntrySize, perMessage * kEntrySize);
        at += perMessage;
    }
    out << ListHeader(kind) + entries.mid(at * kEntrySize);
    return out;
}

TillStruct TerminalCopy(quint16 till)
{
    TillStruct copy{};
    TillStruct* record = nullptr;
    if (FindTerminalRecord(record, till, Tables().Terminals) && record)
        copy = *record;
    else
        copy.Number = till;
    return copy;
}

AreaStruct LocationCopy(const TillStruct& terminal)
{
    AreaStruct area{};
    if (terminal.LocationID > 0 && Tables().Areas)
        if (const char* r = GetListRecord(quint32(terminal.LocationID), Tables().Areas))
            std::memcpy(&area, r, sizeof area);
    return area;
}

CustomerStruct CustomerOf(quint32 member)
{
    CustomerStruct c{};
    const quint16 id = member != 0 ? CustomerHash().Lookup(member) : 0;
    if (id != 0 && Tables().Customers)
        Tables().Customers->GetRecord(id, &c);
    return c;
}

void Push(quint16 till, const KDMStruct& route, const QByteArray& message, int priority)
{
    PushMsgToQueue(19, 0, 0, till, int(message.size()), reinterpret_cast<const quint8*>(message.constData()), &route,
                   priority, 1);
}

} // namespace

// ---------------------------------------------------------------- member list

TMemberIndex BuildMemberIndex(const TCustomerSnapshot& customers)
{
    TMemberIndex index;
    index.reserve(customers.size());
    for (const CustomerStruct& c : customers)
        if (c.ID != 0 && c.MemberID != 0 && c.MemberActive != 0)
            index.push_back({c.ID, c.MemberID, QByteArray(c.Name, int(qstrnlen(c.Name, 16)))});
    std::stable_sort(index.begin(), index.end(), [](const TSendMemberData& a, const TSendMemberData& b) {
        return qstricmp(a.Name.constData(), b.Name.constData()) < 0;
    });
    return index;
}

std::shared_ptr<const TMemberIndex> MemberIndexFor(const std::shared_ptr<const TCustomerSnapshot>& customers)
{
    static std::mutex lock;
    static std::shared_ptr<const TCustomerSnapshot> source;
    static std::shared_ptr<const TMemberIndex> index;
    std::lock_guard guard(lock);
    if (!index || source != customers) {
        index = std::make_shared<const TMemberIndex>(customers ? BuildMemberIndex(*customers) : TMemberIndex{});
        source = customers;
    }
    return index;
}

QList<QByteArray> MemberListPage(const TMemberIndex& index, quint8 mode, quint32 anchor, const QByteArray& filter)
{
    std::vector<const TSendMemberData*> items;
    const QByteArray wanted = Upper(filter);
    qsizetype start = 0;
    if (anchor != 0)
        for (qsizetype i = 0; i < qsizetype(index.size()); ++i)
            if (index[size_t(i)].MemberID == anchor) {
                start = i;
                break;
            }
    auto take = [&](const TSendMemberData& m) {
        if (m.MemberID == anchor)
            return true;
        if (!wanted.isEmpty() && !NameStartsWith(wanted, Upper(m.Name)))
            return true;
        items.push_back(&m);
        return items.size() < 15;
    };
    if (!index.empty()) {
        if (mode == 0) {
            for (qsizetype i = start; i >= 0 && take(index[size_t(i)]); --i) {}
        } else {
            for (qsizetype i = start; i < qsizetype(index.size()) && take(index[size_t(i)]); ++i) {}
        }
    }
    const bool more = items.size() == 15;
    const int shown = int(std::min<size_t>(items.size(), 14));
    std::vector<const TSendMemberData*> ordered;
    if (mode == 0)
        for (int i = shown - 1; i >= 0; --i)
            ordered.push_back(items[size_t(i)]);
    else
        ordered.assign(items.begin(), items.begin() + shown);

    quint8 flags = 32;
    if (mode == '2')
        flags |= (anchor != 0 ? 2 : 0) | (more ? 4 : 0);
    else
        flags |= (more ? 2 : 0) | (anchor != 0 ? 4 : 0);
    QList<QByteArray> out;
    for (int half = 0; half < 2; ++half) {
        QByteArray m(kPageSize, '\0');
        m[0] = '1';
        m[2] = char(half == 0 ? flags : flags | 1 | 8);
        std::memcpy(m.data() + 3, filter.constData(), size_t(std::min<qsizetype>(filter.size(), 7)));
        for (int k = 0; k < kPageSlots; ++k) {
            const size_t i = size_t(half * kPageSlots + k);
            if (i >= ordered.size())
                break;
            char* slot = m.data() + 10 + kSlotSize * k;
            const quint32 id = ordered[i]->MemberID;
            for (int b = 0; b < 4; ++b)
                slot[b] = char((id >> (8 * b)) & 0xFF);
            std::memcpy(slot + 4, ordered[i]->Name.constData(), size_t(std::min<qsizetype>(ordered[i]->Name.size(), 31)));
        }
        out << m;
    }
    return out;
}

TMemberListRequest MemberListRequestOf(const QByteArray& message, quint16 till, const KDMStruct& route)
{
    TMemberListRequest r;
    const QByteArray m = message.leftJustified(7, '\0');
    r.Mode = quint8(m[2]);
    r.Member = quint32(quint8(m[3])) | quint32(quint8(m[4])) << 8 | quint32(quint8(m[5])) << 16 |
               quint32(quint8(m[6])) << 24;
    QByteArray text = message.mid(7);
    if (const qsizetype zero = text.indexOf('\0'); zero >= 0)
        text.truncate(zero);
    r.Filter = text;
    r.Route = route;
    r.Terminal = TerminalCopy(till);
    r.Location = LocationCopy(r.Terminal);
    r.Levels = LocationPriceLevels(&r.Location);
    r.Port = PortLimitOf(route);
    r.Database = IsDatabaseMode();
    if (r.Database)
        return r;
    if (r.Member != 0 && r.Mode >= 0x01 && r.Mode <= 0x31)
        r.Single = CustomerOf(r.Member);
    else if (!(r.Member != 0 && r.Mode == '3')) {
        static std::shared_ptr<const TCustomerSnapshot> last;
        last = FileCustomers(last);
        r.Customers = last;
    }
    return r;
}

void StartMemberList(TMemberListRequest r)
{
    StartDetached([r = std::move(r)] {
        if (r.Database)
            return;
        const quint16 till = r.Terminal.Number;
        if (r.Member != 0 && r.Mode >= 0x01 && r.Mode <= 0x31) {
            TEntryBuffer typed, plain;
            PackMemberEntryByType(typed, r.Single, false, r.Terminal.Version, r.Terminal.Type, r.Levels, r.Location, true,
                                  false);
            PackMemberEntry(plain, r.Single, r.Terminal.Version, false, false);
            const int n = std::max<int>(1, RecordsPerMessage(kListHeader, kEntrySize, r.Port));
            for (const QByteArray& m : ListMessages(2, typed.Record, n))
                Push(till, r.Route, m, 2);
            for (const QByteArray& m : ListMessages(1, plain.Record, n))
                Push(till, r.Route, m, 2);
            return;
        }
        if (r.Member != 0 && r.Mode == '3')
            return;
        const std::shared_ptr<const TMemberIndex> index = MemberIndexFor(r.Customers);
        for (const QByteArray& m : MemberListPage(*index, r.Mode, r.Member, r.Filter))
            Push(till, r.Route, m, 1);
    });
}

// ---------------------------------------------------------------- member services

TMemberRequest MemberRequestOf(const TTillRequest& t)
{
    TMemberRequest r;
    r.Kind = t.Mode;
    r.Member = quint32(t.A);
    r.Route = t.Entry;
    r.Operation = t.Port;
    r.Source = t.RequestKind;
    r.PostAmount = qint32(t.B);
    if (r.Operation == 16)
        r.Code = t.Text;
    else if (!t.Text.isEmpty())
        r.Block = t.Text[0];
    r.Terminal = TerminalCopy(t.Till);
    r.Location = LocationCopy(r.Terminal);
    r.Levels = LocationPriceLevels(&r.Location);
    r.Port = PortLimitOf(t.Entry);
    r.Database = IsDatabaseMode();
    r.Ratio = SystemSettings().LoyaltyPointValue;
    if (const ListStruct* ranges = Tables().MemberRanges)
        for (quint32 cursor = 0; const char* p = ranges->GetNextPtr(cursor);) {
            MemberRangeStruct range;
            std::memcpy(&range, p, sizeof range);
            if (range.ID != 0 && range.RangeStart <= r.Member && r.Member <= range.RangeEnd)
                r.Ranges.push_back(range);
        }
    if (!r.Database) {
        const int count = r.Block == '*' ? 10 : 1;
        const quint32 first = r.Block == '*' ? r.Member * 10 : r.Member;
        for (int k = 0; k < count; ++k)
            r.Customers.push_back(CustomerOf(first + quint32(k)));
    }
    return r;
}

namespace {

// One field of a node answer line: the text between commas (blanks, colons and semicolons
// around it dropped), quoted texts kept whole.
struct TField {
    QByteArray Text;
    bool Quoted = false;
};

QList<TField> SplitFields(const QByteArray& line)
{
    QList<TField> out;
    qsizetype i = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == ':' || c == ';'; };
    while (i < line.size()) {
        while (i < line.size() && blank(line[i]))
            ++i;
        TField f;
        if (i < line.size() && line[i] == '"') {
            const qsizetype end = line.indexOf('"', i + 1);
            if (end < 0) {
                f.Text = line.mid(i + 1);
                out << f;
                return out;
            }
            f.Text = line.mid(i + 1, end - i - 1);
            f.Quoted = true;
            i = end + 1;
            const qsizetype comma = line.indexOf(',', i);
            i = comma < 0 ? line.size() : comma + 1;
        } else {
            const qsizetype comma = line.indexOf(',', i);
            const qsizetype end = comma < 0 ? line.size() : comma;
            f.Text = line.mid(i, end - i);
            while (!f.Text.isEmpty() && blank(f.Text.back()))
                f.Text.chop(1);
            i = comma < 0 ? line.size() : comma + 1;
        }
        out << f;
    }
    return out;
}

bool WholeNumber(const TField* f, quint32 limit, quint32& value)
{
    if (!f || f->Quoted || f->Text.isEmpty())
        return false;
    bool ok = false;
    const qulonglong v = f->Text.toULongLong(&ok);
    if (!ok || v > limit)
        return false;
    value = quint32(v);
    return true;
}

// A decimal with at most `places` decimals kept, in units of 10^-places.
bool Decimal(const TField* f, int places, qint64& value)
{
    if (!f || f->Quoted || f->Text.isEmpty())
        return false;
    QByteArray t = f->Text;
    const bool negative = t.startsWith('-');
    if (negative)
        t.remove(0, 1);
    const qsizetype dot = t.indexOf('.');
    QByteArray whole = dot < 0 ? t : t.left(dot);
    QByteArray fraction = dot < 0 ? QByteArray() : t.mid(dot + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return false;
    for (const QByteArray* part : {&whole, &fraction})
        for (char c : *part)
            if (c < '0' || c > '9')
                return false;
    fraction = fraction.left(places).leftJustified(places, '0');
    const qint64 v = (whole.isEmpty() ? 0 : whole.toLongLong()) * qint64(std::pow(10, places)) +
                     (places > 0 ? fraction.toLongLong() : 0);
    value = negative ? -v : v;
    return true;
}

// The state of one `Member2_Thread` run.
class TMember2 {
public:
    TMember2(const TMemberRequest& r, TMemberReplies& out) : r_(r), out_(out) {}

    bool NodeStep(int timeoutMs);
    void FileModeLookups();
    void DatabaseStep(TDatabaseDirector& db);

private:
    void AddTypedEntry(const CustomerStruct& c, bool memberType, bool highBit = false)
    {
        if (r_.Kind == 2)
            return;
        const int before = typed_.Count;
        PackMemberEntryByType(typed_, c, false, r_.Terminal.Version, r_.Terminal.Type, levels_, location_, memberType,
                              highBit);
        if (typed_.Count > before)
            typedMembers_.push_back(c);
    }
    void AddPlainEntry(const CustomerStruct& c, bool highBit = false)
    {
        PackMemberEntry(plain_, c, r_.Terminal.Version, highBit, r_.Database);
    }
    void Send(const QByteArray& m, int priority)
    {
        out_.Messages << m;
        out_.Priorities << priority;
    }
    void SendTypedList(const CustomerStruct& door);
    void SendPlainList();
    void ParseNodeLine(const QByteArray& line, int k, quint16 mode, CustomerStruct& c);

    const TMemberRequest& r_;
    TMemberReplies& out_;
    TEntryBuffer typed_, plain_;
    std::vector<CustomerStruct> typedMembers_;
    bool skipPlain_ = false;
    int ratio_ = 0;
    AreaStruct location_ = r_.Location;
    PriceLevelList levels_ = r_.Levels;
    quint32 version_ = r_.Terminal.Version; // database mode: the till's stored version
    int keySequence_ = 0;
};

void TMember2::SendTypedList(const CustomerStruct& door)
{
    skipPlain_ = false;
    if (r_.Kind == 2) {
        // Only a member found and valid gets the door opened.
        if (door.ID == 0 || door.MemberID == 0)
            return;
        Send(QByteArray(1, 'O'), 1);
        const QString name = FromWin1252(r_.Terminal.Name, qstrnlen(r_.Terminal.Name, sizeof r_.Terminal.Name));
        out_.Log << QStringLiteral("Sent door command to %1, Loyalty# %2").arg(name).arg(door.MemberID);
        return;
    }
    const int n = std::max<int>(1, RecordsPerMessage(kListHeader, kEntrySize, r_.Port));
    const int count = typed_.Count;
    if (count == 0)
        return;
    int at = 0;
    while (count - at > n) {
        Send(ListHeader(2) + typed_.Record.mid(at * kEntrySize, n * kEntrySize), 2);
        at += n;
    }
    QByteArray last = ListHeader(2) + typed_.Record.mid(at * kEntrySize);
    if (count - at == 1) {
        const CustomerStruct& c = typedMembers_[size_t(at)];
        const bool account = r_.Database || c.AccountActive != 0;
        AppendU32(last, c.MemberID);
        AppendU32(last, account ? quint32(c.Limit) : 0);
        AppendU32(last, account ? quint32(c.Balance) : 0);
        if (version_ >= 700)
            skipPlain_ = true;
        out_.KeySequence = keySequence_;
    }
    Send(last, 2);
    out_.KeySequenceAt = out_.Messages.size();
    if (ratio_ != 0) {
        QByteArray m("pO");
        AppendU16(m, quint32(ratio_));
        if (!IsPrinterTillType(r_.Terminal.Type))
            m.chop(1);
        Send(m, 2);
    }
}

void TMember2::SendPlainList()
{
    if (skipPlain_)
        return;
    const int n = std::max<int>(1, RecordsPerMessage(kListHeader, kEntrySize, r_.Port));
    for (const QByteArray& m : ListMessages(1, plain_.Record, n))
        Send(m, 2);
}

void TMember2::ParseNodeLine(const QByteArray& line, int k, quint16 mode, CustomerStruct& c)
{
    const QList<TField> f = SplitFields(line);
    const auto at = [&](int i) { return i < f.size() ? &f[i] : nullptr; };
    c.ID = 1;
    quint32 number = 0;
    if (!WholeNumber(at(0), 999999999, number)) {
        c.ID = 0;
        number = r_.Block == '*' ? r_.Member * 10 + quint32(k) : r_.Member;
    }
    c.MemberID = number;
    c.MemberActive = 1;
    if (const TField* name = at(1); name && name->Quoted) {
        std::memset(c.Name, 0, sizeof c.Name);
        std::memcpy(c.Name, name->Text.constData(), size_t(std::min<qsizetype>(name->Text.size(), 16)));
    } else {
        c.ID = 0;
    }
    int i = 2;
    quint32 ratio = 0;
    qint64 v = 0;
    if (mode != 2) {
        quint32 type = 0;
        if (WholeNumber(at(i++), 1000, type))
            c.MemberType = quint16(type);
        else
            c.ID = 0;
        if (Decimal(at(i++), 3, v))
            c.Points = double(v) / 1000.0;
        else
            c.ID = 0;
        if (!WholeNumber(at(i++), 1000, ratio)) {
            ratio = 0;
            c.ID = 0;
        }
    }
    if (mode != 0) {
        if (Decimal(at(i++), 2, v))
            c.Balance = qint32(v);
        else
            c.ID = 0;
        if (Decimal(at(i++), 2, v))
            c.Limit = qint32(v);
        else
            c.ID = 0;
    }
    c.AccountActive = mode == 2 ? 0 : 1;
    if (mode != 2) {
        ratio_ = int(ratio);
        if (int(ratio) != (out_.NewRatio >= 0 ? out_.NewRatio : r_.Ratio))
            out_.NewRatio = int(ratio);
    }
    AddTypedEntry(c, true);
    AddPlainEntry(c);
}

bool TMember2::NodeStep(int timeoutMs)
{
    typed_.Record.clear();
    plain_.Record.clear();
    const int count = r_.Block == '*' ? 10 : 1;
    const quint32 first = r_.Block == '*' ? r_.Member * 10 : r_.Member;
    for (const MemberRangeStruct& range : r_.Ranges) {
        TNodeExchange x;
        x.Letter = 'L';
        x.Terminal = r_.Terminal.Number;
        x.Program = FromWin1252(range.Program, qstrnlen(range.Program, sizeof range.Program));
        x.LineSize = 500;
        x.TimeoutMs = timeoutMs;
        const bool posting = r_.Kind == 4 || r_.Kind == 5;
        for (int k = 0; k < count; ++k)
            x.Lines << (posting ? QString::asprintf("eL, %u, %.2f", first + quint32(k), r_.PostAmount / 100.0).toLatin1()
                                : QByteArray::number(first + quint32(k)));
        x.NeedsAnswer = !posting;
        QList<QByteArray> lines;
        const TNodeResult result = OutsideNodeExchange(x, [&](const QByteArray& line) { lines << line; });
        if (result == TNodeResult::NotStarted) {
            out_.Log << QStringLiteral("Couldn't spawn third party Member node");
            out_.NodeFailed = true;
            return true;
        }
        if (result == TNodeResult::TimedOut) {
            out_.Log << QStringLiteral("Timed-out while waiting for third party Member response");
            out_.NodeFailed = true;
            return true;
        }
        if (posting)
            continue;
        // Every line of the answer is read, a block's ten included.
        CustomerStruct c{};
        CustomerStruct door{};
        for (int k = 0; k < lines.size() && k < 10; ++k) {
            ParseNodeLine(lines[k], k, range.Mode, c);
            if (door.ID == 0)
                door = c;
        }
        if (r_.Kind == 1) {
            SendPlainList();
            SendTypedList(door);
        } else {
            SendTypedList(door);
            SendPlainList();
        }
        return true;
    }
    return false;
}

void TMember2::FileModeLookups()
{
    ratio_ = r_.Ratio;
    const quint32 first = r_.Block == '*' ? r_.Member * 10 : r_.Member;
    std::vector<CustomerStruct> members;
    for (size_t k = 0; k < r_.Customers.size(); ++k) {
        CustomerStruct c = r_.Customers[k];
        if (c.ID == 0) {
            c = CustomerStruct{};
            c.MemberID = first + quint32(k);
            std::strcpy(c.Name, "Unknown");
        }
        members.push_back(c);
    }
    typed_.Record.clear();
    for (const CustomerStruct& c : members)
        AddTypedEntry(c, false);
    SendTypedList(members.empty() ? CustomerStruct{} : members.front());
    plain_.Record.clear();
    for (const CustomerStruct& c : members)
        AddPlainEntry(c);
    SendPlainList();
}

void TMember2::DatabaseStep(TDatabaseDirector& db)
{
    // The till's location record and version as the database holds them.
    const TTerminalLocation till = LoadTillAndLocation(r_.Terminal.Number);
    if (till.LocationLoaded) {
        location_ = till.Location;
        levels_ = LocationPriceLevels(&location_);
    }
    TTagStepRequest t;
    t.Kind = r_.Kind;
    t.Member = r_.Member;
    t.Block = r_.Block;
    t.Code = r_.Code;
    t.Source = r_.Source;
    t.Operation = r_.Operation;
    t.Clerk = r_.Clerk;
    t.TopUp = r_.TopUp;
    t.Till = r_.Terminal.Number;
    t.Now = CoreNow();
    TLoyaltyAccess loyalty;
    loyalty.Fetch = [](quint32 n) { return CallRequestLoyaltyRecord(qint32(n)); };
    loyalty.ErrorText = [] { return CallLoyaltyGetErrorMessage().value_or(QString()); };
    const TTagStepResult result = RunTagStep(db, t, location_, loyalty);
    out_.Log << result.Log;
    if (result.TillLoaded)
        version_ = result.TillVersion;
    ratio_ = result.Ratio;
    keySequence_ = result.KeySequence;
    typed_.Record.clear();
    plain_.Record.clear();
    typed_.Count = plain_.Count = 0;
    for (const TTagEntry& e : result.Entries) {
        AddTypedEntry(e.Record, true, e.HighBit);
        AddPlainEntry(e.Record, e.HighBit);
    }
    if (r_.Kind == 2 && result.OpenDoor) {
        CustomerStruct door{};
        door.ID = 1;
        door.MemberID = result.DoorMember;
        SendTypedList(door);
    }
    const bool ticket = IsTicketOperation(r_.Operation) || r_.Operation == 19792;
    if (!ticket) {
        if (r_.Kind == 0) {
            SendTypedList({});
            SendPlainList();
        } else if (r_.Kind == 1) {
            SendPlainList();
            SendTypedList({});
        }
    }
    if (r_.Block != '*')
        out_.TicketText = result.TicketText;
}

} // namespace

TMemberReplies RunMemberRequest(const TMemberRequest& r, int nodeTimeoutMs)
{
    TMemberReplies out;
    TMember2 thread(r, out);
    if (thread.NodeStep(nodeTimeoutMs))
        return out;
    if (r.Database) {
        // Account postings reach only the member node; the till gets nothing.
        if (r.Kind == 4 || r.Kind == 5)
            return out;
        TDatabaseDirector* db = BoDirector();
        if (!db) {
            out.Log << QStringLiteral("No handler for database-mode member request, Terminal %1").arg(r.Terminal.Number);
            return out;
        }
        TMember2 step(r, out);
        step.DatabaseStep(*db);
        return out;
    }
    thread.FileModeLookups();
    return out;
}

void StartMemberRequest(TMemberRequest r)
{
    StartDetached([r = std::move(r)] {
        const TMemberReplies out = RunMemberRequest(r);
        const auto keys = [&] {
            TLinkStockReplies replies(1);
            SendKeySequence(out.KeySequence, r.Route, replies);
        };
        for (qsizetype i = 0; i < out.Messages.size(); ++i) {
            if (out.KeySequence != 0 && i == out.KeySequenceAt)
                keys();
            const QByteArray& m = out.Messages[i];
            Push(r.Terminal.Number, r.Route, m, out.Priorities[i]);
            if (m == "O")
                RunInMainThreadNoWait([t = r.Terminal.Number, l = quint16(r.Terminal.LocationID), n = r.Member] {
                    WriteAJLEntry(t, l, n, 0);
                });
        }
        if (out.KeySequence != 0 && out.KeySequenceAt >= out.Messages.size())
            keys();
        if (!out.TicketText.isEmpty())
            SendTextMessage(r.Terminal.Number, r.Route, 2, 1, 1, ToWin1252(out.TicketText.leftJustified(32, QLatin1Char(' '))));
        for (const QString& line : out.Log)
            LogActivity(line);
        if (out.NewRatio >= 0)
            RunInMainThreadNoWait([ratio = quint16(out.NewRatio)] {
                // The main thread owns the settings record and its file.
                if (SystemSettings().LoyaltyPointValue == ratio)
                    return;
                SystemSettings().LoyaltyPointValue = ratio;
                SaveSettingsFile();
            });
    });
}

bool WaitForMemberRequests(int ms)
{
    std::unique_lock guard(Running().lock);
    return Running().ended.wait_for(guard, std::chrono::milliseconds(ms), [] { return Running().count == 0; });
}

} // namespace bv
