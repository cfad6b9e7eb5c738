/*
 * Lists the PC's IPv4 addresses with their masks, from an installed source if there is one, else
 * from getifaddrs. An empty optional means the read failed; an empty vector means no IPv4 entry
 * was found.
 */
#include "docview/dialogs/LocalIPv4.h"

#include "framework/core/OptionalSlot.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

template <> constexpr const char* fw::kOptionalSlot<ILocalIPv4Source> =
    "the system's table serves where no other is installed";

namespace {

std::optional<std::vector<LocalIPv4Entry>> SystemTable()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return std::nullopt;
    std::vector<LocalIPv4Entry> table;
    for (ifaddrs* it = list; it; it = it->ifa_next) {
        // Entries may lack an address, and the casts below are valid for AF_INET only.
        if (!it->ifa_addr || !it->ifa_netmask || it->ifa_addr->sa_family != AF_INET)
            continue;
        LocalIPv4Entry entry;
        entry.address = ntohl(reinterpret_cast<const sockaddr_in*>(it->ifa_addr)->sin_addr.s_addr);
        entry.mask = ntohl(reinterpret_cast<const sockaddr_in*>(it->ifa_netmask)->sin_addr.s_addr);
        table.push_back(entry);
    }
    freeifaddrs(list);
    return table;
}

} // namespace

std::optional<std::vector<LocalIPv4Entry>> LocalIPv4Table()
{
    ILocalIPv4Source* source = fw::Optional<ILocalIPv4Source>();
    return source ? source->Table() : SystemTable();
}
