#pragma once
// The terminal dialogs follow the links while they are open: a refresh when terminals go on
// or off line, and the record of a terminal first seen on line.

#include <QtGlobal>
#include <functional>

class QObject;

namespace bv {

void ConnectTillLinks(QObject* owner, std::function<void()> refresh, std::function<void(quint16 till)> added);
void DisconnectTillLinks(QObject* owner);

} // namespace bv
