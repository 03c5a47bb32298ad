// Sale recall from the local store: packets of at most 29 entries with text lines never split,
// credit and pull values, masked card lines, the answers when nothing is found, and the firmware
// gate for text lines.

#include "core/settings_record.h"
#include "local_store_fixture.h"
#include "requests/credit_sale.h"
#include "updatefiles/store_rows.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

using namespace bv::test;

struct TEntry {
    quint16 Code, Qualifier;
    qint32 Value;
    bool operator==(const TEntry&) const = default;
};

std::vector<TEntry> EntriesOf(const QByteArray& packet)
{
    std::vector<TEntry> e;
    for (int at = 6; at + 8 <= packet.size(); at += 8) {
        TEntry x;
        std::memcpy(&x.Code, packet.constData() + at, 2);
        std::memcpy(&x.Qualifier, packet.constData() + at + 2, 2);
        std::memcpy(&x.Value, packet.constData() + at + 4, 4);
        e.push_back(x);
    }
    return e;
}

// The text of a text line starting at `at`.
QByteArray TextAt(const std::vector<TEntry>& e, size_t at)
{
    QByteArray t;
    for (size_t i = at + 1; i < at + 3; ++i) {
        t.append(reinterpret_cast<const char*>(&e[i].Code), 2);
        t.append(reinterpret_cast<const char*>(&e[i].Qualifier), 2);
        t.append(reinterpret_cast<const char*>(&e[i].Value), 4);
    }
    return t;
}

class SaleRecall : public LocalStoreFolder {
protected:
    void SetUp() override
    {
        LocalStoreFolder::SetUp();
        replies_.Status = [this](const QString& s) { status_ << s; };
        replies_.Notice = [this](const QString& s) { notices_ << s; };
        replies_.Packet = [this](const QByteArray& p) {
            packets_.push_back(p);
            return true;
        };
    }
    // A sale of till 7 with its lines (product, quantity, line price, text).
    void AddSale(int sale, const QList<std::tuple<int, double, int, QString>>& lines, int daysAgo = 0)
    {
        Exec("insert into tblSaleHeader (DateTime, SaleID, TillID, LocationID, ClerkID) values (?, ?, 7, 3, 5)",
             {StoreDateTime(CoreNow().addDays(-daysAgo)), sale});
        QSqlQuery q(QSqlDatabase::database(connection_, false));
        q.exec(QStringLiteral("select max(ID) from tblSaleHeader"));
        q.next();
        const int id = q.value(0).toInt();
        for (const auto& [plu, quantity, price, text] : lines)
            Exec("insert into tblSaleItems (SaleID, PLU, Quantity, LinePrice, StringPLU) values (?, ?, ?, ?, ?)",
                 {id, plu, quantity, price, text});
    }
    void Recall(int sale, bool credit, bool strings = true)
    {
        TCreditSaleRequest r;
        r.TillNumber = 7;
        r.RefTerminal = 7;
        r.RefSale = sale;
        r.CreditFlag = credit;
        packets_.clear();
        status_.clear();
        RecallFromLocalStore(r, strings, connection_, replies_);
    }

    TRecallReplies replies_;
    std::vector<QByteArray> packets_;
    QStringList status_, notices_;
};

TEST_F(SaleRecall, FortyLinesComeInPacketsOf29And11CreditedOrAsSold)
{
    QList<std::tuple<int, double, int, QString>> lines;
    for (int i = 0; i < 40; ++i)
        lines << std::make_tuple(100 + i, 2.0, 500, QString());
    AddSale(1234, lines);
    for (const bool credit : {true, false}) {
        Recall(1234, credit);
        ASSERT_EQ(packets_.size(), 2u);
        EXPECT_EQ(packets_[0].size(), 6 + 8 * 29);
        EXPECT_EQ(packets_[1].size(), 6 + 8 * 11);
        EXPECT_EQ(packets_[0].left(6), QByteArray("\x73\0\0\x1d\0\0", 6));
        EXPECT_EQ(packets_[1].left(6), QByteArray("\x73\0\0\x0b\0\0", 6));
        EXPECT_EQ(EntriesOf(packets_[1]).back(), (TEntry{139, 2, credit ? -250 : 250}));
        EXPECT_TRUE(status_.isEmpty());
    }
}

