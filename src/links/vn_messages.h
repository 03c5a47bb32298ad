#pragma once
// Device-net command payloads (`TvnMessage` and its family). The send path queues raw
// bytes (`TvnmGeneric`); the other classes give the commands the tills understand their
// leading bytes and fields, for the tools and for code that builds a command by name.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

namespace bv {

class TvnMessage {
public:
    TvnMessage(quint16 deviceID, quint32 tag, quint32 dbTag, quint32 typeTag)
        : DeviceID(deviceID), Tag(tag), DBTag(dbTag), TypeTag(typeTag)
    {
    }
    virtual ~TvnMessage() = default;
    virtual QByteArray PeekOutput() const = 0;
    virtual bool GetValid() const = 0;
    QByteArray GetOutput()
    {
        Sent = true;
        return PeekOutput();
    }
    // "[65] [5] [0] ": each byte in decimal.
    QString GetdOutput() const;

    quint16 DeviceID;
    quint32 Tag, DBTag, TypeTag;
    bool Sent = false;
    bool Retry = false;
};

// Raw bytes: a first byte above 0x80 goes less 0x80 and is never retried.
class TvnmGeneric : public TvnMessage {
public:
    using TvnMessage::TvnMessage;
    void MessageRaw(int len, const quint8* data);
    QByteArray PeekOutput() const override { return Raw; }
    bool GetValid() const override { return !Raw.isEmpty(); }
    QByteArray Raw;
};

// Field encodings of the commands.
namespace VnField {
void U16(QByteArray& out, quint16 v);
void U32(QByteArray& out, quint32 v);
void Money(QByteArray& out, double amount); // hundredths, truncated toward zero
void Text(QByteArray& out, const QString& text, int width); // cut or space-padded
}

// A command with a fixed leading part and no list (the many one-byte settings, the
// commands with no field).
class TvnmFixed : public TvnMessage {
public:
    TvnmFixed(quint16 deviceID, QByteArray bytes) : TvnMessage(deviceID, 0, 0, 0), Bytes(std::move(bytes)) {}
    QByteArray PeekOutput() const override { return Bytes; }
    bool GetValid() const override { return !Bytes.isEmpty(); }
    QByteArray Bytes;
};

// Commands by name; each returns the complete payload.
namespace Vn {
QByteArray ResetCode(quint32 guard);                    // '!'
QByteArray GoCode(quint32 guard);                       // 0x40
QByteArray RemoveSale(quint16 a, quint16 b);            // 'A'
QByteArray RequestSaleTotal();                          // 'B'
QByteArray AcceptMessage();                             // 'Q'
QByteArray GetInformation();                            // 'R'
QByteArray SalesExist();                                // 'h'
QByteArray ClerkLogOnOff(quint8 mode, quint16 clerk, quint8 flag); // 'C'
QByteArray LocalPort(quint8 port, const QByteArray& text);        // 'D', text cut to 254
QByteArray OpenDrawer();                                // 'O'
QByteArray FinaliseSale(quint16 id, const QString& name, double amount); // 'X'
struct Price { quint16 Plu; double Amount; };
QByteArray SetPluPrice(quint8 level, const std::vector<Price>& prices);  // 'P', at most 42
struct KeyText { quint8 Key; QString Description; };
QByteArray SetKeyDescription(const std::vector<KeyText>& keys);          // 'M', at most 15
QByteArray SystemTime(const QDateTime& at);             // 'p' 0x06
QByteArray Setting(quint8 subCode, quint8 value);       // 'p' and one byte
QByteArray SetName(const QString& name);                // 'p' 0x22
QByteArray ReceiptText(bool trailer, const QByteArray& text); // 'p' 0x00 / 0x01
QByteArray GenerateKeypress(const QByteArray& keys);   // 'i', at most 8
// True when the device answers the command with a message of its own.
bool ExpectsReply(quint8 firstByte);
} // namespace Vn

} // namespace bv
