// The property sheet's real window under Xvfb: the sheet on each object kind, page
// switches, one edit per page applied with OK, Cancel, a refusing page, and the
// coloured status text. Screenshots go to the build's test-artefacts folder.
#include "dialogs/SheetTestSupport.h"
#include "editor/wx/GuiTestSupport.h"
#include "objects/ObjectTestSupport.h"

#include "dialogs/BarcodePage.h"
#include "dialogs/FontPage.h"
#include "dialogs/GeneralPage.h"
#include "dialogs/PicturePage.h"
#include "dialogs/RectPage.h"
#include "dialogs/RfidPage.h"
#include "dialogs/TextPage.h"
#include "dialogs/wx/ColorText.h"
#include "dialogs/wx/ModalDriver.h"
#include "dialogs/wx/ObjectSheetWnd.h"
#include "dialogs/wx/PagePanel.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawGroup.h"
#include "objects/DrawLine.h"
#include "objects/DrawPicture.h"
#include "objects/DrawRect.h"
#include "objects/DrawRfid.h"
#include "objects/DrawText.h"
#include "support/ControlSizes.h"

#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <filesystem>

namespace glyph {
namespace {

class SheetWindowTest : public test::SheetTest {
protected:
    // A window on the object, shown without a modal loop so the test can drive it.
    CObjectSheetWnd& OpenWindow(CDrawObj& object)
    {
        window = std::make_unique<CObjectSheetWnd>(nullptr, CObjectSheet::CaptionFor(object));
        window->SetObject(&object);
        window->Show();
        test::Settle();
        return *window;
    }
    void TearDown() override
    {
        if (window)
            window->Destroy();
        window.release();
        test::Settle(2);
        test::SheetTest::TearDown();
    }
    // Switches tabs the way a click does.
    void ShowTab(CObjectPage& page)
    {
        wxBookCtrlBase* book = window->GetBookCtrl();
        book->SetSelection(static_cast<std::size_t>(window->Sheet().IndexOf(page)));
        test::Settle(10); // GTK fades the new tab's controls in
    }
    template <class T>
    T* Control(CObjectPage& page, int id)
    {
        return dynamic_cast<T*>(window->PanelOf(page)->FindWindow(id));
    }
    void Press(int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(window->FindWindow(id));
        window->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
        test::Settle(3);
    }
    void Choose(CObjectPage& page, int id, int index)
    {
        auto* choice = Control<wxChoice>(page, id);
        ASSERT_NE(choice, nullptr) << id;
        choice->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, id);
        event.SetInt(index);
        event.SetEventObject(choice);
        choice->GetEventHandler()->ProcessEvent(event);
        test::Settle(2);
    }
    void Tick(CObjectPage& page, int id, bool on)
    {
        auto* box = Control<wxCheckBox>(page, id);
        ASSERT_NE(box, nullptr) << id;
        box->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetInt(on ? 1 : 0);
        event.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(event);
        test::Settle(2);
    }
    // Types into an edit as the user does (SetValue sends the text event).
    void TypeInto(CObjectPage& page, int id, const char* text)
    {
        auto* edit = Control<wxTextCtrl>(page, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->SetValue(text);
        test::Settle(2);
    }
    // The window is on the screen, inside it, with something drawn.
    void Check(const std::string& name)
    {
        const wxRect frame = window->GetScreenRect();
        EXPECT_LE(frame.width, 1280) << name;
        EXPECT_LE(frame.height, 1024) << name;
        const wxImage image = test::Grab(window.get());
        test::SaveArtefact(image, "sheet_" + name);
        test::ExpectControlsWhole(*window, name);
        long differing = 0;
        const unsigned char* p = image.GetData();
        for (long i = 1; i < static_cast<long>(image.GetWidth()) * image.GetHeight(); ++i)
            differing += p[3 * i] != p[0] || p[3 * i + 1] != p[1] || p[3 * i + 2] != p[2];
        EXPECT_GT(differing, 1000) << name << ": the window looks blank";
        // No control outside its page.
        for (CObjectPage* page : window->Sheet().Pages()) {
            CPagePanel* panel = window->PanelOf(*page);
            if (panel == nullptr || !panel->IsBuilt() || !panel->IsShown())
                continue;
            const wxSize inside = panel->GetClientSize();
            for (wxWindow* child : panel->GetChildren()) {
                if (!child->IsShown())
                    continue;
                const wxRect r = child->GetRect();
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.GetRight() < inside.x + 2 && r.GetBottom() < inside.y + 2)
                    << name << ": control " << child->GetId() << " outside its page";
            }
        }
    }

