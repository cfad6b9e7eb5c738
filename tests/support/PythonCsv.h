#pragma once

// A text export read back as Python's csv module reads it (the reader
// behind pandas and most scripts): rows of fields, in UTF-8.

#include <filesystem>
#include <string>
#include <vector>

namespace kivtest {

// The rows of a CP932 file read by csv.reader with `delimiter` and
// newline='' (quoted line breaks stay inside their field, a lone CR ends a
// row); a failed read gives one row holding "python3 failed".
std::vector<std::vector<std::string>> ReadCsvAsPython(const std::filesystem::path& path, char delimiter);

} // namespace kivtest
