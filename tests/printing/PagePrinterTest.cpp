/*
 * Tests the shared page machinery behind the raster, picture-file and image outputs. A mono blit
 * is checked against a pixel-by-pixel reference, both on hand-made edge cases and on random sizes
 * and offsets. A small subclass exposes a page that starts all black, so that each drawing shows
 * whether white pixels were copied. The other tests cover how graphics are kept by name, how
 * objects are classified and placed, what each output reports it can do, and how the image output
 * counts pages and stops on cancel. Progress and messages go to recorders installed for each test.
 */
#include "printing/languages/PagePrinter.h"

#include "DriverTestDocument.h"
#include "PrintingTestSupport.h"
#include "barcode/Symbology.h"
#include "document/LabelFormat.h"
#include "objects/DrawLine.h"
#include "printing/languages/ImagePrinter.h"
#include "support/BitmapText.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

namespace glyph {
namespace {

using test::BitmapFromText;
using test::BitmapToText;

// The blit pixel by pixel, as the rule states it.
void ReferenceBlit(CMonoBitmap& page, const CMonoBitmap& source, int x, int y, bool blackOnly)
{
    // This is the reference that the fast blit must match bit for bit.
    for (int sy = 0; sy < source.Height(); ++sy)
        for (int sx = 0; sx < source.Width(); ++sx) {
            // The sums are widened to long long, so offsets such as INT_MAX + 3 cannot overflow
            // before clipping.
            const long long px = static_cast<long long>(x) + sx;
            const long long py = static_cast<long long>(y) + sy;
            if (px < 0 || py < 0 || px >= page.Width() || py >= page.Height())
                continue;
            // A black source pixel always inks the page; a white one clears the page only in
            // opaque mode.
            if (source.IsBlack(sx, sy))
                page.SetBlack(static_cast<int>(px), static_cast<int>(py), true);
            else if (!blackOnly)
                page.SetBlack(static_cast<int>(px), static_cast<int>(py), false);
        }
}

TEST(BlitMonoBitmap, ClipsAtTheEdgesAndCopiesWhiteOnlyWhenOpaque)
{
    // The source is 4 wide and 3 high, a diagonal two pixels thick.
    const CMonoBitmap source = BitmapFromText("1100\n"
                                              "0110\n"
                                              "0011\n");
    struct Case {
        const char* why;
        int x;
        int y;
        bool blackOnly;
        // Example at (1, 1) opaque: source row 2 "0011" lands on page row 3, columns 1 to 4,
        // giving "00011" with the black middle column cleared; in black-only mode it stays
        // "00111".
        const char* page; // after the blit on a page whose middle column is black
    } const cases[] = {
        {"opaque: white pixels clear the page", 1, 1, false,
         "00100\n"
         "01100\n"
         "00110\n"
         "00011\n"},
        {"black only: the page keeps its ink", 1, 1, true,
         "00100\n"
         "01100\n"
         "00110\n"
         "00111\n"},
        {"negative offsets skip the first columns and rows", -2, -1, false,
         "10100\n"
         "11100\n"
         "00100\n"
         "00100\n"},
        {"cut at the right and bottom edges", 3, 2, false,
         "00100\n"
         "00100\n"
         "00111\n"
         "00101\n"},
        {"entirely to the right", 5, 0, false, "00100\n00100\n00100\n00100\n"},
        {"entirely below", 0, 4, false, "00100\n00100\n00100\n00100\n"},
        {"far to the left", INT_MIN, 0, false, "00100\n00100\n00100\n00100\n"},
        {"far to the right", INT_MAX, INT_MAX, false, "00100\n00100\n00100\n00100\n"},
    };
    // Every case blits onto a new page, so the cases do not affect one another.
    for (const Case& c : cases) {
        CMonoBitmap page = BitmapFromText("00100\n00100\n00100\n00100\n");
        BlitMonoBitmap(page, source, c.x, c.y, c.blackOnly);
        EXPECT_EQ(BitmapToText(page), c.page) << c.why;
    }
}

TEST(BlitMonoBitmap, AgreesWithThePixelRuleAtEveryBitOffset)
{
    // Sources and pages of odd widths at offsets across byte and 16-bit boundaries,
    // against the pixel-by-pixel rule.
    std::mt19937 random(31);
    // The fixed seed 31 makes all 400 rounds the same on every run.
    for (int round = 0; round < 400; ++round) {
        const int sw = 1 + static_cast<int>(random() % 40);
        const int sh = 1 + static_cast<int>(random() % 5);
        CMonoBitmap source(sw, sh);
        CMonoBitmap page(1 + static_cast<int>(random() % 60), 1 + static_cast<int>(random() % 6));
        for (auto& byte : source.Bits())
            byte = static_cast<std::uint8_t>(random());
        for (auto& byte : page.Bits())
            byte = static_cast<std::uint8_t>(random());
        // x ranges over -30 to 49 and y over -4 to 5, so sources hang off every edge of pages up
        // to 60 by 6.
        const int x = static_cast<int>(random() % 80) - 30;
        const int y = static_cast<int>(random() % 10) - 4;
        const bool blackOnly = (random() & 1) != 0;
        // The reference works on a copy of the same starting pixels.
        CMonoBitmap expected = page.Clone();
        ReferenceBlit(expected, source, x, y, blackOnly);
        BlitMonoBitmap(page, source, x, y, blackOnly);
        // The message gives the size, offset and mode needed to repeat a failing round.
        ASSERT_EQ(BitmapToText(page), BitmapToText(expected))
            << sw << "x" << sh << " at " << x << "," << y << (blackOnly ? " black only" : " opaque");
    }
}

// A page printer whose page a test sees.
class PageDriver : public CPagePrinter {
public:
    using CPagePrinter::CPagePrinter;
    // This fills the whole page with ink, so only an opaque draw can leave white.
    void NewBlackPage(int width, int height)
    {
        m_page = CMonoBitmap(width, height);
        m_page.Clear(true);
    }
};

TEST(PagePrinter, GraphicsGoIntoThePageByTheirObjectsTransparency)
{
    CGMDoc doc;
    PageDriver driver(doc);
    std::vector<std::uint8_t> bytes;
    CMemoryPrinter sink(bytes);
    driver.DownloadGraphic(sink, "GRAPHIC1", BitmapFromText("10\n01\n"));
    driver.DownloadGraphic(sink, "GRAPHIC2", BitmapFromText("111\n"));
    // A second download under the same name replaces the bits of the first.
    driver.DownloadGraphic(sink, "GRAPHIC2", BitmapFromText("01\n")); // replaces the bits

    struct Case {
        const char* why;
        int kind;
        int transparent;
        const char* name;
        bool drawn;
        const char* page;
    } const cases[] = {
        {"an opaque picture clears what lies under it", OBJKIND_PICTURE, 0, "GRAPHIC1", true, "10\n01\n"},
        {"a transparent one adds its ink", OBJKIND_PICTURE, 1, "GRAPHIC1", true, "11\n11\n"},
        {"a rectangle is always transparent", OBJKIND_RECT, 0, "GRAPHIC1", true, "11\n11\n"},
        {"the bits of the last download", OBJKIND_PICTURE, 0, "GRAPHIC2", true, "01\n11\n"},
        {"a name without an entry draws nothing", OBJKIND_PICTURE, 0, "GRAPHIC3", false, "11\n11\n"},
        {"names compare exactly", OBJKIND_PICTURE, 0, "graphic1", false, "11\n11\n"},
    };
    for (const Case& c : cases) {
        // Each case starts from a 2 x 2 black page.
        driver.NewBlackPage(2, 2);
        CDrawObj object(CRect(0, 0, 10, 10));
        object.m_nKind = c.kind;
        object.m_bTransparent = c.transparent;
        // EmitGraphic reports whether it drew. An unknown name, or a name differing only in case,
        // leaves the page black.
        EXPECT_EQ(driver.EmitGraphic(sink, object, 0, 0, c.name), c.drawn) << c.why;
        EXPECT_EQ(BitmapToText(driver.GetPage()), c.page) << c.why;
    }
    // Downloading and emitting both leave the sink empty.
    EXPECT_TRUE(bytes.empty()) << "graphics are kept, never sent";
}

TEST(PagePrinter, EveryObjectBecomesAGraphicOfALabelMadeEachTime)
{
    for (const PRINTLANGUAGE language : {PL_RASTER, PL_PICTURE_FILES, PL_IMAGE}) {
        test::DriverDocument job(language, 203);
        job.AddBox(CRect(100, 100, 2000, 2000), 30);
        job.AddLine(CRect(100, 2500, 4000, 2500), LINEDIR_HORIZONTAL, 30);
        CPrnProcessor& driver = job.Driver();
        for (CDrawObj* object : job.doc.GetObjectList()) {
            // The output classifies each object as changing per label, while the object's own
            // variability stays fixed.
            EXPECT_EQ(driver.ClassifyObject(object), VARIABILITY_PER_LABEL) << language;
            EXPECT_EQ(object->m_nPrintForm, PRINTFORM_WHOLE) << language;
            EXPECT_EQ(object->m_nVariability, VARIABILITY_FIXED) << language << ": the object's own variability";
        }
        CPoint point{5, 7};
        job.doc.GetLabelFormat().m_ptOffset = {100, 200};
        // m_ptOffset {100, 200} is 1 mm and 2 mm. Column 1 adds one label plus one gap, 5200 or 52
        // mm, so x gets 5300 and y gets 200 in device units.
        driver.ApplyLabelOrigin(point, 1);
        // Fine offset 1 mm, 2 mm; column 1 one label and one gap (50 mm + 2 mm) on.
        EXPECT_EQ(point, (CPoint{5 + job.doc.MmToDevicePoint(CPoint{100 + 5200, 200}, nullptr).x,
                                 7 + job.doc.MmToDevicePoint(CPoint{0, 200}, nullptr).y}))
            << language;
        // The reference point is the rectangle's top-left corner, whatever the second argument is.
        EXPECT_EQ(driver.GetReferencePoint(CRect(3, 4, 50, 60), 2), (CPoint{3, 4})) << language;
    }
}

TEST(PagePrinter, CapabilitiesOfTheThreeOutputs)
{
    struct Case {
        PRINTLANGUAGE language;
        int reverse;
        int driverMode;
    } const cases[] = {{PL_RASTER, 0, 0}, {PL_PICTURE_FILES, 1, 0}, {PL_IMAGE, 1, 1}};
    for (const Case& c : cases) {
        test::DriverDocument job(c.language, 300);
        const CPrnProcessor& driver = job.Driver();
        EXPECT_EQ(driver.GetCapability(PRNCAP_REVERSE_TEXT, 0), c.reverse) << c.language;
        EXPECT_EQ(driver.GetCapability(PRNCAP_COLOURS, 0), c.reverse) << c.language;
        EXPECT_EQ(driver.GetCapability(PRNCAP_SHAPES, 0), c.reverse) << c.language;
        EXPECT_EQ(driver.GetCapability(PRNCAP_DRIVER_MODE_OUTPUT, 0), c.driverMode) << c.language;
        // A native module width of 30 is given only where reverse is 1, but every output gives 30
        // as the maximum.
        EXPECT_EQ(driver.GetCapability(PRNCAP_NATIVE_MODULE, SYM_CODE128), c.reverse == 1 ? 30 : 0) << c.language;
        EXPECT_EQ(driver.GetCapability(PRNCAP_MAX_MODULE, SYM_CODE128), 30) << c.language;
    }
}

// ---- the page counter

class ImageJob : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so progress and interaction exist before
    // services takes them.
    ImageJob() : services(progress, interaction) {}
    test::RecordingProgress progress;
    test::RecordingInteraction interaction;
    test::ScopedPrintServices services;
};

TEST_F(ImageJob, CountsThePagesOfTheLabelsAfterTheStartPosition)
{
    struct Case {
        int quantity;
        int copies;
        int start;
        int rows;
        int columns;
        int pages;
    } const cases[] = {
        {8, 1, 0, 4, 2, 1},   // exactly one page
        {9, 1, 0, 4, 2, 2},   // one label over
        {8, 1, 1, 4, 2, 2},   // the start position pushes the last label on
        {3, 2, 2, 2, 2, 2},   // copies count as labels
        {1, 1, 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        test::DriverDocument job(PL_IMAGE, 300, c.columns);
        job.AddBox(CRect(100, 100, 2000, 2000), 30);
        CLabelFormat& f = job.doc.GetLabelFormat();
        f.m_nRows = c.rows;
        f.m_nStartPosition = c.start;
        f.m_nQuantity = c.quantity;
        f.m_nCopies = c.copies;
        f.m_strPrinterName = "Images";
        job.doc.SetTitle("Shelf");
        // The fixture's recorder is shared across cases, so its pages are cleared for each one.
        progress.pages.clear();
        ASSERT_TRUE(job.Driver().BeginPrint(true));
        EXPECT_TRUE(job.Driver().Print("Images", false));
        job.Driver().EndPrint();
        // The recorder holds one entry per page reported.
        ASSERT_EQ(static_cast<int>(progress.pages.size()), c.pages) << c.quantity << "+" << c.start;
        // The last page's text must contain the total page count.
        EXPECT_NE(progress.pages.back().find(std::to_string(c.pages)), std::string::npos) << progress.pages.back();
        EXPECT_EQ(progress.texts.document, "Shelf");
        EXPECT_EQ(progress.texts.printer, "Images");
        EXPECT_NE(progress.texts.port.find("Image"), std::string::npos) << progress.texts.port;
        EXPECT_FALSE(progress.windowDisabled);
        EXPECT_EQ(job.Driver().GetJobResult().outcome, PrintOutcome::done);
    }
}

TEST_F(ImageJob, CancelStopsTheCountAndAnswersFalse)
{
    test::DriverDocument job(PL_IMAGE, 300);
    job.AddBox(CRect(100, 100, 2000, 2000), 30);
    job.doc.GetLabelFormat().m_nRows = 1;
    job.doc.GetLabelFormat().m_nQuantity = 10;
    // The recorder cancels at its third pump, after three pages have been reported.
    progress.abortAtPump = 3;
    ASSERT_TRUE(job.Driver().BeginPrint(true));
    EXPECT_FALSE(job.Driver().Print("Images", false));
    job.Driver().EndPrint();
    EXPECT_EQ(progress.pages.size(), 3U);
    EXPECT_EQ(job.Driver().GetJobResult().outcome, PrintOutcome::cancelled);
    EXPECT_EQ(progress.ended, 1) << "the main window comes back";
    // A cancel shows no message.
    EXPECT_TRUE(interaction.messages.empty());
}

} // namespace
} // namespace glyph
