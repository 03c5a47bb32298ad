#pragma once
// The terminal communication test's results: one program-wide object the links report every
// delivery and failure of a test message (type 21) into, whether the test dialog is open or
// not. The open dialog shows the counters; it is told of changes through `Changed`.

#include "links/link_services.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace bv {

// One terminal's results; the entry lives until the program ends, resets clear its counters.
struct TestData {
    quint16 TillID = 0;
    QString Name;     // filled when the grid first shows the row
    QString Location; // likewise
    qint32 Successful = 0;
    qint32 Failed = 0;
    quint32 TotalLag = 0;
};

class TTestData final : public ITerminalTests {
public:
    TTestData();
    ~TTestData() override;

    void CountMessageSent();
    void CountResult();
    void ResetCounters();
    void RecordResult(quint16 till, qint32 lag);
    void RecordNoReply(quint16 till);
    int EntryCount() const;

    // The entries in terminal order, copied under the lock.
    std::vector<TestData> Entries() const;
    // Sets the grid texts of an entry (under the lock).
    void SetTexts(quint16 till, const QString& name, const QString& location);

    // The links' reports.
    void NoReply(quint16 till) override { RecordNoReply(till); }
    void Result(quint16 till, quint32 highLag) override { RecordResult(till, qint32(highLag)); }

    qint32 Sent = 0;
    qint32 Received = 0;

    // The open dialog: told of every change (`grid` false for the progress alone). Unset while
    // no dialog is open.
    std::function<void(bool grid)> Changed;

private:
    TestData& EntryOf(quint16 till); // caller holds the lock
    void Notify(bool grid);

    mutable std::mutex lock_;
    std::vector<std::unique_ptr<TestData>> entries_;
};

// The program's results object (made by the setup module at start-up), or null.
TTestData* TerminalTestData();
void SetTerminalTestData(TTestData* data);

// The "Passed" rule: every message of one run delivered (`increment` at least 1).
bool TestPassed(qint32 successful, qint32 initialSize, qint32 increment);
// The lengths of one run's messages: from `initialSize` by `increment` while 255 or less.
std::vector<int> TestMessageLengths(qint32 initialSize, qint32 increment);

} // namespace bv
