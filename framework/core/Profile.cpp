/*
 * Keeps the settings as an ordered list of sections and entries in memory, parsed from the file
 * once by the constructor. Getters answer from that list alone; a write changes the list and then
 * has Save rewrite the whole file from it. Integers and binary data travel as text through the
 * string calls. The public calls that touch the list lock m_mutex, directly or through
 * WriteProfileString, while Load, Save, FindSection and Lookup lock nothing and rely on their
 * caller for it.
 */
#include "framework/core/Profile.h"

#include "framework/core/File.h"
#include "framework/core/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <strings.h>

namespace fw {

namespace {

bool SameName(const std::string& a, const char* b)
{
    return ::strcasecmp(a.c_str(), b) == 0;
}

std::string TrimBlanks(const std::string& text)
{
    // The CR counts as a blank here; a text of nothing but blanks comes back empty.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

int HexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return -1;
}

} // namespace

CProfile::CProfile(std::filesystem::path file) : m_path(std::move(file))
{
    // Rewrites that a killed program left half-way are of no use to anyone.
    if (m_path.has_parent_path())
        fs::RemoveStaleTemporaries(CString(m_path.parent_path().string()));
    Load();
}

std::filesystem::path CProfile::DefaultPath(const char* company, const char* application)
{
    // An empty variable counts as unset. With only HOME=/home/me set, company "A" and application
    // "B" give /home/me/.config/A/B.ini; with neither variable the path starts at the current
    // directory.
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".config";
    else
        base = ".";
    if (company && *company)
        base /= company;
    return base / (std::string(application) + ".ini");
}

// The file comes in through the file class, not a stream: a start reads the
// profile before anything needs the C++ locale, which a first stream would
// build (a quarter of a megabyte of library pages).
std::string CProfile::ReadText() const
{
    CFile file;
    if (!file.Open(CString(m_path.string()), CFile::modeRead | CFile::typeBinary))
        return {};
    try {
        std::string text(file.GetLength(), '\0');
        // Cut to what Read delivered, so a short read leaves no zero bytes at the end.
        text.resize(file.Read(text.data(), text.size()));
        return text;
    } catch (const CFileException&) {
        // A file that can't be read ends up as an empty profile, the same as a missing one.
        return {};
    }
}

void CProfile::Load()
{
    const std::string text = ReadText();
    Section* current = nullptr;
    for (size_t start = 0; start < text.size();) {
        // A last line without a line feed runs to the end of the text, and the next start then
        // lies past it and ends the loop.
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Just one CR goes, the counterpart of Save: the value "a\r" is written as "a\r\r\n" and
        // read back as "a\r".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string trimmed = TrimBlanks(line);
        if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
            const std::string name = trimmed.substr(1, trimmed.size() - 2);
            // A section header met again, in whatever case, continues the first section of that
            // name, so names stay unique in m_sections.
            current = FindSection(name.c_str());
            if (!current) {
                m_sections.push_back(Section{name, {}});
                // Fetched anew after the push_back, which may move every section in memory.
                current = &m_sections.back();
            }
            continue;
        }
        const size_t equals = line.find('=');
        // Lines skipped here (comments, and entries before the first section) are not stored, so
        // the next Save drops them from the file.
        if (!current || equals == std::string::npos || trimmed.empty() || trimmed[0] == ';')
            continue;
        // The first equals sign splits the line: "a=b=c" is key "a" with value "b=c". The key is
        // trimmed, but the value keeps its blanks, taken from the untrimmed line.
        const std::string key = TrimBlanks(line.substr(0, equals));
        if (key.empty())
            continue;
        // A repeated key keeps its last value, as a rewrite would.
        bool replaced = false;
        for (Entry& e : current->entries) {
            if (SameName(e.key, key.c_str())) {
                e.value = line.substr(equals + 1);
                replaced = true;
            }
        }
        if (!replaced)
            current->entries.push_back(Entry{key, line.substr(equals + 1)});
    }
}

// Called with m_mutex held. On failure the change stays in memory, so getters already return it
// and the next successful Save writes it too.
bool CProfile::Save()
{
    std::string text;
    for (const Section& s : m_sections) {
        text += "[" + s.name + "]\n";
        for (const Entry& e : s.entries) {
            // Reading drops one CR before the LF (files edited elsewhere end
            // lines with CR LF); a value ending in CR gets that one CR more.
            const bool endsInCr = !e.value.empty() && e.value.back() == '\r';
            text += e.key + "=" + e.value + (endsInCr ? "\r\n" : "\n");
        }
        text += "\n";
    }
    try {
        std::error_code ec;
        if (m_path.has_parent_path())
            std::filesystem::create_directories(m_path.parent_path(), ec);
        fs::AtomicReplace(CString(m_path.string()), [&](CFile& file) { file.Write(text.data(), text.size()); });
        return true;
    } catch (const CFileException& e) {
        // Replaces an earlier failure that nobody took; a later successful Save does not clear it.
        m_writeFailure = e;
        if (m_writeFailure->m_strFileName.IsEmpty())
            m_writeFailure->m_strFileName = CString(m_path.string());
    } catch (const std::exception&) {
        m_writeFailure = CFileException(CFileException::genericException, -1, CString(m_path.string()));
    }
    // A trace for the user's bug report besides what the program tells.
    std::fprintf(stderr, "profile %s not written\n", m_path.c_str());
    return false;
}

