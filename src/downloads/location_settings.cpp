#include "downloads/location_settings.h"

#include "core/texts.h"
#include "downloads/print_tokens.h"
#include "downloads/send_path.h"

#include <algorithm>
#include <cstring>

namespace bv {

namespace {

QByteArray P(quint8 code, std::initializer_list<quint8> values)
{
    QByteArray r;
    r += 'p';
    r += char(code);
    for (quint8 v : values)
        r += char(v);
    return r;
}

void AddU16(QByteArray& r, quint32 v)
{
    r += char(v & 0xFF);
    r += char((v >> 8) & 0xFF);
}

QByteArray Field(const char* field, std::size_t size)
{
    const auto* end = static_cast<const char*>(std::memchr(field, 0, size));
    return QByteArray(field, end ? end - field : qsizetype(size));
}

template <std::size_t N>
QByteArray Field(const char (&field)[N])
{
    return Field(field, N);
}

} // namespace

quint8 RoundingByte(quint16 amount, qint8 mode)
{
    if (amount == 0 || mode == 0)
        return 0;
    return quint8(mode == 2 ? amount + 100 : amount);
}

namespace {

// One download: each step sends one group of records and returns false once a record is
// refused, so the download stops without its closing 'R'.
class TLocationSettingsSender {
public:
    TLocationSettingsSender(TRecordSender& out, TLocationSettingsInput in)
        : out_(out), in_(std::move(in)), a_(in_.Location), o_(in_.Options), db_(o_.Database),
          type_(in_.TerminalType), version_(in_.Version), port10_(in_.Facts.Port10 ? 1 : 0)
    {
    }

    TLocationSettingsResult Run()
    {
        AdjustForHandheld();
        if (!SendRoundingAndPlus() || !SendInputSettings() || !SendDisplaySettings())
            return std::move(result_);
        if (type_ == 11)
            return Close();
        if (!Send(P(110, {a_.Byte2720})))
            return std::move(result_);
        if (type_ == 16 || type_ == 18)
            return Close();
        if (!SendCardSettings() || !SendDefaultPriceLevel() || !SendLevelAndMemberModes() || !SendPromotion() ||
            !SendHighlights() || !SendClerkAndPrintModes() || !SendReceiptHeader() || !SendReceiptTrailer() ||
            !SendSaleLimits())
            return std::move(result_);
        return Close();
    }

private:
    bool Send(const QByteArray& record) { return out_.Counted(5, counter_, record, 0); }

    TLocationSettingsResult Close()
    {
        out_.Closing(5, 0, QByteArray("R"), 0);
        result_.Ok = true;
        return std::move(result_);
    }

    quint8 Rounding() const
    {
        if (a_.Byte2732)
            return RoundingByte(a_.Word2734, qint8(a_.Byte2733));
        return RoundingByte(o_.GetRoundingAmountCents(), o_.GetRoundingModeCode());
    }

    // Type 11 takes fixed input and member modes, and its door delay in the master field.
    void AdjustForHandheld()
    {
        if (type_ != 11)
            return;
        a_.DataInputMode = 2;
        a_.MemberLookup = 3;
        a_.MasterTerminal = quint16(in_.Facts.DoorDelay);
    }

    // Rounding ('p' 13, or the gateway's 05 records), the table and seat PLUs ('p' 44), seats.
    bool SendRoundingAndPlus()
    {
        if (type_ == 2 || type_ == 13)
            return true;
        const quint8 rounding = Rounding();
        if (type_ == 9) {
            if (!Send(QByteArray("\x05\x0B\x00", 3)) || !Send(QByteArray("\x05\x0B", 2) + char(rounding)) ||
                !Send(QByteArray("\x05\x00", 2)))
                return false;
        } else if (type_ != 11 && !Send(P(13, {rounding}))) {
            return false;
        }
        if (type_ != 11) {
            QByteArray plus = P(44, {});
            AddU16(plus, db_ ? (a_.Byte2721 ? 19788 : 0) : o_.GetTableNumberPLU());
            AddU16(plus, a_.SeatID != 0 ? o_.GetSeatDetailsPLU() : 0);
            if (db_) {
                for (qint32 plu : a_.Words2736) {
                    if (plu != 0)
                        AddU16(plus, plu == 19499 ? 19499 | 0x8000 : quint32(plu));
                }
            }
            if (!Send(plus))
                return false;
        }
        return (type_ != 15 && type_ != 9) || SendSeatConfigItems(out_, counter_, type_, in_.SeatItems, result_.Log);
    }

