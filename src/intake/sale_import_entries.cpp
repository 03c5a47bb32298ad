#include "intake/sale_import_entries.h"
#include "intake/priority_routing.h"

#include "core/activity_log.h"
#include "core/module_libraries.h"
#include "core/numbers.h"
#include "core/terminal_records.h"
#include "intake/clerk_clocking.h"
#include "intake/clock_records.h"
#include "intake/intake_services.h"
#include "intake/sale_import_bindings.h"
#include "intake/sale_import_elements.h"
#include "intake/sale_import_services.h"
#include "links/terminal_texts.h"
#include "platform/service_registry.h"
#include "platform/threads.h"

#include <cmath>
#include <cstring>

namespace bv {

namespace {

constexpr char kRuler[] = "1234567890123456789012345678901234567890";

bool InRange(quint32 v, quint32 lo, quint32 hi)
{
    return v >= lo && v <= hi;
}

// Totals are kept in 32-bit hundredths as the tills keep them; a till's absurd amounts wrap
// instead of overflowing.
void Add(qint32& total, qint64 cents)
{
    total = qint32(quint32(total) + quint32(quint64(cents)));
}

// A line total (whole hundredths held in a double) as 32-bit hundredths.
qint32 Cents(double total)
{
    return qint32(quint32(quint64(qint64(total))));
}

qint32 TakeLinePriceLevel(SaleImportState& s)
{
    if (s.NextLinePriceLevel == 0)
        return s.CurrentPriceLevel;
    const qint32 level = s.NextLinePriceLevel;
    s.NextLinePriceLevel = 0;
    return level;
}

qint32 DepartmentClerk(SaleImportState& s, quint16 clerk)
{
    if (ISaleImportObjects* objects = SaleImportObjects())
        return objects->DepartmentClerk(s.TerminalId, s.RawClerk, clerk);
    s.RawClerk = clerk;
    return clerk;
}

TImportTill LoadTill(quint16 terminal)
{
    ISaleImportObjects* objects = SaleImportObjects();
    return objects ? objects->LoadTill(terminal) : TImportTill{};
}

TImportRequest Request(const SaleImportState& s)
{
    TImportRequest r;
    r.Terminal = s.TerminalId;
    r.SaleId = s.SaleId;
    r.Clerk = s.SaleClerk;
    return r;
}

// Hands the request to the folder that provides `I`, in the main thread where the folders
// above run; without one it is logged as not handled.
template <class I>
void Run(void (I::*call)(const TImportRequest&), const TImportRequest& r, const char* what)
{
    if (I* service = Services().Get<I>())
        RunInMainThread([&] { (service->*call)(r); });
    else
        LogImportNotHandled(QLatin1String(what), r.Terminal, r.SaleId);
}

QString StockItem(const QString& plu, qint32 level, const QString& total, const QString& qty, qint32 clerk)
{
    return QStringLiteral("<STOCK><PLU>%1</PLU><PLID>%2</PLID><TOTPRICE>%3</TOTPRICE><QTY>%4</QTY><CLERKID>%5</CLERKID>"
                          "</STOCK>")
        .arg(plu)
        .arg(level)
        .arg(total, qty)
        .arg(clerk);
}

QString DateTimeText(const QDateTime& t)
{
    return QString::number(DateTimeToDouble(t), 'g', 15);
}

QString SaleHeaderPart(const SaleImportState& s)
{
    return QStringLiteral("<SALENUMBER>%1</SALENUMBER><TILLID>%2</TILLID>").arg(s.SaleId).arg(s.TerminalId);
}

QString TailHeaderPart(const SaleImportState& s)
{
    return QStringLiteral("<DATETIME>%1</DATETIME><OVERWRITE>%2</OVERWRITE>")
        .arg(DateTimeText(s.SaleDateTime))
        .arg(s.Overwrite ? 1 : 0);
}

// Order and supplier numbers are written signed, as the module reads them.
QString Location(const char* tag, qint32 id)
{
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag)).arg(id);
}

