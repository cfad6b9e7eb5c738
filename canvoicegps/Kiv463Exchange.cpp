/*
 * Moves settings between the units in the meter's ports and the control unit, and answers checks
 * on them. Sending writes each unit's text line by line under an FTC command; receiving first
 * reads the whole directory listing, then fetches and parses one file per port. Both find their
 * units with UnitInPort, so ports holding another kind are passed over. Ports count from 0 in the
 * code and from 1 in commands and file names. A receive that fails midway has already changed the
 * units of earlier ports.
 */
#include "canvoicegps/Kiv463Exchange.h"

#include "canvoicegps/CanAttributes.h"
#include "canvoicegps/Kiv463Unit.h"
#include "common/base/ZelException.h"
#include "framework/core/Cp932.h"
#include "framework/core/StringTable.h"
#include "instrument/meter/Kiv406FileInfo.h"
#include "instrument/meter/KivMeter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace unit463 {

namespace {

constexpr const char* kListCommand = "DIR TOP/data_mem";
constexpr std::string_view kFilePrefix = "KIV463_";
constexpr std::string_view kFileSuffix = ".SET";

// "The value stored now" in a value check.
constexpr int kAllowStored = 0x8000;
// What a message must be valid for before the settings go to the unit.
constexpr int kCheckedMessageCodes[] = {canattr::kIdentifier, canattr::kIdFormat, canattr::kNodeName,
                                        canattr::kStartBit,   canattr::kLength,   canattr::kSource};

// The result is const exactly when the argument is, so a read-only unit cannot be changed through
// it. Gives nullptr for another class.
template <class Unit> auto* As463(Unit& unit)
{
    using Target = std::conditional_t<std::is_const_v<Unit>, const CKiv463Unit, CKiv463Unit>;
    return unit.IsKindOf(FW_RUNTIME_CLASS(CKiv463Unit)) ? static_cast<Target*>(&unit) : nullptr;
}

CMeterInterface& LinkOf(CKivMeter& meter)
{
    CMeterInterface* link = meter.GetInterface();
    if (!link)
        throw CZelException(CMeterInterface::kErrTransfer, CMeterInterface::kMsgCommFailure);
    return *link;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

bool ParseDecimal(std::string_view text, int32_t& value)
{
    // Nine digits reach 999999999, which fits int32_t; ten could overflow. No sign is accepted, so
    // a parsed size is never negative.
    if (text.empty() || text.size() > 9)
        return false;
    int32_t v = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9')
            return false;
        v = v * 10 + (ch - '0');
    }
    value = v;
    return true;
}

// "KIV463_<nn>.SET,<size>": the port number 1..10 and the size; false for
// any other line of the listing. Names match without regard to case.
bool ParseListLine(std::string_view line, int& port, int32_t& size)
{
    const size_t comma = line.find(',');
    if (comma == std::string_view::npos)
        return false;
    const std::string_view name = line.substr(0, comma);
    // The length test comes first, so the substr calls stay inside the name: 7 + 2 + 4 = 13
    // characters. KIV463_03.SET,2048 gives port 3 and size 2048.
    if (name.size() != kFilePrefix.size() + 2 + kFileSuffix.size() ||
        !EqualNoCase(name.substr(0, kFilePrefix.size()), kFilePrefix) ||
        !EqualNoCase(name.substr(kFilePrefix.size() + 2), kFileSuffix))
        return false;
    int32_t number = 0;
    std::string_view sizeText = line.substr(comma + 1);
    // ParseDecimal takes digits only, so blanks and a CR left from the line end have to go first.
    while (!sizeText.empty() && sizeText.front() == ' ')
        sizeText.remove_prefix(1);
    while (!sizeText.empty() && (sizeText.back() == ' ' || sizeText.back() == '\r'))
        sizeText.remove_suffix(1);
    if (!ParseDecimal(name.substr(kFilePrefix.size(), 2), number) || number < 1 || number > CKivMeter::kPorts ||
        !ParseDecimal(sizeText, size))
        return false;
    port = number;
    return true;
}

[[noreturn]] void ThrowUnitError(const fw::CString& command, int number)
{
    fw::CString message;
    message.Format(fw::LoadStringText(kMsgUnitError), command, number);
    throw CZelException(kZelErrorUnitReply + number, message.c_str());
}

// The listed size of each port's settings file, 0 when not listed.
std::array<int32_t, CKivMeter::kPorts> ListSettingsFiles(CKivMeter& meter)
{
    std::array<int32_t, CKivMeter::kPorts> sizes{};
    meter.Send(kListCommand);
    CMeterInterface& link = LinkOf(meter);
    // Reads on to END even when every port has been seen; replies left unread would be taken as
    // the answer to the next command. Lines that name no settings file are passed over.
    for (;;) {
        meter.ReadReply();
        const fw::CString& reply = link.GetReply();
        if (reply.Left(3) == "END")
            break;
        int port = 0;
        int32_t size = 0;
        if (ParseListLine(reply.view(), port, size))
            sizes[static_cast<size_t>(port - 1)] = size;
    }
    return sizes;
}

void FetchSettingsFile(CKivMeter& meter, int port, int32_t size, CKiv463Unit& unit)
{
    fw::CString command;
    command.Format("DAT TOP/data_mem/KIV463_%0.2d.SET", port + 1);
    // Tested before Send, so a refused file leaves no block waiting on the link.
    if (size > kMaxSettingsFileBytes)
        throw CZelException(kErrInvalidReply, kMsgInvalidReply);
    meter.Send(command);
    std::vector<uint8_t> block(static_cast<size_t>(size));
    const int read = LinkOf(meter).ReadBlock(meter.GetAddress(), std::span<uint8_t>(block), false);
    if (read != size)
        throw CZelException(kErrInvalidReply, kMsgInvalidReply);
    const std::string bytes(block.begin(), block.end());
    // The control unit's error text can come in the block itself, so it must be caught before the
    // bytes are parsed as settings.
    if (bytes.compare(0, 3, "ERR") == 0)
        ThrowUnitError(command, CZELMeter::ParseErrorCode(fw::CString(bytes.substr(0, 16))));
    unit.ReadSettingsText(fw::cp932::FromCp932(bytes));
}

} // namespace

