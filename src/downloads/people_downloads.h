#pragma once
// The clerk download (kind 12), the member download (kind 11) and the tag-band black list
// (kind 4): 28-byte entries in 'a' messages, closed by 'R'. Their inputs are copied on
// the main thread; the clerks and tag bands are read from the local store on the worker.

#include "core/record_layouts.h"
#include "downloads/record_helpers.h"
#include "intake/sale_text.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <unordered_set>
#include <vector>

namespace bv {

class TRecordSender;

// What a download of people ends with.
enum class TPeopleResult { Sent, NothingToSend, Failed };

// The 100-entry id lists of a terminal record (-1 first: all; 0 ends; -2 sent).
// A listed id is marked sent.
bool IsIdListed(qint32 id, void* list);
bool HasPendingIds(const void* list);

struct TClerkRow {
    qint32 ID = 0;
    QByteArray Name;
    qint32 Type = 0;
    qint32 Password = 0;
};

// One 'a' message of 28-byte entries being filled.
struct TEntryBuffer {
    QByteArray Record; // header and entries
    int Count = 0;
    void Start(quint8 subtype) { Record = QByteArray("a") + char(subtype); Count = 0; }
};

// Appends a clerk entry; when the buffer holds `perMessage` entries it is sent (and
// emptied). False only when that send was refused; the download then ends.
bool PackClerkEntry(TRecordSender& out, TEntryBuffer& buffer, const TClerkRow& clerk, quint32 typeValue,
                    qint32& counter, int perMessage);

struct TClerkInput {
    TillStruct Record{};
    AreaStruct Location{};
    QHash<int, quint32> TypeValues; // clerk type -> the value the terminal gets
    bool NoResetTills = false;
    bool Database = false;
    TPortLimit Port;
    QString LocalStore;
};
TPeopleResult SendClerkUpdate(TRecordSender& out, TClerkInput in, QStringList& log);
// File mode: the clerk-type values of the clerk-type table.
QHash<int, quint32> FileClerkTypeValues();

// Member entries. A member number 0, or a made-up record (id 0) before version 601, is not packed.
void PackMemberEntry(TEntryBuffer& buffer, const CustomerStruct& customer, quint16 version, bool marker,
                     bool database);
void PackMemberEntryByType(TEntryBuffer& buffer, const CustomerStruct& customer, bool classKey, quint16 version,
                           int terminalType, const PriceLevelList& levels, const AreaStruct& location,
                           bool memberType, bool marker);
// The price key of a loyalty entry (bytes 20-23).
QByteArray MemberPriceKey(const CustomerStruct& customer, bool classKey, quint16 version, int terminalType,
                          const PriceLevelList& levels, const AreaStruct& location, bool memberType);

using TCustomerSnapshot = std::vector<CustomerStruct>;

struct TMemberInput {
    TillStruct Record{};
    AreaStruct Location{};
    PriceLevelList PriceLevels{};
    quint8 SettingsMemberMode = 0; // settings byte 3848
    std::shared_ptr<const TCustomerSnapshot> Customers; // table order, id not 0
    bool NoResetTills = false;
    bool Database = false;
    TPortLimit Port;
};
TPeopleResult SendMemberUpdate(TRecordSender& out, const TMemberInput& in);
// File mode: the customer table's records in use, in table order. The previous snapshot is
// given back while the table still holds the same records, so jobs share one copy.
std::shared_ptr<const TCustomerSnapshot> FileCustomers(std::shared_ptr<const TCustomerSnapshot> previous = {});

struct TBlackListInput {
    QString LocalStore;
    std::shared_ptr<const TCustomerSnapshot> Customers; // their card numbers are not tag numbers
    TPortLimit Port;
};
// The tag number of a tag description: its last 8 characters as hexadecimal, modulo 10^9.
quint32 TagBandNumber(const QString& description);
// The black-listed tag bands from a list of descriptions.
TPeopleResult SendTagBandBlackList(TRecordSender& out, const QStringList& descriptions,
                                   const std::unordered_set<quint32>& customers, const TPortLimit& port);
TPeopleResult SendTagBandBlackList(TRecordSender& out, const TBlackListInput& in, QStringList& log);

} // namespace bv
