// A line over an X tank of its own (a CAN signal over its time stamps, a
// GPS item over the list's time channel, a track): where its pixel columns
// end in X. The line and columns kept for a repaint or a pan are in
// LinearPlotRememberedX.cpp.

#include "chart/model/LinearPlot.h"

#include "chart/model/DeviceRound.h"
#include "common/calc/CashTimeTank.h"
#include "common/tank/DataTankObject.h"
#include "common/tank/ValueSummary.h"
#include "common/tank/ZELDataPoter.h"
#include "common/tank/ZELDataPtr.h"
#include "framework/core/DC.h"
#include "framework/core/MappedReadGuard.h"
#include "framework/core/VectorWidth.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

constexpr int64_t kLeaf = CValueSummary::BlockSize(0);
// Leaves are learnt a level-1 block at a time: one read serves the
// columns that end near each other.
constexpr int64_t kLearntLeaves = CValueSummary::BlockSize(1) / kLeaf;

} // namespace

struct CLinearPlot::tRisingBlock {
    bool learnt = false;
    // Its leaves never fall, nor fall from one to the next, and hold only
    // usable values, from `low` to `high`.
    bool rising = false;
    double low = 0.0, high = 0.0;
    tEvenX even;
};

namespace {

// Which leaves of an X tank hold values that never fall (stamps, a time
// channel): within such a leaf a pixel column's points follow one another,
// so its end is searched for rather than met point by point. Kept beside
// the X summary, which forgets it when one of the values changes.
class CRisingLeaves final : public CValueSummary::CReaderMemory {
public:
    // A leaf that rises by one whole step throughout, from the stored
    // values its summary leaf's extremes are (EvenLeafX), is kRisingEven.
    enum : uint8_t { kUnknown, kRising, kRisingEven, kNotRising };
    static bool Rises(uint8_t state) { return state == kRising || state == kRisingEven; }
    std::vector<uint8_t> leaves;
    // Each whole level-1 block, learnt with its leaves.
    std::vector<CLinearPlot::tRisingBlock> blocks;
};

// The memory of which leaves rise that `summary` (an X tank's) keeps,
// made where it keeps none and grown to its whole leaves; nullptr where it
// keeps another reader's memory (the tank's line drawn as Y), which stays.
CRisingLeaves* RisingLeavesOf(const CValueSummary& summary)
{
    CValueSummary::CReaderMemory* const kept = summary.RememberedWork();
    // Asked for every block a column reaches: the type is final, so its
    // identity answers as a dynamic_cast would, for less.
    CRisingLeaves* memory = kept && typeid(*kept) == typeid(CRisingLeaves) ? static_cast<CRisingLeaves*>(kept) : nullptr;
    if (!memory) {
        if (kept)
            return nullptr;
        auto made = std::make_unique<CRisingLeaves>();
        memory = made.get();
        summary.RememberWork(std::move(made));
    }
    const int64_t whole = static_cast<int64_t>(summary.Level(0).size());
    if (static_cast<int64_t>(memory->leaves.size()) < whole) {
        memory->leaves.resize(static_cast<size_t>(whole), CRisingLeaves::kUnknown);
        memory->reach = whole * kLeaf;
    }
    return memory;
}

// The memory's whole level-1 blocks, made as a stretch first needs them:
// a first drawing of wide columns learns single leaves only, and clears
// no room for the blocks of a long record.
std::vector<CLinearPlot::tRisingBlock>& RisingBlocksOf(CRisingLeaves& memory)
{
    const size_t whole = memory.leaves.size() / kLearntLeaves;
    if (memory.blocks.size() < whole)
        memory.blocks.resize(whole);
    return memory.blocks;
}

// How an X cursor's values are read where they lie in the file: a cache
// cursor's as they are, the stamps' stored milliseconds divided by their
// unit's factor; none for values in memory or converted otherwise.
enum : int {
    kXPlaceUnknown,
    kXPlaceNone,
    kXPlaceStamps,
    kXPlaceFloat,
    kXPlaceDouble,
    kXPlaceLong,
    kXPlaceUnLong,
    // A plain cursor over a tank's own array in memory.
    kXPlaceMemoryFloat,
    kXPlaceMemoryDouble,
    kXPlaceMemoryLong,
    kXPlaceMemoryUnLong
};

// Whether X read as `place` lies in a file, not in memory.
bool PlacedInFile(int place) { return place >= kXPlaceStamps && place <= kXPlaceUnLong; }

template <class T> bool KeptOutside(const CZELDataPtr* xs)
{
    const auto* typed = dynamic_cast<const CZELTypePtr<T>*>(xs);
    return typed && typed->KeepsValuesOutside();
}

int XPlaceOf(const CZELDataPtr* xs)
{
    if (dynamic_cast<const CCacheTimePtr*>(xs))
        return kXPlaceStamps;
    // Only the plain cursors' run is the tank's array: a cursor of
    // another class may convert its values or load them a window at a time.
    const std::type_info& type = typeid(*xs);
    if (type == typeid(CZELFloatPtr))
        return kXPlaceMemoryFloat;
    if (type == typeid(CZELDoublePtr))
        return kXPlaceMemoryDouble;
    if (type == typeid(CZELLongPtr))
        return kXPlaceMemoryLong;
    if (type == typeid(CZELUnLongPtr))
        return kXPlaceMemoryUnLong;
    return KeptOutside<float>(xs)      ? kXPlaceFloat
           : KeptOutside<double>(xs)   ? kXPlaceDouble
           : KeptOutside<int32_t>(xs)  ? kXPlaceLong
           : KeptOutside<uint32_t>(xs) ? kXPlaceUnLong
                                       : kXPlaceNone;
}

// `read(values, divisor)` over the values `at` of tank indexes from
// `index` on, handed out indexed by tank index, each divided by `divisor`
// the cursor's value; false where there are none, or the read faulted
// (the file cut under them: the place is dropped, and the caller reads
// through the cursor, which tells what fails).
template <class T, class Read>
bool ReadPlaced(const CZELTypePtr<T>& cursor, const T* at, int64_t index, double divisor, Read& read)
{
    if (!at)
        return false;
    const T* const values = at - index;
    if (fw::GuardMappedRead([&] { read(values, divisor); }))
        return true;
    cursor.DropValuesInPlace();
    return false;
}

template <class T, class Read> bool ReadTypedInPlace(CZELDataPtr* xs, int64_t index, int count, Read& read)
{
    const auto& typed = static_cast<const CZELTypePtr<T>&>(*xs);
    return ReadPlaced(typed, typed.ValuesInPlaceAt(index, count), index, 1.0, read);
}

// `read(values, 1.0)` over the values of a plain cursor's array in memory,
// indexed by tank index: its run from the read position on ends where the
// cursor's range does. False where the run does not hold tank indexes
// [index, index + count).
template <class T, class Read> bool ReadLoadedInPlace(CZELDataPtr* xs, int64_t index, int count, Read& read)
{
    const auto& typed = static_cast<const CZELTypePtr<T>&>(*xs);
    const std::span<const T> run = typed.LoadedRun();
    const int64_t end = int64_t(typed.GetFirstIndex()) + typed.GetCount();
    if (run.empty() || index < end - static_cast<int64_t>(run.size()) || index + count > end)
        return false;
    read(run.data() + run.size() - end, 1.0);
    return true;
}

// Columns of at most this many points are found a stretch of X that
// never falls at a time; wider ones take the summary's larger blocks.
constexpr int64_t kStretchColumn = 4 * CValueSummary::BlockSize(1);
// How many columns on a stretch is learnt ahead of the column it reaches.
constexpr int64_t kStretchColumns = 128;

// What divides an X value as it lies in the file, read as `place` reads
// it, to the value the cursor hands out.
double StoredDivisor(const CZELDataPtr* xs, int place)
{
    return place == kXPlaceStamps ? static_cast<const CCacheTimePtr&>(*xs).GetFactor() : 1.0;
}

// `read(values, divisor)` as ReadPlaced hands them out, over the X values
// of tank indexes [index, index + count) copied into `copy` through the
// cursor `xs` as `place` reads them (a file's values: stamps, or those of
// another cache cursor), unless `copy` holds them already; false where
// they cannot be copied so.
template <class Read>
bool ReadXCopied(CLinearPlot::tXCopy& copy, CZELDataPtr* xs, int place, int64_t index, int count, Read& read)
{
    auto copied = [&](auto* room, auto&& fill) {
        using T = std::remove_cvref_t<decltype(*room)>;
        if (copy.cursor != xs || index < copy.from || index + count > copy.from + copy.count) {
            copy.cursor = nullptr;
            copy.room.resize((size_t(count) * sizeof(T) + sizeof(uint64_t) - 1) / sizeof(uint64_t));
            if (!fill(reinterpret_cast<T*>(copy.room.data())))
                return false;
            copy.cursor = xs;
            copy.from = index;
            copy.count = count;
        }
        read(reinterpret_cast<const T*>(copy.room.data()) - copy.from, StoredDivisor(xs, place));
        return true;
    };
    auto typed = [&](auto* none) {
        using T = std::remove_cvref_t<decltype(*none)>;
        return copied(none, [&](T* out) { return static_cast<const CZELTypePtr<T>&>(*xs).ReadValuesAt(index, count, out); });
    };
    switch (place) {
    case kXPlaceStamps:
        return copied(static_cast<uint32_t*>(nullptr), [&](uint32_t* out) {
            return static_cast<const CCacheTimePtr&>(*xs).StoredValuesAt(index, count, out);
        });
    case kXPlaceFloat:
        return typed(static_cast<float*>(nullptr));
    case kXPlaceDouble:
        return typed(static_cast<double*>(nullptr));
    case kXPlaceLong:
        return typed(static_cast<int32_t*>(nullptr));
    case kXPlaceUnLong:
        return typed(static_cast<uint32_t*>(nullptr));
    default:
        return false;
    }
}

// ReadPlaced over the X values of tank indexes [index, index + count), as
// `place` (XPlaceOf the cursor) reads them; copied into `copy` where one
// is given and the values lie in a file.
template <class Read>
bool ReadXInPlace(CZELDataPtr* xs, int place, int64_t index, int count, Read&& read,
                  CLinearPlot::tXCopy* copy = nullptr)
{
    if (copy && PlacedInFile(place))
        return ReadXCopied(*copy, xs, place, index, count, read);
    switch (place) {
    case kXPlaceStamps: {
        const auto& stamps = static_cast<const CCacheTimePtr&>(*xs);
        return ReadPlaced<uint32_t>(stamps, stamps.StoredInPlaceAt(index, count), index, StoredDivisor(xs, place), read);
    }
    case kXPlaceFloat:
        return ReadTypedInPlace<float>(xs, index, count, read);
    case kXPlaceDouble:
        return ReadTypedInPlace<double>(xs, index, count, read);
    case kXPlaceLong:
        return ReadTypedInPlace<int32_t>(xs, index, count, read);
    case kXPlaceUnLong:
        return ReadTypedInPlace<uint32_t>(xs, index, count, read);
    case kXPlaceMemoryFloat:
        return ReadLoadedInPlace<float>(xs, index, count, read);
    case kXPlaceMemoryDouble:
        return ReadLoadedInPlace<double>(xs, index, count, read);
    case kXPlaceMemoryLong:
        return ReadLoadedInPlace<int32_t>(xs, index, count, read);
    case kXPlaceMemoryUnLong:
        return ReadLoadedInPlace<uint32_t>(xs, index, count, read);
    default:
        return false;
    }
}

// Whether `count` values as they lie in the file, `values[0]` the first,
// are whole numbers rising by one whole step, small enough that every sum
// of the step is exact: an even X from tank index `from`, else none.
template <class T> CLinearPlot::tEvenX EvenX(const T* values, int64_t from, int64_t count)
{
    constexpr double kExact = 0x1p52;
    CLinearPlot::tEvenX even{from, static_cast<double>(values[0]), static_cast<double>(values[1]) - double(values[0])};
    const bool whole = std::trunc(even.first) == even.first && std::trunc(even.step) == even.step &&
                       std::fabs(even.first) + std::fabs(even.step) * double(count) < kExact;
    if (!whole)
        return {};
    if constexpr (std::is_integral_v<T>) {
        // Whole numbers in the values' own type, a vector at a time, where
        // every sum of the step lies in the type's range and the values
        // come a whole number of vectors.
        using U = std::make_unsigned_t<T>;
        typedef U Lanes __attribute__((vector_size(16)));
        constexpr int64_t kLanes = 16 / sizeof(U);
        const double top = even.first + even.step * double(count - 1);
        if (even.step >= 0 && top <= double(std::numeric_limits<T>::max()) && count % kLanes == 0) {
            const U step = static_cast<U>(static_cast<T>(even.step));
            Lanes expected, differs{};
            for (int64_t lane = 0; lane < kLanes; ++lane)
                expected[lane] = static_cast<U>(static_cast<U>(values[0]) + step * static_cast<U>(lane));
            const U stride = static_cast<U>(step * static_cast<U>(kLanes));
            for (int64_t k = 0; k < count; k += kLanes) {
                Lanes v;
                std::memcpy(&v, values + k, sizeof v);
                differs |= v != expected;
                expected += stride;
            }
            for (int64_t lane = 0; lane < kLanes; ++lane)
                if (differs[lane])
                    return {};
            return even;
        }
    }
    // The expected values are whole numbers below 2^52, as exact summed a
    // vector of lanes at a time as multiplied out one by one.
    typedef double Lanes __attribute__((vector_size(16)));
    typedef int64_t Mask __attribute__((vector_size(16)));
    constexpr int64_t kLanes = 2;
    Lanes expected;
    for (int64_t lane = 0; lane < kLanes; ++lane)
        expected[lane] = even.first + even.step * double(lane);
    const Lanes stride = even.step * double(kLanes) - Lanes{};
    Mask differs{};
    int64_t k = 0;
    for (; k + kLanes <= count; k += kLanes) {
        Lanes v;
        for (int64_t lane = 0; lane < kLanes; ++lane)
            v[lane] = static_cast<double>(values[k + lane]);
        differs |= v != expected;
        expected += stride;
    }
    bool any = false;
    for (int64_t lane = 0; lane < kLanes; ++lane)
        any |= differs[lane] != 0;
    for (; k < count; ++k)
        any |= static_cast<double>(values[k]) != even.At(from + k);
    return any ? CLinearPlot::tEvenX{} : even;
}

// Whether a value of the leaf at `v` falls below the one before it: the
// pairs a vector at a time while both lie in the leaf, the last few one
// by one. No early leave.
template <class T> bool FallsInLeaf(const T* v)
{
    typedef T Lanes __attribute__((vector_size(16)));
    constexpr int64_t kLanes = 16 / sizeof(T);
    using Mask = decltype(Lanes{} < Lanes{});
    Mask falls{};
    int64_t i = 0;
    for (; i + kLanes < kLeaf; i += kLanes) {
        Lanes a, b;
        std::memcpy(&a, v + i, sizeof a);
        std::memcpy(&b, v + i + 1, sizeof b);
        falls |= b < a;
    }
    bool any = false;
    for (int64_t lane = 0; lane < kLanes; ++lane)
        any |= falls[lane] != 0;
    for (++i; i < kLeaf; ++i)
        any |= v[i] < v[i - 1];
    return any;
}

// The states of `count` leaves from leaf `first` from their values as
// they lie in the file (`stored`, indexed by tank index, each divided by
// `divisor` to the cursor's value): a leaf rises where its summary leaf
// (of `leaves`, the X summary's) is usable, so that every value is valid
// and finite, and no value falls below the one before. A positive
// divisor keeps the stored order. Where `even` is given (a whole level-1
// block) and every leaf rises, whether the block's X is even.
template <class T>
void RisingFromStored(const T* stored, double divisor, std::span<const CValueSummary::tBlock> leaves, int64_t first,
                      int64_t count, uint8_t* out, CLinearPlot::tEvenX* even)
{
    const bool ordered = divisor > 0.0 && std::isfinite(divisor);
    bool allRising = true;
    for (int64_t l = 0; l < count; ++l) {
        const bool rising = ordered && !FallsInLeaf(stored + (first + l) * kLeaf) && leaves[size_t(first + l)].Usable();
        out[l] = rising ? CRisingLeaves::kRising : CRisingLeaves::kNotRising;
        allRising = allRising && rising;
    }
    if (even && allRising)
        *even = EvenX(stored + first * kLeaf, first * kLeaf, count * kLeaf);
}

// RisingFromStored over the values of the leaves where the cursor `xs`
// reads them in place; false where it cannot.
bool LearnRisingInPlace(CZELDataPtr* xs, int place, std::span<const CValueSummary::tBlock> leaves, int64_t first,
                        int64_t count, uint8_t* out, CLinearPlot::tEvenX* even, CLinearPlot::tXCopy* copy = nullptr)
{
    return ReadXInPlace(
        xs, place, first * kLeaf, static_cast<int>(count * kLeaf),
        [&](const auto* stored, double divisor) { RisingFromStored(stored, divisor, leaves, first, count, out, even); },
        copy);
}

// The even X a leaf (`leaf`, of the X summary, from tank index `from`)
// holds if it holds any: its stored extremes, read back from the summary
// through `divisor`, a whole step apart. Had from the summary alone, so
// that a leaf found to hold it is kept as a state, not as values.
CLinearPlot::tEvenX EvenLeafX(const CValueSummary::tBlock& leaf, int64_t from, double divisor)
{
    const double first = std::nearbyint(leaf.low * divisor), last = std::nearbyint(leaf.high * divisor);
    return {from, first, (last - first) / double(kLeaf - 1)};
}

// The state of leaf `leaf` read in place through the cursor `xs` (or
// copied into `copy`), as LearnRisingInPlace learns it, and whether its X
// is even: the leaf's values are read anyway for a column that ends there,
// and a column that ends there again computes its end. False where it
// cannot be read so.
bool LearnRisingLeafInPlace(CZELDataPtr* xs, int place, std::span<const CValueSummary::tBlock> leaves, int64_t leaf,
                            uint8_t& state, CLinearPlot::tXCopy* copy)
{
    return ReadXInPlace(
        xs, place, leaf * kLeaf, static_cast<int>(kLeaf),
        [&](const auto* stored, double divisor) {
            RisingFromStored(stored, divisor, leaves, leaf, 1, &state, nullptr);
            if (state != CRisingLeaves::kRising)
                return;
            const CLinearPlot::tEvenX found = EvenX(stored + leaf * kLeaf, leaf * kLeaf, kLeaf);
            const CLinearPlot::tEvenX kept = EvenLeafX(leaves[size_t(leaf)], leaf * kLeaf, divisor);
            if (found.Holds() && found.first == kept.first && found.step == kept.step)
                state = CRisingLeaves::kRisingEven;
        },
        copy);
}

// The state of `count` leaves from leaf `first` of `tank` (`leaves` its
// summary's), read through an accessor of their own as a drawing's cursor
// reads them: in place where it can, else copied. A leaf that cannot be
// read whole counts as one that may fall. Where `even` is given (a whole
// level-1 block) and every leaf rises, whether the block's X, as it lies
// in the file, is even.
void LearnRisingLeaves(CDataTankObject& tank, std::span<const CValueSummary::tBlock> leaves, int64_t first,
                       int64_t count, uint8_t* out, CLinearPlot::tEvenX* even)
{
    double values[kLearntLeaves * kLeaf];
    uint8_t valid[kLearntLeaves * kLeaf];
    const int64_t wanted = count * kLeaf;
    int64_t got = 0;
    const std::unique_ptr<CZELDataPoter> poter(
        tank.CreateReadingPoter(static_cast<int>(first * kLeaf), static_cast<int>(wanted)));
    const std::unique_ptr<CZELDataPtr> cursor(poter ? poter->CreateCursor() : nullptr);
    if (cursor && LearnRisingInPlace(cursor.get(), XPlaceOf(cursor.get()), leaves, first, count, out, even))
        return;
    while (cursor && got < wanted) {
        const int k = cursor->ReadBlock(values + got, valid + got, static_cast<int>(wanted - got));
        if (k <= 0)
            break;
        got += k;
    }
    bool allRising = true;
    for (int64_t l = 0; l < count; ++l) {
        const double* v = values + l * kLeaf;
        const uint8_t* ok = valid + l * kLeaf;
        bool rising = (l + 1) * kLeaf <= got;
        for (int64_t i = 0; rising && i < kLeaf; ++i)
            rising = ok[i] && std::isfinite(v[i]) && (i == 0 || v[i] >= v[i - 1]);
        out[l] = rising ? CRisingLeaves::kRising : CRisingLeaves::kNotRising;
        allRising = allRising && rising;
    }
}

// Whether stored X `v` lies in pixel column `column` or before it, the
// way `step` goes (1 rightwards, -1 leftwards), mapped as a point is.
template <class T> bool InOrBefore(const CLinearPlot::tPlacedAxis<T>& axis, T v, int column, int step)
{
    const double x = axis.OfDivided(static_cast<double>(v));
    if (!(x == x))
        return false;
    if (!InDeviceRange(x))
        return (x < 0) == (step > 0);
    const int row = RoundDevice(x);
    return step > 0 ? row <= column : row >= column;
}

// Stored X values in their order as whole numbers: a whole value is its
// own, a floating one its place among the finite values of its type (both
// zeros at 0), so that the value next to one and the one halfway between
// two are had the same way for either.
template <class T> int64_t OrderOf(T v)
{
    if constexpr (std::is_integral_v<T>) {
        return int64_t(v);
    } else {
        using Bits = std::conditional_t<sizeof(T) == 4, int32_t, int64_t>;
        const Bits bits = std::bit_cast<Bits>(v);
        return bits >= 0 ? int64_t(bits) : -int64_t(bits & std::numeric_limits<Bits>::max());
    }
}
template <class T> T ValueOfOrder(int64_t order)
{
    if constexpr (std::is_integral_v<T>) {
        return static_cast<T>(order);
    } else {
        using Bits = std::conditional_t<sizeof(T) == 4, int32_t, int64_t>;
        const Bits magnitude = static_cast<Bits>(order >= 0 ? order : -order);
        const Bits sign = order >= 0 ? Bits(0) : std::numeric_limits<Bits>::min();
        return std::bit_cast<T>(static_cast<Bits>(magnitude | sign));
    }
}

// The largest stored X from `first` on (which lies in pixel column
// `column` or before it) that does too: guessed from the mapping turned
// round, then moved a value at a time to where the mapping itself puts
// the column's edge, and found by halving where the guess is far off.
// The mapping never falls as X grows, nor does InOrBefore turn true again.
template <class T> T LastInOrBefore(const CLinearPlot::tPlacedAxis<T>& axis, T first, int column, int step)
{
    const CLinearPlot::tTimeToDevice& m = axis.toDevice;
    double u = (column + 0.5 * step - m.xOffset) / m.xScale;
    if (m.transform)
        u = u / m.xFactor + m.xOrigin;
    // A whole X below the edge; a floating one the nearest.
    const double guess = std::is_integral_v<T> ? std::floor(u * axis.divisor) : u * axis.divisor;
    constexpr T kTop = std::numeric_limits<T>::max();
    T last = first;
    if (guess > double(first))
        last = guess >= double(kTop) ? kTop : static_cast<T>(guess);
    auto holds = [&](T v) { return InOrBefore(axis, v, column, step); };
    auto beside = [](T v, int by) { return ValueOfOrder<T>(OrderOf(v) + by); };
    for (int k = 0; k < 4; ++k) {
        if (!holds(last))
            last = beside(last, -1);
        else if (last < kTop && holds(beside(last, 1)))
            last = beside(last, 1);
        else
            return last;
        if (last < first)
            break;
    }
    // Halving between `first`, which holds, and the top.
    int64_t inside = OrderOf(first), outside = OrderOf(kTop);
    if (holds(kTop))
        return kTop;
    while (outside - inside > 1) {
        const int64_t middle = inside + (outside - inside) / 2;
        (holds(ValueOfOrder<T>(middle)) ? inside : outside) = middle;
    }
    return ValueOfOrder<T>(inside);
}

// The first position of (from, to) whose stored X lies above `last`
// (`x` indexed by position, never falling), else `to`: searched from
// where the stamps' mean step over the last column (`width` positions
// before `from`) puts it, in steps that widen from one, so that the
// search reads the few places about the guess rather than halving its way
// over the column.
template <class T> int64_t FirstAbove(const T* x, int64_t from, int64_t to, int64_t width, T last)
{
    double ahead = double(width);
    if (width > 0 && x[from] > x[from - width])
        ahead = (double(last) - double(x[from])) * double(width) / (double(x[from]) - double(x[from - width])) + 1.0;
    ahead = std::isfinite(ahead) ? std::clamp(std::ceil(ahead), 1.0, double(to - from)) : 1.0;
    // Where the guess brackets it, counted: the values about the guess at
    // or below `last` come first, and a count takes no branch that the
    // values decide, as the steps of a search each do.
    constexpr int64_t kMargin = 16;
    const int64_t low = from + static_cast<int64_t>(ahead) - kMargin, high = low + 2 * kMargin;
    if (low > from && high <= to && x[low - 1] <= last && x[high - 1] > last) {
        // Counted in lanes of the values' width.
        int below = 0;
        for (int64_t i = low; i < high; ++i)
            below += x[i] <= last;
        return low + below;
    }
    int64_t inside = from, outside = from + static_cast<int64_t>(ahead);
    if (outside < to && x[outside] <= last) {
        inside = outside;
        for (int64_t step = 1;; step *= 2) {
            outside = std::min(inside + step, to);
            if (outside == to || x[outside] > last)
                break;
            inside = outside;
        }
    } else {
        for (int64_t step = 1;; step *= 2) {
            const int64_t q = std::max(outside - step, from);
            if (q == from || x[q] <= last) {
                inside = q;
                break;
            }
            outside = q;
        }
    }
    return std::upper_bound(x + inside + 1, x + outside, last) - x;
}

// The last stored X of pixel columns `column` on, `count` of them (each
// `step` from the one before), as LastInOrBefore answers them from `first`,
// which lies in the first column or before it: a column's edge follows
// from the mapping alone, so that the edges of many columns are worked out
// together, off the way each column's end waits for the one before.
template <class T>
__attribute__((always_inline)) inline void LanesInOrBefore(const CLinearPlot::tPlacedAxis<T>& axis,
                                                           const tDeviceQuad& v, const tRowQuad& columns, int step,
                                                           tDeviceQuadMask& out)
{
    tDeviceQuad x = v / axis.divisor;
    axis.toDevice.MapX(x);
    const tDeviceQuadMask inRange = (x >= -32768.0) & (x <= 32767.0);
    const tRowQuad rows = RoundDeviceQuad(inRange ? x : tDeviceQuad{});
    const tDeviceQuadMask before =
        __builtin_convertvector(step > 0 ? rows <= columns : rows >= columns, tDeviceQuadMask);
    const tDeviceQuadMask outside = step > 0 ? x < 0.0 : x >= 0.0;
    out = (x == x) & (inRange ? before : outside);
}

// The stored X next above and next below each lane's floating value `v`
// (finite, not zero), in its own type, as OrderOf orders them: a step of
// one in its bits, towards zero or away from it.
template <class T>
__attribute__((always_inline)) inline void FloatingNeighbours(const tDeviceQuad& v, tDeviceQuad& above,
                                                              tDeviceQuad& below)
{
    using Bits = std::conditional_t<sizeof(T) == 4, int32_t, int64_t>;
    typedef T Values __attribute__((vector_size(4 * sizeof(T))));
    typedef Bits Steps __attribute__((vector_size(4 * sizeof(T))));
    const Values stored = __builtin_convertvector(v, Values);
    Steps bits;
    std::memcpy(&bits, &stored, sizeof bits);
    // 1 where the value is positive, else -1.
    const Steps away = -1 - 2 * (stored > 0);
    Values up, down;
    const Steps upBits = bits + away, downBits = bits - away;
    std::memcpy(&up, &upBits, sizeof up);
    std::memcpy(&down, &downBits, sizeof down);
    above = __builtin_convertvector(up, tDeviceQuad);
    below = __builtin_convertvector(down, tDeviceQuad);
}

// The last whole stored X of each of the four pixel columns from
// `column` on, over a rightward mapping without a transform that puts at
// most one pixel on a stored unit (`perPixel` stored units a pixel, at
// least one): the whole number below each column's right edge, where the
// rounding turns up (RoundDevice), carried back through the mapping, is
// the answer where the edge lies further from a whole number than the
// conversions of a point and of the edge can stray (a few parts in 2^50
// of the values and the offset they pass through; taken a thousand times
// over). There every stored value below the edge maps into the column or
// before it and the next above maps past it, at a device X in range,
// without being mapped. False where a lane's edge lies too close, or its
// answer below `first`: LanesInOrBefore then tells.
template <class T>
__attribute__((always_inline)) inline bool PlainLastsInOrBefore(const CLinearPlot::tTimeToDevice& m, double perPixel,
                                                                double first, int column, T* out)
{
    constexpr double kTurn = 0.49999999;
    const tDeviceQuad lane = {0.0, 1.0, 2.0, 3.0};
    const tDeviceQuad edge = ((double(column) + lane) + kTurn - m.xOffset) * perPixel;
    // The largest whole number below the edge.
    tDeviceQuad below = (edge + 0x1p52) - 0x1p52;
    below = (below < edge ? below + 1.0 : below) - 1.0;
    const tDeviceQuad apart = edge - below;
    const double slack = 0x1p-40 * (std::fabs(m.xOffset) + 32768.0) * perPixel;
    const tDeviceQuad margin = 0x1p-40 * (edge < 0.0 ? -edge : edge) + slack;
    constexpr double kTop = double(std::numeric_limits<T>::max());
    const tDeviceQuadMask sure = (apart > margin) & (apart < 1.0 - margin) & (below >= first) & (below + 1.0 <= kTop) &
                                 (edge < 0x1p51) & (edge > -0x1p51);
    if (!(sure[0] && sure[1] && sure[2] && sure[3]))
        return false;
    for (int l = 0; l < 4; ++l)
        out[l] = static_cast<T>(below[l]);
    return true;
}

template <class T>
__attribute__((always_inline)) inline void LastsInOrBefore(const CLinearPlot::tPlacedAxis<T>& axis, T first,
                                                           int column, int step, int count, T* out)
{
    const CLinearPlot::tTimeToDevice& m = axis.toDevice;
    const tDeviceQuad lane = {0.0, 1.0, 2.0, 3.0};
    const tRowQuad rowLane = {0, 1, 2, 3};
    constexpr double kTop = double(std::numeric_limits<T>::max());
    // Whole stored X over a plain rightward mapping of at least one stored
    // unit a pixel: each edge's last stored X is had from the mapping
    // turned round alone where the edge lies further from a whole stored
    // value than the conversions can stray.
    [[maybe_unused]] const double perPixel = axis.divisor / m.xScale;
    [[maybe_unused]] const bool plain = std::is_integral_v<T> && step > 0 && !m.transform && m.xScale > 0.0 &&
                                        perPixel >= 1.0 && perPixel < 0x1p40 && std::fabs(m.xOffset) < 0x1p40;
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        if constexpr (std::is_integral_v<T>) {
            if (plain && column + j >= 1 && column + j + 3 <= 32765 &&
                PlainLastsInOrBefore(m, perPixel, double(first), column + j, out + j))
                continue;
        }
        const tRowQuad columns = column + step * (j + rowLane);
        // Guessed from the mapping turned round; the guess is the answer
        // but where a stored value lies a hair from a column's edge, and is
        // then found as LastInOrBefore finds it.
        tDeviceQuad u = ((double(column) + (double(j) + lane) * step) + 0.5 * step - m.xOffset) / m.xScale;
        if (m.transform)
            u = u / m.xFactor + m.xOrigin;
        const tDeviceQuad scaled = u * axis.divisor;
        tDeviceQuad guess;
        tDeviceQuadMask sure;
        if constexpr (std::is_integral_v<T>) {
            // The whole number below: an edge that falls on a whole stored
            // value (a scale of round numbers) rounds into the next column.
            // Rounded to the nearest whole, up where that lies below, less one.
            guess = (scaled + 0x1p52) - 0x1p52;
            guess = (guess < scaled ? guess + 1.0 : guess) - 1.0;
            const tDeviceQuad next = guess + 1.0;
            tDeviceQuadMask inside, beyond;
            LanesInOrBefore(axis, guess, columns, step, inside);
            LanesInOrBefore(axis, next, columns, step, beyond);
            sure = (guess >= double(first)) & (next <= kTop) & (scaled < 0x1p51) & (scaled > -0x1p51) & inside &
                   ~beyond;
        } else {
            // The stored value nearest the edge, or the one below it: which
            // of them is the last follows from the two and the one above.
            const tDeviceQuadMask finite = (scaled < kTop / 2) & (scaled > -kTop / 2);
            typedef T Stored __attribute__((vector_size(4 * sizeof(T))));
            const tDeviceQuad nearest =
                __builtin_convertvector(__builtin_convertvector(finite ? scaled : 1.0, Stored), tDeviceQuad);
            tDeviceQuad above, below;
            FloatingNeighbours<T>(nearest, above, below);
            tDeviceQuadMask inside, beyond, under;
            LanesInOrBefore(axis, nearest, columns, step, inside);
            LanesInOrBefore(axis, above, columns, step, beyond);
            LanesInOrBefore(axis, below, columns, step, under);
            const tDeviceQuadMask atNearest = inside & ~beyond;
            guess = atNearest ? nearest : below;
            sure = finite & (nearest != 0.0) & (guess >= double(first)) & (atNearest | (under & ~inside));
        }
        for (int l = 0; l < 4; ++l)
            out[j + l] = sure[l] ? static_cast<T>(guess[l]) : LastInOrBefore(axis, first, columns[l], step);
    }
    for (; j < count; ++j)
        out[j] = LastInOrBefore(axis, first, column + step * j, step);
}

