#include "downloads/product_download.h"

#include "core/bits.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_defaults.h"
#include "core/terminal_records.h"
#include "downloads/send_path.h"
#include "downloads/table_snapshot.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstring>

namespace bv {

namespace {

constexpr qint32 kProducts = 9;

QByteArray NameOf(const char* field, size_t size)
{
    return QByteArray(field, qsizetype(qstrnlen(field, size)));
}

struct TSystemPLU {
    quint16 PLU;
    const char* Stored; // null: not stored
    qint32 Price;
    const char* Listed;
};

// In the order the table gets them.
constexpr TSystemPLU kSystemPLUs[] = {
    {19795, "Tag ID", kStringPLUPrice, "Tag ID"},
    {19796, "Tag Status", kStringPLUPrice, "Tag Status"},
    {19787, "Seat", kStringPLUPrice, "Seat"},
    {kSeparatorPLU, " ---------------", 0, ""},
    {19798, "CC Sync Data", kStringPLUPrice, "CC Sync Data"},
    {19799, "Seat Details", kStringPLUPrice, "Seat Details"},
    {19500, "Card#", kStringPLUPrice, "Card#"},
    {19502, "Auth#", kStringPLUPrice, "Auth#"},
    {19503, "Tip", kTipPrice, "Tip"},
};

} // namespace

TProductTables::TProductTables(std::shared_ptr<const std::vector<ProdStruct>> products,
                               std::shared_ptr<const std::vector<CategoryStruct>> categories)
    : products_(std::move(products)), categories_(std::move(categories))
{
    for (size_t i = 0; i < products_->size(); ++i)
        productIndex_.emplace((*products_)[i].ID, i);
    for (size_t i = 0; i < categories_->size(); ++i)
        categoryIndex_.emplace((*categories_)[i].ID, i);
}

const ProdStruct* TProductTables::Product(quint32 id) const
{
    if (id == 0 || id > 0xFFFF)
        return nullptr;
    const auto it = productIndex_.find(quint16(id));
    return it == productIndex_.end() ? nullptr : &(*products_)[it->second];
}

const CategoryStruct* TProductTables::Category(quint32 id) const
{
    if (id == 0 || id > 0xFFFF)
        return nullptr;
    const auto it = categoryIndex_.find(quint16(id));
    return it == categoryIndex_.end() ? nullptr : &(*categories_)[it->second];
}

std::shared_ptr<const TProductTables> FileProductTables(std::shared_ptr<const TProductTables> previous)
{
    auto products = TableSnapshot<ProdStruct>(Tables().Products, previous ? previous->ProductRecords() : nullptr);
    auto categories =
        TableSnapshot<CategoryStruct>(Tables().Categories, previous ? previous->CategoryRecords() : nullptr);
    if (previous && products == previous->ProductRecords() && categories == previous->CategoryRecords())
        return previous;
    return std::make_shared<const TProductTables>(std::move(products), std::move(categories));
}

const ProdStruct* TSendPLUData::GetProdStruct(const TProductTables* tables)
{
    if (UseTableRecord)
        return tables ? tables->Product(quint32(PLU)) : nullptr;
    Record.ID = quint16(PLU & 0xFFFF);
    std::memset(Record.Name, ' ', 16);
    std::memcpy(Record.Name, Name.constData(), size_t(std::min<qsizetype>(Name.size(), 16)));
    Record.Name[16] = 0;
    Record.Category = quint16(Category & 0xFFFF);
    std::copy(Prices.begin(), Prices.end(), Record.Prices);
    std::memset(Record.Codes, 0, sizeof Record.Codes);
    std::memcpy(Record.Codes, Codes.constData(), size_t(std::min<qsizetype>(Codes.size(), sizeof Record.Codes - 1)));
    return &Record;
}

int ComparePLUNames(const TSendPLUData& a, const TSendPLUData& b)
{
    const qsizetype n = std::min(a.Name.size(), b.Name.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int x = std::tolower(quint8(a.Name[i])), y = std::tolower(quint8(b.Name[i]));
        if (x != y)
            return x - y;
    }
    return int(a.Name.size() - b.Name.size());
}

void SortPLUList(TPLUList& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const TSendPLUData& a, const TSendPLUData& b) { return ComparePLUNames(a, b) < 0; });
}

void AddSystemPLURecords(ListStruct* products)
{
    if (!products)
        return;
    ProdStruct work;
    work.Reset();
    for (const TSystemPLU& s : kSystemPLUs) {
        if (products->FindRecord(s.PLU))
            continue;
        work.ID = s.PLU;
        std::memset(work.Name, 0, sizeof work.Name);
        std::strncpy(work.Name, s.Stored, sizeof work.Name - 1);
        std::fill(std::begin(work.Prices), std::end(work.Prices), s.Price);
        products->PutRecord(s.PLU, &work, 0, 0, true);
    }
}

