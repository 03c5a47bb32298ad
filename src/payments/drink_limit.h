#pragma once
// The licence track of an age check, as the drink limit reads it.

#include <QByteArray>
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

} // namespace bv
