// ZPL II streams judged by an outside renderer and zxing-cpp.
#include "ZplRenderJudge.h"

#include "ZplTestSupport.h"

#include "barcode/Symbology.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawLine.h"
#include "platform/CodePage.h"
#include "printing/languages/ZplFormat.h"
#include "services/AppOptions.h"
#include "support/BitmapText.h"
#include "support/ZXingDecode.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>

namespace glyph {
namespace {

// A graphic with every feature of the compression: long runs, repeated rows, rows
// ending in zeros and in ones, and a width that is not a multiple of 8.
CMonoBitmap SampleGraphic()
{
    CMonoBitmap bitmap(203, 60);
    for (int y = 0; y < 60; ++y) {
        if (y < 10)
            bitmap.FillRow(y, 0, 203);          // all ink: a row of "!"
        else if (y < 20)
            bitmap.FillRow(y, 150, 203);        // ends in ink
        else if (y < 40)
            bitmap.FillRow(y, (y * 7) % 100, 120 + y); // differs row by row, ends in paper
        else if (y % 2 == 0)
            bitmap.FillRow(y, 3, 9);            // short runs
    }
    return bitmap;
}

TEST(ZplRender, ACompressedGraphicRendersAsItsPlainForm)
{
    const CMonoBitmap graphic = SampleGraphic();
    auto stream = [&](bool compress) {
        return "~DGGRAPHIC1," + ZplGraphicText(graphic, compress) + "^XA\x0F^FO16,8^XGGRAPHIC1^PQ1\n^XZ";
    };
    const test::ZplRendering plain = test::RenderZpl(stream(false), 30, 10, 203);
    const test::ZplRendering compressed = test::RenderZpl(stream(true), 30, 10, 203);
    ASSERT_TRUE(plain.ok) << plain.error;
    ASSERT_TRUE(compressed.ok) << compressed.error;
    ASSERT_EQ(plain.labels.size(), 1U);
    ASSERT_EQ(compressed.labels.size(), 1U);
    EXPECT_EQ(test::BitmapToText(compressed.labels[0]), test::BitmapToText(plain.labels[0]));
    const CRect placed(16, 8, 16 + graphic.Width(), 8 + graphic.Height());
    EXPECT_EQ(test::BitmapToText(plain.labels[0], placed), test::BitmapToText(graphic));
    CRect ink = test::InkBounds(graphic);
    ink.OffsetRect(placed.left, placed.top);
    EXPECT_EQ(test::InkBounds(plain.labels[0]), ink) << "nothing drawn beside the graphic";
}


// The labels of a job of a 50 x 30 mm document as the renderer draws them.
std::vector<CMonoBitmap> Rendered(const std::string& stream)
{
    test::ZplRendering r = test::RenderZpl(stream, 50, 30, test::ZplDocument::kDpi);
    EXPECT_TRUE(r.ok) << r.error;
    return std::move(r.labels);
}

test::ZXingResult DecodeFirst(const std::string& stream)
{
    const std::vector<CMonoBitmap> labels = Rendered(stream);
    if (labels.empty())
        return {};
    return test::DecodeWithZXing(labels.front());
}

struct NativeCase {
    const char* name;
    int symbology;
    const char* value;
    std::function<void(CDrawBarcode&)> setUp;
};

// Prints each case as a job of its own and renders all label formats at once.
std::vector<CMonoBitmap> RenderCases(std::span<const NativeCase> cases, std::vector<test::ZXingResult>* library)
{
    std::string streams;
    for (const NativeCase& c : cases) {
        test::ZplDocument job;
        CDrawBarcode& barcode = job.AddBarcode(c.symbology, CRect(300, 300, 4700, 2200), c.value);
        if (c.setUp)
            c.setUp(barcode);
        const std::string stream = job.Print(1);
        EXPECT_NE(stream.find("^FO"), std::string::npos) << c.name;
        EXPECT_EQ(stream.find("~DG"), std::string::npos) << c.name << ": printed natively";
        streams += stream;
        if (library != nullptr) {
            CLabelNo first;
            library->push_back(test::DecodeWithZXing(barcode.EncodeBitmap(barcode.GetPrintText(&first), 0, 0, -1, -1)));
        }
    }
    std::vector<CMonoBitmap> labels = Rendered(streams);
    EXPECT_EQ(labels.size(), std::size(cases)) << "one picture per case";
    return labels;
}

void SetGs1(CDrawBarcode& b) { b.m_bGS1 = 1; }

TEST(ZplRender, NativeBarcodesReadAsTheLibrarysSymbol)
{
    const NativeCase cases[] = {
        {"Code 128", SYM_CODE128, "AB12cd", nullptr},
        {"Code 128 in set C, then B", SYM_CODE128, "1234AB", nullptr},
        {"Code 128 with data the format must not read", SYM_CODE128, "a>b_c~d^ef", nullptr},
        {"Code 39, lower case sent upper", SYM_CODE39, "abc-12", nullptr},
        {"Interleaved 2 of 5", SYM_ITF25, "123456", nullptr},
        {"EAN-13", SYM_EAN13, "5901234123457", nullptr},
        {"GS1-128, an even element before another", SYM_CODE128, "0109501101020917^110AB12",
         [](CDrawBarcode& b) {
             SetGs1(b);
             b.m_nModuleWidth = 500; // one dot: the symbol fits the label
             b.OnPrinterChanged(b.m_pDocument);
         }},
    };
    std::vector<test::ZXingResult> library;
    const std::vector<CMonoBitmap> labels = RenderCases(cases, &library);
    for (std::size_t i = 0; i < std::min(labels.size(), std::size(cases)); ++i) {
        const test::ZXingResult printed = test::DecodeWithZXing(labels[i]);
        ASSERT_TRUE(library[i].valid) << cases[i].name;
        EXPECT_TRUE(printed.valid) << cases[i].name;
        EXPECT_EQ(printed.text, library[i].text) << cases[i].name;
        EXPECT_EQ(printed.symbologyIdentifier, library[i].symbologyIdentifier) << cases[i].name;
    }
    EXPECT_EQ(library.back().symbologyIdentifier, "]C1");
    EXPECT_EQ(library.back().text, "0109501101020917\x1d" "10AB12");
}

TEST(ZplRender, APrinterSerialReadsAsItsFirstValue)
{
    test::ZplDocument job;
    job.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4700, 2200), "0041");
    const std::string stream = job.Print(3);
    ASSERT_NE(stream.find("^SN"), std::string::npos);
    EXPECT_EQ(DecodeFirst(stream).text, "0041");
}

