// Channel settings typed as text on the project pages: output sources named
// by channel name, consecutive channel numbers, the program-measurement and
// frequency settings of a control unit, and the self-check records.

#include "project/model/KIV5980Doc.h"

#include "framework/core/Exceptions.h"
#include "instrument/AttrCodes.h"
#include "instrument/check/CheckData.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxPropaty.h"
#include "project/model/ProjectHost.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr int kCanUnitType = 8;
constexpr int kUnitChannels = 80;
constexpr const char* kOff = "OFF";

} // namespace

// Looks only at channels in the same box as the target and returns how many were accepted, so 0
// means failure. Sources are stored counting from 1, which keeps 0 free for OFF; the sign tells
// adding from subtracting. Entry channel 4 gives 5, or -5 with a minus.
int CKIV5980Doc::SetByChannelName(int channel, int code, const std::string& name, int sign)
{
    const int box = m_boxArray.GetMapEntry(channel).box;
    int set = 0;
    // Every input channel of that name counts; the last one wins.
    for (int i = 0; i < m_boxArray.GetMeasuringCount(); ++i) {
        const tagBOXCH entry = m_boxArray.GetMapEntry(i);
        if (entry.box != box)
            continue;
        fw::CString other;
        m_boxArray.GetChannelText(i, kAttrDataName, other);
        if (other.str() == name && m_boxArray.SetChannelValue(channel, code, sign * (1 + entry.ch)))
            ++set;
    }
    return set;
}

// Turns typed text into the stored value, in a way that depends on the code. The follow-up work in
// AfterChannelEdit runs only when the value was accepted; a refused text returns false and
// notifies nobody.
bool CKIV5980Doc::SetChannelText(int code, int column, int channel, const fw::CString& text, fw::CObject* view)
{
    const std::string t = text.str();
    bool ok = false;
    // The on/off setting of a channel on this unit type cannot be changed here.
    if (code == kAttrOnOff && m_boxArray.GetChannelValue(channel, kAttrUnitType) == kCanUnitType) {
        ok = false;
    } else if (code == kAttrOutputSource) {
        ok = t == kOff ? m_boxArray.SetChannelValue(channel, code, 0) : SetByChannelName(channel, code, t, 1) > 0;
    } else if (code >= kAttrAddSource1 && code <= kAttrAddSource3) {
        // The text is a sign, one separating character and the name, so "+ Temp" looks for Temp.
        // OFF has to be tested first, or it would be read as the name F with a minus, since
        // anything but + subtracts.
        if (t == kOff)
            ok = m_boxArray.SetChannelValue(channel, code, 0);
        else
            ok = t.size() > 2 && SetByChannelName(channel, code, t.substr(2), t[0] == '+' ? 1 : -1) > 0;
    } else {
        ok = m_boxArray.SetChannelText(channel, code, text.c_str());
    }
    if (!ok)
        return false;
    AfterChannelEdit(code, column, channel, view);
    return true;
}

// A start below 1 is given to every channel as it is. Otherwise the numbers count up and skip
// those for which the meter finds no unit: with start 3 and no unit for 4, three channels get 3, 5
// and 6. Returns whether any value was accepted.
bool CKIV5980Doc::SetChannelRangeValue(int first, int last, int start, int code)
{
    bool any = false;
    int number = start;
    for (int channel = first; channel <= last; ++channel) {
        if (start < 1) {
            // The setter stands before the || so that it runs for each channel, even after an
            // earlier success.
            any = m_boxArray.SetChannelValue(channel, code, start) || any;
            continue;
        }
        const CKivMeter* meter = m_boxArray.GetBox(m_boxArray.GetMapEntry(channel).box)->GetMeter();
        // Numbers count from 1, but the meter is asked with an index from 0.
        while (number <= kUnitChannels && !meter->FindUnitOfChannel(number - 1))
            ++number;
        // The numbers have run out, so the remaining channels keep their old values.
        if (number > kUnitChannels)
            break;
        any = m_boxArray.SetChannelValue(channel, code, number) || any;
        ++number;
    }
    if (any)
        SetModifiedFlag(true);
    return any;
}

bool CKIV5980Doc::GetBoxAttributeText(int code, int box, fw::CString& text)
{
    m_boxArray.GetBox(box)->GetDisplayText(code, 0, text);
    return true;
}

