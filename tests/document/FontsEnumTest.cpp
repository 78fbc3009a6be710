#include "document/FontsEnum.h"

#include "document/LabelFormat.h"
#include "platform/gdi/DeviceContext.h"
#include "printing/PrinterFonts.h"
#include "services/ResourcePack.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>

namespace glyph {
namespace {

// Resident-font rows of each size-list kind. The cells are those of common label
// printers; kind 7 is a made-up scalable font with a gap and narrow width limits.
//                                 name  face  code cs+pitch  h   w gap fl wt kind mx my minW maxW minH maxH
constexpr PRINTERFONT kKind1{"Zebra Font A", "Courier New", "A", 0x3200, 9, 5, 1, 1, 400, 1, 10, 10, 0, 0, 0, 0};
constexpr PRINTERFONT kKind3{"Zebra Scalable", "Arial", "0", 0x2200, 36, 36, 0, 1, 700, 3, 1, 1, 10, 1500, 10, 1500};
constexpr PRINTERFONT kKind4{"Datamax Scalable", "Arial", "9", 0x2200, 36, 14, 0, 1, 400, 4, 24, 24, 0, 0, 0, 0};
constexpr PRINTERFONT kKind5{"Font Five", "Arial", "5", 0x0200, 36, 14, 0, 1, 400, 5, 24, 24, 0, 0, 0, 0};
constexpr PRINTERFONT kKind6{"Font Six", "Arial", "6", 0x0200, 36, 14, 0, 1, 400, 6, 24, 24, 0, 0, 0, 0};
constexpr PRINTERFONT kKind7{"Font Seven", "Arial", "7", 0x0202, 20, 10, 2, 1, 400, 7, 1, 1, 5, 100, 10, 400};

class FontsEnumTest : public ::testing::Test {
protected:
    FontsEnumTest()
    {
        format.m_nDpiX = format.m_nDpiY = 203;
        fonts.Enumerate();
    }

