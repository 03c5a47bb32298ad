#pragma once
// Small helpers every download builder shares: how many records fit one message of a
// till's port, the 32-character text message, and amounts in whole cents.

#include "core/till_map.h"

#include <QByteArray>
#include <QString>

namespace bv {

class TRecordSender;

// What limits a till's messages: a serial port's maximum message length, or none (256).
struct TPortLimit {
    bool Limited = false; // a serial or modem slot with a COM port
    quint32 MaxLength = 0;
    quint8 PortKind = 0; // the COM port's kind (settings record), 2 and 5 take short code blocks
};
// Main thread: the limit of the till's port slot, read from the slot table and settings.
TPortLimit PortLimitOf(const KDMStruct& route);

constexpr int kMaxRecordBytes = 256;

// Records of `recordSize` bytes that fit behind `header` bytes; the free byte count for
// a record size of 0. A port maximum above 256 counts as 256; no room gives 0.
quint16 RecordsPerMessage(quint16 header, quint16 recordSize, const TPortLimit& port);

// The text cut or blank-padded to 32 characters, sent as a text message of kind 1.
bool SendPaddedText(quint16 till, const KDMStruct& route, quint16 flag, const QString& text);

// Cents of a decimal amount, halves away from zero, worked on the decimal value so that
// -0.07 gives -7 and 0.285 gives 29.
qint32 AmountToCents(double amount);
// The same for an amount as text ("0.29" gives 29); `fallback` when it is not a number.
qint32 DecimalTextToCents(const QString& text, qint32 fallback = 0);

// Little-endian fields appended to a record.
inline void AppendU16(QByteArray& record, quint32 value)
{
    record += char(value & 0xFF);
    record += char((value >> 8) & 0xFF);
}
inline void AppendU32(QByteArray& record, quint32 value)
{
    AppendU16(record, value & 0xFFFF);
    AppendU16(record, value >> 16);
}
// An 8-bit text field: its first `width` bytes (up to a NUL), blank-padded.
QByteArray FixedText(const char* text, int capacity, int width);

} // namespace bv
