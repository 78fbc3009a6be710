/*
 * Checks the text drawing that goes with barcode symbols. SymRenderText turns one line of text
 * into a monochrome bitmap in quarter turns and refuses bad input. The digit face name must
 * resolve to its font family. DrawSymbolDigits must stamp digit groups exactly as a device
 * context's TextOut draws the same text in that face, including text that runs past the bitmap's
 * edges.
 */
#include "barcode/SymbolRender.h"
#include "barcode/SymbolText.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FontEngine.h"
#include "support/BitmapText.h"

#include <gtest/gtest.h>

#include <string>

namespace glyph {
namespace {

TEST(SymbolText, DrawsOneLineTurnedToFit)
{
    const SymbolBitmap upright = SymRenderText("Label 42", "Arial", -24, 0, 400, 0);
    ASSERT_TRUE(upright);
    EXPECT_GT(upright->Width(), upright->Height());
    EXPECT_FALSE(test::InkBounds(*upright).IsRectEmpty());
    for (int rotation : {90, 180, 270}) {
        const SymbolBitmap turned = SymRenderText("Label 42", "Arial", -24, 0, 400, rotation);
        ASSERT_TRUE(turned) << rotation;
        // A 90 or 270 degree turn swaps the bitmap's width and height, while 180 keeps them.
        const bool across = rotation != 180;
        EXPECT_EQ(turned->Width(), across ? upright->Height() : upright->Width()) << rotation;
        EXPECT_EQ(turned->Height(), across ? upright->Width() : upright->Height()) << rotation;
        // The ink lies inside the bitmap as in the upright line, turned.
        const CRect ink = test::InkBounds(*turned);
        const CRect uprightInk = test::InkBounds(*upright);
        // The ink box may differ from the swapped upright one by up to 2 dots, but the bitmap
        // sizes above must match exactly.
        EXPECT_NEAR(ink.Width(), across ? uprightInk.Height() : uprightInk.Width(), 2) << rotation;
        EXPECT_NEAR(ink.Height(), across ? uprightInk.Width() : uprightInk.Height(), 2) << rotation;
    }
    const std::string longFace(40, 'F');
    EXPECT_TRUE(SymRenderText("x", longFace.c_str(), -24, 0, 400, 0)) << "a long face name is cut to 31 characters";
    EXPECT_FALSE(SymRenderText("Label", "Arial", 0, 0, 400, 0)) << "height 0";
    EXPECT_FALSE(SymRenderText("Label", "Arial", -24, 0, 400, 45)) << "rotation 45";
    EXPECT_FALSE(SymRenderText(nullptr, "Arial", -24, 0, 400, 0));
    EXPECT_FALSE(SymRenderText("", "Arial", -24, 0, 400, 0));
    EXPECT_FALSE(SymRenderText("Label", nullptr, -24, 0, 400, 0));
    EXPECT_FALSE(SymRenderText("Label", "", -24, 0, 400, 0));
}

TEST(SymbolText, DigitFaceIsOcrB)
{
    EXPECT_EQ(ResolveFontFamily(kSymbolDigitFace), "OCR B");
}

// The digits under EAN/UPC symbols come out exactly as drawing the text in the digit
// face would draw them, at the edges of the bitmap too.
TEST(SymbolText, DigitsMatchTheTextDrawnByTheDeviceContext)
{
    // Cell 37 puts the digits at y 18 and the centred group at y -12, which tests the rounding of
    // cell / 2 and -cell / 3. At x -3 the digits start left of the bitmap.
    for (int cell : {12, 24, 37}) {
        for (int x : {-3, 0, 5, 100}) {
            CMonoBitmap stamped(180, 2 * cell);
            CMonoBitmap expected = stamped.Clone();
            // The second group's x is 0 and its last field is true. The expected drawing centres
            // that group across the 180-dot width whatever the x.
            const DigitText groups[] = {{x, cell / 2, "0123456789"}, {0, -cell / 3, "42", true}};
            DrawSymbolDigits(stamped, groups, cell);

            CDC dc = CDC::FromMonoBitmap(expected);
            LOGFONT lf;
            lf.lfHeight = cell;
            lf.lfCharSet = 1;
            lf.lfFaceName = kSymbolDigitFace;
            CFont font;
            ASSERT_TRUE(font.CreateFontIndirect(lf));
            dc.SelectObject(font);
            // Transparent mode leaves the background bits alone, so only the glyphs' ink is added,
            // as the stamp adds ink to an existing bitmap.
            dc.SetBkMode(TRANSPARENT);
            dc.TextOut(x, cell / 2, "0123456789");
            dc.TextOut((180 - dc.GetTextExtent("42").cx) / 2, -cell / 3, "42");
            expected = dc.GetMonoBitmap();

            // Without this check, two bitmaps that both stayed blank would still compare equal.
            EXPECT_FALSE(test::InkBounds(stamped).IsRectEmpty());
            EXPECT_EQ(test::BitmapToText(stamped), test::BitmapToText(expected)) << "cell " << cell << " at " << x;
        }
    }
}

} // namespace
} // namespace glyph