    CLabelFormat format;
    CFontsEnum fonts{&format};
};

// ---- system fonts ----

TEST_F(FontsEnumTest, FacesThatDocumentsNameAreSystemFontsThroughTheAliasFile)
{
    struct Case {
        const char* face;
        int type;
        int firstCharSet;
        bool fixedPitch;
    };
    const Case cases[] = {
        {"Arial", FONTTYPE_TRUETYPE, ANSI_CHARSET, false},
        {"Times New Roman", FONTTYPE_TRUETYPE, ANSI_CHARSET, false},
        {"Courier New", FONTTYPE_TRUETYPE, ANSI_CHARSET, true},
        {"宋体", FONTTYPE_OPENTYPE, GB2312_CHARSET, false},
        {"SimSun", FONTTYPE_OPENTYPE, GB2312_CHARSET, false},
        {"黑体", FONTTYPE_OPENTYPE, GB2312_CHARSET, false},
        {"OCR-B 10 Pitch BT", FONTTYPE_OPENTYPE, ANSI_CHARSET, true},
        {"Liberation Sans", FONTTYPE_TRUETYPE, ANSI_CHARSET, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        const CGMFont* font = fonts.FindFont(c.face);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetType(), c.type);
        EXPECT_TRUE(font->IsWindowsFont());
        EXPECT_FALSE(fonts.IsPrinterFont(c.face));
        ASSERT_GT(font->GetCharSetCount(), 0);
        EXPECT_EQ(font->GetCharSetAt(0).GetCharSet(), c.firstCharSet);
        EXPECT_EQ((font->GetPitchAndFamily() & FIXED_PITCH) != 0, c.fixedPitch);
        EXPECT_EQ(font->GetCellSize(0, 1000, format), CSize{});
    }
}

TEST_F(FontsEnumTest, AFaceIsListedOnceWithEveryScriptItCovers)
{
    int arialEntries = 0;
    for (const auto& font : fonts.GetFonts())
        arialEntries += font.GetFaceName() == "Arial";
    EXPECT_EQ(arialEntries, 1);

    const CGMFont* arial = fonts.FindFont("Arial");
    ASSERT_NE(arial, nullptr);
    EXPECT_EQ(arial->FindCharSet("西里尔文"), RUSSIAN_CHARSET);
    EXPECT_EQ(arial->FindCharSet("希腊文"), GREEK_CHARSET);
    EXPECT_EQ(arial->GetCharSetName(ANSI_CHARSET), "西方语言");
    EXPECT_EQ(arial->FindCharSet("中文 GB2312"), DEFAULT_CHARSET);
    EXPECT_EQ(arial->GetCharSetName(GB2312_CHARSET), "");

    // Type 1 files are not system fonts; the same family in CFF form is.
    EXPECT_EQ(fonts.FindFont("Nimbus Sans")->GetType(), FONTTYPE_OPENTYPE);
}

// Every script the catalogue lists, of the system fonts and of the resident ones, is
// named by the string table of the language in use, in both languages; a catalogue
// filled before a change of language names them in the new one.
TEST_F(FontsEnumTest, ScriptNamesComeFromTheStringTableOfTheLanguageInUse)
{
    struct Script {
        int charSet;
        const char* english;
        const char* chinese;
    };
    const Script scripts[] = {
        {GB2312_CHARSET, "Chinese GB2312", "中文 GB2312"}, {CHINESEBIG5_CHARSET, "Chinese Big5", "中文 Big5"},
        {SHIFTJIS_CHARSET, "Japanese", "日文"},             {HANGUL_CHARSET, "Hangul", "韩文"},
        {ANSI_CHARSET, "Western", "西方语言"},              {HEBREW_CHARSET, "Hebrew", "希伯来文"},
        {ARABIC_CHARSET, "Arabic", "阿拉伯文"},             {GREEK_CHARSET, "Greek", "希腊文"},
        {TURKISH_CHARSET, "Turkish", "土耳其文"},           {BALTIC_CHARSET, "Baltic", "波罗的海文"},
        {EASTEUROPE_CHARSET, "Central European", "中欧文字"}, {RUSSIAN_CHARSET, "Cyrillic", "西里尔文"},
        {VIETNAMESE_CHARSET, "Vietnamese", "越南文"},       {THAI_CHARSET, "Thai", "泰文"},
        {SYMBOL_CHARSET, "Symbol", "符号"},
    };
    constexpr PRINTERFONT kSymbolFont{"Zebra Symbols", "Arial", "B", 0x0202, 9, 5, 1, 1, 400, 1, 10, 10, 0, 0, 0, 0};
    fonts.AddPrinterFont(kKind1, "");
    fonts.AddPrinterFont(kSymbolFont, "");

    std::string error;
    const std::optional<CResourcePack> english = CResourcePack::FromSourceFolder(
        (std::filesystem::path(GLYPH_TEST_FIXTURES) / ".." / ".." / "resources" / "en").string(), kPackVersion, error);
    ASSERT_TRUE(english) << error;
    for (const bool inEnglish : {false, true}) {
        SCOPED_TRACE(inEnglish ? "English" : "Chinese");
        SetResourceSource(inEnglish ? &*english : nullptr);
        std::set<int> listed;
        for (const CGMFont& font : fonts.GetFonts()) {
            for (int i = 0; i < font.GetCharSetCount(); ++i) {
                const CFontCharSet& set = font.GetCharSetAt(i);
                const auto script = std::find_if(std::begin(scripts), std::end(scripts),
                                                 [&](const Script& s) { return s.charSet == set.GetCharSet(); });
                ASSERT_NE(script, std::end(scripts)) << font.GetFaceName() << " lists set " << set.GetCharSet();
                EXPECT_EQ(set.GetName(), inEnglish ? script->english : script->chinese) << font.GetFaceName();
                listed.insert(set.GetCharSet());
            }
        }
        // The fonts the tests rely on (SimSun's and Arial's stand-ins) and the resident
        // fonts added above cover these at least.
        for (const int charSet : {GB2312_CHARSET, ANSI_CHARSET, GREEK_CHARSET, RUSSIAN_CHARSET, SYMBOL_CHARSET})
            EXPECT_EQ(listed.count(charSet), 1u) << charSet;
    }
    SetResourceSource(nullptr);
}

TEST_F(FontsEnumTest, EnumeratedEntriesMergeByFaceAndSkipMacAndNamelessSets)
{
    CFontsEnum catalog(&format);
    catalog.AddEnumeratedFont("Face", FONTTYPE_TRUETYPE, VARIABLE_PITCH, ANSI_CHARSET, "Western");
    catalog.AddEnumeratedFont("Face", FONTTYPE_TRUETYPE, VARIABLE_PITCH, MAC_CHARSET, "Mac");
    catalog.AddEnumeratedFont("Face", FONTTYPE_TRUETYPE, VARIABLE_PITCH, GREEK_CHARSET, "");
    catalog.AddEnumeratedFont("Face", FONTTYPE_TRUETYPE, VARIABLE_PITCH, RUSSIAN_CHARSET, "Cyrillic");
    catalog.AddEnumeratedFont("Other", FONTTYPE_OPENTYPE, VARIABLE_PITCH, MAC_CHARSET, "Mac");
    ASSERT_EQ(catalog.GetCount(), 1);
    const CGMFont& face = catalog.GetAt(0);
    ASSERT_EQ(face.GetCharSetCount(), 2);
    EXPECT_EQ(face.GetCharSetAt(1), CFontCharSet(RUSSIAN_CHARSET, "Cyrillic"));
}

TEST_F(FontsEnumTest, LookupsOutsideTheCatalogue)
{
    EXPECT_EQ(fonts.FindFont("No Such Face"), nullptr);
    EXPECT_EQ(fonts.FindFontIndex("arial"), -1) << "face names compare byte for byte";
    EXPECT_THROW(fonts.GetAt(fonts.GetCount()), std::out_of_range);
    EXPECT_THROW(fonts.GetAt(-1), std::out_of_range);
    EXPECT_THROW(fonts.FindFont("Arial")->GetCharSetAt(99), std::out_of_range);
}

// ---- resident fonts ----

TEST_F(FontsEnumTest, ResidentFontsFollowTheSystemFontsAndLeaveWithThePrinter)
{
    const int systemCount = fonts.GetCount();
    fonts.RemovePrinterFonts();
    EXPECT_EQ(fonts.GetCount(), systemCount) << "nothing to remove";

    fonts.AddPrinterFonts(PL_ZPL, 203, "");
    ASSERT_EQ(fonts.GetCount(), systemCount + static_cast<int>(GetPrinterFonts(PL_ZPL, 203).size()));
    const CGMFont* zebraA = fonts.FindFont("Zebra Font A");
    ASSERT_NE(zebraA, nullptr);
    EXPECT_TRUE(fonts.IsPrinterFont("Zebra Font A"));
    EXPECT_EQ(zebraA->GetPrinterFont().code, "A");
    EXPECT_EQ(zebraA->GetPrinterFont().face, "Courier New");
    EXPECT_EQ(zebraA->GetPitchAndFamily(), 0x32);
    EXPECT_EQ(zebraA->GetCharSetAt(0).GetCharSet(), ANSI_CHARSET);
    EXPECT_GE(fonts.FindFontIndex("Zebra Font A"), systemCount);

    fonts.RemovePrinterFonts();
    EXPECT_EQ(fonts.GetCount(), systemCount);
    EXPECT_EQ(fonts.FindFont("Zebra Font A"), nullptr);
    EXPECT_NE(fonts.FindFont("Arial"), nullptr);
}

TEST_F(FontsEnumTest, APrefixReplacesTheFirstWordOfAResidentFontName)
{
    EXPECT_EQ(CGMFont(kKind1, "Abc").GetFaceName(), "Abc Font A");
    EXPECT_EQ(CGMFont(kKind1, "").GetFaceName(), "Zebra Font A");
    EXPECT_EQ(CGMFont(kKind3, "Abc").GetCharSetCount(), 1);
    constexpr PRINTERFONT symbol{"Symbols", "Arial", "S", 0x0202, 9, 5, 0, 0, 400, 1, 1, 1, 0, 0, 0, 0};
    EXPECT_EQ(CGMFont(symbol, "Abc").GetFaceName(), "Symbols") << "no space after the first character";
    EXPECT_EQ(CGMFont(symbol, "").GetCharSetAt(0).GetCharSet(), SYMBOL_CHARSET);
}

// ---- cells and sizes at 203 dpi ----

TEST_F(FontsEnumTest, CellSizesByKind)
{
    struct Case {
        const PRINTERFONT* row;
        int scale;
        int size;
        CSize cell;
        const char* why;
    };
    const Case cases[] = {
        {&kKind1, 0, 1000, {15, 27}, "10 pt = 28 dots: three cells of 9 x 5"},
        {&kKind1, 20000, 1000, {30, 27}, "width magnification doubled"},
        {&kKind1, 0, 100, {5, 9}, "below half a cell still one cell"},
        {&kKind1, 1000, 1000, {5, 27}, "a narrow scale still one cell wide"},
        {&kKind3, 0, 1000, {28, 28}, "square cells follow the height"},
        {&kKind3, 5000, 1000, {14, 28}, "half width"},
        {&kKind3, 0, 100, {10, 3}, "width raised to the smallest"},
        {&kKind3, 0, 72000, {1500, 2030}, "width lowered to the largest"},
        {&kKind4, 0, 1200, {10000, 34}, "kinds 4-6 give the scale as width"},
        {&kKind4, 20000, 1200, {20000, 34}, ""},
        {&kKind7, 0, 1000, {14, 28}, ""},
        {&kKind3, 100000, INT_MAX, {1500, MulDiv(INT_MAX, 203, 7200)}, "a damaged file's size at 1000 %: widest"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.row->name) + " " + c.why);
        EXPECT_EQ(CGMFont(*c.row, "").GetCellSize(c.scale, c.size, format), c.cell);
    }
}

TEST_F(FontsEnumTest, TextExtentOfFontsPrintedByWholeCells)
{
    const CGMFont kind1(kKind1, "");
    // Three cells of 15 dots and two gaps of 1 x 15 / 5 dots.
    EXPECT_EQ(kind1.GetTextExtent(0, 1000, "ABC", format), (CSize{51, 27}));
    EXPECT_EQ(kind1.GetTextExtent(0, 1000, "", format), (CSize{0, 27}));
    // A Chinese character is two bytes, two cells, in the printer's code page.
    EXPECT_EQ(kind1.GetTextExtent(0, 1000, "中", format), (CSize{33, 27}));
    EXPECT_EQ(CGMFont(kKind7, "").GetTextExtent(0, 1000, "AB", format), (CSize{30, 28}));
    EXPECT_EQ(CGMFont(kKind3, "").GetTextExtent(0, 1000, "AB", format), CSize{});
}

TEST_F(FontsEnumTest, MatchSizeByKind)
{
    struct Case {
        const PRINTERFONT* row;
        int tenths;
        int size;
        int index;
        const char* why;
    };
    const Case cases[] = {
        {&kKind1, 50, 319, 0, "magnification 1 = 9 dots = 3.19 pt"},
        {&kKind1, 10, 319, 0, "below the base cell: magnification 1"},
        {&kKind1, 100, 958, 2, "the largest magnification not above 10 pt"},
        {&kKind1, 10000, 3192, 9, "no more than ten magnifications"},
        {&kKind3, 120, 1200, 4, "a standard size"},
        {&kKind3, 133, 1330, -1, "any size within the height limits"},
        {&kKind3, 20, 355, -1, "raised to the smallest height"},
        {&kKind7, 2000, 14187, -1, "lowered to the largest height"},
        {&kKind4, 120, 1200, 3, "a table size"},
        {&kKind4, 420, 4200, -1, "3 x 14 pt"},
        {&kKind4, 70, 800, -1, "7 pt: 8 pt is as near as 6 pt and comes first"},
        {&kKind4, 250, 2400, -1, "nearest of table sizes and multiples"},
        {&kKind5, 290, 2800, -1, "29 pt: 2 x 14 pt"},
        {&kKind4, 50000, 115200, -1, "far beyond every multiple: the largest, not 0"},
        {&kKind3, INT_MAX, MulDiv(1500, 7200, 203), -1, "a damaged file's size: the largest height"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.row->name) + " " + c.why);
        int index = -2;
        EXPECT_EQ(CGMFont(*c.row, "").MatchSize(c.tenths, format, &index), c.size);
        EXPECT_EQ(index, c.index);
    }
    EXPECT_EQ(CGMFont(kKind3, "").MatchSizeHundredths(1204, format), 1200);
    EXPECT_EQ(CGMFont("Arial", FONTTYPE_TRUETYPE, 0, 0, "Western").MatchSize(120, format), 0);
}