// Where the X summary's leaves lie for a search over stored X: its whole
// leaves, the tank index of position 0 and what divides a stored value to
// the summary's.
struct tXLeaves {
    std::span<const CValueSummary::tBlock> leaves;
    int64_t xStart = 0;
    double divisor = 1.0;
};

// The position where stored X first lies above `last`, guessed from the
// rough guess `rough`: the leaf there or one beside it whose first and
// last value (a leaf that never falls) hold `last` between them, and the
// place in it where its values, if even, would pass `last`. The stamps
// within a leaf stray a few places from even at most, where over a column
// or two they stray by tens. `rough` itself where the leaves do not hold
// the place.
__attribute__((always_inline)) inline int64_t LeafGuess(const tXLeaves& x, int64_t rough, double last)
{
    const int64_t leaf = (x.xStart + rough) >> CValueSummary::kLeafShift;
    if (leaf < 1 || leaf + 1 >= static_cast<int64_t>(x.leaves.size()))
        return rough;
    const CValueSummary::tBlock* const at = x.leaves.data() + leaf;
    const double target = last / x.divisor;
    // The one before where `last` lies below this one's first value, the
    // one after where it lies at or above this one's last.
    const int64_t shift = (target < at->low ? -1 : 0) + (target >= at->high ? 1 : 0);
    const CValueSummary::tBlock& in = at[shift];
    const double t = (target - in.low) / (in.high - in.low) * double(kLeaf - 1) + 1.0;
    if (!(t >= 0.0 && t <= double(kLeaf)))
        return rough;
    return ((leaf + shift) << CValueSummary::kLeafShift) - x.xStart + static_cast<int64_t>(t);
}

