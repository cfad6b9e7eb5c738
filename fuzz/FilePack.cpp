/*
 * Splits one flat input into named byte ranges, builds single entries in the same layout, and
 * writes such ranges out as files. Unpacked entries own their names, but their bytes are views
 * into the input, which must outlive the list.
 */
#include "fuzz/FilePack.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace kivfuzz {

std::vector<PackedFile> UnpackFiles(const uint8_t* data, size_t size, std::span<const char* const> names)
{
    std::vector<PackedFile> files;
    if (names.empty())
        return files;
    size_t at = 0;
    // One or two bytes left over cannot hold an entry's header and are ignored.
    while (at + 3 <= size) {
        const std::string name = names[data[at] % names.size()];
        // The low byte comes first: 0x02 then 0x01 gives 2 | 256 = 258.
        const size_t length = data[at + 1] | size_t{data[at + 2]} << 8;
        at += 3;
        const size_t taken = std::min(length, size - at);
        const std::string_view bytes(reinterpret_cast<const char*>(data + at), taken);
        at += taken;
        const auto same = std::find_if(files.begin(), files.end(), [&](const PackedFile& f) { return f.name == name; });
        if (same != files.end())
            same->bytes = bytes;
        else
            files.push_back({name, bytes});
    }
    return files;
}

std::string PackFile(size_t nameIndex, std::string_view bytes)
{
    const size_t length = std::min<size_t>(bytes.size(), 0xFFFF);
    std::string entry;
    // Only the low byte of the index is kept, so 256 is stored as 0.
    entry += static_cast<char>(nameIndex & 0xFF);
    entry += static_cast<char>(length & 0xFF);
    entry += static_cast<char>(length >> 8);
    entry.append(bytes.substr(0, length));
    return entry;
}

void WriteFolder(const std::string& folder, const std::vector<PackedFile>& files)
{
    std::error_code ec;
    // The error code keeps a failed removal from throwing; creating the folder can still throw.
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    for (const PackedFile& file : files) {
        std::ofstream out(std::filesystem::path(folder) / file.name, std::ios::binary | std::ios::trunc);
        out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
    }
}

} // namespace kivfuzz
