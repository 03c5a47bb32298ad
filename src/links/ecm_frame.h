#pragma once
// Wire records of the Ethernet terminal link: what a module sends (one type byte and a
// body), the frame the server sends, the registration record and the discovery records.

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstddef>

namespace bv {

#pragma pack(push, 1)
// Server to module: the frame header, followed by Length payload bytes.
struct EcmFrameHeader {
    quint8 Kind;    // 9 plain, 20 scrambled payload
    qint32 TillID;
    quint16 Length; // at most 256
};
static_assert(sizeof(EcmFrameHeader) == 7);

// Body of a registration (type 11: the first 43 bytes; type 18: all of it).
struct EcmRegistration {
    quint16 Version;        // hundredths
    quint32 ModuleID;
    char Name[16];
    quint8 Address[4];      // 0.0.0.0: DHCP
    quint8 SubnetMask[4];
    quint8 Gateway[4];
    quint8 HostAddress[4];
    quint8 HostAddress2[4];
    quint8 Broadcast;
    quint16 ScrambleKey;    // type 18 only
    quint8 SiteNumber;      // type 18 only, when the body is longer than 45 bytes
};
static_assert(sizeof(EcmRegistration) == 46);
static_assert(offsetof(EcmRegistration, Name) == 6);
static_assert(offsetof(EcmRegistration, HostAddress2) == 38);
static_assert(offsetof(EcmRegistration, Broadcast) == 42);
static_assert(offsetof(EcmRegistration, ScrambleKey) == 43);
static_assert(offsetof(EcmRegistration, SiteNumber) == 45);

// UDP discovery, module to server; further bytes are ignored.
struct EcmDiscoveryRequest {
    quint8 Kind;      // 14
    quint32 ModuleID;
};
static_assert(sizeof(EcmDiscoveryRequest) == 5);

// UDP discovery reply, server to module.
struct EcmDiscoveryReply {
    quint8 Kind;        // 15
    quint16 Port;       // of the Ethernet terminal listener
    quint8 Address[4];  // the server's IPv4 address, first octet first
    char Password[16];  // space-padded, scrambled with the discovery key
};
static_assert(sizeof(EcmDiscoveryReply) == 23);
#pragma pack(pop)

// Types of a module's messages.
enum EcmMessageType : quint8 {
    EcmDeviceUp = 4, EcmDeviceDown = 5, EcmMessage = 6, EcmFailure = 7, EcmRegister = 11,
    EcmSyncRequest = 13, EcmScrambledMessage = 19, EcmRegisterExtended = 18,
};

// Frame kinds the server sends, and the single sync byte.
constexpr quint8 EcmFramePlain = 9;
constexpr quint8 EcmFrameScrambled = 20;
constexpr quint8 EcmSyncByte = 10;
constexpr int EcmMaxBody = 300;
constexpr int EcmMaxPayload = 256;

// One message split off the front of what a module sent.
struct EcmInMessage {
    enum Status { Incomplete, Complete, Oversize } status = Incomplete;
    quint8 Type = 0;
    int BodyLength = 0;  // declared body length (for Oversize: the refused value)
    int Consumed = 0;    // bytes of the input it takes, type and length bytes included
    QByteArray Body;     // Complete only
};

// Looks at the front of `input` without changing it. Incomplete means wait for the next
// data event: a missing length byte or a short body is never guessed at.
EcmInMessage SplitEcmMessage(const QByteArray& input);

// Reads a registration body. Type 11 takes its 43 bytes; type 18 needs at least the 45
// bytes up to the scramble key. False (with the reason) for a body shorter than that.
bool ReadRegistration(quint8 type, const QByteArray& body, EcmRegistration& out, QString& why);

// The 7 + L byte frame for a till message, payload as given (the caller scrambles kind 20).
QByteArray BuildEcmFrame(quint8 kind, qint32 tillId, const char* payload, int length);

} // namespace bv
