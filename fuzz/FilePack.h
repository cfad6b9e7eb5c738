#pragma once

// Targets that read a folder take their input as a pack of files: each
// entry is a name byte (an index into the target's names, modulo their
// count), a 16-bit little-endian length and that many bytes. An entry
// whose length runs past the end takes what is left. A later entry of the
// same name replaces the earlier one. The seed maker packs the files the
// program's writers made the same way.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kivfuzz {

struct PackedFile {
    std::string name;
    std::string_view bytes;
};

std::vector<PackedFile> UnpackFiles(const uint8_t* data, size_t size, std::span<const char* const> names);

// One entry of a pack; bytes past 65535 are cut.
std::string PackFile(size_t nameIndex, std::string_view bytes);

// Empties `folder` (made when missing) and writes the files into it.
void WriteFolder(const std::string& folder, const std::vector<PackedFile>& files);

} // namespace kivfuzz