CKiv463Unit* UnitInPort(const CKivMeter& meter, int port)
{
    CKivUnit* unit = meter.GetUnit(port);
    return unit && unit->IsKindOf(FW_RUNTIME_CLASS(CKiv463Unit)) ? static_cast<CKiv463Unit*>(unit) : nullptr;
}

void SendSettings(CKivMeter& meter)
{
    for (int port = 0; port < CKivMeter::kPorts; ++port) {
        const CKiv463Unit* unit = UnitInPort(meter, port);
        if (!unit)
            continue;
        fw::CStringArray lines;
        // The text is complete before FTC goes out, so a failure while building it cannot leave a
        // transfer half done.
        unit->WriteSettingsText(lines);
        fw::CString command;
        command.Format("FTC%d", port + 1);
        meter.Send(command);
        CMeterInterface& link = LinkOf(meter);
        // Sent on the link directly because these lines get no answer to wait for.
        for (const fw::CString& line : lines)
            link.Send(meter.GetAddress(), line, meter.GetDelimiter());
        meter.Command("[END]");
    }
}

void ReceiveSettings(CKivMeter& meter)
{
    const std::array<int32_t, CKivMeter::kPorts> sizes = ListSettingsFiles(meter);
    for (int port = 0; port < CKivMeter::kPorts; ++port) {
        CKiv463Unit* unit = UnitInPort(meter, port);
        const int32_t size = sizes[static_cast<size_t>(port)];
        // Size 0 means not listed or empty; neither is fetched, and the unit keeps its settings.
        if (unit && size != 0)
            FetchSettingsFile(meter, port, size, *unit);
    }
}

void ClearCanDuplicateFlags(CKivMeter& meter)
{
    for (int port = 0; port < CKivMeter::kPorts; ++port)
        if (CKiv463Unit* unit = UnitInPort(meter, port))
            unit->Messages().ClearDuplicateMarks();
}

bool SettingsAllowed(const CKivUnit& unit)
{
    const CKiv463Unit* can = As463(unit);
    if (!can)
        return true;
    // The memory split belongs to the unit, not to a channel, so channel 0 serves only to pass the
    // channel check.
    if (!can->CheckValue(0, kAttrMemoryCheck, kAllowStored))
        return false;
    for (int entry = 0; entry < CCanNodeArray::kEntries; ++entry) {
        const C463CanMesNode* message = can->Messages().GetAt(entry);
        if (!message)
            continue;
        for (int code : kCheckedMessageCodes)
            if (!message->IsAttributeValid(code))
                return false;
    }
    return true;
}

void MarkDuplicateIds(CKivUnit& unit)
{
    CKiv463Unit* can = As463(unit);
    if (!can)
        return;
    CCanNodeArray& messages = can->Messages();
    for (int entry = 0; entry < CCanNodeArray::kEntries; ++entry) {
        const C463CanMesNode* message = messages.GetAt(entry);
        // Empty entries and messages that are not send messages start no search.
        if (message && message->IsSend())
            messages.MarkDuplicateId(message);
    }
}

void CopyUnitSettings(CKivUnit& target, const CKivUnit& source)
{
    CKiv463Unit* to = As463(target);
    const CKiv463Unit* from = As463(source);
    // With either unit of another class the target stays as it was.
    if (to && from)
        to->Copy(*from);
}

bool HasStorage(const CKivMeter& meter)
{
    for (int port = 0; port < CKivMeter::kPorts; ++port)
        if (const CKiv463Unit* unit = UnitInPort(meter, port); unit && unit->HasStorage())
            return true;
    return false;
}

void GetMemoryFileInfo(CKivMeter& meter, CKiv406FileInfo& info, const char* extension)
{
    fw::CString command;
    // The name has to be read before the Reset and Empty below clear it. A null extension gives a
    // command ending in the dot.
    command.Format("DIR %s.%s", info.m_name, extension ? extension : "");
    meter.Send(command);
    info.Reset();
    info.m_name.Empty();
    CMeterInterface& link = LinkOf(meter);
    for (;;) {
        meter.ReadReply();
        const fw::CString& reply = link.GetReply();
        if (reply.Left(3) == "END")
            break;
        // REC001.GPS,5120 has its comma at 10 and gives REC001 and 5120; the name length is held
        // at 0 for a comma nearer the start than 4.
        const int comma = reply.Find(',');
        if (comma < 0)
            continue;
        // The name loses its dot and three-letter extension.
        info.m_name = reply.Left(std::max(0, comma - 4));
        int32_t size = 0;
        fw::CString sizeText = reply.Mid(comma + 1);
        sizeText.Trim();
        // A size that is not 1 to 9 digits is recorded as 0, while the name is kept.
        info.m_dataSize = ParseDecimal(sizeText.view(), size) ? size : 0;
    }
}

bool GetSettingsText(const CKivMeter& meter, int port, fw::CStringArray& lines)
{
    const CKiv463Unit* unit = UnitInPort(meter, port);
    // On false `lines` is left as it came.
    if (!unit)
        return false;
    unit->WriteSettingsText(lines);
    return true;
}

} // namespace unit463
