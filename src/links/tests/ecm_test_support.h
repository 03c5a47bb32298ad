#pragma once
// Helpers of the Ethernet link tests: the log seen so far, and byte strings.

#include "links_test_support.h"

#include <initializer_list>

namespace bv::test {

// Every line logged since the last ClearSeenLog, kept across calls.
inline QStringList& SeenLog()
{
    static QStringList lines;
    lines += TakeLog();
    return lines;
}

inline void ClearSeenLog()
{
    SeenLog().clear();
}

inline bool Logged(const QString& part)
{
    return LogHas(SeenLog(), part);
}

inline QByteArray Bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(char(x));
    return b;
}

} // namespace bv::test
