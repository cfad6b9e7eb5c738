#include "instrument/ReplyPace.h"

#include <algorithm>

namespace {

bool AwakeLosesTo(double awakeUs, double asleepUs)
{
    return awakeUs + CReplyPace::kAwakeMarginUs >= asleepUs * (1.0 - CReplyPace::kAwakeMarginShare);
}

} // namespace

bool CReplyPace::NextAsleepAtOnce()
{
    if (m_inContest) {
        if (m_contestWaits < 2 * kContestReplies) {
            // In each pair of blocks the running way goes first: a new
            // unit's first wait sleeps, its second looks.
            const bool runningWay = (m_contestWaits++ / m_contestBlock) % 2 == 0;
            return runningWay ? m_runsAsleep : !m_runsAsleep;
        }
        EndContest();
    }
    if (m_runWaitsLeft == 0) {
        StartContest(kContestBlock);
        return NextAsleepAtOnce();
    }
    // The run's last replies join the coming contest: they are the running
    // way's times just before it.
    if (m_runWaitsLeft-- == kContestReplies)
        ClearTallies();
    return m_runsAsleep;
}

bool CReplyPace::PrefersAsleep() const
{
    return m_inContest ? TalliesPreferAsleep() : m_runsAsleep;
}

void CReplyPace::Note(bool asleepAtOnce, std::chrono::nanoseconds took)
{
    const double us = std::clamp(static_cast<double>(took.count()) / 1000.0, 0.0, kLongestUs);
    Tally& tally = TallyOf(asleepAtOnce);
    tally.totalUs += us;
    ++tally.replies;
    if (m_inContest || asleepAtOnce != m_runsAsleep)
        return;
    // A late wake-up now and then is part of a way's time; most replies of
    // a group coming late is a change of the machine's load.
    m_muchLater += IsMuchLater(us) ? 1 : 0;
    if (++m_checked < kCheckReplies)
        return;
    const bool changed = 2 * m_muchLater > m_checked;
    m_checked = 0;
    m_muchLater = 0;
    if (changed) {
        m_runsAsleep = !m_runsAsleep;
        m_winsInARow = 0;
        ClearTallies();
        StartContest(kContestBlock);
    }
}

void CReplyPace::Reset()
{
    *this = CReplyPace();
}

bool CReplyPace::TalliesPreferAsleep() const
{
    const Tally& awake = TallyOf(false);
    const Tally& asleep = TallyOf(true);
    if (awake.replies == 0 || asleep.replies == 0)
        return m_runsAsleep;
    return AwakeLosesTo(awake.MeanUs(), asleep.MeanUs());
}

void CReplyPace::StartContest(unsigned block)
{
    m_inContest = true;
    m_contestWaits = 0;
    m_contestBlock = block;
}

void CReplyPace::EndContest()
{
    const bool winner = TalliesPreferAsleep();
    m_winsInARow = winner == m_runsAsleep ? m_winsInARow + 1 : 1;
    m_runsAsleep = winner;
    const Tally& won = TallyOf(winner);
    const Tally& lost = TallyOf(!winner);
    m_winnerUs = won.replies > 0 ? won.MeanUs() : kLongestUs;
    m_loserUs = lost.replies > 0 ? lost.MeanUs() : kLongestUs;
    m_inContest = false;
    m_runWaitsLeft = kFirstRunWaits * std::min(1u << std::min(m_winsInARow - 1, 16u), kLongestRunTimes);
    m_checked = 0;
    m_muchLater = 0;
}

bool CReplyPace::IsMuchLater(double us) const
{
    return us > std::max(2.0 * m_winnerUs, m_loserUs);
}
