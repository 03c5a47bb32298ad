#include "downloads/keypad_records.h"

#include "core/field_readers.h"
#include "downloads/record_bytes.h"
#include "objects/venue/keypad.h"
#include "objects/venue/keypad_menu.h"
#include "platform/text8.h"

namespace bv {

namespace {

constexpr int kKeyBase = 35;
constexpr int kKeySize = 146;
constexpr int kMenuBase = 34;
constexpr int kMenuSize = 24;
constexpr int kMenuEntries = 265;
constexpr int kNodeBase = 6410;
constexpr int kNodeSize = 153;
constexpr int kNodeEntries = 1000;

// The key types whose till text holds eight numbers: the largest value a key entry and a
// node entry accept (0 none), and the value of the places not filled.
struct TValueList {
    int KeyType;
    quint16 KeyLimit;
    quint16 NodeLimit;
    quint16 Filler;
};
constexpr TValueList kValueLists[] = {{60, 270, 255, 255}, {82, 60000, 60000, 60000}, {84, 300, 300, 300}, {264, 0, 0, 65535}};

const TValueList* ValueListOf(int keyType)
{
    for (const TValueList& v : kValueLists) {
        if (v.KeyType == keyType)
            return &v;
    }
    return nullptr;
}

void PutValueList(char* p, const QString& text, quint16 limit, quint16 filler)
{
    const QByteArray bytes = ToWin1252(text);
    FieldCursor cursor = bytes.constData();
    bool reading = !bytes.isEmpty();
    for (int i = 0; i < 8; ++i) {
        uint16_t value = filler;
        if (reading) {
            uint16_t read = 0;
            reading = ParseU16FieldEx(read, cursor, limit);
            if (reading)
                value = read;
        }
        PutU16(p + 2 * i, value);
    }
}

// The fields a key entry and a key node share, from the key type on; `p` at the key type.
struct TKeyFields {
    int KeyTypeID;
    QString Description;
    double DiscountAmount;
    int KeypadGraphicID;
    QString TillDescription;
    int Spare;
    int Data;
    bool HasPassword;
    QString PasswordText;
    int FontSize;
    bool FontBold;
    int KeySize;
    int FontColour;
    int Security;
};

// A key entry keeps the last byte of its texts NUL, a node entry fills all 41; `node` also
// picks the node entry's value limits.
void PutKeyFields(char* p, const TKeyFields& k, bool node)
{
    PutU16(p + 0, quint16(k.KeyTypeID));
    const FieldEnd text = node ? FieldEnd::Full : FieldEnd::Terminated;
    WriteField(p + 2, 41, k.Description, text);
    PutI32(p + 43, CutTowardZero(k.DiscountAmount));
    PutU16(p + 47, quint16(k.KeypadGraphicID));
    if (const TValueList* list = ValueListOf(k.KeyTypeID))
        PutValueList(p + 49, k.TillDescription, node ? list->NodeLimit : list->KeyLimit, list->Filler);
    else
        WriteField(p + 49, 41, k.TillDescription, text);
    PutI32(p + 90, k.Spare);
    PutU16(p + 94, quint16(k.Data));
    p[96] = char(k.HasPassword ? 1 : 0);
    WriteField(p + 97, 41, k.PasswordText);
    PutU16(p + 138, quint16(k.FontSize));
    p[140] = char(k.FontBold ? 1 : 0);
    p[142] = char(k.KeySize);
    p[143] = char(k.FontColour);
    p[144] = char(k.Security);
}

} // namespace

void FillKeypadHeader(TKeypad& keypad, KeypadStruct& record)
{
    char* r = reinterpret_cast<char*>(&record);
    PutU16(r, quint16(keypad.LogicalID));
    WriteField(r + 3, 20, keypad.Description);
    r[23] = char(keypad.TerminalType->ID);
    r[24] = char(keypad.Sticky ? 1 : 0);
    PutU16(r + 25, quint16(keypad.FastClerkKeyLogicalID));
    r[28] = char(keypad.Voids ? 1 : 0);
    r[29] = char(keypad.CS ? 1 : 0);
    PutI32(r + 30, keypad.DefaultFinaliser);
}

void FillKeypadKey(TKeypadKey& key, KeypadStruct& record)
{
    key.LogicalID %= 300;
    if (key.LogicalID < 0)
        return;
    char* p = reinterpret_cast<char*>(&record) + kKeyBase + kKeySize * key.LogicalID;
    PutKeyFields(p,
                 {key.KeyType->ID, key.Description, key.DiscountAmount, key.KeypadGraphic->ID, key.TillDescription,
                  key.Spare, key.Data, key.HasPassword, key.PasswordText, key.FontSize, key.FontBold, key.KeySize,
                  key.GetFontColourAsInteger(), key.Security},
                 false);
}

void FillKeypadMenuNode(const TKeypadMenu& node, KeypadStruct& record)
{
    char* r = reinterpret_cast<char*>(&record);
    const QString kind = node.GetNodeTypeAsChar();
    if (kind == QLatin1String("R") || kind == QLatin1String("M")) {
        const bool root = kind == QLatin1String("R");
        const int e = root ? 1 : node.ItemLogicalID - 30000;
        if (e >= 1 && e <= kMenuEntries) {
            char* m = r + kMenuBase + kMenuSize * (e - 1);
            m[0] = char(e);
            WriteField(m + 1, 17, node.Description, FieldEnd::Full);
            m[18] = char(root ? 1 : 0);
            m[19] = char(node.Sticky ? 1 : 0);
            const QString sort = node.GetSortTypeAsChar();
            PutI32(m + 20, sort == QLatin1String("1") ? 1 : sort == QLatin1String("2") ? 2 : 0);
        }
    }
    if (kind == QLatin1String("R") || node.NodeIndex < 1 || node.NodeIndex > kNodeEntries)
        return;
    char* n = r + kNodeBase + kNodeSize * (node.NodeIndex - 1);
    PutU16(n, 0);
    n[2] = char(node.RootNodeIndex + 1);
    PutU16(n + 3, quint16(node.ItemLogicalID));
    PutU16(n + 5, quint16(node.LinkNodeIndex));
    if (kind != QLatin1String("K"))
        return;
    PutKeyFields(n + 8,
                 {node.KeyTypeID, node.Description, node.DiscountAmount, node.KeypadGraphicID, node.TillDescription,
                  node.Spare, node.Data, node.HasPassword, node.PasswordText, node.FontSize, node.FontBold, node.KeySize,
                  node.FontColourID, node.Security},
                 true);
}

} // namespace bv