// The ends of up to four columns from position `from` (where the first
// begins; `last` the four columns' last stored X and the next one's, `x`
// indexed by position, never falling) into `out`, each guessed from the
// stamps' mean step (`perValue` positions a stored unit)
// and the summary's leaf there (`leaves`), and counted over the values
// about the guess: the four guesses wait for nothing but `from`, and the
// counts take no branch the values decide.
// Answers how many columns from the first are found so, `wanted` at most;
// a column is not where its guess does not bracket its end, where it holds
// no more than kPointsPerColumn points or where the next holds none, and
// the caller then searches for it.
template <int Bytes, class T>
__attribute__((always_inline)) inline int FourColumnEnds(const T* x, const tXLeaves& leaves, int64_t from,
                                                         int64_t stretchEnd, double perValue, const T* last,
                                                         int wanted, int64_t* out)
{
    constexpr int64_t kWindow = 32;
    typedef T Lanes __attribute__((vector_size(Bytes)));
    // A comparison's lanes, whole numbers as wide as the values.
    typedef std::conditional_t<sizeof(T) == 4, int32_t, int64_t> Count __attribute__((vector_size(Bytes)));
    constexpr int64_t kLanes = Bytes / sizeof(T);
    const double base = static_cast<double>(x[from]);
    const int64_t highest = stretchEnd - kWindow;
    if (highest <= from)
        return 0;
    int64_t low[4];
    bool bracketed[4];
    for (int j = 0; j < 4; ++j) {
        const double ahead = (static_cast<double>(last[j]) - base) * perValue;
        const int64_t rough = ahead < double(highest - from) ? from + static_cast<int64_t>(ahead) : highest;
        const int64_t guess = LeafGuess(leaves, rough, static_cast<double>(last[j]));
        low[j] = std::clamp(guess - kWindow / 2, from + 1, highest);
        bracketed[j] = (x[low[j] - 1] <= last[j]) & (x[low[j] + kWindow - 1] > last[j]);
    }
    int64_t begin = from;
    int j = 0;
    for (; j < wanted && bracketed[j]; ++j) {
        Count below{};
        const Lanes edge = last[j] - Lanes{};
        for (int64_t i = 0; i < kWindow; i += kLanes) {
            Lanes v;
            std::memcpy(&v, x + low[j] + i, sizeof v);
            below -= (Count)(v <= edge);
        }
        int64_t count = 0;
        for (int64_t lane = 0; lane < kLanes; ++lane)
            count += static_cast<int64_t>(below[lane]);
        const int64_t end = low[j] + count;
        if (end - begin <= CLinearPlot::kPointsPerColumn || !(x[end] <= last[j + 1]))
            break;
        out[j] = end;
        begin = end;
    }
    return j;
}

