#include "data/model/FtpDataPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace {

// `text` as an IPv6 address, an IPv4 one in its mapped form; a zone
// ("%eth0") and brackets are left out.
bool ParseHost(std::string text, in6_addr& host)
{
    if (const size_t zone = text.find('%'); zone != std::string::npos)
        text.erase(zone);
    if (text.size() > 2 && text.front() == '[' && text.back() == ']')
        text = text.substr(1, text.size() - 2);
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
        host = in6_addr{};
        host.s6_addr[10] = 0xff;
        host.s6_addr[11] = 0xff;
        std::memcpy(&host.s6_addr[12], &v4, sizeof v4);
        return true;
    }
    return inet_pton(AF_INET6, text.c_str(), &host) == 1;
}

std::string PeerOf(int socket)
{
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        return inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text) ? text : "";
    }
    if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        return inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text) ? text : "";
    }
    return {};
}

} // namespace

bool CFtpDataPeer::SameHost(const std::string& a, const std::string& b)
{
    in6_addr first{};
    in6_addr second{};
    return ParseHost(a, first) && ParseHost(b, second) && std::memcmp(&first, &second, sizeof first) == 0;
}

bool CFtpDataPeer::Admits(int socket, std::string& peer) const
{
    peer = PeerOf(socket);
    return !m_server.empty() && SameHost(peer, m_server);
}
