// The general, shape, picture, text, font and RFID pages driven without a window.
#include "SheetTestSupport.h"

#include "dialogs/FontPage.h"
#include "dialogs/GeneralPage.h"
#include "dialogs/PicturePage.h"
#include "dialogs/RectPage.h"
#include "dialogs/RfidPage.h"
#include "dialogs/TextPage.h"
#include "document/FontsEnum.h"
#include "document/PrintLanguage.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawLine.h"
#include "objects/DrawPicture.h"
#include "objects/DrawRect.h"
#include "objects/DrawRfid.h"
#include "objects/DrawText.h"
#include "objects/PictureImage.h"
#include "platform/TestEnvironment.h"
#include "platform/image/PictureBudget.h"
#include "services/MessageText.h"
#include "services/Resources.h"
#include "services/StringUtil.h"
#include "support/CutPictures.h"

#include <gtest/gtest.h>

#include <Magick++.h>

#include <filesystem>
#include <regex>

namespace glyph {
namespace {

// Drives one page of a sheet at a time. The sheet lives in the fixture, so page references
// returned by OpenAt stay valid until the next Open.
class PagesTest : public test::SheetTest {
protected:
    // Replacing the unique_ptr destroys any earlier sheet. References to that sheet's pages must
    // not be used after a second Open.
    template <class T>
    CObjectSheet& Open(T& object)
    {
        // Each call builds a new sheet, so every test starts with pages that have not been
        // created.
        sheet = std::make_unique<CObjectSheet>("", choosers);
        sheet->SetObject(&object);
        return *sheet;
    }
    // Opens the sheet on the object and shows one of its pages.
    template <class T, class Page>
    Page& OpenAt(T& object, Page& (CObjectSheet::*page)() const)
    {
        Open(object);
        // Showing the page creates it. A page must be created to store on OK.
        return Show(*sheet, ((*sheet).*page)());
    }
    // Sets the text and sends Changed, as typing does. A plain SetText with no event is only read
    // when OK is pressed.
    static void Type(CObjectPage& page, int id, const std::string& text)
    {
        page.SetText(id, text);
        page.Handle(id, PageEvent::Changed);
    }
    // Selects an item and sends Changed, so the page reacts to the choice as it would to a user.
    static void Choose(CObjectPage& page, int id, int index)
    {
        page.SetSelection(id, index);
        page.Handle(id, PageEvent::Changed);
    }
    // Sets the check state and sends Clicked, so any dependent controls update at once.
    static void Click(CObjectPage& page, int id, bool checked)
    {
        page.SetChecked(id, checked);
        page.Handle(id, PageEvent::Clicked);
    }