// The ends of up to `wanted` columns from tank index `from` (where the
// first begins; `last` the columns' last stored X and the next one's),
// each in the first leaf of stored X (`xv`, indexed by tank index) whose
// last value lies above the column's last, walked to from the leaf of the
// column before: where the leaf's values never fall (it lies in
// [stretchFrom, stretchTo)), the count of those at or below the column's
// last is where the column ends. Counted over the values about where the
// leaf's first and last value put it, over the whole leaf where those do
// not bracket it. Nothing waits on a guess made from the end of the
// column before, nor on the summary's leaves. Answers how many columns
// are found so, as FourColumnEnds answers them; `out` their ends as tank
// indexes.
template <int Bytes, class T>
__attribute__((always_inline)) inline int LeafCountColumnEnds(const T* xv, int64_t stretchFrom, int64_t stretchTo,
                                                              int64_t from, const T* last, int wanted, int64_t* out)
{
    typedef T Lanes __attribute__((vector_size(Bytes)));
    constexpr int64_t kLanes = Bytes / sizeof(T), kWindow = 32;
    // Summed in the values' own lanes: a count of a leaf fits in them.
    auto countAtOrBelow = [&]<int64_t N>(const T* v, T edge) __attribute__((always_inline)) {
        Lanes below{};
        const Lanes at = edge - Lanes{};
#pragma GCC unroll 16
        for (int64_t i = 0; i < N; i += kLanes) {
            Lanes lanes;
            std::memcpy(&lanes, v + i, sizeof lanes);
            below -= (Lanes)(lanes <= at);
        }
        T count = 0;
        for (int64_t lane = 0; lane < kLanes; ++lane)
            count += below[lane];
        return static_cast<int64_t>(count);
    };
    int64_t leafEnd = (from | (kLeaf - 1)) + 1, begin = from;
    int j = 0;
    for (; j < wanted; ++j) {
        const T edge = last[j];
        // A narrow column ends a leaf on at most: taken without a branch.
        if (leafEnd + kLeaf <= stretchTo)
            leafEnd += kLeaf & -static_cast<int64_t>(xv[leafEnd - 1] <= edge);
        while (leafEnd <= stretchTo && xv[leafEnd - 1] <= edge)
            leafEnd += kLeaf;
        const int64_t leafStart = leafEnd - kLeaf;
        if (leafEnd > stretchTo || leafStart < stretchFrom)
            break;
        const double first = static_cast<double>(xv[leafStart]), lastInLeaf = static_cast<double>(xv[leafEnd - 1]);
        double t = (static_cast<double>(edge) - first) / (lastInLeaf - first) * double(kLeaf - 1);
        t = t >= 0.0 ? std::min(t, double(kLeaf)) : 0.0;
        const int64_t low = std::clamp(leafStart + static_cast<int64_t>(t) + 1 - kWindow / 2, leafStart,
                                       leafEnd - kWindow);
        const bool bracketed = (low == leafStart || xv[low - 1] <= edge) && xv[low + kWindow - 1] > edge;
        const int64_t end = bracketed ? low + countAtOrBelow.template operator()<kWindow>(xv + low, edge)
                                      : leafStart + countAtOrBelow.template operator()<kLeaf>(xv + leafStart, edge);
        if (end - begin <= CLinearPlot::kPointsPerColumn || !(xv[end] <= last[j + 1]))
            break;
        out[j] = end;
        begin = end;
    }
    return j;
}

