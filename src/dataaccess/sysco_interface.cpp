#include "dataaccess/sysco_interface.h"

#include "core/activity_log.h"

#include "dataaccess/fixed_text.h"

namespace bv {

cURLParseData TSyscoInterfaceManager::ParseFTP_URL(const QString& address)
{
    cURLParseData data;
    QString rest = address;
    if (rest.left(6).toLower() == QLatin1String("ftp://"))
        rest = rest.mid(6);
    const int at = rest.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        const int colon = rest.indexOf(QLatin1Char(':'));
        if (colon >= 0 && colon < at) {
            data.User = rest.left(colon);
            data.Password = rest.mid(colon + 1, at - colon - 1);
        }
        rest = rest.mid(at + 1);
    }
    const int slash = rest.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        data.Path = rest.mid(slash + 1);
        rest = rest.left(slash);
    }
    const int colon = rest.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        data.Host = rest.left(colon);
        bool ok = false;
        const int port = rest.mid(colon + 1).toInt(&ok);
        data.Port = ok ? port : NoPort;
    } else {
        data.Host = rest;
    }
    return data;
}

QString TSyscoInterfaceManager::PadRight(const QString& text, int width) { return bv::PadRight(text, width); }

bool TSyscoInterfaceManager::Send_PO_EDI850(int purchaseOrderID)
{
    LogActivity(QStringLiteral("No handler for the distributor's electronic order exchange: purchase order %1 was not submitted")
                    .arg(purchaseOrderID),
                {.Show = true});
    return false;
}

TSyscoInterfaceManager& SyscoInterfaceManager()
{
    static TSyscoInterfaceManager manager;
    return manager;
}

} // namespace bv
