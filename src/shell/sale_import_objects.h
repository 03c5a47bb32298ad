#pragma once
// Database mode: what the sale import asks of the business objects (the till, its location's
// organisation, stock units, keypad keys, tag bands), answered from the objects.

#include "intake/sale_import_services.h"

namespace bv {

class TSaleImportObjects final : public ISaleImportObjects {
public:
    TImportTill LoadTill(quint16 terminal) override;
    double UnitBaseQty(qint32 stockId, char letter) override;
    std::optional<qint32> KeypadKeyData(quint16 terminal, qint32 logicalKey) override;
    qint32 DepartmentClerk(quint16 terminal, quint32& rawClerk, quint16 clerk) override;
    QString OrganisationOption(quint16 terminal, qint32 option) override;
    bool IsSuiteCateringLocation(quint16 terminal, quint16 location) override;
    std::optional<qint32> TagBandRow(const QString& tag, const QDateTime& when) override;
};

} // namespace bv
