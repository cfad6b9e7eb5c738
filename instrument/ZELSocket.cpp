/*
 * Holds the address and port of one control unit and opens its TCP connection on demand. Connect
 * does nothing while the socket is open, and turns each failure into a CZelException whose text
 * depends on the cause.
 */
#include "instrument/ZELSocket.h"

#include "common/base/ZelException.h"
#include "framework/core/StringTable.h"
#include "instrument/MeterInterface.h"

#include <cerrno>

namespace {
constexpr unsigned kMsgUnitNotFoundAt = 3020;
// The system's text alone ("接続が拒否されました。") leaves the user to
// guess which of the control units refused.
constexpr unsigned kMsgUnitNotReachedAt = 39561;
}

CZELSocket::CZELSocket(uint32_t ipAddress, int port) : m_address(ipAddress), m_port(port) {}

fw::CString CZELSocket::AddressText(uint32_t ipAddress)
{
    // The top byte needs no mask, because shifting an unsigned 32-bit value right by 24 leaves
    // nothing else.
    return fw::Format("%d.%d.%d.%d", int(ipAddress >> 24), int((ipAddress >> 16) & 0xFF),
                      int((ipAddress >> 8) & 0xFF), int(ipAddress & 0xFF));
}

void CZELSocket::Connect(int timeoutMs)
{
    if (m_socket.IsOpen())
        return;
    // Checked before the cast to 16 bits below, which would turn port 65537 into 1.
    if (m_port < 1 || m_port > 65535)
        throw CZelException(CMeterInterface::kErrSocket, fw::SocketErrorText(EINVAL).c_str());
    fw::SocketError error;
    if (m_socket.Connect(m_address, static_cast<uint16_t>(m_port), timeoutMs, error))
        return;
    if (error.code == ETIMEDOUT)
        throw CZelException(CMeterInterface::kErrSocket, fw::FormatString(kMsgUnitNotFoundAt, AddressText(m_address)).c_str());
    throw CZelException(CMeterInterface::kErrSocket,
                        fw::FormatString(kMsgUnitNotReachedAt, AddressText(m_address), fw::Format("%d", m_port),
                                         error.text)
                            .c_str());
}