    std::unique_ptr<CObjectSheet> sheet;
};

// ---- general ----

TEST_F(PagesTest, ALockedObjectsPositionIsDisabledAndKept)
{
    // The object is locked, so its position fields are disabled and OK keeps the stored position.
    auto& rect = sd.Add(std::make_unique<CDrawRect>(CRect(1000, 1000, 3000, 2000)));
    rect.m_dwFlags = OBJFLAG_LOCKED;
    CGeneralPage& page = OpenAt(rect, &CObjectSheet::GeneralPage);
    EXPECT_FALSE(page.Control(IDC_GEN_X).enabled);
    // The text is set with no event. OK skips the disabled field, so the left edge stays 1000.
    page.SetText(IDC_GEN_X, "99");
    ASSERT_TRUE(sheet->OnOK());
    EXPECT_EQ(rect.m_rect.left, 1000);
    // Unlocking enables X, and the second OK reads the "99" still in it. The left edge becomes
    // 9900 and the width of 2000 is kept: 9900 to 11900.
    Click(page, IDC_GEN_LOCK, false);
    EXPECT_TRUE(page.Control(IDC_GEN_X).enabled) << "unlocking enables at once";
    ASSERT_TRUE(sheet->OnOK());
    EXPECT_EQ(rect.m_rect, CRect(9900, 1000, 11900, 2000));
}

// A line hides the mirror and invert boxes and disables the horizontal anchor. Its rotation list
// offers 4 choices.
TEST_F(PagesTest, ALineHasNoMirrorOrAnchorsButTurns)
{
    auto& line = sd.Add(std::make_unique<CDrawLine>(CRect(1000, 1000, 3000, 1030)));
    CGeneralPage& page = OpenAt(line, &CObjectSheet::GeneralPage);
    EXPECT_FALSE(page.Control(IDC_GEN_MIRROR).visible);
    EXPECT_FALSE(page.Control(IDC_GEN_ANCHOR_H).enabled);
    EXPECT_FALSE(page.Control(IDC_GEN_INVERT).visible);
    EXPECT_TRUE(page.Control(IDC_GEN_ROTATION).enabled);
    EXPECT_EQ(page.Control(IDC_GEN_ROTATION).items.size(), 4u);
}

// ---- shape ----

TEST_F(PagesTest, TheShapePageFollowsTheDriversColoursAndShapes)
{
    // The driver answers 0 for the colours and shapes capabilities, which disables those controls.
    sd.Driver().answers = {{PRNCAP_COLOURS, 0}, {PRNCAP_SHAPES, 0}};
    auto& ellipse = sd.Add(std::make_unique<CDrawRect>(CRect(1000, 1000, 3000, 2000)));
    ellipse.m_nShape = RECTSHAPE_ELLIPSE;
    ellipse.m_bFill = 1;
    CRectPage& page = OpenAt(ellipse, &CObjectSheet::RectPage);
    EXPECT_FALSE(page.Control(IDC_SHAPE_LINECOLOR).enabled);
    EXPECT_FALSE(page.Control(IDC_SHAPE_FILL).enabled);
    EXPECT_FALSE(page.Control(IDC_SHAPE_SHAPE).enabled);
    EXPECT_EQ(page.Control(IDC_SHAPE_SHAPE).selection, 0);
    // A line width of 0 is stored as 1.
    Type(page, IDC_SHAPE_LINEWIDTH, "0");
    ASSERT_TRUE(sheet->OnOK());
    EXPECT_EQ(ellipse.m_nShape, RECTSHAPE_ELLIPSE) << "kept although the list is disabled";
    EXPECT_EQ(ellipse.m_bFill, 1) << "a fill box the printer lacks keeps the fill";
    EXPECT_EQ(ellipse.m_nLineWidth, 1);
}

TEST_F(PagesTest, RoundedRectanglesShowTheirCornerRadius)
{
    // The colour chooser returns red when the line colour button is clicked at 717.
    auto& rect = sd.Add(std::make_unique<CDrawRect>(CRect(1000, 1000, 3000, 2000)));
    choosers.colour = RGB(255, 0, 0);
    CRectPage& page = OpenAt(rect, &CObjectSheet::RectPage);
    // A plain rectangle hides the corner field; choosing the rounded shape shows it.
    EXPECT_FALSE(page.Control(IDC_SHAPE_CORNER).visible);
    Choose(page, IDC_SHAPE_SHAPE, RECTSHAPE_ROUNDED);
    EXPECT_TRUE(page.Control(IDC_SHAPE_CORNER).visible);
    // "3" in the shown unit is stored as a corner of 300 x 300.
    Type(page, IDC_SHAPE_CORNER, "3");
    page.Handle(IDC_SHAPE_LINECOLOR, PageEvent::Clicked);
    // The fill colour button stays disabled until the fill box is checked.
    EXPECT_FALSE(page.Control(IDC_SHAPE_FILLCOLOR).enabled);
    Click(page, IDC_SHAPE_FILL, true);
    EXPECT_TRUE(page.Control(IDC_SHAPE_FILLCOLOR).enabled);
    ASSERT_TRUE(sheet->OnOK());
    EXPECT_EQ(rect.m_nShape, RECTSHAPE_ROUNDED);
    EXPECT_EQ(rect.m_sizeCorner, (CSize{300, 300}));
    EXPECT_EQ(rect.m_crLineColor, RGB(255, 0, 0));
    EXPECT_EQ(rect.m_bFill, 1);
}

// ---- picture ----

// The texts of the messages the program gives while it lives, as they would show.
struct ToldTexts : IUserInteraction {
    ToldTexts() { SetUserInteraction(this); }
    ~ToldTexts() override { SetUserInteraction(nullptr); }
    ToldTexts(const ToldTexts&) = delete;
    ToldTexts& operator=(const ToldTexts&) = delete;
    // Each message is turned into its final text, arguments included, and answered OK. The code
    // goes on as if the user closed the box.
    MessageAnswer ShowMessage(int id, const std::vector<MessageArg>& args, MessageButtons, MessageIcon) override
    {
        texts.push_back(LoadMessageText(id, args));
        return MessageAnswer::ok;
    }
    std::vector<std::string> texts;
};

// Opens a fixture picture with a chosen natural size and scaling, keeping a pointer so tests can
// read what OK stored.
class PicturePageTest : public PagesTest {
protected:
    // A picture of natural size 20 x 10 mm shown at 40 x 20 mm.
    CPicturePage& OpenPicture(int naturalW = 2000, int naturalH = 1000, int scaling = PICSCALE_PROPORTIONAL)
    {
        // A frame 4000 x 2000 shows as 40.00 x 20.00. Against the default natural size of 2000 x
        // 1000 that is 200 percent each way.
        auto object = std::make_unique<CDrawPicture>(CRect(1000, 1000, 5000, 3000));
        object->m_nSource = PICSOURCE_EMBEDDED;
        object->m_nImageWidth = naturalW;
        object->m_nImageHeight = naturalH;
        object->m_nScaling = scaling;
        // The keep-aspect flag starts off, so the tests can see natural size force it on.
        object->m_bKeepAspect = 0;
        picture = &sd.Add(std::move(object));
        return OpenAt(*picture, &CObjectSheet::PicturePage);
    }
    CDrawPicture* picture = nullptr;
};

// Natural size sets the frame to 2000 x 1000 (20.00 x 10.00) and forces keep-aspect on and
// disabled. OK keeps the left and top, giving 1000,1000 to 3000,2000.
TEST_F(PicturePageTest, NaturalSizeTakesThePicturesOwnSize)
{
    CPicturePage& page = OpenPicture();
    EXPECT_EQ(page.Control(IDC_PIC_WIDTH_PERCENT).text, "200");
    Choose(page, IDC_PIC_SCALING, PICSCALE_NATURAL);
    EXPECT_EQ(page.Control(IDC_PIC_WIDTH).text, "20.00");
    EXPECT_EQ(page.Control(IDC_PIC_HEIGHT).text, "10.00");
    EXPECT_TRUE(page.Control(IDC_PIC_KEEP_ASPECT).checked);
    EXPECT_FALSE(page.Control(IDC_PIC_KEEP_ASPECT).enabled);
    ASSERT_TRUE(sheet->OnOK());
    EXPECT_EQ(picture->m_rect, CRect(1000, 1000, 3000, 2000));
    EXPECT_EQ(picture->m_bKeepAspect, 1);
}

// With keep-aspect off, a typed height of 30 gives 3000 / 1000 = 300 percent and leaves the width
// at 40.00. With it on, 50 percent of width scales both ways: 2000 x 0.5 = 10.00, and 1000 x 0.5 =
// 5.00 at 50 percent.
TEST_F(PicturePageTest, TypedSizesFollowTheKeepAspectFlag)
{
    CPicturePage& page = OpenPicture();
    Type(page, IDC_PIC_HEIGHT, "30");
    EXPECT_EQ(page.Control(IDC_PIC_HEIGHT_PERCENT).text, "300");
    EXPECT_EQ(page.Control(IDC_PIC_WIDTH).text, "40.00");
    Click(page, IDC_PIC_KEEP_ASPECT, true);
    Type(page, IDC_PIC_WIDTH_PERCENT, "50");
    EXPECT_EQ(page.Control(IDC_PIC_WIDTH).text, "10.00");
    EXPECT_EQ(page.Control(IDC_PIC_HEIGHT).text, "5.00");
    EXPECT_EQ(page.Control(IDC_PIC_HEIGHT_PERCENT).text, "50");
}

// With a natural size of 0 x 0 there is nothing to scale by. The natural and percentage choices
// leave the frame at 1000..5000 by 1000..3000.
TEST_F(PicturePageTest, APictureWithoutANaturalSizeLeavesTheFrame)
{
    CPicturePage& page = OpenPicture(0, 0);
    Choose(page, IDC_PIC_SCALING, PICSCALE_NATURAL);
    Choose(page, IDC_PIC_SCALING, PICSCALE_PROPORTIONAL);
    Click(page, IDC_PIC_KEEP_ASPECT, true);
    Type(page, IDC_PIC_WIDTH_PERCENT, "50");
    ASSERT_TRUE(sheet->OnOK());
    EXPECT_EQ(picture->m_rect, CRect(1000, 1000, 5000, 3000));
}

// A white PNG of that many pixels at that resolution, written by GraphicsMagick.
std::string MakePicture(const std::string& name, int width, int height, int dpi)
{
    // InitializeMagick is called before any image is built.
    Magick::InitializeMagick(nullptr);
    Magick::Image image(Magick::Geometry(width, height), Magick::Color("white"));
    // The density is stored in pixels per inch, so the reader can turn pixels into a physical
    // size.
    image.resolutionUnits(Magick::PixelsPerInchResolution);
    image.density(Magick::Geometry(dpi, dpi));
    const std::filesystem::path path = std::filesystem::temp_directory_path() / ("glyph-sheet-" + name + ".png");
    image.write(path.string());
    return path.string();
}

// At 254 dpi, 400 x 200 pixels is 4 x 2 cm, a natural size of 4000 x 2000. The opening 200 percent
// stays, so the width shows 80.00.
TEST_F(PicturePageTest, BrowsedPicturesShowTheirNaturalSizeAndKeepTheOpeningScale)
{
    // 254 dpi is 100 pixels to the centimetre.
    const std::string small = MakePicture("small", 200, 100, 254);
    const std::string large = MakePicture("large", 400, 200, 254);
    CPicturePage& page = OpenPicture();
    Click(page, IDC_PIC_KEEP_ASPECT, true);
    choosers.file = large;
    page.Handle(IDC_PIC_BROWSE, PageEvent::Clicked);
    EXPECT_EQ(page.Record().naturalWidth, 4000);
    EXPECT_EQ(page.Record().naturalHeight, 2000);
    EXPECT_EQ(page.Control(IDC_PIC_WIDTH_PERCENT).text, "200") << "the opening scale stays";
    EXPECT_EQ(page.Control(IDC_PIC_HEIGHT_PERCENT).text, "200");
    EXPECT_EQ(page.Control(IDC_PIC_WIDTH).text, "80.00");
    // The 200 x 100 pixel file is 2000 x 1000. Natural size then gives 20.00 x 10.00 and, after
    // OK, a frame from 1000,1000 to 3000,2000.
    choosers.file = small;
    page.Handle(IDC_PIC_BROWSE, PageEvent::Clicked);
    Choose(page, IDC_PIC_SCALING, PICSCALE_NATURAL);
    EXPECT_EQ(page.Control(IDC_PIC_WIDTH).text, "20.00");
    EXPECT_EQ(page.Control(IDC_PIC_HEIGHT).text, "10.00");
    ASSERT_TRUE(sheet->OnOK());
    EXPECT_EQ(picture->m_strFileName, small);
    EXPECT_EQ(picture->m_rect, CRect(1000, 1000, 3000, 2000));
    std::filesystem::remove(small);
    std::filesystem::remove(large);
}

// A file the reader refuses (missing, past the pixel limit, damaged, of no type it
// knows) leaves the page as it was and is told with its name and the reason, in
// the words a print from the command line uses for it.
TEST_F(PicturePageTest, AFileThatCannotBeLoadedLeavesThePageAndIsToldWhy)
{
    const std::string pictures = std::string(GLYPH_TEST_FIXTURES) + "/pictures/";
    // A copy of a readable PNG under a name with no extension, so no type can be taken from the
    // name.
    const std::string noType = (std::filesystem::temp_directory_path() / "glyph-sheet-picture-without-type").string();
    std::filesystem::copy_file(pictures + "pattern.png", noType, std::filesystem::copy_options::overwrite_existing);
    const struct {
        std::string file;
        // An empty reason means the expected text is asked of the reader itself at 859.
        std::string reason; // the start of it; empty: the reader's own
    } cases[] = {
        {"/nonexistent/picture.png", ""},
        {pictures + "limits/over-pixels.png", picture_budget::PictureTooLarge(8192, 4097)},
        {pictures + "kinds/cut-palette.png", ""},
        {noType, LoadResourceString(20936)}, // no type to read it by, and the reader gives no reason
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CPicturePage& page = OpenPicture();
        // For cases left to the reader, CImageObject::LoadFile fills in its reason. The ASSERT
        // requires that reason to be non-empty, so the later starts_with check means something.
        std::string reason = c.reason;
        if (reason.empty())
            (void)CImageObject::LoadFile(c.file, &reason);
        ASSERT_FALSE(reason.empty());
        // Created after OpenPicture and for each case, so only the message from Browse... is
        // counted.
        ToldTexts told;
        choosers.file = c.file;
        page.Handle(IDC_PIC_BROWSE, PageEvent::Clicked);
        // A refused file leaves the page unmodified, with the frame, percentage and file name as
        // they were.
        EXPECT_FALSE(page.IsModified());
        EXPECT_EQ(page.Control(IDC_PIC_WIDTH).text, "40.00");
        EXPECT_EQ(page.Control(IDC_PIC_WIDTH_PERCENT).text, "200");
        EXPECT_EQ(page.Record().fileName, picture->m_strFileName);
        ASSERT_EQ(told.texts.size(), 1u);
        // The message that /p gives for the picture: its file, then the reason.
        const std::string& text = told.texts.front();
        // The message with an empty second argument gives the text that comes before the reason.
        // The reason must then open the rest of the shown text.
        const std::string before = LoadMessageText(MSG_PICTURE_NOT_READ, {c.file, std::string()});
        EXPECT_TRUE(text.starts_with(before)) << text;
        EXPECT_TRUE(text.substr(before.size()).starts_with(reason)) << text;
    }
    std::filesystem::remove(noType);
}

// A file of any type cut short is refused by Browse..., which leaves the page as it
// was and says why: a cut JPEG too, which the picture library reads as far as its
// bytes go and only warns of.
TEST_F(PicturePageTest, ACutFileOfAnyTypeLeavesThePageAndIsToldAsDamage)
{
    // A temporary folder to hold the cut files.
    const test::TempFolder folder("cut-pictures");
    // One case per cut file, each with its kind, path and the library's detail text.
    for (const test::CutPicture& cut : test::WriteCutPictures(folder.Path())) {
        SCOPED_TRACE(cut.kind);
        CPicturePage& page = OpenPicture();
        ToldTexts told;
        choosers.file = cut.path;
        page.Handle(IDC_PIC_BROWSE, PageEvent::Clicked);
        EXPECT_FALSE(page.IsModified());
        EXPECT_EQ(page.Control(IDC_PIC_WIDTH).text, "40.00");
        EXPECT_EQ(page.Record().fileName, picture->m_strFileName);
        EXPECT_EQ(page.Record().naturalWidth, 2000);
        // Damage is wrapped in the fixed sentence around the library's detail; otherwise the
        // detail alone is the reason.
        const std::string reason =
            cut.damage ? "文件不完整或已损坏（图片库的说明：" + cut.detail + "）" : cut.detail;
        // Exactly one message, matching the one built from the path and reason.
        EXPECT_EQ(told.texts, std::vector{LoadMessageText(MSG_PICTURE_NOT_READ, {cut.path, reason})});
    }
}

// ---- text ----

TEST_F(PagesTest, TheArcIsHeldToAFullCircle)
{
    // Typed spans above 360 are held to 360 and below 0 to 0: 400 gives 360, -10 gives 0, 90 stays
    // 90. Each span gets a new text and a new sheet.
    for (const auto& [typed, stored] : {std::pair{"400", 360}, {"-10", 0}, {"90", 90}}) {
        auto& text = sd.Add(std::make_unique<CDrawText>(CRect(1000, 1000, 3000, 1500)));
        text.m_nTextMode = TEXTMODE_CIRCULAR;
        CTextPage& page = OpenAt(text, &CObjectSheet::TextPage);
        EXPECT_TRUE(page.Control(IDC_TEXT_CIRCULAR).checked);
        EXPECT_TRUE(page.Control(IDC_TEXT_ANGLE).visible);
        // The text is set with no event; OK reads it and applies the limits.
        page.SetText(IDC_TEXT_CUSTOM, typed);
        ASSERT_TRUE(sheet->OnOK());
        EXPECT_EQ(AtoI(text.GetProperty(OBJPROP_ARC_SPAN)), stored) << typed;
    }
}

// A single line of text with centred alignment has its line width disabled and its vertical
// alignment hidden. Choosing fill enables and shows both.
TEST_F(PagesTest, ASingleLineEditsItsWidthAndDockingOnlyWhenJustified)
{
    auto& text = sd.Add(std::make_unique<CDrawText>(CRect(1000, 1000, 3000, 1500)));
    text.m_nTextMode = TEXTMODE_SINGLELINE;
    text.m_nAlign = TEXTALIGN_CENTER;
    CTextPage& page = OpenAt(text, &CObjectSheet::TextPage);
    EXPECT_FALSE(page.Control(IDC_TEXT_LINEWIDTH).enabled);
    EXPECT_FALSE(page.Control(IDC_TEXT_VALIGN).visible);
    Choose(page, IDC_TEXT_HALIGN, TEXTALIGN_FILL);
    EXPECT_TRUE(page.Control(IDC_TEXT_LINEWIDTH).enabled);
    EXPECT_TRUE(page.Control(IDC_TEXT_VALIGN).visible);
    Click(page, IDC_TEXT_MULTI, true);
    // Clicking the multi-line kind changes the sheet's shared text record at once, not only on OK.
    EXPECT_EQ(sheet->GetTextAttrib().textType, TEXTMODE_MULTILINE) << "the type changes at once";
    EXPECT_TRUE(page.Control(IDC_TEXT_SPACING).visible);
    EXPECT_FALSE(page.Control(IDC_TEXT_TEMPLATE).visible);
}

// On a ZPL label not in driver mode, circular text is offered only with a system font. A resident
// font shows the text as single and disables the circular choice.
TEST_F(PagesTest, CircularTextNeedsASystemFontOnALanguagePrinter)
{
    // The printer language and its fonts at 203 dpi take the label out of driver mode, which the
    // ASSERT checks.
    sd.doc.GetLabelFormat().m_nPrinterLanguage = PL_ZPL;
    sd.doc.GetFontCatalog()->AddPrinterFonts(PL_ZPL, 203, "");
    ASSERT_FALSE(sd.doc.GetLabelFormat().IsDriverMode());
    const auto& fonts = dynamic_cast<const CFontsEnum&>(*sd.doc.GetFontCatalog());
    std::string resident, system;
    // Keeps the last resident and the last system face in the catalogue; both must exist for the
    // test to mean anything.
    for (const CGMFont& font : fonts.GetFonts())
        (font.IsPrinterFont() ? resident : system) = font.GetFaceName();
    ASSERT_FALSE(resident.empty());
    ASSERT_FALSE(system.empty());

    auto& text = sd.Add(std::make_unique<CDrawText>(CRect(1000, 1000, 3000, 1500)));
    text.m_nTextMode = TEXTMODE_CIRCULAR;
    text.m_strFaceName = resident;
    Open(text);
    CTextPage& page = Show(*sheet, sheet->TextPage());
    // The object is stored as circular, but with a resident font the page shows single and
    // disables circular.
    EXPECT_TRUE(page.Control(IDC_TEXT_SINGLE).checked);
    EXPECT_FALSE(page.Control(IDC_TEXT_CIRCULAR).enabled);

    CFontPage& font = Show(*sheet, sheet->FontPage());
    const auto& names = font.Control(IDC_FONT_NAME).items;
    // Selects the system face by its index in the font list.
    font.SetSelection(IDC_FONT_NAME, static_cast<int>(std::find(names.begin(), names.end(), system) - names.begin()));
    font.Handle(IDC_FONT_NAME, PageEvent::Changed);
    // Showing the text page again, after the font change, brings back the stored circular kind and
    // enables its choice.
    Show(*sheet, sheet->TextPage());
    EXPECT_TRUE(page.Control(IDC_TEXT_CIRCULAR).checked);
    EXPECT_TRUE(page.Control(IDC_TEXT_CIRCULAR).enabled);
}

// ---- font ----

TEST(FontPageRules, WidthScaleSteps)
{
    // tenths is the width scale in tenths. In these rows 100 stays at 100 going up, 1 stays at 1
    // going down, and 35 going down lands on 25.
    struct Row {
        int tenths;
        bool up;
        int expected;
    };
    const Row rows[] = {{15, true, 16}, {19, true, 21}, {25, true, 30}, {100, true, 100}, {30, false, 25},
                        {20, false, 18}, {1, false, 1}, {16, false, 15}, {35, false, 25}};
    for (const Row& row : rows)
        EXPECT_EQ(StepWidthScale(row.tenths, row.up), row.expected) << row.tenths << (row.up ? " up" : " down");
}

class FontPageTest : public PagesTest {
protected:
    // The width scale is set to 0, the natural width, which the page shows as "1.00".
    CFontPage& OpenFont(const std::string& face, int size = 1000)
    {
        auto object = std::make_unique<CDrawText>(CRect(1000, 1000, 3000, 1500));
        object->m_strFaceName = face;
        object->m_nFontSize = size;
        object->m_nWidthScale = 0;
        text = &sd.Add(std::move(object));
        Open(*text);
        return Show(*sheet, sheet->FontPage());
    }
    // Returns the first Windows font of the catalogue, or an empty name if there is none.
    std::string SystemFace() const
    {
        for (const CGMFont& font : Fonts().GetFonts())
            if (font.IsWindowsFont())
                return font.GetFaceName();
        return {};
    }
    const CFontsEnum& Fonts() const { return dynamic_cast<const CFontsEnum&>(*sd.doc.GetFontCatalog()); }
    CDrawText* text = nullptr;
};

TEST_F(FontPageTest, ASystemFontTakesTypedSizesHeldToThreePoints)
{
    CFontPage& page = OpenFont(SystemFace());
    ASSERT_NE(page.GetCurrentFont(), nullptr);
    EXPECT_EQ(page.Control(IDC_FONT_HINT).text, "这是TRUETYPE字体，显示与打印完全相同!");
    EXPECT_EQ(page.Control(IDC_FONT_WIDTHSCALE).text, "1.00");
    EXPECT_EQ(page.Control(IDC_FONT_SIZE).items.size(), 31u);
    // Clearing the selection makes the page read the typed text instead of a list item.
    page.SetSelection(IDC_FONT_SIZE, -1);
    page.SetText(IDC_FONT_SIZE, "2");
    page.Handle(IDC_FONT_SIZE, PageEvent::Changed);
    LOGFONT font;
    int spacing = -1;
    // A sample font can be built at 96 dpi from the typed size.
    EXPECT_TRUE(page.GetSampleFont(96, font, spacing));
    ASSERT_TRUE(sheet->OnOK());
    EXPECT_EQ(text->m_nFontSize, 300);
    // A natural width of 0 is stored back as 0, not as the "1.00" shown.
    EXPECT_EQ(text->m_nWidthScale, 0) << "a natural width stays 0";
}

// With language option 1 the list has 16 sizes. 4200 is not among them, so nothing is selected and
// the text shows "42.0".
TEST_F(FontPageTest, OtherLanguagesListOnlyPointSizes)
{
    AppOptions().m_nLanguage = 1;
    CFontPage& page = OpenFont(SystemFace(), 4200);
    EXPECT_EQ(page.Control(IDC_FONT_SIZE).items.size(), 16u);
    EXPECT_EQ(page.Control(IDC_FONT_SIZE).selection, -1);
    EXPECT_EQ(page.Control(IDC_FONT_SIZE).text, "42.0");
}

// A resident font of weight 700 offers only the bold style, and strike-out and spacing are
// disabled.
TEST_F(FontPageTest, ABoldResidentFontOffersBoldAlone)
{
    sd.doc.GetLabelFormat().m_nPrinterLanguage = PL_ZPL;
    sd.doc.GetFontCatalog()->AddPrinterFonts(PL_ZPL, 203, "");
    std::string bold;
    for (const CGMFont& font : Fonts().GetFonts())
        if (font.IsPrinterFont() && font.GetPrinterFont().weight == 700)
            bold = font.GetFaceName();
    ASSERT_FALSE(bold.empty());
    CFontPage& page = OpenFont(bold);
    EXPECT_EQ(page.Control(IDC_FONT_STYLE).items, (std::vector<std::string>{"粗体"}));
    // The mask & 3 keeps the two style bits shown in the list, leaving out flags such as reverse.
    EXPECT_EQ(page.Record().style & 3, FONTSTYLE_BOLD);
    EXPECT_FALSE(page.Control(IDC_FONT_STRIKEOUT).enabled);
    EXPECT_FALSE(page.Control(IDC_FONT_SPACING).enabled);
    EXPECT_EQ(page.Control(IDC_FONT_HINT).text, "这是打印机字体，显示与打印略有不同，且不能输出汉字!");
}

// Style index 3 with reverse checked gives a sample font of weight 700 and italic. The record
// holds all three flags.
TEST_F(FontPageTest, TheSampleOfABoldItalicReverseFontIsBoldItalic)
{
    CFontPage& page = OpenFont(SystemFace());
    Choose(page, IDC_FONT_STYLE, 3);
    Click(page, IDC_FONT_REVERSE, true);
    LOGFONT font;
    int spacing = 0;
    ASSERT_TRUE(page.GetSampleFont(96, font, spacing));
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_EQ(page.Record().style, FONTSTYLE_BOLD | FONTSTYLE_ITALIC | FONTSTYLE_REVERSE);
}

// ---- RFID ----

class RfidPageTest : public PagesTest {
protected:
    // Each call adds a new RFID object and opens a new sheet on it, replacing any earlier sheet.
    CRfidPage& OpenRfid()
    {
        rfid = &sd.Add(std::make_unique<CDrawRfid>(CRect(1000, 1000, 3000, 1500)));
        Open(*rfid);
        return Show(*sheet, sheet->RfidPage());
    }
    CDrawRfid* rfid = nullptr;
    // Records the messages shown for the whole test, so the last refusal text can be checked.
    test::MessageRecorder messages;
};

// A password field is checked, and enabled, only while a chosen action needs it. Random fills a
// password only when a field needs one.
TEST_F(RfidPageTest, PasswordsAreAskedForOnlyByTheActionsThatNeedThem)
{
    CRfidPage& page = OpenRfid();
    EXPECT_FALSE(page.Control(IDC_RFID_NEW_ACCESS).enabled);
    EXPECT_FALSE(page.Control(IDC_RFID_OLD_ACCESS).enabled);
    EXPECT_FALSE(page.Control(IDC_RFID_RANDOM_ACCESS).enabled);
    // Junk in a disabled field does not stop OK.
    page.SetText(IDC_RFID_NEW_ACCESS, "junk"); // not checked while nothing needs it
    EXPECT_TRUE(sheet->OnOK());

    // Unlocking alone enables Random but not the new access password. Random then leaves that
    // field empty.
    Choose(page, IDC_RFID_TID_LOCK, RFIDLOCK_UNLOCK);
    EXPECT_FALSE(page.Control(IDC_RFID_NEW_ACCESS).enabled);
    EXPECT_TRUE(page.Control(IDC_RFID_RANDOM_ACCESS).enabled);
    page.Handle(IDC_RFID_RANDOM_ACCESS, PageEvent::Clicked);
    EXPECT_EQ(page.Control(IDC_RFID_NEW_ACCESS).text, "") << "only an unlocking action: Random does nothing";

    // Unlock-and-relock needs the new access password; Random fills it with 8 upper-case hex
    // digits.
    Choose(page, IDC_RFID_USER_LOCK, RFIDLOCK_UNLOCK_RELOCK);
    EXPECT_TRUE(page.Control(IDC_RFID_NEW_ACCESS).enabled);
    page.Handle(IDC_RFID_RANDOM_ACCESS, PageEvent::Clicked);
    EXPECT_TRUE(std::regex_match(page.Control(IDC_RFID_NEW_ACCESS).text, std::regex("[0-9A-F]{8}")));
    // OK still refuses, because this action also needs the old password. The message names it and
    // focus is asked for its field.
    EXPECT_FALSE(sheet->OnOK()) << "the old password is needed too";
    EXPECT_EQ(messages.texts.back(), "旧 Access Pawword 必需是8位十六进制数字！");
    EXPECT_EQ(page.GetFocusRequest(), IDC_RFID_OLD_ACCESS);
    page.SetText(IDC_RFID_OLD_ACCESS, "00ff00ff");
    // Changing the kill password makes its field required. Random kill at 1097 fills it, and OK
    // then passes.
    Click(page, IDC_RFID_MODIFY_KILL, true);
    EXPECT_FALSE(sheet->OnOK());
    EXPECT_EQ(messages.texts.back(), "New Kill Pawword 必需是8位十六进制数字！");
    page.Handle(IDC_RFID_RANDOM_KILL, PageEvent::Clicked);
    EXPECT_TRUE(sheet->OnOK());
    EXPECT_EQ(rfid->m_strOldAccessPwd, "00ff00ff");
    EXPECT_EQ(rfid->m_bModifyKillPwd, 1);
    EXPECT_TRUE(IsTagPassword(rfid->m_strKillPwd));
}

// A start block of -3 is stored as typed for bank index 1 and raised to 0 for bank index 0.
TEST_F(RfidPageTest, TheEpcBankStartsAtBlockZeroOrAbove)
{
    for (const auto& [bank, stored] : {std::pair{1, -3}, {0, 0}}) {
        CRfidPage& page = OpenRfid();
        Choose(page, IDC_RFID_BANK, bank);
        page.SetText(IDC_RFID_START, "-3");
        ASSERT_TRUE(sheet->OnOK());
        EXPECT_EQ(rfid->m_nStartBlock, stored) << bank;
    }
}

// Exactly eight hex digits, upper or lower case, pass. Empty, seven, nine, a non-hex letter and a
// space all fail.
TEST(RfidPasswords, EightHexDigitsInEitherCase)
{
    for (const char* good : {"0123ABCD", "abcdef09"})
        EXPECT_TRUE(IsTagPassword(good)) << good;
    for (const char* bad : {"", "1234567", "123456789", "1234567G", "1234 567"})
        EXPECT_FALSE(IsTagPassword(bad)) << bad;
}

} // namespace
} // namespace glyph
