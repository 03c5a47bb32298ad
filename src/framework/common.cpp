#include "framework/common.h"

namespace bv {

TCommon& Common()
{
    static TCommon common;
    return common;
}

} // namespace bv