void AddSystemPLUEntries(TPLUList& list, bool separator)
{
    for (quint16 plu : {19795, 19796, 19794, 19787, 19798, 19799, 19500, 19502, 19501, 19503}) {
        if (plu == kSeparatorPLU && !separator)
            continue;
        const char* listed = plu == 19501 ? "Expiry#" : "";
        for (const TSystemPLU& s : kSystemPLUs)
            if (s.PLU == plu)
                listed = s.Listed;
        TSendPLUData e;
        e.PLU = plu;
        e.Name = QByteArray(listed).leftJustified(16, ' ');
        list.push_back(std::move(e));
    }
}

void LoadPLUList(TPLUList& list, const TProductTables& tables, bool separator)
{
    list.reserve(list.size() + tables.Products().size());
    for (const ProdStruct& p : tables.Products()) {
        if (p.ID == 0 || (p.ID == kSeparatorPLU && !separator))
            continue;
        TSendPLUData e;
        e.PLU = p.ID;
        e.Name = NameOf(p.Name, sizeof p.Name);
        list.push_back(std::move(e));
    }
    SortPLUList(list);
}

qint32 RelatedPLUOffset(const TProductTables& tables, quint32 category)
{
    const CategoryStruct* c = tables.Category(category);
    if (!c || c->ModifierCount == 0 || qint32(c->ModifierCount) <= c->DefaultModifier)
        return 0;
    return c->DefaultModifier;
}

bool IsPLUPending(qint32 plu, TillStruct& copy)
{
    if (plu == 0)
        return false;
    if (copy.PendingPLUs[0] == -1)
        return true;
    for (qint32& entry : copy.PendingPLUs) {
        if (entry == 0)
            break;
        if (entry == plu) {
            entry = -2;
            return true;
        }
    }
    return false;
}

bool HasPendingPLUs(const TillStruct& copy)
{
    if (copy.PendingPLUs[0] == -1)
        return true;
    return std::any_of(std::begin(copy.PendingPLUs), std::end(copy.PendingPLUs), [](qint32 e) { return e > 0; });
}

bool StripToAlphanumeric(QByteArray& code)
{
    bool letter = false;
    QByteArray kept;
    for (char ch : code) {
        const auto c = quint8(ch);
        const bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (alpha || (c >= '0' && c <= '9')) {
            kept += ch;
            letter |= alpha;
        }
    }
    code = kept;
    return letter;
}

PriceLevelList ParsePriceLevelList(const quint8 (&levels)[10])
{
    PriceLevelList list{};
    for (quint8 level : levels)
        if (level != 0)
            list[++list[0]] = level;
    if (list[0] == 0)
        list = {4, 1, 2, 3, 4};
    return list;
}

qint32 LevelPrice(const ProdStruct& record, int level)
{
    if (level <= 1)
        return record.Prices[0];
    if (level > 50)
        return kDisabledPrice;
    return record.Prices[level - 1];
}

const TPLUList* TFamilyData::Get(int family, const TProductTables& tables, const QString& connection,
                                  bool separator, QStringList& log)
{
    static const TPLUList none;
    if (family < 0 || family >= 256)
        return &none;
    if (auto it = lists_.find(family); it != lists_.end())
        return &it->second;
    QSqlDatabase db = QSqlDatabase::database(connection);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select PLUID from tblPLUFamily where FamilyID = :family"));
    q.bindValue(QStringLiteral(":family"), family);
    if (!q.exec()) {
        log << QStringLiteral("PLU family %1 could not be read: %2").arg(family).arg(q.lastError().text());
        return nullptr;
    }
    TPLUList list;
    while (q.next()) {
        TSendPLUData e;
        e.PLU = q.value(0).toInt() & 0xFFFF;
        if (const ProdStruct* p = tables.Product(quint32(e.PLU)))
            e.Name = NameOf(p->Name, sizeof p->Name);
        list.push_back(std::move(e));
    }
    AddSystemPLUEntries(list, separator);
    SortPLUList(list);
    return &(lists_[family] = std::move(list));
}

void TFamilyData::Drop(int family)
{
    lists_.erase(family);
}

namespace {

// The buffers of one product download.
class TProductPacker {
public:
    TProductPacker(TRecordSender& out, const TProductInput& in)
        : out_(out), in_(in), tables_(*in.Tables), nameLimit_(std::max<quint16>(1, RecordsPerMessage(1, 18, in.Port))),
          priceLimit_(std::max<quint16>(1, RecordsPerMessage(2, 6, in.Port))), levelCount_(std::min<int>(in.Levels[0], 10))
    {
        names_ = "N";
        for (int s = 0; s < 10; ++s)
            prices_[s] = QByteArray("P") + char(s + 1);
    }

