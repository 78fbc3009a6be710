// The grab helpers themselves: a grab waits for the window's own draw, and a grab that
// reads another window's pixels fails naming that window, so that a shot that comes
// out blank on a busy machine says what lay over it.
#include "GuiTestSupport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <functional>
#include <string>

namespace glyph {
namespace {

// The failures a statement adds, caught instead of failing this test.
std::string FailuresOf(const std::function<void()>& statement)
{
    ::testing::TestPartResultArray results;
    {
        const ::testing::ScopedFakeTestPartResultReporter catcher(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        statement();
    }
    std::string text;
    for (int i = 0; i < results.size(); ++i)
        text += std::string(results.GetTestPartResult(i).message()) + "\n";
    return text;
}

TEST(GrabHelpers, AWindowThatDrewItselfIsGrabbedWithItsOwnPixels)
{
    wxDialog dialog(nullptr, wxID_ANY, "Grabbed", wxPoint(400, 400), wxSize(300, 200));
    new wxStaticText(&dialog, wxID_ANY, "Its own text", wxPoint(20, 20));
    dialog.Show();
    wxImage image;
    EXPECT_EQ(FailuresOf([&] { image = test::GrabWhole(&dialog); }), "");
    EXPECT_FALSE(test::OneColour(image));
}

TEST(GrabHelpers, AGrabOfAWindowUnderAnotherNamesTheWindowOverIt)
{
    // Frames both: the window manager keeps a dialog without an owner over every
    // other window of its program.
    wxFrame covered(nullptr, wxID_ANY, "Covered", wxPoint(400, 400), wxSize(300, 200));
    new wxStaticText(&covered, wxID_ANY, "Hidden text", wxPoint(20, 20));
    covered.Show();
    test::WaitUntilMapped(&covered);

    // A plain frame over the whole screen, shown later: the window manager stacks it
    // over the first.
    wxFrame cover(nullptr, wxID_ANY, "Cover of the screen", wxPoint(0, 0), wxGetDisplaySize());
    auto* plain = new wxPanel(&cover);
    plain->SetBackgroundColour(*wxRED);
    cover.Show();
    test::WaitUntilMapped(&cover);

    wxImage grabbed;
    const std::string failures = FailuresOf([&] { grabbed = test::GrabWhole(&covered); });
    EXPECT_NE(failures.find("reads one colour"), std::string::npos) << failures;
    EXPECT_NE(failures.find("\"Covered\""), std::string::npos) << "names the window grabbed: " << failures;
    EXPECT_NE(failures.find("title \"Cover of the screen\""), std::string::npos) << "names the window over it: "
                                                                                 << failures;
    EXPECT_NE(failures.find("this process's GtkWindow (wxFrame"), std::string::npos) << failures;
    cover.Hide();
    covered.Hide();
}

} // namespace
} // namespace glyph
