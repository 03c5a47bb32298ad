#pragma once
// The code file download: a terminal's program code, started with '!', sent in blocks
// ('#' numbered, or 0xA3 for older terminals) after a 'p' '_' header, closed with 0x40.
// Only a plain file name inside the program's firmware folder is sent.

#include <QString>
#include <QStringList>

namespace bv {

class TRecordSender;
struct TillStruct;

struct TCodeFileInput {
    QString FileName;       // the terminal record's code file
    QString FirmwareFolder; // where code files live
    int TerminalType = 0;
    quint16 Version = 0; // the terminal's recorded version, low 16 bits
    quint8 PortKind = 0; // the COM port's kind: 2 and 5 take 100-byte blocks
};

// The start message ('!' .. A5 A5 00) with count 10000, priority 1.
bool SendCodeUpgradeStart(TRecordSender& out, qint32 type);
// The header, the blocks and the end message; false (nothing more sent) when a message is
// refused or the file cannot be read. Lines for the activity log go to `log`.
bool SendCodeFileBlocks(TRecordSender& out, qint32 type, const TCodeFileInput& in, QStringList& log);

// The terminal record's code file with its version's form; on success the record's version
// is cleared (the caller stores it and, in database mode, reports it).
bool SendTerminalCodeFile(TRecordSender& out, TillStruct& record, const QString& firmwareFolder, quint8 portKind,
                          QStringList& log);

// The program's firmware folder ("Firmware" in the program folder).
QString FirmwareFolder();

} // namespace bv
