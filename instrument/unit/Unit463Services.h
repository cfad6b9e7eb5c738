#pragma once

// What the measuring system and the control unit ask of the CAN/voice/GPS
// unit, whose code lives in a layer above them. That layer installs an
// implementation at start-up (fw::Install<IUnit463Services>) and serves
// every hook; a use before it did throws naming the slot.

class CKivMeter;
class CKivUnit;

struct IUnit463Services {
    virtual ~IUnit463Services() = default;
    // Sends the settings of every CAN/voice/GPS unit of the control unit.
    virtual void SendSettings(CKivMeter& meter) = 0;
    // Reads them back from the control unit's settings files.
    virtual void ReceiveSettings(CKivMeter& meter) = 0;
    // Clears the duplicate-identifier marks of their CAN messages.
    virtual void ClearCanDuplicateFlags(CKivMeter& meter) = 0;
    // True when the unit accepts its stored setting 202 and every CAN
    // message of it accepts its stored settings.
    virtual bool SettingsAllowed(const CKivUnit& unit) = 0;
    // For each enabled CAN message of the unit, marks the messages that
    // share its identifier.
    virtual void MarkDuplicateIds(CKivUnit& unit) = 0;
    // Copies the settings of one such unit into another when a system is
    // rebuilt.
    virtual void CopyUnitSettings(CKivUnit& target, const CKivUnit& source) = 0;
};

// The installed services; throws when none was installed.
IUnit463Services& Unit463Services();
