#include "platform/service_registry.h"
#include "sale_fixture.h"

#include "core/dates.h"
#include "core/file_helpers.h"
#include "core/record_layouts.h"
#include "intake/clock_records.h"
#include "platform/text8.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace bv::test {

SaleBuilder& SaleBuilder::Add(quint16 code, quint16 word, quint32 value)
{
    entries_.push_back({code, word, value});
    return *this;
}

SaleBuilder& SaleBuilder::Date(int hour, int minute, int second, int day, int month, int year)
{
    const quint16 word = quint16(second | (minute << 8));
    const quint32 value = quint32(hour) | (quint32(day) << 8) | (quint32(month) << 16) | (quint32(year % 100) << 24);
    return Add(SaleCode::DateTime, word, value);
}

SaleBuilder& SaleBuilder::Text(quint16 plu, const QByteArray& text)
{
    Add(SaleCode::TextStart, plu, 16);
    QByteArray bytes = text.leftJustified(16, ' ', true);
    for (int i = 0; i < 2; ++i) {
        SaleEntry e;
        std::memcpy(&e, bytes.constData() + 8 * i, 8);
        entries_.push_back(e);
    }
    return *this;
}

TStoredSale SaleBuilder::Build(quint16 terminal, quint16 saleId, quint8 location) const
{
    TStoredSale sale;
    sale.TerminalName = QStringLiteral("Till %1").arg(terminal);
    sale.LocationID = 3;
    sale.LocationName = QStringLiteral("Bar");
    const std::size_t blocks = std::max<std::size_t>(1, (entries_.size() + 30) / 31);
    for (std::size_t k = 0; k < blocks; ++k) {
        SaleBufferBlock block{};
        block.TerminalID = terminal;
        block.SaleID = saleId;
        block.BlockNumber = k + 1 == blocks ? 0 : quint8(k + 1);
        const std::size_t first = k * 31;
        const std::size_t n = std::min<std::size_t>(31, entries_.size() - first);
        block.Count = quint8(n);
        block.Location = location;
        std::copy_n(entries_.begin() + qsizetype(first), n, block.Entries);
        sale.Blocks.push_back(block);
    }
    return sale;
}

SiteTables::SiteTables() : saved_(Tables())
{
    MasterTables& t = Tables();
    const auto make = [this](quint32 capacity, quint32 size, bool keyed) {
        owned_.push_back(std::make_unique<ListStruct>(capacity, size, 0, keyed));
        return owned_.back().get();
    };
    t.Products = make(20000, sizeof(ProdStruct), true);
    t.Categories = make(1000, sizeof(CategoryStruct), true);
    t.Areas = make(1000, sizeof(AreaStruct), true);
    t.Media = make(2000, sizeof(MediaStruct), false);
    t.Customers = make(10000, sizeof(CustomerStruct), true);
    t.Terminals = make(2000, sizeof(TillStruct), false);
    t.AJLs = make(12, sizeof(AJLStruct), true);
    t.LoyaltyConditions = nullptr;
    t.Keypads = nullptr;
    t.Taxes = nullptr;
    t.DiscountTypes = nullptr;
    CustomerHash().Clear();
}

SiteTables::~SiteTables()
{
    Tables() = saved_;
    CustomerHash().Clear();
}

void SiteTables::AddProduct(quint16 plu, const char* name, quint16 category)
{
    ProdStruct p{};
    p.ID = plu;
    WriteField(p.Name, QString::fromLatin1(name));
    p.Category = category;
    Tables().Products->AddRecord(&p);
}

void SiteTables::AddCategory(quint16 id, bool indent, bool drink)
{
    CategoryStruct c{};
    c.ID = id;
    c.Instruction = indent;
    c.RuleNumber = drink ? 20 : 0;
    Tables().Categories->AddRecord(&c);
}

void SiteTables::AddArea(quint16 id, const char* name, std::initializer_list<quint8> levels, bool drinks)
{
    AreaStruct a{};
    a.ID = id;
    WriteField(a.Name, QString::fromLatin1(name));
    std::copy(levels.begin(), levels.end(), a.PriceLevels);
    a.DrinkMode = drinks;
    Tables().Areas->AddRecord(&a);
}

void SiteTables::AddMedia(quint16 id, const char* name)
{
    MediaStruct m{};
    m.ID = id;
    WriteField(m.Name, QString::fromLatin1(name));
    Tables().Media->AddRecord(&m);
}

void SiteTables::AddCustomer(quint16 id, quint32 number, const char* name, qint32 balance, double points)
{
    CustomerStruct c{};
    c.ID = id;
    c.MemberID = number;
    WriteField(c.Name, QString::fromLatin1(name));
    c.Balance = balance;
    c.Points = points;
    c.MemberActive = 1;
    Tables().Customers->AddRecord(&c);
    CustomerHash().Insert(number, id);
}

