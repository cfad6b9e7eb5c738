#pragma once

// A command that changes what the measurement panel polls (channels,
// units, graph pages that watch channels) pauses the open panel's polling
// for its lifetime; without a panel nothing polls and there is nothing to
// pause.

class IProjectPanel;

class CPollingPause {
public:
    CPollingPause();
    // The same panel polls again, with its lists rebuilt, if it is still
    // the open one.
    ~CPollingPause();
    CPollingPause(const CPollingPause&) = delete;
    CPollingPause& operator=(const CPollingPause&) = delete;

private:
    IProjectPanel* m_panel;
};
