#pragma once

#include "framework/core/Archive.h"
#include "framework/core/Document.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Services.h"
#include "tests/support/DocumentViewStub.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace doctest {

// A small document: a text and a number. failStore makes the save fail
// after the text was written, as a full disk would.
class NoteDoc : public fw::CDocument {
    FW_DECLARE_DYNCREATE(NoteDoc)
public:
    fw::CString text;
    int32_t number = 0;
    bool failStore = false;
    int deleted = 0;

    void Serialize(fw::CArchive& ar) override;
    void DeleteContents() override
    {
        text.Empty();
        number = 0;
        ++deleted;
    }
};

// A note whose reading may run apart (on the thread of a read-ahead); it
// counts the steps of its opens and keeps the thread each reading ran on.
class ApartNoteDoc : public NoteDoc {
    FW_DECLARE_DYNCREATE(ApartNoteDoc)
public:
    bool ReadsApart() const override { return true; }
    bool BeginOpen(const fw::CString&) override
    {
        ++begun;
        if (refuseBegin)
            fw::AfxMessageBox("no room to open", fw::MB_OK);
        return !refuseBegin;
    }
    bool EndOpen(const fw::CString&, bool read) override
    {
        ++ended;
        return read;
    }
    void Serialize(fw::CArchive& ar) override
    {
        if (!ar.IsStoring()) {
            readOn = std::this_thread::get_id();
            if (whileReading)
                whileReading();
        }
        NoteDoc::Serialize(ar);
    }

    // Run by every reading, on its thread.
    static inline std::function<void()> whileReading;
    // Every first step refuses, saying so.
    static inline bool refuseBegin = false;
    int begun = 0;
    int ended = 0;
    std::thread::id readOn;
};

// A view as documents see it, writing under its name to `log` what
// reaches it; it stands for a view of its own, so that a document can
// tell it from the others as the sender of an update.
class FakeView : public kivtest::DocumentViewStub {
public:
    FakeView(const std::string& name, std::vector<std::string>& log)
    {
        onUpdate = [name, &log](intptr_t hint, fw::CObject*) { log.push_back(name + " " + std::to_string(hint)); };
        onClosing = [name, &log] { log.push_back(name + " closing"); };
    }
    fw::CView* AsView() override { return reinterpret_cast<fw::CView*>(this); }
};

} // namespace doctest
