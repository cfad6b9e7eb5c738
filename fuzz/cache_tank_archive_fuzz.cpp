// The cache tanks' archive readers (their values live in files of the
// cache folder).

#include "fuzz/FuzzTarget.h"

namespace {

// A record as long as a short measurement: the bound a data document sets
// for the series it reads.
constexpr int64_t kRecordValues = 100'000;

} // namespace

// Each input is read twice: as a tank of its own, and as one of a document
// whose record bounds its count.
KIV_FUZZ_TARGET(cache_tank_archive_fuzz)
{
    const std::initializer_list<const char*> tanks = {"CCacheFltDataTank",  "CCacheDblDataTank",
                                                      "CCacheDateDataTank", "CCacheLongDataTank",
                                                      "CCacheUnLongDataTank", "CCashTimeTank"};
    kivfuzz::ReadOneOf(data, size, tanks);
    kivfuzz::ReadOneOf(data, size, tanks, kRecordValues);
    return 0;
}
