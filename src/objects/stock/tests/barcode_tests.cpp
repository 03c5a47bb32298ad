// A stock item's barcodes: the ";" text read into a list and written back, removed entries left
// out of the text with no separator behind them.

#include "objects/stock/stock.h"

#include <gtest/gtest.h>

namespace bv::test {
namespace {

TEST(StockBarcodes, TextReadsIntoAList)
{
    struct Case {
        const char* text;
        QStringList codes;
    };
    const Case cases[] = {
        {"", {}},
        {"a;b", {"a", "b"}},
        {"a;;b", {"a", "", "b"}}, // two separators in a row: an empty code between
        {"a;", {"a"}},            // a trailing separator adds nothing
        {";a", {"", "a"}},
        {"A1 2;x'y", {"A1 2", "x'y"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TmgrStockBarcode list;
        list.SetAsString(c.text);
        EXPECT_EQ(list.GetAsStrings(), c.codes);
        EXPECT_EQ(list.GetAsString(), c.codes.join(';')) << "read back as it was written, save a trailing separator";
    }
}

TEST(StockBarcodes, RemovedEntriesLeaveTheTextWithoutATrailingSeparator)
{
    struct Case {
        int removed;
        const char* text;
    };
    const Case cases[] = {{-1, "a;b;c"}, {0, "b;c"}, {1, "a;c"}, {2, "a;b"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        TmgrStockBarcode list;
        list.SetAsString("a;b;c");
        if (c.removed >= 0)
            list.GetItem(c.removed)->SetRemoved();
        EXPECT_EQ(list.GetAsString(), c.text);
        EXPECT_EQ(list.GetAsStrings().size(), 3) << "removed codes stay listed until the text is read again";
        TmgrStockBarcode again;
        again.SetAsString(list.GetAsString());
        EXPECT_EQ(again.GetCount(), c.removed >= 0 ? 2 : 3);
    }
}

TEST(StockBarcodes, LookUpsSearchTheListAsItStands)
{
    TStock item;
    item.SetBarcodesAsString("111;222");
    TmgrStockBarcode& list = *item.Barcodes;
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetItem(1)->Stock, &item) << "a barcode belongs to the item of its list";
    EXPECT_EQ(list.ObjectByCode("222"), list.GetItem(1));
    EXPECT_EQ(list.ObjectByCode("22"), nullptr);
    EXPECT_EQ(list.GetCount(), 2) << "a look-up reads nothing";
    EXPECT_EQ(list.IndexByObject(list.GetItem(1)), 1);
    TmgrStockBarcode other;
    other.SetAsString("111");
    EXPECT_EQ(list.IndexByObject(other.GetItem(0)), -1);

    list.Add()->Code = "333";
    list.GetItem(0)->SetRemoved();
    TStock copy;
    copy.Assign(&item);
    EXPECT_EQ(copy.GetBarcodesAsString(), "222;333");
    EXPECT_EQ(copy.Barcodes->GetItem(2)->Stock, &copy);
}

} // namespace
} // namespace bv::test
