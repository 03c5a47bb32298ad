#pragma once
// Byte layouts of the small fixed files: trading times, levies, buttons.

#include <QtGlobal>
#include <cstddef>

namespace bv {

#pragma pack(push, 1)

// The trading-times record (".trd").
struct TradingTimesStruct {
    quint16 DayStartSecond;
    quint16 DayStartMinute;
    quint16 DayStartHour;
    quint8 Reserved6[2];
    qint32 WeekStartDay; // 0 Sunday .. 6 Saturday
    quint16 YearStartDay;
    quint16 YearStartMonth;
    quint16 Word16;
    quint8 Reserved18[2];
};
static_assert(sizeof(TradingTimesStruct) == 20);
static_assert(offsetof(TradingTimesStruct, DayStartSecond) == 0);
static_assert(offsetof(TradingTimesStruct, DayStartMinute) == 2);
static_assert(offsetof(TradingTimesStruct, DayStartHour) == 4);
static_assert(offsetof(TradingTimesStruct, WeekStartDay) == 8);
static_assert(offsetof(TradingTimesStruct, YearStartDay) == 12);
static_assert(offsetof(TradingTimesStruct, YearStartMonth) == 14);
static_assert(offsetof(TradingTimesStruct, Word16) == 16);

// One of the five levies of the levy file (".lvy").
struct LevyStruct {
    char Name[17];
    quint8 Categories[32];
    quint8 Enabled;
};
static_assert(sizeof(LevyStruct) == 50);
static_assert(offsetof(LevyStruct, Name) == 0);
static_assert(offsetof(LevyStruct, Categories) == 17);
static_assert(offsetof(LevyStruct, Enabled) == 49);

// An entry of the button file (".cnb").
struct ButtonStruct {
    quint32 Number;
    char Name[17];
    quint8 Reserved21[1];
    quint16 Kind; // 999 deleted number, 997 written without a kind
    qint32 Amount; // hundredths
    quint32 Value;
    quint16 Count;
    quint8 Reserved34[10];
};
static_assert(sizeof(ButtonStruct) == 44);
static_assert(offsetof(ButtonStruct, Number) == 0);
static_assert(offsetof(ButtonStruct, Name) == 4);
static_assert(offsetof(ButtonStruct, Kind) == 22);
static_assert(offsetof(ButtonStruct, Amount) == 24);
static_assert(offsetof(ButtonStruct, Value) == 28);
static_assert(offsetof(ButtonStruct, Count) == 32);

#pragma pack(pop)

} // namespace bv
