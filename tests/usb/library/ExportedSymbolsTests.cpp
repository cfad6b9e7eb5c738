/*
 * Checks the exported names of both transport libraries and what happens when a library is
 * unloaded. The expected names are built from lists of prefixes and functions, then compared with
 * the dynamic symbols read from the library file and looked up again in the loaded library. The
 * unload test uses a TCP peer as the device, so that a released device can be seen as a closed
 * connection.
 */
#include "tests/usb/TcpPeer.h"
#include "tests/support/ElfImage.h"
#include "tests/usb/library/TransportLibrary.h"
#include "usb/backend/UsbBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

using usbtest::TransportLibrary;

const char* const kFunctions[] = {
    "Close",      "CloseDevice",     "CountDevices",    "GetConfigDescriptor", "GetDeviceCounts",
    "GetDeviceDescriptor", "GetReadTimeout", "GetWriteTimeout", "ReadA", "ReadA0", "ReadAs",
    "ReadB",      "ResetDevice",     "ResetPipe",       "SetReadTimeout", "SetWriteTimeout",
    "Status",     "StopControl",     "StopRead",        "StopWrite",      "WriteA", "WriteB"};

const char* const kZelPrefixes[] = {"Zel",    "Kiv406", "Zeln",    "Yb093p", "Yb716r", "Lob62a",
                                    "Vo285a", "Gus841", "Jx57k",   "Nuk926", "Nuk671a", "Nuk782"};

// The smaller library has one prefix and leaves out two of the 22 functions, which gives 20 names.
std::set<std::string> Kiv406Set()
{
    std::set<std::string> names;
    for (const char* f : kFunctions) {
        if (std::strcmp(f, "GetConfigDescriptor") != 0 && std::strcmp(f, "GetDeviceCounts") != 0)
            names.insert(std::string("Kiv406") + f);
    }
    return names;
}

// Twelve prefixes with 22 functions each give 264 names; the one name that follows no prefix rule
// makes 265.
std::set<std::string> ZelSet()
{
    std::set<std::string> names{"ZelReadAd"};
    for (const char* prefix : kZelPrefixes) {
        for (const char* f : kFunctions)
            names.insert(std::string(prefix) + f);
    }
    return names;
}

struct LibraryRow {
    const char* name;
    const char* file;
    std::set<std::string> (*expected)();
    // Written out by hand, so that a slip in the lists above is caught apart from the comparison
    // with the file.
    size_t count;
};

const LibraryRow kLibraries[] = {
    {"kiv406", KIV_KIV406_FILE, Kiv406Set, 20},
    {"ZELUSB", KIV_ZELUSB_FILE, ZelSet, 265},
};

TEST(ExportedSymbols, EachLibraryExportsExactlyItsInterface)
{
    for (const LibraryRow& row : kLibraries) {
        SCOPED_TRACE(row.name);
        const std::set<std::string> expected = row.expected();
        EXPECT_EQ(expected.size(), row.count);
        // The sets must be equal, so an extra export fails the test just as a missing one does.
        EXPECT_EQ(elftest::ElfImage(row.file).DefinedDynamicSymbols(), expected);
        TransportLibrary lib(row.file);
        ASSERT_TRUE(lib.Loaded());
        for (const std::string& name : expected)
            EXPECT_NE(lib.Symbol(name.c_str()), nullptr) << name;
        // The count of 265 picks out the larger library, the one that must have this name.
        EXPECT_EQ(lib.Symbol("Kiv406GetConfigDescriptor") != nullptr, row.count == 265);
    }
}

// Unloading a library with its device list still open releases the
// devices, and the next load starts afresh with the list closed.
TEST(ExportedSymbols, UnloadReleasesTheDevicesAndReloadStartsClosed)
{
    for (const LibraryRow& row : kLibraries) {
        SCOPED_TRACE(row.name);
        usbtest::TcpPeer peer;
        setenv(usbio::kLoopbackVariable, peer.Endpoint().c_str(), 1);
        {
            // The inner scope ends the library's life, and so unloads it, before the checks that
            // follow.
            TransportLibrary lib(row.file);
            ASSERT_TRUE(lib.Loaded());
            EXPECT_EQ(lib.CountDevices(), 1);
            EXPECT_EQ(lib.Status(), 1);
        }
        EXPECT_FALSE(usbtest::IsMapped(row.file));
        EXPECT_TRUE(peer.WaitClosedByPeer());
        TransportLibrary again(row.file);
        ASSERT_TRUE(again.Loaded());
        EXPECT_EQ(again.Status(), 0);
        unsetenv(usbio::kLoopbackVariable);
    }
}

} // namespace
