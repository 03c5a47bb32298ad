#pragma once
// The database part of the application manager's start: the "GLOBAL" connection, the
// database version, the workstation identity. TApplicationManager::Run runs it, then the logon.

namespace bv {

class TApplicationManager;

// Makes AppMgr's data-source director ("GLOBAL" from the settings) and gateway when missing,
// then the gateway's InitialiseConnection. False when the database cannot be used.
bool RunApplication(TApplicationManager& app);

// Installs RunApplication as the start of TApplicationManager::Run; idempotent.
void InstallApplicationStart();

} // namespace bv
