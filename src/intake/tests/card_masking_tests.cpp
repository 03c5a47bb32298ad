// Card numbers and expiry texts masked in place, block after block, as the sales buffer
// (first six and last four digits kept) and the other files (nothing kept) hold them.

#include "intake/card_masking.h"
#include "intake/store_switches.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <cstring>
#include <vector>

using namespace bv;

namespace {

SaleEntry Bytes(const char (&text)[9])
{
    SaleEntry e;
    std::memcpy(&e, text, 8);
    return e;
}

QByteArray Text(const std::vector<SaleEntry>& entries)
{
    QByteArray out;
    for (const SaleEntry& e : entries)
        out += QByteArray(reinterpret_cast<const char*>(&e), 8);
    return out;
}

TCardTextPLUs Plus()
{
    TStoreSwitches switches;
    switches.CardNumberPLU = 19500;
    switches.CardExpiryPLU = 19501;
    return CardTextPLUs(switches);
}

constexpr SaleEntry kNumberStart{SaleCode::TextStart, 19500, 16};
constexpr SaleEntry kExpiryStart{SaleCode::TextStart, 19501, 16};

TEST(CardMasking, TextsAreMaskedByKindAndMode)
{
    const SaleEntry media{SaleCode::Media, 3, 2800};
    const struct {
        const char* name;
        CardMask mode;
        std::vector<SaleEntry> entries, masked;
    } cases[] = {
        {"number in the buffer", CardMask::KeepEnds,
         {kNumberStart, Bytes("55000000"), Bytes("00000004"), media},
         {kNumberStart, Bytes("550000XX"), Bytes("XXXX0004"), media}},
        {"number with separators and a short tail", CardMask::KeepEnds,
         {kNumberStart, Bytes("4111-111"), Bytes("1 11111\0")},
         {kNumberStart, Bytes("4111-11X"), Bytes("X X1111\0")}},
        {"expiry in the buffer", CardMask::KeepEnds,
         {kExpiryStart, Bytes("09/29\0\0\0"), Bytes("\0\0\0\0\0\0\0\0")},
         {kExpiryStart, Bytes("XX/XX\0\0\0"), Bytes("\0\0\0\0\0\0\0\0")}},
        {"number in the day file", CardMask::Whole,
         {kNumberStart, Bytes("550000XX"), Bytes("XXXX0004")},
         {kNumberStart, Bytes("XXXXXXXX"), Bytes("XXXXXXXX")}},
        {"expiry in the day file", CardMask::Whole,
         {kExpiryStart, Bytes("0929\0\0\0\0"), Bytes("\0\0\0\0\0\0\0\0")},
         {kExpiryStart, Bytes("XXXXXXXX"), Bytes("XXXXXXXX")}},
        {"an entry handled by its code inside the text is no text", CardMask::Whole,
         {kNumberStart, Bytes("55000000"), media, Bytes("00000004"), Bytes("12345678")},
         {kNumberStart, Bytes("XXXXXXXX"), media, Bytes("XXXXXXXX"), Bytes("12345678")}},
        {"other texts stay", CardMask::Whole,
         {SaleEntry{SaleCode::TextStart, 1234, 16}, Bytes("55000000"), Bytes("00000004")},
         {SaleEntry{SaleCode::TextStart, 1234, 16}, Bytes("55000000"), Bytes("00000004")}},
        {"a card PLU over 20000 is the same text", CardMask::Whole,
         {SaleEntry{SaleCode::TextStart, 39500, 16}, Bytes("55000000"), Bytes("00000004")},
         {SaleEntry{SaleCode::TextStart, 39500, 16}, Bytes("XXXXXXXX"), Bytes("XXXXXXXX")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SaleEntry> entries = c.entries;
        TCardTextMasker(Plus(), c.mode).Mask(entries.data(), int(entries.size()));
        EXPECT_EQ(Text(entries), Text(c.masked));
        // Masking again changes nothing: a block sent again matches the one held.
        EXPECT_FALSE(TCardTextMasker(Plus(), c.mode).Mask(entries.data(), int(entries.size())));
    }
}

TEST(CardMasking, ATextStartedAtTheEndOfABlockGoesOnInTheNext)
{
    SaleBufferBlock first{}, second{};
    first.Count = 31;
    for (SaleEntry& e : first.Entries)
        e = SaleEntry{120, 1, 100};
    first.Entries[30] = kNumberStart;
    second.Count = 3;
    second.Entries[0] = Bytes("55000000");
    second.Entries[1] = Bytes("00000004");
    second.Entries[2] = SaleEntry{120, 1, 100};
    std::vector<SaleBufferBlock> blocks{first, second};
    MaskCardTexts(blocks, Plus(), CardMask::KeepEnds);
    EXPECT_EQ(Text({blocks[1].Entries[0], blocks[1].Entries[1], blocks[1].Entries[2]}),
              Text({Bytes("550000XX"), Bytes("XXXX0004"), SaleEntry{120, 1, 100}}));
    // Without the first block the second reads as products: the carry is what masks it.
    SaleBufferBlock alone = second;
    TCardTextMasker(Plus(), CardMask::KeepEnds).Mask(alone);
    EXPECT_EQ(std::memcmp(&alone, &second, sizeof alone), 0);
}

TEST(CardMasking, DatabaseModeAlsoMasksTheImportsCardPLUs)
{
    TStoreSwitches switches; // the settings name no card PLU
    std::vector<SaleEntry> entries{kNumberStart, Bytes("55000000"), Bytes("00000004")};
    TCardTextMasker(CardTextPLUs(switches), CardMask::Whole).Mask(entries.data(), 3);
    EXPECT_EQ(Text(entries).mid(8), QByteArray("5500000000000004")) << "file mode: no card PLU, no card text";
    switches.DatabaseMode = true;
    TCardTextMasker(CardTextPLUs(switches), CardMask::Whole).Mask(entries.data(), 3);
    EXPECT_EQ(Text(entries).mid(8), QByteArray(16, 'X'));
}

} // namespace