// The first leaf from `leaf` on, before `stop`, whose highest value (its
// last, in a stretch that never falls) lies above `target`, else `stop`:
// walked from `rough`, where the stamps' mean step puts it, a few leaves
// either way, and halved over the rest where the guess is far off.
__attribute__((always_inline)) inline int64_t LeafAbove(const CValueSummary::tBlock* leaves, int64_t leaf,
                                                        int64_t stop, int64_t rough, double target)
{
    constexpr int kSteps = 8;
    auto below = [target](const CValueSummary::tBlock& b) { return b.high <= target; };
    int64_t at = std::clamp(rough, leaf, stop - 1);
    if (at > leaf && !below(leaves[at - 1])) {
        for (int k = 0; k < kSteps; ++k) {
            --at;
            if (at == leaf || below(leaves[at - 1]))
                return at;
        }
        return std::partition_point(leaves + leaf, leaves + at, below) - leaves;
    }
    for (int k = 0; k < kSteps; ++k) {
        if (!below(leaves[at]))
            return at;
        if (++at == stop)
            return stop;
    }
    return std::partition_point(leaves + at, leaves + stop, below) - leaves;
}

// The ends of up to `wanted` columns from position `from` (where the
// first begins; `last` the columns' last stored X and the next one's, `x`
// indexed by position, never falling from `stretchFrom` up to
// `stretchEnd`), as FourColumnEnds answers them. Each column's end is
// placed from the X summary's leaves alone: the first leaf whose last
// value lies above the column's last, and the place in it where its
// first and last value put it. The stamps of the two lines of memory
// about each place are then counted, a batch of columns at a time: the
// places wait on no stamp, so that the batch's reads are asked for at
// once and overlap, and no other stamp is read. A column whose count
// does not bracket its end ends the batch.
template <int Bytes, class T>
__attribute__((always_inline)) inline int SummaryColumnEnds(const T* x, const tXLeaves& xLeaves, int64_t stretchFrom,
                                                            int64_t stretchEnd, int64_t from, const T* last,
                                                            int wanted, int64_t* out)
{
    constexpr int64_t kWindow = 64 / sizeof(T) * 2, kLine = 64 / sizeof(T);
    // Columns further apart than this many leaves have the next batch's
    // places asked for ahead.
    constexpr int64_t kFarLeaves = 16;
    typedef T Lanes __attribute__((vector_size(Bytes)));
    typedef std::conditional_t<sizeof(T) == 4, int32_t, int64_t> Count __attribute__((vector_size(Bytes)));
    constexpr int64_t kLanes = Bytes / sizeof(T);
    const int64_t xStart = xLeaves.xStart;
    const CValueSummary::tBlock* const leaves = xLeaves.leaves.data();
    // The whole leaves that lie about the stretch.
    const int64_t leafFrom = (xStart + stretchFrom) >> CValueSummary::kLeafShift;
    const int64_t leafStop = std::min<int64_t>(static_cast<int64_t>(xLeaves.leaves.size()),
                                               ((xStart + stretchEnd - 1) >> CValueSummary::kLeafShift) + 1);
    const int64_t highest = stretchEnd - kWindow;
    if (leafStop - leafFrom < 2 || highest <= stretchFrom || from < stretchFrom)
        return 0;
    // Positions a summary unit over the stretch's leaves.
    const double spread = leaves[leafStop - 1].high - leaves[leafFrom].low;
    const double perUnit = double((leafStop - 1 - leafFrom) * kLeaf) / spread;
    if (!(perUnit > 0.0 && perUnit < HUGE_VAL))
        return 0;
    // Aligned windows where the values' own alignment allows.
    const uintptr_t base = reinterpret_cast<uintptr_t>(x);
    const int64_t misaligned = base % sizeof(T) == 0 ? int64_t((base / sizeof(T)) % kLine) : 0;
    int64_t low[32];
    const int count = std::min(wanted, 32);
    int64_t leaf = std::max(leafFrom, (xStart + from) >> CValueSummary::kLeafShift);
    // Each column's leaf is walked to from the one before; where the
    // columns span leaves, from where the stamps' mean step over the
    // stretch puts it from the batch's start. Only the walk waits on the
    // column before.
    const double toUnit = 1.0 / xLeaves.divisor;
    const double origin = double(xStart + from) - double(x[from]) * toUnit * perUnit;
    int made = 0;
    for (; made < count; ++made) {
        const double target = double(last[made]) * toUnit;
        const double rough = origin + target * perUnit;
        const int64_t roughLeaf =
            rough > 0.0 && rough < 0x1p62 ? static_cast<int64_t>(rough) >> CValueSummary::kLeafShift : leaf;
        leaf = LeafAbove(leaves, leaf, leafStop, roughLeaf, target);
        if (leaf >= leafStop)
            break;
        // The place in the leaf where its stamps, if even, pass the edge.
        const CValueSummary::tBlock& in = leaves[leaf];
        double t = (target - in.low) * (double(kLeaf - 1) / (in.high - in.low)) + 1.0;
        t = t >= 0.0 ? std::min(t, double(kLeaf)) : 0.0;
        const int64_t guess = (leaf << CValueSummary::kLeafShift) - xStart + static_cast<int64_t>(t);
        int64_t window = guess - kWindow / 4;
        window -= (window + misaligned) & (kLine - 1);
        low[made] = std::clamp(window, stretchFrom, highest);
        __builtin_prefetch(x + low[made]);
        __builtin_prefetch(x + low[made] + kWindow - 1);
    }
    // Where columns lie further apart than the processor foresees (a
    // first drawing's, of many leaves each), the leaves and stamps where
    // the next batch likely ends are asked for now, so that its reads
    // overlap this batch's counts rather than wait after them.
    if (made == count && made > 1 && low[made - 1] - low[0] > int64_t(made - 1) * kFarLeaves * kLeaf) {
        const int64_t width = (low[made - 1] - low[0]) / (made - 1);
        for (int k = 1; k <= made; ++k) {
            const int64_t ahead = std::min(low[made - 1] + k * width, highest);
            __builtin_prefetch(x + ahead);
            __builtin_prefetch(x + ahead + kWindow - 1);
            __builtin_prefetch(leaves + std::min((xStart + ahead) >> CValueSummary::kLeafShift, leafStop - 1));
        }
    }
    int64_t begin = from;
    int j = 0;
    for (; j < made; ++j) {
        Count below{};
        const Lanes edge = last[j] - Lanes{};
#pragma GCC unroll 8
        for (int64_t i = 0; i < kWindow; i += kLanes) {
            Lanes v;
            std::memcpy(&v, x + low[j] + i, sizeof v);
            below -= (Count)(v <= edge);
        }
        // Summed in the lanes' own width: a window's count fits in them.
        typename std::remove_cvref_t<decltype(below[0])> lanes = 0;
        for (int64_t lane = 0; lane < kLanes; ++lane)
            lanes += below[lane];
        const int64_t within = static_cast<int64_t>(lanes);
        // Bracketed where the window holds values on both sides of the
        // column's last.
        if (within == 0 || within == kWindow)
            break;
        const int64_t end = low[j] + within;
        if (end - begin <= CLinearPlot::kPointsPerColumn || !(x[end] <= last[j + 1]))
            break;
        out[j] = end;
        begin = end;
    }
    return j;
}

// The ends of the columns from column `found` on over a stretch whose
// stored X never falls (`axis` over positions up to
// `stretchEnd`), as XStretchColumnEnds answers them: each column's last
// stored X is had from the mapping, a batch of columns at a time, and its
// end is a search over the stored values, which compares them as they
// lie. Narrow columns are found four at a time where their guesses hold.
template <int Bytes, class T>
__attribute__((always_inline)) inline int PlacedStretchColumnEndsIn(const CLinearPlot::tPlacedAxis<T>& axis,
                                                                   std::span<const CValueSummary::tBlock> leaves,
                                                                   int step, int64_t position, int64_t stretchEnd,
                                                                   int firstColumn, int64_t* ends, int found, int max)
{
    const T* const x = axis.values + axis.xStart;
    int k = found;
    const int64_t begin0 = position + ends[k];
    if (!InColumn(axis.DeviceX(begin0), firstColumn + step * k))
        return 0;
    // The columns' last stored X, from column `found` on, made a batch at
    // a time as the columns reach them, in a ring: the search looks no
    // more than seventeen columns on. A batch as long as the summary's
    // sets the mapping's constants up once for sixteen columns, where
    // they cost as much again as four columns' edges.
    constexpr int kEdgeBatch = 16, kEdgeRing = 64;
    T last[kEdgeRing];
    int made = 0;
    auto lastOf = [&](int column) __attribute__((always_inline)) {
        while (column - found >= made) {
            LastsInOrBefore(axis, x[begin0], firstColumn + step * (found + made), step, kEdgeBatch,
                            last + made % kEdgeRing);
            made += kEdgeBatch;
        }
        // Never behind the first: the ring's place is a mask's.
        return last[static_cast<unsigned>(column - found) % kEdgeRing];
    };
    // The stamps' mean step over the columns found first, which the
    // summary's leaves refine where it guesses wrong. Where a column came
    // before the stretch, its points over the stored X a column spans tell
    // it before the stretch has one: a drawing whose kept columns cut the
    // search into stretches of a column or two would else search each
    // from nothing.
    double perValue = NAN;
    if (found > 0)
        perValue = double(ends[found] - ends[found - 1]) / (double(lastOf(found + 1)) - double(lastOf(found)));
    const tXLeaves xLeaves{leaves, axis.xStart, axis.divisor};
    // Half a page of stamps: where columns lie further apart, the stamps
    // and leaves where those a few on likely end are asked for ahead.
    // Columns of up to a million stamps are found four at a time too: the
    // four guesses' reads of memory overlap, where a search one by one
    // waits on each column's stamps in turn.
    constexpr int64_t kFarApart = 2048 / sizeof(T), kFourColumns = 1 << 20;
    // Columns no wider than this are counted over the leaves they end in.
    constexpr int64_t kLeafColumns = 4 * kLeaf;
    while (k < max) {
        // Columns placed from the summary's leaves, a batch at a time.
        {
            constexpr int kBatch = 16;
            T edges[kBatch + 1];
            const int wanted = std::min(kBatch, max - k);
            for (int j = 0; j <= wanted; ++j)
                edges[j] = lastOf(k + j);
            int64_t batch[kBatch];
            const int taken =
                SummaryColumnEnds<Bytes>(x, xLeaves, begin0, stretchEnd, position + ends[k], edges, wanted, batch);
            for (int j = 0; j < taken; ++j)
                ends[k + j + 1] = batch[j] - position;
            k += taken;
            if (taken > 0)
                continue;
        }
        // Narrow columns four at a time, each counted over the leaf where
        // it ends.
        if (k > found && ends[k] - ends[k - 1] <= kLeafColumns) {
            const T edges[5] = {lastOf(k), lastOf(k + 1), lastOf(k + 2), lastOf(k + 3), lastOf(k + 4)};
            int64_t four[4];
            const int64_t xStart = axis.xStart;
            const int taken = LeafCountColumnEnds<Bytes>(axis.values, xStart + begin0, xStart + stretchEnd,
                                                         xStart + position + ends[k], edges, std::min(4, max - k),
                                                         four);
            for (int j = 0; j < taken; ++j)
                ends[k + j + 1] = four[j] - xStart - position;
            k += taken;
            if (taken > 0)
                continue;
        }
        // Four columns at a time from the end of the one before, which
        // tells where they likely end.
        if (k > found && std::isnan(perValue))
            perValue = double(ends[k] - ends[found]) / (double(x[position + ends[k]]) - double(x[begin0]));
        if (k > 0 && perValue > 0.0 && perValue < HUGE_VAL && ends[k] - ends[k - 1] <= kFourColumns) {
            const int64_t from = position + ends[k];
            const T edges[5] = {lastOf(k), lastOf(k + 1), lastOf(k + 2), lastOf(k + 3), lastOf(k + 4)};
            // The stamps and leaves where the next four likely end are asked
            // for now; where columns lie further apart than the processor
            // foresees, each column's.
            const int64_t width = ends[k] - ends[k - 1];
            if (width > kFarApart) {
                for (int64_t j = 5; j <= 8; ++j) {
                    const int64_t q = std::min(from + j * width, stretchEnd - 1);
                    __builtin_prefetch(x + std::max(q - 16, from));
                    __builtin_prefetch(x + q + 15 < x + stretchEnd ? x + q + 15 : x + q);
                    const size_t leaf = static_cast<size_t>((axis.xStart + q) >> CValueSummary::kLeafShift);
                    if (leaf < leaves.size())
                        __builtin_prefetch(leaves.data() + leaf);
                }
            } else {
                __builtin_prefetch(x + std::min(from + 12 * width, stretchEnd - 1));
            }
            int64_t four[4];
            const int taken =
                FourColumnEnds<Bytes>(x, xLeaves, from, stretchEnd, perValue, edges, std::min(4, max - k), four);
            for (int j = 0; j < taken; ++j)
                ends[k + j + 1] = four[j] - position;
            k += taken;
            if (taken > 0)
                continue;
        }
        const int64_t begin = position + ends[k];
        // The column before, where the values read hold it.
        const int64_t width = k > found ? ends[k] - ends[k - 1] : 0;
        // The stamps a few columns on are asked for now, so that their
        // reads from memory overlap rather than each wait in its turn;
        // where columns lie further apart than the processor foresees
        // (half a page), all those about the likely end that its search
        // reads.
        constexpr int64_t kAhead = 4, kAbout = 40, kLine = 64 / sizeof(T);
        const int64_t ahead = begin + kAhead * width;
        if (width > kFarApart) {
            for (int64_t q = ahead - kAbout; q <= ahead + kAbout; q += kLine)
                __builtin_prefetch(x + std::clamp(q, begin, stretchEnd - 1));
        } else {
            __builtin_prefetch(x + std::min(ahead, stretchEnd - 1));
        }
        const int64_t end = FirstAbove(x, begin, stretchEnd, width, lastOf(k));
        if (end >= stretchEnd || end - begin <= CLinearPlot::kPointsPerColumn || !(x[end] <= lastOf(k + 1)))
            break;
        ends[k + 1] = end - position;
        ++k;
    }
    return k - found;
}