// ---- movement entries

void MovementParameter(SaleImportState& s, const SaleEntry& e)
{
    if (e.Word == 0)
        s.MovementReference = e.Value;
    else
        s.StockUnitLetter = e.Value == 1 ? 'T' : e.Value == 2 ? 'S' : 'B';
}

void MovementStart(SaleImportState& s, const SaleEntry& e)
{
    s.StockItemMode = true;
    s.MovementLocation = quint16(e.Value >> 16);
    s.MovementSecondLocation = quint16(e.Value & 0xFFFF);
    s.Overwrite = (e.Word >> 8) == 0;
    const quint8 sub = quint8(e.Word & 0xFF);
    const auto type = [](int kind) { return QStringLiteral("<TYPE>%1</TYPE>").arg(kind); };
    switch (sub) {
    case 0:
        s.SaleKind = 8;
        s.MovementHeader = QStringLiteral("<HEADER>") + type(8) +
                           QStringLiteral("<DATAINPUTTYPE>%1</DATAINPUTTYPE>").arg(QChar::fromLatin1(s.StockUnitLetter)) +
                           SaleHeaderPart(s) + Location("LOCATIONID", s.MovementLocation) + TailHeaderPart(s);
        break;
    case 1:
        s.SaleKind = SaleKind::Transfer;
        s.StockUnitLetter = 'B';
        s.MovementHeader = QStringLiteral("<HEADER>") + type(9) + QStringLiteral("<DATAINPUTTYPE>B</DATAINPUTTYPE>") +
                           SaleHeaderPart(s) + Location("LOCATIONID", s.MovementSecondLocation) +
                           Location("FROMLOCATIONID", s.MovementLocation) + TailHeaderPart(s);
        break;
    case 2:
    case 4:
        s.SaleKind = SaleKind::OrderMovement;
        s.StockUnitLetter = 'B';
        s.MovementHeader = QStringLiteral("<HEADER>") + type(21) + QStringLiteral("<DATAINPUTTYPE>B</DATAINPUTTYPE>") +
                           Location(sub == 2 ? "ORDERID" : "SUPPLIERID", qint32(s.MovementReference)) +
                           SaleHeaderPart(s) + Location("LOCATIONID", s.MovementLocation) + TailHeaderPart(s);
        break;
    default:
        break;
    }
}

void StockItemEntry(SaleImportState& s, const SaleEntry& e)
{
    double qty = qint32(e.Value);
    if (s.StockUnitLetter == 'S' || s.StockUnitLetter == 'T') {
        double base = 0;
        if (ISaleImportObjects* objects = SaleImportObjects())
            base = objects->UnitBaseQty(qint32(e.Code | quint32(e.Word) << 16), s.StockUnitLetter);
        if (!(base > 0) && !(base < 0))
            base = 1;
        qty /= base;
    }
    s.StockItemsText += QStringLiteral("<STOCK><STOCKID>%1</STOCKID><QTY>%2</QTY><CLERKID>%3</CLERKID></STOCK>")
                            .arg(qint32(e.Code | quint32(e.Word) << 16))
                            .arg(FloatFormatText(qty, 2))
                            .arg(s.SaleClerk);
}

// ---- media

TRBSaleObjectStruct Line(qint32 id, qint32 amount)
{
    TRBSaleObjectStruct line;
    line.ID = id;
    line.Amount = amount;
    return line;
}

TRBSaleObjectStruct TenderLine(SaleImportState& s, qint32 id, qint32 amount)
{
    TRBSaleObjectStruct line = Line(id, amount);
    line.TipAmount = s.PendingTip;
    s.PendingTip = 0;
    return line;
}

