#pragma once
// What the sale import asks of the business objects and of the subsystems above sale
// intake, registered at start-up. Look-ups that are not registered give the answer a
// missing object gives (no till, no key, a base quantity of 1); actions that are not
// registered are logged as not handled, and a finishing step that is not registered keeps
// the sale in its buffer (the till sends it again later).

#include "intake/sale_import_requests.h"
#include "intake/sale_import_state.h"
#include "intake/sale_import_tagbands.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace bv {

// The terminal's till object as the import uses it.
struct TImportTill {
    bool Loaded = false;
    quint16 LocationId = 0; // logical id of the till's location, 0 for none
    qint32 KitchenMode = 0; // 0 off, 1 on, 2 automatic
    qint32 JournalMode = 0;
};

class ISaleImportObjects {
public:
    virtual ~ISaleImportObjects() = default;
    virtual TImportTill LoadTill(quint16 terminal) = 0;
    // The stock ('S') or transfer ('T') unit's base quantity of a stock item; 0 when the
    // item does not load or holds none.
    virtual double UnitBaseQty(qint32 stockId, char letter) = 0;
    // The `Data` of the till keypad's key with this logical id; nothing when there is no
    // keypad or key.
    virtual std::optional<qint32> KeypadKeyData(quint16 terminal, qint32 logicalKey) = 0;
    // The clerk number with the location's department prefix (clerk numbers qualified by
    // department); `rawClerk` receives the number before the prefix.
    virtual qint32 DepartmentClerk(quint16 terminal, quint32& rawClerk, quint16 clerk) = 0;
    // An option of the organisation the till's location belongs to, as text; empty when none.
    virtual QString OrganisationOption(quint16 terminal, qint32 option) = 0;
    // True when the sale's location (its logical id; 0 for the till's own) caters suites: a
    // sale with a suite, a customer and a table there is the suite's, not submitted here.
    virtual bool IsSuiteCateringLocation(quint16 terminal, quint16 location) = 0;
    // The tag band whose description is exactly `tag`, made ("New Tag") when there is none;
    // its ID, or nothing when it cannot be stored.
    virtual std::optional<qint32> TagBandRow(const QString& tag, const QDateTime& when) = 0;
};

void SetSaleImportObjects(ISaleImportObjects* objects);
ISaleImportObjects* SaleImportObjects();

// A till's request started by a sale entry, handed on with copies of its values.
struct TImportRequest {
    quint16 Terminal = 0;
    quint16 SaleId = 0;
    quint16 Code = 0;      // member request code, 19792 tag number request
    qint32 Value = 0;      // request value, member or tag number
    qint32 Counter = 0;    // tag number requests of the sale so far
    qint32 Quantity = 0;
    qint32 Clerk = 0;
    QByteArray Text;       // payment request, event-order, barcode or label text
    qint32 Plu = 0;
    quint16 Location = 0;
    qint32 Amount = 0;     // hundredths
};

// Actions of later subsystems; each unset one logs "Sale import: <what> not handled".
struct TSaleImportActions {
    std::function<void(const TImportRequest&)> MemberRequest;   // 0xFBFE/0xFBFF, tag numbers, follow-up
    // A payment request text: true when the card subsystem started it.
    std::function<bool(const TPaymentRequest&)> PaymentRequest;
    // A tag-band command: the band's black-list row (exact tag) made or changed by the
    // rule; its ID, or nothing when it cannot be stored.
    std::function<std::optional<qint32>(const TTagBandCommandRule&, const QString& tag, const QDateTime& when)>
        TagBandCommand;
    std::function<void(const TImportRequest&)> CountDown;       // count-down of a product at a location
    std::function<void(const TImportRequest&)> LearnBarcode;    // kind 52 texts
    std::function<void(const TImportRequest&)> PrintLabels;     // kind 56 texts
    std::function<void(quint16 terminal)> ModeRefresh;          // the kitchen option to an on-line till
    // The kitchen monitor's copy of a block (terminal, body, last block, table number).
    std::function<void(quint16, const QByteArray&, bool, quint32)> KitchenMonitor;
    // Finishing steps of the kinds sale intake does not own; the result is the import's.
    std::function<bool(const SaleImportState&)> SuiteOrder;  // kinds 20, 22
    // A suite order request of kind 20 or 22: true when the suites subsystem took it.
    std::function<bool(const TSuiteOrderRequest&)> SuiteOrderRequest;
    std::function<bool(const SaleImportState&)> CashDrop;    // kind 51
    std::function<bool(const SaleImportState&)> CountDowns;  // kind 53
};
TSaleImportActions& SaleImportActions();

// Logs "Sale import: <what> not handled, terminal <t>, sale id <s>".
void LogImportNotHandled(const QString& what, quint16 terminal, quint16 saleId);

} // namespace bv