// As PlacedStretchColumnEndsIn on 256-bit vectors, without FMA: the edges'
// mappings round as a point's do.
template <class T>
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2")))
#endif
int PlacedStretchColumnEndsWide(const CLinearPlot::tPlacedAxis<T>& axis, std::span<const CValueSummary::tBlock> leaves,
                               int step, int64_t position, int64_t stretchEnd, int firstColumn, int64_t* ends,
                               int found, int max)
{
    return PlacedStretchColumnEndsIn<32>(axis, leaves, step, position, stretchEnd, firstColumn, ends, found, max);
}

// `leaves` those of the X summary, whose values are the stored ones
// divided by `axis.divisor`.
template <class T>
int PlacedStretchColumnEnds(const CLinearPlot::tPlacedAxis<T>& axis, std::span<const CValueSummary::tBlock> leaves,
                           int step, int64_t position, int64_t stretchEnd, int firstColumn, int64_t* ends, int found,
                           int max)
{
    if (fw::WideVectorsUsable())
        return PlacedStretchColumnEndsWide(axis, leaves, step, position, stretchEnd, firstColumn, ends, found, max);
    return PlacedStretchColumnEndsIn<16>(axis, leaves, step, position, stretchEnd, firstColumn, ends, found, max);
}

// The margins of the columns a stretch found, `taken` from column `found`
// on (column k over positions [ends[k], ends[k + 1]) from `position`), as
// FindMargins finds them from the X values at and beside each column's
// ends, into `margins`, where `moved` (a drawing moved by whole columns,
// whose next is likely moved too): the values were just read. NaN,
// found later where a drawing needs it, for the rest and for the first
// column, whose point before it the stretch does not hold.
template <class Axis>
void StretchMargins(const Axis& axis, bool moved, int64_t position, const int64_t* ends, int firstColumn, int step,
                    int found, int taken, double* margins)
{
    std::fill_n(margins + found, taken, NAN);
    if (!moved || taken < 2)
        return;
    // A column's end is the next one's start: the X on both sides of each
    // end is mapped once, for the two columns it bounds.
    const int64_t first = position + ends[found + 1];
    double before = axis.DeviceX(first - 1), after = axis.DeviceX(first);
    for (int k = found + 1; k < found + taken; ++k) {
        const int column = firstColumn + step * k;
        const int64_t e = position + ends[k + 1];
        const double last = axis.DeviceX(e - 1), next = axis.DeviceX(e);
        if (column >= kMovedColumnLow && column <= kMovedColumnHigh)
            margins[k] = std::min({OutsideColumn(before, column), InsideColumn(after, column),
                                   InsideColumn(last, column), OutsideColumn(next, column)});
        before = last;
        after = next;
    }
}

// The first position from `at` on (before `end`, else `end`) that no
// whole block of the X summary `xs` takes whose X all maps into pixel
// column `column`, whatever order its values come in: the largest block
// that starts there and fits is taken, a smaller one where it does not lie
// in the column. Positions count from tank index `xStart`. The levels are
// walked in place: a wide column takes a few dozen blocks.
int64_t SkipBlocksInColumn(const CValueSummary& xs, int64_t xStart, const CLinearPlot::tTimeToDevice& toDevice,
                           int64_t at, int64_t end, int column)
{
    constexpr int kLevels = CValueSummary::kLevels;
    std::span<const CValueSummary::tBlock> levels[kLevels];
    for (int l = 0; l < kLevels; ++l)
        levels[l] = xs.Level(l);
    auto inside = [&](const CValueSummary::tBlock& b) {
        return b.Usable() && InColumn(toDevice.OfX(b.low), column) && InColumn(toDevice.OfX(b.high), column);
    };
    int level = 0;
    while (at < end) {
        const int64_t index = xStart + at;
        while (level + 1 < kLevels && CValueSummary::OnBoundary(level + 1, index) &&
               at + CValueSummary::BlockSize(level + 1) <= end)
            ++level;
        for (; level >= 0; --level) {
            if (!CValueSummary::OnBoundary(level, index) || at + CValueSummary::BlockSize(level) > end)
                continue;
            const size_t i = static_cast<size_t>(index >> CValueSummary::BlockShift(level));
            if (i < levels[level].size() && inside(levels[level][i]))
                break;
        }
        if (level < 0)
            return at;
        at += CValueSummary::BlockSize(level);
    }
    return end;
}

// The summary's blocks about tank index `index`, where a column after the
// next is likely to end, asked of memory now: a wide column's walk ends in
// blocks no drawing has read lately, and their reads then overlap the
// walks before them rather than each wait in its turn.
void PrefetchColumnEnd(const CValueSummary& xs, int64_t index)
{
    for (int level = 0; level < 2; ++level) {
        const std::span<const CValueSummary::tBlock> blocks = xs.Level(level);
        const size_t i = static_cast<size_t>(index >> CValueSummary::BlockShift(level));
        if (i >= blocks.size())
            return;
        // The walk comes to the block through the seven before it.
        const CValueSummary::tBlock* at = blocks.data() + i;
        __builtin_prefetch(at);
        __builtin_prefetch(at - std::min<size_t>(i, 3));
        __builtin_prefetch(at - std::min<size_t>(i, 6));
    }
}

} // namespace

void CLinearPlot::LearnRisingBlock(tRisingBlock& block, uint8_t* states, int64_t first)
{
    // Some of its leaves may have been learnt one by one.
    if (std::find(states, states + kLearntLeaves, CRisingLeaves::kUnknown) != states + kLearntLeaves)
        LearnRisingLeaves(*m_summary.xSearched, m_summary.xs->Level(0), first, kLearntLeaves, states, &block.even);
    TakeRisingLeaves(block, states, first);
}

void CLinearPlot::TakeRisingLeaves(tRisingBlock& block, const uint8_t* states, int64_t first) const
{
    // Rising leaves' extremes are their first and last values.
    const std::span<const CValueSummary::tBlock> leaves = m_summary.xs->Level(0).subspan(size_t(first), kLearntLeaves);
    block.rising = true;
    double last = -HUGE_VAL;
    for (int64_t l = 0; block.rising && l < kLearntLeaves; ++l) {
        const CValueSummary::tBlock& at = leaves[size_t(l)];
        block.rising = CRisingLeaves::Rises(states[l]) && at.Usable() && at.low >= last;
        last = at.high;
    }
    block.low = leaves.front().low;
    block.high = leaves.back().high;
    block.learnt = true;
}

