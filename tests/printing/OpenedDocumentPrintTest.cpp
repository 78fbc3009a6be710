// A document printed right after it was opened sends what it sends once every
// object was laid out and drawn: opening leaves symbol bitmaps to their first use.
#include "DriverTestDocument.h"

#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"
#include "printing/Printer.h"
#include "printing/PrnProcessor.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace glyph {
namespace {

std::string PrintOpened(CGMDoc& doc, int quantity)
{
    CLabelFormat& format = doc.GetLabelFormat();
    format.m_nQuantity = quantity;
    format.m_nCopies = 1;
    std::vector<std::uint8_t> bytes;
    CMemoryPrinter sink(bytes);
    CPrnProcessor* driver = doc.GetPrinterDriver();
    if (driver == nullptr || !driver->BeginPrint(true)) {
        ADD_FAILURE() << "the job does not start";
        return {};
    }
    driver->LoadSettings(false);
    driver->WriteJobHeader(sink);
    driver->PrintLabelRun(sink);
    driver->EndJob(sink);
    driver->EndPrint();
    return {bytes.begin(), bytes.end()};
}

TEST(OpenedDocumentPrint, PrintsAsTheDocumentLaidOutFirst)
{
    // Symbols the printer draws and symbols sent as graphics, with and without a
    // readable line, texts in a resident and in a system face, at two rotations.
    test::DriverDocument source(PL_ZPL, 203);
    source.doc.GetLabelFormat().m_sizeLabel = {10000, 6000};
    source.AddText(CRect(200, 200, 3000, 600), "Zebra Font A", 900, "Lot A-17");
    source.AddText(CRect(6000, 3000, 6400, 5500), "Arial", 1000, "Arial text", 1);
    source.AddSerialBarcode(SYM_CODE128, CRect(300, 1200, 4500, 1800), "000120");
    CDrawBarcode& ean = source.AddBarcode(SYM_EAN13, CRect(300, 1900, 3000, 2500), "590123412345");
    ean.m_nTextPosition = BCTEXT_BELOW;
    ean.m_strFaceName = "Arial";
    CDrawBarcode& code39 = source.AddBarcode(SYM_CODE39, CRect(3000, 200, 4800, 1000), "GM-42");
    code39.m_nRotation = 1;
    code39.m_nTextPosition = BCTEXT_ABOVE;
    code39.m_strFaceName = "Arial";
    source.AddBarcode(SYM_QRCODE, CRect(3500, 1900, 4800, 2900), "https://example.org/42");
    for (CDrawObj* object : source.doc.GetObjectList())
        object->OnPrinterChanged(&source.doc);

    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("glyph-opened-print-" + std::to_string(::getpid()) + ".gmd");
    ASSERT_TRUE(OnSaveDocument(source.doc, file.string()));

    CGMDoc lazy;
    ASSERT_TRUE(OnOpenDocument(lazy, file.string()));
    const std::string printedAtOnce = PrintOpened(lazy, 3);

    CGMDoc laidOut;
    ASSERT_TRUE(OnOpenDocument(laidOut, file.string()));
    std::vector<CRect> rects;
    for (CDrawObj* object : laidOut.GetObjectList()) {
        if (object->m_nKind == OBJKIND_BARCODE) {
            EXPECT_FALSE(static_cast<CDrawBarcode*>(object)->GetDisplayBitmap().IsEmpty());
        }
        rects.push_back(object->m_rect);
    }
    const std::string printedLaidOut = PrintOpened(laidOut, 3);
    std::remove(file.string().c_str());

    EXPECT_FALSE(printedAtOnce.empty());
    EXPECT_EQ(printedAtOnce, printedLaidOut);
    std::size_t i = 0;
    for (CDrawObj* object : lazy.GetObjectList())
        EXPECT_EQ(object->m_rect, rects.at(i++)) << "object " << i;
}

} // namespace
} // namespace glyph
