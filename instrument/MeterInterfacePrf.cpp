/*
 * Keeps the connection settings of several control units in parallel arrays, where one index means
 * the same unit throughout and m_count tells how many entries are in use. Copying, comparing,
 * counting and storing stop at m_count. Settings go to a text profile by key, where an interface,
 * port or serial number out of range falls back to the present one, or to a binary archive, which
 * has no keys and depends on one order of fields for writing and reading.
 */
#include "instrument/MeterInterfacePrf.h"

#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Format.h"
#include "framework/core/Profile.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Gives the form ParseUnitCodes reads back; a newly constructed object yields
// "1,3,0,0,0,0,0,0,0,0".
fw::CString UnitCodesText(const CKivUnitTypes& types)
{
    fw::CString text;
    for (int port = 0; port < CKivUnitTypes::kPorts; ++port)
        text.AppendFormat(port == 0 ? "%d" : ",%d", types.GetAt(port));
    return text;
}

// Up to ten comma-separated integers, as scanf would read them: reading
// stops at the first thing that is not one; the rest are 0.
void ParseUnitCodes(const fw::CString& text, CKivUnitTypes& types)
{
    int codes[CKivUnitTypes::kPorts] = {};
    const char* p = text.c_str();
    for (int port = 0; port < CKivUnitTypes::kPorts; ++port) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (end == p)
            break;
        // Where long has 64 bits, a bare cast would turn 4294967297 into a valid 1; clamped, it
        // becomes 2147483647, which SetAt stores as 0.
        codes[port] = static_cast<int>(std::clamp<long>(v, -2147483647L, 2147483647L));
        p = end;
        if (*p != ',')
            break;
        ++p;
    }
    bool anyUnit = false;
    for (int port = 0; port < CKivUnitTypes::kPorts; ++port) {
        types.SetAt(port, codes[port]);
        anyUnit = anyUnit || codes[port] >= 1;
    }
    // A control unit without any unit cannot measure; the profile gives it
    // the basic strain unit.
    if (!anyUnit)
        types.SetAt(0, 1);
}

// An integer of the profile within lo..hi, else `def`: a value no dialog
// could have written is an edited or damaged profile.
int GetProfileIntIn(fw::CProfile& profile, const char* section, const char* key, int def, int lo, int hi)
{
    // A value out of range is not moved to the nearest bound: a stored port of 70000 leaves the
    // port as it was, since ReadProfile passes the present value as `def`.
    const int value = profile.GetProfileInt(section, key, def);
    return value >= lo && value <= hi ? value : def;
}

constexpr int kLowestPort = 1;
constexpr int kHighestPort = 65535;
constexpr int kHighestSerial = 32767;  // a 16-bit field; 0 picks the device by its slot

fw::CString Indexed(const char* key, int i)
{
    return fw::Format("%s%d", key, i);
}

} // namespace

CMeterInterfacePrf::CMeterInterfacePrf()
{
    for (int i = 0; i < kMaxMeters; ++i) {
        m_ipAddress[i] = 0xC0A80101u + static_cast<uint32_t>(i);  // 192.168.1.1 ...
        m_port[i] = kDefaultPort;
        m_serialNo[i] = static_cast<int16_t>(i + 1);
    }
}

void CMeterInterfacePrf::SetCount(int count)
{
    m_count = static_cast<int16_t>(std::clamp(count, 1, kMaxMeters));
}

CMeterInterfacePrf& CMeterInterfacePrf::operator=(const CMeterInterfacePrf& other)
{
    if (this == &other)
        return *this;
    m_interface = other.m_interface;
    m_count = other.m_count;
    // Entries past the copied count keep this object's old values, and a later, larger SetCount
    // brings those back into use.
    for (int i = 0; i < m_count; ++i) {
        m_ipAddress[i] = other.m_ipAddress[i];
        m_port[i] = other.m_port[i];
        m_serialNo[i] = other.m_serialNo[i];
        m_unitTypes[i] = other.m_unitTypes[i];
    }
    return *this;
}

bool CMeterInterfacePrf::IsEqual(const CMeterInterfacePrf& other) const
{
    if (m_count != other.m_count || m_interface != other.m_interface)
        return false;
    for (int i = 0; i < m_count; ++i) {
        // Only what the chosen interface uses is compared: two USB profiles that differ just in IP
        // address are equal, as are two LAN profiles that differ just in serial number.
        if (m_interface == kInterfaceUsb) {
            if (m_serialNo[i] != other.m_serialNo[i])
                return false;
        } else if (m_interface == kInterfaceLan) {
            if (m_ipAddress[i] != other.m_ipAddress[i] || m_port[i] != other.m_port[i])
                return false;
        }
        if (!(m_unitTypes[i] == other.m_unitTypes[i]))
            return false;
    }
    return true;
}

bool CMeterInterfacePrf::HasCanUnit() const
{
    for (int i = 0; i < m_count; ++i) {
        if (m_unitTypes[i].CountOf(CKivUnitTypes::kCanUnit) > 0)
            return true;
    }
    return false;
}

int CMeterInterfacePrf::CountOutputUnits() const
{
    int count = 0;
    for (int i = 0; i < m_count; ++i)
        count += m_unitTypes[i].CountOutputUnits();
    return count;
}

int CMeterInterfacePrf::GetMeterTypes(std::vector<int>& types) const
{
    types.assign(m_count, kTypeKiv406);
    return m_count;
}

