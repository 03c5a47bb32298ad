#pragma once
// The local store's tables the till handlers write in file mode: table backups, cash tips
// and takings (the store's schema makes them), every value bound.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace bv {

class TLocalTables {
public:
    explicit TLocalTables(QString connection) : connection_(std::move(connection)) {}

    // Deletes the rows of one profile of a till; false on a database error (logged).
    bool DeleteTableBackup(qint32 till, int profile);
    bool InsertTableBackup(const QDateTime& when, qint32 till, int order, int profile, const QByteArray& message);
    // Amounts in currency units, stored in whole hundredths; a till's cash tip is a declared
    // tip (TipType 1), as the cash-up and the clock-out report read it.
    bool InsertCashTip(const QDateTime& when, quint16 till, quint16 location, qint32 clerk, double amount);
    bool InsertTakings(const QDateTime& when, quint16 till, quint16 location, qint32 clerk, double amount);

private:
    bool Run(const QString& sql, const QVariantList& values);
    bool StoreOpen() const;
    QString connection_;
};

// An amount a clerk typed at the till: a decimal number above 0; false when it is not one.
bool ParseTillAmount(const QByteArray& text, double& amount);

} // namespace bv

#include "links/link_services.h"

namespace bv {

// File mode: cash tips and takings entered at a till, stored in the local store.
class TLocalTipsTakings : public ITipsTakings {
public:
    explicit TLocalTipsTakings(QString connection) : tables_(std::move(connection)) {}
    bool SaveTipsFromTill(quint16 locationID, quint16 till, qint32 clerk, const QByteArray& amount) override;
    bool SaveTakingsFromTill(quint16 locationID, quint16 till, qint32 clerk, const QByteArray& amount) override;

private:
    TLocalTables tables_;
};

} // namespace bv
