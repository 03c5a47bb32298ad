#pragma once
// Framing of the site link, peer to server: one type byte, then a body whose length the
// type fixes (type 6 carries its own). The parser keeps the state of one connection's
// message being received, so bytes may arrive in any pieces.

#include <QtGlobal>

namespace bv {

constexpr int kSiteLinkMaxBody = 300;

class TSiteLinkParser {
public:
    enum class Step {
        NeedMore, // every byte given was taken; the message is not complete
        Complete, // a whole message is in RecvBuffer; call Reset() once acted on
        Oversize, // the declared body is above 300 bytes: the connection must go
    };

    // Takes bytes from data[used..size) until a message completes or the bytes run out;
    // advances `used` past what it took.
    Step Feed(const quint8* data, int size, int& used);
    void Reset();

    quint8 Type() const { return RecvBuffer[0]; }
    // Bytes of the message being received taken so far (type, length and body bytes).
    int Taken() const { return HeaderState == 0 ? 0 : HeaderState + BodyCount; }
    const quint8* Body() const { return RecvBuffer + 1; }

    // Body bytes a type carries; -1 for type 6, whose length follows the type byte.
    static int FixedBodyLength(quint8 type);

    quint8 RecvBuffer[1 + kSiteLinkMaxBody + 100] = {}; // type byte, then the body
    int HeaderState = 0; // 0 waiting for a type byte; 1 type read; type 6: 1 + length bytes read
    int BodyLength = 0;  // wide enough for a declared 65535 + 6
    int BodyCount = 0;
    quint8 LengthBytes[2] = {};
};

} // namespace bv
