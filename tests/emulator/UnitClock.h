#pragma once

// The clock a unit's recording time runs on. A real unit counts its
// recording time by its own clock, whatever the program's poll rate;
// kivsim's units run on the host's steady clock, and tests give a unit a
// clock they move themselves, so a recording's times are known without
// waiting.

#include <atomic>
#include <chrono>

namespace kivemu {

class UnitClock {
public:
    using Duration = std::chrono::milliseconds;
    virtual ~UnitClock() = default;
    // Time since the clock's own fixed point; it never goes back.
    virtual Duration Now() const = 0;
};

class SteadyUnitClock final : public UnitClock {
public:
    Duration Now() const override;
};

// The steady clock run `scale` times as fast, for quick trials of long
// recordings.
class ScaledUnitClock final : public UnitClock {
public:
    explicit ScaledUnitClock(double scale) : m_scale(scale) {}
    Duration Now() const override;

private:
    double m_scale;
};

// Stands still until the test moves it on; safe to move while a unit's
// serving thread reads it.
class ManualUnitClock final : public UnitClock {
public:
    Duration Now() const override { return Duration(m_now.load()); }
    void Advance(Duration by) { m_now += by.count(); }

private:
    std::atomic<Duration::rep> m_now{0};
};

} // namespace kivemu
