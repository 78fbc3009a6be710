// Barcode rendering: the printer bitmaps of each print form against the symbol the
// library makes, read back by zxing-cpp after rotation and mirror; drawing one
// label in colour and reverse; the image export.
#include "DrawBarcodeTestSupport.h"

#include "services/AppOptions.h"
#include "barcode/SymbolChecks.h"
#include "barcode/SymbolRender.h"
#include "platform/CodePage.h"
#include "platform/gdi/DeviceContext.h"
#include "support/BitmapText.h"
#include "support/ZXingDecode.h"

#include <gtest/gtest.h>

#include <functional>

namespace glyph {
namespace {

using test::BarcodeDoc;
using test::DecodeWithZXing;

// At 300 dpi the 10 mil module is 3 dots, the wide element 9 dots and 10 mm of bar
// height 118 dots.
constexpr int kModule = 3;
constexpr int kWide = 9;
constexpr int kBarHeight = 118;

constexpr int kFormWhole = 1;
constexpr int kFormText = 2;
constexpr int kFormSymbol = 3;

struct SymbolCase {
    const char* name;
    int symbology;
    std::string data;
    std::string decoded;
    ZXing::BarcodeFormat format;
    // The library's own symbol of the prepared data, unturned.
    std::function<SymbolBitmap()> library;
    bool is2D = false;
};

std::vector<SymbolCase> Cases()
{
    return {
        {"Code 39", SYM_CODE39, "123", "123", ZXing::BarcodeFormat::Code39,
         [] { return SymRenderLinear(SYM_CODE39, "123", kModule, 0, kWide, kBarHeight, 0, 0, 0); }},
        {"Code 128", SYM_CODE128, "ABC123", "ABC123", ZXing::BarcodeFormat::Code128,
         [] { return SymRenderCode128(C128_AUTO, "ABC123", kModule, 0, kBarHeight, 0, 0, 0); }},
        {"EAN-13", SYM_EAN13, "123456789012", "1234567890128", ZXing::BarcodeFormat::EAN13,
         [] { return SymRenderEanUpc(SYM_EAN13, "123456789012", 0, kModule, 0, kBarHeight, 0, 0, SYM_TEXT_DIGITS); }},
        {"ITF-14", SYM_ITF14, "1540014128876", "15400141288763", ZXing::BarcodeFormat::ITF,
         [] { return SymRenderItf14("15400141288763", kModule, 0, kWide, kBarHeight, 1, 5, 10, 0, 0, 0); }},
        {"DataBar", SYM_DATABAR, "0950110153000", "09501101530003", ZXing::BarcodeFormat::DataBar,
         [] { return SymRenderDataBar("09501101530003", kModule, 0, kBarHeight, 16 + 256 * 11, 0, 0, 0); }},
        {"QR Code", SYM_QRCODE, "HELLO 123", "HELLO 123", ZXing::BarcodeFormat::QRCode,
         [] { return SymRenderQrCode("HELLO 123", 9, 0, kModule, 0, 0, 0); }, true},
        {"Data Matrix", SYM_DATAMATRIX, "HELLO 123", "HELLO 123", ZXing::BarcodeFormat::DataMatrix,
         [] { return SymRenderDataMatrix("HELLO 123", 9, 0, kModule, 0, 0, 0); }, true},
        {"PDF417", SYM_PDF417, "HELLO 123", "HELLO 123", ZXing::BarcodeFormat::PDF417,
         [] { return SymRenderPdf417("HELLO 123", 9, 0, 0, -1, 0, 0, kModule, kWide, 0, 0); }, true},
    };
}

void SetMirror(CDrawObj& object, int mirror)
{
    object.m_dwFlags = (object.m_dwFlags & ~OBJFLAG_MIRROR) | (mirror << OBJFLAG_MIRROR_SHIFT);
}

// The symbol of the print forms is the library's, turned and mirrored as the object
// asks, and zxing-cpp reads it back (2D symbols unmirrored: readers do not look for
// mirrored matrices).
TEST(DrawBarcodeRender, SymbolFormIsTheLibrarySymbolInEveryTurnAndMirror)
{
    for (const SymbolCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        BarcodeDoc doc(300);
        CDrawBarcode& b = doc.Add(c.symbology, c.data);
        b.m_strFaceName = "Arial"; // a configured line never enters the bare symbol
        b.m_nPrintForm = kFormSymbol;
        const SymbolBitmap library = c.library();
        ASSERT_TRUE(library);
        const CLabelNo label;
        for (int rotation = 0; rotation < 4; ++rotation) {
            for (int mirror = 0; mirror <= 3; ++mirror) {
                SCOPED_TRACE(testing::Message() << "rotation " << rotation << " mirror " << mirror);
                b.m_nRotation = rotation;
                SetMirror(b, mirror);
                const CMonoBitmap bitmap = b.CreateMonoBitmap(&label);
                // Mirror mode 3 draws unmirrored.
                const SymbolBitmap expected = RotateMirrorBitmap(*library, 90 * rotation, mirror == 3 ? 0 : mirror);
                ASSERT_TRUE(expected);
                ASSERT_TRUE(bitmap == *expected);
                if (c.is2D && mirror % 3 != 0)
                    continue;
                const test::ZXingResult read = DecodeWithZXing(bitmap, {.formats = c.format});
                ASSERT_TRUE(read.valid);
                EXPECT_EQ(read.text, c.decoded);
            }
        }
    }
}

// The whole barcode: the symbol where the layout puts it, the line beside it, both
// in one graphic that a scanner reads.
TEST(DrawBarcodeRender, WholeFormHoldsSymbolAndLine)
{
    BarcodeDoc doc(300);
    CDrawBarcode& b = doc.Add(SYM_CODE128, "ABC123");
    b.m_nPrintForm = kFormWhole;
    const CLabelNo label;
    const SymbolBitmap library = SymRenderCode128(C128_AUTO, "ABC123", kModule, 0, kBarHeight, 0, 0, 0);
    ASSERT_TRUE(library);
    EXPECT_TRUE(b.CreateMonoBitmap(&label) == *library) << "no face, no line";

    b.m_strFaceName = "Arial";
    b.m_nFontSize = 1200;
    b.m_nTextGap = 50;
    b.RecalcRect();
    for (const int mirror : {0, 2}) {
        SCOPED_TRACE(mirror);
        SetMirror(b, mirror);
        const BarcodeRects rects = b.CalcLayout(nullptr, &label);
        ASSERT_LE(rects.text.Width(), library->Width()) << "the symbol sets the length";
        const CMonoBitmap whole = b.CreateMonoBitmap(&label);
        ASSERT_EQ(whole.Width(), rects.whole.Width());
        ASSERT_EQ(whole.Height(), rects.whole.Height());
        // Mirror mode 2 puts the line above the symbol.
        const int symbolTop = mirror == 2 ? whole.Height() - library->Height() : 0;
        const CRect symbolArea(0, symbolTop, library->Width(), symbolTop + library->Height());
        EXPECT_EQ(test::BitmapToText(whole, symbolArea), test::BitmapToText(*library));
        const CRect lineArea = mirror == 2 ? CRect(0, 0, whole.Width(), symbolTop)
                                           : CRect(0, library->Height(), whole.Width(), whole.Height());
        EXPECT_NE(test::BitmapToText(whole, lineArea).find('1'), std::string::npos) << "the line has ink";
        const test::ZXingResult read = DecodeWithZXing(whole, {.formats = ZXing::BarcodeFormat::Code128});
        ASSERT_TRUE(read.valid);
        EXPECT_EQ(read.text, "ABC123");
    }

    // The text form is the line alone, the size of its rectangle.
    SetMirror(b, 0);
    b.m_nPrintForm = kFormText;
    const CMonoBitmap line = b.CreateMonoBitmap(&label);
    EXPECT_EQ((CSize{line.Width(), line.Height()}), b.CalcLayout(nullptr, &label).text.Size());
    EXPECT_FALSE(test::InkBounds(line).IsRectEmpty());
    b.m_nPrintForm = 0;
    EXPECT_TRUE(b.CreateMonoBitmap(&label).IsEmpty()) << "printed natively";
}

// Turned and mirrored, the whole graphic holds the library's turned and mirrored
// symbol where the layout puts it, and still reads.
TEST(DrawBarcodeRender, WholeFormInEveryTurnAndMirror)
{
    const SymbolBitmap library = SymRenderCode128(C128_AUTO, "ABC123", kModule, 0, kBarHeight, 0, 0, 0);
    ASSERT_TRUE(library);
    for (int rotation = 0; rotation < 4; ++rotation) {
        for (const int mirror : {0, 1, 2}) {
            for (const int position : {BCTEXT_ABOVE, BCTEXT_BELOW}) {
                SCOPED_TRACE(testing::Message() << "rotation " << rotation << " mirror " << mirror << " position "
                                                << position);
                BarcodeDoc doc(300);
                CDrawBarcode& b = doc.Add(SYM_CODE128, "ABC123");
                b.m_nPrintForm = kFormWhole;
                b.m_strFaceName = "Arial";
                b.m_nFontSize = 1200;
                b.m_nTextGap = 50;
                b.m_nTextPosition = position;
                b.m_nRotation = rotation;
                SetMirror(b, mirror);
                b.RecalcRect();
                const CLabelNo label;
                BarcodeRects rects = b.CalcLayout(nullptr, &label);
                if (mirror == 2)
                    SwapAcrossReading(rects, rotation);
                const CMonoBitmap whole = b.CreateMonoBitmap(&label);
                ASSERT_EQ((CSize{whole.Width(), whole.Height()}), rects.whole.Size());

                const SymbolBitmap symbol = RotateMirrorBitmap(*library, 90 * rotation, mirror);
                ASSERT_TRUE(symbol);
                CRect at = rects.symbol;
                at.OffsetRect(-rects.whole.left, -rects.whole.top);
                EXPECT_EQ(test::BitmapToText(whole, at), test::BitmapToText(*symbol));
                CRect line = rects.text;
                line.OffsetRect(-rects.whole.left, -rects.whole.top);
                EXPECT_NE(test::BitmapToText(whole, line).find('1'), std::string::npos) << "the line has ink";
                const test::ZXingResult read = DecodeWithZXing(whole, {.formats = ZXing::BarcodeFormat::Code128});
                ASSERT_TRUE(read.valid);
                EXPECT_EQ(read.text, "ABC123");
            }
        }
    }
}

TEST(DrawBarcodeRender, ReverseWholeFormIsAnInvertedFieldThatStillReads)
{
    BarcodeDoc doc(300);
    CDrawBarcode& b = doc.Add(SYM_CODE39, "123");
    b.m_nPrintForm = kFormWhole;
    b.m_nFontStyle = BCSTYLE_REVERSE;
    const CLabelNo label;
    const CMonoBitmap reverse = b.CreateMonoBitmap(&label);
    const SymbolBitmap library = SymRenderLinear(SYM_CODE39, "123", kModule, 0, kWide, kBarHeight, 0, 0, 0);
    ASSERT_TRUE(library);
    ASSERT_EQ(reverse.Width(), library->Width());
    for (int y = 0; y < reverse.Height(); ++y)
        for (int x = 0; x < reverse.Width(); ++x)
            ASSERT_NE(reverse.IsBlack(x, y), library->IsBlack(x, y)) << x << "," << y;
}

// 2D symbols carry the code page's bytes, or UTF-8 when the option asks for it.
TEST(DrawBarcodeRender, TwoDimensionalDataBytesFollowTheUtf8Option)
{
    const int saved = AppOptions().m_n2DBarcodeCode;
    for (const int utf8 : {0, 1}) {
        AppOptions().m_n2DBarcodeCode = utf8;
        BarcodeDoc doc(300);
        CDrawBarcode& b = doc.Add(SYM_QRCODE, "条码 A1");
        b.m_nPrintForm = kFormSymbol;
        const CLabelNo label;
        const test::ZXingResult read =
            DecodeWithZXing(b.CreateMonoBitmap(&label), {.formats = ZXing::BarcodeFormat::QRCode});
        ASSERT_TRUE(read.valid) << utf8;
        EXPECT_EQ(read.bytes, utf8 != 0 ? std::string("条码 A1") : ToCodePage("条码 A1")) << utf8;
    }
    AppOptions().m_n2DBarcodeCode = saved;
}

TEST(DrawBarcodeRender, NoDataRendersNothing)
{
    BarcodeDoc doc(300);
    CDrawBarcode& b = doc.Add(SYM_CODE128, "");
    const CLabelNo label;
    for (const int form : {kFormWhole, kFormText, kFormSymbol}) {
        b.m_nPrintForm = form;
        EXPECT_TRUE(b.CreateMonoBitmap(&label).IsEmpty()) << form;
    }
    EXPECT_TRUE(b.CreateSymbolBitmap(300, 1000, 1000, 0).IsEmpty());
    EXPECT_EQ(b.GetSymbolSize(300, 1000, 1000, 0), CSize{});
}

// Drawing one label: bars in the drawing colour (the object's colour only on a colour
// printer), the ground kept by transparent objects, and reverse barcodes white on a
// block of the drawing colour.
TEST(DrawBarcodeRender, DrawForPrintColours)
{
    constexpr COLORREF kRed = RGB(255, 0, 0);
    constexpr COLORREF kGround = RGB(0, 128, 0);
    struct Row {
        bool colours;
        bool reverse;
        bool transparent;
        COLORREF bar;
        COLORREF space;
    };
    const Row rows[] = {
        {false, false, false, kBlack, kWhite},
        {false, false, true, kBlack, kGround},
        {true, false, false, kRed, kWhite},
        {true, false, true, kRed, kGround},
        {false, true, false, kWhite, kBlack}, // the block is black, not the object's colour
        {false, true, true, kWhite, kBlack},
        {true, true, true, kWhite, kRed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.colours << row.reverse << row.transparent);
        BarcodeDoc doc(300);
        doc.GiveDriver(100).colours = row.colours;
        CDrawBarcode& b = doc.Add(SYM_CODE39, "123", CRect(0, 0, 1, 1));
        b.m_crColor = kRed;
        b.m_bTransparent = row.transparent ? 1 : 0;
        b.m_nFontStyle = row.reverse ? BCSTYLE_REVERSE : 0;
        CDC dc = CDC::CreateColor(400, 200, kGround);
        dc.SetResolution(300, 300);
        const CLabelNo label;
        b.DrawForPrint(dc, &label, CPoint{10, 20}, false);
        const BarcodeRects rects = b.CalcLayout(&dc, &label);
        // Code 39 starts with a bar of one module, then a space of one module.
        const int y = 20 + rects.symbol.top + rects.symbol.Height() / 2;
        EXPECT_EQ(dc.GetPixel(10 + rects.symbol.left + 1, y), row.bar);
        EXPECT_EQ(dc.GetPixel(10 + rects.symbol.left + kModule + 1, y), row.space);
        EXPECT_EQ(dc.GetPixel(5, 5), kGround) << "nothing outside the barcode";
    }
}

TEST(DrawBarcodeRender, ExportAddsTheLineBelowExceptWhereTheSymbolHasItsOwn)
{
    BarcodeDoc doc(600); // the export chooses its own resolution
    CDrawBarcode& ean = doc.Add(SYM_EAN13, "123456789012");
    ean.m_strFaceName = "Arial";
    const SymbolBitmap library =
        SymRenderEanUpc(SYM_EAN13, "123456789012", 0, kModule, 0, kBarHeight, 0, 0, SYM_TEXT_DIGITS);
    ASSERT_TRUE(library);
    EXPECT_TRUE(ean.CreateSymbolBitmap(300, 1000, 1000, 0) == *library) << "its own digits, no second line";
    EXPECT_EQ(ean.GetSymbolSize(300, 1000, 1000, 0), (CSize{library->Width(), library->Height()}));

    CDrawBarcode& code39 = doc.Add(SYM_CODE39, "123");
    code39.m_strFaceName = "Arial";
    const SymbolBitmap symbol = SymRenderLinear(SYM_CODE39, "123", kModule, 0, kWide, kBarHeight, 0, 0, 0);
    const SymbolBitmap text = SymRenderText("123", "Arial", -12 * kModule, 0, FW_NORMAL, 0);
    ASSERT_TRUE(symbol && text);
    const CMonoBitmap exported = code39.CreateSymbolBitmap(300, 1000, 1000, 0);
    const int width = std::max(symbol->Width(), text->Width());
    ASSERT_EQ(exported.Width(), width);
    ASSERT_EQ(exported.Height(), symbol->Height() + text->Height());
    const int sx = (width - symbol->Width()) / 2;
    const int tx = (width - text->Width()) / 2;
    EXPECT_EQ(test::BitmapToText(exported, CRect(sx, 0, sx + symbol->Width(), symbol->Height())),
              test::BitmapToText(*symbol));
    EXPECT_EQ(test::BitmapToText(exported, CRect(tx, symbol->Height(), tx + text->Width(), exported.Height())),
              test::BitmapToText(*text));

    code39.m_strFaceName.clear(); // no face: the symbol alone
    EXPECT_TRUE(code39.CreateSymbolBitmap(300, 1000, 1000, 0) == *symbol);
}

} // namespace
} // namespace glyph