    std::unique_ptr<CObjectSheetWnd> window;
};

TEST_F(SheetWindowTest, EveryKindOpensAndShowsEachOfItsPages)
{
    auto code128 = std::make_unique<CDrawBarcode>(CRect(1000, 1000, 3000, 2000));
    code128->m_nSymbology = SYM_CODE128;
    auto picture = std::make_unique<CDrawPicture>(CRect(1000, 1000, 3000, 2000));
    struct Row {
        const char* name;
        CDrawObj* object;
    };
    const Row rows[] = {
        {"barcode", &sd.Add(std::move(code128))},
        {"text", &sd.Add(std::make_unique<CDrawText>(CRect(1000, 1000, 3000, 1500)))},
        {"picture", &sd.Add(std::move(picture))},
        {"line", &sd.Add(std::make_unique<CDrawLine>(CRect(1000, 1000, 3000, 1030)))},
        {"rectangle", &sd.Add(std::make_unique<CDrawRect>(CRect(1000, 1000, 3000, 2000)))},
        {"rfid", &sd.Add(std::make_unique<CDrawRfid>(CRect(1000, 1000, 3000, 1500)))},
        {"group", &sd.Add(std::make_unique<CDrawGroup>())},
    };
    for (const Row& row : rows) {
        const auto before = test::Stored(*row.object);
        CObjectSheetWnd& sheet = OpenWindow(*row.object);
        EXPECT_EQ(sheet.GetBookCtrl()->GetPageCount(), sheet.Sheet().Pages().size()) << row.name;
        for (CObjectPage* page : std::vector<CObjectPage*>(sheet.Sheet().Pages())) {
            ShowTab(*page);
            EXPECT_TRUE(page->IsCreated()) << row.name;
            EXPECT_TRUE(sheet.PanelOf(*page)->IsBuilt()) << row.name;
            Check(std::string(row.name) + "_" + std::to_string(page->GetDialogId()));
        }
        Press(wxID_CANCEL);
        EXPECT_FALSE(sheet.IsShown()) << row.name;
        EXPECT_EQ(test::Stored(*row.object), before) << row.name << ": Cancel writes nothing";
        window->Destroy();
        window.release();
        test::Settle(2);
    }
}

TEST_F(SheetWindowTest, OneEditPerPageIsAppliedWithOk)
{
    auto code128 = std::make_unique<CDrawBarcode>(CRect(1000, 1000, 3000, 2000));
    code128->m_nSymbology = SYM_CODE128;
    code128->m_nTextPosition = BCTEXT_BELOW;
    auto& barcode = sd.Add(std::move(code128));
    CObjectSheetWnd& sheet = OpenWindow(barcode);
    CObjectSheet& s = sheet.Sheet();
    ShowTab(s.BarcodePage());
    TypeInto(s.BarcodePage(), IDC_BC_HEIGHT, "12.5");
    ShowTab(s.FontPage());
    Tick(s.FontPage(), IDC_FONT_UNDERLINE, true);
    ShowTab(s.GeneralPage());
    // Typed through the X server as a user would.
    auto* x = Control<wxTextCtrl>(s.GeneralPage(), IDC_GEN_X);
    ASSERT_NE(x, nullptr);
    x->SetFocus();
    x->SelectAll();
    test::Settle(3);
    wxUIActionSimulator sim;
    sim.Text("25");
    test::Settle(5);
    EXPECT_EQ(x->GetValue(), "25");
    sim.Char('v', wxMOD_ALT); // the caption "垂直(&V):" labels the Y edit
    test::Settle(5);
    EXPECT_EQ(wxWindow::FindFocus(), Control<wxTextCtrl>(s.GeneralPage(), IDC_GEN_Y));
    Check("barcode_edited");
    Press(wxID_OK);
    EXPECT_FALSE(sheet.IsShown());
    EXPECT_EQ(barcode.m_nHeight, 1250);
    EXPECT_EQ(barcode.m_bUnderline, 1);
    EXPECT_EQ(barcode.m_rect.Normalized().left, 2500);
}

TEST_F(SheetWindowTest, ShapeTextPictureAndRfidEditsAreApplied)
{
    auto& rect = sd.Add(std::make_unique<CDrawRect>(CRect(1000, 1000, 3000, 2000)));
    OpenWindow(rect);
    ShowTab(window->Sheet().RectPage());
    Choose(window->Sheet().RectPage(), IDC_SHAPE_SHAPE, RECTSHAPE_ROUNDED);
    EXPECT_TRUE(Control<wxTextCtrl>(window->Sheet().RectPage(), IDC_SHAPE_CORNER)->IsShown());
    TypeInto(window->Sheet().RectPage(), IDC_SHAPE_CORNER, "2");
    Check("rectangle_rounded");
    Press(wxID_OK);
    EXPECT_EQ(rect.m_nShape, RECTSHAPE_ROUNDED);
    EXPECT_EQ(rect.m_sizeCorner, (CSize{200, 200}));
    window->Destroy();
    window.release();

    auto& text = sd.Add(std::make_unique<CDrawText>(CRect(1000, 1000, 3000, 1500)));
    OpenWindow(text);
    ShowTab(window->Sheet().TextPage());
    auto* multi = Control<wxRadioButton>(window->Sheet().TextPage(), IDC_TEXT_MULTI);
    ASSERT_NE(multi, nullptr);
    multi->SetValue(true);
    wxCommandEvent radio(wxEVT_RADIOBUTTON, IDC_TEXT_MULTI);
    radio.SetEventObject(multi);
    multi->GetEventHandler()->ProcessEvent(radio);
    test::Settle(3);
    EXPECT_TRUE(Control<wxChoice>(window->Sheet().TextPage(), IDC_TEXT_SPACING)->IsShown());
    Check("text_multiline");
    Press(wxID_OK);
    EXPECT_EQ(text.m_nTextMode, TEXTMODE_MULTILINE);
    window->Destroy();
    window.release();

    auto picture = std::make_unique<CDrawPicture>(CRect(1000, 1000, 3000, 2000));
    auto& pic = sd.Add(std::move(picture));
    OpenWindow(pic);
    Choose(window->Sheet().PicturePage(), IDC_PIC_ALIGN, PICALIGN_BOTTOMLEFT);
    Press(wxID_OK);
    EXPECT_EQ(pic.m_nAlign, PICALIGN_BOTTOMLEFT);
    window->Destroy();
    window.release();

    auto& rfid = sd.Add(std::make_unique<CDrawRfid>(CRect(1000, 1000, 3000, 1500)));
    OpenWindow(rfid);
    CRfidPage& page = window->Sheet().RfidPage();
    ShowTab(page);
    Choose(page, IDC_RFID_EPC_LOCK, RFIDLOCK_LOCK);
    TypeInto(page, IDC_RFID_NEW_ACCESS, "1234");
    ShowTab(window->Sheet().GeneralPage());
    Press(wxID_OK);
    EXPECT_TRUE(window->IsShown()) << "a short password keeps the sheet open";
    EXPECT_EQ(window->GetBookCtrl()->GetSelection(), window->Sheet().IndexOf(page));
    EXPECT_EQ(wxWindow::FindFocus(), Control<wxTextCtrl>(page, IDC_RFID_NEW_ACCESS));
    Check("rfid_refused");
    TypeInto(page, IDC_RFID_NEW_ACCESS, "1234ABCD");
    Press(wxID_OK);
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(rfid.m_nEpcLock, RFIDLOCK_LOCK);
    EXPECT_EQ(rfid.m_strNewAccessPwd, "1234ABCD");
}

// Whether the filter the desktop's file chooser shows now lets the file through,
// as GTK itself judges it for the chooser's list.
bool ChooserShows(wxFileDialog& files, const std::filesystem::path& file)
{
    GtkFileFilter* shown = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(files.GetHandle()));
    if (shown == nullptr)
        return false;
    const std::string path = file.string();
    const std::string uri = "file://" + path;
    const std::string name = file.filename().string();
    GtkFileFilterInfo info{};
    info.contains =
        static_cast<GtkFileFilterFlags>(GTK_FILE_FILTER_FILENAME | GTK_FILE_FILTER_URI | GTK_FILE_FILTER_DISPLAY_NAME);
    info.filename = path.c_str();
    info.uri = uri.c_str();
    info.display_name = name.c_str();
    return gtk_file_filter_filter(shown, &info) != 0;
}

