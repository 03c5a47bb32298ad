#include "downloads/keypad_download.h"

#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/numbers.h"
#include "core/record_defaults.h"
#include "core/settings_layout.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "downloads/barcode_lookup.h"
#include "downloads/category_lookups.h"
#include "downloads/font_bitmap.h"
#include "downloads/handheld_menus.h"
#include "downloads/keypad_loading.h"
#include "downloads/menuboard_widgets.h"
#include "downloads/product_download.h"
#include "downloads/send_path.h"

#include <algorithm>
#include <cstring>

namespace bv {

namespace {

constexpr int kMessageLimit = 256;
constexpr int kFaceRecords = 11;
constexpr quint16 kNoValue = 65535;

// ---- key fields ----

QByteArray Text(const char* field, int capacity)
{
    return QByteArray(field, qsizetype(qstrnlen(field, size_t(capacity))));
}

QByteArray Caption(const KeypadKeyStruct& key)
{
    return Text(key.Prompt, 40);
}

void SetCaption(KeypadKeyStruct& key, const QByteArray& text)
{
    std::memset(key.Prompt, 0, sizeof key.Prompt);
    std::memcpy(key.Prompt, text.constData(), size_t(std::min<qsizetype>(text.size(), 40)));
}

std::array<quint16, 8> Values(const KeypadKeyStruct& key)
{
    std::array<quint16, 8> v{};
    std::memcpy(v.data(), key.Prompt, sizeof v);
    return v;
}

void SetValues(KeypadKeyStruct& key, const std::array<quint16, 8>& v)
{
    std::memcpy(key.Prompt, v.data(), sizeof v);
}

quint8 AmountByte(const KeypadKeyStruct& key, int n)
{
    return quint8((quint32(key.Amount) >> (8 * n)) & 0xFF);
}

void Prefix(KeypadKeyStruct& key, char c, bool always = false)
{
    const QByteArray caption = Caption(key);
    if (always || !caption.startsWith(c))
        SetCaption(key, (QByteArray(1, c) + caption).left(40));
}

void MarkAt(KeypadKeyStruct& key, int n, char c)
{
    QByteArray caption = Caption(key).leftJustified(40, ' ');
    if (caption[n] != c) {
        caption[n] = c;
        SetCaption(key, caption);
    }
}

void ShortMark(KeypadKeyStruct& key, char c)
{
    QByteArray caption = Caption(key).leftJustified(16, ' ', true);
    caption[15] = c;
    SetCaption(key, caption);
}

QByteArray Field16(const QByteArray& text)
{
    return text.left(16).leftJustified(16, ' ');
}

quint8 StyleByte(const KeypadKeyStruct& key)
{
    static const quint8 size[] = {0, 0, 0x80, 0x40, 0xC0};
    return quint8(key.Bold + (key.Size < 5 ? size[key.Size] : 0));
}

bool IsDatabaseValueList(int type)
{
    return type == 60 || type == 64 || type == 82 || type == 84 || type == 264;
}

// The state of one keypad download.
class TKeypadRun {
public:
    TKeypadRun(TRecordSender& out, const TKeypadInput& in, QStringList& log) : out_(out), in_(in), log_(log) {}

    TKeypadResult Run();
    // The group-slot table the keys filled.
    const TStockFamilySlots& Families() const { return slots_; }
    // The till's graphics list once the pictures were numbered.
    const std::optional<TillStruct>& GraphicList() const { return graphicList_; }

private:
    bool AddKey(KeypadKeyStruct key, int position, bool real, const PriceLevelList& levels, bool prebuilt = false);
    bool Convert(KeypadKeyStruct& key, int& position, const PriceLevelList& levels, bool prebuilt);
    bool Menu(KeypadKeyStruct& key, int& position, int c, const PriceLevelList& levels);
    bool Flush();
    bool SendBuffers(bool faces);
    bool Send(const QByteArray& record, qint32 type = -1);
    int TakeVirtual();
    bool VirtualLeft(int needed) const { return v_ + needed <= int(table_.size()); }
    void PutK(int position, int type, quint16 value);
    void PutM(int position, const QByteArray& sixteen);
    void PutF(int position, const KeypadKeyStruct& key, const QByteArray& description);
    void Group(int position, quint8 group);
    bool SharedKeys();
    bool SharedPairs(const KeypadStruct& other, QByteArray& pairs, int& n);
    bool SharedMenuPairs(const KeypadStruct& other, QByteArray& pairs, int& n);
    void Note(const QString& line) { log_ << line; }
    void KeyPicture(int position, quint32 graphic, int sizeCode);
    bool SendGraphics();
    void Announce()
    {
        if (in_.Announce)
            SendPaddedText(in_.Record.Number, out_.Route(), out_.Flag(),
                           QStringLiteral("Keypad change: ") + QString::fromLatin1(Text(pad_.Name, 20)));
    }

