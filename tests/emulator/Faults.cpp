/*
 * Keeps the armed fault rules in one list under a mutex, so a test can arm them while a session
 * takes them. The named methods each fill in a FaultRule and pass it to Add; Take picks the rules
 * that hit a command, counts them down and drops the spent ones.
 */
#include "tests/emulator/Faults.h"

#include <algorithm>
#include <cctype>

namespace kivemu {

namespace {

// "STA10" is a command of its own, not "STA1" with a parameter; "CFM?" is
// the query of "CFM" and "MRY-" a form of "MRY", which a rule for the
// shorter word is meant to hit.
bool IsLongerNumberedWord(const std::string& commandWord, const std::string& ruleWord)
{
    // For rule "STA1" and word "STA10" the character at index 4 is a digit, so the rule is passed
    // over. With "RNG1000" the word is "RNG", so its digits count as a parameter and a rule for
    // "RNG" hits. An empty rule word is exempt because it matches every command.
    return !ruleWord.empty() && commandWord.size() > ruleWord.size() &&
           std::isdigit(static_cast<unsigned char>(commandWord[ruleWord.size()]));
}

} // namespace

void Faults::Add(FaultRule rule)
{
    std::lock_guard lock(m_mutex);
    m_rules.push_back(std::move(rule));
}

void Faults::DelayReply(const std::string& word, int delayMs, int times)
{
    FaultRule rule;
    rule.kind = FaultRule::Kind::DelayReply;
    rule.word = word;
    rule.delayMs = delayMs;
    rule.remaining = times;
    Add(std::move(rule));
}

void Faults::DropMidReply(const std::string& word, int times)
{
    FaultRule rule;
    rule.kind = FaultRule::Kind::DropMidReply;
    rule.word = word;
    rule.remaining = times;
    Add(std::move(rule));
}

void Faults::ErrorOn(const std::string& word, int errorCode, int times)
{
    FaultRule rule;
    rule.kind = FaultRule::Kind::ErrorReply;
    rule.word = word;
    rule.errorCode = errorCode;
    rule.remaining = times;
    Add(std::move(rule));
}

void Faults::Garbage(const std::string& word, std::vector<uint8_t> bytes, bool replaceReply, int times)
{
    FaultRule rule;
    rule.kind = FaultRule::Kind::Garbage;
    rule.word = word;
    rule.bytes = std::move(bytes);
    rule.replaceReply = replaceReply;
    rule.remaining = times;
    Add(std::move(rule));
}

void Faults::SplitReply(const std::string& word, size_t splitAt, int pauseMs, int times)
{
    FaultRule rule;
    rule.kind = FaultRule::Kind::SplitReply;
    rule.word = word;
    rule.splitAt = splitAt;
    rule.delayMs = pauseMs;
    rule.remaining = times;
    Add(std::move(rule));
}

void Faults::Clear()
{
    std::lock_guard lock(m_mutex);
    m_rules.clear();
}

bool Faults::Armed() const
{
    std::lock_guard lock(m_mutex);
    return !m_rules.empty();
}

std::vector<FaultRule> Faults::Take(const std::string& line, const std::string& commandWord)
{
    std::lock_guard lock(m_mutex);
    std::vector<FaultRule> hits;
    for (FaultRule& rule : m_rules) {
        if (rule.remaining == 0 || line.compare(0, rule.word.size(), rule.word) != 0)
            continue;
        if (IsLongerNumberedWord(commandWord, rule.word))
            continue;
        // Skips are used up before hits: with skip 1 and remaining 1, the first matching command
        // passes and the second is hit.
        if (rule.skip > 0) {
            --rule.skip;
            continue;
        }
        // A copy goes out, so the caller can use it after the rule is erased. A negative count is
        // not lowered and keeps hitting.
        hits.push_back(rule);
        if (rule.remaining > 0)
            --rule.remaining;
    }
    std::erase_if(m_rules, [](const FaultRule& r) { return r.remaining == 0; });
    return hits;
}

} // namespace kivemu
