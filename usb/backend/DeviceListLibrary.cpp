/*
 * Checks device numbers under the shared list lock and keeps time-outs as clamped milliseconds.
 * Setters return the seconds as given: 3000000 comes back, though 2147483647 ms is stored.
 */
#include "usb/backend/DeviceListLibrary.h"

#include "usb/UsbTransport.h"
#include "usb/backend/CommandFraming.h"

#include <mutex>

namespace usbio {

int32_t DeviceListLibrary::ResetPipe(int32_t device, int32_t)
{
    std::shared_lock lock(m_listLock);
    return BadDevice(device) ? kUsbErrBadPipeDevice : 0;
}

int32_t DeviceListLibrary::SetReadTimeout(int32_t seconds)
{
    m_readTimeoutMs = SecondsToMs(seconds);
    return seconds;
}

int32_t DeviceListLibrary::SetWriteTimeout(int32_t seconds)
{
    m_writeTimeoutMs = SecondsToMs(seconds);
    return seconds;
}

} // namespace usbio
