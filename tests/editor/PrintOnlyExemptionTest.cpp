// Print-only mode follows the document in front: which document's exemption holds
// after each kind of activation change, and what the views' activation leaves in the
// application's options.
#include "editor/PrintOnlyExemption.h"

#include "document/Document.h"
#include "document/LabelFormat.h"
#include "document/LabelSubRecords.h"
#include "editor/DrawTool.h"
#include "editor/EditorView.h"
#include "services/AppOptions.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

class TestView : public CEditorView {
public:
    bool EditObjectProperties(CDrawObj*) override { return false; }
    int GetCurrentToolShape() const override { return SHAPE_SELECT; }
};

void LiftPrintOnly(CGMDoc& doc)
{
    COutputOptionInfo options;
    options.m_bEditInPrintOnlyMode = 1;
    doc.GetLabelFormat().SetProperty(LFPROP_OUTPUTOPTIONS, options.ToText());
}

class PrintOnlyExemptionTest : public ::testing::Test {
protected:
    PrintOnlyExemptionTest()
    {
        AppOptions() = CAppOptions{};
        AppOptions().m_bPrintOnly = true;
        LiftPrintOnly(exempt);
        exemptView.AttachDocument(&exempt);
        plainView.AttachDocument(&plain);
    }
    ~PrintOnlyExemptionTest() override
    {
        exemptView.DetachDocument();
        plainView.DetachDocument();
        AppOptions() = CAppOptions{};
    }

    CGMDoc exempt;
    CGMDoc plain;
    TestView exemptView;
    TestView plainView;
};

TEST_F(PrintOnlyExemptionTest, TheDocumentInFrontAfterEachChange)
{
    struct Case {
        ViewActivation change;
        const CGMDoc* own;
        const CGMDoc* otherActive;
        const CGMDoc* front;
        const char* why;
    } cases[] = {
        {ViewActivation::activated, &exempt, &plain, &exempt, "activated: its own, whatever was active before"},
        {ViewActivation::deactivated, &exempt, nullptr, &exempt, "the focus went to another program or a dialog"},
        {ViewActivation::deactivated, &exempt, &plain, &plain, "another view was activated first"},
        {ViewActivation::closing, &exempt, nullptr, nullptr, "the last window closes: nothing lifts the mode"},
        {ViewActivation::closing, &exempt, &plain, &plain, "another view is already in front"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DocumentInFront(c.change, c.own, c.otherActive), c.front) << c.why;
}

TEST_F(PrintOnlyExemptionTest, ActivationCopiesTheExemptionAndTellsWhenTheModeChanged)
{
    ASSERT_TRUE(AppOptions().IsPrintOnlyMode());
    // Switching from the plain view to the exempt one, deactivation first.
    EXPECT_FALSE(plainView.OnActivation(ViewActivation::activated, nullptr)) << "the plain one keeps the mode";
    EXPECT_FALSE(plainView.OnActivation(ViewActivation::deactivated, nullptr)) << "still in front: no change";
    EXPECT_TRUE(exemptView.OnActivation(ViewActivation::activated, &plain)) << "the mode is lifted";
    EXPECT_FALSE(AppOptions().IsPrintOnlyMode());
    EXPECT_TRUE(exemptView.IsActiveView());
    EXPECT_FALSE(plainView.IsActiveView());

    // And back, the new view's activation first: the old one's deactivation does not
    // bring its exemption back.
    EXPECT_TRUE(plainView.OnActivation(ViewActivation::activated, &exempt));
    EXPECT_FALSE(exemptView.OnActivation(ViewActivation::deactivated, &plain));
    EXPECT_TRUE(AppOptions().IsPrintOnlyMode());

    // The exempt document alone, closed: print-only mode is back with no window.
    EXPECT_TRUE(exemptView.OnActivation(ViewActivation::activated, nullptr));
    EXPECT_TRUE(exemptView.OnActivation(ViewActivation::closing, nullptr));
    EXPECT_TRUE(AppOptions().IsPrintOnlyMode());
    EXPECT_FALSE(AppOptions().m_bPrintOnlyLifted);

    // Without print-only mode the exemption is kept all the same, and nothing changes.
    AppOptions().m_bPrintOnly = false;
    EXPECT_FALSE(FollowPrintOnlyExemption(&exempt));
    EXPECT_TRUE(AppOptions().m_bPrintOnlyLifted);
    EXPECT_FALSE(FollowPrintOnlyExemption(nullptr));
    EXPECT_FALSE(AppOptions().m_bPrintOnlyLifted);
}

} // namespace
} // namespace glyph
