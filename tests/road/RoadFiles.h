#pragma once

// Files a user would bring along: a measurement-data file written by the
// data model itself, in a child process so that the program under test
// starts with nothing registered or installed by the test.

#include <string>
#include <vector>

namespace road {

// Writes a data file of three input channels (CH-A, CH-B, CH-C) and one
// calculated channel into a folder of its own in `folder`; its path, or ""
// when it could not be written.
std::string MakeDataFile(const std::string& folder);
// Writes a frequency-data file of four analyses into `folder` (the name is
// the document's own); its path, or "" when it could not be written.
std::string MakeFrequencyFile(const std::string& folder);
// The arguments that start the program on a window of `frameClass`: a fresh
// data or frequency file in the home folder, otherwise a new project.
std::vector<std::string> StartArgsFor(const std::string& frameClass);

} // namespace road
