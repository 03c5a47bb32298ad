#pragma once
// The distributor's EDI exchange (purchase orders out, price catalogues in, over FTP). Both
// exchanges are empty; the helpers for the FTP address and fixed-width fields are real.

#include <QString>

namespace bv {

// The parts of an FTP address; Port -68 when none is given or it is not a number.
struct cURLParseData {
    QString User;
    QString Password; // never logged or shown
    QString Host;
    QString Path;
    int Port = -68;
};

class TSyscoInterfaceManager {
public:
    static constexpr int NoPort = -68;
    // No exchange with a distributor is set up: says so and sends nothing (false), so the order is
    // never noted or marked as submitted.
    bool Send_PO_EDI850(int purchaseOrderID);
    void Retreive_DEL_EDI832() {}
    static cURLParseData ParseFTP_URL(const QString& address);
    static QString PadRight(const QString& text, int width);
};

// The program's one instance, made on first use.
TSyscoInterfaceManager& SyscoInterfaceManager();

} // namespace bv
