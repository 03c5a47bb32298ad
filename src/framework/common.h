#pragma once
// The helper bundle of the newer layer: conversions, arithmetic, texts, system and screen
// helpers under one name, reached through Common().

#include "framework/common_convert.h"
#include "framework/common_math.h"
#include "framework/common_string.h"
#include "framework/common_system.h"

namespace bv {

class TCommon : public TCommonConvert, public TCommonMath, public TStringCollection, public TCommonSystem,
                public TCommonGUI {
public:
    static QString GetWindowsUserName() { return WindowsUserName(); }
};

// The application's one helper bundle (the same whether or not AppMgr exists).
TCommon& Common();

} // namespace bv