    TRecordSender& out_;
    const TKeypadInput& in_;
    QStringList& log_;
    KeypadStruct pad_{};
    qint32 counter_ = 0;
    QByteArray k_ = "K", m_ = "M", f_ = "}";
    QByteArray groups_ = QByteArray("v") + QByteArray(255, '\0');
    std::vector<qint32> table_;
    int v_ = 0;
    int h1_ = 0, h2_ = 0;
    int class_ = 0, keyCount_ = 0;
    quint16 rk_ = 63, rm_ = 15;
    TStockFamilySlots slots_{};
    bool exceeded_ = false;
    // Pictures of class 7 and menu boards.
    TGraphicSlotTable graphics_;
    QByteArray pictures1_, pictures2_;
    int rotation_ = 0;
    std::optional<TillStruct> graphicList_;
};

void TKeypadRun::KeyPicture(int position, quint32 graphic, int sizeCode)
{
    const int type = in_.Record.Type;
    if (graphic == 0 || !(IsPrinterTillType(type) || type == 28) || position < 0 || position > 261)
        return;
    const quint8 number = type == 17 ? RegisterTextGraphic(graphic, graphics_)
                                     : AssignGraphicPicture(graphic, sizeCode, graphics_, in_.Record, 0, 0, 1,
                                                            in_.Graphics.get(), in_.Database, log_);
    if (position < 252)
        pictures1_[4 + position] = char(number);
    else
        pictures2_[4 + position % 252] = char(number);
}

// 17. The graphics the till does not hold yet (all of them on a full update), then its
// graphics list and the picture numbers of the keys.
bool TKeypadRun::SendGraphics()
{
    const TillStruct& till = in_.Record;
    const bool all = till.Flags[21] == 1;
    std::vector<quint8> failed;
    for (const TGraphicSlotEntry& e : graphics_.Entries) {
        if (!all && !GraphicNeedsSending(e.Id, till))
            continue;
        const auto found = in_.Graphics ? in_.Graphics->find(e.Id) : TGraphicTable::const_iterator{};
        if (!in_.Graphics || found == in_.Graphics->end() || found->second.ID == 0)
            continue;
        const GraphicStruct& record = found->second;
        if (record.Kind == 4) {
            QFont font(QString::fromLatin1(record.Path, qsizetype(qstrnlen(record.Path, sizeof record.Path))));
            font.setPointSize(std::max(1, int(record.FontSize)));
            font.setBold(record.Bold != 0);
            font.setItalic(record.Italic != 0);
            font.setUnderline((record.Underline & 0x80) != 0);
            if (!SendFontBitmap(out_, counter_, MeasureFont(font), e.Pictures[0]))
                failed.push_back(e.Id);
        } else if (!SendKeypadGraphic(out_, counter_, till.Type, record, e, rotation_, in_.Files, log_)) {
            failed.push_back(e.Id);
        }
    }
    TillStruct stored = till;
    StoreTerminalGraphicList(stored, graphics_);
    // A graphic the till did not get keeps its mark, so the next download sends it again.
    for (auto& entry : stored.GraphicList)
        if (entry[0] != 0 && std::find(failed.begin(), failed.end(), entry[0]) != failed.end())
            entry[2] = 1;
    graphicList_ = stored;
    return Send(pictures1_) && Send(pictures2_);
}

bool TKeypadRun::Send(const QByteArray& record, qint32 type)
{
    return out_.Counted(type < 0 ? in_.Kind : type, counter_, record, 0);
}

int TKeypadRun::TakeVirtual()
{
    if (v_ >= int(table_.size())) {
        Note(QStringLiteral("Warning: Number of virtual keys exceeded!"));
        exceeded_ = true;
        return -1;
    }
    return table_[size_t(v_++)];
}

void TKeypadRun::Group(int position, quint8 group)
{
    if (position >= 0 && position < 255)
        groups_[1 + position] = char(group);
}

void TKeypadRun::PutK(int position, int type, quint16 value)
{
    k_ += char(position & 0xFF);
    k_ += char(type & 0xFF);
    AppendU16(k_, value);
}

void TKeypadRun::PutM(int position, const QByteArray& sixteen)
{
    m_ += char(position & 0xFF);
    m_ += sixteen.left(16).leftJustified(16, '\0');
}

void TKeypadRun::PutF(int position, const KeypadKeyStruct& key, const QByteArray& description)
{
    AppendU16(f_, quint16(position));
    f_ += Field16(description);
    f_ += char(key.FontSize & 0xFF);
    f_ += char(StyleByte(key));
    f_ += char(key.Colour);
}

bool TKeypadRun::SendBuffers(bool faces)
{
    if (k_.size() > 1 && !Send(k_))
        return false;
    if (m_.size() > 1 && !Send(m_))
        return false;
    k_ = "K";
    m_ = "M";
    if (faces) {
        if (f_.size() > 1 && !Send(f_))
            return false;
        f_ = "}";
    }
    return true;
}

bool TKeypadRun::Flush()
{
    const int cK = int(k_.size() - 1) / 4, cM = int(m_.size() - 1) / 17, cF = int(f_.size() - 1) / 21;
    if ((cK >= rk_ || cM >= rm_) && !SendBuffers(false))
        return false;
    if (cF >= kFaceRecords) {
        if (class_ == 7)
            return SendBuffers(true);
        f_ = "}";
    }
    return true;
}

// A key the till knows: position, key type and value, caption and face.
bool TKeypadRun::AddKey(KeypadKeyStruct key, int position, bool real, const PriceLevelList& levels, bool prebuilt)
{
    if (key.Size == 1 && IsPrinterTillType(in_.Record.Type))
        return true;
    if (real && std::find(table_.begin(), table_.begin() + v_, position) != table_.begin() + v_)
        return true;
    Group(position, key.Group);
    if (!Convert(key, position, levels, prebuilt))
        return false;
    int type = key.Type;
    if (type == 17 && key.Data > 0)
        SetCaption(key, "#" + Caption(key).left(15));
    KeyPicture(position, key.Graphic, key.Size);
    if (type == 4 || type == 25)
        SetCaption(key, in_.Lookups ? in_.Lookups->MediaName(key.Data2) : QByteArray("Unknown"));
    if (type >= 202 && type <= 206)
        key.Type = qint16(type = 4);

    const QByteArray description = Text(key.Label, 40);
    // Multi media: each media id on a reserved position of its own.
    if (type == 264) {
        std::array<quint16, 9> media{};
        media[0] = key.Data2;
        const std::array<quint16, 8> rest = Values(key);
        std::copy(rest.begin(), rest.end(), media.begin() + 1);
        std::array<quint16, 9> positions;
        positions.fill(kNoValue);
        for (size_t i = 0; i < media.size() && media[i] != kNoValue; ++i) {
            const int p = TakeVirtual();
            if (p < 0)
                break;
            Group(p, 0);
            const QByteArray name = in_.Lookups ? in_.Lookups->MediaName(media[i]) : QByteArray("Unknown");
            PutK(p, key.Data != 0 ? 25 : 4, media[i]);
            PutM(p, Field16(name));
            KeypadKeyStruct face = key;
            face.Bold = 0;
            face.Size = 0;
            PutF(p, face, name);
            positions[i] = quint16(p);
            if (!Flush())
                return false;
        }
        key.Type = qint16(type = 84);
        key.Data2 = positions[0];
        SetValues(key, {positions[1], positions[2], positions[3], positions[4], positions[5], positions[6], positions[7],
                        positions[8]});
    }
    // Password keys: an entry key at the position, the key itself on a reserved one.
    if (key.PasswordFlag && in_.Record.Version >= 447 && VirtualLeft(1)) {
        PutK(position, 75, quint16(table_[size_t(v_)]));
        PutM(position, Field16(Text(key.Password, 40)));
        PutF(position, key, description);
        std::memset(key.Label, 0, sizeof key.Label);
        if (!Flush())
            return false;
        position = TakeVirtual();
    } else if (key.PasswordFlag && in_.Record.Version >= 447) {
        Note(QStringLiteral("Warning: Number of virtual keys exceeded!"));
    }
    const QByteArray face = Text(key.Label, 40);
    if (type == 51 && key.Data2 != 0 && VirtualLeft(1)) {
        PutK(position, 60, quint16(table_[size_t(v_)]));
        QByteArray values;
        AppendU16(values, quint16(table_[size_t(v_)]));
        AppendU16(values, 255);
        PutM(position, values);
        PutF(position, key, face);
        if (!Flush())
            return false;
        key.Type = qint16(type = 1);
        position = TakeVirtual();
    } else if ((type == 36 || type == 37) && (key.Amount & 0xFFFF) != 0 && VirtualLeft(1)) {
        PutK(position, 26, quint16(table_[size_t(v_)]));
        PutM(position, Field16(QByteArray::number(qint16(key.Amount & 0xFFFF) * 0.01, 'f', 2)));
        PutF(position, key, face);
        if (!Flush())
            return false;
        position = TakeVirtual();
    } else if (type == 269) {
        if (VirtualLeft(1)) {
            if (key.Data2 > 0) {
                PutK(position, 26, quint16(table_[size_t(v_)]));
                PutM(position, Field16(QByteArray::number(key.Data2)));
                PutF(position, key, face);
                if (!Flush())
                    return false;
            }
            position = TakeVirtual();
        }
        key.Type = qint16(type = 32);
        key.Data2 = 19854;
    }

    // The key's own records.
    int byte1 = type & 0xFF;
    quint16 value = key.Data2;
    if (type == 63) {
        byte1 = 1;
        const ProdStruct* product = in_.Tables ? in_.Tables->Product(value) : nullptr;
        value = quint16((product && in_.Tables ? RelatedPLUOffset(*in_.Tables, product->Category) : 0) + value);
    } else if (type == 62) {
        const qint32 offset = in_.Tables ? RelatedPLUOffset(*in_.Tables, value / 256) : 0;
        value = in_.Database ? quint16(128 - offset + value % 256) : quint16(value + 128 - offset);
        if (key.Data != 0)
            value &= 0xFF;
    } else if (type == 15) {
        byte1 = 15;
        if (value == 0) {
            value = quint16(h1_);
        } else {
            type = 250;
            value = quint16(h2_ + 8);
        }
    } else if (type == 250) {
        byte1 = 15;
        value = quint16(h2_ + 8);
    }
    QByteArray caption;
    bool withCaption = !(type == 0 || type == 1 || type == 2 || type == 7 || type == 10);
    if (type == 82) {
        std::vector<TSendPLUData> found;
        std::vector<quint16> numbers{key.Data2};
        for (quint16 n : Values(key))
            numbers.push_back(n);
        for (quint16 n : numbers) {
            if (n == 0)
                break;
            if (const ProdStruct* p = in_.Tables ? in_.Tables->Product(n) : nullptr) {
                TSendPLUData d;
                d.PLU = n;
                d.Name = Text(p->Name, int(sizeof p->Name));
                found.push_back(d);
            }
        }
        if (key.Data != 0)
            std::stable_sort(found.begin(), found.end(),
                             [](const TSendPLUData& a, const TSendPLUData& b) { return ComparePLUNames(a, b) < 0; });
        if (!found.empty())
            value = quint16(found.front().PLU);
        for (size_t i = 1; i < found.size() && i <= 8; ++i)
            AppendU16(caption, quint16(found[i].PLU));
        caption = caption.leftJustified(16, '\0');
    } else if (IsDatabaseValueList(type)) {
        caption = QByteArray(key.Prompt, 16);
    } else if (type == 62) {
        caption = in_.Database ? Text(key.Label, 40)
                               : (in_.Lookups && in_.Lookups->ModifierNames.count(key.Data2)
                                      ? in_.Lookups->ModifierNames.at(key.Data2)
                                      : QByteArray("Unknown"));
        caption = Field16(caption);
    } else if (type == 15) {
        caption = Field16("Sale Held");
        h1_ = (h1_ + 1) % 8;
    } else if (type == 250) {
        caption = Field16("Sale Held");
        h2_ = (h2_ + 1) % 8;
    } else {
        caption = Field16(Caption(key));
    }
    PutK(position, byte1, value);
    if (withCaption)
        PutM(position, caption);
    PutF(position, key, Text(key.Label, 40));
    return Flush();
}

// Designer key types into till key types.
bool TKeypadRun::Convert(KeypadKeyStruct& key, int& position, const PriceLevelList& levels, bool prebuilt)
{
    const bool suite = in_.Location.StockFamily == -1;
    const quint16 value = key.Data2;
    auto set = [&](int type, quint32 v) {
        key.Type = qint16(type);
        key.Data2 = quint16(v);
    };
    switch (key.Type) {
    case 1:
        if (value == 0) {
            set(3, 0);
            SetCaption(key, "Enter PLU number");
        } else if (const int c = key.Data / 65536; c >= 1) {
            ShortMark(key, '~');
            if (c >= 2)
                return Menu(key, position, c, levels);
        }
        break;
    case 6: set(6, 99); break;
    case 7:
        if (suite)
            key.Data2 = value & 0xFF00;
        break;
    case 10:
        if (suite) {
            set(51, 0);
            Prefix(key, '_', true);
        }
        break;
    case 18:
        if (!prebuilt) {
            const int hi = value / 1000;
            int lo = value % 1000;
            if (lo == 497)
                lo = in_.Location.DefaultPriceLevel;
            key.Data2 = quint16(hi * 100 + KeyCodeToIndex(lo, levels));
        }
        if (key.Data == 1)
            Prefix(key, '*');
        else if (key.Data == 2)
            Prefix(key, '!');
        break;
    case 24:
        if (pad_.CancelSale)
            key.Data2 = 100;
        break;
    case 30: {
        const quint32 id = in_.Database ? quint32(value) - 49999 : value;
        const auto rate = in_.Lookups ? in_.Lookups->ExchangeRates.find(id) : decltype(in_.Lookups->ExchangeRates)::const_iterator{};
        if (in_.Lookups && rate != in_.Lookups->ExchangeRates.end() && id != 0)
            key.Data2 = in_.Record.Version < 568 ? quint16(value * 100) : EncodeScaledValue(rate->second);
        else
            key.Data2 = 100;
        break;
    }
    case 51:
        if (key.Data == 2)
            Prefix(key, '!');
        else if (key.Data != 0)
            Prefix(key, '_');
        break;
    case 60:
        if (key.Data != 0)
            key.Type = 64;
        break;
    case 65:
        if (key.Data == 1) {
            Prefix(key, '*');
            SetCaption(key, Caption(key).left(16));
        } else {
            key.Data2 = quint16(key.Data & 0xFFFF);
        }
        break;
    case 67:
        if (in_.Record.Version >= 521 && value >= 1 && value <= 3)
            set(value == 1 ? 69 : value == 2 ? 72 : 73, 0);
        else
            set(67, 0);
        break;
    case 74: {
        int c = 0;
        if (in_.Database ? AmountByte(key, 2) != 0 : key.Data != 0)
            Prefix(key, ' ');
        if (AmountByte(key, 0) != 0)
            MarkAt(key, 15, '!');
        if (AmountByte(key, 1) != 0)
            MarkAt(key, 14, '*');
        if (in_.Database && AmountByte(key, 3) != 0) {
            ShortMark(key, AmountByte(key, 0) != 0 ? '_' : '~');
            c = AmountByte(key, 3);
        }
        if (c >= 2)
            return Menu(key, position, c, levels);
        break;
    }
    case 80: set(80, in_.Record.Version < 587 ? 0 : 2); break;
    case 83:
        if (in_.Lookups)
            if (const auto u = in_.Lookups->Upsizes.find(value); u != in_.Lookups->Upsizes.end())
                key.Data2 = quint16(u->second.first * 256 + (u->second.second % 256));
        break;
    case 86: {
        key.Data2 = quint16(GroupSlotNumber(value, slots_));
        int c = 0;
        if (AmountByte(key, 0) != 0)
            MarkAt(key, 15, '!');
        if (AmountByte(key, 1) != 0) {
            ShortMark(key, '~');
            c = AmountByte(key, 1);
        }
        if (c >= 2)
            return Menu(key, position, c, levels);
        break;
    }
    case 100: key.Type = 26; break;
    case 200: set(28, 99); break;
    case 201: set(38, 99); break;
    case 244:
        if (value == 0)
            set(33, 0xFE00);
        else
            key.Type = 13;
        break;
    case 245: set(80, 1); break;
    case 246: set(22, 0xFFF9); break;
    case 247: set(22, value == 1 ? 0xFFCF : value == 2 ? 0xFFCE : 0xFFFA); break;
    case 248: set(20, 2); break;
    case 249: key.Type = 71; break;
    case 251: set(17, 1); break;
    case 252: set(16, 1); break;
    case 253: key.Type = 26; break;
    case 254: set(20, value + 1); break;
    case 255: key.Type = 14; break;
    case 256: key.Type = 32; break;
    case 257:
    case 258: {
        static const quint16 reports[] = {0x417B, 0x417C, 0x417D, 0x417E, 0xFFD7, 0xFFD8, 0xFFDB, 0xFFDC, 0xFFDD, 0xFFDE,
                                          0xFFE1, 0xFFE2, 0xFFE3, 0xFFE4, 0xFFE7, 0xFFE8, 0xFFE9, 0xFFEA, 0xFFED};
        key.Type = std::find(std::begin(reports), std::end(reports), value) != std::end(reports) ? 14 : 22;
        break;
    }
    case 259: key.Type = qint16(key.Data & 0xFFFF); break;
    case 260: key.Type = 14; break;
    case 261:
        set(13, value + 0xFD00u);
        SetCaption(key, "Keypad Change");
        break;
    case 262:
        set(14, 0xBA2B);
        SetCaption(key, "KM backup mode");
        break;
    case 263:
        // A multi product key of the default products of the family's categories.
        if (in_.CategoryDefaults) {
            const std::array<quint16, 9>& plus = *in_.CategoryDefaults;
            key.Type = 82;
            key.Data2 = plus[0];
            SetValues(key, {plus[1], plus[2], plus[3], plus[4], plus[5], plus[6], plus[7], plus[8]});
        } else {
            key.Type = 0;
        }
        break;
    case 264: break; // multi media, spread over reserved positions after the conversion
    case 265: key.Type = 38; break;
    case 266: set(22, 0xFFCD); break;
    case 267: set(22, 0xFFCC); break;
    case 268: set(31, 0x4D72); break;
    default: break;
    }
    return true;
}

// A key spread over a small menu: a multi key at its position, the key itself at a and
// a category or group key at b.
bool TKeypadRun::Menu(KeypadKeyStruct& key, int& position, int c, const PriceLevelList& levels)
{
    if (!VirtualLeft(2)) {
        Note(QStringLiteral("Warning: Number of virtual keys exceeded!"));
        return true;
    }
    const int type = key.Type;
    const int a = TakeVirtual();
    const int b = TakeVirtual();
    KeypadKeyStruct multi = key;
    multi.Type = 60;
    multi.Data2 = quint16(a);
    multi.Data = 1;
    SetValues(multi, {quint16(b), 255, 0, 0, 0, 0, 0, 0});
    if (!AddKey(multi, position, false, levels))
        return false;
    KeypadKeyStruct self = key;
    self.PasswordFlag = 0;
    if (type == 1)
        self.Data = 0;
    else
        self.Amount = 0;
    if (!AddKey(self, a, false, levels))
        return false;
    const qint32 id = type == 1 ? key.Amount : 0;
    if (c == 3) {
        key.Type = 86;
        key.Data2 = quint16(GroupSlotNumber(id, slots_));
    } else {
        key.Type = 74;
        key.Data2 = quint16(id & 0xFFFF);
    }
    if (type == 1)
        key.Amount = 0;
    else
        key.Data = 0;
    position = b;
    return true;
}

// The pairs of one other till's keypad, while `n` is below 20: the same key here, or the key
// added here on a reserved position.
bool TKeypadRun::SharedPairs(const KeypadStruct& other, QByteArray& pairs, int& n)
{
    auto add = [&](int there, int here) {
        pairs += char(there & 0xFF);
        pairs += char(here & 0xFF);
        ++n;
    };
    for (int i = 299; i >= 0 && n < 20; --i) {
        KeypadKeyStruct key = other.Keys[i];
        const int type = key.Type;
        if (!(type == 4 || type == 18 || type == 25 || type == 36 || type == 37) ||
            (key.Data2 >= 0xFE00 && key.Data2 <= 0xFEFF))
            continue;
        key.PasswordFlag = 0;
        bool here = false;
        for (int j = 299; j >= 0 && n < 20; --j)
            if (pad_.Keys[j].Type == key.Type && pad_.Keys[j].Data2 == key.Data2) {
                add(i, j);
                here = true;
            }
        if (here)
            continue;
        const int p = TakeVirtual();
        if (p < 0)
            continue;
        if (!AddKey(key, p, false, in_.Levels))
            return false;
        add(i, p);
    }
    return true;
}

// A handheld keypad's function keys (item codes 50000 and up) while `n` is below 20, each
// added here on a reserved position; code and key come from the same item.
bool TKeypadRun::SharedMenuPairs(const KeypadStruct& other, QByteArray& pairs, int& n)
{
    for (const KeypadMenuItem& item : other.Menu.Items) {
        if (n >= 20)
            break;
        const int code = item.ItemID;
        KeypadKeyStruct key = item.Key;
        const int type = key.Type;
        if (code < 50000 || !(type == 4 || type == 18 || type == 25 || type == 36 || type == 37) ||
            (key.Data2 >= 0xFE00 && key.Data2 <= 0xFEFF))
            continue;
        key.PasswordFlag = 0;
        const int p = TakeVirtual();
        if (p < 0)
            continue;
        if (!AddKey(key, p, false, in_.Levels))
            return false;
        pairs += char(code == 60000 ? 239 : (code % 1000) & 0xFF);
        pairs += char(p & 0xFF);
        ++n;
    }
    return true;
}

// Keys of the tills sharing this till's master. File mode: a '$' message per till, no pass
// after one that sent. Database mode: the pairs of every till of every pass, at most 20, in
// one '$' message, sent also when there are none.
bool TKeypadRun::SharedKeys()
{
    QByteArray pairs = "$";
    int n = 0;
    int lastPass = -1;
    bool sentInPass = false;
    for (const TSharedTerminal& other : in_.Shared) {
        if (!in_.Database && other.Pass != lastPass) {
            if (sentInPass)
                break;
            lastPass = other.Pass;
        }
        if (!other.Keypad)
            continue;
        if (!in_.Database) {
            pairs = "$";
            n = 0;
        }
        if (!(other.Keypad->Kind == 15 ? SharedMenuPairs(*other.Keypad, pairs, n) : SharedPairs(*other.Keypad, pairs, n)))
            return false;
        if (!in_.Database && n > 0) {
            if (!Send(pairs))
                return false;
            sentInPass = true;
        }
    }
    return !in_.Database || Send(pairs);
}

TKeypadResult TKeypadRun::Run()
{
    const TillStruct& till = in_.Record;
    const int type = till.Type;
    const int kind = in_.Kind;
    const int priceKeys = till.Version < 586 ? 4 : 1;
    const bool memberKey = in_.Location.MemberLookup == 2;
    rk_ = RecordsPerMessage(1, 4, in_.Port);
    rm_ = RecordsPerMessage(1, 17, in_.Port);

    // 2-3. The keypad, or the default layout of the class.
    if (in_.Keypad) {
        pad_ = *in_.Keypad;
    } else {
        if (type == 25)
            return TKeypadResult::Cleared;
        InitNewKeypadRecord(pad_, nullptr);
        std::memset(pad_.Name, 0, sizeof pad_.Name);
        const QByteArray name = in_.DefaultName.toLatin1().left(19);
        std::memcpy(pad_.Name, name.constData(), size_t(name.size()));
        pad_.ID = 0;
        pad_.Kind = quint8(TillTypeClass(type));
        ClearKeypadKeys(pad_);
        if (!Send(QByteArray("p") + char(15) + char(0)))
            return TKeypadResult::Failed;
    }
    // 4. A keypad of another class.
    if (pad_.Kind != TillTypeClass(type)) {
        Note(QStringLiteral("%1 Invalid keypad type - Terminal#%2")
                 .arg(kind == 16 ? QStringLiteral("No keypad change.") : QStringLiteral("No keypad update."))
                 .arg(till.Number));
        return TKeypadResult::Cleared;
    }
    // 1. The key pictures, numbered from the slot the till's last download left.
    pictures1_ = QByteArray("\x01\x06", 2);
    AppendU16(pictures1_, 0);
    pictures1_ += QByteArray(252, '\0');
    pictures2_ = QByteArray("\x01\x06", 2);
    AppendU16(pictures2_, 252);
    pictures2_ += QByteArray(10, '\0');
    if (IsPrinterTillType(type) || type == 28)
        graphics_.NextSlot = till.NextGraphicSlot;
    // 5. A menu board: its widgets instead of keys.
    if (type == 28) {
        if (in_.Widgets)
            SendMenuboardWidgets(out_, kind, *in_.Widgets, graphics_, till, in_.Graphics.get(), in_.Database, rotation_,
                                 log_);
        if (!SendGraphics() || !Send(QByteArray("\x09\x01\x01", 3)))
            return TKeypadResult::Failed;
        if (!out_.Closing(kind, 0, QByteArray("R"), 0))
            return TKeypadResult::Failed;
        Announce();
        return TKeypadResult::Sent;
    }
    // 6. Handhelds and gateways: the menus; a handheld then gets its function keys as class 1.
    if (type == 15 || type == 9) {
        auto keys = std::make_unique<KeypadStruct>(pad_);
        keys->Kind = 1;
        ClearKeypadKeys(*keys);
        if (in_.Keypad)
            SendHandheldMenus(out_, till, pad_, type == 15 ? keys.get() : nullptr, type, in_.Tables.get(), kind, log_);
        else if (type == 9)
            out_.Closing(kind, 0, QByteArray("R"), 0); // no menus: the gateway's closing alone
        if (type == 9)
            return TKeypadResult::Sent;
        pad_ = *keys;
    }
    // 7. The class.
    class_ = pad_.Kind;
    table_ = ReservedPositions(class_);
    const std::vector<int> order = KeyOrder(class_);
    keyCount_ = int(order.size());
    if ((class_ == 5 || class_ == 7) && !SendReservedKeyMap(out_, counter_, table_))
        return TKeypadResult::Failed;
    // 8. Settings.
    auto setting = [&](int code, int value) { return Send(QByteArray("p") + char(code) + char(value & 0xFF)); };
    if (!setting(16, pad_.NextKey & 0xFF) || !setting(69, pad_.StickyQ) || !setting(76, pad_.RecordVoids) ||
        (till.Version < 580 && !setting(80, pad_.Byte27)) || !setting(37, 1))
        return TKeypadResult::Failed;
    // The added keys keep the first entries of the reserved table; expansions take the rest.
    if (class_ != 10)
        v_ = std::min(priceKeys + (memberKey ? 1 : 0) + 2, int(table_.size()));
    // 9. The layout.
    for (int p : order) {
        if (std::find(table_.begin(), table_.end(), p) != table_.end())
            continue;
        if (!AddKey(pad_.Keys[p], p, true, in_.Levels))
            return TKeypadResult::Failed;
    }
    // 10. The keys the server adds.
    if (class_ != 10) {
        const PriceLevelList added{in_.Levels[0], 1, 2, 3, 4};
        auto key = [&](int keyType, int value, const QByteArray& caption) {
            KeypadKeyStruct k = pad_.Keys[0];
            ClearKeypadKey(k);
            k.Type = qint16(keyType);
            k.Data2 = quint16(value);
            const QByteArray text = caption.left(40);
            std::memcpy(k.Prompt, text.constData(), size_t(text.size()));
            return k;
        };
        size_t entry = 0;
        auto next = [&]() { return entry < table_.size() ? int(table_[entry++]) : int(table_.back()); };
        for (int i = 1; i <= priceKeys; ++i) {
            QByteArray caption;
            const int level = i < int(in_.Levels[0]) + 1 ? in_.Levels[size_t(i)] : 0;
            if (priceKeys == 4 && level >= 1 && level <= 10 && in_.Lookups)
                caption = in_.Lookups->LevelNames[size_t(level)];
            else if (priceKeys == 4)
                caption = "Members Price" + QByteArray::number(i);
            else
                caption = in_.Database ? "Price change" : "Members Price";
            if (!AddKey(key(18, 100 + i, caption), next(), false, added, true))
                return TKeypadResult::Failed;
        }
        int memberPosition = 255;
        if (memberKey) {
            memberPosition = next();
            const qint32 code = in_.Location.MemberPriceLevels[0];
            KeypadKeyStruct k = key(0, 100, QByteArray());
            if (code != 0) {
                const qint32 x = KeyCodeToIndex(code, in_.Levels);
                if (!(x >= 51 && x != 499 && x != 500)) {
                    QByteArray name;
                    if (in_.Lookups)
                        if (const auto n = in_.Lookups->PriceLevelTable.find(quint32(x));
                            n != in_.Lookups->PriceLevelTable.end())
                            name = n->second;
                    if (name.isEmpty())
                        name = "Price Level " + QByteArray::number(x);
                    k = key(18, 100 + x, name);
                }
            }
            if (!AddKey(k, memberPosition, false, added, true))
                return TKeypadResult::Failed;
        }
        if (!setting(30, memberPosition))
            return TKeypadResult::Failed;
        if (!AddKey(key(51, 0, in_.CreditItemText.toLatin1().left(16)), next(), false, added, true) ||
            !AddKey(key(6, 99, in_.NoSaleText.toLatin1().left(16)), next(), false, added, true))
            return TKeypadResult::Failed;
        if ((type == 21 || type == 24) && !AddKey(key(199, 0, QByteArray()), 3, false, added, true))
            return TKeypadResult::Failed;
    }
    // 11. Keys shared with the tills of the same master.
    if (in_.Location.MasterTerminal != 0 && type != 1 && type != 4) {
        if (m_.size() > 1 && !Send(m_))
            return TKeypadResult::Failed;
        if (k_.size() > 1 && !Send(k_))
            return TKeypadResult::Failed;
        k_ = "K";
        m_ = "M";
        if (!SharedKeys())
            return TKeypadResult::Failed;
    }
    // 13. Key groups.
    if (till.Version >= 580 && type != 10) {
        const int from = class_ == 5 ? 254 : class_ == 7 ? 255 : class_ == 10 ? 11 : class_ == 21 ? 156 : 240;
        for (int p = from; p <= 254; ++p)
            groups_[1 + p] = '\0';
        if (!Send(in_.Port.PortKind == 5 ? groups_.left(252) : groups_))
            return TKeypadResult::Failed;
    }
    // 14. What is left of the records.
    if (m_.size() > 1 && !Send(m_))
        return TKeypadResult::Failed;
    if (k_.size() > 1 && !Send(k_))
        return TKeypadResult::Failed;
    k_ = "K";
    m_ = "M";
    if (class_ == 7) {
        if (f_.size() > 1 && !Send(f_))
            return TKeypadResult::Failed;
        f_ = "}";
        // 15. The keys of the till's own screen area.
        for (int p = 256; p <= 261; ++p) {
            const KeypadKeyStruct& k = pad_.Keys[p];
            KeyPicture(p, k.Graphic, 5);
            PutF(p, k, Text(k.Label, 40));
            if ((f_.size() - 1) / 21 >= kFaceRecords) {
                if (!Send(f_))
                    return TKeypadResult::Failed;
                f_ = "}";
            }
        }
        // 16. Display settings.
        const quint8 colour = quint8((pad_.TouchOptions >> 8) & 0xFF);
        if (!Send(QByteArray("\x01\x05\x04", 3) + char(pad_.TouchOptions & 0xFF) + char(colour > 6 ? 255 : colour)))
            return TKeypadResult::Failed;
        // 17. The graphics and the picture numbers of the keys.
        if (!SendGraphics())
            return TKeypadResult::Failed;
    }
    // 18. The end of the keypad.
    if (!out_.Closing(kind, 0, QByteArray("R"), 0))
        return TKeypadResult::Failed;
    // 19. A handheld's end of menus; faces still waiting.
    if (type == 15 && !Send(QByteArray("\x06\x7E\x7E\x00", 4), 19))
        return TKeypadResult::Failed;
    if (class_ == 7 && f_.size() > 1 && !Send(f_, 19))
        return TKeypadResult::Failed;
    // 20. The announcement.
    Announce();
    if (exceeded_)
        Note(QStringLiteral("Keypad to Terminal#%1: keys left without their reserved position").arg(till.Number));
    return TKeypadResult::Sent;
}

} // namespace

QByteArray TKeypadLookups::MediaName(quint32 id) const
{
    if (id == 0)
        id = 9995;
    else if (id >= 0xFFD8 && id <= 0xFFDF)
        id -= 8;
    const auto it = MediaNames.find(id);
    return it != MediaNames.end() ? it->second : QByteArray("Unknown");
}

const std::vector<qint32>& ReservedPositions(int keypadClass)
{
    static const std::vector<qint32> b{149, 150, 151, 224, 145, 146, 147, 232, 141, 142, 143, 240, 137, 138, 139};
    static const std::vector<qint32> c{240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254};
    static const std::vector<qint32> d{215, 213, 211, 209, 207, 205, 203, 201, 199, 197, 195, 193, 191, 189, 187};
    static const std::vector<qint32> e = [] {
        std::vector<qint32> t;
        auto range = [&](int from, int to) {
            for (int p = from; p <= to; ++p)
                t.push_back(p);
        };
        range(28, 34);
        for (int s = 36; s <= 56; s += 4)
            range(s, s + 2);
        range(60, 79);
        for (int p = 87; p <= 127; p += 8)
            t.push_back(p);
        range(156, 162);
        for (int s = 164; s <= 184; s += 4)
            range(s, s + 2);
        range(188, 207);
        for (int p = 215; p <= 247; p += 8)
            t.push_back(p);
        return t;
    }();
    switch (keypadClass) {
    case 5: return b;
    case 7: return d;
    case 21: return e;
    default: return c;
    }
}

std::vector<int> KeyOrder(int keypadClass)
{
    std::vector<int> order;
    if (keypadClass == 21) {
        for (int block = 0x50; block <= 0x78; block += 8)
            for (int i = 0; i < 7; ++i)
                order.push_back(block + i);
        for (int p = 0x23; p <= 0x3B; p += 4)
            order.push_back(p);
        for (int r = 0; r < 4; ++r)
            for (int i = 0; i < 7; ++i)
                order.push_back(r + 4 * i);
        const size_t half = order.size();
        for (size_t i = 0; i < half; ++i)
            order.push_back(order[i] + 128);
        return order;
    }
    const int count = keypadClass == 5 ? 254 : keypadClass == 7 ? 255 : keypadClass == 10 ? 11 : 240;
    for (int p = 0; p < count; ++p)
        order.push_back(p);
    return order;
}

std::shared_ptr<const TKeypadLookups> FileKeypadLookups(const std::vector<const KeypadStruct*>& keypads)
{
    auto lookups = std::make_shared<TKeypadLookups>();
    const MasterTables& tables = Tables();
    quint32 cursor = 0;
    while (const char* r = NextRecordPtr(cursor, tables.Media)) {
        const auto* media = reinterpret_cast<const MediaStruct*>(r);
        lookups->MediaNames[media->ID] = Text(media->Name, int(sizeof media->Name)).left(16);
    }
    cursor = 0;
    while (const char* r = NextRecordPtr(cursor, tables.ExchangeRates)) {
        const auto* rate = reinterpret_cast<const ExchangeRateStruct*>(r);
        if (rate->ID != 0)
            lookups->ExchangeRates[rate->ID] = rate->Rate;
    }
    cursor = 0;
    while (const char* r = NextRecordPtr(cursor, tables.Upsizes)) {
        const auto* upsize = reinterpret_cast<const UpsizeStruct*>(r);
        if (upsize->ID != 0)
            lookups->Upsizes[upsize->ID] = {upsize->CategoryID, upsize->Offset};
    }
    cursor = 0;
    while (const char* r = NextRecordPtr(cursor, tables.PriceLevelNames)) {
        const auto* level = reinterpret_cast<const PriceLevelNameStruct*>(r);
        if (level->ID != 0)
            lookups->PriceLevelTable[level->ID] = Text(level->Name, int(sizeof level->Name));
    }
    const SystemSettingsStruct& s = SystemSettings();
    for (int l = 1; l <= 10; ++l)
        lookups->LevelNames[size_t(l)] =
            l <= 4 ? Text(s.PriceLevelNames[l - 1], 21) : Text(s.PriceLevelNames2[l - 5], 21);
    for (const KeypadStruct* pad : keypads)
        if (pad)
            for (const KeypadKeyStruct& key : pad->Keys)
                if (key.Type == 62)
                    lookups->ModifierNames[key.Data2] = CategoryModifierName(tables.Categories, key.Data2 / 256,
                                                                             key.Data2 % 256);
    return lookups;
}

std::vector<TSharedTerminal> FileSharedTerminals(const TillStruct& till, const AreaStruct& location)
{
    std::vector<TSharedTerminal> shared;
    if (location.MasterTerminal == 0 || till.Type == 1 || till.Type == 4)
        return shared;
    const std::pair<int, int> pairs[] = {{1, 4}, {21, 24}, {12, 12}};
    for (int pass = 0; pass < 3; ++pass) {
        if (pass == 2 && till.Type == 12)
            break;
        quint32 cursor = 0;
        while (const char* r = NextRecordPtr(cursor, Tables().Terminals)) {
            const auto* other = reinterpret_cast<const TillStruct*>(r);
            if (other->Number == till.Number || (other->Type != pairs[pass].first && other->Type != pairs[pass].second))
                continue;
            const auto* area = other->LocationID > 0 && Tables().Areas
                                   ? reinterpret_cast<const AreaStruct*>(GetListRecord(quint32(other->LocationID), Tables().Areas))
                                   : nullptr;
            if (!area || area->ID == 0 || area->MasterTerminal != location.MasterTerminal)
                continue;
            auto pad = std::make_shared<KeypadStruct>();
            if (!LoadTerminalKeypad(*other, *pad, Tables().Keypads))
                continue;
            shared.push_back({other->Number, pass, std::move(pad)});
        }
    }
    return shared;
}

TKeypadResult SendKeypadUpdate(TRecordSender& out, const TKeypadInput& in, QStringList& log,
                               std::array<qint32, 16>* families, std::optional<TillStruct>* graphics)
{
    TKeypadRun run(out, in, log);
    const TKeypadResult result = run.Run();
    if (families)
        *families = run.Families();
    if (graphics)
        *graphics = run.GraphicList();
    return result;
}

void CopyTerminalGraphicList(const TillStruct& from, TillStruct& to)
{
    std::memcpy(to.GraphicList, from.GraphicList, sizeof to.GraphicList);
    to.NextGraphicSlot = from.NextGraphicSlot;
}

} // namespace bv
