#pragma once
// What the communications dialog sends to or runs for an Ethernet module: the programming
// message, the firmware load through the system's tftp client, and the checks of what a user
// types for a module (addresses, time offsets, the firmware file).

#include "core/texts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace bv {

struct EcmSettings;

// What a grid row holds of a module for its programming message.
struct TEcmProgramValues {
    QString Name;
    bool DHCP = false;
    QString Current, Subnet, Gateway, Host, SecondaryHost;
    bool Broadcast = false;
    QString Password;
};

inline constexpr int kEcmProgramMessageSize = 54;

// 12, name[16], fixed address (0.0.0.0 with DHCP), mask, gateway, host, second host,
// broadcast, password[16] lower-cased and scrambled with the discovery key and constants.
QByteArray BuildEcmProgramMessage(const TEcmProgramValues& values, const EcmSettings& settings);

// Four numbers read from an address text, each kept as its low byte; a part that does not
// read leaves it and the rest 0.
void ReadAddressParts(const QString& text, quint8 (&octets)[4]);
// Exactly four numbers 0-255 joined by dots.
bool IsValidAddressText(const QString& text);

// The firmware file a user chose: a readable regular file of at most this many bytes.
inline constexpr qint64 kMaxUpgradeFileSize = 16 * 1024 * 1024;
bool CheckUpgradeFile(const QString& path, QString* why = nullptr);

// Starts "tftp" (binary, put) for the module at `address` with the file; the address and the
// path are separate arguments and no shell is run. Logs "Sent ECM Code upgrade" or "Failed ECM
// Code upgrade", and the client's exit when it ends. False when it did not start.
bool StartModuleCodeUpgrade(const QString& address, const QString& path);
// The client and its arguments for an address and a file (what StartModuleCodeUpgrade runs).
QStringList TftpArguments(const QString& address, const QString& path);

// Whether an address text is one of this machine's own addresses.
bool IsOwnAddress(const QString& address);

} // namespace bv
