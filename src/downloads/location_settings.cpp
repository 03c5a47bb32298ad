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

TLocationSettingsResult SendLocationSettings(TRecordSender& out, TLocationSettingsInput in)
{
    TLocationSettingsResult result;
    AreaStruct& a = in.Location;
    const TSiteOptions& o = in.Options;
    const bool db = o.Database;
    const int type = in.TerminalType;
    const quint32 version = in.Version;
    const quint8 port10 = in.Facts.Port10 ? 1 : 0;
    qint32 counter = 0;
    auto send = [&](const QByteArray& record) { return out.Counted(5, counter, record, 0); };
    auto close = [&] {
        out.Closing(5, 0, QByteArray("R"), 0);
        result.Ok = true;
        return result;
    };

    quint16 amount = 0;
    qint8 mode = 0;
    if (a.Byte2732) {
        amount = a.Word2734;
        mode = qint8(a.Byte2733);
    } else {
        amount = o.GetRoundingAmountCents();
        mode = o.GetRoundingModeCode();
    }
    const quint8 rounding = RoundingByte(amount, mode);

    if (type == 11) {
        a.DataInputMode = 2;
        a.MemberLookup = 3;
        a.MasterTerminal = quint16(in.Facts.DoorDelay);
    }
    if (type != 2 && type != 13) {
        if (type == 9) {
            if (!send(QByteArray("\x05\x0B\x00", 3)) || !send(QByteArray("\x05\x0B", 2) + char(rounding)) ||
                !send(QByteArray("\x05\x00", 2)))
                return result;
        } else if (type != 11 && !send(P(13, {rounding}))) {
            return result;
        }
        if (type != 11) {
            QByteArray plus = P(44, {});
            AddU16(plus, db ? (a.Byte2721 ? 19788 : 0) : o.GetTableNumberPLU());
            AddU16(plus, a.SeatID != 0 ? o.GetSeatDetailsPLU() : 0);
            if (db) {
                for (qint32 plu : a.Words2736) {
                    if (plu != 0)
                        AddU16(plus, plu == 19499 ? 19499 | 0x8000 : quint32(plu));
                }
            }
            if (!send(plus))
                return result;
        }
        if ((type == 15 || type == 9) && !SendSeatConfigItems(out, counter, type, in.SeatItems, result.Log))
            return result;
    }
    if (db && !send(P(58, {quint8(a.Reserved965[0] ? 1 : 0)})))
        return result;
    if (!send(P(18, {a.DataInputMode})) || !send(P(17, {a.MemberLookup})))
        return result;
    if (version >= 452) {
        QByteArray r = P(32, {});
        AddU16(r, a.StockFamily == -1 ? 2 : a.MasterTerminal);
        AddU16(r, a.Word2710);
        AddU16(r, a.Byte2723);
        if (!send(r))
            return result;
    }
    {
        QByteArray mask = Field(a.InputMask).left(40).leftJustified(40, '-');
        if (!send(P(19, {}) + mask))
            return result;
    }
    if (!send(P(3, {quint8(a.IdleDelay), quint8(a.ScrollRate), a.Scrollable, 0})) || !send(P(5, {a.DisplayMode})))
        return result;
    {
        QByteArray idle = Field(a.IdleText);
        BuildPrintTokens(idle, 255);
        ExpandEscapes(idle);
        quint8 buffer[256] = {'p', 2};
        const int n = LayoutIdleText(idle, buffer);
        if (!send(QByteArray(reinterpret_cast<const char*>(buffer), 2 + n)))
            return result;
    }
    if (type == 11)
        return close();
    if (!send(P(110, {a.Byte2720})))
        return result;
    if (type == 16 || type == 18)
        return close();

    const SystemSettingsStruct& s = o.Settings;
    const quint32 cardNumber = db ? 19500 : s.CardNumberPLU;
    const quint32 cardExpiry = db ? 19501 : s.CardExpiryPLU;
    const quint32 cardAuth = db ? 19502 : s.CardAuthPLU;
    const quint32 tipPLU = db ? 19503 : quint32(s.TipPLU);
    if (version >= 586) {
        quint32 tip = 0;
        quint8 prompt = 0;
        if (a.TipMode == 1)
            tip = tipPLU;
        else if (a.TipMode == 2 && type == 9)
            tip = 20001;
        else if (a.TipMode == 2)
            prompt = 1;
        if (!send(P(96, {prompt})))
            return result;
        QByteArray r = P(101, {});
        AddU16(r, cardNumber);
        AddU16(r, cardExpiry);
        AddU16(r, cardAuth);
        AddU16(r, tip);
        AddU16(r, db ? a.Byte2722 : 20);
        if (!send(r))
            return result;
    } else {
        QByteArray r = P(101, {});
        AddU16(r, cardExpiry);
        AddU16(r, cardNumber);
        AddU16(r, cardAuth);
        AddU16(r, a.TipMode != 0 ? tipPLU : 0);
        AddU16(r, 20);
        if (!send(r))
            return result;
    }
    if (db || in.Facts.CurrentPriceLevel == -1) {
        const qint32 level = KeyCodeToIndex(qint8(a.DefaultPriceLevel), in.PriceLevels);
        QByteArray r("L");
        r += char(level);
        if (db)
            r += char(KeyCodeToIndex(a.Word2712, in.PriceLevels));
        result.Log << QStringLiteral("Sending Default PLV %1 AreaID %2 Terminal %3").arg(int(quint8(level))).arg(int(a.ID)).arg(int(in.Terminal));
        if (!send(r))
            return result;
        result.LevelSent = true;
        result.SentLevel = a.DefaultPriceLevel;
    }
    if (!send(P(91, {quint8(a.ID <= 255 ? a.ID : 0)})) ||
        !send(P(28, {quint8(a.CompulsoryLevel ? 2 : o.GetPriceLevelSelection())})) ||
        !send(P(45, {a.GlobalMemberMode ? s.MemberDataMode : a.MemberDataMode})))
        return result;
    if (version >= 586) {
        QByteArray r(38, '\0');
        r[0] = 'k';
        r[33] = 5;
        if (in.Promotion && a.PLUPromoID != 0) {
            std::memcpy(r.data() + 1, in.Promotion->Categories, 32);
            r[34] = char(in.Promotion->PromoPLU & 0xFF);
            r[35] = char((in.Promotion->PromoPLU >> 8) & 0xFF);
            r[36] = char(in.Promotion->Amount & 0xFF);
            r[37] = char((in.Promotion->Amount >> 8) & 0xFF);
        }
        if (!send(r))
            return result;
    }
    auto escapes = [&](quint8 code, const QByteArray& field) {
        QByteArray text = field;
        ExpandEscapes(text);
        quint8 buffer[256] = {'p', code};
        const int n = CopyTextEscapes(text.left(254), buffer + 2);
        return send(QByteArray(reinterpret_cast<const char*>(buffer), 2 + n));
    };
    if (version >= 500) {
        if (!send(P(70, {quint8(a.GroupHeaders | port10)})) || !escapes(39, Field(a.InstructionHighlight)))
            return result;
        if (!db && !send(P(64, {quint8(a.Awake ? 0 : 1)})))
            return result;
        if (!escapes(40, Field(a.NormalHighlight)))
            return result;
    }
    if (!send(P(18, {a.DataInputMode})) || !send(P(31, {quint8(a.DataInputMode != 0 && a.DataInputMode != 4 ? 2 : 0)})))
        return result;
    const bool tilde = in.TerminalName.size() >= 16 && in.TerminalName[15] == '~';
    if (!send(P(15, {quint8(tilde ? 1 : a.ClerkMode)})) || !send(P(12, {quint8(a.PrintPLU | port10)})))
        return result;
    {
        QByteArray header = Field(a.ReceiptHeader);
        ExpandEscapes(header);
        BuildPrintTokens(header, 255);
        quint8 buffer[260] = {'p', 0};
        const int n = CopyTextCrLf(header, buffer + 2, 254);
        buffer[255] = 0;
        if (!send(QByteArray(reinterpret_cast<const char*>(buffer), 2 + std::min(n, 254))))
            return result;
    }
    {
        QByteArray trailer = Field(a.ReceiptTrailer);
        ExpandEscapes(trailer);
        if (port10)
            trailer = (QByteArray("\x7E\x4B\x1B\x7E\x32\x0D\x0A", 7) + trailer).left(512);
        BuildPrintTokens(trailer, 508);
        quint8 work[512] = {};
        const int n = CopyTextCrLf(trailer, work, 508);
        const int first = std::min(n, 254);
        if (!send(P(1, {}) + QByteArray(reinterpret_cast<const char*>(work), first)) ||
            !send(P(202, {}) + QByteArray(reinterpret_cast<const char*>(work) + first, std::min(n - first, 254))))
            return result;
    }
    if (!send(P(26, {a.RunningSubtotal})))
        return result;
    if (version >= 519) {
        QByteArray r = P(59, {});
        for (int i = 0; i < 4; ++i)
            r += char((quint32(a.CashWarning) >> (8 * i)) & 0xFF);
        if (!send(r))
            return result;
    }
    if (version >= 500 && !send(P(61, {quint8(a.ItemOverride ? 1 : 0)})))
        return result;
    const quint8 age = o.GetMinimumDrinkingAge();
    quint8 drinks = 0, limit = 255;
    if (age != 0) {
        drinks = age == 187 ? 1 : a.DrinkMode;
        limit = a.DrinkMode != 0 ? a.SaleDrinkLimit : 255;
    }
    if (!send(P(97, {drinks})) || !send(P(107, {limit})) || !send(P(105, {age})))
        return result;
    return close();
}

} // namespace bv
