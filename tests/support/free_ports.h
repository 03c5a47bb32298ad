#pragma once
// Ports for a program under test to listen on.

#include <QtGlobal>

namespace bv::test {

// A port below the kernel's ephemeral range, so a socket another test binds to port 0
// cannot take it between this probe and the program's listen.
quint16 FreeTcpPort();
quint16 FreeUdpPort();

} // namespace bv::test
