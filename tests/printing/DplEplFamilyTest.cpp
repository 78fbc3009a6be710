// What every DPL and EPL2 family language must do alike: every stream parses and
// orders exactly the job's labels over a grid of modes, quantities, copies and
// columns; data with the languages' frame bytes stays in its field; graphics read
// back from the stream equal the object's bitmap and decode.
#include "DplEplTestSupport.h"

#include "barcode/Symbology.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawLine.h"
#include "objects/DrawText.h"
#include "printing/PrinterDriverRegistry.h"
#include "printing/PrnProcessor.h"
#include "support/ZXingDecode.h"

#include <gtest/gtest.h>

#include <functional>

#include <vector>

namespace glyph {
namespace {

using test::DriverDocument;
using test::FamilyLanguage;

std::vector<FamilyLanguage> AllLanguages()
{
    std::vector<FamilyLanguage> all(std::begin(test::kDplFamily), std::end(test::kDplFamily));
    all.insert(all.end(), std::begin(test::kDplModels), std::end(test::kDplModels));
    all.insert(all.end(), std::begin(test::kEplFamily), std::end(test::kEplFamily));
    return all;
}

CDrawText& AddSerialText(DriverDocument& job, CRect rect, const char* face, std::string_view start, int mode)
{
    auto* text = static_cast<CDrawText*>(job.doc.AddObject(std::make_unique<CDrawText>(rect)));
    text->m_strFaceName = face;
    text->m_nFontSize = 900;
    text->m_nTextMode = mode;
    CVariable* serial = job.doc.AddVariable(std::make_unique<CVariable>(VARKIND_SERIAL));
    serial->m_strValue = std::string(start);
    text->AddVariable(serial);
    text->OnPrinterChanged(&job.doc);
    return *text;
}

std::vector<FamilyLanguage> GoldenLanguages()
{
    std::vector<FamilyLanguage> all(std::begin(test::kDplFamily), std::end(test::kDplFamily));
    all.insert(all.end(), std::begin(test::kEplFamily), std::end(test::kEplFamily));
    return all;
}

// ---- golden streams

struct GoldenDocument {
    const char* name;
    std::function<void(DriverDocument&, const FamilyLanguage&)> build;
    int quantity;
    int copies;
    int columns;
};

const GoldenDocument kGoldenDocuments[] = {
    {"text_resident_and_scalable",
     [](DriverDocument& job, const FamilyLanguage& l) {
         job.AddText(CRect(200, 200, 3000, 800), l.font, 900, "Font 1");
         if (l.scalable != nullptr)
             job.AddText(CRect(3600, 200, 4700, 2800), l.scalable, 2400, "S24", 1);
         else
             job.AddText(CRect(3600, 200, 4700, 2800), l.font, 1800, "Turned", 1);
         CDrawText& reverse = job.AddText(CRect(200, 2300, 3000, 2800), l.font, 900, "Reverse");
         reverse.m_nFontStyle = FONTSTYLE_REVERSE;
     },
     2, 1, 1},
    {"code128_printer_serial",
     [](DriverDocument& job, const FamilyLanguage&) {
         CDrawBarcode& b = job.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4000, 1800), "0001");
         b.m_bTransparent = 0;
     },
     5, 1, 1},
    {"ean13_and_upce",
     [](DriverDocument& job, const FamilyLanguage&) {
         job.AddBarcode(SYM_EAN13, CRect(300, 300, 4000, 1400), "5901234123457");
         job.AddBarcode(SYM_UPCE, CRect(300, 1600, 3000, 2800), "01234565");
     },
     1, 1, 1},
    {"box_line_graphic",
     [](DriverDocument& job, const FamilyLanguage&) {
         job.AddBox(CRect(100, 100, 4900, 2900), 50);
         job.AddLine(CRect(500, 1500, 4500, 1500), LINEDIR_HORIZONTAL, 40);
         job.AddBarcode(SYM_QRCODE, CRect(3000, 300, 4500, 1400), "QR");
     },
     1, 1, 1},
    {"two_columns_copies",
     [](DriverDocument& job, const FamilyLanguage& l) { job.AddText(CRect(200, 200, 3000, 800), l.font, 900, "Col"); },
     3, 2, 2},
};

TEST(DplEplGolden, SmallDocumentsPerLanguage)
{
    for (const FamilyLanguage& language : GoldenLanguages()) {
        for (const GoldenDocument& d : kGoldenDocuments) {
            SCOPED_TRACE(std::string(language.name) + " " + d.name);
            DriverDocument job(language.id, test::kFamilyDpi, d.columns);
            d.build(job, language);
            const std::string stream = job.Print(d.quantity, d.copies);
            test::ExpectGoldenStream(language.golden, d.name, stream);
            const test::ParsedStream parsed = test::ParseFor(language, stream);
            ASSERT_TRUE(parsed.ok()) << language.name << ' ' << d.name << ": " << parsed.error;
            EXPECT_EQ(parsed.Labels(test::FixturePitch(language)), job.totalLabels) << language.name << ' ' << d.name;
        }
    }
}

TEST(DplEplFamily, EachLanguageHasItsDriver)
{
    InstallPrinterDrivers();
    for (const FamilyLanguage& language : AllLanguages())
        EXPECT_TRUE(HasPrinterDriver(language.id)) << language.name;
}

// Layout modes: fixed objects, a serial the printer counts, labels made one by one.
enum class Content { fixed, counted, perLabel };

