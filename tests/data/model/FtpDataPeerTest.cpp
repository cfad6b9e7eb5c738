/*
 * Checks how the peer of an FTP data connection is matched with the server: by address value, with
 * nothing admitted while either side is unknown.
 */
#include "data/model/FtpDataPeer.h"

#include <gtest/gtest.h>

namespace {

// libcurl names the server as it reached it; the accepted socket's peer
// may come in another form of the same address.
TEST(FtpDataPeerTest, SameHostComparesAddressesNotTheirSpelling)
{
    struct Case {
        const char* server;
        const char* peer;
        bool same;
    };
    // An IPv4-mapped IPv6 address equals its plain IPv4 form, and letter case, shortened zeros,
    // brackets and a zone suffix make no difference. Text that is no address matches nothing, so
    // even two identical host names compare as different.
    const Case cases[] = {
        {"127.0.0.1", "127.0.0.1", true},
        {"127.0.0.1", "127.0.0.2", false},
        {"127.0.0.1", "::ffff:127.0.0.1", true},
        {"::ffff:192.0.2.7", "192.0.2.8", false},
        {"2001:db8::7", "2001:DB8:0::7", true},
        {"[2001:db8::7]", "2001:db8::7", true},
        {"fe80::1%eth0", "fe80::1", true},
        {"::1", "127.0.0.1", false},
        {"", "127.0.0.1", false},
        {"127.0.0.1", "", false},
        {"map.example", "map.example", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFtpDataPeer::SameHost(c.server, c.peer), c.same) << c.server << " / " << c.peer;
}

TEST(FtpDataPeerTest, NothingIsAdmittedBeforeTheServerIsKnown)
{
    CFtpDataPeer peer;
    std::string address;
    EXPECT_FALSE(peer.Admits(-1, address));
    peer.SetServer("127.0.0.1");
    EXPECT_FALSE(peer.Admits(-1, address)) << "a socket without a peer";
    EXPECT_TRUE(address.empty());
}

} // namespace