// The pending card texts go with the first tender made while an authorisation is pending.
void TakeCardTexts(SaleImportState& s, TRBSaleObjectStruct& line)
{
    if (s.TextFields[itfCardAuth].isEmpty())
        return;
    line.CardNumber = LastFourDigits(s.TextFields[itfCardNumber]);
    line.HasCardExpiry = !s.TextFields[itfCardExpiry].isEmpty();
    line.CardAuth = QString::fromLatin1(s.TextFields[itfCardAuth]);
    for (const int f : {itfCardAuth, itfCardExpiry, itfCardNumber})
        s.TextFields[f].fill('\0'), s.TextFields[f].clear();
}

// "%lf %lu" after the first digit of the text; a field that cannot be read stays 0.
void ReadTagBalance(const QByteArray& text, double& amount, quint32& count)
{
    QByteArray t = text;
    qsizetype at = 0;
    while (at < t.size() && !(t[at] >= '0' && t[at] <= '9'))
        ++at;
    if (at == t.size())
        at = 0;
    const QList<QByteArray> parts = t.mid(at).simplified().split(' ');
    bool ok = false;
    const double a = parts.value(0).toDouble(&ok);
    if (!ok || !std::isfinite(a))
        return;
    amount = a;
    const quint32 c = parts.value(1).toUInt(&ok);
    if (ok)
        count = c;
}

void TagBandCharge(SaleImportState& s, qint32 amount)
{
    const QString tag = QString::fromLatin1(s.TextFields[itfTagBandCommand]).trimmed();
    if (tag.isEmpty()) {
        // No tag, no band: charging the first band found would charge a stranger.
        LogActivity(QStringLiteral("Sale import: tag-band charge without a tag, terminal %1, sale id %2")
                        .arg(s.TerminalId)
                        .arg(s.SaleId));
        return;
    }
    ISaleImportObjects* objects = SaleImportObjects();
    if (!objects) {
        LogImportNotHandled(QStringLiteral("tag-band charge"), s.TerminalId, s.SaleId);
        return;
    }
    TTagBandChargeRow row;
    row.Tag = tag;
    const std::optional<qint32> id = objects->TagBandRow(tag, s.SaleDateTime);
    if (!id) {
        // The sale is not submitted without the charge's history: the till sends it again.
        LogActivity(QStringLiteral("Sale import: tag band %1 cannot be stored, terminal %2, sale id %3")
                        .arg(tag)
                        .arg(s.TerminalId)
                        .arg(s.SaleId));
        s.EndedWith = false;
        return;
    }
    row.BlackListID = *id;
    row.ChargeAmount = amount * 0.01;
    ReadTagBalance(s.TextFields[itfTagBalance], row.AmountAfter, row.TagBandCount);
    row.DateAdded = s.SaleDateTime;
    s.TagBandCharges.push_back(row);
}

