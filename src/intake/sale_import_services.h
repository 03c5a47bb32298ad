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

// The provider in the service registry, or null.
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

// What the import hands to the folders that own it, each an interface in the service
// registry; a missing one logs "Sale import: <what> not handled". They run in the main thread.

// Till requests: member and tag number requests (0xFBFE/0xFBFF), the member balance follow-up.
class IImportMemberRequests {
public:
    virtual ~IImportMemberRequests() = default;
    virtual void MemberRequest(const TImportRequest& request) = 0;
};

// Payments: a payment request text; true when the card subsystem started it.
class IImportPaymentRequests {
public:
    virtual ~IImportPaymentRequests() = default;
    virtual bool PaymentRequest(const TPaymentRequest& request) = 0;
};

// Tag bands: the band's black-list row (exact tag) made or changed by the rule; its ID, or
// nothing when it cannot be stored.
class ITagBandCommands {
public:
    virtual ~ITagBandCommands() = default;
    virtual std::optional<qint32> TagBandCommand(const TTagBandCommandRule& rule, const QString& tag,
                                                 const QDateTime& when) = 0;
};

// Stock count-downs: one product at a location, and the finishing step of kind 53.
class IStockCountDowns {
public:
    virtual ~IStockCountDowns() = default;
    virtual void CountDown(const TImportRequest& request) = 0;
    virtual bool CountDowns(const SaleImportState& s) = 0;
};

// Barcode learning (kind 52 texts).
class IBarcodeLearning {
public:
    virtual ~IBarcodeLearning() = default;
    virtual void LearnBarcode(const TImportRequest& request) = 0;
};

// Shelf labels (kind 56 texts).
class ILabelPrinting {
public:
    virtual ~ILabelPrinting() = default;
    virtual void PrintLabels(const TImportRequest& request) = 0;
};

// Suites: the finishing step of kinds 20 and 22, and the suite order request it makes
// (true when the suites subsystem took it).
class ISuiteOrderSales {
public:
    virtual ~ISuiteOrderSales() = default;
    virtual bool SuiteOrder(const SaleImportState& s) = 0;
};
class ISuiteOrderRequests {
public:
    virtual ~ISuiteOrderRequests() = default;
    virtual bool SuiteOrderRequest(const TSuiteOrderRequest& request) = 0;
};

// Cash room: a till report reset (kind 51) with its cash drop.
class ICashDrops {
public:
    virtual ~ICashDrops() = default;
    virtual bool CashDrop(const SaleImportState& s) = 0;
};

// Logs "Sale import: <what> not handled, terminal <t>, sale id <s>".
void LogImportNotHandled(const QString& what, quint16 terminal, quint16 saleId);

} // namespace bv
