// The picture-file printer's settings dialog without its window: property 307 in
// and out, and the folder browser's answer.
#include "dialogs/PictureOutputDlg.h"
#include "document/LabelFormat.h"
#include "platform/TestEnvironment.h"
#include "support/ScopedHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace glyph {
namespace {

TEST(PictureOutputDlg, ShowsTheStoredRecordAndStoresTheEditedOne)
{
    CLabelFormat format;
    format.SetProperty(LFPROP_PICTURESETTINGS, "/srv/labels/\tA099\t3\t1");
    std::vector<std::string> asked;
    std::optional<std::string> answer = "/srv/out";
    CBWPrnSerupDlg dlg(format, [&](const std::string& initial) {
        asked.push_back(initial);
        return answer;
    });
    dlg.Create();
    EXPECT_EQ(dlg.Control(IDC_PIC_FOLDER).text, "/srv/labels/");
    EXPECT_EQ(dlg.Control(IDC_PIC_NAME).text, "A099");
    EXPECT_EQ(dlg.Control(IDC_PIC_TYPE).items,
              (std::vector<std::string>{".bmp", ".gif", ".pcx", ".jpg", ".tif", ".png"}));
    EXPECT_EQ(dlg.Control(IDC_PIC_TYPE).selection, 3);
    EXPECT_TRUE(dlg.Control(IDC_PIC_ADVANCE).checked);

    // The chosen folder gets its final '/'; a cancelled browser changes nothing.
    dlg.Handle(IDC_PIC_FOLDER_BROWSE, PageEvent::Clicked);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(dlg.Control(IDC_PIC_FOLDER).text, "/srv/out/");
    answer.reset();
    dlg.Handle(IDC_PIC_FOLDER_BROWSE, PageEvent::Clicked);
    EXPECT_EQ(dlg.Control(IDC_PIC_FOLDER).text, "/srv/out/");
    EXPECT_EQ(format.GetProperty(LFPROP_PICTURESETTINGS), "/srv/labels/\tA099\t3\t1") << "nothing before OK";

    dlg.SetText(IDC_PIC_NAME, "Run1");
    dlg.SetSelection(IDC_PIC_TYPE, 5);
    dlg.SetChecked(IDC_PIC_ADVANCE, false);
    dlg.OnOK();
    EXPECT_EQ(format.GetProperty(LFPROP_PICTURESETTINGS), "/srv/out/\tRun1\t5\t0");

    // Reopening shows what was stored.
    CBWPrnSerupDlg again(format, {});
    again.Create();
    EXPECT_EQ(again.Control(IDC_PIC_FOLDER).text, "/srv/out/");
    EXPECT_EQ(again.Control(IDC_PIC_TYPE).selection, 5);
}

// The browser opens on the field's folder while it is there, else on the user's
// documents folder, else on the home folder.
TEST(PictureOutputDlg, TheBrowserOpensOnTheFieldsFolderOrTheDocumentsFolder)
{
    test::TempFolder home;
    test::ScopedHome user(home.Path(), home / "config");
    const std::string documents = home / "Documents";
    const std::string chosen = home / "labels out";
    std::filesystem::create_directories(chosen);
    std::ofstream(home / "a file") << "x";

    CLabelFormat format;
    std::vector<std::string> asked;
    CBWPrnSerupDlg dlg(format, [&](const std::string& initial) {
        asked.push_back(initial);
        return std::optional<std::string>();
    });
    dlg.Create();
    const struct {
        std::string field;
        bool documentsThere;
        std::string opensOn;
    } cases[] = {
        {chosen + "/", true, chosen},
        {chosen, false, chosen},
        {"", true, documents},
        {home / "gone/", true, documents},
        {home / "a file", true, documents},
        {"labels out", true, documents}, // not a whole path
        {home / "gone/", false, home.Path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        std::filesystem::remove_all(documents);
        if (c.documentsThere)
            std::filesystem::create_directories(documents);
        dlg.SetText(IDC_PIC_FOLDER, c.field);
        asked.clear();
        dlg.Handle(IDC_PIC_FOLDER_BROWSE, PageEvent::Clicked);
        EXPECT_EQ(asked, std::vector<std::string>{c.opensOn});
        EXPECT_EQ(dlg.Control(IDC_PIC_FOLDER).text, c.field) << "Cancel keeps the field";
    }
}

TEST(PictureOutputDlg, TheBrowsersTitleIsThePromptWithoutItsColon)
{
    EXPECT_EQ(CBWPrnSerupDlg::ChooserTitle("Choose a directory:"), "Choose a directory");
    EXPECT_EQ(CBWPrnSerupDlg::ChooserTitle("选择目录："), "选择目录");
    EXPECT_EQ(CBWPrnSerupDlg::ChooserTitle("Choisir un répertoire :"), "Choisir un répertoire");
    EXPECT_EQ(CBWPrnSerupDlg::ChooserTitle("Select Folder"), "Select Folder");
}

TEST(PictureOutputDlg, ANewLabelFormatShowsTheDefaults)
{
    CLabelFormat format;
    CBWPrnSerupDlg dlg(format, {});
    dlg.Create();
    EXPECT_EQ(dlg.Control(IDC_PIC_FOLDER).text, IMAGEOUTPUTSETTINGS::DefaultFolder());
    EXPECT_EQ(dlg.Control(IDC_PIC_NAME).text, "00001");
    EXPECT_EQ(dlg.Control(IDC_PIC_TYPE).selection, 0);
}

} // namespace
} // namespace glyph