void Media(SaleImportState& s, const SaleEntry& e)
{
    const quint16 m = e.Word;
    const qint32 a = qint32(e.Value);
    const bool ordinary = s.SaleKind == SaleKind::Ordinary;
    if (m == 0xFFFD || m == 0) {
        Add(s.BalanceDue, -qint64(a));
        Add(s.NetTotal, -qint64(a));
        if (ordinary) {
            TRBSaleObjectStruct line = Line(m == 0 ? 19497 : 19496, a);
            line.EntryCode = m;
            line.PriceLevel = TakeLinePriceLevel(s);
            s.AdjustmentLines.push_back(line);
        }
        return;
    }
    if (m == 0xFFF5 || m == 0xFFF6) {
        s.TenderLines.push_back(TenderLine(s, m, a));
        Add(s.BalanceDue, -qint64(a));
        s.SaleMember = s.EntryMember;
        Add(s.MemberTenderTotal, a);
        return;
    }
    if (m == 0xFFFA || m == 0xFFFE || !ordinary)
        return;
    if (m == 0xFFFF) {
        if (s.BalanceDue == 0) {
            s.PendingAccountLine = Line(65535, 0);
        } else {
            s.TenderLines.push_back(TenderLine(s, 65535, s.BalanceDue));
        }
        s.SaleMember = a;
        Add(s.AccountTotal, s.BalanceDue);
        s.BalanceDue = 0;
        return;
    }
    const bool infoTax = InRange(m, 0xFFD8, 0xFFDF);
    const bool tax = InRange(m, 0xFFD0, 0xFFDF);
    const bool memberPath = s.SaleMember != 0 && !infoTax;
    if (memberPath)
        Add(s.MemberMediaTotal, a);
    if (tax) {
        s.TaxLines.push_back(Line(m, a));
    } else {
        qint32 id = m;
        if (!memberPath && InRange(m, 50000, 50256)) {
            id = 50000;
            if (ISaleImportObjects* objects = SaleImportObjects()) {
                const std::optional<qint32> data = objects->KeypadKeyData(s.TerminalId, m - 50000);
                if (data && InRange(quint32(*data), 50000, 50256))
                    id = *data;
            }
        }
        TRBSaleObjectStruct line = TenderLine(s, id, a);
        TakeCardTexts(s, line);
        if (!memberPath)
            line.DrawerIndex = s.DrawerFlag;
        s.TenderLines.push_back(line);
    }
    if (m == 9988 || m == 9989)
        TagBandCharge(s, a);
    if (m == 0xFFF9)
        Add(s.StoredValueTotal, a);
    if (!infoTax)
        Add(s.BalanceDue, -qint64(a));
}

// ---- till actions

void ClockReply(const SaleImportState& s, const QString& reply)
{
    KDMStruct route{};
    if (reply.isEmpty() || !FindOnline(s.TerminalId, route))
        return;
    SendPrinterLine(s.TerminalId, route, reply.toLatin1().left(32));
    SendTextMessage(s.TerminalId, route, 1, 1, kTextDisplay, QByteArray(kRuler));
}

void TillAction(SaleImportState& s, const SaleEntry& e)
{
    const quint16 code = e.Word;
    const qint32 v = qint32(e.Value);
    const quint16 n = quint16(v % 60001);
    const bool clockOn = code == 0xFFF9 || InRange(code, 0xFE01, 0xFEFF);
    const bool clockOff = code == 0xFFCE || code == 0xFFCF || code == 0xFFFA;
    if (clockOn || clockOff || code == 0xFFCC || code == 0xFFCD) {
        if (s.SaleClerk == 0)
            s.SaleClerk = DepartmentClerk(s, n);
        if (s.LocationId == 0) {
            const TImportTill till = LoadTill(s.TerminalId);
            if (till.Loaded && till.LocationId != 0)
                s.LocationId = till.LocationId;
        }
        const qint32 clerk = DepartmentClerk(s, n);
        QString reply;
        if (clockOn)
            RunClockEvent(TClockEvent::ClockOn, clerk, s.LocationId, s.TerminalId, code == 0xFFF9 ? 0 : code - 0xFE00,
                          s.SaleDateTime, reply);
        else if (clockOff)
            RunClockEvent(TClockEvent::ClockOff, clerk, s.LocationId, s.TerminalId, 0, s.SaleDateTime, reply, false);
        else
            RunClockEvent(code == 0xFFCD ? TClockEvent::BreakOn : TClockEvent::BreakOff, clerk, s.LocationId,
                          s.TerminalId, 0, s.SaleDateTime, reply);
        ClockReply(s, reply);
        if (clockOn)
            RequestPendingTillUpdates();
        return;
    }
    switch (code) {
    case 0x0001:
        return;
    case 0xFFFC:
        ClerkClockOnByOption(s.SaleClerk, s.TerminalId, s.SaleDateTime);
        return;
    case 0xFFFB:
        ClerkClockOffByOption(s.SaleClerk, s.TerminalId, v == 255, s.SaleDateTime);
        return;
    case 0xFFE5:
    case 0xFFE6:
    case 0x417E:
    case 0x417D:
    case 0x417C:
    case 0x417B: {
        const qint32 kind = code == 0xFFE5 ? 1 : code == 0xFFE6 ? 2 : 3 + (0x417E - code);
        CallConsolidatedTillReport(s.SaleClerk, DateTimeToDouble(s.SaleDateTime), DepartmentClerk(s, n), s.TerminalId,
                                   kind);
        return;
    }
    case 0xFBFE:
    case 0xFBFF: {
        TImportRequest r = Request(s);
        r.Code = code;
        r.Value = v;
        Run(&IImportMemberRequests::MemberRequest, r, "member request");
        return;
    }
    case 0xBA2B: {
        const TImportTill till = LoadTill(s.TerminalId);
        ChangeTerminalRecord(s, [till](TillStruct& record) {
            record.KitchenMode = quint16(till.Loaded ? till.KitchenMode : 0);
            record.JournalMode = till.Loaded ? till.JournalMode : 0;
        });
        KDMStruct route{};
        if (till.Loaded && till.KitchenMode != 0 && FindOnline(s.TerminalId, route)) {
            if (IKitchenOption* option = Services().Get<IKitchenOption>())
                RunInMainThread([&] { option->SendKitchenOption(s.TerminalId); });
            else
                LogImportNotHandled(QStringLiteral("kitchen option"), s.TerminalId, s.SaleId);
        }
        return;
    }
    default:
        RunInMainThread([&] {
            RoutePriorityMessage(quint16(code), s.TerminalId, &s.SaleTime, &s.SaleDate, 0, quint16(s.SaleClerk), nullptr);
        });
    }
}

