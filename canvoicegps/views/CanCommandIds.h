#pragma once

// The commands of the CAN setting pages and of the voice histories: the
// CAN tree's expansion, the choice menus of the node and signal tables and
// the voice rows' playing. The CAN and voice views, the main frame's menus
// and the choice menus name them so.

namespace cancmd {
inline constexpr unsigned kExpand = 33306;            // 展開 / 折りたたみ
inline constexpr unsigned kStandardId = 33307;        // IDタイプ: 標準
inline constexpr unsigned kExtendedId = 33308;        // IDタイプ: 拡張
inline constexpr unsigned kLengthFirst = 33309;       // バイト長 1 .. 8
inline constexpr unsigned kLengthLast = 33316;
inline constexpr unsigned kUnsigned = 33317;          // 符号属性: 符号なし
inline constexpr unsigned kSigned = 33318;            // 符号属性: 符号あり
inline constexpr unsigned kMotorola = 33319;          // データ形式
inline constexpr unsigned kIntel = 33320;
// The menu bar items that open the choice menus above.
inline constexpr unsigned kChoiceLength = 33321;
inline constexpr unsigned kChoiceIdType = 33323;
inline constexpr unsigned kChoiceSign = 33324;
inline constexpr unsigned kChoiceOrder = 33325;
// The voice rows.
inline constexpr unsigned kVoiceRename = 33327;
inline constexpr unsigned kVoicePlay = 33328;
inline constexpr unsigned kVoiceStop = 33329;
} // namespace cancmd
