#pragma once
// The room interface's hook: a stored sale charged to a room or account hands the charge on
// (till, amount in hundredths, account). Unset while the site has no room interface.

#include <QtGlobal>
#include <functional>

namespace bv {

std::function<void(quint16 till, qint32 amount, quint32 account)>& RoomChargeHook();

} // namespace bv
