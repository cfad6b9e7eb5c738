/*
 * Tests the USB link class on top of both transport libraries, with emulated units behind local
 * servers as its devices. A test plugs units in by listing their endpoints in the loopback
 * variable, opens a link, maps slots to devices and then exchanges commands through the slots. The
 * library file and the loaded library are shared by all links, so the fixture sets the file before
 * each test and restores the default after it. The tests at the end need no unit and cover a
 * library that cannot be used, a new link and the loader class.
 */
#include "common/base/ZelException.h"
#include "framework/core/SharedLibrary.h"
#include "framework/core/StringTable.h"
#include "framework/core/testing/ServiceScope.h"
#include "instrument/Kiv406UsbInterface.h"
#include "tests/emulator/ControlUnit.h"
#include "tests/emulator/SimulatedUnit.h"
#include "tests/support/link/LinkTestSupport.h"
#include "tests/usb/library/UsbUnitServer.h"
#include "usb/backend/UsbBackend.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using usbtest::UsbUnitServer;

struct Library {
    const char* name;
    const char* file;
};

std::string PrintName(const ::testing::TestParamInfo<Library>& info)
{
    return info.param.name;
}

using kivtest::MessageOf;
using kivtest::RaisedBy;

bool IsMapped(const char* file)
{
    // RTLD_NOLOAD finds a library only if it is already loaded, and the handle it gives must be
    // closed or it would hold the library in memory.
    void* handle = ::dlopen(file, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    ::dlclose(handle);
    return true;
}

// Current values as a unit answers "MDT".
constexpr const char* kValues = "100,200,300,400,500,600,700,800";

// A control unit that answers "STA3" with its serial number behind three
// characters, as the USB link reads it.
struct Unit {
    explicit Unit(int serial)
    {
        unit.AddCommand("STA3", [serial](const kivemu::Command&, kivemu::DeviceState&) {
            char text[16];
            // Serial 17 gives "SNO00017": three characters, then five digits with leading zeros.
            std::snprintf(text, sizeof text, "SNO%05d", serial);
            return kivemu::Reply::Line(text);
        });
        unit.AddCommand("MUTE", [](const kivemu::Command&, kivemu::DeviceState&) { return kivemu::Reply::Silent(); });
        unit.AddCommand("TWO", [](const kivemu::Command&, kivemu::DeviceState&) {
            kivemu::Reply reply;
            // Both lines leave in one packet, so a test can read the first and leave the second
            // waiting.
            reply.lines = {"A1", "B2"};
            return reply;
        });
        // An empty line alone in its packet, then "OK" in the next packet.
        unit.AddCommand("EMPTY", [](const kivemu::Command&, kivemu::DeviceState&) {
            // The first 64 bytes hold CR, LF and 62 NUL bytes, which puts "OK" at the start of the
            // second packet.
            std::vector<uint8_t> bytes(64, 0);
            bytes[0] = '\r';
            bytes[1] = '\n';
            for (char c : std::string("OK\r\n"))
                bytes.push_back(static_cast<uint8_t>(c));
            return kivemu::Reply::Block(bytes);
        });
        unit.AddCommand("MDT", [](const kivemu::Command&, kivemu::DeviceState&) {
            return kivemu::Reply::Line(kValues);
        });
        // A reply line longer than the link's reply, then "OK".
        unit.AddCommand("LONG", [](const kivemu::Command&, kivemu::DeviceState&) {
            kivemu::Reply reply;
            // The line has 2147 characters, 100 more than the 2047 the link returns.
            reply.lines = {std::string(2047 + 100, 'x'), "OK"};
            return reply;
        });
        // Created after the commands are added, so its thread cannot ask the unit while they are
        // still being set up.
        server = std::make_unique<UsbUnitServer>(unit);
    }
    kivemu::ControlUnit unit;
    // Declared after the unit and so destroyed before it, because the server's thread calls the
    // unit until it is joined.
    std::unique_ptr<UsbUnitServer> server;
};

class UsbLink : public ::testing::TestWithParam<Library> {
protected:
    void SetUp() override { CKiv406UsbInterface::SetLibraryFile(GetParam().file); }
    void TearDown() override
    {
        unsetenv(usbio::kLoopbackVariable);
        // The file name is static and would otherwise carry over into tests that do not use this
        // fixture.
        CKiv406UsbInterface::SetLibraryFile(CKiv406UsbInterface::kLibraryFile);
    }

    // The order of the units gives the device numbers: the first is device 1, the second device 2.
    void Plug(std::initializer_list<Unit*> units)
    {
        std::string endpoints;
        for (Unit* u : units)
            endpoints += (endpoints.empty() ? "" : ",") + u->server->Endpoint();
        setenv(usbio::kLoopbackVariable, endpoints.c_str(), 1);
    }

    // A link opened on the unit alone, its slot 0 on the unit.
    std::unique_ptr<CKiv406UsbInterface> OpenedOn(Unit& unit)
    {
        Plug({&unit});
        auto link = std::make_unique<CKiv406UsbInterface>();
        link->Open();
        // The serial comes first, then the slot. Serial 0 names no unit but takes the device by
        // position, so slot 0 uses device 1.
        link->MapSlot(0, 0);
        return link;
    }

    // As a fixture member it exists before SetUp runs and lasts until after TearDown, so it
    // outlives the links a test creates.
    fw::test::ServiceScope services;
};

TEST_P(UsbLink, OpenAsksEveryDeviceForItsSerialAndSlotsFollowIt)
{
    Unit first(17);
    Unit second(42);
    Plug({&first, &second});
    CKiv406UsbInterface link;
    link.Open();
    EXPECT_TRUE(link.IsOpen());
    EXPECT_EQ(link.GetDeviceCount(), 2);
    EXPECT_EQ(CKiv406UsbInterface::SerialOfDevice(1), 17);
    EXPECT_EQ(CKiv406UsbInterface::SerialOfDevice(2), 42);
    // Opening sends each unit the serial query once and nothing else.
    EXPECT_EQ(first.unit.GetTranscript().Lines(), std::vector<std::string>{"STA3"});

    // The slots cover three cases. Serial 42 leads to device 2. Serial 0 gives the slot number
    // plus one, here 3, though just two devices are plugged in. Serial 99 belongs to no device and
    // gives 0.
    link.MapSlot(42, 0);
    link.MapSlot(0, 2);
    link.MapSlot(99, 1);
    EXPECT_EQ(link.IsUnitPresent(0), 2);
    EXPECT_EQ(link.IsUnitPresent(2), 3) << "serial 0 on slot 2 uses device 3";
    EXPECT_EQ(link.IsUnitPresent(1), 0);
    link.SendAndRead(0, "VER", "CR LF");
    EXPECT_EQ(link.GetReply(), "KIV-406 VER 2.2A");
    // The command reached the second unit, so slot 0 really follows the serial and not the slot's
    // position.
    EXPECT_EQ(second.unit.GetTranscript().Lines(), (std::vector<std::string>{"STA3", "VER"}));
    link.Close();
}

TEST_P(UsbLink, LibraryIsLoadedOnceAndUnloadedWithTheLastReference)
{
    Unit unit(5);
    Plug({&unit});
    {
        CKiv406UsbInterface first;
        auto second = std::make_unique<CKiv406UsbInterface>();
        first.Open();
        // Opening an open link again adds no reference: two links opened three times in all make a
        // count of 2.
        first.Open();
        second->Open();
        EXPECT_EQ(CKiv406UsbInterface::LibraryReferences(), 2);
        first.Close();
        // The second close must not give up the reference that the other link still holds.
        first.Close();
        EXPECT_TRUE(CKiv406UsbInterface::IsLibraryLoaded());
        EXPECT_EQ(CKiv406UsbInterface::LibraryReferences(), 1);
        // This link is destroyed while open, so its destructor has to release the last reference.
        second.reset();
        EXPECT_FALSE(CKiv406UsbInterface::IsLibraryLoaded());
        EXPECT_EQ(CKiv406UsbInterface::LibraryReferences(), 0);
    }
    // Checked with the system's loader too, as the class's own count could reach zero with the
    // library still mapped.
    EXPECT_FALSE(IsMapped(GetParam().file));
    EXPECT_EQ(CKiv406UsbInterface::LibraryReferences(), 0);
}

TEST_P(UsbLink, RepliesLinesAndBlocksCrossThePackets)
{
    Unit unit(5);
    Plug({&unit});
    CKiv406UsbInterface link;
    link.Open();
    link.MapSlot(0, 0);
    link.Send(0, "TWO", "CR LF");
    // Both lines arrive together, so what follows "A1" has to be kept for the next read.
    link.ReadLine(0, "CR LF");
    EXPECT_EQ(link.GetReply(), "A1");
    link.ReadLine(0, "CR LF");
    EXPECT_EQ(link.GetReply(), "B2");

    // An empty line is read once; its LF does not come back.
    link.Send(0, "EMPTY", "CR LF");
    link.ReadLine(0, "CR LF");
    EXPECT_EQ(link.GetReply(), "");
    link.ReadLine(0, "CR LF");
    EXPECT_EQ(link.GetReply(), "OK");

    link.Send(0, "BDT50", "CR LF");
    std::vector<uint8_t> block(100);
    EXPECT_EQ(link.ReadBlock(0, block, true), 100);
    // The last argument of the block read swaps the bytes of each pair: position 0 holds pattern
    // byte 1 and position 1 holds pattern byte 0, which is what i ^ 1 gives.
    for (size_t i = 0; i < block.size(); ++i)
        ASSERT_EQ(block[i], kivemu::DeviceState::PatternByte(i ^ 1)) << i;
    // The 100 bytes end inside the second packet. What fills the rest of that packet must not turn
    // up at the front of this reply.
    link.SendAndRead(0, "RNG?", "CR LF");
    EXPECT_EQ(link.GetReply(), "0");
    link.Close();
}

TEST_P(UsbLink, ShortReadRaisesTransferErrorAndSetsLinkError)
{
    Unit unit(5);
    Plug({&unit});
    CKiv406UsbInterface link;
    link.Open();
    link.MapSlot(0, 0);
    // Keeps the wait for the silent unit short; a new link starts with 30 s.
    link.SetReplyTimeout(1);
    const CZelException e = RaisedBy([&] { link.SendAndRead(0, "MUTE", "CR LF"); });
    EXPECT_EQ(e.m_nErrorCode, CMeterInterface::kErrTransfer);
    // Compared with the string table's entry, so the test holds whatever wording the table has.
    EXPECT_EQ(MessageOf(e), fw::LoadStringText(CMeterInterface::kMsgCommFailure).view());
    EXPECT_EQ(link.GetStatus(), CMeterInterface::statusLinkError);
    link.Close();
}

TEST_P(UsbLink, ReopenedLibraryKeepsTheLinksReplyTimeout)
{
    Unit unit(5);
    Plug({&unit});
    CKiv406UsbInterface link;
    link.Open();
    link.MapSlot(0, 0);
    link.SetReplyTimeout(1);
    // The only reference goes, so the library is unloaded and loaded again.
    link.Reopen();
    ASSERT_TRUE(link.IsOpen());
    // The slot is mapped again on the reopened link before it is used.
    link.MapSlot(0, 0);
    const auto start = std::chrono::steady_clock::now();
    const CZelException e = RaisedBy([&] { link.SendAndRead(0, "MUTE", "CR LF"); });
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(e.m_nErrorCode, CMeterInterface::kErrTransfer);
    // The library's own default is 30 s.
    EXPECT_LT(waited, std::chrono::seconds(15));
    link.Close();
}

// A reply whose transfer ends early, padded with NUL bytes as the unit
// pads its packets, goes on in the next transfer: the line is read whole,
// never taken as the values it has so far.
TEST_P(UsbLink, AReplySplitAcrossTransfersIsReadWhole)
{
    Unit unit(5);
    const auto link = OpenedOn(unit);
    const std::string values = kValues;
    struct Split {
        const char* name;
        size_t at;
    };
    // The values take 31 characters. A split at 5 leaves "100,2" and at 4 "100,", both of which
    // could pass for a finished reply; 31 falls before the CR and 32 between CR and LF.
    for (const Split& split : {Split{"insideANumber", 5}, Split{"afterAComma", 4}, Split{"beforeTheCr", values.size()},
                               Split{"betweenCrAndLf", values.size() + 1}}) {
        // Longer than the pause after which the loopback ends a transfer.
        unit.unit.GetFaults().SplitReply("MDT", split.at, 150);
        link->SendAndRead(0, "MDT", "CR LF");
        EXPECT_EQ(link->GetReply(), values) << split.name;
        // A further command shows that no part of the split reply stayed behind in the link.
        link->SendAndRead(0, "STA3", "CR LF");
        EXPECT_EQ(link->GetReply(), "SNO00005") << split.name << ": the next reply is its own";
    }
    link->Close();
}

TEST_P(UsbLink, EachCommandGetsItsOwnReply)
{
    Unit unit(5);
    Plug({&unit});
    CKiv406UsbInterface link;
    link.Open();
    link.MapSlot(0, 0);

    // The rest of an overlong line goes with it; the next line is "OK".
    link.SendAndRead(0, "LONG", "CR LF");
    // The remaining 100 characters are dropped together with the line end, so they cannot come
    // back as a line of their own.
    EXPECT_EQ(link.GetReply(), std::string(2047, 'x'));
    link.ReadLine(0, "CR LF");
    EXPECT_EQ(link.GetReply(), "OK");

    // Lines nobody read are gone before the next command.
    link.Send(0, "TWO", "CR LF");
    link.ReadLine(0, "CR LF");
    EXPECT_EQ(link.GetReply(), "A1");
    // "B2" is still unread at this point and must not be taken as the answer to this command.
    link.SendAndRead(0, "STA3", "CR LF");
    EXPECT_EQ(link.GetReply(), "SNO00005");

    // A reply that comes after its reader gave up, even after the next
    // command went out, answers nothing.
    link.SetReplyTimeout(1);
    unit.unit.GetFaults().DelayReply("TWO", 2500);
    // The read gives up after one second, while the unit sends its reply only after 2.5 seconds.
    EXPECT_EQ(RaisedBy([&] { link.SendAndRead(0, "TWO", "CR LF"); }).m_nErrorCode, CMeterInterface::kErrTransfer);
    // The failed read left the link in its error status, which is cleared before the next
    // exchange.
    link.ClearStatus();
    // The server handles its lines in turn, so the late reply comes first and the answer to the
    // next command behind it. Five seconds cover the roughly 1.5 s still to wait.
    link.SetReplyTimeout(5);
    link.SendAndRead(0, "STA3", "CR LF");
    EXPECT_EQ(link.GetReply(), "SNO00005");
    link.Close();
}

TEST_P(UsbLink, ATimeOutGivenBeforeOpenReachesALoadedLibrary)
{
    Unit unit(5);
    Plug({&unit});
    CKiv406UsbInterface first;
    first.Open();  // loads the library with the 30 s default
    CKiv406UsbInterface link;
    link.SetReplyTimeout(1);
    // The library is already in memory, so this open does not load it and still has to hand over
    // the time-out set before.
    link.Open();
    link.MapSlot(0, 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RaisedBy([&] { link.SendAndRead(0, "MUTE", "CR LF"); }).m_nErrorCode, CMeterInterface::kErrTransfer);
    // With the 30 s set by the first link this would fail, so the second link's one second must
    // have reached the library.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    link.Close();
    first.Close();
}

TEST_P(UsbLink, OpensOnTheUnitsKivsimServes)
{
    kivemu::ControlUnit first;
    kivemu::ControlUnit second;
    // The number given here is the serial that the link later reads from the unit.
    kivemu::SimulatedUnit a(first, 1);
    kivemu::SimulatedUnit b(second, 2);
    // Declared after the units they serve, so the server threads have ended before those units are
    // destroyed.
    UsbUnitServer serveFirst(first);
    UsbUnitServer serveSecond(second);
    setenv(usbio::kLoopbackVariable, (serveFirst.Endpoint() + "," + serveSecond.Endpoint()).c_str(), 1);
    CKiv406UsbInterface link;
    link.Open();
    EXPECT_TRUE(link.IsOpen());
    EXPECT_EQ(CKiv406UsbInterface::SerialOfDevice(1), 1);
    EXPECT_EQ(CKiv406UsbInterface::SerialOfDevice(2), 2);
    link.MapSlot(2, 0);
    EXPECT_EQ(link.IsUnitPresent(0), 2);
    link.SendAndRead(0, "STA2", "CR LF");
    // Just the first 15 characters are compared, the two names and the comma between them; the
    // reply may go on after that.
    EXPECT_EQ(link.GetReply().Left(15), "KIV-417,KIV-437");
    link.Close();
}

TEST_P(UsbLink, NoDeviceRaisesInstrumentNotFound)
{
    // An endpoint at which this test serves no unit, so opening the link finds no device.
    setenv(usbio::kLoopbackVariable, "127.0.0.1:1", 1);
    CKiv406UsbInterface link;
    const CZelException e = RaisedBy([&] { link.Open(); });
    EXPECT_EQ(e.m_nErrorCode, CMeterInterface::kErrSocket);
    EXPECT_EQ(MessageOf(e), fw::LoadStringText(CKiv406UsbInterface::kMsgNoInstrument).view());
    EXPECT_FALSE(link.IsOpen());
    // Closing is allowed after a failed open, and no library may stay loaded afterwards.
    link.Close();
    EXPECT_FALSE(CKiv406UsbInterface::IsLibraryLoaded());
}

INSTANTIATE_TEST_SUITE_P(Libraries, UsbLink,
                         ::testing::Values(Library{"kiv406", KIV_KIV406_FILE}, Library{"ZELUSB", KIV_ZELUSB_FILE}),
                         PrintName);

// A library that cannot be found, or that lacks one of the functions, is
// reported with code 12 and never called.
TEST(UsbLinkLibrary, MissingLibraryOrFunctionIsCode12)
{
    fw::test::ServiceScope services;
    // The first file does not exist, so the load itself fails. The second is zlib, which loads but
    // has none of the functions looked up. Both must end with the same code.
    for (const char* file : {"/nonexistent/libkiv406.so", "libz.so.1"}) {
        SCOPED_TRACE(file);
        CKiv406UsbInterface::SetLibraryFile(file);
        CKiv406UsbInterface link;
        const CZelException e = RaisedBy([&] { link.Open(); });
        EXPECT_EQ(e.m_nErrorCode, CMeterInterface::statusLibraryMissing);
        // The message names kiv406 even when the file tried was a different one.
        EXPECT_NE(MessageOf(e).find("kiv406"), std::string::npos);
        EXPECT_EQ(link.GetStatus(), CMeterInterface::statusLibraryMissing);
        EXPECT_FALSE(link.IsOpen());
        EXPECT_FALSE(CKiv406UsbInterface::IsLibraryLoaded());
        // Sending on a link that never opened raises the same code instead of calling through a
        // function that was not found.
        EXPECT_EQ(RaisedBy([&] { link.Send(0, "VER", "CR LF"); }).m_nErrorCode,
                  CMeterInterface::statusLibraryMissing);
    }
    // These tests have no fixture to restore the static file name, so it is done here.
    CKiv406UsbInterface::SetLibraryFile(CKiv406UsbInterface::kLibraryFile);
}

TEST(UsbLinkLibrary, NewLinkIsAClosedUsbLinkWithoutDevices)
{
    // The object is made through its runtime class, as code that knows just the base type would do
    // it, and the cast below proves the type.
    std::unique_ptr<fw::CObject> object(FW_RUNTIME_CLASS(CKiv406UsbInterface)->CreateObject());
    auto* link = dynamic_cast<CKiv406UsbInterface*>(object.get());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetKind(), CMeterInterface::kindUsb);
    EXPECT_FALSE(link->GetLinkFlag());
    EXPECT_FALSE(link->IsOpen());
    EXPECT_EQ(link->GetStatus(), CMeterInterface::statusOk);
    // The reply holds this text until a first reply has been read.
    EXPECT_EQ(link->GetReply(), "ini");
    EXPECT_EQ(link->GetReplyTimeout(), 30.0);
    // Creating a link does not touch the library; references begin with opening.
    EXPECT_EQ(CKiv406UsbInterface::LibraryReferences(), 0);
}

TEST(UsbLinkLibrary, SharedLibraryLooksInTheProgramFolderFirst)
{
    fw::SharedLibrary library;
    // A failed load returns false and leaves a text that says why.
    EXPECT_FALSE(library.Load("libkiv406-not-there.so"));
    EXPECT_FALSE(library.Error().IsEmpty());
    ASSERT_TRUE(library.Load(KIV_KIV406_FILE));
    EXPECT_NE(library.Symbol("Kiv406CountDevices"), nullptr);
    // This name is not among the smaller library's exports, so looking it up in a loaded library
    // gives null.
    EXPECT_EQ(library.Symbol("Kiv406GetDeviceCounts"), nullptr);
    library.Unload();
    // The lookup above must not leave a reference behind that keeps the file mapped.
    EXPECT_FALSE(IsMapped(KIV_KIV406_FILE));
    EXPECT_FALSE(fw::SharedLibrary::ProgramFolder().IsEmpty());
}

} // namespace
