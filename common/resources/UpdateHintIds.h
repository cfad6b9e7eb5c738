#pragma once

// The update hints that travel between subsystems: a document's own views,
// the views of the project, data and frequency windows that share a base,
// and the graph pages, which hear every data document and the measurement
// panel through the application. One number, one name, one meaning, so
// that senders and receivers stay greppable by number; the object that
// travels with a hint is named in its comment (docbase/doc/UpdateHints.h
// and the graph hints of the charting engine). A hint that never leaves
// one subsystem is named in that subsystem's own header, with a number
// apart from these:
//   project/model/ProjectHintIds.h, data/views/DataHintIds.h,
//   canvoicegps/model/CanGpsHintIds.h, frequency/views/HistViewIds.h.
// Here at the bottom because the list graphs of the charting engine take
// the data hints too.

#include <cstdint>

// --- every view --------------------------------------------------------------------------
// The framework's plain update: nothing in particular changed, repaint.
inline constexpr intptr_t kHintRepaint = 0;

// --- data documents to the graph pages --------------------------------------------------
inline constexpr intptr_t kHintDataDocOpened = 1;   // with CUpdateDataDoc of the document
inline constexpr intptr_t kHintDataDocClosing = 2;  // with CUpdateDataDoc of the (project) document
inline constexpr intptr_t kHintDocIdentChanged = 3; // with CUpdateChangeDocIdent

// --- a graph page to its views ----------------------------------------------------------
inline constexpr intptr_t kHintRedrawInvalid = 4;     // redraw what is invalid now
inline constexpr intptr_t kHintRedrawObject = 5;      // with the object: invalidate and redraw now
inline constexpr intptr_t kHintInvalidateObject = 6;  // with the object
inline constexpr intptr_t kHintInvalidateList = 7;    // with a CDrawObjListHint (none: the selection)
inline constexpr intptr_t kHintDeletingList = 8;      // with a CDrawObjListHint being deleted
inline constexpr intptr_t kHintInvalidateOle = 9;     // every embedded object
inline constexpr intptr_t kHintDropSelection = 10;    // invalidate and empty the selection
inline constexpr intptr_t kHintScrollSizes = 11;      // scroll sizes from the page size
inline constexpr intptr_t kHintInvalidatePage = 18;   // invalidate the whole page without erasing
inline constexpr intptr_t kHintPrintDirect = 28;      // print the page without the print dialog

// --- a data document's contents ---------------------------------------------------------
// With CUpdateKivData naming the columns and the kinds of change; also to
// every graph page when the sender broadcasts it.
inline constexpr intptr_t kHintDataChanged = 12;
// Calculated channels inserted or deleted; to the graph pages with
// CUpdateGraphInsertDelete.
inline constexpr intptr_t kHintChannelsInserted = 13;
inline constexpr intptr_t kHintChannelsDeleted = 14;
// What the window's frame shows changed: the test title, or the A/D
// settings of a project whose frame bar shows its sampling.
inline constexpr intptr_t kHintFrameTextsChanged = 15;
// The connection set-up changed: the project's units and with them its
// channels were built anew; to the graph pages too.
inline constexpr intptr_t kHintConnectionChanged = 16;
// The grid's panes forget their cached metrics.
inline constexpr intptr_t kHintPaneMetrics = 30;
// The project's measurement history changed; to the graph pages with
// CUpdateStepDate.
inline constexpr intptr_t kHintHistoryChanged = 35;
// The time unit of a data document's time axis changed; to the graph pages too.
inline constexpr intptr_t kHintTimeUnitChanged = 39;
// The edit lock of the document was applied to its tables.
inline constexpr intptr_t kHintEditLockApplied = 42;
// The control units' settings of the project were replaced or changed
// (with an empty CCanNodeUpdate when the CAN pages should follow).
inline constexpr intptr_t kHintUnitSettingsChanged = 43;
// The voice list was rebuilt.
inline constexpr intptr_t kHintVoiceListChanged = 44;
// The marker selection changed (with the sender's marker list), and the
// markers themselves changed.
inline constexpr intptr_t kHintMarkerSelection = 50;
inline constexpr intptr_t kHintMarkersChanged = 51;
// The application flipped the high-pass display of the input channel page.
inline constexpr intptr_t kHintHighPassDisplay = 53;

// --- the measurement panel to the project's views and the graph pages --------------------
// With CUpdateDataDoc naming the project.
inline constexpr intptr_t kHintPollListsIdle = 19;      // poll lists rebuilt while not measuring
inline constexpr intptr_t kHintCurrentValues = 20;      // new current values stored
inline constexpr intptr_t kHintPollStopped = 21;        // polling stopped while monitoring
inline constexpr intptr_t kHintPanelOpened = 22;
inline constexpr intptr_t kHintPanelClosed = 23;
// The panel went idle, armed, recording or fetching: the project's pages
// lock or free what a measurement holds (no hint object).
inline constexpr intptr_t kHintPanelPhase = 48;
inline constexpr intptr_t kHintMeasureStarted = 31;
// New values of a monitor step; nothing sends it now, the graph objects
// take it as kHintCurrentValues.
inline constexpr intptr_t kHintMonitorStep = 32;
inline constexpr intptr_t kHintPollListsMeasuring = 33; // poll lists rebuilt while measuring
inline constexpr intptr_t kHintMeasureEnded = 34;
// Recorded data are written into the project's channel tanks: views hold
// back their painting until the transfer ends (no hint object).
inline constexpr intptr_t kHintTransferBegins = 37;
inline constexpr intptr_t kHintTransferEnds = 38;

// --- a graph page to its objects and views ----------------------------------------------
inline constexpr intptr_t kHintPlotRange = 24;     // with CUpdateGraphStep
inline constexpr intptr_t kHintReferenceFile = 25; // with CUpdateGraph
inline constexpr intptr_t kHintRegression = 29;    // the regression was computed anew
inline constexpr intptr_t kHintAxisReset = 36;
