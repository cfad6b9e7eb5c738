#pragma once

#include "usb/backend/UsbBackend.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <shared_mutex>

namespace usbio {

// What both transport libraries keep between calls: the list of present
// devices behind one lock (transfers share it; counting and closing
// replace it), the number of devices on it, and the transfer time-outs.
class DeviceListLibrary {
public:
    int32_t ResetPipe(int32_t device, int32_t pipe);
    // The time-outs in whole seconds, as callers set and read them.
    int32_t SetReadTimeout(int32_t seconds);
    int32_t SetWriteTimeout(int32_t seconds);
    int32_t GetReadTimeout() const { return m_readTimeoutMs / 1000; }
    int32_t GetWriteTimeout() const { return m_writeTimeoutMs / 1000; }

protected:
    DeviceListLibrary(int32_t readTimeoutMs, int32_t writeTimeoutMs)
        : m_readTimeoutMs(readTimeoutMs), m_writeTimeoutMs(writeTimeoutMs)
    {
    }

    // Devices are numbered from 1.
    bool BadDevice(int32_t device) const { return device < 1 || device > m_count; }

    mutable std::shared_mutex m_listLock;
    std::unique_ptr<IUsbBackend> m_backend;
    int32_t m_count = 0;
    std::atomic<int32_t> m_readTimeoutMs;
    std::atomic<int32_t> m_writeTimeoutMs;
};

} // namespace usbio
