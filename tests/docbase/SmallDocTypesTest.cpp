// Document identifiers, the undo buffer and the update hints.

#include "docbase/doc/DocIdent.h"
#include "docbase/doc/UndoBuffer.h"
#include "docbase/doc/UpdateHints.h"
#include "framework/core/Archive.h"
#include "framework/core/Document.h"
#include "framework/core/File.h"
#include "framework/core/testing/ServiceScope.h"

#include <gtest/gtest.h>

namespace {

// Checks the document identifier and its source, the undo buffer and the sender test of an update
// hint, all without a document manager. Tests that issue identifiers first put a ServiceScope in
// place, because the source takes its stamps from the clock service. The scripted clock moves only
// when a test sets it, which makes the stamps exact.
TEST(DocIdent, DefaultIsNoDocument)
{
    fw::test::ServiceScope services;
    CDocIdentSource source;
    EXPECT_EQ(CDocIdent(), CDocIdent(-1, -1));
    EXPECT_NE(CDocIdent(), source.NewDocIdent());
    // Both halves take part in the comparison: one pair differs in the second number, the other in
    // the first.
    EXPECT_NE(CDocIdent(1, 2), CDocIdent(1, 3));
    EXPECT_NE(CDocIdent(1, 2), CDocIdent(0, 2));
}

TEST(DocIdent, ArchiveFormIsEightBytes)
{
    fw::CMemFile file;
    {
        fw::CArchive ar(&file, fw::CArchive::store);
        CDocIdent(0x01020304, -2).Serialize(ar);
        // Closing flushes the archive's buffer into the file, so the bytes are complete before
        // they are compared.
        ar.Close();
    }
    // Both numbers are stored low byte first: 0x01020304 as 4, 3, 2, 1 and -2 as FE FF FF FF.
    const std::vector<uint8_t> expected = {4, 3, 2, 1, 0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::vector<uint8_t>(file.Data().begin(), file.Data().end()), expected);
    // Storing left the position at the end, where a load would find nothing.
    file.SeekToBegin();
    fw::CArchive ar(&file, fw::CArchive::load);
    CDocIdent back;
    back.Serialize(ar);
    EXPECT_EQ(back, CDocIdent(0x01020304, -2));
}

TEST(DocIdent, StampsAreUniqueInTheRunWithoutWaiting)
{
    fw::test::ServiceScope services;
    // The low 32 bits are 0x23456789, which is what both halves of the first identifier must show.
    const time_t start = 0x123456789LL;  // beyond 32 bits: the low half names the run
    services.clock.SetNow(start);
    CDocIdentSource source;
    const int sleepsBefore = services.clock.Sleeps();
    const CDocIdent first = source.NewDocIdent();
    const CDocIdent second = source.NewDocIdent();
    const CDocIdent third = source.NewDocIdent();
    // Stamps up to start + 2 are already issued, so with the clock at start + 1 the next is start
    // + 3. At start + 10 the clock is ahead again and is used as it is.
    services.clock.SetNow(start + 1);  // the clock catches up with the stamps ahead of it
    const CDocIdent fourth = source.NewDocIdent();
    services.clock.SetNow(start + 10);
    const CDocIdent fifth = source.NewDocIdent();

    EXPECT_EQ(first.GetAppId(), static_cast<int32_t>(start & 0xFFFFFFFF));
    EXPECT_EQ(fifth.GetAppId(), first.GetAppId());
    EXPECT_EQ(first.GetTimeStamp(), static_cast<int32_t>(start & 0xFFFFFFFF));
    EXPECT_EQ(second.GetTimeStamp(), first.GetTimeStamp() + 1);
    EXPECT_EQ(third.GetTimeStamp(), first.GetTimeStamp() + 2);
    EXPECT_EQ(fourth.GetTimeStamp(), first.GetTimeStamp() + 3) << "never back to a stamp already issued";
    EXPECT_EQ(fifth.GetTimeStamp(), first.GetTimeStamp() + 10) << "the clock again once it is ahead";
    EXPECT_EQ(services.clock.Sleeps(), sleepsBefore) << "issuing never waits";
}

TEST(UndoBuffer, ReleaseAndCanUndo)
{
    struct Case {
        const char* name;
        fw::HWND releaser;
        bool stays;
    };
    // The snapshot belongs to owner 7. Releasing as 8 leaves it alone, while 7 and the value 0
    // both drop it.
    const Case cases[] = {{"another view", 8, true}, {"the owner", 7, false}, {"anyone (0)", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUndoBuffer undo;
        auto file = CUndoBuffer::NewSnapshotFile();
        file->Write("abc", 3);
        undo.SetSnapshot(7, CUndoBuffer::kDataViewKind, std::move(file));
        // The return value is the argument itself in all three cases, so it does not tell whether
        // anything was dropped.
        EXPECT_EQ(undo.Release(c.releaser), c.releaser);
        EXPECT_EQ(undo.CanUndo(CUndoBuffer::kDataViewKind), c.stays);
        // Undo also depends on the kind: the same snapshot does not count for kind 513.
        EXPECT_FALSE(undo.CanUndo(513));
        if (c.stays) {
            fw::CMemFile* snapshot = undo.GetSnapshot();
            ASSERT_NE(snapshot, nullptr);
            // Writing "abc" left the position at 3, so the buffer has to rewind before a reader
            // gets the file.
            EXPECT_EQ(snapshot->GetPosition(), 0u) << "handed out from its start";
        } else {
            EXPECT_EQ(undo.GetSnapshot(), nullptr);
            // Dropping the snapshot also clears the owner.
            EXPECT_EQ(undo.GetOwner(), 0u);
        }
    }
}

TEST(UpdateKivData, IsSentByNeedsTheDocumentAndASenderOfTheClass)
{
    fw::CDocument doc, other;
    CUpdateKivData hint(&doc);
    EXPECT_FALSE(hint.IsSentBy(&doc, FW_RUNTIME_CLASS(fw::CDocument))) << "no sender set";
    hint.m_pSender = &doc;
    EXPECT_TRUE(hint.IsSentBy(&doc, FW_RUNTIME_CLASS(fw::CDocument)));
    // A base class of the sender's class matches too. The two checks after it change one condition
    // each, the document and then the class, and either is enough to refuse.
    EXPECT_TRUE(hint.IsSentBy(&doc, FW_RUNTIME_CLASS(fw::CObject)));
    EXPECT_FALSE(hint.IsSentBy(&other, FW_RUNTIME_CLASS(fw::CDocument)));
    EXPECT_FALSE(hint.IsSentBy(&doc, FW_RUNTIME_CLASS(CUpdateDataDoc)));
    EXPECT_EQ(hint.m_changeFlags, 0);
}

} // namespace
