/*
 * Keeps a table of opened USB devices and moves command text, replies and raw bytes over them.
 * CountDevices must come first: it fills the table through open_dev2, and device numbers from 1
 * upward then refer to its entries until Close. Each read or write checks the number, then goes
 * through KivReadPipe or KivWritePipe, where open_file supplies the connection and failures come
 * back as -1 or -2 to be turned into error codes. Transfers hold the list lock shared, so they can
 * overlap, while counting and closing take it alone and wait for running transfers.
 */
#include "usb/kiv406/Kiv406Library.h"

#include "usb/UsbTransport.h"
#include "usb/backend/ByteSearch.h"
#include "usb/backend/CommandFraming.h"
#include "usb/backend/LibrarySettings.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>

namespace kiv406 {

namespace {

constexpr size_t kPacket = kUsbPacketBytes;
constexpr size_t kLimit = kUsbTextReadLimit;
// A reply packet is followed by three NUL bytes in the caller's buffer.
constexpr size_t kReplyNuls = 3;
// Markers split over two packets are found by searching the last packet
// together with the end of the one before.
constexpr size_t kReplyWindow = 73;

} // namespace

Kiv406Library::Kiv406Library(usbio::BackendFactory backends, IdSource ids)
    : DeviceListLibrary(kDefaultReadTimeoutMs, kDefaultWriteTimeoutMs), m_backends(std::move(backends)),
      m_ids(std::move(ids))
{
}

// The caller holds the lock alone and has emptied the table. Entries are packed without gaps, so a
// device number can differ from the backend's index: if backend device 0 does not open and device
// 1 does, the latter becomes device number 1 with backendIndex 1.
int Kiv406Library::open_dev2()
{
    m_backend = m_backends ? m_backends() : nullptr;
    if (!m_backend)
        return 0;
    const std::vector<usbio::UsbId> ids = m_ids ? m_ids() : std::vector<usbio::UsbId>{};
    const int present = m_backend->Enumerate(ids, std::numeric_limits<int>::max());
    // A device that does not open is skipped; the table has room for 32.
    int count = 0;
    for (int index = 0; index < present && count < kMaxDevices; ++index) {
        std::unique_ptr<usbio::IUsbConnection> handle = m_backend->Open(index);
        if (!handle)
            continue;
        m_slots[static_cast<size_t>(count)] = Slot{index, std::move(handle)};
        ++count;
    }
    return count;
}

int32_t Kiv406Library::CountDevices()
{
    std::unique_lock lock(m_listLock);
    if (m_open != 0)
        return kUsbErrAlreadyOpen;
    m_count = 0;
    // Old connections go before open_dev2 replaces the backend they came from.
    m_slots = {};
    m_count = open_dev2();
    if (m_count == 0) {
        m_backend.reset();
        return kUsbErrNoDevice;
    }
    m_open = 1;
    return m_count;
}

// The caller must hold the lock alone and pass a valid number, as the index is not checked here.
// backendIndex survives, because open_file needs it to open the device again.
void Kiv406Library::KivCloseDeviceHandle(int32_t device)
{
    m_slots[static_cast<size_t>(device - 1)].handle.reset();
}

int32_t Kiv406Library::Close()
{
    std::unique_lock lock(m_listLock);
    if (m_open == 0)
        return kUsbErrNotOpen;
    // Connections are released before the backend that opened them. m_count keeps its value, but
    // open_file refuses from here on because m_backend is empty.
    for (int32_t device = 1; device <= m_count; ++device)
        KivCloseDeviceHandle(device);
    m_backend.reset();
    m_open = 0;
    return 0;
}

// Answers 0 for a bad number as well. The device stays in the list and can still be used through
// connections opened per transfer.
int32_t Kiv406Library::CloseDevice(int32_t device)
{
    std::unique_lock lock(m_listLock);
    if (!BadDevice(device))
        KivCloseDeviceHandle(device);
    return 0;
}

int32_t Kiv406Library::Status()
{
    std::shared_lock lock(m_listLock);
    return m_open;
}

// pipe.connection stays valid for the transfer because the caller's shared lock keeps CloseDevice
// out, or because pipe.owned holds the connection.
bool Kiv406Library::open_file(int32_t device, Pipe& pipe)
{
    if (!m_backend)
        return false;
    Slot& slot = m_slots[static_cast<size_t>(device - 1)];
    if (slot.handle) {
        pipe.connection = slot.handle.get();
        return true;
    }
    pipe.owned = m_backend->Open(slot.backendIndex);
    pipe.connection = pipe.owned.get();
    return pipe.connection != nullptr;
}

int Kiv406Library::KivReadPipe(int32_t device, uint8_t* data, size_t size)
{
    Pipe pipe;
    if (!open_file(device, pipe))
        return -2;
    // The wait is bounded even at a time-out of 0, which asks for no wait.
    const unsigned timeoutMs = static_cast<unsigned>(std::max<int32_t>(m_readTimeoutMs, 1));
    const usbio::TransferResult r = pipe.connection->BulkIn({data, size}, timeoutMs);
    return r.status == usbio::TransferStatus::Ok ? r.transferred : -1;
}

int Kiv406Library::KivWritePipe(int32_t device, const uint8_t* data, size_t size)
{
    Pipe pipe;
    if (!open_file(device, pipe))
        return -2;
    // BulkOut takes 0 as a wait without limit, so the lowest value passed is 1 ms.
    const unsigned timeoutMs = static_cast<unsigned>(std::max<int32_t>(m_writeTimeoutMs, 1));
    const usbio::TransferResult r = pipe.connection->BulkOut({data, size}, timeoutMs);
    return r.status == usbio::TransferStatus::Ok ? r.transferred : -1;
}

int32_t Kiv406Library::ReadA(int32_t device, char* buffer)
{
    std::shared_lock lock(m_listLock);
    if (BadDevice(device))
        return kUsbErrNoDevice;
    if (buffer == nullptr)
        return kUsbErrShortPacket;
    size_t length = 0;
    for (;;) {
        // The packet is gathered apart from the caller's buffer, so bytes behind the line end are
        // dropped rather than delivered.
        uint8_t packet[kPacket];
        const int got = KivReadPipe(device, packet, kPacket);
        if (got == -2)
            return kUsbErrCannotOpen;
        if (got != static_cast<int>(kPacket))
            return kUsbErrShortPacket;
        for (uint8_t byte : packet) {
            // Room for this byte and the NUL behind the line.
            if (length + 2 > kLimit)
                return kUsbErrShortPacket;
            buffer[length++] = static_cast<char>(byte);
            // Looking back into buffer, not packet, finds a CR LF split over two packets. "OK"
            // with CR LF returns 4 and puts the NUL at index 4.
            if (byte == '\n' && length >= 2 && buffer[length - 2] == '\r') {
                buffer[length] = '\0';
                return static_cast<int32_t>(length);
            }
        }
    }
}

int32_t Kiv406Library::ReadAs(int32_t device, char* buffer)
{
    std::shared_lock lock(m_listLock);
    if (BadDevice(device))
        return kUsbErrNoDevice;
    if (buffer == nullptr)
        return kUsbErrShortPacket;
    // If the device cannot be opened, the caller finds an empty string.
    buffer[0] = '\0';
    auto* text = reinterpret_cast<uint8_t*>(buffer);
    size_t received = 0;
    for (;;) {
        // The data lands directly in the caller's buffer, so a whole packet and its NULs must fit
        // before the read starts.
        if (received + kPacket + kReplyNuls > kLimit)
            return kUsbErrReplyTimeout;
        const int got = KivReadPipe(device, text + received, kPacket);
        if (got == -2)
            return kUsbErrCannotOpen;
        if (got == -1)
            return kUsbErrReplyTimeout;
        if (got != static_cast<int>(kPacket))
            return kUsbErrShortPacket;
        // The next packet overwrites these NULs, since received moves on by the packet alone.
        std::memset(text + received + kPacket, 0, kReplyNuls);
        received += kPacket;
        // With 64-byte packets and received at 128, the window starts at 55, nine bytes before the
        // last packet.
        const size_t start = received <= kPacket ? 0 : received - kReplyWindow;
        // "END" decides over "ERR" inside the window. Padding NULs of earlier
        // packets are skipped over, not taken as the end of the text.
        size_t marker = usbio::FindBytes(text, start, received, "END");
        if (marker == usbio::kNotFound)
            marker = usbio::FindBytes(text, start, received, "ERR");
        if (marker == usbio::kNotFound)
            continue;
        // Only a line end behind the marker closes the reply, so earlier CR LF pairs stay part of
        // the text.
        const size_t lineEnd = usbio::FindBytes(text, marker + 3, received, "\r\n");
        if (lineEnd == usbio::kNotFound)
            continue;
        text[lineEnd + 2] = 0;
        return static_cast<int32_t>(lineEnd + 2);
    }
}

// Takes one packet straight into the caller's buffer and adds no NUL; a shorter one is an error
// although its bytes may already be there.
int32_t Kiv406Library::ReadA0(int32_t device, char* buffer)
{
    std::shared_lock lock(m_listLock);
    if (BadDevice(device))
        return kUsbErrNoDevice;
    if (buffer == nullptr)
        return kUsbErrShortPacket;
    const int got = KivReadPipe(device, reinterpret_cast<uint8_t*>(buffer), kPacket);
    if (got == -2)
        return kUsbErrCannotOpen;
    return got == static_cast<int>(kPacket) ? got : kUsbErrShortPacket;
}

int32_t Kiv406Library::ReadB(int32_t device, void* buffer, int32_t length)
{
    std::shared_lock lock(m_listLock);
    if (BadDevice(device))
        return kUsbErrNoDevice;
    if (buffer == nullptr)
        return 0;
    if (length < 0)
        return kUsbErrShortRead;
    if (length == 0)
        return 0;
    const int got = KivReadPipe(device, static_cast<uint8_t*>(buffer), static_cast<size_t>(length));
    if (got == -2)
        return kUsbErrCannotOpen;
    // The count that arrived decides, not the count that was asked for.
    return got == length ? length : kUsbErrShortRead;
}

int32_t Kiv406Library::WriteA(int32_t device, const char* text, int32_t length)
{
    std::shared_lock lock(m_listLock);
    if (BadDevice(device))
        return kUsbErrNoDevice;
    // 1086 bytes plus CR LF make 1088, which is 17 times 64 and fits the 1100-byte block; 1087
    // would need 1152.
    if (length < 0 || length > kMaxCommandBytes)
        return kUsbErrBadLength;
    if (text == nullptr && length > 0)
        return 0;
    const size_t textBytes = static_cast<size_t>(length);
    const size_t blockBytes = usbio::CommandBlockBytes(textBytes);
    uint8_t block[1100];
    usbio::FrameCommand(block, text, textBytes);
    const int sent = KivWritePipe(device, block, blockBytes);
    if (sent == -2)
        return kUsbErrCannotOpen;
    // Success returns the size of the framed block, not the length of the text.
    return sent == static_cast<int>(blockBytes) ? sent : kUsbErrShortTextWrite;
}

int32_t Kiv406Library::WriteB(int32_t device, const void* buffer, int32_t length)
{
    std::shared_lock lock(m_listLock);
    if (BadDevice(device))
        return kUsbErrNoDevice;
    if (length <= 0)
        return kUsbErrBadLength;
    if (buffer == nullptr)
        return 0;
    const int sent = KivWritePipe(device, static_cast<const uint8_t*>(buffer), static_cast<size_t>(length));
    if (sent == -2)
        return kUsbErrCannotOpen;
    if (sent != length)
        return kUsbErrShortRawWrite;
    // The zero-length transfer tells the device that the data ends here.
    KivWritePipe(device, nullptr, 0);
    return length;
}

Kiv406Library& TheKiv406Library()
{
    // Built on first use, and C++ guarantees a single construction under concurrent calls. The
    // lambda runs during a count, so changed USB ids take effect at the next one.
    static Kiv406Library library(usbio::CreateSystemBackend, [] {
        const std::string file = usbio::SettingsFileFor(
            usbio::LibraryFileOf(reinterpret_cast<const void*>(&TheKiv406Library)));
        return usbio::ParseUsbIds(
            usbio::ReadSetting(file, Kiv406Library::kSection, usbio::kUsbIdKey).value_or(""));
    });
    return library;
}

} // namespace kiv406
