#pragma once
// Small helpers of the payment code: the day-first date texts of the older layer's lines and
// the organisation a requesting till belongs to. Texts from a till or an outside module are
// cut to their printable characters with StripNonPrintable (intake/loyalty_lines.h).

#include <QDateTime>
#include <QString>
#include <memory>

namespace bv {

class TOrganization;
class TTill;

// "05.03.2026 14:07:09": the seconds never rounded up.
QString FormatDateTimeText(const QDateTime& when);
// "05.03.2026".
QString FormatDateText(const QDateTime& when);

// The organisation of the till's location's department; null when any link is missing or a
// load fails. `slot` holds the till: made and loaded on the first call, reused after.
std::unique_ptr<TOrganization> FindTillOrganization(quint16 till, std::unique_ptr<TTill>& slot);

// Sites whose numbers run per department (system option 311 "Y") put the department of the
// till's location in front: department * 1000 + number mod 1000. A number ending in 000, a
// till, location or department that does not load, or a failed load leave it as it was.
qint32 SetLocationDepartmentNumber(quint16 till, qint32 number);

} // namespace bv
