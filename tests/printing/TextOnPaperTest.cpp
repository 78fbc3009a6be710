// Texts printed through the system driver, read back from the job's PDF with
// poppler: every word must stand inside the rectangle its object has on the label,
// in every alignment and rotation, for texts whose characters join, combine, carry
// tabs or run right to left; words must read in their own direction; and a
// character that no installed font has must still leave a mark on the paper.
#include "SheetDocumentSupport.h"
#include "document/Document.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawText.h"
#include "objects/ObjectFonts.h"
#include "printing/DriverModeJob.h"
#include "printing/GDIPrinter.h"
#include "support/BitmapText.h"
#include "support/PdfRender.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace glyph {
namespace {

constexpr int kDpi = 300;
constexpr double kPointsPerHundredthMm = 72.0 / 2540.0;
// How far poppler's word boxes may reach past the object's rectangle, in points.
constexpr double kSlack = 0.5;

struct TextCase {
    const char* name;
    std::string text;
    int mode = TEXTMODE_SINGLELINE;
    int align = TEXTALIGN_LEFT;
    int rotation = 0;
    CRect rect;
    // The words poppler reads from left to right, where the test checks them.
    std::vector<std::string> visual = {};
};

class TextOnPaper : public ::testing::Test {
protected:
    TextOnPaper() { RegisterCatalogFontService(); }
    ~TextOnPaper() override { SetObjectFontService(nullptr); }

    // A 100 x 80 mm label holding one text; answers the object's rectangle.
    CRect MakeLabel(const TextCase& c)
    {
        doc = std::make_unique<CGMDoc>();
        test::MakeSheetDocument(*doc, kDpi, "");
        CLabelFormat& f = doc->GetLabelFormat();
        f.m_sizePage = f.m_sizeLabel = {10000, 8000};
        f.m_nPaperId = 256;
        f.m_nOrientation = 1;
        f.m_nRows = f.m_nColumns = 1;
        f.m_rectMargins = CRect(0, 0, 0, 0);
        f.m_nQuantity = 1;
        auto object = std::make_unique<CDrawText>(c.rect);
        object->m_strFaceName = "Liberation Sans";
        object->m_nFontSize = 1000;
        object->m_nTextMode = c.mode;
        object->m_nAlign = c.align;
        object->m_nRotation = c.rotation;
        CVariable* value = doc->AddVariable(std::make_unique<CVariable>(VARKIND_CONSTANT));
        value->m_strValue = c.text;
        object->AddVariable(value);
        CDrawObj* text = doc->AddObject(std::move(object));
        text->RecalcRect();
        return text->m_rect;
    }

    // Prints the label into a PDF at `path`.
    void Print(const std::string& path)
    {
        CGDIPrinter driver{*doc};
        ASSERT_TRUE(driver.BeginPrint(true));
        bool cancelled = false;
        EXPECT_TRUE(WriteDriverModePdf(*doc, driver, path, cancelled));
        driver.EndPrint();
    }

    std::string PdfPath(const char* name) const
    {
        return (std::filesystem::temp_directory_path() /
                ("glyph-text-on-paper-" + std::to_string(::getpid()) + "-" + name + ".pdf"))
            .string();
    }

