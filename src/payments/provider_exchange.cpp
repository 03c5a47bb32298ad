#include "payments/provider_exchange.h"

#include "core/registry_helpers.h"
#include "core/settings_record.h"
#include "payments/payment_thread.h"

#include <QtEndian>
#include <cstring>

namespace bv {

qint32 ProviderSettingInteger(const QString& name, qint32 def)
{
    return RegReadInteger(name, SystemSettingsKey(), RegistryHive::Machine, def);
}

QString ProviderSettingText(const QString& name)
{
    return RegReadString(name, SystemSettingsKey(), RegistryHive::Machine);
}

bool ProviderSettingExists(const QString& name)
{
    Registry reg(RegistryHive::Machine);
    return reg.OpenKeyReadOnly(ProgramRegistryKey(SystemSettingsKey())) && reg.ValueExists(name);
}

qint64 ApprovalDelaySeconds()
{
    return std::max<qint64>(0, SystemSettings().ApprovalDelay);
}

TProviderLink::Clock::time_point DeadlineIn(qint64 seconds)
{
    return TProviderLink::Clock::now() + std::chrono::seconds(seconds);
}

QByteArray MaskCardBytes(const QByteArray& bytes)
{
    QByteArray out = bytes;
    auto digit = [&](qsizetype i) { return i < out.size() && out[i] >= '0' && out[i] <= '9'; };
    for (qsizetype i = 0; i < out.size();) {
        if (!digit(i)) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (digit(end))
            ++end;
        const qsizetype n = end - i;
        const bool afterSeparator = i > 0 && (out[i - 1] == '=' || out[i - 1] == '^');
        if (afterSeparator) {
            for (qsizetype k = i; k < end; ++k)
                out[k] = '*';
        } else if (n >= 12) {
            for (qsizetype k = i + 6; k < end - 4; ++k)
                out[k] = '*';
        }
        i = end;
    }
    return out;
}

void TraceDump(fTrans_Thread_Call& thread, const QString& prefix, const QByteArray& bytes)
{
    if (ProviderSettingInteger(QStringLiteral("CC_PROVIDER_DUMP"), 0) != 1)
        return;
    const QByteArray masked = MaskCardBytes(bytes);
    QString hex = prefix;
    for (const char c : masked)
        hex += QStringLiteral("|%1").arg(quint8(c), 2, 16, QLatin1Char('0')).toUpper();
    thread.AddLog(hex);
    const qsizetype nul = masked.indexOf('\0');
    thread.AddLog(prefix + QString::fromLatin1(nul < 0 ? masked : masked.left(nul)));
}

bool SendSocketData(fTrans_Thread_Call& thread, TProviderLink& link, const QByteArray& bytes, const QString& type)
{
    if (!link.Send(bytes, DeadlineIn(std::max<qint64>(ApprovalDelaySeconds(), 1)))) {
        thread.AddLog(QStringLiteral("SocketOut-Error Sending Transaction"));
        return false;
    }
    thread.AddLog(QStringLiteral("SocketOut-OUT: type %1, length %2, sent").arg(type).arg(bytes.size()));
    TraceDump(thread, QStringLiteral("SocketOut-OUT:"), bytes);
    thread.AddLog(QStringLiteral("SocketOut-Length: %1").arg(bytes.size()));
    return true;
}

QString TillRefText(const fTrans_Thread_Call& thread, const QString& prefix)
{
    return prefix + QString::number(thread.TillNumber) + QStringLiteral(", Ref#: ") +
           QString::number(thread.Request.Word(2));
}

QByteArray RightField(const QByteArray& text, int width)
{
    return text.size() >= width ? text.left(width) : QByteArray(width - text.size(), ' ') + text;
}

QByteArray LeadingDigits(const QByteArray& text, int max)
{
    qsizetype n = 0;
    while (n < text.size() && n < max && text[n] >= '0' && text[n] <= '9')
        ++n;
    return text.left(n);
}

QByteArray AccountDigits(const QByteArray& text)
{
    qsizetype end = text.size();
    for (const char separator : {'=', '^'})
        if (const qsizetype at = text.indexOf(separator); at >= 0 && at < end)
            end = at;
    QByteArray digits;
    for (const char c : text.left(end))
        if (c >= '0' && c <= '9')
            digits += c;
    return digits;
}

const quint8* FinishApproved(fTrans_Thread_Call& t, quint8 code)
{
    t.Approval.Bytes[0] = 0;
    qToLittleEndian<quint16>(quint16(t.ReplyReference), t.Approval.Bytes + 1);
    t.Approval.Bytes[3] = 0x46;
    t.Approval.Bytes[4] = code;
    t.AddLog(QStringLiteral("Sending approval"));
    t.SendLongApproval();
    // The till has its right-justified card field; the store keeps the number left-aligned.
    std::memset(t.Approval.Bytes + 5, 0, 16);
    std::memcpy(t.Approval.Bytes + 5, t.CardData.constData(), std::min<qsizetype>(16, t.CardData.size()));
    t.AddLog(QStringLiteral("Adding approval to internal list"));
    t.AddApprovalToList();
    return t.Approval.Bytes;
}

} // namespace bv