void SiteTables::AddTerminal(quint16 number, qint32 keypad)
{
    TillStruct t{};
    t.Number = number;
    t.KeypadID = keypad;
    Tables().Terminals->AddRecord(&t);
}

void SiteTables::AddJournalLocation(quint16 id, const char* extension, const QString& folder)
{
    AJLStruct a{};
    a.ID = id;
    WriteField(a.Extension, QString::fromLatin1(extension));
    WriteField(a.Folder, folder);
    Tables().AJLs->AddRecord(&a);
}

std::optional<TClerkTAState> MemoryClerks::LoadClerk(quint16 clerk)
{
    auto it = States.find(clerk);
    return it == States.end() ? std::nullopt : std::optional(it->second);
}

bool MemoryClerks::SaveClerk(quint16 clerk, const TClerkTAState& state)
{
    States[clerk] = state;
    return true;
}

bool MemoryClerks::InsertClockRow(const ClerkClockDataRecord& row)
{
    if (FailInsert)
        return false;
    Rows.push_back(row);
    return true;
}

std::optional<QString> MemoryClerks::ClerkName(quint16 clerk)
{
    auto it = Names.find(clerk);
    return it == Names.end() ? std::nullopt : std::optional(it->second);
}

namespace {

class RecordingLine : public IDeviceNetDriver {
public:
    RecordingLine(std::shared_ptr<std::vector<SentMessage>> sent, std::shared_ptr<std::mutex> lock)
        : sent_(std::move(sent)), lock_(std::move(lock))
    {
    }
    bool SendRx(qint32, qint32, qint32 type, quint16 tillID, int, quint16 length, const quint8* data) override
    {
        std::lock_guard guard(*lock_);
        sent_->push_back({type, tillID, QByteArray(reinterpret_cast<const char*>(data), length)});
        return true;
    }
    void DeviceDeQueue(quint16, quint8) override {}
    void DeviceTagDeQueue(quint16, qint32, quint8) override {}
    void DeQueueAll() override {}
    int GetMessageCount() const override { return 0; }

private:
    std::shared_ptr<std::vector<SentMessage>> sent_;
    std::shared_ptr<std::mutex> lock_;
};

} // namespace

RecordingTill::RecordingTill(std::initializer_list<quint16> tills)
    : online_(tills), sent_(std::make_shared<std::vector<SentMessage>>()), lock_(std::make_shared<std::mutex>())
{
    auto slot = std::make_unique<TBVemraNet2>();
    slot->ComPort = 1;
    slot->Net = std::make_unique<RecordingLine>(sent_, lock_);
    queue_.SetSlot(0, std::move(slot));
    SetSendQueue(&queue_);
    Services().Provide<ITillsOnline>(this);
}

RecordingTill::~RecordingTill()
{
    Services().Provide<ITillsOnline>(nullptr);
    SetSendQueue(nullptr);
}

bool RecordingTill::FindOnline(quint16 number, KDMStruct& entry)
{
    if (std::find(online_.begin(), online_.end(), number) == online_.end())
        return false;
    entry.TillNum = number;
    entry.PortNum = 0;
    entry.Check_Sale = 1;
    return true;
}

std::vector<SentMessage> RecordingTill::Sent() const
{
    std::lock_guard guard(*lock_);
    return *sent_;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TStoreResult StoreThroughWriter(const TStoredSale& sale, bool detail)
{
    const quint16 terminal = sale.Blocks.front().TerminalID;
    SaleBufferHeader header;
    header.BlockCount = quint32(sale.Blocks.size());
    header.Complete = 1;
    QByteArray bytes(reinterpret_cast<const char*>(&header), sizeof header);
    for (const SaleBufferBlock& block : sale.Blocks)
        bytes.append(reinterpret_cast<const char*>(&block), sizeof block);
    int handle = OpenDataFile(SaleFileName(terminal), O_RDWR | O_CREAT | O_TRUNC);
    TStoreResult result;
    if (handle < 0 || ::write(handle, bytes.constData(), std::size_t(bytes.size())) != bytes.size()) {
        CloseFile(handle);
        return result;
    }
    ::lseek(handle, kSaleBufferHeaderSize, SEEK_SET);
    TSaleSender sender;
    sender.TerminalID = terminal;
    sender.TerminalName = sale.TerminalName;
    sender.LocationID = sale.LocationID;
    sender.LocationName = sale.LocationName;
    TFlatSaleWriter writer;
    TWrittenSale written;
    QString dayFile;
    quint16 clerk = 0;
    TStoreSwitches switches = TStoreSwitches::Now();
    switches.ActivityDetail = detail;
    result.Written = writer.FW_Sale(header.BlockCount, handle, dayFile, sender, clerk, switches, &written);
    CloseFile(handle);
    result.Decode = written.Decode;
    result.JournalText = written.Files.Journal;
    result.JournalText.replace("\n", "\r\n");
    result.AccountChanges = written.Files.AccountChanges;
    return result;
}

} // namespace bv::test
