// Expanding Huffman-coded cache files.

#include "fuzz/FuzzTarget.h"

#include "common/cache/HuffmanFile.h"
#include "framework/core/File.h"

#include <span>

KIV_FUZZ_TARGET(huffman_fuzz)
{
    fw::CMemFile in(std::span<const uint8_t>(data, size));
    fw::CMemFile out;
    CHuffmanFile coder;
    try {
        // As much room as a tiny disk: a stored length beyond it is refused.
        // A run of one byte needs no coded bits, so every short input may
        // expand to the whole room; a megabyte keeps the run fast.
        coder.DecodeStream(in, out, uint64_t(1) << 20);
    } catch (const fw::CArchiveException&) {
    } catch (const fw::CFileException&) {
    } catch (const CHuffmanFile::BadTable&) {
    }
    return 0;
}
