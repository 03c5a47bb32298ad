#pragma once
// The licence track of an age check, as the drink limit reads it.

#include <QByteArray>
#include <QSqlQuery>
#include <QVariantList>
#include <QDate>
#include <QString>

namespace bv {

struct TLicenceTrack {
    QString Issuer;
    QString LicenceNumber; // digits only, at most 14
    int ExpiryYear = 0, ExpiryMonth = 1;
    int BirthYear = 0, BirthMonth = 1, BirthDay = 1;
    // The first day of the expiry month (two-digit years are this century's) and the birth
    // date; invalid when the fields do not make a date.
    QDate Expiry() const;
    QDate Birth() const;
};
TLicenceTrack ReadLicenceTrack(const QByteArray& cardData);

// The local store connection the file-mode drink log and tips use ("Kestrum32DB").
QString PaymentsLocalStore();
void SetPaymentsLocalStore(const QString& connection);

// A connection of the calling thread to the local store (named `prefix` and the thread's id),
// removed with it; throws when the store cannot be opened.
class TLocalConnection {
public:
    explicit TLocalConnection(const QString& prefix = QStringLiteral("TADatabase"));
    ~TLocalConnection();
    TLocalConnection(const TLocalConnection&) = delete;
    TLocalConnection& operator=(const TLocalConnection&) = delete;
    // Runs a statement with its values bound; throws on failure.
    QSqlQuery Run(const QString& sql, const QVariantList& values);
    QString Name() const { return name_; }

private:
    QString name_;
};

} // namespace bv