bool CKIV5980Doc::SetBoxAttributeText(int code, int column, int box, const fw::CString& text, fw::CObject* view)
{
    // The seconds of the pause and measuring times are not set on the page.
    if (code == 117 || code == 121)
        return true;
    if (!m_boxArray.GetBox(box)->SetChannelText(0, code, text.c_str()))
        return false;
    SetModifiedFlag(true);
    NotifyColumnsChanged(view, column, column, 0, false);
    return true;
}

// The time base cell serves two settings: it shows the cross level for operation 2, the time base
// for operation 4, and stays empty otherwise. The slice cells are empty for operation 0.
void CKIV5980Doc::GetHistSettingText(int code, int channel, fw::CString& text)
{
    text.Empty();
    const double operation = m_boxArray.GetChannelValue(channel, kAttrOperation);
    if (code == kAttrTimeBase) {
        if (operation == 2)
            m_boxArray.GetChannelDisplayText(kAttrCrossLevel, channel, text);
        else if (operation == 4)
            m_boxArray.GetChannelDisplayText(code, channel, text);
        return;
    }
    if ((code == kAttrPlusSlice || code == kAttrMinusSlice) && operation == 0)
        return;
    m_boxArray.GetChannelDisplayText(code, channel, text);
}

// Follows the same choice of setting as GetHistSettingText, so a time base typed under any
// operation but 2 or 4 is refused.
bool CKIV5980Doc::SetHistSettingText(int code, int column, int channel, const fw::CString& text, fw::CObject* view)
{
    bool ok = false;
    const std::string t = text.str();
    if (code == kAttrTimeBase) {
        const double operation = m_boxArray.GetChannelValue(channel, kAttrOperation);
        if (operation == 2)
            ok = m_boxArray.SetChannelText(channel, kAttrCrossLevel, text.c_str());
        else if (operation == 4)
            ok = m_boxArray.SetChannelText(channel, code, text.c_str());
    } else if (code == kAttrAnalysisInput) {
        if (t == kOff)
            return false;
        // Channels are numbered through all units with 80 to each, so channel 85 belongs to box 1.
        const int box = channel / kUnitChannels;
        for (int i = 0; i < m_boxArray.GetMeasuringCount(); ++i) {
            const tagBOXCH entry = m_boxArray.GetMapEntry(i);
            fw::CString name;
            m_boxArray.GetChannelText(i, kAttrDataName, name);
            if (entry.box == box && name.str() == t)
                ok = m_boxArray.SetChannelValue(channel, code, 1 + entry.ch) || ok;
        }
        // Names come first, so a channel that is itself named CH5 is found by name whatever its
        // number. Only when no name was accepted is each CH cut out and the rest read as a number:
        // "CH12" gives 12.
        if (!ok && t.find("CH") != std::string::npos) {
            std::string rest;
            for (size_t i = 0; i < t.size(); ++i) {
                if (t.compare(i, 2, "CH") == 0)
                    ++i;
                else
                    rest += t[i];
            }
            ok = m_boxArray.SetChannelValue(channel, code, std::atoi(rest.c_str()));
        }
    } else {
        ok = m_boxArray.SetChannelText(channel, code, text.c_str());
    }
    if (!ok)
        return false;
    SetModifiedFlag(true);
    // The counts depend on the settings, so they are renewed before the pages are told to redraw.
    m_boxArray.UpdateHistCounts(channel, channel);
    NotifyColumnsChanged(view, column, column, 0, false);
    return true;
}

// The list owns its records, so they are deleted before their places are erased, and pointers kept
// elsewhere become invalid. A count past the end is cut: with 5 records, first 3 and count 10
// remove records 3 and 4. A negative count removes none.
void CKIV5980Doc::DeleteCheckRecords(int first, int count)
{
    if (first < 0 || first > static_cast<int>(m_checkRecords.size()))
        fw::ThrowInvalidArgException();
    const int end = std::min(first + std::max(count, 0), static_cast<int>(m_checkRecords.size()));
    for (int i = first; i < end; ++i)
        delete m_checkRecords[static_cast<size_t>(i)];
    m_checkRecords.erase(m_checkRecords.begin() + first, m_checkRecords.begin() + end);
    SetModifiedFlag(true);
}

// Takes over the records, which DeleteCheckRecords later deletes, so the caller must not free them
// or insert them twice. An index equal to the size appends; after an exception for a bad index
// they still belong to the caller.
void CKIV5980Doc::InsertCheckRecords(int index, std::vector<CCheckData*> records)
{
    if (index < 0 || index > static_cast<int>(m_checkRecords.size()))
        fw::ThrowInvalidArgException();
    m_checkRecords.insert(m_checkRecords.begin() + index, records.begin(), records.end());
    SetModifiedFlag(true);
}