std::optional<CFileException> CProfile::TakeWriteFailure()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_writeFailure, std::nullopt);
}

// The pointer leads into m_sections and holds only until a section is added or erased.
CProfile::Section* CProfile::FindSection(const char* name)
{
    for (Section& s : m_sections) {
        if (SameName(s.name, name))
            return &s;
    }
    return nullptr;
}

// Leaves `value` untouched when it returns false.
bool CProfile::Lookup(const char* section, const char* key, std::string& value)
{
    Section* s = FindSection(section);
    if (!s)
        return false;
    for (const Entry& e : s->entries) {
        if (SameName(e.key, key)) {
            value = e.value;
            return true;
        }
    }
    return false;
}

int CProfile::GetProfileInt(const char* section, const char* key, int def)
{
    std::lock_guard lock(m_mutex);
    std::string value;
    if (!Lookup(section, key, value))
        return def;
    const std::string text = TrimBlanks(value);
    // Needs its own check: strtoll turns an empty text into 0 with nothing left over, which would
    // pass the test below.
    if (text.empty())
        return def;
    // strtoll sets errno on overflow but never resets it, so an old ERANGE would spoil a good
    // number.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // "12x" stops at the x and gives `def`, as does "4294967296". "4294967295" passes and comes
    // out as -1 after the casts below.
    if (*end != '\0' || errno == ERANGE || v < -2147483648LL || v > 4294967295LL)
        return def;
    return static_cast<int>(static_cast<uint32_t>(v));
}

bool CProfile::WriteProfileInt(const char* section, const char* key, int value)
{
    // No lock here: WriteProfileString takes m_mutex, and a std::mutex can't be locked twice by
    // one thread.
    return WriteProfileString(section, key, std::to_string(value).c_str());
}

CString CProfile::GetProfileString(const char* section, const char* key, const char* def)
{
    std::lock_guard lock(m_mutex);
    std::string value;
    if (!Lookup(section, key, value))
        return CString(def);
    return CString(value);
}

bool CProfile::WriteProfileString(const char* section, const char* key, const char* value)
{
    if (!section)
        return false;
    std::lock_guard lock(m_mutex);
    Section* s = FindSection(section);
    if (!key) {
        // Deleting from a section that does not exist counts as done, without rewriting the file.
        if (!s)
            return true;
        // Compared by address, so just the section found above goes; `s` must not be used
        // afterwards.
        std::erase_if(m_sections, [&](const Section& x) { return &x == s; });
        return Save();
    }
    if (!value) {
        if (!s)
            return true;
        std::erase_if(s->entries, [&](const Entry& e) { return SameName(e.key, key); });
        return Save();
    }
    // A line feed inside a value would start a new line of the file. A
    // carriage return does not, and stays (see Save).
    std::string text(value);
    for (char& ch : text) {
        if (ch == '\n')
            ch = ' ';
    }
    if (!s) {
        m_sections.push_back(Section{section, {}});
        s = &m_sections.back();
    }
    for (Entry& e : s->entries) {
        if (SameName(e.key, key)) {
            // The entry keeps its place and the spelling its key was first stored with.
            e.value = text;
            return Save();
        }
    }
    s->entries.push_back(Entry{key, text});
    return Save();
}

bool CProfile::GetProfileBinary(const char* section, const char* key, std::vector<uint8_t>& out)
{
    out.clear();
    std::lock_guard lock(m_mutex);
    std::string value;
    if (!Lookup(section, key, value))
        return false;
    const std::string text = TrimBlanks(value);
    if (text.size() % 2 != 0)
        return false;
    // Decoded aside and handed over when every pair was good, so `out` never holds half a value.
    // "0aFF" gives the bytes 10 and 255; an empty value is a success with no bytes.
    std::vector<uint8_t> bytes(text.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int hi = HexDigit(text[2 * i]);
        const int lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    out = std::move(bytes);
    return true;
}

bool CProfile::WriteProfileBinary(const char* section, const char* key, std::span<const uint8_t> bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        // High half first: 0x3C becomes '3', then 'C'. No bytes at all make an empty text, which
        // is stored as an empty value and, not being null, does not delete the key.
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return WriteProfileString(section, key, text.c_str());
}

std::vector<std::string> CProfile::Sections() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> names;
    for (const Section& s : m_sections)
        names.push_back(s.name);
    return names;
}

std::vector<std::string> CProfile::Keys(const char* section) const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> keys;
    // At most one section matches, as Load and WriteProfileString add a section only when
    // FindSection finds none.
    for (const Section& s : m_sections) {
        if (SameName(s.name, section)) {
            for (const Entry& e : s.entries)
                keys.push_back(e.key);
        }
    }
    return keys;
}

} // namespace fw