    // 'p' 58 (database mode), 18, 17, 32 and the input mask 'p' 19.
    bool SendInputSettings()
    {
        if (db_ && !Send(P(58, {quint8(a_.Reserved965[0] ? 1 : 0)})))
            return false;
        if (!Send(P(18, {a_.DataInputMode})) || !Send(P(17, {a_.MemberLookup})))
            return false;
        if (version_ >= 452) {
            QByteArray r = P(32, {});
            AddU16(r, a_.StockFamily == -1 ? 2 : a_.MasterTerminal);
            AddU16(r, a_.Word2710);
            AddU16(r, a_.Byte2723);
            if (!Send(r))
                return false;
        }
        const QByteArray mask = Field(a_.InputMask).left(40).leftJustified(40, '-');
        return Send(P(19, {}) + mask);
    }

    // 'p' 3, 5 and the idle text 'p' 2.
    bool SendDisplaySettings()
    {
        if (!Send(P(3, {quint8(a_.IdleDelay), quint8(a_.ScrollRate), a_.Scrollable, 0})) ||
            !Send(P(5, {a_.DisplayMode})))
            return false;
        QByteArray idle = Field(a_.IdleText);
        BuildPrintTokens(idle, 255);
        ExpandEscapes(idle);
        quint8 buffer[256] = {'p', 2};
        const int n = LayoutIdleText(idle, buffer);
        return Send(QByteArray(reinterpret_cast<const char*>(buffer), 2 + n));
    }

    // The card and tip PLUs: 'p' 96 and 101 from version 586, the older 'p' 101 before.
    bool SendCardSettings()
    {
        const SystemSettingsStruct& s = o_.Settings;
        const quint32 cardNumber = db_ ? 19500 : s.CardNumberPLU;
        const quint32 cardExpiry = db_ ? 19501 : s.CardExpiryPLU;
        const quint32 cardAuth = db_ ? 19502 : s.CardAuthPLU;
        const quint32 tipPLU = db_ ? 19503 : quint32(s.TipPLU);
        QByteArray r = P(101, {});
        if (version_ < 586) {
            AddU16(r, cardExpiry);
            AddU16(r, cardNumber);
            AddU16(r, cardAuth);
            AddU16(r, a_.TipMode != 0 ? tipPLU : 0);
            AddU16(r, 20);
            return Send(r);
        }
        quint32 tip = 0;
        quint8 prompt = 0;
        if (a_.TipMode == 1)
            tip = tipPLU;
        else if (a_.TipMode == 2 && type_ == 9)
            tip = 20001;
        else if (a_.TipMode == 2)
            prompt = 1;
        if (!Send(P(96, {prompt})))
            return false;
        AddU16(r, cardNumber);
        AddU16(r, cardExpiry);
        AddU16(r, cardAuth);
        AddU16(r, tip);
        AddU16(r, db_ ? a_.Byte2722 : 20);
        return Send(r);
    }

    // 'L', in database mode always, in file mode while the terminal's level is unknown.
    bool SendDefaultPriceLevel()
    {
        if (!db_ && in_.Facts.CurrentPriceLevel != -1)
            return true;
        const qint32 level = KeyCodeToIndex(qint8(a_.DefaultPriceLevel), in_.PriceLevels);
        QByteArray r("L");
        r += char(level);
        if (db_)
            r += char(KeyCodeToIndex(a_.Word2712, in_.PriceLevels));
        result_.Log << QStringLiteral("Sending Default PLV %1 AreaID %2 Terminal %3")
                           .arg(int(quint8(level)))
                           .arg(int(a_.ID))
                           .arg(int(in_.Terminal));
        if (!Send(r))
            return false;
        result_.LevelSent = true;
        result_.SentLevel = a_.DefaultPriceLevel;
        return true;
    }

    // 'p' 91 (location), 28 (price level selection), 45 (member data mode).
    bool SendLevelAndMemberModes()
    {
        return Send(P(91, {quint8(a_.ID <= 255 ? a_.ID : 0)})) &&
               Send(P(28, {quint8(a_.CompulsoryLevel ? 2 : o_.GetPriceLevelSelection())})) &&
               Send(P(45, {a_.GlobalMemberMode ? o_.Settings.MemberDataMode : a_.MemberDataMode}));
    }

    // 'k', the location's promotion, from version 586.
    bool SendPromotion()
    {
        if (version_ < 586)
            return true;
        QByteArray r(38, '\0');
        r[0] = 'k';
        r[33] = 5;
        if (in_.Promotion && a_.PLUPromoID != 0) {
            std::memcpy(r.data() + 1, in_.Promotion->Categories, 32);
            r[34] = char(in_.Promotion->PromoPLU & 0xFF);
            r[35] = char((in_.Promotion->PromoPLU >> 8) & 0xFF);
            r[36] = char(in_.Promotion->Amount & 0xFF);
            r[37] = char((in_.Promotion->Amount >> 8) & 0xFF);
        }
        return Send(r);
    }