    bool Pack(ProdStruct p, bool raw);
    bool Flush();

private:
    bool SendCode(quint16 plu, int subtype, QByteArray code);
    bool Send(const QByteArray& record) { return out_.Counted(kProducts, counter_, record, 0); }

    TRecordSender& out_;
    const TProductInput& in_;
    const TProductTables& tables_;
    const quint16 nameLimit_, priceLimit_;
    const int levelCount_;
    qint32 counter_ = 0;
    QByteArray names_;
    int nameCount_ = 0;
    std::array<QByteArray, 10> prices_;
    int priceCount_ = 0;
};

// The code that starts at `from`: up to a blank, ';', apostrophe, line feed or the end, at most 14.
QByteArray CodeAt(const QByteArray& codes, qsizetype from)
{
    QByteArray code;
    for (qsizetype i = from; i < codes.size() && code.size() < 14; ++i) {
        const char c = codes[i];
        if (c == ' ' || c == ';' || c == '\'' || c == '\n')
            break;
        code += c;
    }
    return code;
}

bool TProductPacker::SendCode(quint16 plu, int subtype, QByteArray code)
{
    if (StripToAlphanumeric(code))
        code.truncate(10);
    if (code.isEmpty())
        code = "0";
    QByteArray record = QByteArray("_") + char(subtype);
    AppendU16(record, plu);
    return Send(record + code.leftJustified(14, ' ', true));
}

bool TProductPacker::Pack(ProdStruct p, bool raw)
{
    const quint16 plu = p.ID;
    const quint32 category = p.Category;
    const CategoryStruct* cat = tables_.Category(category);
    // Name.
    QByteArray name;
    if (raw) {
        name = QByteArray(p.Name, 16);
    } else {
        const QByteArray stored = NameOf(p.Name, sizeof p.Name);
        if (cat && in_.Record.Version >= 500 && !(plu >= 19500 && plu <= 19503)) {
            if (cat->NonSale && !stored.startsWith(']'))
                name = "]";
            else if (cat->Instruction && !stored.startsWith(' '))
                name = " ";
        }
        name = (name + stored).left(16).leftJustified(16, ' ');
    }
    // Base mark: the related product (this one or the category's marked modifier before it).
    const quint32 related = quint32(plu) - quint32(RelatedPLUOffset(tables_, category));
    ProdStruct other{};
    const ProdStruct* r = &p;
    if (related != plu) {
        if (const ProdStruct* found = tables_.Product(related))
            other = *found;
        r = &other;
    }
    if (r->ID != 0 && (in_.Database || r->Category == category) && r->ModifierBase) {
        name[15] = char(quint8(name[15]) | 0x80);
        if (p.Codes[0] == 0) {
            std::memset(p.Codes, 0, sizeof p.Codes);
            std::memcpy(p.Codes, r->Codes, qstrnlen(r->Codes, 16));
        }
    }
    AppendU16(names_, plu);
    names_ += name;
    if (++nameCount_ >= nameLimit_) {
        if (!Send(names_))
            return false;
        names_ = "N";
        nameCount_ = 0;
    }
    // Prices, one record in each slot's buffer.
    ++priceCount_;
    for (int s = 0; s < 10; ++s) {
        AppendU16(prices_[s], plu);
        AppendU32(prices_[s], quint32(LevelPrice(p, in_.Levels[s + 1])));
    }
    if (priceCount_ >= priceLimit_) {
        for (int s = 0; s < 10; ++s) {
            if (s < levelCount_ && !Send(prices_[s]))
                return false;
            prices_[s].truncate(2);
        }
        priceCount_ = 0;
    }
    // Codes.
    if (p.ModifierBase && r->ID != plu)
        std::memset(p.Codes, 0, sizeof p.Codes);
    const QByteArray codes = NameOf(p.Codes, sizeof p.Codes);
    if (!SendCode(plu, 0, CodeAt(codes, 0)))
        return false;
    for (qsizetype at = codes.indexOf(';'); at >= 0; at = codes.indexOf(';', at + 1)) {
        const QByteArray code = CodeAt(codes, at + 1);
        if (code.isEmpty())
            break;
        if (!SendCode(plu, 1, code))
            return false;
    }
    return true;
}

bool TProductPacker::Flush()
{
    if (nameCount_ > 0 && !Send(names_))
        return false;
    if (priceCount_ > 0)
        for (int s = 0; s < levelCount_; ++s)
            if (!Send(prices_[s]))
                return false;
    return true;
}

} // namespace