bool CLinearPlot::XLeafRising(CZELDataPtr* xs, int64_t leaf)
{
    // The summary's pass learnt it.
    if (leaf >= 0 && m_summary.xs->RisingRunAt(leaf * kLeaf))
        return true;
    CRisingLeaves* const memory = RisingLeavesOf(*m_summary.xs);
    const int64_t whole = memory ? static_cast<int64_t>(memory->leaves.size()) : 0;
    if (leaf < 0 || leaf >= whole)
        return false;
    uint8_t& state = memory->leaves[static_cast<size_t>(leaf)];
    if (state == CRisingLeaves::kUnknown) {
        // The summary's last leaves may fall short of a whole block.
        const int64_t first = leaf / kLearntLeaves * kLearntLeaves;
        const bool wholeBlock = first + kLearntLeaves <= whole;
        const int64_t count = wholeBlock ? kLearntLeaves : whole - first;
        // A column's end needs this leaf alone, which is learnt by itself
        // (with whether its X is even) the first time a column ends in its
        // block. The second time, in another leaf, the whole block is
        // learnt where the drawing's own cursor reads it in place, so that
        // a column that ends there later finds its end without a read where
        // the block's X is even: a first drawing's columns each end in
        // a block of their own, and would wait on its whole page. A block
        // one of whose leaves is known was visited; the blocks are made
        // only then, so that such a drawing clears no room for them.
        const std::span<const CValueSummary::tBlock> leaves = m_summary.xs->Level(0);
        const uint8_t* const states = memory->leaves.data() + first;
        const bool visited = wholeBlock && std::any_of(states, states + kLearntLeaves, [](uint8_t s) {
                                 return s != CRisingLeaves::kUnknown;
                             });
        tRisingBlock* const block =
            visited ? &RisingBlocksOf(*memory)[static_cast<size_t>(first / kLearntLeaves)] : nullptr;
        if (block && !block->learnt &&
            LearnRisingInPlace(xs, XPlace(xs), leaves, first, kLearntLeaves, memory->leaves.data() + first,
                               &block->even, XCopy())) {
            TakeRisingLeaves(*block, memory->leaves.data() + first, first);
            return CRisingLeaves::Rises(state);
        }
        if (!LearnRisingLeafInPlace(xs, XPlace(xs), leaves, leaf, state, XCopy()))
            LearnRisingLeaves(*m_summary.xSearched, leaves, first, count, memory->leaves.data() + first,
                              wholeBlock ? &RisingBlocksOf(*memory)[static_cast<size_t>(first / kLearntLeaves)].even
                                         : nullptr);
    }
    return CRisingLeaves::Rises(state);
}

int64_t CLinearPlot::GrowRisingStretch(tRisingStretch& stretch, int64_t to)
{
    if (stretch.closed || stretch.end >= to)
        return stretch.end;
    // Blocks not whole, or a summary that keeps another reader's memory,
    // close it.
    CRisingLeaves* const memory = RisingLeavesOf(*m_summary.xs);
    const int64_t blocks = memory ? static_cast<int64_t>(RisingBlocksOf(*memory).size()) : 0;
    // Grown in a copy, which the blocks' memory cannot alias.
    tRisingStretch grown = stretch;
    int64_t number = (m_summary.xStart + grown.end) / kLeaf / kLearntLeaves;
    for (; grown.end < to; ++number) {
        tRisingBlock* const block =
            number >= 0 && number < blocks ? &memory->blocks[static_cast<size_t>(number)] : nullptr;
        if (block && !block->learnt)
            LearnRisingBlock(*block, memory->leaves.data() + number * kLearntLeaves, number * kLearntLeaves);
        if (!block || !block->rising || !(block->low >= grown.last)) {
            grown.closed = true;
            break;
        }
        const tEvenX& even = block->even;
        grown.last = block->high;
        grown.end = (number + 1) * kLearntLeaves * kLeaf - m_summary.xStart;
        // Even throughout while each block goes on with the first's step.
        if (!grown.grown)
            grown.even = even;
        else if (!even.Holds() || even.step != grown.even.step || even.first != grown.even.At(even.from))
            grown.even = tEvenX{};
        grown.grown = true;
    }
    stretch = grown;
    return stretch.end;
}

template <class Axis>
int CLinearPlot::StretchColumnEndsFrom(Axis& axis, int64_t position, int64_t stretchEnd, int firstColumn,
                                       int64_t* ends, int found, int max) const
{
    const int64_t begin = position + ends[found];
    axis.perPoint = (axis.DeviceX(stretchEnd - 1) - axis.DeviceX(begin)) / double(stretchEnd - 1 - begin);
    if (!std::isfinite(axis.perPoint) || axis.perPoint == 0.0 || (axis.perPoint > 0 ? 1 : -1) != ColumnStep())
        return 0;
    // Its ends are offsets from `begin`, where the columns found end; no
    // more are guessed than the stretch can hold.
    const int64_t offset = ends[found];
    const double columns = std::fabs(axis.perPoint) * double(stretchEnd - begin) + 2.0;
    int column = 0;
    const int taken = StretchColumnEnds(axis, begin, stretchEnd, stretchEnd, ends + found, column,
                                        static_cast<int>(std::min(columns, double(max - found))));
    ends[found] = offset;
    if (taken <= 0 || column != firstColumn + ColumnStep() * found)
        return 0;
    for (int k = 1; k <= taken; ++k)
        ends[found + k] += offset;
    return taken;
}

int CLinearPlot::XStretchColumnEnds(CZELDataPtr* xs, int64_t position, const tEvenX& even, int64_t stretchEnd,
                                    int firstColumn, int64_t* ends, int found, int max)
{
    const int64_t xStart = m_summary.xStart;
    const int place = XPlace(xs);
    const int64_t from = position + ends[found];
    if (stretchEnd <= from + 1)
        return 0;
    // A drawing moved by whole columns keeps the margins of the columns it
    // found for the next, which would read their X again.
    const bool moved = m_shifted.columns != nullptr;
    if (even.Holds()) {
        // Computed: no value is read.
        tEvenAxis axis{{StoredDivisor(xs, place), m_summary.toDevice, xStart, xStart + from, xStart + stretchEnd, 0.0},
                       even};
        const int taken = StretchColumnEndsFrom(axis, position, stretchEnd, firstColumn, ends, found, max);
        StretchMargins(axis, moved, position, ends, firstColumn, ColumnStep(), found, taken, m_runMargins);
        return taken;
    }
    int taken = 0;
    auto read = [&](const auto* values, double divisor) {
        using T = std::remove_cvref_t<decltype(*values)>;
        tPlacedAxis<T> axis{{divisor, m_summary.toDevice, xStart, xStart + from, xStart + stretchEnd, 0.0}, values};
        if (divisor > 0.0 && std::isfinite(divisor) && std::isfinite(m_summary.toDevice.xScale) &&
            m_summary.toDevice.xScale != 0.0)
            taken = PlacedStretchColumnEnds(axis, m_summary.xs->Level(0), ColumnStep(), position, stretchEnd,
                                           firstColumn, ends, found, max);
        else
            taken = StretchColumnEndsFrom(axis, position, stretchEnd, firstColumn, ends, found, max);
        StretchMargins(axis, moved, position, ends, firstColumn, ColumnStep(), found, taken, m_runMargins);
    };
    // A read cut short by the file may have left the last end found
    // written over.
    const int64_t lastEnd = ends[found];
    if (!ReadXInPlace(xs, place, xStart + from, static_cast<int>(stretchEnd - from), read)) {
        ends[found] = lastEnd;
        return 0;
    }
    return taken;
}

int CLinearPlot::KnownStretchColumnEnds(CZELDataPtr* xs, int64_t position, int64_t runEnd, int firstColumn,
                                        int64_t* ends, int found, int max, int64_t& reached)
{
    const CValueSummary& summary = *m_summary.xs;
    const int64_t index = m_summary.xStart + position + ends[found];
    reached = position + ends[found];
    const CValueSummary::tOrderRun* const rising = summary.RisingRunAt(index);
    if (!rising)
        return 0;
    // Where X is even, computed to the even run's end; else read up to
    // the next even run, which is computed in its turn.
    tEvenX even;
    int64_t to = rising->to;
    const CValueSummary::tOrderRun* const evenRun = summary.EvenRunAt(index);
    if (evenRun && summary.StoredDivisor() == StoredDivisor(xs, XPlace(xs))) {
        even = {evenRun->from, evenRun->first, evenRun->step};
        to = evenRun->to;
    } else {
        if (const CValueSummary::tOrderRun* next = summary.EvenRunAfter(index))
            to = std::min(to, next->from);
        // Read no further than the columns still wanted reach: as wide as
        // the last column found, or before any, as the leaf there spreads
        // its points over pixel columns. Were the first stretch read no
        // further than a leaf a column, a run of wide columns would end
        // it a column or two into its way, and that column's end would be
        // searched for again in a stretch of its own.
        int64_t width = found > 0 ? ends[found] - ends[found - 1] : kLeaf;
        const std::span<const CValueSummary::tBlock> leaves = summary.Level(0);
        const int64_t at = index / kLeaf;
        if (found == 0 && index >= 0 && at < static_cast<int64_t>(leaves.size()) &&
            leaves[static_cast<size_t>(at)].Usable()) {
            const CValueSummary::tBlock& leaf = leaves[static_cast<size_t>(at)];
            const double perColumn =
                double(kLeaf - 1) / std::fabs(m_summary.toDevice.OfX(leaf.high) - m_summary.toDevice.OfX(leaf.low));
            if (perColumn > double(kLeaf) && perColumn < double(kStretchColumn))
                width = static_cast<int64_t>(perColumn);
        }
        to = std::min(to, index + 2 * std::max(width, kLeaf) * (max - found + 1));
    }
    const int64_t stretchEnd = std::min(runEnd, to - m_summary.xStart);
    reached = stretchEnd;
    return XStretchColumnEnds(xs, position, even, stretchEnd, firstColumn, ends, found, max);
}

int64_t CLinearPlot::XColumnEnd(CZELDataPtr* xs, int64_t cursorAt, int64_t position, int64_t end, int column,
                                bool& endsThere, double& endX)
{
    const tTimeToDevice& toDevice = m_summary.toDevice;
    endsThere = true;
    endX = NAN;
    int64_t at = position;
    while (at < end) {
        // Whole blocks whose X all lies in the column.
        at = SkipBlocksInColumn(*m_summary.xs, m_summary.xStart, toDevice, at, end, column);
        if (at >= end)
            break;
        const int64_t index = m_summary.xStart + at;
        // The column ends in this leaf, or goes on past it, where its X
        // never falls.
        if (!XLeafRising(xs, index / kLeaf)) {
            endsThere = false;
            return at;
        }
        const int64_t leafEnd = std::min(end, at + (kLeaf - (index & (kLeaf - 1))));
        const int64_t found = XLeafColumnEnd(xs, cursorAt, at, leafEnd, column, endX);
        if (found < leafEnd)
            return found;
        at = leafEnd;
    }
    return end;
}

