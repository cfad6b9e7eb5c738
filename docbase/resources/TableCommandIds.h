#pragma once

// The commands of the tables: the project pages, the data window's lists,
// the frequency tables and the list graphs' settings grids. Every table view
// handles them under these names, and every menu and key table that offers
// them names them so.

namespace tablecmd {

inline constexpr unsigned kTextSave = 32831;          // テキストで保存...
inline constexpr unsigned kInsertRows = 32833;        // 挿入
inline constexpr unsigned kDeleteRows = 32834;        // 削除
inline constexpr unsigned kFillDown = 32835;          // 下方向にｺﾋﾟｰ
inline constexpr unsigned kColumnWidth = 32836;       // 列の幅...
inline constexpr unsigned kLeftColumnWidth = 32837;
inline constexpr unsigned kEditCell = 32838;          // F2: edits the current cell
inline constexpr unsigned kNumberFormat = 32840;      // the item that becomes the number-format popup
inline constexpr unsigned kFirstFormat = 32797;       // the number-format popup's items
inline constexpr unsigned kLastFormat = 32813;
inline constexpr unsigned kFirstDecimals = 32798;     // "0" .. "0.0000000": the fixed-point formats
inline constexpr unsigned kLastDecimals = 32805;
inline constexpr unsigned kUnitMenu = 33108;          // the item that becomes the unit popup
inline constexpr unsigned kFirstUnit = 33109;         // the unit popup's items
inline constexpr unsigned kLastUnit = 33149;
inline constexpr unsigned kSelectRange = 32814;       // 範囲選択...
inline constexpr unsigned kDeleteOutside = 32864;     // 前後削除
inline constexpr unsigned kGraphColumnWidth = 32825;
inline constexpr unsigned kLegendColumnWidth = 32826;
inline constexpr unsigned kRowHeight = 32827;
inline constexpr unsigned kSuperscript = 57340;       // 上付き
inline constexpr unsigned kNormalScript = 57341;

} // namespace tablecmd
