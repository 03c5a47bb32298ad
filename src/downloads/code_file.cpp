#include "downloads/code_file.h"

#include "core/record_layouts.h"
#include "core/terminal_records.h"
#include "downloads/send_path.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <climits>

namespace bv {

namespace {

bool IsPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char(':'));
}

} // namespace

bool SendTerminalCodeFile(TRecordSender& out, TillStruct& record, const QString& firmwareFolder, quint8 portKind,
                          QStringList& log)
{
    TCodeFileInput in;
    in.FileName = QString::fromLatin1(record.CodeFile, qsizetype(qstrnlen(record.CodeFile, sizeof record.CodeFile)));
    in.FirmwareFolder = firmwareFolder;
    in.TerminalType = record.Type;
    in.Version = record.Version;
    in.PortKind = portKind;
    if (!SendCodeFileBlocks(out, 1, in, log))
        return false;
    record.Version = 0;
    record.Revision = 0;
    return true;
}

QString FirmwareFolder()
{
    return ProgramFile(QStringLiteral("Firmware"));
}

bool SendCodeUpgradeStart(TRecordSender& out, qint32 type)
{
    return out.Closing(type, 10000, QByteArray("!\0\0\xA5\xA5\0", 6), 1);
}

bool SendCodeFileBlocks(TRecordSender& out, qint32 type, const TCodeFileInput& in, QStringList& log)
{
    if (!IsPlainName(in.FileName)) {
        log << QStringLiteral("Code file refused: \"%1\" is not a file name of the firmware folder").arg(in.FileName);
        return false;
    }
    const int blockSize = in.PortKind == 2 || in.PortKind == 5 ? 100 : 200;
    const bool old = in.Version >= 1 && in.Version <= 585 && !IsSerialDisplayType(in.TerminalType);
    const bool longHeader = in.Version > 702 || in.TerminalType == 28;
    QFile file(QDir(in.FirmwareFolder).filePath(in.FileName));
    if (!file.open(QIODevice::ReadOnly)) {
        log << QStringLiteral("Unable to open RAM file %1").arg(in.FileName);
        return false;
    }
    const qint64 size = file.size();
    const qint64 blocks = size / blockSize + 1;
    if (blocks > 0xFFFF) {
        log << QStringLiteral("Code file %1 refused: %2 bytes make %3 blocks, more than a header can count")
                   .arg(in.FileName)
                   .arg(size)
                   .arg(blocks);
        return false;
    }
    qint32 counter = 0;
    QByteArray last(3, '\0');
    if (!old) {
        QByteArray header("p_\x01", 3);
        if (longHeader) {
            header += char(blocks & 0xFF);
            header += char((blocks >> 8) & 0xFF);
        }
        if (!out.Counted(type, counter, header, 1))
            return false;
    }
    for (quint32 n = 0; file.pos() < size; ++n) {
        const QByteArray data = file.read(std::min<qint64>(blockSize, size - file.pos()));
        if (data.isEmpty()) {
            log << QStringLiteral("Unable to open RAM file %1").arg(in.FileName);
            return false;
        }
        QByteArray block;
        if (old) {
            block = QByteArray(1, char(0xA3)) + data;
        } else {
            block = QByteArray(1, '#') + char(n & 0xFF) + char((n >> 8) & 0xFF) + data;
        }
        if (!out.Counted(type, counter, block, 1))
            return false;
        last = block.left(3);
    }
    out.Closing(type, 0, QByteArray(1, char(0x40)) + last.mid(1, 2).leftJustified(2, '\0') + "\xA5\xA5", 1);
    log << QStringLiteral("Code file %1 sent: %2 bytes, terminal version %3").arg(in.FileName).arg(size).arg(in.Version);
    return true;
}

} // namespace bv
