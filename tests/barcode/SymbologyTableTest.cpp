/*
 * Checks the symbology table. The name list must keep its display order and end marker. There is
 * one row per id from 1 to 24, and only the linear ids have a linear entry. Each measure function
 * must report the exact size its render entry draws at each quarter turn, mirrored or not.
 * Rendering through a row must give the same bitmap as calling the entry directly.
 */
#include "barcode/LinearCodec.h"
#include "barcode/SymbolRender.h"
#include "barcode/SymbologyTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glyph {
namespace {

TEST(SymbologyNames, ListsTheChoosableSymbologiesInOrder)
{
    // The list is not in id order: 23 and 24 follow 4, and ids 14 to 18 are left out.
    const std::vector<int> ids = {1, 2, 3, 4, 23, 24, 5, 6, 7, 8, 9, 10, 11, 12, 13, 19, 20, 21, 22};
    std::vector<int> listed;
    const SYMBOLOGYNAME* row = SymbologyNames;
    // The list ends at the row whose id is -1, and that row is not collected.
    for (; row->id != -1; ++row)
        listed.push_back(row->id);
    EXPECT_EQ(listed, ids);
    // Index 5 is the sixth id listed, 24, and index 18 is the last one, 22.
    EXPECT_STREQ(SymbologyNames[5].englishName, "GS1 DataBar(RSS)");
    EXPECT_STREQ(SymbologyNames[5].chineseName, "RSS 条码");
    EXPECT_STREQ(SymbologyNames[18].englishName, "Chinese-Sensible Code");
    EXPECT_STREQ(SymbologyNames[18].chineseName, "汉信码");
    EXPECT_STREQ(SymbologyNames[4].chineseName, "ITF 14");
    // Ids 14 to 18 still have table rows, as the next test checks, but they have no name row,
    // which is why the list skips them.
    for (int id = 14; id <= 18; ++id)
        EXPECT_EQ(FindSymbology(id)->name, nullptr) << id;
    EXPECT_STREQ(FindSymbology(SYM_MATRIX25)->name->englishName, "Matrix 25");
}

TEST(SymbologyTable, HoldsOneRowPerId)
{
    for (int id = 1; id <= 24; ++id) {
        const SymbologyEntry* entry = FindSymbology(id);
        ASSERT_NE(entry, nullptr) << id;
        EXPECT_EQ(entry->id, id);
        // Ids 10, 11 and 20 to 24 are the ones without a linear entry.
        const bool linear = (id >= 1 && id <= 9) || (id >= 12 && id <= 19);
        EXPECT_EQ(entry->linear != nullptr, linear) << id;
    }
    // Id 25 has no row, so rendering it through the table gives an empty result rather than a
    // symbol.
    for (int id : {0, -1, 25, 100})
        EXPECT_EQ(FindSymbology(id), nullptr) << id;
    EXPECT_FALSE(RenderSymbol(25, SymbolRequest{}));
}

SymbolRequest Request(const char* data, int narrow, int wide, int height)
{
    SymbolRequest r;
    r.data = data;
    // The length is counted up to the terminating NUL, so data must be a C string.
    r.length = static_cast<int>(std::char_traits<char>::length(data));
    r.narrow = narrow;
    r.wide = wide;
    r.height = height;
    return r;
}

// One good request per symbology the table renders.
std::vector<std::pair<int, SymbolRequest>> GoodRequests()
{
    std::vector<std::pair<int, SymbolRequest>> requests = {
        {SYM_CODE39, Request("GLYPH", 2, 5, 40)},
        {SYM_CODE128, Request("Glyph 1234", 2, 0, 40)},
        {SYM_EAN13, Request("590123412345", 2, 0, 40)},
        {SYM_ITF25, Request("123456", 2, 5, 40)},
        {SYM_CODE93, Request("GLYPH", 2, 0, 40)},
        {SYM_UPCA, Request("03600029145", 2, 0, 40)},
        {SYM_EAN8, Request("9638507", 2, 0, 40)},
        {SYM_UPCE, Request("0123456", 2, 0, 40)},
        {SYM_CODABAR, Request("A123B", 2, 5, 40)},
        {SYM_PDF417, Request("PDF417 data", 2, 0, 6)},
        {SYM_QRCODE, Request("QR data", 3, 0, 0)},
        {SYM_CODE25, Request("123", 2, 5, 40)},
        {SYM_MATRIX25, Request("123", 2, 5, 40)},
        {SYM_CODE39_FULL, Request("Glyph", 2, 5, 40)},
        {SYM_EAN128, Request("1234AB", 2, 0, 40)},
        {SYM_CODE128_ANNOTATED, Request("^BAB", 2, 0, 40)},
        {SYM_ADDON2, Request("12", 2, 0, 40)},
        {SYM_ADDON5, Request("12345", 2, 0, 40)},
        {SYM_CHINAPOST, Request("123", 2, 5, 40)},
        {SYM_DATAMATRIX, Request("Data Matrix", 3, 0, 0)},
        {SYM_MAXICODE, Request("Maxicode", 1, 0, 0)},
        {SYM_HANXIN, Request("Han Xin 12345", 2, 0, 0)},
        {SYM_ITF14, Request("15400141288763", 2, 5, 40)},
        {SYM_DATABAR, Request("0950110153000", 2, 0, 40)},
    };
    // These lines address the vector by position, so reordering the list above means updating the
    // indices. Index 2 is EAN-13, 6 is EAN-8, 9 is PDF417, 21 is Han Xin and 22 is ITF 14.
    requests[2].second.flags = SYM_TEXT_DIGITS;
    requests[6].second.flags = SYM_TEXT_DIGITS;
    requests[9].second.level = -1;
    requests[21].second.level = 1;
    requests[22].second.bearerKind = 1;
    requests[22].second.bearerWidth = 2;
    requests[22].second.bearerQuiet = 10;
    return requests;
}

// Each measuring twin reports the size its render entry gives with mirror 0, and
// every entry refuses a rotation of 45 degrees.
TEST(SymbologyTable, MeasuringTwinsMatchRenderedSizes)
{
    // Each request is a copy, so the rotation and mirror set below stay within this id's pass.
    for (auto [id, request] : GoodRequests()) {
        const SymbologyEntry* entry = FindSymbology(id);
        if (entry->render == nullptr)
            continue; // not drawn by this build of the library
        for (int rotation : {0, 90, 180, 270}) {
            request.rotation = rotation;
            request.mirror = 0;
            const SymbolBitmap symbol = RenderSymbol(id, request);
            ASSERT_TRUE(symbol) << id << " at " << rotation;
            CSize size;
            // MeasureSymbol returns 1 when it can size the request.
            EXPECT_EQ(MeasureSymbol(&size, id, request), 1) << id;
            EXPECT_EQ(size, (CSize{symbol->Width(), symbol->Height()})) << id << " at " << rotation;
            request.mirror = 1;
            const SymbolBitmap mirrored = RenderSymbol(id, request);
            ASSERT_TRUE(mirrored) << id;
            // A mirror flips the symbol within the same bounds, so it must not change the size
            // that was measured.
            EXPECT_EQ((CSize{mirrored->Width(), mirrored->Height()}), size) << id << " mirrored at " << rotation;
        }
        request.rotation = 45;
        request.mirror = 0;
        EXPECT_FALSE(RenderSymbol(id, request)) << id;
        // Starting from 1 x 1 shows that a refused measure clears the size to zero rather than
        // leaving it untouched.
        CSize size{1, 1};
        EXPECT_EQ(MeasureSymbol(&size, id, request), 0) << id;
        EXPECT_EQ(size, CSize{}) << id;
    }
}

TEST(SymbologyTable, RowsCallTheirEntries)
{
    SymbolRequest request = Request("59012341234512", 1, 0, 30);
    request.addOn = 1;
    const SymbolBitmap viaTable = RenderSymbol(SYM_EAN13, request);
    // Equal bitmaps show that the table row forwards the request to the EAN/UPC entry just as this
    // direct call does.
    const SymbolBitmap direct = SymRenderEanUpc(SYM_EAN13, "59012341234512", 1, 1, 0, 30, 0, 0, 0);
    ASSERT_TRUE(viaTable && direct);
    EXPECT_EQ(*viaTable, *direct);

    request = Request("1234^1AB", 1, 0, 30);
    // In the automatic GS1 mode, a Code 128 request must come out as the annotated entry draws the
    // same data written with explicit control sequences.
    request.code128Mode = GS1_128_AUTO;
    const SymbolBitmap gs1 = RenderSymbol(SYM_CODE128, request);
    const SymbolBitmap annotated = SymRenderLinear(SYM_CODE128_ANNOTATED, "^C^11234^1^BAB", 1, 0, 0, 30, 0, 0, 0);
    ASSERT_TRUE(gs1 && annotated);
    EXPECT_EQ(*gs1, *annotated);
}

} // namespace
} // namespace glyph
