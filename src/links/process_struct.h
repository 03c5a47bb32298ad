#pragma once
// One message received from a till, as every link hands it over. The layout is fixed:
// the screen-mirror link sends the leading bytes as they lie, and request threads get
// the 279 bytes from TillID on as one block.

#include <QString>
#include <cstddef>
#include <cstdint>

namespace bv {

// The remote address of a TCP connection, interned so the record stays a plain block of
// bytes that any thread may copy. 0 is the empty address (serial links).
class TPeerAddr {
public:
    TPeerAddr() = default;
    TPeerAddr(const QString& address); // NOLINT: used like the text it stands for
    QString ToString() const;
    bool IsEmpty() const { return id_ == 0; }
    bool operator==(const TPeerAddr& other) const { return id_ == other.id_; }

private:
    quint32 id_ = 0;
};

constexpr int kProcessMsgSize = 275;   // bytes `Msg` holds
constexpr int kRequestBlockSize = 279; // TillID and Msg

#pragma pack(push, 1)
struct Process_Struct {
    qint32 Length = 0;
    qint32 PortNum = 0;
    quint8 SocketNum = 0;
    qint32 TillID = 0;
    quint8 Msg[kProcessMsgSize] = {};
    TPeerAddr PeerAddr;
    qint32 SiteID = 0;

    quint16 Terminal() const { return static_cast<quint16>(TillID & 0xFFFF); }
    quint16 Word(int at) const { return static_cast<quint16>(Msg[at] | (Msg[at + 1] << 8)); }
    // The request block: TillID followed by Msg.
    const quint8* RequestBlock() const { return reinterpret_cast<const quint8*>(&TillID); }
    quint8* RequestBlock() { return reinterpret_cast<quint8*>(&TillID); }
};
#pragma pack(pop)

static_assert(sizeof(TPeerAddr) == 4);
static_assert(sizeof(Process_Struct) == 296);
static_assert(offsetof(Process_Struct, PortNum) == 4);
static_assert(offsetof(Process_Struct, SocketNum) == 8);
static_assert(offsetof(Process_Struct, TillID) == 9);
static_assert(offsetof(Process_Struct, Msg) == 13);
static_assert(offsetof(Process_Struct, PeerAddr) == 288);
static_assert(offsetof(Process_Struct, SiteID) == 292);

} // namespace bv
