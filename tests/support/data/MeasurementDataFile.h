#pragma once

// A measurement-data file as a user brings it along, written by the data
// document's own save: channels "CH-A", "CH-B", "CH-C" (unit "V", on) with
// the values ch * 10000 + i, the calculated channel NO1 "SUM" (CH(1)+CH(2))
// and marks at the given samples. The caller has made the state the
// program has at start-up: the classes registered, a data-document host
// installed and the cache tanks' folder set.

#include <cstdint>
#include <string>
#include <vector>

namespace kivtest {

// Writes the file at `path` (the channel files go beside it); false when
// the save failed.
bool WriteMeasurementDataFile(const std::string& path, int rows, const std::vector<int32_t>& marks = {});

} // namespace kivtest