fw::CString CMeterInterfacePrf::GetModelName(int type)
{
    // Only one control-unit model exists; every code names it.
    (void)type;
    return "KIV-406";
}

fw::CString CMeterInterfacePrf::GetInterfaceName(int kind)
{
    switch (kind) {
    case kInterfaceLan:
        return "LAN";
    case kInterfaceUsb:
        return "USB";
    default:
        return {};
    }
}

int CMeterInterfacePrf::GetInterfaceKind(const fw::CString& name)
{
    // The match is exact, so "usb" and the empty name both give LAN.
    return name == "USB" ? kInterfaceUsb : kInterfaceLan;
}

void CMeterInterfacePrf::WriteProfile(fw::CProfile& profile) const
{
    // Keys must stay letter for letter as ReadProfile has them, or stored settings are no longer
    // found.
    profile.WriteProfileInt(kSection, "406", m_count);
    profile.WriteProfileInt(kSection, "INTERFACE", m_interface);
    profile.WriteProfileInt(kSection, "IPADDRESS", static_cast<int>(m_ipAddress[0]));
    profile.WriteProfileInt(kSection, "PORT", m_port[0]);
    profile.WriteProfileInt(kSection, "SERLIALNO", m_serialNo[0]);
    for (int i = 1; i < m_count; ++i) {
        profile.WriteProfileInt(kSection, Indexed("IPADDRESS", i).c_str(), static_cast<int>(m_ipAddress[i]));
        profile.WriteProfileInt(kSection, Indexed("PORT", i).c_str(), m_port[i]);
        profile.WriteProfileInt(kSection, Indexed("SERLIALNO", i).c_str(), m_serialNo[i]);
    }
    // Unlike the keys above, this one carries a number for entry 0 too: "UNIT0".
    for (int i = 0; i < m_count; ++i)
        profile.WriteProfileString(kSection, Indexed("UNIT", i).c_str(), UnitCodesText(m_unitTypes[i]).c_str());
}

void CMeterInterfacePrf::ReadProfile(fw::CProfile& profile)
{
    // The profile has room for four entries; a larger stored count would
    // run past them.
    SetCount(profile.GetProfileInt(kSection, "406", m_count));
    m_interface = GetProfileIntIn(profile, kSection, "INTERFACE", m_interface, kInterfaceLan, kInterfaceUsb);
    for (int i = 0; i < m_count; ++i) {
        // Entry 0 has the keys without a number.
        const fw::CString ip = i == 0 ? fw::CString("IPADDRESS") : Indexed("IPADDRESS", i);
        const fw::CString port = i == 0 ? fw::CString("PORT") : Indexed("PORT", i);
        const fw::CString serial = i == 0 ? fw::CString("SERLIALNO") : Indexed("SERLIALNO", i);
        m_ipAddress[i] = static_cast<uint32_t>(profile.GetProfileInt(kSection, ip.c_str(), static_cast<int>(m_ipAddress[i])));
        m_port[i] = GetProfileIntIn(profile, kSection, port.c_str(), m_port[i], kLowestPort, kHighestPort);
        m_serialNo[i] = static_cast<int16_t>(
            GetProfileIntIn(profile, kSection, serial.c_str(), m_serialNo[i], 0, kHighestSerial));
    }
    for (int i = 0; i < m_count; ++i) {
        // The present codes serve as the default text, so a missing key goes through the same
        // parsing as a stored one.
        const fw::CString text = profile.GetProfileString(kSection, Indexed("UNIT", i).c_str(),
                                                          UnitCodesText(m_unitTypes[i]).c_str());
        ParseUnitCodes(text, m_unitTypes[i]);
    }
}

void CMeterInterfacePrf::Serialize(fw::CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_count << static_cast<int16_t>(m_interface);
        for (int i = 0; i < m_count; ++i) {
            ar << m_ipAddress[i] << m_port[i];
            // A record with one entry carries no serial number. The loading branch makes the same
            // test, and the two must change together, or every read after this one is out of step.
            if (m_count > 1)
                ar << m_serialNo[i];
        }
    } else {
        // Read into locals first, so that a damaged count raises the exception before the profile
        // is changed.
        int16_t count = 0;
        int16_t interfaceKind = 0;
        ar >> count >> interfaceKind;
        // The count sizes the reads below; a file claiming more entries than
        // a profile holds is damaged.
        if (count < 1 || count > kMaxMeters)
            fw::ThrowArchiveException(fw::CArchiveException::genericException);
        m_count = count;
        m_interface = interfaceKind;
        for (int i = 0; i < m_count; ++i) {
            ar >> m_ipAddress[i] >> m_port[i];
            if (m_count > 1)
                ar >> m_serialNo[i];
        }
    }
    for (int i = 0; i < m_count; ++i)
        m_unitTypes[i].Serialize(ar);
}

// The steps are upper bounds, so 17 channels get the 2000000 of 32. At 8, 16, 32 and 64 channels,
// channels times result is 64000000; at 4 it is 40000000. Zero or a negative number falls in the
// first step.
int GetMemorySamples(int channels)
{
    if (channels <= 4)
        return 10000000;
    if (channels <= 8)
        return 8000000;
    if (channels <= 16)
        return 4000000;
    if (channels <= 32)
        return 2000000;
    if (channels <= 64)
        return 1000000;
    return 800000;
}