// Browse on the picture page opens the desktop's chooser on its first filter, all
// supported pictures, which lists JPEG 2000 and PGX files; each chosen there is read
// into the page, and OK links the picture to the last one.
TEST_F(SheetWindowTest, AJpeg2000AndAPgxAreChosenThroughTheFirstPictureFilter)
{
    namespace fs = std::filesystem;
    const fs::path fixtures = fs::path(GLYPH_TEST_FIXTURES) / "pictures/jpeg2000";
    auto& pic = sd.Add(std::make_unique<CDrawPicture>(CRect(1000, 1000, 3000, 2000)));
    OpenWindow(pic);
    CPicturePage& page = window->Sheet().PicturePage();
    ShowTab(page);
    for (const fs::path& file : {fixtures / "pattern.jp2", fixtures / "grey8-ml.pgx"}) {
        SCOPED_TRACE(file.filename().string());
        test::OnModal<wxFileDialog> choose([&](wxFileDialog& files) {
            EXPECT_EQ(files.GetFilterIndex(), 0);
            EXPECT_TRUE(ChooserShows(files, file)) << "the first filter lists it";
            EXPECT_FALSE(ChooserShows(files, fixtures / "grey8.txt")) << "and no other file";
            EXPECT_TRUE(test::ChoosePath(files, file.string()));
            test::RespondToChooser(files, GTK_RESPONSE_ACCEPT); // Open
        });
        Press(IDC_PIC_BROWSE);
        EXPECT_TRUE(choose.Done()) << "Browse opens the chooser";
        auto* shown = Control<wxStaticText>(page, IDC_PIC_FILE);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->GetLabel().utf8_string(), file.string()) << "the picture is read";
        Check("picture_" + file.extension().string().substr(1));
    }
    Press(wxID_OK);
    EXPECT_EQ(pic.m_strFileName, (fixtures / "grey8-ml.pgx").string());
    EXPECT_TRUE(pic.GetImage().IsValid()) << "and shows it";
}

