// A text's width from shaping alone (ShapedWidth, which sizes texts without a
// layout) judged against the width its layout gives (ShapedText::Width), in every
// family installed, at small, large and scaled sizes, upright, bold and italic, over
// the scripts, shaping features and malformed texts a label may hold.
#include "platform/gdi/FontEngine.h"

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace glyph {
namespace {

// Texts the layout does more with than shape: measured through it.
const std::vector<std::string> kLayoutOnlyTexts = {
    "a\tb",         "\t12",          "line\nbreak",   "cr\rlf\r\n",      "a\xE2\x80\xA8" "b", // line separator
    "a\xE2\x80\xA9" "b",                                                                     // paragraph separator
    "del\x7F",      "next\xC2\x85line",                                                      // U+0085
    "bell\x07",     "\x1B[1m",
};

const std::vector<std::string> kTexts = {
    // plain words and numbers
    "", "Hello world", "Glyphmill 2026", "0123456789", "12,345.67 EUR", "AB-000123", "Best before: 31.12.2027",
    "The quick brown fox jumps over the lazy dog", "   spaced   out   ", "x",
    // kerning pairs and ligature candidates (kerning and ligatures are off; the
    // faces still have the lookups)
    "AV", "To", "WAVE", "Ty", "LT", "P.", "Yo", "ffi", "fl", "office affluent", "ffl", "fj", "Th",
    // accents, precomposed and combining, and marks stacked
    "caf\xC3\xA9", "\xC3\x85ngstr\xC3\xB6m", "Z\xC3\xBCrich", "cafe\xCC\x81", "A\xCC\x8A", "n\xCC\x83",
    "a\xCC\x81\xCC\xA3", "i\xCC\x88\xCC\x81", "\xE1\xBB\x87", "1\xCC\x81",
    // Greek, Cyrillic
    "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC \xCE\xB1\xCE\xB2\xCE\xB3",
    "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80",
    // Arabic: joining forms, the lam-alef ligature, harakat
    "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85",
    "\xD9\x84\xD8\xA7", "\xD8\xA8\xD9\x90\xD8\xB3\xD9\x92\xD9\x85\xD9\x90", "\xD9\xA1\xD9\xA2\xD9\xA3",
    // Hebrew, with points
    "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D", "\xD7\xA9\xD6\xB8\xD7\x81\xD7\x9C\xD7\x95\xD6\xB9\xD7\x9D",
    // mixed directions
    "Price: \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 42", "abc \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 123 def",
    "(\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7)", "42 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D!", "\xD7\xA9 a \xD7\xA9 b",
    // Chinese, Japanese, Korean
    "\xE5\x8D\x95\xE4\xBB\xB7 9.90", "\xE4\xB8\xAD\xE5\x8D\x8E\xE4\xBA\xBA\xE6\xB0\x91\xE5\x85\xB1\xE5\x92\x8C\xE5\x9B\xBD",
    "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF\xE4\xB8\x96\xE7\x95\x8C",
    "\xE3\x82\xAB\xE3\x82\xBF\xE3\x82\xAB\xE3\x83\x8A\xE3\x83\xBC", "\xE9\xAA\xA8\xE7\x9B\xB4\xE4\xBB\xA4",
    "\xEC\x95\x88\xEB\x85\x95\xED\x95\x98\xEC\x84\xB8\xEC\x9A\x94", "\xE3\x80\x8C\xE5\x93\x81\xE3\x80\x8D\xEF\xBC\x91\xEF\xBC\x92",
    // Thai, Devanagari (conjuncts and vowel signs)
    "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5\xE0\xB8\x84\xE0\xB8\xA3\xE0\xB8\xB1\xE0\xB8\x9A",
    "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87", "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7\xE0\xA4\xBF",
    // emoji, skin tones, ZWJ sequences, flags, keycaps, presentation selectors
    "\xF0\x9F\x98\x80", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",
    "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA",
    "\xE2\x9D\xA4\xEF\xB8\x8F", "1\xEF\xB8\x8F\xE2\x83\xA3", "ok \xE2\x9C\x94 done \xE2\x98\x85",
    // characters no font has, private use, noncharacters
    "\xF0\xA0\x80\x80", "a\xF0\xA0\x80\x80" "b", "\xEE\x80\x80", "\xF4\x8F\xBF\xBD", "\xEF\xBF\xBF",
    // format characters and spaces of other widths
    "a\xE2\x80\x8D" "b", "a\xE2\x80\x8C" "b", "\xE2\x80\x8E" "abc", "\xE2\x80\xAE" "backwards\xE2\x80\xAC",
    "co\xC2\xAD" "op", "no\xC2\xA0" "break", "\xE3\x80\x80wide", "zero\xE2\x80\x8Bwidth", "\xEF\xBB\xBF" "bom",
    "\xEF\xBF\xBC", "\xE2\x80\x83" "em",
    // invalid UTF-8 (repaired as the layout's text is), and a NUL that ends it
    "\xFF\xFE", "abc\xC3", "\xC3\x28", "a\xE2\x82", "\xC0\xAF", "\xED\xA0\x80", "\x80" "start", std::string("ab\0cd", 5),
};

// Code points random texts are drawn from: letters of several scripts, marks,
// spaces, digits, punctuation, direction marks and joiners.
constexpr std::uint32_t kPool[] = {
    'a', 'f', 'i', 'l', 'A', 'V', 'T', 'o', 'W', '1', '7', ' ', '.', '-', '(', ')', '/', 0xE9, 0xC5, 0x301, 0x308,
    0x323, 0x3B1, 0x3A9, 0x436, 0x42F, 0x5D0, 0x5E9, 0x5B8, 0x627, 0x644, 0x645, 0x628, 0x650, 0x661, 0x4E2D,
    0x6587, 0x3042, 0x30AB, 0xAC00, 0xE2A, 0xE31, 0x915, 0x94D, 0x937, 0x93F, 0x1F600, 0x1F3FD, 0x200D, 0x200C,
    0x200E, 0x200F, 0x202B, 0x202C, 0xA0, 0x3000, 0xFE0F, 0x20000, 0x20AC, 0x2044, 0xFB01,
};

std::vector<std::string> RandomTexts(int count)
{
    std::mt19937 random(51);
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        std::string text;
        for (int n = std::uniform_int_distribution(1, 16)(random); n > 0; --n) {
            char utf8[6] = {};
            const auto c = kPool[std::uniform_int_distribution<std::size_t>(0, std::size(kPool) - 1)(random)];
            text.append(utf8, static_cast<std::size_t>(g_unichar_to_utf8(c, utf8)));
        }
        texts.push_back(text);
    }
    return texts;
}

std::string LongText()
{
    std::string text;
    while (text.size() < 20000)
        text += "Lot 4711 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 office AV ";
    return text;
}

// Every family fontconfig lists (after the program's aliases are loaded), with the
// face names the program's documents use, and a name no face has.
std::vector<std::string> Families()
{
    (void)RealizeFont(LOGFONT{});
    std::set<std::string> families{"Arial", "Times New Roman", "Courier New", "\xE9\xBB\x91\xE4\xBD\x93",
                                   "\xE5\xAE\x8B\xE4\xBD\x93", "No Such Face"};
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
            families.insert(reinterpret_cast<const char*>(family));
    }
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return {families.begin(), families.end()};
}

