// The reads of the two USB transport libraries (kiv406's ReadA, ReadAs,
// ReadA0 and ReadB, ZELUSB's ZelReadLine, ZelReadReply, ZelReadPacket and
// ReadB) over a device whose IN transfers the input plays. The input is a
// count n, n read requests, then the device's transfers: each a length
// byte (0xFF a time-out, 0xFE the device unplugged) and that many bytes,
// cut to what the transfer asked for. Every buffer is exactly as long as
// its caller gives it, so a byte written past it is found.

#include "fuzz/FuzzTarget.h"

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

using usbio::TransferResult;
using usbio::TransferStatus;

constexpr uint8_t kTimeOut = 0xFF;
constexpr uint8_t kUnplug = 0xFE;

struct DeviceScript {
    std::string_view in;
    bool unplugged = false;
};

class ScriptedConnection final : public usbio::IUsbConnection {
public:
    explicit ScriptedConnection(DeviceScript& script) : m_script(script) {}

    TransferResult BulkIn(std::span<uint8_t> data, unsigned) override
    {
        std::string_view& in = m_script.in;
        if (m_script.unplugged)
            return {TransferStatus::NoDevice, 0};
        if (in.empty())
            return {TransferStatus::Timeout, 0};
        const auto length = static_cast<uint8_t>(in.front());
        in.remove_prefix(1);
        if (length == kTimeOut)
            return {TransferStatus::Timeout, 0};
        if (length == kUnplug) {
            m_script.unplugged = true;
            return {TransferStatus::NoDevice, 0};
        }
        const size_t n = std::min({size_t(length), data.size(), in.size()});
        std::memcpy(data.data(), in.data(), n);
        in.remove_prefix(std::min(size_t(length), in.size()));
        return {TransferStatus::Ok, static_cast<int>(n)};
    }
    TransferResult BulkOut(std::span<const uint8_t> data, unsigned) override
    {
        if (m_script.unplugged)
            return {TransferStatus::NoDevice, 0};
        return {TransferStatus::Ok, static_cast<int>(data.size())};
    }
    int GetDescriptor(uint8_t, std::span<uint8_t>) override { return -1; }

private:
    DeviceScript& m_script;
};

class ScriptedBackend final : public usbio::IUsbBackend {
public:
    explicit ScriptedBackend(DeviceScript& script) : m_script(script) {}
    int Enumerate(const std::vector<usbio::UsbId>&, int maxDevices) override { return std::min(1, maxDevices); }
    std::unique_ptr<usbio::IUsbConnection> Open(int index) override
    {
        if (index != 0 || m_script.unplugged)
            return nullptr;
        return std::make_unique<ScriptedConnection>(m_script);
    }

private:
    DeviceScript& m_script;
};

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
