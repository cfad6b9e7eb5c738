#include "tests/emulator/CommandTable.h"

namespace kivemu {

void CommandTable::Add(const std::string& word, Handler handler)
{
    if (m_handlers.insert_or_assign(word, std::move(handler)).second)
        ++m_wordLengths[word.size()];
}

void CommandTable::Remove(const std::string& word)
{
    if (m_handlers.erase(word) == 0)
        return;
    const auto length = m_wordLengths.find(word.size());
    if (--length->second == 0)
        m_wordLengths.erase(length);
}

const Handler* CommandTable::Find(const std::string& line, Command& command) const
{
    // The line's prefixes of the words' lengths, longest first: the first
    // registered one is the longest word that starts the line. A few
    // lookups per command, where a pass over every word, node by node,
    // cost the emulator's side of each exchange, and more the more the
    // machine's other work had pushed the table out of the cache.
    const std::string_view text(line);
    for (const auto& [length, words] : m_wordLengths) {
        if (length > line.size())
            continue;
        const auto found = m_handlers.find(text.substr(0, length));
        if (found == m_handlers.end())
            continue;
        command.line = line;
        command.word = line.substr(0, length);
        command.text = line.substr(length);
        return &found->second;
    }
    return nullptr;
}

} // namespace kivemu
