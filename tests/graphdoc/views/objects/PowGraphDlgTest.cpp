// The spectrum dialog: the channels of the chosen document, the profile's
// channel selected, the choices written back on OK, and the refusal without
// a channel.

#include "common/tank/DataTankList.h"
#include "common/tank/FltDataTank.h"
#include "docbase/doc/KivDocBase.h"
#include "framework/core/testing/ServiceScope.h"
#include "framework/ui/Controls.h"
#include "framework/ui/testing/ScriptedDialogs.h"
#include "graphdoc/model/objects/PowPrf.h"
#include "graphdoc/views/objects/PowGraphDlg.h"
#include "tests/support/data/DataDocHostScope.h"

#include <gtest/gtest.h>

namespace {

// The spectrum dialog is opened on a profile list, and its channel list, result and written values
// are checked. The document has 503 tanks, of which 0, 1 and 502 are named, so both label groups
// appear and row numbers differ from channel indexes. It is built once for the suite, while the
// profile list, services and dialog runner are new for each test. Handlers copy what the dialog
// shows into local variables, which the test compares after DoModal.
class NamedChannels : public CKivDocBase {
public:
    NamedChannels()
    {
        m_docIdent = CDocIdent(5, 55);
        SetTitle("proj");
        for (int i = 0; i < 503; ++i) {
            auto* tank = new CFltDataTank;
            if (i == 0 || i == 1 || i == 502)
                tank->SetName(i < 500 ? "in" : "calc");
            m_list.AddTank(tank, false);
        }
    }
    CDataTankList* GetChannelTankList() override { return &m_list; }
    CDataTankList m_list;
};

class PowGraphDlgTest : public ::testing::Test {
protected:
    // The document scope has to exist before the document is created, and TearDownTestSuite
    // deletes them in the opposite order. The tests read the shared document and leave it
    // unchanged.
    static void SetUpTestSuite()
    {
        s_documents = new kivtest::DataDocHostScope;
        s_doc = new NamedChannels;
    }
    static void TearDownTestSuite()
    {
        delete s_doc;
        delete s_documents;
    }
    void SetUp() override
    {
        // The first entry is a head and the second is the profile; its Y channel 502 is what the
        // dialog should preselect.
        list.Add(new CGraphPrf);
        auto* profile = new CGraphPrf;
        profile->m_yChannels = {502};
        list.Add(profile);
        list.m_pow.m_docIdent = s_doc->GetDocIdent();
    }
    // Returns the visible channel rows from top to bottom; an empty list box gives an empty
    // vector.
    static std::vector<std::string> Rows(fw::CDialog& d)
    {
        auto* channels = d.GetDlgItemAs<fw::CListBox>(CPowGraphDlg::IDC_CHANNELS);
        std::vector<std::string> rows;
        for (int i = 0; i < channels->GetCount(); ++i) {
            fw::CString text;
            channels->GetText(i, text);
            rows.push_back(text.str());
        }
        return rows;
    }

    static kivtest::DataDocHostScope* s_documents;
    static NamedChannels* s_doc;
    fw::test::ServiceScope services;
    fw::test::ScriptedDialogs runner;
    CPowGraphPrfList list;
};

kivtest::DataDocHostScope* PowGraphDlgTest::s_documents = nullptr;
NamedChannels* PowGraphDlgTest::s_doc = nullptr;

// Channel 502 is preselected and kept, so the test shows that OK writes a channel index back and
// not the row number 2.
TEST_F(PowGraphDlgTest, ListsNamedChannelsAndWritesTheChoicesBack)
{
    std::vector<std::string> rows;
    int selected = -1;
    runner.On(CPowGraphDlg::IDD, [&](fw::CDialog& d) {
        rows = Rows(d);
        selected = d.GetDlgItemAs<fw::CListBox>(CPowGraphDlg::IDC_CHANNELS)->GetCurSel();
        // The window choices have consecutive control ids, so the offset 2 is also the value
        // expected in m_window.
        d.GetDlgItemAs<fw::CButton>(CPowGraphDlg::IDC_WINDOW + 2)->Click();
        d.GetDlgItemAs<fw::CButton>(CPowGraphDlg::IDC_COUNT)->Click();
        d.OnOK();
        return fw::IDCANCEL;
    });
    CPowGraphDlg dlg(list, {s_doc});
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    // Channel 502 reads NO3 because numbering restarts at 500: 502 - 500 + 1. Indexes 0 and 1 read
    // CH1 and CH2.
    EXPECT_EQ(rows, (std::vector<std::string>{"CH1  in", "CH2  in", "NO3  calc"}));
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(list.m_pow.m_channel, 502);
    EXPECT_EQ(list.m_pow.m_window, 2);
    EXPECT_EQ(list.m_pow.m_countMode, 0);
    EXPECT_EQ(list.m_pow.m_strName, "proj");
    // The comparison is limited to the lower 16 bits, which hold the channel index.
    EXPECT_EQ(list.GetAt(1)->m_yChannels.front() & 0xFFFF, 502);
}

// The profile refers to a document that is not in the list given to the dialog. The dialog still
// shows the stored name, but without channels OK gives a message and does not close.
TEST_F(PowGraphDlgTest, AClosedDocumentShowsNoChannelsAndOkAsksForOne)
{
    services.prompt.Expect(0, fw::IDOK);
    list.m_pow.m_docIdent = CDocIdent(9, 9);
    list.m_pow.m_strName = "closed";
    // Starts with a dummy row, so the later check for an empty vector also proves that the handler
    // ran and replaced it.
    std::vector<std::string> rows{"x"};
    std::string shown;
    runner.On(CPowGraphDlg::IDD, [&](fw::CDialog& d) {
        rows = Rows(d);
        shown = d.GetDlgItemAs<fw::CComboBox>(CPowGraphDlg::IDC_DOCUMENT)->GetWindowText().str();
        d.OnOK();
        return fw::IDCANCEL;
    });
    CPowGraphDlg dlg(list, {});
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(shown, "closed");
    ASSERT_EQ(services.prompt.Prompts().size(), 1u);
    EXPECT_EQ(services.prompt.Prompts()[0].text, CPowGraphDlg::kTextNoSelection);
}

} // namespace