bool SendProductUpdate(TRecordSender& out, const TProductInput& in)
{
    if (!in.Tables)
        return false;
    const TProductTables& tables = *in.Tables;
    TillStruct copy = in.Record;
    TProductPacker packer(out, in);
    const bool allProducts = copy.Flags[kWordAllProducts] != 0;
    const bool noCodes = (copy.Type == 9 || copy.Type == 15) && copy.DoorDelay == 0;
    auto pack = [&](ProdStruct p, bool raw, bool clearCodes) {
        if (clearCodes)
            std::memset(p.Codes, 0, sizeof p.Codes);
        return packer.Pack(p, raw);
    };
    if (in.SinglePLU != 0) {
        if (const ProdStruct* p = tables.Product(quint32(in.SinglePLU)); p && !pack(*p, false, noCodes))
            return false;
    } else {
        // Which list: the location's own (database mode), its family, or every product.
        const bool special = in.Database && in.Location.StockFamily == -1;
        const bool given = in.Database && in.Location.StockFamily != 0;
        TPLUList all;
        const TPLUList* list = nullptr;
        bool allRule = false;
        if ((special || given) && in.Given)
            list = in.Given.get();
        else if (!special && !given && in.Location.Family != 0)
            list = in.Family;
        if (!list && !special && !given && in.Location.Family == 0) {
            allRule = true;
            if (in.Given) {
                list = in.Given.get();
            } else {
                LoadPLUList(all, tables, in.Separator);
                list = &all;
            }
        }
        if (list) {
            for (TSendPLUData entry : *list) {
                const ProdStruct* found = entry.GetProdStruct(&tables);
                if (!found || found->ID == 0)
                    continue;
                const ProdStruct p = *found;
                const bool pending = allProducts || IsPLUPending(p.ID, copy);
                // Database mode: the location's set holds its rule numbers, not the categories it sells.
                const bool sold = !allRule || in.Database || p.Category == 0 ||
                                  TestFlagBit(p.Category, reinterpret_cast<const uint8_t*>(in.Location.Categories));
                if (pending && sold && !pack(p, special && !entry.UseTableRecord, !special && noCodes))
                    return false;
                if (!allProducts && !HasPendingPLUs(copy))
                    break;
            }
        }
    }
    if (!packer.Flush())
        return false;
    return out.Closing(kProducts, 0, "R", 0);
}

std::vector<TPriceEntry> EnablePrices(const std::vector<const ProdStruct*>& products, bool enable,
                                      const PriceLevelList& levels)
{
    std::vector<TPriceEntry> out;
    out.reserve(products.size());
    for (const ProdStruct* p : products) {
        TPriceEntry e;
        e.PLU = p->ID;
        for (int s = 0; s < 10; ++s)
            e.Prices[size_t(s)] = enable ? LevelPrice(*p, levels[size_t(s) + 1]) : kDisabledPrice;
        out.push_back(e);
    }
    return out;
}

bool SendEnableRecords(TRecordSender& out, const std::vector<TPriceEntry>& entries, const PriceLevelList& levels,
                       quint16 perMessage)
{
    perMessage = std::max<quint16>(1, perMessage);
    const int count = std::min<int>(levels[0], 10);
    qint32 counter = 0;
    for (size_t from = 0; from < entries.size(); from += perMessage) {
        const size_t to = std::min(entries.size(), from + perMessage);
        for (int s = 0; s < count; ++s) {
            QByteArray record = QByteArray("P") + char(s + 1);
            for (size_t i = from; i < to; ++i) {
                AppendU16(record, entries[i].PLU);
                AppendU32(record, quint32(entries[i].Prices[size_t(s)]));
            }
            if (!out.Counted(19, counter, record, 0))
                return false;
        }
    }
    return true;
}

bool SendPLUPriceList(TRecordSender& out, bool enable, quint16 till, const PriceLevelList& levels, quint16 perMessage,
                      const QByteArray& numbers, const TProductTables& tables, QStringList& notes)
{
    QList<QByteArray> fields;
    for (const QByteArray& f : QByteArray(numbers).replace(',', ' ').replace(';', ' ').replace(':', ' ').split(' '))
        if (!f.isEmpty())
            fields << f;
    if (fields.isEmpty())
        return true;
    const quint32 asker = fields.takeFirst().toUInt();
    std::vector<const ProdStruct*> chosen;
    for (const QByteArray& f : fields) {
        bool ok = false;
        const quint32 plu = f.toUInt(&ok);
        const ProdStruct* p = ok && plu != 0 ? tables.Product(plu) : nullptr;
        if (!p)
            continue;
        chosen.push_back(p);
        if (till == asker)
            notes << QString::fromLatin1(p->Name, int(qstrnlen(p->Name, sizeof p->Name))) +
                         (enable ? QStringLiteral(" enabled") : QStringLiteral(" disabled"));
    }
    return SendEnableRecords(out, EnablePrices(chosen, enable, levels), levels, perMessage);
}

} // namespace bv
