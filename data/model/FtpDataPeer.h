#pragma once

// The one host an active FTP data connection may come from: the peer of the
// control connection. In active mode the client listens and takes the first
// connection that reaches its port; libcurl does not compare that
// connection's peer with the server, so anyone on the network who connects
// first would be sent the file.

#include <string>

class CFtpDataPeer {
public:
    // The control connection's peer as libcurl names it ("192.0.2.7",
    // "2001:db8::7", "fe80::1%eth0"); empty until it is known.
    void SetServer(const char* address) { m_server = address ? address : ""; }
    // True when the peer of the connected `socket` is the server; `peer`
    // gets the peer's address (empty when it cannot be read). Nothing is
    // admitted before the server is known.
    bool Admits(int socket, std::string& peer) const;
    // The same host, an IPv4 address and its IPv6-mapped form alike; an
    // address that does not parse is no host.
    static bool SameHost(const std::string& a, const std::string& b);

private:
    std::string m_server;
};