    bool SendEscapedText(quint8 code, const QByteArray& field)
    {
        QByteArray text = field;
        ExpandEscapes(text);
        quint8 buffer[256] = {'p', code};
        const int n = CopyTextEscapes(text.left(254), buffer + 2);
        return Send(QByteArray(reinterpret_cast<const char*>(buffer), 2 + n));
    }

    // 'p' 70, the highlights 'p' 39 and 40, 'p' 64 in file mode; from version 500.
    bool SendHighlights()
    {
        if (version_ < 500)
            return true;
        if (!Send(P(70, {quint8(a_.GroupHeaders | port10_)})) ||
            !SendEscapedText(39, Field(a_.InstructionHighlight)))
            return false;
        if (!db_ && !Send(P(64, {quint8(a_.Awake ? 0 : 1)})))
            return false;
        return SendEscapedText(40, Field(a_.NormalHighlight));
    }

    // 'p' 18, 31, 15 (clerk mode, forced by a '~' in the name's 16th byte), 12.
    bool SendClerkAndPrintModes()
    {
        const bool tilde = in_.TerminalName.size() >= 16 && in_.TerminalName[15] == '~';
        return Send(P(18, {a_.DataInputMode})) &&
               Send(P(31, {quint8(a_.DataInputMode != 0 && a_.DataInputMode != 4 ? 2 : 0)})) &&
               Send(P(15, {quint8(tilde ? 1 : a_.ClerkMode)})) && Send(P(12, {quint8(a_.PrintPLU | port10_)}));
    }

    // 'p' 0, the receipt header.
    bool SendReceiptHeader()
    {
        QByteArray header = Field(a_.ReceiptHeader);
        ExpandEscapes(header);
        BuildPrintTokens(header, 255);
        quint8 buffer[260] = {'p', 0};
        const int n = CopyTextCrLf(header, buffer + 2, 254);
        buffer[255] = 0;
        return Send(QByteArray(reinterpret_cast<const char*>(buffer), 2 + std::min(n, 254)));
    }

    // 'p' 1 and 202, the receipt trailer in two halves; port 10 puts its prefix in front.
    bool SendReceiptTrailer()
    {
        QByteArray trailer = Field(a_.ReceiptTrailer);
        ExpandEscapes(trailer);
        if (port10_)
            trailer = (QByteArray("\x7E\x4B\x1B\x7E\x32\x0D\x0A", 7) + trailer).left(512);
        BuildPrintTokens(trailer, 508);
        quint8 work[512] = {};
        const int n = CopyTextCrLf(trailer, work, 508);
        const int first = std::min(n, 254);
        return Send(P(1, {}) + QByteArray(reinterpret_cast<const char*>(work), first)) &&
               Send(P(202, {}) + QByteArray(reinterpret_cast<const char*>(work) + first, std::min(n - first, 254)));
    }

    // 'p' 26, 59 (cash warning, from 519), 61 (from 500), and the drinking-age records 97, 107, 105.
    bool SendSaleLimits()
    {
        if (!Send(P(26, {a_.RunningSubtotal})))
            return false;
        if (version_ >= 519) {
            QByteArray r = P(59, {});
            for (int i = 0; i < 4; ++i)
                r += char((quint32(a_.CashWarning) >> (8 * i)) & 0xFF);
            if (!Send(r))
                return false;
        }
        if (version_ >= 500 && !Send(P(61, {quint8(a_.ItemOverride ? 1 : 0)})))
            return false;
        const quint8 age = o_.GetMinimumDrinkingAge();
        quint8 drinks = 0, limit = 255;
        if (age != 0) {
            drinks = age == 187 ? 1 : a_.DrinkMode;
            limit = a_.DrinkMode != 0 ? a_.SaleDrinkLimit : 255;
        }
        return Send(P(97, {drinks})) && Send(P(107, {limit})) && Send(P(105, {age}));
    }

    TRecordSender& out_;
    TLocationSettingsInput in_;
    AreaStruct& a_;
    const TSiteOptions& o_;
    const bool db_;
    const int type_;
    const quint32 version_;
    const quint8 port10_;
    qint32 counter_ = 0;
    TLocationSettingsResult result_;
};

} // namespace

TLocationSettingsResult SendLocationSettings(TRecordSender& out, TLocationSettingsInput in)
{
    return TLocationSettingsSender(out, std::move(in)).Run();
}

} // namespace bv
