// Code 128 data with a character outside ASCII in a symbol the printer draws: no code
// set holds it, and the printer would read the code page's bytes as other characters.
// In every language that draws Code 128 itself the barcode is left off (the job
// reports it) and no byte of it reaches the stream; the object shows the barcode's
// warning marker. The same barcode with ASCII data goes out as before.
#include "DriverTestDocument.h"

#include "barcode/Symbology.h"
#include "objects/DrawBarcode.h"
#include "printing/PrnProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace glyph {
namespace {

struct LanguageRow {
    PRINTLANGUAGE language;
    const char* name;
};

const LanguageRow kLanguages[] = {
    {PL_ZPL, "ZPL"},   {PL_EPL, "EPL2"},  {PL_PPLB, "PPLB"}, {PL_DPL, "DPL"},   {PL_DPL4, "DPL 4"},
    {PL_DPL16, "DPL 16"}, {PL_BPLA, "BPLA"}, {PL_PPLA, "PPLA"}, {PL_TSPL, "TSPL"}, {PL_TSC, "TSC"},
    {PL_SATO, "SATO"}, {PL_FASA, "FASA"}, {PL_TEC, "TEC"},   {PL_EZPL, "EZPL"}, {PL_IPL, "IPL"},
    {PL_PPL, "PPL"},
};

bool HasByteOutsideAscii(const std::string& stream)
{
    return std::any_of(stream.begin(), stream.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

TEST(NativeCode128, DataOutsideAsciiIsLeftOffInEveryLanguage)
{
    for (const LanguageRow& row : kLanguages) {
        for (const bool ascii : {true, false}) {
            const std::string data = ascii ? "Cafe-12" : "Caf\xC3\xA9-12";
            SCOPED_TRACE(std::string(row.name) + (ascii ? " ASCII" : " outside ASCII"));
            test::DriverDocument job(row.language, 203);
            CDrawBarcode& barcode = job.AddBarcode(SYM_CODE128, CRect(300, 300, 4000, 1500), data);
            ASSERT_EQ(job.Driver().GetCapability(PRNCAP_NATIVE_SYMBOLOGY, barcode.GetPrinterSymbology()), 1);
            barcode.GetDisplayText();
            EXPECT_EQ(barcode.GetWarningIcon(), ascii ? -1 : BARCODE_WARNING_MARKER);

            const std::string stream = job.Print(1);
            EXPECT_EQ(barcode.m_nPrintForm, PRINTFORM_NATIVE);
            EXPECT_EQ(job.Driver().HasLeftOutFields(), !ascii);
            EXPECT_FALSE(HasByteOutsideAscii(stream));
            EXPECT_EQ(stream.find("afe-") != std::string::npos, ascii);
        }
    }
}

} // namespace
} // namespace glyph
