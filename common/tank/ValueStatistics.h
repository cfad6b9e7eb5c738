#pragma once

// The maximum, minimum and average of the finite values among the runs of
// a float or double tank's values, taken in one pass that can also build
// the tank's value summary, so that opening a document reads each channel
// once for both.
//
// The sum runs in sixteen lanes: the value at position p (counted from the
// first value taken, valid or not) goes to lane p mod 16, each lane adds
// its values in order, and the lanes are added in a fixed tree at the end.
// One running sum makes every addition wait for the one before; sixteen
// independent ones keep the vector units busy. The order depends on the
// positions alone, so the same values give the same sum bit for bit
// whatever runs they come in, on any thread and at any vector width.
// Each lane adds a sixteenth of the values, so the sum is no further from
// the exact one than a single running sum would be.

#include "common/tank/ValueSummary.h"

#include <cmath>
#include <cstdint>
#include <vector>

// The extremes of a run's whole leaves and whether each holds a value that
// is not finite or a zero, found apart from the sums (FindLeafExtremes):
// the threads that read a channel's pieces find these at once, and the
// one whose turn it is to take a piece only adds it into the lanes. Where
// Take finds them in its own pass (TakeFindsLeafExtremes) they are not
// worth finding apart.
class CLeafExtremes {
public:
    struct tLeaf {
        double low = 0.0;
        double high = 0.0;
        bool finite = true; // no value that is not finite
        bool zero = false;  // a zero among the values
    };

private:
    friend class CValueStatistics;
    int64_t m_values = 0;
    std::vector<tLeaf> m_leaves;
};

class CValueStatistics {
public:
    static constexpr int kLanes = 16;

    // Takes the next n values; the finite ones count. With `summary`, the
    // values are appended to it as well; it must hold exactly the values
    // before these (its count and the values taken so far agree modulo its
    // leaf size, as for a whole tank read from index 0), else it is left
    // alone.
    template <class T> void Take(const T* values, int64_t n, CValueSummary* summary = nullptr);

    // Whether Take finds whole leaves' extremes in the pass that adds
    // their values (the 512-bit build): finding them ahead (below) then
    // only adds work.
    static bool TakeFindsLeafExtremes();

    // The leaves of the summary's size that n values hold whole, from the
    // first: any thread, ahead of the turn to take them.
    template <class T> static void FindLeafExtremes(const T* values, int64_t n, CLeafExtremes& into);
    // Take with the leaves' extremes found before in the same n values, so
    // that only the sums are left to do; the same results, bit for bit.
    // Found leaves that do not start on a leaf's boundary here go as Take.
    template <class T>
    void TakeWithLeafExtremes(const T* values, int64_t n, const CLeafExtremes& found, CValueSummary* summary = nullptr);

    // Values taken, finite or not.
    int64_t Taken() const { return m_position; }
    // Finite values taken.
    int64_t Count() const { return m_count; }
    // The highest and lowest finite value; false (and nothing written) when
    // there was none. Of equal values the first one taken is the answer,
    // which tells +0 from -0.
    bool Extremes(double& max, double& min) const;
    // The sum of the finite values, lane by lane.
    double Sum() const;
    // The sum over the count, rounded to seven significant digits as the
    // cursors round averages; HUGE_VAL when no value was finite.
    double Average() const;

private:
    struct Scan;

    // `summary` when it holds exactly the values taken so far (modulo its
    // leaf), else none.
    CValueSummary* InStep(CValueSummary* summary) const;

    double m_lanes[kLanes] = {};
    int64_t m_position = 0;
    int64_t m_count = 0;
    double m_max = -HUGE_VAL;
    double m_min = HUGE_VAL;
    // The first zero taken: when the maximum or minimum is zero, it is this
    // one, with its sign.
    bool m_zeroSeen = false;
    double m_firstZero = 0.0;
};