// ---- small cases

void PriceLevel(SaleImportState& s, const SaleEntry& e)
{
    const quint16 v = e.Word;
    if (v >= 200) {
        s.NextLinePriceLevel = v % 100;
    } else if (v >= 100) {
        s.CurrentPriceLevel = v - 100;
    } else {
        s.CurrentPriceLevel = v;
        ChangeTerminalRecord(s, [v](TillStruct& record) { record.PriceLevel = quint8(v); });
    }
}

void ClerkMember(SaleImportState& s, const SaleEntry& e)
{
    const quint16 c = e.Word;
    if (e.Value != 0) {
        if (e.Value & 0x80000000u)
            s.DrawerFlag = 1;
        s.EntryMember = qint32(e.Value & 0x7FFFFFFFu);
        s.MemberElement = MemberIDElement(quint32(s.EntryMember));
    }
    if (c == 0)
        return;
    if (IsCashCountKind(s.SaleKind)) {
        if (!CallCashCountAddClerk(DepartmentClerk(s, c))) {
            // The count cannot be trusted without its clerk: the till sends the sale again.
            s.EndedWith = false;
        }
        return;
    }
    ++s.ClerkEntryCount;
    if (s.ClerkEntryCount == 2 || s.SaleClerk == 0)
        s.SaleClerk = DepartmentClerk(s, c);
    const qint32 k = s.SaleKind;
    if (k == 0 || InRange(quint32(k), 8, 15) || InRange(quint32(k), 20, 23))
        s.ClerkElement = ClerkIDElement(c);
}