TEST(ZplRender, ADownloadedQrCodeCarriesItsUtf8Bytes)
{
    const int saved = AppOptions().m_n2DBarcodeCode;
    for (const int utf8 : {1, 0}) {
        AppOptions().m_n2DBarcodeCode = utf8;
        test::ZplDocument job;
        job.AddBarcode(SYM_QRCODE, CRect(300, 300, 2700, 2700), "Grüße 中文");
        const std::string stream = job.Print(1);
        ASSERT_NE(stream.find("~DG"), std::string::npos) << "QR Code prints as a graphic";
        const test::ZXingResult printed = DecodeFirst(stream);
        EXPECT_TRUE(printed.valid);
        EXPECT_EQ(printed.bytes, utf8 != 0 ? std::string("Grüße 中文") : ToCodePage("Grüße 中文")) << utf8;
    }
    AppOptions().m_n2DBarcodeCode = saved;
}

TEST(ZplRender, BoxesAndLinesPutInkWhereExpected)
{
    test::ZplDocument job;
    job.AddBox(CRect(100, 100, 4900, 2900), 50);
    job.AddLine(CRect(500, 1500, 4500, 1500), LINEDIR_HORIZONTAL, 40);
    job.AddLine(CRect(2500, 300, 2500, 2700), LINEDIR_VERTICAL, 30);
    const std::vector<CMonoBitmap> labels = Rendered(job.Print(1));
    ASSERT_EQ(labels.size(), 1U);
    const CMonoBitmap& label = labels.front();
    // Box (8,8)-(392,232) with a 4-dot border; lines 3 and 2 dots thick.
    EXPECT_EQ(test::InkBounds(label), CRect(8, 8, 392, 232));
    struct Probe {
        int x, y;
        bool ink;
        const char* where;
    };
    const Probe probes[] = {
        {9, 100, true, "left border"},     {13, 100, false, "inside the border"}, {390, 230, true, "bottom right"},
        {100, 121, true, "horizontal line"}, {100, 124, false, "below it"},         {201, 60, true, "vertical line"},
        {203, 60, false, "right of it"},   {100, 60, false, "open paper"},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(label.IsBlack(p.x, p.y), p.ink) << p.where;
}

// What the renderer cannot draw: these fail on its side, not ours (the streams
// follow the language's invocation table). Each test holds the gap, so that a
// renderer that closes it shows up here.
TEST(ZplRenderGaps, NoBarsForCode93CodabarUpcAEan8AndUpcE)
{
    const NativeCase cases[] = {
        {"Code 93", SYM_CODE93, "ABC123", nullptr}, {"Codabar", SYM_CODABAR, "A1234A", nullptr},
        {"UPC-A", SYM_UPCA, "03600029145", nullptr}, {"EAN-8", SYM_EAN8, "9638507", nullptr},
        {"UPC-E", SYM_UPCE, "0123456", nullptr},
    };
    for (const CMonoBitmap& label : RenderCases(cases, nullptr))
        EXPECT_FALSE(test::DecodeWithZXing(label).valid) << "the renderer draws bars now";
}

TEST(ZplRenderGaps, Code128AfterSubsetB)
{
    // ">5" (code C) after subset B reads as FNC4 there, and a lone character after
    // the last invocation is lost. Both appear in GS1-128 data in code set C whose odd
    // element ends in subset B before the next element returns to C.
    const NativeCase cases[] = {
        {"lone character", SYM_CODE128, "1234A", nullptr},
        {"code C after subset B", SYM_CODE128, "ABC1234", nullptr},
        {"GS1-128 in set C, an odd element before another", SYM_CODE128, "10123^117261231",
         [](CDrawBarcode& b) {
             SetGs1(b);
             b.m_nCode128Set = 3;
         }},
    };
    const char* stated[] = {"1234A", "ABC1234", "10123\03517261231"}; // \035: the group separator
    const std::vector<CMonoBitmap> labels = RenderCases(cases, nullptr);
    for (std::size_t i = 0; i < labels.size(); ++i)
        EXPECT_NE(test::DecodeWithZXing(labels[i]).text, stated[i]) << cases[i].name << ": the renderer reads it now";
}

} // namespace
} // namespace glyph
