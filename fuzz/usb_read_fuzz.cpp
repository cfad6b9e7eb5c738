// The reads of the two USB transport libraries (kiv406's ReadA, ReadAs,
// ReadA0 and ReadB, ZELUSB's ZelReadLine, ZelReadReply, ZelReadPacket and
// ReadB) over a device whose IN transfers the input plays. The input is a
// count n, n read requests, then the device's transfers: each a length
// byte (0xFF a time-out, 0xFE the device unplugged) and that many bytes,
// cut to what the transfer asked for. Every buffer is exactly as long as
// its caller gives it, so a byte written past it is found.

#include "fuzz/FuzzTarget.h"
#include "fuzz/ScriptedUsbDevice.h"

#include "usb/UsbTransport.h"
#include "usb/backend/UsbBackend.h"
#include "usb/kiv406/Kiv406Library.h"
#include "usb/zelusb/ZelUsbLibrary.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace {

using kivfuzz::DeviceScript;
using kivfuzz::ScriptedBackend;

// A buffer of exactly `size` bytes on the heap.
std::unique_ptr<char[]> Exactly(size_t size)
{
    return std::unique_ptr<char[]>(new char[size]);
}

// The text reads' buffer of the longest line the libraries deliver, made
// once: a megabyte made for every read would cost more than the read.
char* TextBuffer()
{
    static const std::unique_ptr<char[]> buffer = Exactly(kUsbTextReadLimit);
    return buffer.get();
}

void RunRequest(uint8_t request, kiv406::Kiv406Library& kiv, zelusb::ZelUsbLibrary& zel)
{
    const int32_t blockLength = 1 + (request >> 3) * 37;
    switch (request & 7) {
    case 0: kiv.ReadA(1, TextBuffer()); break;
    case 1: kiv.ReadAs(1, TextBuffer()); break;
    case 2: kiv.ReadA0(1, TextBuffer()); break;
    case 3: kiv.ReadB(1, Exactly(size_t(blockLength)).get(), blockLength); break;
    case 4: {
        int32_t length = blockLength;
        zel.ZelReadLine(1, Exactly(size_t(length)).get(), &length,
                        {.threeByteTerminator = (request & 0x08) != 0, .keepCrLf = (request & 0x10) != 0});
        break;
    }
    case 5: {
        int32_t length = blockLength;
        zel.ZelReadReply(1, Exactly(size_t(length)).get(), &length,
                         {.threeByteTerminator = (request & 0x08) != 0, .lineScanning = (request & 0x10) != 0});
        break;
    }
    case 6: {
        int32_t length = blockLength;
        zel.ZelReadPacket(1, Exactly(size_t(length)).get(), &length, (request & 0x08) != 0);
        break;
    }
    default: zel.ReadB(1, Exactly(size_t(blockLength)).get(), blockLength); break;
    }
}

} // namespace

KIV_FUZZ_TARGET(usb_read_fuzz)
{
    if (size < 1)
        return 0;
    const size_t requests = std::min<size_t>(data[0], size - 1);
    DeviceScript script;
    script.in = kivfuzz::AsText(data + 1 + requests, size - 1 - requests);
    const usbio::BackendFactory backends = [&script] { return std::make_unique<ScriptedBackend>(script); };
    kiv406::Kiv406Library kiv(backends, [] { return std::vector<usbio::UsbId>{{0x1234, 0x5678}}; });
    zelusb::ZelUsbLibrary zel(backends, [] {
        zelusb::Settings settings;
        settings.ids = {{0x1234, 0x5678}};
        return settings;
    });
    if (kiv.CountDevices() < 1 || zel.CountDevices() < 1)
        return 0;
    for (size_t i = 0; i < requests; ++i)
        RunRequest(data[1 + i], kiv, zel);
    kiv.Close();
    zel.Close();
    return 0;
}