TEST_F(SheetWindowTest, TheBarcodePageAddsTheFontTabAfterTheGeneralTab)
{
    auto code128 = std::make_unique<CDrawBarcode>(CRect(1000, 1000, 3000, 2000));
    code128->m_nSymbology = SYM_CODE128;
    code128->m_nTextPosition = BCTEXT_NONE;
    auto& barcode = sd.Add(std::move(code128));
    CObjectSheetWnd& sheet = OpenWindow(barcode);
    EXPECT_EQ(sheet.GetBookCtrl()->GetPageCount(), 3u);
    ShowTab(sheet.Sheet().BarcodePage());
    Choose(sheet.Sheet().BarcodePage(), IDC_BC_POSITION, BCTEXT_ABOVE);
    ASSERT_EQ(sheet.GetBookCtrl()->GetPageCount(), 4u);
    EXPECT_EQ(sheet.GetBookCtrl()->GetPage(3), sheet.PanelOf(sheet.Sheet().FontPage()));
    ShowTab(sheet.Sheet().FontPage());
    Check("barcode_font_added");
    ShowTab(sheet.Sheet().BarcodePage());
    Choose(sheet.Sheet().BarcodePage(), IDC_BC_POSITION, BCTEXT_NONE);
    EXPECT_EQ(sheet.GetBookCtrl()->GetPageCount(), 3u);
}

// Keys pressed while the font page's face list has the keyboard (it is read-only, with
// no text field) reach it without a toolkit line, and leave the chosen face as it was.
TEST_F(SheetWindowTest, TheFaceListTakesKeysWithoutAToolkitLine)
{
    auto& text = sd.Add(std::make_unique<CDrawText>(CRect(1000, 1000, 3000, 1500)));
    CObjectSheetWnd& sheet = OpenWindow(text);
    ShowTab(sheet.Sheet().FontPage());
    auto* faces = Control<wxWindow>(sheet.Sheet().FontPage(), IDC_FONT_NAME);
    ASSERT_NE(faces, nullptr);
    const wxString face = faces->GetLabel();
    ASSERT_TRUE(test::WaitFor([&] { return sheet.IsActive(); })) << "the sheet has the keyboard";
    faces->SetFocus();
    ASSERT_TRUE(test::WaitFor([&] { return wxWindow::FindFocus() == faces; }));
    wxUIActionSimulator keys;
    for (const int key : {WXK_CONTROL, WXK_SHIFT}) {
        keys.KeyDown(key);
        keys.KeyUp(key);
    }
    keys.Char('a');
    test::Settle(3);
    EXPECT_EQ(faces->GetLabel(), face);
}

