#pragma once

// A USB device whose IN transfers an input plays, for the targets that read
// through the USB transport libraries: each transfer a length byte (0xFF a
// time-out, 0xFE the device unplugged) and that many bytes, cut to what the
// transfer asked for. OUT transfers are taken whole until it is unplugged.

#include "usb/backend/UsbBackend.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace kivfuzz {

struct DeviceScript {
    static constexpr uint8_t kTimeOut = 0xFF;
    static constexpr uint8_t kUnplug = 0xFE;
    std::string_view in;
    bool unplugged = false;
};

class ScriptedConnection final : public usbio::IUsbConnection {
public:
    explicit ScriptedConnection(DeviceScript& script) : m_script(script) {}

    usbio::TransferResult BulkIn(std::span<uint8_t> data, unsigned) override
    {
        using usbio::TransferStatus;
        std::string_view& in = m_script.in;
        if (m_script.unplugged)
            return {TransferStatus::NoDevice, 0};
        if (in.empty())
            return {TransferStatus::Timeout, 0};
        const auto length = static_cast<uint8_t>(in.front());
        in.remove_prefix(1);
        if (length == DeviceScript::kTimeOut)
            return {TransferStatus::Timeout, 0};
        if (length == DeviceScript::kUnplug) {
            m_script.unplugged = true;
            return {TransferStatus::NoDevice, 0};
        }
        const size_t n = std::min({size_t(length), data.size(), in.size()});
        std::memcpy(data.data(), in.data(), n);
        in.remove_prefix(std::min(size_t(length), in.size()));
        return {TransferStatus::Ok, static_cast<int>(n)};
    }
    usbio::TransferResult BulkOut(std::span<const uint8_t> data, unsigned) override
    {
        if (m_script.unplugged)
            return {usbio::TransferStatus::NoDevice, 0};
        return {usbio::TransferStatus::Ok, static_cast<int>(data.size())};
    }
    int GetDescriptor(uint8_t, std::span<uint8_t>) override { return -1; }

private:
    DeviceScript& m_script;
};

// One device, present until the script unplugs it.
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

} // namespace kivfuzz
