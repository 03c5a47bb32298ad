#include "setup/terminal_test.h"

#include <algorithm>

namespace bv {

namespace {
TTestData* g_testData = nullptr;
}

TTestData* TerminalTestData()
{
    return g_testData;
}

void SetTerminalTestData(TTestData* data)
{
    g_testData = data;
}

bool TestPassed(qint32 successful, qint32 initialSize, qint32 increment)
{
    if (increment < 1)
        return false;
    return successful >= (255 - initialSize) / increment + 1;
}

std::vector<int> TestMessageLengths(qint32 initialSize, qint32 increment)
{
    std::vector<int> lengths;
    if (increment < 1)
        return lengths;
    for (qint64 length = initialSize; length <= 255; length += increment)
        lengths.push_back(int(length));
    return lengths;
}

TTestData::TTestData() = default;

TTestData::~TTestData()
{
    std::lock_guard guard(lock_);
    while (!entries_.empty())
        entries_.pop_back();
}

void TTestData::Notify(bool grid)
{
    if (Changed)
        Changed(grid);
}

void TTestData::CountMessageSent()
{
    ++Sent;
    Notify(false);
}

void TTestData::CountResult()
{
    ++Received;
    Notify(false);
}

void TTestData::ResetCounters()
{
    Sent = Received = 0;
    {
        std::lock_guard guard(lock_);
        for (auto& e : entries_)
            e->Successful = e->Failed = 0, e->TotalLag = 0;
    }
    Notify(true);
}

TestData& TTestData::EntryOf(quint16 till)
{
    auto at = std::lower_bound(entries_.begin(), entries_.end(), till,
                               [](const std::unique_ptr<TestData>& e, quint16 n) { return e->TillID < n; });
    if (at == entries_.end() || (*at)->TillID != till) {
        auto entry = std::make_unique<TestData>();
        entry->TillID = till;
        at = entries_.insert(at, std::move(entry));
    }
    return **at;
}

void TTestData::RecordResult(quint16 till, qint32 lag)
{
    ++Received;
    {
        std::lock_guard guard(lock_);
        TestData& e = EntryOf(till);
        ++e.Successful;
        e.TotalLag += quint32(lag);
    }
    Notify(true);
}

void TTestData::RecordNoReply(quint16 till)
{
    ++Received;
    {
        std::lock_guard guard(lock_);
        ++EntryOf(till).Failed;
    }
    Notify(true);
}

int TTestData::EntryCount() const
{
    std::lock_guard guard(lock_);
    return int(entries_.size());
}

std::vector<TestData> TTestData::Entries() const
{
    std::lock_guard guard(lock_);
    std::vector<TestData> copy;
    copy.reserve(entries_.size());
    for (const auto& e : entries_)
        copy.push_back(*e);
    return copy;
}

void TTestData::SetTexts(quint16 till, const QString& name, const QString& location)
{
    std::lock_guard guard(lock_);
    TestData& e = EntryOf(till);
    e.Name = name;
    e.Location = location;
}

} // namespace bv