TEST_F(SaleRecall, LineValuesTextLinesAndMaskedCardLines)
{
    struct Case {
        double quantity;
        int price;
        bool credit;
        TEntry expected;
    };
    const Case cases[] = {
        {2, 500, false, {50, 2, 250}},       {2, 500, true, {50, 2, -250}},
        {0.5, 300, false, {50, 10005, 600}}, {0.5, 300, true, {50, 10005, -600}},
        {-1, -300, false, {50, 1, -300}},    {-1, -300, true, {50, 1, 300}},
    };
    int sale = 1;
    for (const Case& c : cases) {
        AddSale(sale, {{50, c.quantity, c.price, QString()}});
        Recall(sale++, c.credit);
        ASSERT_EQ(packets_.size(), 1u);
        EXPECT_EQ(EntriesOf(packets_[0]), std::vector<TEntry>{c.expected}) << c.quantity << " " << c.price;
    }

    // Text lines: cut to 16, padded to 16; card number masked, expiry "*"; a zero quantity skipped.
    AddSale(100, {{60, 1, 0, QStringLiteral("A long text line of twenty")},
                  {61, 1, 0, QStringLiteral("abc")},
                  {19500, 1, 0, QStringLiteral("4111111111111111")},
                  {19501, 1, 0, QStringLiteral("12/29")},
                  {62, 0, 100, QString()}});
    Recall(100, false);
    ASSERT_EQ(packets_.size(), 1u);
    const auto e = EntriesOf(packets_[0]);
    ASSERT_EQ(e.size(), 12u);
    EXPECT_EQ(e[0], (TEntry{60, 0xFFF4, 16}));
    EXPECT_EQ(TextAt(e, 0), "A long text line");
    EXPECT_EQ(TextAt(e, 3), "abc             ");
    EXPECT_EQ(TextAt(e, 6), "411111******1111");
    EXPECT_EQ(TextAt(e, 9), "*               ");
    // Without string support the text lines are left out: nothing to send.
    Recall(100, false, false);
    EXPECT_TRUE(packets_.empty());
    EXPECT_EQ(status_, QStringList{QStringLiteral("Sale credit: No items!")});
}

TEST_F(SaleRecall, ATextLineNeverSpansTwoPackets)
{
    for (const int before : {26, 25}) {
        QList<std::tuple<int, double, int, QString>> lines;
        for (int i = 0; i < before; ++i)
            lines << std::make_tuple(100 + i, 1.0, 100, QString());
        lines << std::make_tuple(77, 1.0, 0, QStringLiteral("note"));
        AddSale(before, lines);
        Recall(before, false);
        if (before == 26) {
            ASSERT_EQ(packets_.size(), 2u);
            EXPECT_EQ(EntriesOf(packets_[0]).size(), 26u);
            EXPECT_EQ(EntriesOf(packets_[1])[0], (TEntry{77, 0xFFF4, 16}));
        } else {
            ASSERT_EQ(packets_.size(), 1u);
            EXPECT_EQ(EntriesOf(packets_[0]).size(), 28u);
        }
    }
}

TEST_F(SaleRecall, AnswersWhenNothingIsFound)
{
    AddSale(5, {});
    AddSale(6, {{50, 0, 100, QString()}});
    AddSale(8, {{50, 1, 100, QString()}}, 2); // older than yesterday
    const std::pair<int, const char*> cases[] = {
        {4, "Sale credit: NonExistentSale!"}, // no header row
        {5, "Sale credit: NonExistentSale!"}, // header without items
        {6, "Sale credit: No items!"},
        {8, "Sale credit: NonExistentSale!"},
    };
    for (const auto& [sale, answer] : cases) {
        Recall(sale, true);
        EXPECT_TRUE(packets_.empty());
        EXPECT_EQ(status_, QStringList{QString::fromLatin1(answer)}) << sale;
    }
    // A store that cannot be read: busy.
    TCreditSaleRequest r;
    r.RefSale = 5;
    status_.clear();
    RecallFromLocalStore(r, true, QStringLiteral("no-such-connection"), replies_);
    EXPECT_EQ(status_, QStringList{QStringLiteral("Sale credit: DB Busy,Try Again!")});
}

TEST(SaleRecallFirmware, TextLinesNeedTheirFirmware)
{
    struct Case {
        int type, version, revision;
        bool strings;
        const char* notice;
    };
    const Case cases[] = {
        {12, 0, 10419, false, "Credit sale: Requires v1.04.20+, no string support"},
        {12, 0, 10420, true, ""},
        {17, 0, 29999, false, "Credit sale: Requires v3.00.00+, no string support"},
        {15, 0, 30037, false, "Credit sale: Requires v3.00.38+, no string support"},
        {15, 0, 30038, true, ""},
        {3, 602, 'D', false, "Credit sale: Requires v6.02E+, no string support"},
        {3, 602, 'E', true, ""},
        {3, 603, 0, true, ""},
    };
    for (const Case& c : cases) {
        QString notice;
        EXPECT_EQ(RecallStringSupport(c.type, c.version, c.revision, notice), c.strings) << c.type << " " << c.revision;
        if (!c.strings) {
            EXPECT_EQ(notice, QString::fromLatin1(c.notice));
        }
    }
}

} // namespace
} // namespace bv
