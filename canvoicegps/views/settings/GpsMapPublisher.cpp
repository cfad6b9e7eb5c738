/*
 * Brings the map file up to date, uploads it and opens the map page in a browser. ShowMap runs the
 * whole sequence and stops at the first step that fails, after telling the user. PublishFile
 * decides by m_rewrite and the file's presence whether there is anything to write and send.
 */
#include "canvoicegps/views/settings/GpsMapPublisher.h"

#include "framework/core/Format.h"
#include "framework/core/Profile.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "framework/ui/DataExchange.h"

namespace {

// `reason`, when given, is the server's own answer or why there was none.
void Tell(unsigned id, const char* fallback, const fw::CString& reason = {})
{
    fw::CString text = fw::LoadStringText(id);
    if (text.IsEmpty())
        text = fallback;
    if (!reason.IsEmpty())
        text += "\n\n" + reason;
    fw::Prompt().MessageBox(text, fw::MB_OK | fw::MB_ICONEXCLAMATION, id);
}

} // namespace

fw::CString CGpsMapPublisher::PercentEncode(const fw::CString& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    fw::CString out;
    // The byte must be unsigned: a negative char would give a negative index into kHex. A space,
    // 0x20, becomes "%20".
    for (unsigned char c : text.str()) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

fw::CString CGpsMapPublisher::MapAddress(const fw::CString& host, const fw::CString& uploadedName, int sizePosition)
{
    // No separator is put between host and kPagePath, so the path has to begin with its own slash.
    return fw::Format("http://%s%s?uploaded_file=%s&widthheight=%d", host.c_str(), kPagePath,
                      PercentEncode(uploadedName).c_str(), sizePosition * kPixelsPerStep);
}

bool CGpsMapPublisher::PublishFile()
{
    fw::CString path;
    const bool exists = m_files.FindFile(path);
    if (exists && !m_rewrite)
        return true;
    m_files.WriteFile(path);
    // An empty path after WriteFile is the sign that no file was written.
    if (path.IsEmpty()) {
        Tell(kIdsNotWritten, "GPSMAP.XMLファイルを作成できません。");
        return false;
    }
    fw::CString error;
    if (!m_files.Upload(error)) {
        Tell(kIdsNotSent, "GPSMAP.XMLファイルを送信できません。", error);
        return false;
    }
    return true;
}

bool CGpsMapPublisher::ShowMap(int points, int sizePosition, fw::CProfile* profile)
{
    // Checked before anything is changed, so a refused count leaves the stored count and the file
    // as they were.
    if (points < kMinPoints || points > kMaxPoints) {
        fw::Prompt().MessageBox(fw::FormatString(fw::kIdpParseIntRange, std::to_string(kMinPoints),
                                                 std::to_string(kMaxPoints)),
                                fw::MB_OK | fw::MB_ICONEXCLAMATION, fw::kIdpParseIntRange);
        return false;
    }
    // A new count changes the file's content and forces a rewrite; the same count leaves the flag
    // alone.
    if (points != m_files.GetPointCount()) {
        m_files.SetPointCount(points);
        m_rewrite = true;
    }
    if (!PublishFile())
        return false;
    // Cleared once the file is published, before the browser opens: if only the browser fails, the
    // next attempt need not upload again.
    m_rewrite = false;
    if (profile)
        profile->WriteProfileInt(kSection, kSizeKey, sizePosition);
    if (!m_opener.Open(MapAddress(m_host, m_files.UploadedName(), sizePosition))) {
        Tell(kIdsNoBrowser, "ブラウザを表示できません。");
        return false;
    }
    return true;
}
