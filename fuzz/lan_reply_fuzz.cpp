// The LAN link's reply assembly (CMeterSocket) under the measurement
// panel's connection and poll cycles: a control unit on a loopback TCP
// connection sends the input's bytes after its first, cut into pieces whose
// sizes that first byte picks, so that replies arrive split across reads
// at any place, and then ends its stream. Later connections (a link that
// reconnects) find a unit that says nothing and closes.

#include "fuzz/FuzzTarget.h"

#include "fuzz/LoopbackPeer.h"
#include "fuzz/PollSession.h"
#include "instrument/MeterSocket.h"
#include "instrument/system/BoxArray.h"
#include "instrument/system/BoxPropaty.h"
#include "instrument/meter/KivMeter.h"

#include <sched.h>

#include <algorithm>
#include <string_view>

namespace {

// Piece sizes of 1 to 32 bytes from a small generator the first byte seeds.
void SendInPieces(int fd, std::string_view bytes, uint8_t seed)
{
    uint32_t state = seed * 2654435761u + 1;
    while (!bytes.empty()) {
        state = state * 1103515245u + 12345u;
        const size_t piece = std::min<size_t>(bytes.size(), 1 + (state >> 16) % 32);
        if (!kivfuzz::LoopbackPeer::SendAll(fd, bytes.substr(0, piece)))
            return;
        bytes.remove_prefix(piece);
        // The reader gets the chance to take each piece on its own.
        sched_yield();
    }
}

} // namespace

KIV_FUZZ_TARGET(lan_reply_fuzz)
{
    kivfuzz::RegisterEverything();
    kivfuzz::StartPollInput();
    if (size < 1)
        return 0;
    const std::string_view said = kivfuzz::AsText(data + 1, size - 1);
    const uint8_t seed = data[0];
    kivfuzz::LoopbackPeer served([&](kivfuzz::LoopbackPeer& peer, int fd, int earlier) {
        if (earlier == 0)
            SendInPieces(fd, said, seed);
        peer.FinishAndDrain(fd);
    });
    CMeterInterfacePrf profile = kivfuzz::OneUnitProfile();
    profile.m_port[0] = served.Port();
    CMeterSocket socket;
    socket.SetReplyTimeout(1);
    socket.SetConnectTimeoutMs(1000);
    // The socket learns the unit's address from the control unit.
    kivfuzz::RunPollSession(kivfuzz::KeptSystem(), socket, profile,
                            [&](CBoxArray& built) { built.GetBox(0)->GetMeter()->SetInterface(&socket); });
    return 0;
}
