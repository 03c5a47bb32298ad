#include "links/ecm_frame.h"

#include <cstring>

namespace bv {

namespace {

quint16 U16(const QByteArray& b, int at)
{
    return quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8));
}

} // namespace

EcmInMessage SplitEcmMessage(const QByteArray& input)
{
    EcmInMessage m;
    if (input.isEmpty())
        return m;
    m.Type = quint8(input[0]);
    int header = 1;
    switch (m.Type) {
    case 4: case 5: case 8: m.BodyLength = 4; break;
    case 7: m.BodyLength = 5; break;
    case 11: m.BodyLength = 43; break;
    case 6: case 19: case 17: case 18: {
        if (input.size() < 3)
            return m; // both length bytes or nothing
        header = 3;
        const int n = U16(input, 1);
        if (m.Type == 17)
            m.BodyLength = 4 * n;
        else if (m.Type == 18)
            m.BodyLength = n ? n : 256;
        else
            m.BodyLength = (n ? n : 256) + 4;
        break;
    }
    default: m.BodyLength = 0; break;
    }
    if (m.BodyLength > EcmMaxBody) {
        m.status = EcmInMessage::Oversize;
        m.Consumed = int(input.size());
        return m;
    }
    if (input.size() < header + m.BodyLength)
        return m;
    m.Body = input.mid(header, m.BodyLength);
    m.Consumed = header + m.BodyLength;
    m.status = EcmInMessage::Complete;
    return m;
}

bool ReadRegistration(quint8 type, const QByteArray& body, EcmRegistration& out, QString& why)
{
    std::memset(&out, 0, sizeof out);
    const int need = type == EcmRegisterExtended ? 45 : 43;
    if (body.size() < need) {
        why = QStringLiteral("%1 bytes, %2 needed").arg(body.size()).arg(need);
        return false;
    }
    const int take = type == EcmRegisterExtended ? qMin<int>(body.size(), sizeof out) : 43;
    std::memcpy(&out, body.constData(), size_t(take));
    return true;
}

QByteArray BuildEcmFrame(quint8 kind, qint32 tillId, const char* payload, int length)
{
    EcmFrameHeader h{kind, tillId, quint16(length)};
    QByteArray frame(reinterpret_cast<const char*>(&h), sizeof h);
    frame.append(payload, length);
    return frame;
}

} // namespace bv