// A change of symbology that takes the font tab away (EAN-13 draws its own digits,
// QR Code has no text line) rebuilds the tabs in place: the barcode page stays in
// front with its controls. Code 128 with its line below brings the font tab back
// after the general tab, drawn by GTK, and a click on it shows the font page.
TEST_F(SheetWindowTest, SymbologyChangesTakeTheFontTabAwayAndBringItBack)
{
    auto code128 = std::make_unique<CDrawBarcode>(CRect(1000, 1000, 3000, 2000));
    code128->m_nSymbology = SYM_CODE128;
    code128->m_nTextPosition = BCTEXT_BELOW;
    auto& barcode = sd.Add(std::move(code128));
    CObjectSheetWnd& sheet = OpenWindow(barcode);
    CObjectPage& page = sheet.Sheet().BarcodePage();
    CObjectPage& font = sheet.Sheet().FontPage();
    ShowTab(font); // built before it goes
    ShowTab(page);
    const std::vector<int>& symbologies = page.Control(IDC_BC_SYMBOLOGY).itemData;
    const auto indexOf = [&](int symbology) {
        return static_cast<int>(std::find(symbologies.begin(), symbologies.end(), symbology) - symbologies.begin());
    };
    struct Step {
        int symbology;
        bool font;
        const char* name;
    };
    for (const Step& step : {Step{SYM_EAN13, false, "barcode_ean13_chosen"}, Step{SYM_CODE128, true, "barcode_code128_after_ean13"},
                             Step{SYM_QRCODE, false, "barcode_qr_chosen"}, Step{SYM_CODE128, true, "barcode_code128_again"}}) {
        Choose(page, IDC_BC_SYMBOLOGY, indexOf(step.symbology));
        if (step.font)
            Choose(page, IDC_BC_POSITION, BCTEXT_BELOW);
        test::Settle(10);
        wxBookCtrlBase* book = sheet.GetBookCtrl();
        ASSERT_EQ(book->GetPageCount(), step.font ? 4u : 3u) << step.name;
        EXPECT_EQ(book->GetCurrentPage(), sheet.PanelOf(page)) << step.name;
        EXPECT_TRUE(sheet.PanelOf(page)->IsShownOnScreen()) << step.name;
        EXPECT_TRUE(sheet.PanelOf(page)->FindWindow(IDC_BC_SYMBOLOGY)->IsShownOnScreen()) << step.name;
        for (std::size_t tab = 0; tab < book->GetPageCount(); ++tab)
            EXPECT_TRUE(test::TabOnScreen(*book, *book->GetPage(tab))) << step.name << ": tab " << tab << " is drawn";
        if (step.font) {
            EXPECT_EQ(book->GetPage(3), sheet.PanelOf(font)) << step.name << ": after the general tab";
        }
        Check(step.name);
    }
    ShowTab(font);
    EXPECT_EQ(sheet.GetBookCtrl()->GetCurrentPage(), sheet.PanelOf(font));
    EXPECT_TRUE(sheet.PanelOf(font)->FindWindow(IDC_FONT_NAME)->IsShownOnScreen());
    Check("barcode_font_back");
}

TEST(ColorTextWindow, RedTextIsCentredAndCutAtTheEdges)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "status", wxDefaultPosition, wxSize(400, 120));
    auto* wide = new CColorText(frame, wxID_ANY, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", wxPoint(10, 10),
                                wxSize(120, 24), wxALIGN_CENTRE_HORIZONTAL);
    auto* narrow = new CColorText(frame, wxID_ANY, "II", wxPoint(10, 50), wxSize(200, 24), wxALIGN_CENTRE_HORIZONTAL);
    wide->SetTextColor(RGB(255, 0, 0), true);
    narrow->SetTextColor(RGB(255, 0, 0), false);
    frame->Show();
    test::Settle();
    const auto redColumns = [](const wxImage& image) {
        std::vector<int> columns;
        for (int x = 0; x < image.GetWidth(); ++x)
            for (int y = 0; y < image.GetHeight(); ++y)
                if (image.GetRed(x, y) > 180 && image.GetGreen(x, y) < 90 && image.GetBlue(x, y) < 90) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    };
    const wxImage wideImage = test::Grab(wide);
    test::SaveArtefact(wideImage, "colortext_wide");
    const std::vector<int> wideRed = redColumns(wideImage);
    ASSERT_FALSE(wideRed.empty());
    EXPECT_LE(wideRed.front(), 1) << "starts left of the control and is cut";
    EXPECT_GE(wideRed.back(), wideImage.GetWidth() - 2) << "runs past the right edge";

    const wxImage narrowImage = test::Grab(narrow);
    test::SaveArtefact(narrowImage, "colortext_narrow");
    const std::vector<int> narrowRed = redColumns(narrowImage);
    ASSERT_FALSE(narrowRed.empty());
    const int left = narrowRed.front();
    const int right = narrowImage.GetWidth() - 1 - narrowRed.back();
    EXPECT_NEAR(left, right, 3) << "centred";
    frame->Destroy();
    test::Settle(2);
}

} // namespace
} // namespace glyph
