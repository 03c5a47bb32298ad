#include "links/site_link_parser.h"

#include <algorithm>
#include <cstring>

namespace bv {

int TSiteLinkParser::FixedBodyLength(quint8 type)
{
    switch (type) {
    case 4:
    case 5: return 5;
    case 6: return -1;
    case 7: return 17;
    case 8: return 25;
    case 11: return 2;
    default: return 0; // 0-3, 9, 10, 12-14 and 15 and above carry nothing
    }
}

void TSiteLinkParser::Reset()
{
    HeaderState = 0;
    BodyLength = 0;
    BodyCount = 0;
}

TSiteLinkParser::Step TSiteLinkParser::Feed(const quint8* data, int size, int& used)
{
    if (HeaderState == 0) {
        if (used >= size)
            return Step::NeedMore;
        RecvBuffer[0] = data[used++];
        HeaderState = 1;
        BodyCount = 0;
        BodyLength = std::max(0, FixedBodyLength(RecvBuffer[0]));
    }
    if (RecvBuffer[0] == 6) {
        // Both length bytes come before the body length is decided.
        while (HeaderState < 3) {
            if (used >= size)
                return Step::NeedMore;
            LengthBytes[HeaderState - 1] = data[used++];
            ++HeaderState;
        }
        const int declared = LengthBytes[0] | (LengthBytes[1] << 8);
        BodyLength = (declared == 0 ? 256 : declared) + 6;
    }
    if (BodyLength > kSiteLinkMaxBody)
        return Step::Oversize;
    if (BodyCount < BodyLength) {
        const int take = std::min(BodyLength - BodyCount, size - used);
        if (take > 0) {
            std::memcpy(RecvBuffer + 1 + BodyCount, data + used, take);
            used += take;
            BodyCount += take;
        }
        if (BodyCount < BodyLength)
            return Step::NeedMore;
    }
    return Step::Complete;
}

} // namespace bv