    std::unique_ptr<CGMDoc> doc;
};

TEST_F(TextOnPaper, EveryWordStandsInsideItsObjectAndReadsInItsOwnDirection)
{
    const std::string lines = "First line\nSecond line here\nThird";
    const std::vector<TextCase> cases = {
        {"left", "Hello World", TEXTMODE_SINGLELINE, TEXTALIGN_LEFT, 0, {1000, 1000, 1000, 1000}, {"Hello", "World"}},
        {"right", "Hello World", TEXTMODE_SINGLELINE, TEXTALIGN_RIGHT, 0, {1000, 1000, 5000, 1000}},
        {"fill", "Hello World", TEXTMODE_SINGLELINE, TEXTALIGN_FILL, 0, {1000, 1000, 5000, 1000}},
        {"squeezed", "Hello World, a text far too long", TEXTMODE_SINGLELINE, TEXTALIGN_FILL, 0,
         {1000, 1000, 2500, 1000}},
        {"turned", "Hello World", TEXTMODE_SINGLELINE, TEXTALIGN_LEFT, 1, {3000, 3000, 3000, 3000}},
        {"upside down", "Hello World", TEXTMODE_SINGLELINE, TEXTALIGN_CENTER, 2, {3000, 3000, 6000, 3000}},
        {"turned filled", "Hello World", TEXTMODE_SINGLELINE, TEXTALIGN_FILL, 3, {3000, 1000, 3000, 5000}},
        // Joined letters are narrower than the letters alone.
        {"arabic", "مرحبا بالعالم", TEXTMODE_SINGLELINE, TEXTALIGN_LEFT, 0, {1000, 1000, 1000, 1000}},
        {"arabic filled", "مرحبا بالعالم", TEXTMODE_SINGLELINE, TEXTALIGN_FILL, 0, {1000, 1000, 6000, 1000}},
        {"arabic turned", "مرحبا بالعالم", TEXTMODE_SINGLELINE, TEXTALIGN_RIGHT, 1, {3000, 1000, 3000, 6000}},
        // Combining accents advance nothing of their own.
        {"combining filled", "Cafe\xCC\x81 xe\xCC\x81y", TEXTMODE_SINGLELINE, TEXTALIGN_FILL, 0,
         {1000, 1000, 5000, 1000}},
        {"hebrew", "שלום עולם", TEXTMODE_SINGLELINE, TEXTALIGN_LEFT, 0, {1000, 1000, 1000, 1000},
         {"םלוע", "םולש"}},
        // The number after the Hebrew word belongs to its right-to-left run.
        {"hebrew in a latin line", "Price: שלום 42", TEXTMODE_SINGLELINE, TEXTALIGN_LEFT, 0,
         {1000, 1000, 1000, 1000}, {"Price:", "42", "םולש"}},
        {"hebrew filled", "שלום עולם", TEXTMODE_SINGLELINE, TEXTALIGN_FILL, 0, {1000, 1000, 6000, 1000}},
        {"lines", lines, TEXTMODE_MULTILINE, TEXTALIGN_LEFT, 0, {1000, 1000, 3000, 1000}},
        {"lines right", lines, TEXTMODE_MULTILINE, TEXTALIGN_RIGHT, 0, {1000, 1000, 3000, 1000}},
        {"lines filled", lines, TEXTMODE_MULTILINE, TEXTALIGN_FILL, 0, {1000, 1000, 3000, 1000}},
        {"lines turned", lines, TEXTMODE_MULTILINE, TEXTALIGN_LEFT, 3, {3000, 1000, 3000, 5000}},
        // A tab is as wide in its line as the line was measured with it.
        {"tabs", "A\tB\tC\r\n\r\nD  E   ", TEXTMODE_MULTILINE, TEXTALIGN_LEFT, 0, {1000, 1000, 3000, 1000}},
        {"arabic lines", "مرحبا بالعالم مرحبا بالعالم", TEXTMODE_MULTILINE, TEXTALIGN_RIGHT, 0,
         {1000, 1000, 4000, 1000}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CRect r = MakeLabel(c);
        const std::string path = PdfPath("words");
        Print(path);
        auto words = test::ReadPdfWords(path);
        std::filesystem::remove(path);
        ASSERT_TRUE(words) << "poppler reads the job";
        ASSERT_FALSE(words->empty());
        std::sort(words->begin(), words->end(), [](const auto& a, const auto& b) { return a.xMin < b.xMin; });
        std::vector<std::string> read;
        for (const test::PdfWord& w : *words) {
            read.push_back(w.text);
            EXPECT_GE(w.xMin, r.left * kPointsPerHundredthMm - kSlack) << w.text;
            EXPECT_LE(w.xMax, r.right * kPointsPerHundredthMm + kSlack) << w.text;
            EXPECT_GE(w.yMin, r.top * kPointsPerHundredthMm - kSlack) << w.text;
            EXPECT_LE(w.yMax, r.bottom * kPointsPerHundredthMm + kSlack) << w.text;
        }
        if (!c.visual.empty()) {
            EXPECT_EQ(read, c.visual);
        }
    }
}

TEST_F(TextOnPaper, ACharacterNoFontHasLeavesAMarkInItsPlace)
{
    // U+20000, a CJK ideograph of the second extension plane that no installed face
    // covers, between two letters that are kept apart by its advance.
    const CRect r = MakeLabel({"missing", "A\xF0\xA0\x80\x80" "B", TEXTMODE_SINGLELINE, TEXTALIGN_LEFT, 0,
                               {1000, 1000, 1000, 1000}});
    const std::string path = PdfPath("missing");
    Print(path);
    const auto words = test::ReadPdfWords(path);
    const CMonoBitmap page = test::RenderPdfPage(path, 1, kDpi);
    std::filesystem::remove(path);
    ASSERT_TRUE(words);
    double aRight = 0, bLeft = 0;
    for (const test::PdfWord& w : *words) {
        if (w.text.starts_with("A"))
            aRight = w.xMax;
        if (w.text.ends_with("B"))
            bLeft = w.xMin;
    }
    ASSERT_GT(bLeft - aRight, 3) << "the character keeps its room between A and B";
    const double dots = kDpi / 72.0;
    const CRect gap(static_cast<int>(aRight * dots) + 2, static_cast<int>(r.top * kPointsPerHundredthMm * dots),
                    static_cast<int>(bLeft * dots) - 2, static_cast<int>(r.bottom * kPointsPerHundredthMm * dots));
    const CMonoBitmap between = test::CutOut(page, gap.left, gap.top, gap.Width(), gap.Height());
    EXPECT_FALSE(test::InkBounds(between).IsRectEmpty()) << "something marks the missing character";
}

} // namespace
} // namespace glyph