void TextStart(SaleImportState& s, const SaleEntry& e)
{
    s.TextLength = 16;
    s.TextConsumed = 0;
    s.TextBuffer.clear();
    const qint32 p = e.Word % 20000;
    s.TextPLU = p;
    const auto raise = [&](int flag, std::initializer_list<int> emptied) {
        s.TextFlags[flag] = true;
        for (const int f : emptied)
            s.TextFields[f].fill('\0'), s.TextFields[f].clear();
    };
    if (p == kCardAuthPLU)
        raise(itfCardAuth, {itfCardAuth});
    else if (p == kCardExpiryPLU)
        raise(itfCardExpiry, {itfCardExpiry});
    else if (p == kCardNumberPLU)
        raise(itfCardNumber, {itfCardNumber, itfCardExpiry, itfCardAuth});
    else if (p == 19798)
        raise(itfPaymentRequest, {itfPaymentRequest});
    else if (p == 19795)
        raise(itfTagBandCommand, {itfTagBandCommand, itfTagBalance});
    else if (p == 19796)
        raise(itfTagBalance, {itfTagBalance});
    else if (p == 19791)
        raise(itfMemberNumber, {itfMemberNumber});
    else if (InRange(quint32(p), 17000, 17999)) {
        raise(itfEventOrder, {itfEventOrder});
        s.CustomerNumber = 18000 - p;
    }
}

// ---- texts

void TextKindStep(SaleImportState& s, const QByteArray& text, qint32 p)
{
    const qint32 k = s.SaleKind;
    if (IsStockLineKind(k)) {
        if (k == SaleKind::Transfer && p == 19780)
            s.MovementSecondLocation = quint16(ReadIntegerText(text));
        else if (k == SaleKind::Transfer && p == 19781)
            s.MovementLocation = quint16(ReadIntegerText(text));
        else if (InRange(quint32(p), 19760, 19779))
            s.SuiteNumber = 19780 - p;
        else
            s.StockItemsText += StockItem(QString::number(p), TakeLinePriceLevel(s), QStringLiteral("0"),
                                          FloatToStr(double(ReadDecimalText(text))), s.SaleClerk);
        return;
    }
    TImportRequest r = Request(s);
    r.Plu = p;
    switch (k) {
    case SaleKind::BarcodeLearn:
        for (const char c : text)
            if (quint8(c) >= 0x20 && quint8(c) < 0x7F)
                r.Text += c;
        Run(&IBarcodeLearning::LearnBarcode, r, "barcode learning");
        return;
    case SaleKind::CountDown:
        r.Location = LoadTill(s.TerminalId).LocationId;
        r.Quantity = StrToIntDef(text.trimmed(), 0);
        Run(&IStockCountDowns::CountDown, r, "count-down");
        return;
    case SaleKind::Labels:
        // Trailing blanks of the count are the till's padding, not part of the number.
        r.Quantity = StrToIntDef(text.trimmed(), 0);
        Run(&ILabelPrinting::PrintLabels, r, "label printing");
        return;
    case SaleKind::Ordinary: {
        TRBSaleObjectStruct line = Line(p, 0);
        line.PriceLevel = TakeLinePriceLevel(s);
        line.Text = QString::fromLatin1(text);
        s.SaleLines.push_back(line);
        return;
    }
    case SaleKind::CashCount:
    case SaleKind::TemporaryCashCount:
        CallCashCountAddMedia(p, double(ReadDecimalText(text)));
        return;
    default:
        return;
    }
}

