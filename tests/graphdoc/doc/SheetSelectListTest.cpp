/*
 * Checks the list from which a page's source document is chosen. A host stub supplies the open
 * documents by type number, and FillDocuments builds the list with projects first, then data or
 * frequency documents. Selection goes by document identifier; the stored name only serves for a
 * document that is not open. The four documents are shared by the tests, so the constructor sets
 * up the host's lists anew each time.
 */
#include "docbase/doc/KivDocBase.h"
#include "framework/core/ServiceSlot.h"
#include "tests/support/graphdoc/GraphPageHostStub.h"
#include "graphdoc/model/SheetSelectList.h"
#include "tests/support/data/DataDocHostScope.h"

#include <gtest/gtest.h>

namespace {

class SheetSelectListTest : public ::testing::Test {
protected:
    kivtest::DataDocHostScope documents;
    SheetSelectListTest() : scope(host), project(Doc(0)), data(Doc(1)), unset(Doc(2)), frequency(Doc(3))
    {
        project.SetTitle("p.kivp");
        project.SetDocIdent(CDocIdent(1, 10));
        data.SetTitle("d.kivd");
        data.SetDocIdent(CDocIdent(1, 11));
        // This document gets a title but no identifier, for the test that looks up an unset one.
        unset.SetTitle("new.kivd");
        frequency.SetTitle("h.kivh");
        frequency.SetDocIdent(CDocIdent(1, 12));
        host.m_documents[129] = {&project};
        host.m_documents[130] = {&data, &unset};
        host.m_documents[132] = {&frequency};
    }

    static std::vector<std::string> Texts(const CSheetSelectList& list)
    {
        std::vector<std::string> texts;
        for (const auto& item : list.m_items)
            texts.push_back(item.text.c_str());
        return texts;
    }

    // Has to be declared ahead of the scope, which is built from it; members are constructed in
    // this order.
    kivtest::GraphPageHostStub host;
    fw::ScopedInstall<IGraphPageHost> scope;
    CKivDocBase &project, &data, &unset, &frequency;

private:
    // Documents take seconds to make and to end: four serve every test.
    static CKivDocBase& Doc(int n)
    {
        static CKivDocBase* documents[4] = {};
        if (!documents[n]) {
            documents[n] = new CKivDocBase;
            documents[n]->m_bAutoDelete = false;
        }
        return *documents[n];
    }
};

TEST_F(SheetSelectListTest, FillSelectsTheDocumentOrListsTheStoredName)
{
    CSheetSelectList list;
    CKivDocBase* found = nullptr;
    // Identifier (1, 11) belongs to the open data document at index 1, so the stored name "old" is
    // not listed.
    ASSERT_TRUE(list.FillDocuments(&found, CDocIdent(1, 11), "old", false));
    EXPECT_EQ(found, &data);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"p.kivp", "d.kivd", "new.kivd"}));
    EXPECT_EQ(list.m_selected, 1);

    // No open document has this identifier, so the stored name is appended as entry 3 and
    // selected, but does not count as open.
    ASSERT_TRUE(list.FillDocuments(&found, CDocIdent(7, 7), "closed.kivd", false));
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(Texts(list).back(), "closed.kivd");
    EXPECT_EQ(list.m_selected, 3);
    EXPECT_FALSE(list.IsOpen(3));
    EXPECT_TRUE(list.IsOpen(0));
}

TEST_F(SheetSelectListTest, UnsetIdentifierSelectsNothing)
{
    CSheetSelectList list;
    // Starts with a valid pointer to show that the call resets it when nothing is found.
    CKivDocBase* found = &project;
    ASSERT_TRUE(list.FillDocuments(&found, CDocIdent(), "x", false));
    // The document that carries no identifier yet is not taken for it.
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(list.m_selected, -1);
    EXPECT_EQ(list.m_items.size(), 3u);
    EXPECT_FALSE(list.AddDocument(CDocIdent(), "y"));
}

TEST_F(SheetSelectListTest, FrequencyModeAndProjectOnly)
{
    CSheetSelectList list;
    // With 0 the list offers frequency documents instead of data documents.
    list.m_dataDocs = 0;
    ASSERT_TRUE(list.FillDocuments(nullptr, CDocIdent(1, 12), "", false));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"p.kivp", "h.kivh"}));
    // Only projects: the open frequency document is not offered, not even
    // as the page's own, and nothing is selected (the caller takes the first).
    ASSERT_TRUE(list.FillDocuments(nullptr, CDocIdent(1, 12), "h", true));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"p.kivp"}));
    EXPECT_EQ(list.m_selected, -1);
    // A closed one is listed by the name the page kept.
    ASSERT_TRUE(list.FillDocuments(nullptr, CDocIdent(7, 7), "closed.kivp", true));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"p.kivp", "closed.kivp"}));
    host.m_documents.erase(129);
    // Without an open project the call fails, although the frequency document is still open.
    EXPECT_FALSE(list.FillDocuments(nullptr, CDocIdent(), "", false));
}

TEST_F(SheetSelectListTest, SelectAndAdd)
{
    CSheetSelectList list;
    ASSERT_TRUE(list.FillDocuments(nullptr, CDocIdent(1, 10), "", false));
    // The result tells whether the identifier differs from the selected one. Index 0 is already
    // selected, so this is false; the unknown (9, 9) below gives true but leaves the selection at
    // 1.
    EXPECT_FALSE(list.SelectDocument(CDocIdent(1, 10)));
    EXPECT_TRUE(list.SelectDocument(CDocIdent(1, 11)));
    EXPECT_EQ(list.m_selected, 1);
    EXPECT_TRUE(list.SelectDocument(CDocIdent(9, 9)));
    EXPECT_EQ(list.m_selected, 1);
    // An identifier already in the list succeeds without a second entry, and the name passed is
    // not used.
    EXPECT_TRUE(list.AddDocument(CDocIdent(1, 11), "ignored"));
    EXPECT_EQ(list.m_items.size(), 3u);
    EXPECT_TRUE(list.AddDocument(CDocIdent(5, 5), "stored"));
    EXPECT_EQ(list.FindItem(CDocIdent(5, 5)), 3);
}

} // namespace
