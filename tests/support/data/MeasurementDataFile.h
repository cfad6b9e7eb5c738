#pragma once

// A measurement-data file as a user brings it along, written by the data
// document's own save: three input channels (unit "V", on), the calculated
// channel NO1 "SUM" and marks at the given samples. The caller has made the
// state the program has at start-up: the classes registered, a data-document
// host installed and the cache tanks' folder set.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CKivDataDoc;

namespace kivtest {

// What the document holds; the defaults make channels "CH-A", "CH-B",
// "CH-C" with the values ch * 10000 + i and NO1 "SUM" as the formula
// CH(1)+CH(2), calculated.
struct MeasurementData {
    int rows = 5;
    std::vector<std::string> names{"CH-A", "CH-B", "CH-C"};
    // The control units the channels are recorded on ("BOX1", "BOX2", ...),
    // the channels shared out in order, the first units taking one more.
    int boxes = 1;
    // The value of input channel `ch` (0-based) at sample `i`.
    std::function<int32_t(int ch, int i)> value = [](int ch, int i) { return ch * 10000 + i; };
    // Set: NO1 "SUM" holds these values as a retrieval leaves it, with no
    // formula.
    std::function<double(int i)> sumValue;
    std::vector<int32_t> marks;
    double startTime = 45322.5;
    // The recording's file on the card; none when empty.
    std::string cardFileName;
};

// Gives `doc` new contents holding `data`; false when it could not make them.
bool FillMeasurementData(CKivDataDoc& doc, const MeasurementData& data);

// Writes the file at `path` (the channel files go beside it); false when
// the save failed.
bool WriteMeasurementDataFile(const std::string& path, const MeasurementData& data);
bool WriteMeasurementDataFile(const std::string& path, int rows, const std::vector<int32_t>& marks = {});
// The same, `rows` samples, written by a child process that makes the
// start-up state itself (the classes, a host, a cache folder beside the
// file): for a test whose own process must come to the program's start as
// it is.
bool WriteMeasurementDataFileApart(const std::string& path, int rows);

} // namespace kivtest
