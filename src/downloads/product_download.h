#pragma once
// The product download (kind 9): for each product chosen, an 'N' name record, a 'P' price
// record per price-level slot and '_' code records, then 'R'. The product and category
// tables are copies taken on the main thread (`TProductTables`), so the records are built
// on the downloads worker. Also the product list entries (`TSendPLUData`), the system
// products, the file-mode family lists and the enable and disable price records.

#include "core/record_layouts.h"
#include "downloads/record_helpers.h"
#include "intake/sale_text.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace bv {

class ListStruct;
class TRecordSender;

constexpr qint32 kDisabledPrice = 100000000;
constexpr qint32 kStringPLUPrice = -100000100;
constexpr qint32 kTipPrice = 100000100;
constexpr quint16 kSeparatorPLU = 19794;

// The product and category tables as one download reads them.
class TProductTables {
public:
    TProductTables(std::shared_ptr<const std::vector<ProdStruct>> products,
                   std::shared_ptr<const std::vector<CategoryStruct>> categories);
    const ProdStruct* Product(quint32 id) const;
    const CategoryStruct* Category(quint32 id) const;
    const std::vector<ProdStruct>& Products() const { return *products_; }
    const std::vector<CategoryStruct>& Categories() const { return *categories_; }
    const std::shared_ptr<const std::vector<ProdStruct>>& ProductRecords() const { return products_; }
    const std::shared_ptr<const std::vector<CategoryStruct>>& CategoryRecords() const { return categories_; }

private:
    std::shared_ptr<const std::vector<ProdStruct>> products_;
    std::shared_ptr<const std::vector<CategoryStruct>> categories_;
    std::unordered_map<quint16, size_t> productIndex_, categoryIndex_;
};
// Main thread: the file-mode tables, `previous` again while neither table changed.
std::shared_ptr<const TProductTables> FileProductTables(std::shared_ptr<const TProductTables> previous = {});

// One product on its way to a till: the table's record of its number, or a record of its own.
struct TSendPLUData {
    qint32 PLU = 0;
    QByteArray Name;
    bool UseTableRecord = true;
    ProdStruct Record{};
    qint32 Category = 0;
    QByteArray Codes;
    std::array<qint32, 50> Prices{};

    // The record to send, or null; an own-data entry fills its record again on each call.
    const ProdStruct* GetProdStruct(const TProductTables* tables);
};
using TPLUList = std::vector<TSendPLUData>;

// Case-insensitive byte order of the names (ASCII letters folded).
int ComparePLUNames(const TSendPLUData& a, const TSendPLUData& b);
void SortPLUList(TPLUList& list);
// At start: the system products a till needs, added to the product table when missing.
void AddSystemPLURecords(ListStruct* products);
// The system products as table-record entries; the separator only when `separator`.
void AddSystemPLUEntries(TPLUList& list, bool separator);
// One entry per product of the tables (the separator only when `separator`), sorted.
void LoadPLUList(TPLUList& list, const TProductTables& tables, bool separator);

// Product helpers of the download.
qint32 RelatedPLUOffset(const TProductTables& tables, quint32 category);
bool IsPLUPending(qint32 plu, TillStruct& copy);
bool HasPendingPLUs(const TillStruct& copy);
bool StripToAlphanumeric(QByteArray& code);
// The location's ten level bytes as a counted list; none gives levels 1 to 4.
PriceLevelList ParsePriceLevelList(const quint8 (&levels)[10]);
// The price of level `level` (0 and 1 give level 1); a level above 50 names no price and
// gives the disabled price.
qint32 LevelPrice(const ProdStruct& record, int level);

// The file-mode family lists, kept until a family is dropped. Worker thread only.
class TFamilyData {
public:
    // The family's list (loaded from the local store's "tblPLUFamily" when not held); no
    // products for a number from 256 up; null when the store cannot be read.
    const TPLUList* Get(int family, const TProductTables& tables, const QString& connection, bool separator,
                        QStringList& log);
    void Drop(int family);
    void Clear() { lists_.clear(); }

private:
    std::map<int, TPLUList> lists_;
};

struct TProductInput {
    TillStruct Record{};   // a copy: the pending marks go here only
    AreaStruct Location{};
    PriceLevelList Levels{};
    TPortLimit Port;
    qint32 SinglePLU = 0;  // 0: the selection rules
    bool Database = false;
    bool Separator = false; // the settings record's separator switch
    std::shared_ptr<const TProductTables> Tables;
    std::shared_ptr<const TPLUList> Given; // the list handed in, or none
    const TPLUList* Family = nullptr;      // the location's family list (worker)
};

// `SendProductUpdate`: false as soon as a record is refused (the 'R' is then not sent).
bool SendProductUpdate(TRecordSender& out, const TProductInput& in);

// The enable and disable price records ('P', slot, then PLU and price per product) of the
// slots 1 to the level count, `perMessage` products a message.
struct TPriceEntry {
    quint16 PLU = 0;
    std::array<qint32, 10> Prices{}; // slot 1 to 10
};
std::vector<TPriceEntry> EnablePrices(const std::vector<const ProdStruct*>& products, bool enable,
                                      const PriceLevelList& levels);
bool SendEnableRecords(TRecordSender& out, const std::vector<TPriceEntry>& entries, const PriceLevelList& levels,
                       quint16 perMessage);

// `SendPLUPriceList`: the products of a number text ("asker,plu,plu ...", separated by blanks,
// commas, semicolons or colons) with their prices (or the disabled price) for one till; no
// closing record. `notes` gets the asker's line for each product when `till` is the asker.
bool SendPLUPriceList(TRecordSender& out, bool enable, quint16 till, const PriceLevelList& levels, quint16 perMessage,
                      const QByteArray& numbers, const TProductTables& tables, QStringList& notes);

} // namespace bv
