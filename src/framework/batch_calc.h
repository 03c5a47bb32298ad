#pragma once
// A calculator that recomputes on demand: by hand only, on every request, or at most once
// per cache period. The clock is injectable so the period can be tested without waiting.

#include <QtGlobal>
#include <functional>

namespace bv {

class TBaseBatchCalc {
public:
    enum Mode { Manual = 0, Cached = 1, Always = 2 };
    using Clock = std::function<qint64()>; // milliseconds

    explicit TBaseBatchCalc(Clock clock = {});
    virtual ~TBaseBatchCalc() = default;

    void SetManual() { mode_ = Manual; }
    void SetAlways() { mode_ = Always; }
    void SetCached(int milliseconds) { mode_ = Cached; cacheTime_ = milliseconds; }
    Mode GetMode() const { return mode_; }
    int CacheTime() const { return cacheTime_; }
    qint64 LastCalculation() const { return last_; }

    // Always: recalculates; cached: when the cache time has passed since the last one; manual: nothing.
    void RecalculateIfRequired();
    // Stamps the time, then runs Recalculations.
    void Recalculate();

protected:
    virtual void Recalculations() {}

private:
    Clock clock_;
    Mode mode_ = Manual;
    int cacheTime_ = 1000;
    qint64 last_ = 0;
    bool calculated_ = false;
};

} // namespace bv
