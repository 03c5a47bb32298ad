#pragma once
// The data-access module's functions as the sale import calls them: each bound by name
// once (a missing one is logged once, on its first use), each result read by the module's
// convention (0 success; any other number a failure whose text is logged).

#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace bv {

struct SaleImportState;

// True for 0; otherwise logs the module's text ("ResultMessage"), or the number when the
// text cannot be asked for, and gives false.
bool CallResultMessage(qint32 result);
// CallResultMessage of the module's last result; false when "ResultID" is missing.
bool CallResultID();

bool CallMovementXMLAdd(const QString& packet);
bool CallCashCountOpen(qint32 till, double dateTime, bool temporary);
bool CallCashCountAddMedia(qint32 media, double amount);
bool CallCashCountAddClerk(qint32 clerk);
bool CallCashCountClose();
void CallPerformEODWastage(qint32 terminal, qint32 clerk, double dateTime);
// The sale record of an ordinary sale, built from the import state, submitted with its
// tag-band history rows; true when the module stored it.
bool CallSubmitSale_3(const SaleImportState& state);
// Closes a terminal-update request: `done` 1 when the update was made, 0 when not.
void FinishUpdateRequest(qint32 requestId, quint8 done);

} // namespace bv