void TextEntry(SaleImportState& s, SaleEntry& e)
{
    auto* bytes = reinterpret_cast<char*>(&e);
    const int n = std::min(8, s.TextLength - s.TextConsumed);
    static constexpr int kOffered[] = {itfCardAuth,     itfCardExpiry,   itfPaymentRequest, itfTagBandCommand,
                                       itfTagBalance,   itfMemberNumber, itfEventOrder};
    for (int i = 0; i < n; ++i) {
        const char c = bytes[i];
        const bool cardNumber = s.TextFlags[itfCardNumber];
        for (const int f : kOffered) {
            if (!s.TextFlags[f])
                continue;
            // A card number is never copied into another text.
            if (f == itfEventOrder && cardNumber)
                break;
            s.TextFields[f] += c;
            if (f == itfCardExpiry)
                bytes[i] = 'X';
            break;
        }
        if (cardNumber) {
            const bool digit = c >= '0' && c <= '9';
            // An 'X' is a digit the sales buffer masked: it keeps its place.
            if (digit || c == 'X')
                s.TextFields[itfCardNumber] += c;
            s.TextBuffer += digit ? c : ' ';
            bytes[i] = 'X';
        } else {
            s.TextBuffer += c;
        }
    }
    const qsizetype zero = s.TextBuffer.indexOf('\0');
    if (zero >= 0)
        s.TextBuffer.truncate(zero);
    s.TextConsumed += 8;
    if (s.TextLength > s.TextConsumed)
        return;
    if (s.TextFlags[itfCardAuth] || s.TextFlags[itfCardExpiry] || s.TextFlags[itfCardNumber]) {
        s.TextFlags[itfCardAuth] = s.TextFlags[itfCardExpiry] = s.TextFlags[itfCardNumber] = false;
        s.TextBuffer.fill('\0');
        s.TextBuffer.clear();
        return;
    }
    TextKindStep(s, s.TextBuffer, s.TextPLU);
    if (s.TextFlags[itfMemberNumber]) {
        s.TextFlags[itfMemberNumber] = false;
    } else if (s.TextFlags[itfPaymentRequest]) {
        s.TextFlags[itfPaymentRequest] = false;
        StartPaymentRequest(s);
    } else if (s.TextFlags[itfTagBandCommand]) {
        s.TextFlags[itfTagBandCommand] = false;
        ApplyTagBandCommand(s);
    } else if (s.TextFlags[itfTagBalance]) {
        s.TextFlags[itfTagBalance] = false;
    }
}

// ---- products

void ProductEntry(SaleImportState& s, const SaleEntry& e)
{
    const quint16 code = e.Code;
    const qint32 value = qint32(e.Value);
    const quint32 plu = code % 20000;
    const double qty = ScaledValueToDouble(e.Word, value);
    const double total = ScaledQuantityTimes(e.Word, value);
    Add(s.BalanceDue, Cents(total));
    Add(s.NetTotal, Cents(total));
    if (InRange(plu, 17000, 17999))
        s.CustomerNumber = 18000 - qint32(plu);
    else if (InRange(plu, 18000, 18999))
        s.SuiteNumber = 19000 - qint32(plu);
    else if (InRange(plu, 19760, 19779))
        s.SuiteNumber = 19780 - qint32(plu);
    if (qty == 0.0)
        return;
    const qint32 k = s.SaleKind;
    if (k == SaleKind::Ordinary) {
        if (code == 19792 && !s.TextFields[itfMemberNumber].isEmpty()) {
            const qint32 number = StrToIntDef(s.TextFields[itfMemberNumber].trimmed(), 0);
            if (number != 0) {
                TImportRequest r = Request(s);
                r.Code = 19792;
                r.Value = number;
                r.Counter = s.TagRequestCounter++;
                r.Quantity = qint32(qty);
                r.Amount = qint32(Cents(total)); // the top-up
                Run(&IImportMemberRequests::MemberRequest, r, "tag number request");
            }
        }
        if (code == kTipPLU) {
            Add(s.PendingTip, Cents(total));
            return;
        }
        TRBSaleObjectStruct line = Line(code, Cents(total));
        line.Qty = double(float(qty));
        line.PriceLevel = TakeLinePriceLevel(s);
        s.SaleLines.push_back(line);
    } else if (IsStockLineKind(k)) {
        if (k == SaleKind::Transfer && plu == 19780)
            s.MovementSecondLocation = quint16(Cents(total));
        else if (k == SaleKind::Transfer && plu == 19781)
            s.MovementLocation = quint16(Cents(total));
        else if (!InRange(plu, 19760, 19779))
            s.StockItemsText += StockItem(QString::number(code), TakeLinePriceLevel(s), FloatFormatText(total, 2),
                                          FloatFormatText(qty, 2), s.SaleClerk);
    } else if (IsCashCountKind(k)) {
        if (!CallCashCountAddMedia(code, qty))
            s.EndedWith = false;
    } else if (k == SaleKind::CountDown) {
        TImportRequest r = Request(s);
        r.Plu = qint32(plu);
        r.Location = LoadTill(s.TerminalId).LocationId;
        r.Quantity = qint32(qty);
        Run(&IStockCountDowns::CountDown, r, "count-down");
    }
}

} // namespace

