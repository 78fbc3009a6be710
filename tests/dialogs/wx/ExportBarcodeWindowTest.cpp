// The export-barcode window under Xvfb inside its modal loop: the proposed name and
// the hidden reduction, Enter in the resolution field (a new list, the window stays),
// Enter in the path field (nothing), and Export writing a file the window stays open
// after. Screenshots and the exported picture go to the build's test-artefacts folder.
#include "editor/wx/GuiTestSupport.h"

#include "dialogs/wx/ExportBarcodeWnd.h"
#include "document/UserInteraction.h"
#include "objects/DrawBarcodeTestSupport.h"
#include "platform/Settings.h"
#include "services/AppOptions.h"
#include "support/PictureJudge.h"
#include "support/ZXingDecode.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

namespace glyph {
namespace {

// Records the id of every message shown while it lives and answers each with ok, so no message box
// stops the modal loop. It registers itself as the user interaction when built and unregisters
// when destroyed, so the tests can compare `ids` with exactly the messages an export produced.
class MessageIds : public IUserInteraction {
public:
    MessageIds() { SetUserInteraction(this); }
    ~MessageIds() override { SetUserInteraction(nullptr); }
    MessageAnswer ShowMessage(int id, const std::vector<MessageArg>&, MessageButtons, MessageIcon) override
    {
        ids.push_back(id);
        return MessageAnswer::ok;
    }
    std::vector<int> ids;
};

// A missing control, or one of another type, records a non-fatal failure naming the id and yields
// null.
template <class T>
T* Control(wxWindow& window, int id)
{
    auto* control = dynamic_cast<T*>(window.FindWindow(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

void PressEnterIn(wxTextCtrl* field)
{
    // The focus goes to the field first, so that the simulated Return reaches this field. The
    // settle before the key lets the focus land, and the one after lets the key's handler finish
    // before the caller checks its effect.
    field->SetFocus();
    test::Settle(3);
    wxUIActionSimulator keys;
    keys.Char(WXK_RETURN);
    test::Settle(5);
}

// A Code 128 barcode "GLYPH-2026" in the export window, its settings in a folder of
// its own that goes with it.
struct ExportWindow {
    // Members are built in declaration order: the folder, then the store whose ini file lives in
    // it, the document and its barcode, the message recorder and the dialog. The window is made
    // last, in the body, after the dialog has its barcode.
    explicit ExportWindow(const std::string& name) : folder(MadeFolder(name))
    {
        // The global unit option is reset before the window is made, so the test does not depend
        // on what an earlier test left there.
        AppOptions().m_nUnit = 0;
        barcode.m_strFaceName = "Arial";
        dialog.SetBarcode(&barcode);
        shown = std::make_unique<CExportBarcodeWnd>(nullptr, dialog);
    }
    // Removes the settings file and any exported pictures along with the folder.
    ~ExportWindow() { std::filesystem::remove_all(folder); }

    static std::filesystem::path MadeFolder(const std::string& name)
    {
        // The process id keeps parallel test runs that use the same name apart; for example
        // "glyph-export-wnd" becomes "glyph-export-wnd-4242".
        const auto folder = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        return folder;
    }

    const std::filesystem::path folder;
    CSettingsStore store{(folder / "settings.ini").string()};
    test::BarcodeDoc doc{300};
    CDrawBarcode& barcode = doc.Add(SYM_CODE128, "GLYPH-2026");
    MessageIds messages;
    CExportBarcodeDlg dialog{store};
    // Held by pointer so that the window can be built in the constructor body, after SetBarcode.
    std::unique_ptr<CExportBarcodeWnd> shown;
    CExportBarcodeWnd& window() { return *shown; }
};

void ClickExport(wxWindow& window)
{
    // The button event is built and sent straight to the button's handler, as a click would
    // deliver it. The settle afterwards lets the export and its message finish.
    wxCommandEvent click(wxEVT_BUTTON, IDC_EXPORT_EXPORT);
    click.SetEventObject(window.FindWindow(IDC_EXPORT_EXPORT));
    window.FindWindow(IDC_EXPORT_EXPORT)->GetEventHandler()->ProcessEvent(click);
    test::Settle(3);
}

TEST(ExportBarcodeWindow, EnterChangesTheResolutionAndExportKeepsTheWindowOpen)
{
    ExportWindow setup("glyph-export-wnd");
    const std::filesystem::path& folder = setup.folder;
    CSettingsStore& store = setup.store;
    const MessageIds& messages = setup.messages;
    CExportBarcodeWnd& window = setup.window();
    const std::string file = (folder / "label code.png").string();
    bool stillOpen = false;
    // The checks run from inside ShowModal's loop, once it is running, and end it with Cancel so
    // that ShowModal returns wxID_CANCEL.
    window.CallAfter([&] {
        test::Settle(5);
        auto* path = Control<wxTextCtrl>(window, IDC_EXPORT_PATH);
        auto* dpi = Control<wxTextCtrl>(window, IDC_EXPORT_DPI);
        auto* module = Control<wxChoice>(window, IDC_EXPORT_MODULE);
        EXPECT_EQ(path->GetValue().utf8_string(), "GLYPH-2026.bmp");
        // Sixty module widths are offered at the starting resolution; after 300 dpi is entered,
        // only thirty are offered.
        EXPECT_EQ(module->GetCount(), 60u);
        EXPECT_EQ(module->GetStringSelection().utf8_string(), "10.00 mil");
        EXPECT_FALSE(window.FindWindow(IDC_EXPORT_REDUCTION)->IsShown());
        EXPECT_FALSE(window.FindWindow(IDC_EXPORT_WIDTH)->IsEnabled());
        test::SaveArtefact(test::GrabWhole(&window), "export_barcode");

        dpi->SetValue("300");
        PressEnterIn(dpi);
        EXPECT_TRUE(window.IsModal());
        EXPECT_EQ(module->GetCount(), 30u);
        EXPECT_EQ(module->GetStringSelection().utf8_string(), "10.00 mil");
        // Enter in the resolution field also stores the new value in the dialog's own settings
        // file.
        EXPECT_EQ(store.GetInt(CSettingsStore::kSettingsSection, OPT_EXPORT_DRIVER_DPI, 0), 300);

        path->SetValue(wxString::FromUTF8(file));
        PressEnterIn(path);
        EXPECT_TRUE(window.IsModal());
        // Enter in the path field exports nothing.
        EXPECT_FALSE(std::filesystem::exists(file));

        ClickExport(window);
        // Read before EndModal, so that it shows whether Export left the window open.
        stillOpen = window.IsModal();
        test::SaveArtefact(test::GrabWhole(&window), "export_barcode_300dpi");
        window.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(window.ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(messages.ids, std::vector<int>{MSG_EXPORT_DONE});
    const auto picture = test::ReadWithGraphicsMagick(file);
    ASSERT_TRUE(picture);
    EXPECT_NEAR(picture->xDpi, 300, 0.5);
    // 10 mil is 0.010 inch, so at 300 dpi the narrowest bar spans 0.010 × 300 = 3 pixels along a
    // row a quarter of the way down.
    EXPECT_EQ(test::ShortestRun(picture->bitmap, picture->height / 4), 3);
    EXPECT_EQ(test::DecodeWithZXing(picture->bitmap, {ZXing::BarcodeFormat::Code128}).text, "GLYPH-2026");
    // The exported picture itself is kept beside the screenshots.
    std::filesystem::copy_file(file, GLYPH_BUILD_DIR "/test-artefacts/export_barcode_file.png",
                               std::filesystem::copy_options::overwrite_existing);
}

// A JPEG 2000 and a PGX file typed into the path and exported through the window:
// OpenJPEG's own tools read both back, and zxing-cpp decodes the barcode in them.
TEST(ExportBarcodeWindow, ExportWritesJpeg2000AndPgxFilesOpenJpegReads)
{
    // A folder name of its own keeps this test's files apart from the other test's.
    ExportWindow setup("glyph-export-j2k");
    CExportBarcodeWnd& window = setup.window();
    const std::vector<std::string> files{(setup.folder / "code.jp2").string(), (setup.folder / "code.pgx").string()};
    window.CallAfter([&] {
        test::Settle(5);
        // Both exports go through the same open window: the path is retyped and Export is clicked
        // for each file.
        for (const std::string& file : files) {
            Control<wxTextCtrl>(window, IDC_EXPORT_PATH)->SetValue(wxString::FromUTF8(file));
            ClickExport(window);
        }
        test::SaveArtefact(test::GrabWhole(&window), "export_barcode_pgx");
        window.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(window.ShowModal(), wxID_CANCEL);
    // One done message for each file, and no other messages.
    EXPECT_EQ(setup.messages.ids, (std::vector<int>{MSG_EXPORT_DONE, MSG_EXPORT_DONE}));
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const auto picture = test::ReadWithOpenJpeg(file);
        // The assertion ends the test at the first file the tools cannot read.
        ASSERT_TRUE(picture) << "opj_compress or opj_decompress (libopenjp2-tools) refused the file or is missing";
        EXPECT_EQ(test::DecodeWithZXing(picture->bitmap, {ZXing::BarcodeFormat::Code128}).text, "GLYPH-2026");
    }
}

} // namespace
} // namespace glyph
