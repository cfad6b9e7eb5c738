#pragma once

// The program's menu resources as data: the main frame's menu, the shared
// "グラフ(&G)" and "計測(&M)" popups that every document type's menu takes
// in place of its placeholders, the unit-type menu that the unit-type
// table reads, and the parts that the document windows' menu bars share.

#include "framework/core/MenuResource.h"

#include <vector>

inline constexpr unsigned kIdrMainMenu = 128;
inline constexpr unsigned kIdrHelpMenu = 109;
inline constexpr unsigned kIdrAutoMeasureMenu = 306;  // "自動計測"
inline constexpr unsigned kIdrGraphMenu = 333;     // "グラフ(&G)"
inline constexpr unsigned kIdrMeasureMenu = 334;   // "計測(&M)"
inline constexpr unsigned kIdrUnitTypeMenu = 347;

// The items of the unit-type menu, one per model; each item's string holds
// the model name and the description.
inline constexpr unsigned ID_UNIT_EMPTY = 32971;          // 未接続
inline constexpr unsigned ID_UNIT_STRAIN_4G = 32972;      // KIV-417
inline constexpr unsigned ID_UNIT_VOLTAGE_IN = 32973;     // KIV-427
inline constexpr unsigned ID_UNIT_VOLTAGE_OUT = 32974;    // KIV-437
inline constexpr unsigned ID_UNIT_TELEMETER = 32975;      // KIV-464
inline constexpr unsigned ID_UNIT_CAN_VOICE_GPS = 32976;  // KIV-463
inline constexpr unsigned ID_UNIT_STRAIN_123G = 33198;    // KIV-418
inline constexpr unsigned ID_UNIT_KIV489 = 33334;         // listed, but no unit type of its own
inline constexpr unsigned ID_UNIT_DIGITAL_IO = 33337;     // KIV-465
inline constexpr unsigned ID_UNIT_CHARGE = 33542;         // KIV-473
inline constexpr unsigned ID_UNIT_CARRIER_WAVE = 33565;   // KIV-419

// "印刷ｵﾌﾟｼｮﾝ...", in the file menu of every window.
inline constexpr unsigned ID_PRINT_OPTION = 32832;

// Registers every menu resource of the application shell (again: the
// registered forms are replaced).
void RegisterProgramMenus();

namespace docmenu {

// A popup of groups of items, a separator between each two; an empty group
// takes no place.
fw::MenuResource Sections(const char* title, std::vector<std::vector<fw::MenuResource>> groups);
// The commands that make, open, close and save a document.
std::vector<fw::MenuResource> DocumentItems();
// Printing, its preview and the printer's setup.
std::vector<fw::MenuResource> PrintItems();
fw::MenuResource ExitItem();
// Cut, copy and paste with their keys.
std::vector<fw::MenuResource> ClipboardItems();
// "ファイル(&F)" of a document window: the document commands, then
// `extra` (the window's own exports and reads) in a group of its own, then
// printing, the recent files and the exit.
fw::MenuResource FileMenu(std::vector<fw::MenuResource> extra);
// The bars of the main frame, as "表示(&V)" lists them.
std::vector<fw::MenuResource> BarItems();
// "ウィンドウ(&W)": the MDI window commands.
fw::MenuResource WindowMenu();
fw::MenuResource HelpMenu();
// The items that start-up replaces by the shared "グラフ(&G)" and "計測(&M)"
// popups.
fw::MenuResource GraphPlaceholder();
fw::MenuResource MeasurePlaceholder();

} // namespace docmenu
