#include "setup/ecm_commands.h"

#include "core/activity_log.h"
#include "links/byte_scrambler.h"
#include "links/ecm_settings.h"
#include "platform/text8.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QRegularExpression>
#include <cstring>

namespace bv {

void ReadAddressParts(const QString& text, quint8 (&o)[4])
{
    std::memset(o, 0, 4);
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    for (int i = 0; i < 4 && i < parts.size(); ++i) {
        bool ok = false;
        const uint v = parts[i].toUInt(&ok);
        if (!ok)
            return;
        o[i] = quint8(v & 0xFF);
    }
}

bool IsValidAddressText(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    for (int i = 1; i <= 4; ++i)
        if (m.captured(i).toInt() > 255)
            return false;
    return true;
}

QByteArray BuildEcmProgramMessage(const TEcmProgramValues& v, const EcmSettings& settings)
{
    QByteArray m(kEcmProgramMessageSize, '\0');
    char* p = m.data();
    p[0] = 12;
    const QByteArray name = ToWin1252(v.Name).left(16);
    std::memcpy(p + 1, name.constData(), size_t(name.size()));
    quint8 o[4];
    const auto put = [&](int at, const QString& text) {
        ReadAddressParts(text, o);
        std::memcpy(p + at, o, 4);
    };
    put(17, v.DHCP ? QStringLiteral("0.0.0.0") : v.Current);
    put(21, v.Subnet);
    put(25, v.Gateway);
    put(29, v.Host);
    put(33, v.SecondaryHost);
    p[37] = v.Broadcast ? 1 : 0;
    const QByteArray password = ToWin1252(v.Password.toLower()).left(16);
    std::memcpy(p + 38, password.constData(), size_t(password.size()));
    ScrambleBuffer(p + 38, 16, settings.DiscoveryKey, settings.ScrambleC1, settings.ScrambleC2);
    return m;
}

bool CheckUpgradeFile(const QString& path, QString* why)
{
    const QFileInfo info(path);
    QString reason;
    if (path.isEmpty() || !info.exists())
        reason = QStringLiteral("the file does not exist");
    else if (!info.isFile())
        reason = QStringLiteral("it is not a regular file");
    else if (!info.isReadable())
        reason = QStringLiteral("it cannot be read");
    else if (info.size() > kMaxUpgradeFileSize)
        reason = QStringLiteral("it is larger than %1 bytes").arg(kMaxUpgradeFileSize);
    if (why)
        *why = reason;
    return reason.isEmpty();
}

QStringList TftpArguments(const QString& address, const QString& path)
{
    // Binary mode, then a put of the file to the module; each an argument of its own.
    return {QStringLiteral("-m"), QStringLiteral("binary"), address, QStringLiteral("-c"), QStringLiteral("put"), path};
}

bool StartModuleCodeUpgrade(const QString& address, const QString& path)
{
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(process, &QProcess::finished, process, [process, address](int code, QProcess::ExitStatus status) {
        const QString output = QString::fromLocal8Bit(process->readAll()).trimmed();
        LogActivity(QStringLiteral("ECM Code upgrade of %1: tftp %2 %3%4")
                        .arg(address,
                             status == QProcess::NormalExit ? QStringLiteral("ended with") : QStringLiteral("crashed,"),
                             QString::number(code), output.isEmpty() ? QString() : QStringLiteral(": ") + output.left(200)),
                    TLogFlags{.Show = true});
        process->deleteLater();
    });
    process->start(QStringLiteral("tftp"), TftpArguments(address, path));
    const bool started = process->waitForStarted(5000);
    LogActivity(started ? QStringLiteral("Sent ECM Code upgrade") : QStringLiteral("Failed ECM Code upgrade"),
                TLogFlags{.Show = true});
    if (!started)
        process->deleteLater();
    return started;
}

bool IsOwnAddress(const QString& address)
{
    const QHostAddress wanted(address.trimmed());
    if (wanted.isNull())
        return false;
    for (const QHostAddress& own : QNetworkInterface::allAddresses())
        if (own.isEqual(wanted, QHostAddress::ConvertV4MappedToIPv4))
            return true;
    return false;
}

} // namespace bv
