// The USB link of the control units (CKiv406UsbInterface) over the kiv406
// transport library, served in this process in place of its file, with a
// device whose IN transfers the input plays (ScriptedUsbDevice.h). The
// link opens (device count, "STA3" and its serial number), then runs the
// input's requests: the input is a count n, n requests, then the device's
// transfers. A block is read into a buffer exactly as long as asked, so a
// byte written past it is found.

#include "fuzz/FuzzTarget.h"
#include "fuzz/ScriptedUsbDevice.h"

#include "framework/core/Services.h"
#include "framework/core/testing/FakeClock.h"
#include "instrument/Kiv406UsbInterface.h"
#include "usb/kiv406/Kiv406Library.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The library the served functions reach, made anew for each input.
kiv406::Kiv406Library* g_library = nullptr;

const CKiv406UsbInterface::LibraryFunctions kServed = {
    .countDevices = [] { return g_library->CountDevices(); },
    .close = [] { return g_library->Close(); },
    .readA = [](int32_t device, char* buffer) { return g_library->ReadA(device, buffer); },
    .readAs = [](int32_t device, char* buffer) { return g_library->ReadAs(device, buffer); },
    .readB = [](int32_t device, void* buffer, int32_t length) { return g_library->ReadB(device, buffer, length); },
    .writeA = [](int32_t device, const char* text, int32_t length) { return g_library->WriteA(device, text, length); },
    .writeB = [](int32_t device, const void* buffer, int32_t length) {
        return g_library->WriteB(device, buffer, length);
    },
    .setReadTimeout = [](int32_t seconds) { return g_library->SetReadTimeout(seconds); },
    .status = [] { return g_library->Status(); },
};

// The waits of the link (after counting, between commands) pass at once.
void ServeOnce()
{
    static fw::test::FakeClock clock;
    static const bool served = (fw::InstallClock(&clock), CKiv406UsbInterface::ServeLibrary(&kServed), true);
    (void)served;
}

void RunRequest(uint8_t request, CKiv406UsbInterface& link)
{
    const uint8_t arg = request >> 3;
    kivfuzz::RefusedAsDamage([&] {
        switch (request & 7) {
        case 0: link.SendAndRead(0, "STA1", "\r\n"); break;
        case 1: link.ReadLine(static_cast<int16_t>(arg % 5), "\r\n"); break;
        case 2: {
            std::vector<uint8_t> block(size_t(1) + arg * 37u);
            link.ReadBlock(0, block, (arg & 1) != 0);
            break;
        }
        case 3: {
            tagUNITLIST list{};
            list.count = static_cast<int16_t>(1 + arg % tagUNITLIST::kMaxUnits);
            for (int i = 0; i < list.count; ++i)
                list.address[i] = static_cast<int16_t>(i % 5);
            link.SendToList(list, "MDT", "\r\n");
            break;
        }
        case 4: link.Reopen(); break;
        case 5: link.SetReplyTimeout(arg % 4); break;
        case 6: link.MapSlot(arg, arg % 5); break;
        default:
            link.Close();
            link.Open();
            break;
        }
    });
}

} // namespace

KIV_FUZZ_TARGET(kiv406_link_fuzz)
{
    if (size < 1)
        return 0;
    ServeOnce();
    const size_t requests = std::min<size_t>(data[0], size - 1);
    kivfuzz::DeviceScript script;
    script.in = kivfuzz::AsText(data + 1 + requests, size - 1 - requests);
    kiv406::Kiv406Library library([&script] { return std::make_unique<kivfuzz::ScriptedBackend>(script); },
                                  [] { return std::vector<usbio::UsbId>{{0x1234, 0x5678}}; });
    g_library = &library;
    {
        CKiv406UsbInterface link;
        kivfuzz::RefusedAsDamage([&] { link.Open(); });
        for (size_t i = 0; i < requests; ++i)
            RunRequest(data[1 + i], link);
    }
    g_library = nullptr;
    return 0;
}
