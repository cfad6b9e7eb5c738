#pragma once

// The program's measurement options that the main frame's option dialogs
// edit: not to save a recording automatically, to record the histories
// all the same, and to delete card files once fetched. The program keeps
// them and installs their store at start-up
// (fw::Install<IMeasureOptionStore>); MeasureOptionStore() before that
// throws naming it.

#include <cstdint>

struct MeasureOptions {
    int32_t dontSave = 0;
    int32_t recordHistory = 0;
    int32_t deleteCardFiles = 0;
};

struct IMeasureOptionStore {
    virtual ~IMeasureOptionStore() = default;
    virtual MeasureOptions Get() = 0;
    virtual void Set(const MeasureOptions& options) = 0;
};

IMeasureOptionStore& MeasureOptionStore();
