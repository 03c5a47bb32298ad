#pragma once
// Database mode: the ride and token tickets of the tag table. A ticket enquiry (14) answers with
// a line of text; a redemption (64511) or return (64510) changes the balance in one statement
// with the redemption sale, in one transaction, so two tills redeeming the last ride get one
// approval. Unlimited rides record the sale and leave the balance alone.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace bv {

class TDatabaseDirector;

struct TTicketRequest {
    int Operation = 14;   // 14 enquiry, 64510 return, 64511 redemption
    quint32 Number = 0;   // the ticket's tag number
    quint16 Till = 0;     // the till's logical id
    qint32 Clerk = 0;     // the clerk's logical id (redemption sales)
    QDateTime Now;
};

struct TTicketResult {
    QString Text;        // the ticket line; empty: nothing to send
    QStringList Log;
};

bool IsTicketOperation(int operation);
TTicketResult RunTicketStep(TDatabaseDirector& db, const TTicketRequest& request);

} // namespace bv
