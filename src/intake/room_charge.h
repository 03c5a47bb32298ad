#pragma once
// The room interface (the payments' module provides it): a stored sale charged to a room or
// account hands the charge on. Not provided, or not running, while the site has no room interface.

#include <QtGlobal>

namespace bv {

class IRoomCharges {
public:
    virtual ~IRoomCharges() = default;
    // Till, amount in hundredths, account; any thread.
    virtual void Charge(quint16 till, qint32 amount, quint32 account) = 0;
};

} // namespace bv