int64_t CLinearPlot::XLeafColumnEnd(CZELDataPtr* xs, int64_t cursorAt, int64_t at, int64_t leafEnd, int column,
                                    double& endX)
{
    const tTimeToDevice& toDevice = m_summary.toDevice;
    const int64_t xStart = m_summary.xStart;
    // A copy through the cursor would cost more than the few values the
    // search reads.
    const int64_t guess = XLeafGuess(at, leafEnd, column);
    // Where the leaf or its block was learnt even, its X is computed.
    const double divisor = StoredDivisor(xs, XPlace(xs));
    if (const tEvenX even = EvenXAt(xStart + at, divisor); even.Holds()) {
        auto deviceX = [&](int64_t q) { return toDevice.OfX(even.At(xStart + q) / divisor); };
        const int64_t found = ColumnEnd(deviceX, at, guess, leafEnd, column);
        endX = found < leafEnd ? deviceX(found) : NAN;
        return found;
    }
    int64_t found = leafEnd;
    double foundX = NAN;
    auto search = [&](const auto* values, double divisor) {
        auto deviceX = [&](int64_t q) { return toDevice.OfX(static_cast<double>(values[xStart + q]) / divisor); };
        found = ColumnEnd(deviceX, at, guess, leafEnd, column);
        foundX = found < leafEnd ? deviceX(found) : NAN;
    };
    if (ReadXInPlace(xs, XPlace(xs), xStart + at, static_cast<int>(leafEnd - at), search, XCopy())) {
        endX = foundX;
        return found;
    }
    endX = NAN;
    auto deviceX = [&](int64_t q) { return toDevice.OfX(xs->GetAt(static_cast<int>(q - cursorAt))); };
    return ColumnEnd(deviceX, at, guess, leafEnd, column);
}

CLinearPlot::tEvenX CLinearPlot::EvenXAt(int64_t index, double divisor) const
{
    if (const CValueSummary::tOrderRun* run = m_summary.xs->EvenRunAt(index);
        run && m_summary.xs->StoredDivisor() == divisor)
        return {run->from, run->first, run->step};
    const CValueSummary::CReaderMemory* const kept = m_summary.xs->RememberedWork();
    if (!kept || typeid(*kept) != typeid(CRisingLeaves) || index < 0)
        return {};
    const auto& memory = *static_cast<const CRisingLeaves*>(kept);
    const size_t number = static_cast<size_t>(index / kLeaf / kLearntLeaves);
    if (number < memory.blocks.size()) {
        const tRisingBlock& block = memory.blocks[number];
        if (block.learnt && block.rising && block.even.Holds())
            return block.even;
    }
    const size_t leaf = static_cast<size_t>(index / kLeaf);
    if (leaf >= memory.leaves.size() || memory.leaves[leaf] != CRisingLeaves::kRisingEven)
        return {};
    return EvenLeafX(m_summary.xs->Level(0)[leaf], int64_t(leaf) * kLeaf, divisor);
}

bool CLinearPlot::ReadXValues(CZELDataPtr* xs, int64_t index, int count,
                              const std::function<void(const XValueAt&)>& use)
{
    return ReadXInPlace(xs, XPlace(xs), index, count, [&](const auto* values, double divisor) {
        use([values, divisor](int64_t at) { return static_cast<double>(values[at]) / divisor; });
    });
}

CLinearPlot::tXCopy* CLinearPlot::XCopy() { return m_summary.xCopied ? &m_xCopy : nullptr; }

int CLinearPlot::XPlace(const CZELDataPtr* xs)
{
    if (m_summary.xPlaced != xs) {
        m_summary.xPlaced = xs;
        m_summary.xPlace = XPlaceOf(xs);
    }
    return m_summary.xPlace;
}

int64_t CLinearPlot::XLeafGuess(int64_t at, int64_t leafEnd, int column) const
{
    // Even stamps put it on the end or next to it: the search reads a
    // place or two of the leaf, rather than halving its way over it.
    const int64_t leafFirst = (m_summary.xStart + at) & ~(kLeaf - 1);
    CValueSummary::tBlock leaf;
    if (!m_summary.xs->Get(0, leafFirst, leaf) || !leaf.Usable())
        return at;
    // The leaf's values never fall: its extremes are its first and last.
    const double first = m_summary.toDevice.OfX(leaf.low), last = m_summary.toDevice.OfX(leaf.high);
    const double edge = column + (last >= first ? 0.5 : -0.5);
    const double t = std::ceil((edge - first) / (last - first) * double(kLeaf - 1));
    if (!(t >= 0.0))
        return at;
    const int64_t guess = leafFirst - m_summary.xStart + static_cast<int64_t>(std::min(t, double(kLeaf)));
    return std::clamp(guess, at, leafEnd);
}

bool CLinearPlot::RunEndsInColumn(CZELDataPtr* xs, int64_t runEnd, int column)
{
    // Read where it lies, which a file cut under the drawing fails: the
    // points are then read one by one through the cursor, which tells.
    const int64_t last = m_summary.xStart + runEnd - 1;
    bool in = false;
    ReadXInPlace(xs, XPlace(xs), last, 1, [&](const auto* values, double divisor) {
        in = InColumn(m_summary.toDevice.OfX(static_cast<double>(values[last]) / divisor), column);
    });
    return in;
}

int CLinearPlot::XColumnEnds(CZELDataPtr* xs, int64_t position, int64_t runEnd, int64_t* ends, int& firstColumn,
                             int max)
{
    if (position >= runEnd)
        return 0;
    const tTimeToDevice& toDevice = m_summary.toDevice;
    auto deviceX = [&](int64_t q) { return toDevice.OfX(xs->GetAt(static_cast<int>(q - position))); };
    // Where the run's X lies, to ask memory for it ahead (a hint at a place
    // since moved costs nothing and never faults), and its first value
    // where the summary holds it usable: the cursor would copy a window of
    // values for it.
    const char* xBytes = nullptr;
    size_t xSize = 0;
    double first = NAN;
    const int64_t firstIndex = m_summary.xStart + position;
    const std::span<const CValueSummary::tBlock> xLeaves = m_summary.xs->Level(0);
    const bool firstUsable =
        firstIndex >= 0 && firstIndex / kLeaf < static_cast<int64_t>(xLeaves.size()) &&
        xLeaves[static_cast<size_t>(firstIndex / kLeaf)].Usable();
    // A drawing that copies its stamps' leaves leaves them unmapped.
    m_xCopy.cursor = nullptr;
    if (!m_summary.xCopied)
        ReadXInPlace(xs, XPlace(xs), firstIndex, static_cast<int>(runEnd - position),
                     [&](const auto* values, double divisor) {
                         xBytes = reinterpret_cast<const char*>(values);
                         xSize = sizeof *values;
                         if (firstUsable)
                             first = toDevice.OfX(static_cast<double>(values[firstIndex]) / divisor);
                     });
    if (std::isnan(first))
        first = deviceX(position);
    if (!InDeviceRange(first))
        return 0;
    firstColumn = RoundDevice(first);
    const int step = ColumnStep();
    ends[0] = 0;
    int found = 0;
    tRisingStretch stretch(position);
    const bool knownOrder = XPlace(xs) != kXPlaceNone && m_summary.xs->RisingRunAt(firstIndex);
    // Kept columns that lie about this drawing's but do not start where
    // its columns start (a zoom by a hair, which moves the points by less
    // than half a column) are never moved: each search that lands on none
    // lets the next go twice as far past where the next kept one lands,
    // so that columns that do not line up cost a few searches, not one
    // each.
    int pastKept = 1;
    while (found < max) {
        const int64_t begin = position + ends[found];
        // Kept columns moved here need no search; one that cannot be
        // moved is searched up to the next that can.
        int searchTo = max;
        if (m_shifted.columns) {
            const int taken = ShiftedColumnEnds(position, runEnd, firstColumn, ends, found, max, searchTo);
            found += taken;
            if (taken > 0) {
                pastKept = 1;
                continue;
            }
            searchTo = std::max(searchTo, std::min(max, found + pastKept));
            pastKept = std::min(2 * pastKept, max);
        }
        // Columns of any width where the summary tells that X never falls
        // are taken a stretch at a time, as along a time axis.
        int64_t knownReach = begin;
        if (knownOrder) {
            const int taken =
                KnownStretchColumnEnds(xs, position, runEnd, firstColumn, ends, found, searchTo, knownReach);
            found += taken;
            if (taken > 0)
                continue;
        }
        // Narrow columns where X never falls are taken a stretch at a
        // time, their ends guessed and checked as along a time axis; not
        // the run's last column or two where a stretch the summary knew
        // reached the run's end and took none (the last column holds the
        // run's last point, which no stretch ends a column before): one
        // learnt block by block over the same values would take none
        // either, and learning it costs more than the column's walk.
        const int64_t width = found > 0 ? ends[found] - ends[found - 1] : 0;
        const bool atRunEnd = knownReach >= runEnd && runEnd - begin <= 2 * width;
        if (width > 0 && width <= kStretchColumn && XPlace(xs) != kXPlaceNone && !atRunEnd) {
            // A stretch that ended behind the column starts again from it.
            if (stretch.closed && stretch.end <= begin)
                stretch = tRisingStretch(begin);
            // No further than the columns still wanted.
            const int64_t reach = std::min<int64_t>(kStretchColumns, searchTo - found) * width + 1;
            const int64_t stretchEnd = std::min(runEnd, GrowRisingStretch(stretch, std::min(runEnd, begin + reach)));
            const int taken =
                XStretchColumnEnds(xs, position, stretch.even, stretchEnd, firstColumn, ends, found, searchTo);
            found += taken;
            if (taken > 0)
                continue;
        }
        // Others go block by block.
        if (width > 0) {
            const int64_t ahead = m_summary.xStart + std::min(begin + 2 * width, runEnd - 1);
            PrefetchColumnEnd(*m_summary.xs, ahead);
            // The leaf of X there, whose rise the column's end learns.
            if (xBytes) {
                const char* const leaf = xBytes + (ahead & ~(kLeaf - 1)) * static_cast<int64_t>(xSize);
                for (size_t line = 0; line < kLeaf * xSize; line += 64)
                    __builtin_prefetch(leaf + line);
            }
        }
        const int column = firstColumn + step * found;
        bool endsThere = true;
        double endX = NAN;
        const int64_t end = XColumnEnd(xs, position, begin, runEnd, column, endsThere, endX);
        // Each column holds more than kPointsPerColumn points and ends
        // before a point of the run that lies in the next pixel column, or
        // with the run, whose last column's points it then holds all of:
        // a line's edge column is taken whole rather than point by point.
        if (!endsThere || end > runEnd || end - begin <= kPointsPerColumn ||
            !(end < runEnd ? InColumn(std::isnan(endX) ? deviceX(end) : endX, column + step)
                           : RunEndsInColumn(xs, runEnd, column)))
            break;
        ends[found + 1] = end - position;
        m_runMargins[found] = NAN;
        ++found;
    }
    return found;
}