TEST_F(FontsEnumTest, StepSizeByKind)
{
    struct Case {
        const PRINTERFONT* row;
        int size;
        int scale;
        int direction;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {&kKind1, 1000, 10000, 1, 13333, "three cells high: width 3 -> 4 of 3"},
        {&kKind1, 1000, 10000, -1, 6667, ""},
        {&kKind1, 1000, 0, 0, 10000, "0 is the normal width"},
        {&kKind1, 1000, 33333, 1, 33333, "at most ten cells wide"},
        {&kKind1, 100, 10000, -1, 10000, "at least one cell wide"},
        {&kKind3, 1000, 15500, 1, 16500, ""},
        {&kKind3, 1000, 16000, 1, 18000, ""},
        {&kKind3, 1000, 25000, 1, 30000, ""},
        {&kKind3, 1000, 30000, -1, 25000, ""},
        {&kKind3, 7200, 1000, -1, 1000, "the smallest scale"},
        {&kKind3, 1000, 100000, 1, 100000, "the largest scale"},
        {&kKind3, 1000, 1000, 0, 3571, "raised to the smallest width (10 dots)"},
        {&kKind7, 1000, 20000, 1, 20000, "kind 7 has no steps"},
        {&kKind7, 1000, 500, 0, 3571, "at least 10 %, then the smallest width"},
        {&kKind4, 1200, 10000, 1, 15000, "12 pt = 2 x 6 pt: 3 of 2 is the nearest above"},
        {&kKind4, 1200, 10000, -1, 5000, "1 of 2"},
        {&kKind4, 1200, 10000, 0, 10000, ""},
        {&kKind4, 1300, 12000, 1, 12000, "13 pt is no multiple of a table size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.row->name) + " " + std::to_string(c.scale) + " " + c.why);
        EXPECT_EQ(CGMFont(*c.row, "").StepSize(c.size, c.scale, format, c.direction), c.expected);
    }
}

TEST_F(FontsEnumTest, SizeListsByKind)
{
    const auto kind1 = CGMFont(kKind1, "").GetSizeList(format);
    ASSERT_EQ(kind1.size(), 10u);
    EXPECT_EQ(kind1[0], "3.2");
    EXPECT_EQ(kind1[1], "6.4");
    EXPECT_EQ(CGMFont(kKind3, "").GetSizeList(format).size(), 16u);
    EXPECT_EQ(CGMFont(kKind3, "").GetSizeList(format).back(), "72");
    EXPECT_EQ(CGMFont(kKind4, "").GetSizeList(format).size(), 10u);
    EXPECT_EQ(CGMFont(kKind5, "").GetSizeList(format).size(), 6u);
    EXPECT_EQ(CGMFont(kKind6, "").GetSizeList(format).back(), "30");
    EXPECT_TRUE(fonts.FindFont("Arial")->GetSizeList(format).empty());
}

// ---- device fonts ----

LOGFONT ObjectFont(const char* face, int size, int scale = 0)
{
    LOGFONT lf;
    lf.lfFaceName = face;
    lf.lfHeight = size;
    lf.lfWidth = scale;
    lf.lfWeight = FW_NORMAL;
    return lf;
}

TEST_F(FontsEnumTest, SystemFontsByPointSizeAtTheResolutionAndZoom)
{
    CFont font;
    ASSERT_TRUE(fonts.CreateObjectFont(font, ObjectFont("Arial", 1000), nullptr, 100));
    EXPECT_EQ(font.GetLogFont().lfHeight, -28) << "10 pt at 203 dpi";
    EXPECT_EQ(font.GetLogFont().lfWidth, 0);
    EXPECT_EQ(font.GetLogFont().lfFaceName, "Arial");

    const CDC screen = CDC::CreateColor(4, 4);
    ASSERT_TRUE(fonts.CreateObjectFont(font, ObjectFont("Arial", 1200), &screen, 200));
    EXPECT_EQ(font.GetLogFont().lfHeight, -32) << "12 pt at 96 dpi, zoom 200 %";

    ASSERT_TRUE(fonts.CreateObjectFont(font, ObjectFont("No Such Face", 1000), nullptr, 100));
    EXPECT_EQ(font.GetLogFont().lfFaceName, "No Such Face");
}

int ExtentWidth(const CFont& font, const char* text)
{
    CDC measure;
    measure.SelectObject(font);
    return measure.GetTextExtent(text).cx;
}

TEST_F(FontsEnumTest, WidthScaleNarrowsTheFace)
{
    CFont natural, half;
    ASSERT_TRUE(fonts.CreateObjectFont(natural, ObjectFont("Arial", 3600), nullptr, 100));
    ASSERT_TRUE(fonts.CreateObjectFont(half, ObjectFont("Arial", 3600, 5000), nullptr, 100));
    const int full = ExtentWidth(natural, "HHHHHHHHHH");
    EXPECT_NEAR(ExtentWidth(half, "HHHHHHHHHH"), full / 2, full / 20);
}

TEST_F(FontsEnumTest, ResidentFontsShowInTheirDisplayFaceAtTheirCell)
{
    fonts.AddPrinterFonts(PL_ZPL, 203, "");
    LOGFONT lf = ObjectFont("Zebra Font A", 1000);
    lf.lfItalic = lf.lfUnderline = 1;
    CFont font;
    ASSERT_TRUE(fonts.CreateObjectFont(font, lf, nullptr, 100));
    EXPECT_EQ(font.GetLogFont().lfFaceName, "Courier New");
    EXPECT_EQ(font.GetLogFont().lfHeight, -27) << "the cell of three magnifications";
    EXPECT_EQ(font.GetLogFont().lfWidth, -15);
    EXPECT_EQ(font.GetLogFont().lfItalic, 0);
    EXPECT_EQ(font.GetLogFont().lfUnderline, 0);

    // A scalable resident font shows at 90 % of its face's own width.
    CFont scalable, arial;
    ASSERT_TRUE(fonts.CreateObjectFont(scalable, ObjectFont("Zebra Scalable", 3600, 10000), nullptr, 100));
    EXPECT_EQ(scalable.GetLogFont().lfWeight, 700);
    LOGFONT bold = ObjectFont("Arial", 3600);
    bold.lfWeight = 700;
    ASSERT_TRUE(fonts.CreateObjectFont(arial, bold, nullptr, 100));
    const int full = ExtentWidth(arial, "HHHHHHHHHH");
    EXPECT_NEAR(ExtentWidth(scalable, "HHHHHHHHHH"), full * 9 / 10, full / 20);
}

} // namespace
} // namespace glyph
