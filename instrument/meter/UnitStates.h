#pragma once

// What a control unit reports of itself in its state reply ("STA1"): its
// measuring state, the medium it records on (the card mode) and its status
// word. The measuring system keeps the largest of each over the units in
// use; the panel and the dialogs test them by these names.

namespace unitstate {

// Measuring state.
inline constexpr int kStandby = 1;
inline constexpr int kWaiting = 2;    // armed, waiting for its trigger
inline constexpr int kRecording = 3;
inline constexpr int kWriting = 4;    // writing the record's file
inline constexpr int kCardLowState = 5;  // the card's room runs short
inline constexpr int kCardStop = 10;  // stopped by the card

// Card mode.
inline constexpr int kCardReady = 0;
inline constexpr int kCardLow = 5;       // no room for another record
inline constexpr int kUnitMemory = 50;   // no card: records in the unit's memory
inline constexpr int kCardNoRoom = 60;

// Status word.
inline constexpr int kStatusDataTrigger = 64;
inline constexpr int kStatusProgram = 128;
inline constexpr int kStatusFreeRun = 256;
inline constexpr int kStatusRearmed = 512;  // re-armed itself after a record

} // namespace unitstate
