#pragma once
// How a supplier takes orders electronically (its service type and the details of it, kept in
// tblSupplier.ServiceTypeDetails). The one reader and writer of the details, for the supplier
// dialog and the distributor links alike: every field quoted with its quote doubled inside, so
// separators and quotes survive, and the password enciphered under the database key.

#include <QString>

namespace bv {

class TSupplier;

enum TSupplierService { ssNone = 0, ssSysco = 1, ssCepos = 2 };

struct TSupplierSubmission {
    QString Username;
    QString Password;
    QString Address; // the service's URL, or the IP address
    QString Directory;
    bool operator==(const TSupplierSubmission&) const = default;
};

// The details of the supplier's service, the password deciphered (one still in clear read as
// it stands). Empty without a service.
TSupplierSubmission SupplierSubmissionDetails(const TSupplier& supplier);
// The details written for the supplier's service type (cleared for none). False, leaving the
// supplier as it was, when a password is given and the database key does not open.
bool SetSupplierSubmissionDetails(TSupplier& supplier, const TSupplierSubmission& details);
// The stored details as written for a service; the password as given (already enciphered).
QString FormatSupplierDetails(int serviceTypeID, const TSupplierSubmission& details);
TSupplierSubmission ParseSupplierDetails(int serviceTypeID, const QString& text);
// Every supplier whose password is still stored in clear rewritten enciphered; the count.
int EncipherClearSupplierPasswords();

} // namespace bv
