#pragma once

// The program's parts that the measurement panel reaches, for tests that
// run the panel without the program: no main frame, no sound, no link
// (a test installs its own over these to watch one), options and
// settings kept for the test, and measurement commands of their own that
// open no panel.

#include "framework/core/ServiceSlot.h"
#include "measure/views/panel/AlarmSound.h"
#include "measure/views/panel/MeasureBar.h"
#include "measure/views/panel/MeasureCommands.h"
#include "measure/views/panel/MeasureLink.h"
#include "measure/views/panel/MeasureOptions.h"
#include "measure/views/panel/ProgramPanelSettings.h"

namespace kivtest {

class MeasureBarStub : public IMeasureBar {
public:
    void ShowWaitingText(bool) override {}
    void UpdateTriggerStatus(const fw::COleDateTime&, double, int) override {}
    void ClearTriggerStatus() override {}
    void ShowRecordCount(int, bool) override {}
    void ShowElapsedTime(const fw::COleDateTimeSpan&, bool) override {}
    void UpdateCfStatus(int, const CBoxArray*) override {}
    void PanelOpened(const CBoxArray&) override {}
    void Reset() override {}
};

class AlarmSoundStub : public IAlarmSound {
public:
    void Raise(int16_t) override {}
    void Reset() override {}
    void Play() override {}
};

class MeasureLinkStub : public IMeasureLink {
public:
    CMeterInterface* Create(const CMeterInterfacePrf&) override
    {
        ++created;
        return nullptr;
    }
    void Release() override {}
    void RememberConnectedProject(CKIV5980Doc&) override {}
    int created = 0;
};

class MeasureOptionStoreStub : public IMeasureOptionStore {
public:
    MeasureOptions Get() override { return options; }
    void Set(const MeasureOptions& o) override { options = o; }
    MeasureOptions options;
};

struct PanelProgramStub {
    MeasureBarStub bar;
    AlarmSoundStub sound;
    MeasureLinkStub link;
    MeasureOptionStoreStub options;
    CProgramPanelSettings settings;
    CMeasureCommands commands;
    fw::ScopedInstall<IMeasureBar> installBar{bar};
    fw::ScopedInstall<IAlarmSound> installSound{sound};
    fw::ScopedInstall<IMeasureLink> installLink{link};
    fw::ScopedInstall<IMeasureOptionStore> installOptions{options};
    fw::ScopedInstall<CProgramPanelSettings> installSettings{settings};
    fw::ScopedInstall<CMeasureCommands> installCommands{commands};
};

} // namespace kivtest
