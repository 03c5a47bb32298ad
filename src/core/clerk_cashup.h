#pragma once
// The consolidated cash-up report of a clerk as the tills' report queries ask for it (service
// registry; the data-access folder's module provides it in database mode).

#include <QDateTime>
#include <QStringList>

namespace bv {

class IClerkCashupReport {
public:
    virtual ~IClerkCashupReport() = default;
    // The report's receipt lines into `lines`; false when the report could not be made.
    virtual bool RunClerkCashupReport(int requestingClerk, int clerk, int till, const QDateTime& when,
                                      QStringList& lines) = 0;
};

} // namespace bv