QString LastFourDigits(const QByteArray& digits)
{
    if (digits.isEmpty())
        return {};
    const qsizetype keep = digits.size() > 4 ? 4 : 0;
    return QString(int(digits.size() - keep), QLatin1Char('*')) + QString::fromLatin1(digits.right(keep));
}

void ChangeTerminalRecord(SaleImportState& s, const std::function<void(TillStruct&)>& change)
{
    if (!s.TerminalRecord)
        return;
    change(*s.TerminalRecord);
    const quint16 terminal = s.TerminalRecord->Number;
    RunInMainThreadNoWait([terminal, change] {
        if (TillStruct* record = ExistingTerminalRecord(terminal))
            change(*record);
    });
}

void DispatchSaleEntry(SaleImportState& s, SaleEntry& e)
{
    if (s.StockItemMode) {
        StockItemEntry(s, e);
        return;
    }
    switch (e.Code) {
    case SaleCode::MovementParameter:
        MovementParameter(s, e);
        return;
    case SaleCode::MovementStart:
        MovementStart(s, e);
        return;
    case SaleCode::Media:
        Media(s, e);
        return;
    case SaleCode::TillAction:
        TillAction(s, e);
        return;
    case SaleCode::Table:
        s.TableNumber = e.Word;
        e.Code = SaleCode::TableDone;
        return;
    case SaleCode::PriceLevel:
        PriceLevel(s, e);
        return;
    case SaleCode::ClerkMember:
        ClerkMember(s, e);
        return;
    case SaleCode::TextStart:
        TextStart(s, e);
        return;
    default:
        break;
    }
    if (e.Code >= 0xFFF0 && e.Code != SaleCode::TableDone)
        return; // 0xFFF2, 0xFFF5, 0xFFF8, 0xFFFA-0xFFFF
    if (s.TextLength > s.TextConsumed)
        TextEntry(s, e);
    else
        ProductEntry(s, e);
}

QString PreparedMovementHeader(const SaleImportState& s)
{
    const qint32 k = s.SaleKind;
    if (!(InRange(quint32(k), 8, 15) || k == 23))
        return QStringLiteral("<HEADER>");
    QString h = QStringLiteral("<HEADER><TYPE>%1</TYPE>").arg(k) + SaleHeaderPart(s);
    if (k != SaleKind::Transfer)
        h += Location("LOCATIONID", s.LocationId);
    return h + TailHeaderPart(s);
}

QString CloseMovementPacket(SaleImportState& s)
{
    if (s.SaleKind == SaleKind::Transfer) {
        s.MovementHeader += Location("LOCATIONID", s.MovementSecondLocation != 0 ? s.MovementSecondLocation : s.LocationId);
        if (s.MovementLocation != 0)
            s.MovementHeader += Location("FROMLOCATIONID", s.MovementLocation);
    }
    if (s.SaleKind == SaleKind::Wastage) {
        s.WastageElement = WastageCodeIDElement(quint32(s.SuiteNumber));
        s.MovementHeader += s.WastageElement;
    }
    s.MovementHeader += s.ClerkElement + s.MemberElement + QStringLiteral("</HEADER>");
    s.StockItemsText += QStringLiteral("</STOCKITEMS>");
    s.MediaItemsText += QStringLiteral("</MEDIAITEMS>");
    return QStringLiteral("<MOVEMENT>") + s.MovementHeader + s.StockItemsText + s.MediaItemsText +
           QStringLiteral("</MOVEMENT>");
}

} // namespace bv
