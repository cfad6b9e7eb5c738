/*
 * Turns tab-separated text into entries and looks texts up by id, in the program's table if one is
 * installed and then in the framework's. CStringTable parses its text once, in the constructor,
 * and maps each id to a position in m_entries. LoadString copies the text it finds, and
 * FormatMessageText fills the numbered places of a pattern.
 */
#include "framework/core/StringTable.h"

#include "framework/core/OptionalSlot.h"

#include <charconv>
#include <unordered_map>

namespace fw::detail {
extern const char kFrameworkStrings[];
} // namespace fw::detail

namespace fw {

template <> constexpr const char* kOptionalSlot<IProgramStrings> =
    "the framework's own texts serve where no program's table is installed";

namespace detail {

namespace {

// Takes an escape as a pair, so that an escaped backslash followed by n gives a backslash and an
// n, not a line end. An unknown escape keeps its backslash, as does a lone one at the end of the
// text.
std::string Unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == 'n') { out += '\n'; ++i; continue; }
            if (next == 't') { out += '\t'; ++i; continue; }
            if (next == '\\') { out += '\\'; ++i; continue; }
        }
        out += text[i];
    }
    return out;
}

// Function-local statics: built once, safely, on first use from any thread.
const CStringTable& FrameworkTable()
{
    static const CStringTable table(kFrameworkStrings);
    return table;
}

} // namespace

std::vector<StringEntry> ParseStringTable(std::string_view tsv)
{
    std::vector<StringEntry> out;
    while (!tsv.empty()) {
        size_t eol = tsv.find('\n');
        std::string_view line = tsv.substr(0, eol);
        // Moved on before the line is judged, so that a skipped line cannot hold up the loop; the
        // last line needs no line end.
        tsv.remove_prefix(eol == std::string_view::npos ? tsv.size() : eol + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            continue;
        unsigned id = 0;
        const std::string_view idText = line.substr(0, tab);
        const auto [ptr, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
        // The whole field has to be the number: "12x", " 12" and a value too large for unsigned
        // are skipped.
        if (ec != std::errc() || ptr != idText.data() + idText.size())
            continue;
        out.push_back({id, CString(Unescape(line.substr(tab + 1)))});
    }
    return out;
}

const std::vector<StringEntry>& FrameworkStringEntries() { return FrameworkTable().Entries(); }

} // namespace detail

bool LoadString(unsigned id, CString& out)
{
    const IProgramStrings* program = Optional<IProgramStrings>();
    const CString* text = program ? program->Find(id) : nullptr;
    if (!text)
        text = detail::FrameworkTable().Find(id);
    if (!text) {
        out.Empty();
        return false;
    }
    out = *text;
    return true;
}

CStringTable::CStringTable(std::string_view tsv) : m_entries(detail::ParseStringTable(tsv))
{
    // A later line with the same id wins, as a later resource would.
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_index[m_entries[i].id] = i;
}

// The pointer leads into m_entries, so it must not be used after the table is gone.
const CString* CStringTable::Find(unsigned id) const
{
    const auto it = m_index.find(id);
    return it == m_index.end() ? nullptr : &m_entries[it->second].text;
}

CString LoadStringText(unsigned id)
{
    CString s;
    LoadString(id, s);
    return s;
}

// One pass over the pattern: a %2 inside an inserted text stays as it is, and %10 is %1 followed
// by a 0.
CString FormatMessageText(std::string_view pattern, std::initializer_list<std::string_view> args)
{
    std::string out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const size_t n = static_cast<size_t>(pattern[i + 1] - '1');
            if (n < args.size())
                out.append(*(args.begin() + n));
            ++i;
            continue;
        }
        out += c;
    }
    return CString(std::move(out));
}

} // namespace fw
