#pragma once
// Sales built entry by entry, the master tables a decode reads, a clerk table, and a
// serial line that records what the send queue gives it.

#include "core/tills_online.h"
#include "core/dates.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "intake/clock_records.h"
#include "intake/flat_sale_writer.h"
#include "intake/sale_entries.h"
#include "links/send_queue.h"
#include "support/temp_home.h"

#include <QByteArray>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace bv::test {

class SaleBuilder {
public:
    SaleBuilder& Add(quint16 code, quint16 word, quint32 value);
    SaleBuilder& Date(int hour, int minute, int second, int day, int month, int year);
    SaleBuilder& Product(quint16 plu, quint16 quantityWord, qint32 price) { return Add(plu, quantityWord, quint32(price)); }
    SaleBuilder& Media(quint16 media, qint32 amount) { return Add(SaleCode::Media, media, quint32(amount)); }
    SaleBuilder& ClerkMember(quint16 clerk, quint32 member) { return Add(SaleCode::ClerkMember, clerk, member); }
    SaleBuilder& Action(quint16 sub, qint32 value) { return Add(SaleCode::TillAction, sub, quint32(value)); }
    // A text product: the start entry and two entries of 16 text bytes.
    SaleBuilder& Text(quint16 plu, const QByteArray& text);
    TStoredSale Build(quint16 terminal, quint16 saleId, quint8 location = 0) const;

private:
    std::vector<SaleEntry> entries_;
};

// Products, categories, locations, media, customers and journal locations of a small site.
class SiteTables {
public:
    SiteTables();
    ~SiteTables();
    void AddProduct(quint16 plu, const char* name, quint16 category);
    void AddCategory(quint16 id, bool indent, bool drink);
    void AddArea(quint16 id, const char* name, std::initializer_list<quint8> levels = {}, bool drinks = false);
    void AddMedia(quint16 id, const char* name);
    void AddCustomer(quint16 id, quint32 number, const char* name, qint32 balance, double points);
    void AddTerminal(quint16 number, qint32 keypad = 0);
    void AddJournalLocation(quint16 id, const char* extension, const QString& folder);

private:
    MasterTables saved_;
    std::vector<std::unique_ptr<ListStruct>> owned_;
};

// The local clerk table as the people objects will keep it.
class MemoryClerks : public IClerkClockStore {
public:
    std::map<quint16, TClerkTAState> States;
    std::map<quint16, QString> Names;
    std::vector<ClerkClockDataRecord> Rows;
    bool FailInsert = false;

    std::optional<TClerkTAState> LoadClerk(quint16 clerk) override;
    bool SaveClerk(quint16 clerk, const TClerkTAState& state) override;
    qint32 ScheduledJobCode(quint16, const QDate&) override { return 0; }
    std::optional<double> JobCodeRate(qint32, quint16) override { return std::nullopt; }
    bool InsertClockRow(const ClerkClockDataRecord& row) override;
    std::optional<QString> ClerkName(quint16 clerk) override;
};

// A till on a serial line: the send queue hands the line every message for it.
struct SentMessage {
    qint32 Type;
    quint16 Till;
    QByteArray Payload;
};
class RecordingTill : public ITillsOnline {
public:
    explicit RecordingTill(quint16 till) : RecordingTill({till}) {}
    // Every till of `tills` on line on the one recorded line.
    explicit RecordingTill(std::initializer_list<quint16> tills);
    ~RecordingTill() override;
    std::vector<SentMessage> Sent() const;
    bool FindOnline(quint16 till, KDMStruct& entry) override;

private:
    std::vector<quint16> online_;
    TSendQueue queue_;
    std::shared_ptr<std::vector<SentMessage>> sent_;
    std::shared_ptr<std::mutex> lock_;
};

QByteArray ReadAll(const QString& path);

// What the writer made of a sale stored through it.
struct TStoreResult {
    bool Written = false; // FW_Sale's result
    TSaleDecode Decode;
    QByteArray JournalText; // as the journals hold it (lines end CR LF)
    std::vector<TAccountChange> AccountChanges;
};
// Puts the complete sale in its terminal's sales buffer and stores it with FW_Sale, as a
// terminal's next sale or clear-buffer message does; `detail` lists the sale's lines.
TStoreResult StoreThroughWriter(const TStoredSale& sale, bool detail = true);

} // namespace bv::test

#include "intake/sale_decoder.h"
#include <ostream>

namespace bv {
// Readable rows in assertion messages.
inline void PrintTo(const TSaleItemRow& r, std::ostream* os)
{
    *os << "{" << r.PLU << ", " << r.Quantity << ", " << r.LinePrice << ", " << r.ClerkID << ", " << r.PriceLevel
        << ", " << r.LoyaltyMultiplier << ", \"" << r.StringPLU.toStdString() << "\"}";
}
inline void PrintTo(const TSaleMediaRow& r, std::ostream* os)
{
    *os << "{" << r.MediaID << ", " << r.Amount << "}";
}
inline void PrintTo(const TTagBandHistoryRow& r, std::ostream* os)
{
    *os << "{" << r.Description.toStdString() << ", " << r.AmountAfter << ", " << r.ChargeAmount << ", "
        << r.TagBandCount << ", " << QString(r.Code).toStdString() << ", " << int(r.Handled) << ", "
        << r.DateAdded.toString(Qt::ISODate).toStdString() << "}";
}
inline void PrintTo(const TSaleHeaderRow& r, std::ostream* os)
{
    *os << "{" << r.DateTime.toString(Qt::ISODate).toStdString() << ", " << r.SaleID << ", " << r.TillID << ", "
        << r.LocationID << ", " << r.PLV << ", " << r.ClerkID << ", " << r.MemberID << ", " << r.AccountID << ", "
        << r.AwardedPoints << ", " << r.TableID.toStdString() << ", " << r.PreviousBalance << "}";
}
} // namespace bv
