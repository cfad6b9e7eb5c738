/*
 * Turns a command line into a ReplyPlan, independent of the transport. Handle notes the line,
 * takes the armed fault rules that hit it, has Dispatch run the handler unless a rule refuses the
 * command, then folds the rules into the reply and its timing. One mutex guards the command table
 * and the device state together; refused commands, received bytes and the count of sent replies
 * each have their own, so reading them does not wait for a running handler.
 */
#include "tests/emulator/ControlUnit.h"

#include "tests/emulator/StandardCommands.h"

#include <algorithm>

namespace kivemu {

ControlUnit::ControlUnit()
{
    AddStandardCommands(m_commands);
}

void ControlUnit::AddCommand(const std::string& word, Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_commands.Add(word, std::move(handler));
}

void ControlUnit::RemoveCommand(const std::string& word)
{
    std::lock_guard lock(m_mutex);
    m_commands.Remove(word);
}

Reply ControlUnit::Dispatch(const std::string& line)
{
    // Held until the handler returns: the pointer from Find leads into the table, which
    // RemoveCommand could otherwise change meanwhile, and the handler works on m_state. A handler
    // must not call AddCommand, RemoveCommand or WithState on its own unit, since std::mutex is
    // not recursive.
    std::lock_guard lock(m_mutex);
    Command command;
    const Handler* handler = m_commands.Find(line, command);
    if (!handler)
        return Reply::Error(kErrCommand);
    return (*handler)(command, m_state);
}

std::string ControlUnit::CommandWordOf(const std::string& line) const
{
    std::lock_guard lock(m_mutex);
    Command command;
    return m_commands.Find(line, command) ? command.word : std::string();
}

ReplyPlan ControlUnit::Handle(const std::string& line)
{
    if (m_keepRecords)
        m_transcript.Add(line);
    if (m_lineLog)
        m_lineLog(line);
    // The command word is looked up for the fault rules only when one is
    // armed: Dispatch finds the handler again, and a transfer measured
    // through the emulator pays for every lookup.
    const std::vector<FaultRule> faults =
        m_faults.Armed() ? m_faults.Take(line, CommandWordOf(line)) : std::vector<FaultRule>{};
    // A command the unit refuses changes nothing in it.
    const bool refused = std::any_of(faults.begin(), faults.end(), [](const FaultRule& r) {
        return r.kind == FaultRule::Kind::ErrorReply;
    });
    Reply reply = refused ? Reply::Silent() : Dispatch(line);
    ReplyPlan plan;
    std::vector<uint8_t> prefix;
    std::vector<uint8_t> suffix;
    // Rules apply in the order they were armed: delays add up (100 and 50 ms give 150), while the
    // last split rule wins. A replacing garbage rule silences an error set before it, but not one
    // set after it.
    for (const FaultRule& rule : faults) {
        switch (rule.kind) {
        case FaultRule::Kind::DelayReply:
            plan.delayMs += rule.delayMs;
            break;
        case FaultRule::Kind::DropMidReply:
            plan.dropMidReply = true;
            break;
        case FaultRule::Kind::ErrorReply:
            reply = Reply::Error(rule.errorCode);
            break;
        case FaultRule::Kind::SplitReply:
            plan.splitAt = rule.splitAt;
            plan.splitPauseMs = rule.delayMs;
            break;
        case FaultRule::Kind::Garbage:
            (rule.afterReply ? suffix : prefix).insert((rule.afterReply ? suffix : prefix).end(), rule.bytes.begin(),
                                                       rule.bytes.end());
            if (rule.replaceReply)
                reply = Reply::Silent();
            break;
        }
    }
    const std::string first = reply.lines.empty() ? std::string() : reply.lines.front();
    // An error report is exactly seven characters, as in "ERR 022"; the length test keeps out
    // longer lines that merely begin this way.
    if (m_keepRecords && first.size() == 7 && first.compare(0, 4, "ERR ") == 0) {
        std::lock_guard lock(m_refusedMutex);
        m_refused.push_back(line + " -> " + first);
    }
    if (prefix.empty() && suffix.empty() && reply.lines.empty()) {
        // A data block leaves as it was made: copying megabytes per reply
        // would count against every transfer measured through the emulator.
        plan.bytes = std::move(reply.raw);
        return plan;
    }
    plan.bytes = std::move(prefix);
    const std::vector<uint8_t> body = reply.Bytes();
    plan.bytes.insert(plan.bytes.end(), body.begin(), body.end());
    plan.bytes.insert(plan.bytes.end(), suffix.begin(), suffix.end());
    return plan;
}

std::vector<std::string> ControlUnit::RefusedCommands() const
{
    std::lock_guard lock(m_refusedMutex);
    return m_refused;
}

void ControlUnit::AddReceivedBytes(const uint8_t* data, size_t size)
{
    if (!m_keepRecords)
        return;
    std::lock_guard lock(m_bytesMutex);
    m_received.append(reinterpret_cast<const char*>(data), size);
}

std::string ControlUnit::ReceivedBytes() const
{
    std::lock_guard lock(m_bytesMutex);
    return m_received;
}

void ControlUnit::ClearReceivedBytes()
{
    std::lock_guard lock(m_bytesMutex);
    m_received.clear();
}

void ControlUnit::NoteReplySent()
{
    {
        std::lock_guard lock(m_sentMutex);
        ++m_repliesSent;
    }
    m_sentChanged.notify_all();
}

size_t ControlUnit::RepliesSent() const
{
    std::lock_guard lock(m_sentMutex);
    return m_repliesSent;
}

bool ControlUnit::WaitRepliesSent(size_t count, std::chrono::milliseconds limit) const
{
    // The count is never reset, so a caller reads RepliesSent first and waits for more: after 5,
    // for 6. The result is false when the limit passes first.
    std::unique_lock lock(m_sentMutex);
    return m_sentChanged.wait_for(lock, limit, [&] { return m_repliesSent >= count; });
}

} // namespace kivemu