struct Size {
    int height;
    int width;
    int weight;
    bool italic;
};
// Every family is measured at a middling size and at one more of these, taken in
// turn: small and large character heights, a cell height, widths scaled narrower
// and wider by lfWidth, bold, italic and both.
constexpr Size kMiddling = {-13, 0, FW_NORMAL, false};
constexpr Size kSizes[] = {
    {-9, 0, FW_NORMAL, false},  {-96, 0, FW_NORMAL, false}, {57, 0, FW_NORMAL, false}, {-31, 9, FW_NORMAL, false},
    {-20, 40, FW_NORMAL, false}, {-13, 0, FW_BOLD, false},  {-13, 0, FW_NORMAL, true}, {-40, 0, FW_BOLD, true},
};

std::shared_ptr<const RealizedFont> Realize(const std::string& family, const Size& size)
{
    LOGFONT lf;
    lf.lfFaceName = family;
    lf.lfHeight = size.height;
    lf.lfWidth = size.width;
    lf.lfWeight = size.weight;
    lf.lfItalic = size.italic;
    return RealizeFont(lf);
}

std::string Describe(const std::string& family, const Size& size, const std::string& text)
{
    return family + " " + std::to_string(size.height) + "/" + std::to_string(size.width) +
           (size.weight == FW_BOLD ? " bold" : "") + (size.italic ? " italic" : "") + " \"" + text + "\"";
}

TEST(FontEngineWidth, ShapingAloneMeasuresAsTheLayoutInEveryFace)
{
    std::vector<std::string> texts = kTexts;
    const std::vector<std::string> random = RandomTexts(30);
    texts.insert(texts.end(), random.begin(), random.end());
    const std::vector<std::string> families = Families();
    ASSERT_GE(families.size(), 20u) << "the machine's fonts are installed";

    for (std::size_t f = 0; f < families.size(); ++f) {
        const std::string& family = families[f];
        for (const Size& size : {kMiddling, kSizes[f % std::size(kSizes)]}) {
            const auto font = Realize(family, size);
            for (const std::string& text : texts) {
                const std::optional<int> shaped = ShapedWidth(*font, text);
                ASSERT_TRUE(shaped.has_value()) << Describe(family, size, text) << ": no control character";
                EXPECT_EQ(*shaped, ShapedText(*font, text).Width()) << Describe(family, size, text);
            }
            for (const std::string& text : kLayoutOnlyTexts) {
                EXPECT_FALSE(ShapedWidth(*font, text).has_value()) << Describe(family, size, text);
                EXPECT_EQ(TextWidth(font, text), ShapedText(*font, text).Width()) << Describe(family, size, text);
            }
        }
    }
    // A long text (a pasted remark) in some of the faces.
    const std::string longText = LongText();
    for (std::size_t f = 0; f < families.size(); f += 7) {
        const auto font = Realize(families[f], kMiddling);
        EXPECT_EQ(ShapedWidth(*font, longText), ShapedText(*font, longText).Width()) << families[f];
    }
}

// TextWidth takes the shaped-alone width for texts with letters, and whatever
// path it takes gives the layout's width.
TEST(FontEngineWidth, TextWidthIsTheLayoutWidth)
{
    LOGFONT lf;
    lf.lfFaceName = "Arial";
    lf.lfHeight = -17;
    const auto font = RealizeFont(lf);
    for (const auto& texts : {kTexts, kLayoutOnlyTexts, RandomTexts(40)})
        for (const std::string& text : texts)
            EXPECT_EQ(TextWidth(font, text), ShapedText(*font, text).Width()) << text;
}

} // namespace
} // namespace glyph
