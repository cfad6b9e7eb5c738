#include "tests/emulator/CommandTable.h"

#include <algorithm>

namespace kivemu {

void CommandTable::Add(const std::string& word, Handler handler)
{
    m_handlers[word] = std::move(handler);
    m_longestWord = std::max(m_longestWord, word.size());
}

void CommandTable::Remove(const std::string& word)
{
    m_handlers.erase(word);
}

const Handler* CommandTable::Find(const std::string& line, Command& command) const
{
    // The line's prefixes, longest first: the first registered one is the
    // longest word that starts the line. A few lookups per command, where a
    // pass over every word cost the emulator's side of each exchange.
    const std::string_view text(line);
    for (size_t length = std::min(line.size(), m_longestWord) + 1; length-- > 0;) {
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
