#pragma once

// Texts cross into Qt only at widget boundaries, as UTF-8.

#include "framework/core/CString.h"
#include "framework/core/Geometry.h"

#include <QRect>
#include <QString>

#include <string>

namespace fw {

inline QString ToQ(const CString& s) { return QString::fromUtf8(s.c_str(), s.GetLength()); }
inline CString FromQ(const QString& s) { return CString(s.toUtf8().toStdString()); }
inline QRect ToQ(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
inline CRect FromQ(const QRect& r) { return CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height()); }

// The characters of a key's text, each whole: one outside the basic plane
// (an emoji, 𠮷) arrives as both halves of a surrogate pair, and a half
// alone is no character of its own.
std::u32string CharactersOf(const QString& text);
// The first of them; 0 for an empty text or one that starts with a half.
char32_t FirstCharacterOf(const QString& text);

// A menu or button caption: the original marks accelerators with '&' as
// Qt does; a "\t" part names the shortcut and is not shown in the caption.
QString CaptionText(const CString& caption);
// The shortcut part after "\t", empty when there is none.
QString ShortcutText(const CString& caption);

} // namespace fw