TEST(DplEplFamily, EveryStreamParsesAndOrdersTheJobsLabels)
{
    for (const FamilyLanguage& language : AllLanguages()) {
        for (const Content content : {Content::fixed, Content::counted, Content::perLabel}) {
            for (const int columns : {1, 2}) {
                for (const auto& [quantity, copies] : {std::pair{1, 1}, {7, 1}, {3, 3}, {5, 2}}) {
                    DriverDocument job(language.id, test::kFamilyDpi, columns);
                    job.AddBox(CRect(100, 100, 4900, 2900), 30);
                    if (content == Content::counted)
                        job.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4000, 1500), "0001");
                    if (content == Content::perLabel)
                        AddSerialText(job, CRect(300, 1800, 4000, 2600), language.font, "0001", TEXTMODE_MULTILINE);
                    const std::string stream = job.Print(quantity, copies);
                    const test::ParsedStream parsed = test::ParseFor(language, stream);
                    const std::string where = std::string(language.name) + " content " +
                                              std::to_string(static_cast<int>(content)) + " columns " +
                                              std::to_string(columns) + " quantity " + std::to_string(quantity) +
                                              " copies " + std::to_string(copies);
                    ASSERT_TRUE(parsed.ok()) << where << ": " << parsed.error;
                    EXPECT_EQ(parsed.Labels(test::FixturePitch(language)), job.totalLabels) << where;
                }
            }
        }
    }
}

// ---- field data with the languages' frame bytes

// The data characters of DPL Code 128 data: the start letter dropped, "&&" a data
// "&", any other "&" escape a function or code-set character.
std::string DplCode128Characters(std::string_view data)
{
    std::string plain;
    for (std::size_t i = 1; i < data.size(); ++i) {
        if (data[i] == '&' && i + 1 < data.size()) {
            if (data[++i] == '&')
                plain += '&';
            continue;
        }
        plain += data[i];
    }
    return plain;
}

struct DataCase {
    const char* data;
    const char* textReadsBack; // a text field shows a line end as a space
    bool barcodeLeftOff;       // a barcode cannot: it is left off and the job fails
};

constexpr DataCase kDataCases[] = {
    {"12\"3", "12\"3", false},
    {"a\\b\\", "a\\b\\", false},
    {"x\\\"y", "x\\\"y", false},
    {"x\rE\r", "x E ", true},
    {"L1\nL2", "L1 L2", true},
    {"a\x02L\x01" "D", "a\x02L\x01" "D", false},
    {"A^^B", "A^^B", false},
};

TEST(DplEplFamily, DataWithFrameBytesStaysInItsField)
{
    for (const FamilyLanguage& language : AllLanguages()) {
        for (const DataCase& c : kDataCases) {
            std::string expected = c.textReadsBack;
            if (language.dpl) // STX and SOH start commands anywhere in DPL
                std::replace_if(expected.begin(), expected.end(), [](char b) { return b == '\x02' || b == '\x01'; }, ' ');
            const bool leftOff = c.barcodeLeftOff || (language.dpl && std::string_view(c.data).find('\x02') != std::string_view::npos);
            DriverDocument job(language.id, test::kFamilyDpi);
            job.AddText(CRect(200, 200, 4000, 800), language.font, 900, c.data);
            job.AddBarcode(SYM_CODE128, CRect(300, 1200, 4500, 2500), c.data);
            job.AddBox(CRect(100, 100, 4900, 2900), 30);
            const std::string stream = job.Print(2);
            const test::ParsedStream parsed = test::ParseFor(language, stream);
            const std::string where = std::string(language.name) + " data \"" + c.data + "\"";
            ASSERT_TRUE(parsed.ok()) << where << ": " << parsed.error;
            EXPECT_EQ(parsed.Labels(0), job.totalLabels) << where;
            const std::vector<std::string> data = parsed.Data();
            ASSERT_FALSE(data.empty()) << where;
            EXPECT_EQ(data[0], expected) << where << ": the text reads back";
            EXPECT_EQ(job.Driver().HasLeftOutFields(), leftOff) << where;
            if (!leftOff) {
                ASSERT_GE(data.size(), 2u) << where;
                EXPECT_EQ(language.dpl ? DplCode128Characters(data[1]) : data[1], c.data)
                    << where << ": the barcode data reads back";
            }
        }
    }
}

// ---- graphics

TEST(DplEplFamily, GraphicsReadBackPixelForPixelAndDecode)
{
    for (const FamilyLanguage& language : AllLanguages()) {
        DriverDocument job(language.id, test::kFamilyDpi);
        CDrawBarcode& qr = job.AddBarcode(SYM_QRCODE, CRect(300, 300, 2300, 2300), "GRAPHIC DATA");
        CDrawBarcode& matrix = job.AddBarcode(SYM_DATAMATRIX, CRect(2400, 300, 4900, 2800), "Ab1");
        const std::string stream = job.Print(1);
        const test::ParsedStream parsed = test::ParseFor(language, stream);
        ASSERT_TRUE(parsed.ok()) << language.name << ": " << parsed.error;
        ASSERT_EQ(parsed.images.size(), 2u) << language.name;
        const bool bmp = language.id == PL_BPLA;
        std::vector<std::string> decoded;
        for (const auto& [name, read] : test::ReadBackImages(parsed, bmp)) {
            ASSERT_FALSE(read.IsEmpty()) << language.name << ' ' << name;
            bool matches = false;
            for (CDrawBarcode* object : {&qr, &matrix}) {
                const CMonoBitmap original = object->CreateMonoBitmap(nullptr);
                matches = matches || read == original;
            }
            EXPECT_TRUE(matches) << language.name << ' ' << name << ": the stream's image is the object's bitmap";
            decoded.push_back(test::DecodeWithZXing(read).text);
        }
        std::sort(decoded.begin(), decoded.end());
        EXPECT_EQ(decoded, (std::vector<std::string>{"Ab1", "GRAPHIC DATA"})) << language.name;
    }
}

} // namespace
} // namespace glyph
