/*
 * Exercises the object framework: runtime classes and their lookup by name, exceptions with their
 * texts and prompts, and the cap on allocations. The class tests go from a class record to its
 * lineage, to a new object and to the registry that finds records by name. The exception tests
 * throw or build an exception, pass it to the reporting functions and read the scripted prompt of
 * a ServiceScope to see what the user would be shown. That scope has to stand before anything is
 * reported. The class registry is shared by the whole process, so registering the same class again
 * must do no harm.
 */
#include "framework/core/AllocLimit.h"
#include "framework/core/Collections.h"
#include "framework/core/ExceptionReport.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Object.h"
#include "framework/core/StringTable.h"
#include "framework/core/testing/ServiceScope.h"
#include "tests/framework/core/ArchiveTestClasses.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace fw;
using namespace arctest;

namespace {

// Knows its lineage but cannot be created through its class record, in contrast to the class
// derived from it below.
class CObjTestDynamic : public CObject {
    FW_DECLARE_DYNAMIC(CObjTestDynamic)
};
FW_IMPLEMENT_DYNAMIC(CObjTestDynamic, CObject)

class CObjTestCreate : public CObjTestDynamic {
    FW_DECLARE_DYNCREATE(CObjTestCreate)
};
FW_IMPLEMENT_DYNCREATE(CObjTestCreate, CObjTestDynamic)

// Same name as a test class, different class.
class CArcTestItemImpostor : public CObject {
public:
    // Declared by hand instead of through the macros, so that the record can bear a name another
    // class already has.
    static const CRuntimeClass s_runtimeClass;
};
const CRuntimeClass CArcTestItemImpostor::s_runtimeClass = {"CArcTestItem", &CObject::s_runtimeClass, 1, nullptr};

// The way the program's own exception builds on the simple exception.
class CTestSimpleException : public CSimpleException {
public:
    explicit CTestSimpleException(unsigned id) : CSimpleException(id) {}
    // Opens the base's text setter to the tests; SetMessageId does the same for the setter that
    // takes a string id.
    void SetMessage(const char* text) { SetMessageText(text); }
    void SetMessageId(unsigned id) { SetMessageResource(id); }
};

TEST(ObjectTest, RuntimeClassesKnowTheirLineage)
{
    CObjTestCreate obj;
    EXPECT_EQ(obj.GetRuntimeClass(), FW_RUNTIME_CLASS(CObjTestCreate));
    EXPECT_TRUE(obj.IsKindOf(FW_RUNTIME_CLASS(CObjTestDynamic)));
    EXPECT_TRUE(obj.IsKindOf(FW_RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(obj.IsKindOf(FW_RUNTIME_CLASS(CArcTestItem)));
    // Derivation counts in one direction: the base is not derived from its own subclass.
    EXPECT_FALSE(FW_RUNTIME_CLASS(CObjTestDynamic)->IsDerivedFrom(FW_RUNTIME_CLASS(CObjTestCreate)));
    EXPECT_STREQ(FW_RUNTIME_CLASS(CObjTestCreate)->name, "CObjTestCreate");
}

TEST(ObjectTest, CreationByClass)
{
    // A class declared without creation answers null rather than throwing, so callers have to
    // check the result.
    EXPECT_EQ(FW_RUNTIME_CLASS(CObjTestDynamic)->CreateObject(), nullptr);
    // The new object belongs to the caller, hence the unique_ptr.
    std::unique_ptr<CObject> made(FW_RUNTIME_CLASS(CObjTestCreate)->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), FW_RUNTIME_CLASS(CObjTestCreate));
}

TEST(ObjectTest, LookupByNameIsExact)
{
    RegisterTestClasses();
    RegisterTestClasses(); // twice is harmless
    EXPECT_EQ(CRuntimeClass::FromName("CArcTestItem"), FW_RUNTIME_CLASS(CArcTestItem));
    // Neither a difference in case nor a trailing blank is forgiven.
    EXPECT_EQ(CRuntimeClass::FromName("carctestitem"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CArcTestItem "), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CObjTestDynamic"), nullptr); // never registered
    EXPECT_EQ(CRuntimeClass::FromName("CObArray"), FW_RUNTIME_CLASS(CObArray));
    // A second class under a taken name is refused with logic_error, and the lookup after it shows
    // that the first registration stays in force. Registering the same record twice, as above, is
    // accepted.
    EXPECT_THROW(RegisterClass(&CArcTestItemImpostor::s_runtimeClass), std::logic_error);
    EXPECT_EQ(CRuntimeClass::FromName("CArcTestItem"), FW_RUNTIME_CLASS(CArcTestItem));
}

TEST(ObjectTest, RegistrationFromManyThreads)
{
    // The threads only count misses; the one check is made after all have joined. Eight threads
    // with 200 rounds each let 1600 registrations and lookups overlap.
    std::atomic<int> misses{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                RegisterTestClasses();
                if (CRuntimeClass::FromName("CArcTestNode") != FW_RUNTIME_CLASS(CArcTestNode))
                    ++misses;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(misses.load(), 0);
}

// ------------------------------------------------------------ exceptions

TEST(ExceptionTest, SimpleExceptionLoadsItsTextOnFirstRequest)
{
    CString expected;
    // The expected text comes from the string table by the same id, so a reworded entry does not
    // break the test.
    ASSERT_TRUE(LoadString(61729, expected));
    CTestSimpleException e(61729);
    CString text;
    EXPECT_TRUE(e.GetErrorMessage(text));
    EXPECT_EQ(text, expected);

    CTestSimpleException missing(1); // no such entry
    // The variable still holds the text of the first exception, so the check for emptiness proves
    // that a failed request clears it.
    EXPECT_FALSE(missing.GetErrorMessage(text));
    EXPECT_TRUE(text.IsEmpty());
}

// The limit counts CP932 bytes, not characters or the bytes of the stored UTF-8. A kanji takes two
// bytes there: 63 of them make 126, and a 64th would need 128, so it is left out whole rather than
// halved. ASCII fills all 127.
TEST(ExceptionTest, SimpleExceptionTextIsCutAt127Cp932Bytes)
{
    struct Row { const char* name; std::string text; std::string expected; };
    std::string kanji;
    for (int i = 0; i < 100; ++i)
        kanji += "漢";
    std::string kanji63;
    for (int i = 0; i < 63; ++i)
        kanji63 += "漢";
    const Row rows[] = {
        {"200 ASCII", std::string(200, 'a'), std::string(127, 'a')},
        {"100 kanji", kanji, kanji63},
        {"short", "abc", "abc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTestSimpleException e(0);
        e.SetMessage(row.text.c_str());
        CString text;
        EXPECT_TRUE(e.GetErrorMessage(text));
        EXPECT_EQ(text.str(), row.expected);
    }
}

TEST(ExceptionTest, SetMessageIdReloadsOnTheNextRequest)
{
    CTestSimpleException e(0);
    e.SetMessage("given");
    // An id set later outranks the text given before; without the reload the request would still
    // answer "given".
    e.SetMessageId(61729);
    CString text;
    EXPECT_TRUE(e.GetErrorMessage(text));
    EXPECT_EQ(text, LoadStringText(61729));
}

TEST(ExceptionTest, RethrownExceptionKeepsTheChange)
{
    try {
        try {
            throw CTestSimpleException(0);
        } catch (CTestSimpleException& e) {
            e.SetMessage("more specific");
            throw;
        }
    } catch (const CException& e) {
        CString text;
        ASSERT_TRUE(e.GetErrorMessage(text));
        EXPECT_EQ(text, CString("more specific"));
        EXPECT_STREQ(e.what(), "more specific");
    }
}

TEST(ExceptionTest, ReportingPicksThePrompt)
{
    // The report runs inside the loop, once the prompt's script is ready; id is the message the
    // user should then be asked with.
    struct Row { const char* name; std::function<void()> report; unsigned id; };
    // The rows without a message show the order of choice: the exception's own text, then the
    // caller's id, then the general error. Id 1 has no entry, so 264 is used when the caller gives
    // it, while 59999 has no text either and falls through to kIdpUnexpectedError.
    const Row rows[] = {
        {"out of memory", [] { ReportException(std::bad_alloc()); }, 61475},
        {"archive", [] { ReportException(CArchiveException(CArchiveException::badClass, "a.kiv")); }, 61728},
        {"file", [] { ReportException(CFileException(CFileException::diskFull, -1, "a.kiv")); }, 61730},
        {"without a message", [] { CTestSimpleException(1).ReportError(); }, kIdpUnexpectedError},
        {"without a message, caller's id", [] { CTestSimpleException(1).ReportError(0, 264); }, 264},
        {"without a message, caller's id without text", [] { CTestSimpleException(1).ReportError(0, 59999); },
         kIdpUnexpectedError},
        {"foreign exception", [] { ReportException(std::runtime_error("x"), 264); }, 264},
        {"foreign exception, no id", [] { ReportException(std::runtime_error("x")); }, kIdpUnexpectedError},
        {"invalid argument", [] { ReportException(CInvalidArgException()); }, kIdpInvalidArg},
        {"not supported", [] { ReportException(CNotSupportedException()); }, kIdpNotSupported},
        {"resource", [] { CResourceException().ReportError(); }, kIdpResourceNotFound},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh scope for each row keeps one row's prompts out of the next one's check.
        fw::test::ServiceScope services;
        services.prompt.Expect(row.id, IDOK);
        row.report();
        EXPECT_EQ(services.prompt.Problems(), "");
    }
}

// Whatever reaches a barrier, the user reads what failed; the prompt
// without text that the platform the program replaces showed never comes.
TEST(ExceptionTest, EveryExceptionHasAMessage)
{
    // Here the exceptions are really thrown, so that they arrive at the handler as std::exception,
    // the way a barrier meets them; words is a part of the text that must be found in the message.
    struct Row { const char* name; std::function<void()> fail; const char* words; };
    const Row rows[] = {
        {"foreign exception in its own words", [] { throw std::out_of_range("vector index 7"); }, "vector index 7"},
        {"foreign exception without words", [] { throw std::runtime_error(""); }, "予期しないエラー"},
        {"invalid argument", [] { ThrowInvalidArgException(); }, "正しくない値"},
        {"framework exception without a message", [] { throw CTestSimpleException(1); }, "予期しないエラー"},
        {"file", [] { ThrowFileException(CFileException::fileNotFound, -1, "a.kiv"); }, "a.kiv"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            row.fail();
            FAIL() << "nothing thrown";
        } catch (const std::exception& e) {
            const CString text = ExceptionMessage(e);
            EXPECT_GE(text.Find(row.words), 0) << text.str();
            fw::test::ServiceScope services;
            services.prompt.ExpectText("「保存」を実行できませんでした。", IDOK);
            // The prompt has to begin with the sentence naming the step, found at position 0, and
            // carry the exception's own message as well.
            ReportFailedStep(e, kIdpCommandFailed, "保存");
            ASSERT_EQ(services.prompt.Prompts().size(), 1u);
            const CString shown = services.prompt.Prompts().front().text;
            EXPECT_EQ(shown.Find("「保存」を実行できませんでした。"), 0) << shown.str();
            EXPECT_GE(shown.Find(text), 0) << shown.str();
            EXPECT_EQ(services.prompt.Problems(), "");
        }
    }
    // A user exception stands for a cancelled step: it has no message, and reporting it asks
    // nothing.
    EXPECT_TRUE(ExceptionMessage(CUserException()).IsEmpty());
    fw::test::ServiceScope services;
    ReportFailedStep(CUserException(), kIdpCommandFailed, "保存");
    EXPECT_TRUE(services.prompt.Prompts().empty()) << "a cancelled step says nothing";
}

TEST(ExceptionTest, UserExceptionIsNeverReported)
{
    fw::test::ServiceScope services;
    ReportException(CUserException());
    EXPECT_THROW(ThrowUserException(), CUserException);
    EXPECT_TRUE(services.prompt.Prompts().empty());
}

TEST(ExceptionTest, ThrowHelpersCarryTheirData)
{
    try {
        ThrowArchiveException(CArchiveException::badSchema, "x.kiv");
    } catch (const CException& e) {
        // Caught as the common base, so the cast shows that the helper threw the full derived
        // object with its cause and file name intact.
        auto* a = dynamic_cast<const CArchiveException*>(&e);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->m_cause, CArchiveException::badSchema);
        EXPECT_EQ(a->m_strFileName, CString("x.kiv"));
        EXPECT_TRUE(e.IsKindOf(FW_RUNTIME_CLASS(CArchiveException)));
    }
    EXPECT_THROW(ThrowInvalidArgException(), CInvalidArgException);
    // The check names the base class: a handler for CSimpleException receives this exception too.
    EXPECT_THROW(ThrowNotSupportedException(), CSimpleException);
}

TEST(AllocLimitTest, CapRefusesLargerAllocations)
{
    EXPECT_NO_THROW(AllocLimit::Vector<double>(1000));
    {
        AllocLimit::Scope cap(4096);
        // 512 doubles of 8 bytes are exactly 4096 and pass, so the cap itself is allowed; 513 need
        // 4104 and are refused.
        EXPECT_NO_THROW(AllocLimit::Vector<double>(512));
        EXPECT_THROW(AllocLimit::Vector<double>(513), std::bad_alloc);
        // The size in bytes is about twice what size_t can hold; the request must still end in
        // bad_alloc.
        EXPECT_THROW(AllocLimit::Array<double>(SIZE_MAX / 4), std::bad_alloc);
        // Another thread has no cap of its own.
        bool threw = false;
        // The exception is caught inside the thread, since one that leaves a thread's function
        // ends the process. The join comes before threw is read, so a plain bool is enough.
        std::thread([&] {
            try {
                AllocLimit::Check(1 << 20);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
        }).join();
        EXPECT_FALSE(threw);
    }
    // The cap ended with its scope, so a request far above 4096 passes again.
    EXPECT_NO_THROW(AllocLimit::Check(1 << 20));
    {
        // With true the cap holds for other threads as well: the new thread sets none of its own,
        // yet 101 is refused against 100.
        AllocLimit::Scope global(100, true);
        bool threw = false;
        std::thread([&] {
            try {
                AllocLimit::Check(101);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
        }).join();
        EXPECT_TRUE(threw);
    }
    // The same 101 passes once the global scope is gone, so no cap leaks into later tests.
    EXPECT_NO_THROW(AllocLimit::Check(101));
}

} // namespace
