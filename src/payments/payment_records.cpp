#include "payments/payment_records.h"

#include "core/settings_record.h"
#include "platform/text8.h"

#include <algorithm>

namespace bv {

QByteArray TillRequestStruct::Text(int at, int max) const
{
    if (at < 0 || at >= kTillRequestSize || max <= 0)
        return {};
    const int n = std::min(max, kTillRequestSize - at);
    const auto* start = reinterpret_cast<const char*>(Bytes + at);
    const auto* nul = static_cast<const char*>(std::memchr(start, 0, n));
    return QByteArray(start, nul ? int(nul - start) : n);
}

void TillRequestStruct::SetText(int at, int width, const QByteArray& text)
{
    if (at < 0 || at >= kTillRequestSize || width <= 0)
        return;
    width = std::min(width, kTillRequestSize - at);
    std::memset(Bytes + at, 0, width);
    std::memcpy(Bytes + at, text.constData(), std::min<int>(width, text.size()));
}

TillRequestStruct TillRequestStruct::FromMessage(const quint8* data, int length)
{
    TillRequestStruct r;
    const int n = std::clamp(length, 0, kTillRequestSize - 1);
    if (data && n > 0)
        std::memcpy(r.Bytes, data, n);
    return r;
}

TillRequestStruct TillRequestStruct::FromBytes(const QByteArray& bytes)
{
    TillRequestStruct r;
    std::memcpy(r.Bytes, bytes.constData(), std::min<int>(bytes.size(), kTillRequestSize));
    return r;
}

void FillCardSettings(Thread_Struct& p)
{
    const SystemSettingsStruct& s = SystemSettings();
    p.VerificationSoftware = s.VerificationSoftware;
    p.VerificationProgramPath = ReadField(s.CreditFile, sizeof s.CreditFile);
    p.VerificationInputFolder = ReadField(s.InputDirectory, sizeof s.InputDirectory);
    p.VerificationBatchFolder = ReadField(s.CreditBatch, sizeof s.CreditBatch);
    p.ItemText = ReadField(s.ApprovalItemText, sizeof s.ApprovalItemText).left(40);
    p.MerchantIndex = s.MerchantIndex;
}

void DeclineStruct::Fill(quint16 reference, const QByteArray& text, int room)
{
    std::memset(Bytes, 0, sizeof Bytes);
    qToLittleEndian(reference, Bytes + 1);
    Bytes[3] = 0x46;
    const QByteArray shown = text.left(32).leftJustified(32, ' ');
    std::memcpy(Bytes + 6, shown.constData(), 32);
    // Where the path allows it a 33rd character fills the record's last byte; the rest is cut.
    if (room > 32 && text.size() > 32)
        Bytes[38] = quint8(text[32]);
}

} // namespace bv
