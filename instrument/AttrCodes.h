#pragma once

// Every attribute code by which the units, the control unit, the box and the
// measuring system address one setting of a channel. One meaning has one
// name here; where a setting exists both as the control unit's raw value and
// as the box's engineering value, the raw one carries "Raw" in its name.
//
// Ranges: below 100 and 200-222 a channel setting (by map index or unit
// channel), 100-122 a frequency-analysis or program setting (by system
// channel number), 1000-1013 the PC-side channel data, 2003-2008 the box's
// frequency-analysis values in engineering units.

enum AttrCode : int {
    // Control unit and unit identity.
    kAttrClockCommand = -1,  // the first step of a full send; read only
    kAttrUnitType = -2,      // type code of the unit holding the channel; read only

    // Channel settings kept by the units.
    kAttrOnOff = 0,
    kAttrNoStoredValue = 1,
    kAttrLowPass = 2,
    kAttrOutputFilter = 3,
    kAttrCalibrationOff = 4,
    kAttrCalibration = 5,
    kAttrCalibrationMinus = 6,
    kAttrSensorMode = 7,
    kAttrSamplingInterval = 8,  // "CLK"; kept by the control unit
    kAttrDataCount = 9,         // "MRY"; kept by the control unit
    kAttrPreTrigger = 10,       // kept by the control unit
    kAttrTriggerOn = 11,
    kAttrTriggerLevelRaw = 12,
    kAttrTriggerSlope = 13,  // not 0: the trigger level is converted with the offset
    kAttrLastSample = 14,    // kept by the control unit
    kAttrBalance = 15,
    // The control unit's channel checks; 18, 19, 26 and 27 check strain
    // gauges, which only strain channels answer.
    kAttrCheck0 = 16,
    kAttrCheck1 = 17,
    kAttrStrainCheck5 = 18,
    kAttrStrainCheck2 = 19,
    kAttrStrainCheck4 = 26,
    kAttrStrainCheck3 = 27,
    kAttrVersion = 28,  // read only
    kAttrAttenuation = 20,
    kAttrSensitivity = 21,
    kAttrOutputMode = 22,
    kAttrOutputSource = 23,
    kAttrCoefficient = 24,
    kAttrEngUnit = 25,
    kAttrReferenceJunction = 29,
    kAttrCapacity = 31,
    kAttrRatedOutput = 32,
    kAttrDecimals = 33,
    kAttrFilterKind = 34,
    kAttrOutputValue = 35,
    kAttrCalibrationZero = 36,
    kAttrClockSource = 43,  // kept by the control unit
    kAttrAddSource1 = 44,
    kAttrAddSource2 = 45,
    kAttrAddSource3 = 46,
    kAttrOutputLevel = 47,
    kAttrOutputVoltage = 48,
    kAttrHighPass = 49,
    kAttrDmc = 50,
    kAttrEngUnitAscii = 99,

    // Frequency-analysis and program settings of the control unit.
    kAttrAnalysisFirst = 100,
    kAttrChannelName = 101,  // "DN_%d"; read only
    kAttrMemoryMode = 102,
    kAttrAnalysisInput = 103,
    kAttrFullScaleRaw = 104,
    kAttrHysteresisRaw = 105,
    kAttrOperation = 106,
    kAttrTimeBase = 107,
    kAttrCrossLevelRaw = 108,
    kAttrPlusSlice = 109,
    kAttrMinusSlice = 110,
    kAttrStartMonth = 111,
    kAttrStartDay = 112,
    kAttrStartHour = 113,
    kAttrStartMinute = 114,
    kAttrIntervalHours = 115,
    kAttrIntervalMinutes = 116,
    kAttrIntervalSeconds = 117,
    kAttrCycleCount = 118,
    kAttrMeasureHours = 119,
    kAttrMeasureMinutes = 120,
    kAttrMeasureSeconds = 121,
    kAttrAnalysisLast = 122,

    // Read-only channel facts.
    kAttrBitsPerSample = 200,
    kAttrSlotCode = 201,  // the CAN/voice/GPS slot's kind; 0 elsewhere
    kAttrMemoryCheck = 202,
    kAttrOffsetCounts = 222,

    // PC-side channel data.
    kAttrDataName = 1000,
    kAttrDataOffset = 1001,
    kAttrDataRatedOutput = 1002,
    kAttrDataCapacity = 1003,
    kAttrDataFormat = 1004,
    kAttrDataValueCount = 1005,
    kAttrDataTriggerLevel = 1006,
    kAttrDataTriggerAccepted = 1007,
    kAttrDataAlarm = 1008,
    kAttrDataAlarmUpper = 1009,
    kAttrDataAlarmLower = 1010,
    kAttrDataMonitor1 = 1011,
    kAttrDataMonitor2 = 1012,
    kAttrDataMonitor3 = 1013,

    // The box's frequency-analysis values, each with the control unit's
    // acceptance of the raw value derived from it.
    kAttrFullScale = 2003,
    kAttrFullScaleOk = 2004,
    kAttrHysteresis = 2005,
    kAttrHysteresisOk = 2006,
    kAttrCrossLevel = 2007,
    kAttrCrossLevelOk = 2008,
};
