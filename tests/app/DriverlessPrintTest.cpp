// The program printing from its command line to driverless queues, judged at the
// printer: an IPP label printer on loopback (ippeveprinter) with 4 x 6 in, 100 x 150
// mm, 2.25 x 1.25 in and 54 x 25 mm rolls, behind a private scheduler's queue made
// with `lpadmin -m everywhere` (or cups-filters' `-m driverless:URI`). What the
// printer kept is read back as PWG raster and its barcode decoded by zxing-cpp.
#include "SheetDocumentSupport.h"
#include "document/DocumentFile.h"
#include "platform/Settings.h"
#include "printing/DriverModeJob.h"
#include "services/MessageText.h"
#include "services/PrinterServices.h"
#include "support/CupsFixture.h"
#include "support/CupsRaster.h"
#include "support/IppPrinter.h"
#include "support/ProgramChild.h"
#include "support/ZXingDecode.h"

#include "platform/TestEnvironment.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <csignal>

namespace glyph {
namespace {

constexpr int kDpi = 203;

// The rolls, 1 mm of margin all round; the 4 x 6 in roll is the default.
const std::vector<test::IppMedia> kLabelRolls = {
    {"oe_4x6-label_4x6in", 10160, 15240, 100},
    {"om_100x150mm_100x150mm", 10000, 15000, 100},
    {"oe_2.25x1.25-label_2.25x1.25in", 5715, 3175, 100},
    {"om_54x25mm_54x25mm", 5400, 2500, 100},
};
// Raw data and PWG raster: the scheduler sends it PWG raster.
const std::vector<std::string> kPwgPrinter = {"application/octet-stream", "image/pwg-raster"};

test::ChildResult RunProgram(const std::vector<std::string>& arguments, const std::string& home)
{
    return test::RunChild(GLYPH_BUILD_DIR "/glyphmill", arguments, home);
}

// A one-label document of `page` (0.01 mm) for the queue, its Code 128 holding `text`
// `inset` from the label's edges; `language` is the printer language it was saved with.
std::string SaveLabel(const test::TempFolder& home, const std::string& name, const std::string& queue, CSize page,
                      const std::string& text, PRINTLANGUAGE language = PL_WINDOWS, CSize inset = {300, 400})
{
    CSettingsStore store;
    store.SetPath(home.Path() + "/config/Glyphmill/Glyphmill.ini");
    store.WriteInt(CSettingsStore::kSettingsSection, "LanguageID", 0); // the built-in texts

    const std::string path = home / name;
    CGMDoc doc;
    test::MakeSheetDocument(doc, kDpi, queue);
    CLabelFormat& format = doc.GetLabelFormat();
    format.m_nPaperId = DMPAPER_USER;
    format.m_nOrientation = 1;
    format.m_sizePage = format.m_sizeLabel = page;
    format.m_nRows = format.m_nColumns = 1;
    format.m_rectMargins = {};
    format.m_nQuantity = 1;
    test::AddCode128(doc, CRect(inset.cx, inset.cy, page.cx - inset.cx, page.cy - inset.cy), VARKIND_CONSTANT, text);
    format.m_nPrinterLanguage = language;
    EXPECT_TRUE(OnSaveDocument(doc, path));
    return path;
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The message's text up to where its argument `marker` stands.
std::string MessageBefore(int id, const std::vector<MessageTextArg>& args, const std::string& marker)
{
    const std::string text = LoadMessageText(id, args);
    return text.substr(0, text.find(marker));
}

// The label the printer received: one PWG raster page at its resolution, whose barcode
// zxing-cpp reads.
void ExpectLabel(const std::string& document, CSize dots, const std::string& text)
{
    ASSERT_TRUE(document.starts_with("RaS2")) << "the printer gets PWG raster";
    const auto pages = test::ReadPwgRaster(document);
    ASSERT_TRUE(pages && pages->size() == 1) << "one raster page";
    const test::RasterSheet& page = pages->front();
    EXPECT_EQ(page.dpiX, kDpi);
    EXPECT_EQ(page.dpiY, kDpi);
    EXPECT_EQ((CSize{page.page.Width(), page.page.Height()}), dots);
    const test::ZXingResult read = test::DecodeWithZXing(page.page, {.formats = ZXing::BarcodeFormat::Code128});
    EXPECT_TRUE(read.valid) << "the whole symbol reached the printer";
    EXPECT_EQ(read.text, text);
}

class DriverlessPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::signal(SIGPIPE, SIG_IGN);
        ASSERT_TRUE(printer.Start()) << printer.ErrorText();
        ASSERT_TRUE(cups.Start()) << cups.ErrorText();
        ASSERT_TRUE(cups.AddPrinterQueue("label", printer.Uri())) << cups.ErrorText();
    }

    test::IppPrinter printer{{.media = kLabelRolls, .documentFormats = kPwgPrinter}};
    test::CupsScheduler cups;
    test::TempFolder home;
};

TEST_F(DriverlessPrint, ALabelOfOneOfTheRollsArrivesWholeAsPwgRaster)
{
    const test::ChildResult run = RunProgram({"/p", SaveLabel(home, "roll.gmd", "label", {5400, 2500}, "ROLL-54")},
                                             home.Path());
    EXPECT_EQ(run.status, 0) << run.errorText;
    const auto document = printer.WaitForDocument();
    ASSERT_TRUE(document) << cups.ErrorLog() << printer.Log();
    ExpectLabel(*document, {432, 200}, "ROLL-54");
}

// No roll holds a 70 x 20 mm label and the printer takes no custom sizes: the
// scheduler would hand the size to the printer, which refuses it. Nothing is sent,
// the message names the queue, the size and the rolls (each size once), and does not
// blame the margins of the default roll, which the barcode, half a millimetre from
// the label's edges, would reach into there.
TEST_F(DriverlessPrint, ASizeNoRollHoldsIsRefusedBeforeAnythingIsSent)
{
    const test::ChildResult run = RunProgram(
        {"/p", SaveLabel(home, "wide.gmd", "label", {7000, 2000}, "WIDE-70", PL_WINDOWS, {50, 50})}, home.Path());
    EXPECT_EQ(run.status, 1) << run.errorText;
    EXPECT_NE(run.errorText.find(MessageBefore(MSG_NO_PAPER_HOLDS_PAGE,
                                               {std::string("label"), std::string("70 x 20 mm"), std::string("\x01")},
                                               "\x01")),
              std::string::npos)
        << run.errorText;
    // The scheduler names the rolls in the user's language: "4 x 6″", "54 x 25 mm".
    for (const char* size : {"101.6 x 152.4", "100 x 150", "57.15 x 31.75", "54 x 25"})
        EXPECT_EQ(Count(run.errorText, size), 1u) << size << " named once: " << run.errorText;
    EXPECT_EQ(run.errorText.find(MessageBefore(MSG_OUTSIDE_PRINTABLE_AREA, {std::string("label"), std::string("\x01")},
                                               "\x01")),
              std::string::npos)
        << run.errorText;

    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "label", 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count, jobs);
    EXPECT_EQ(count, 0) << "the scheduler got no job";
    EXPECT_TRUE(printer.Documents().empty()) << "the printer got nothing";
}

// A printer that takes only PWG raster, which cups-filters names "Zebra ...": the
// queue's name says ZPL, but the job goes as a page through the system driver and
// arrives as raster, even for a document saved for ZPL.
TEST(DriverlessZebra, ARasterOnlyZebraGetsTheLabelAsRaster)
{
    std::signal(SIGPIPE, SIG_IGN);
    test::IppPrinter zebra({.makeAndModel = "Zebra ZD421-203dpi ZPL",
                            .media = kLabelRolls,
                            .documentFormats = {"image/pwg-raster"}});
    ASSERT_TRUE(zebra.Start()) << zebra.ErrorText();
    test::CupsScheduler cups;
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();
    ASSERT_TRUE(cups.AddPrinterQueue("zebra", zebra.Uri(), "driverless:" + zebra.Uri())) << cups.ErrorText();
    test::TempFolder home;

    const test::ChildResult run =
        RunProgram({"/p", SaveLabel(home, "zebra.gmd", "zebra", {5400, 2500}, "ZD-421", PL_ZPL)}, home.Path());
    EXPECT_EQ(run.status, 0) << run.errorText;
    const auto document = zebra.WaitForDocument();
    ASSERT_TRUE(document) << cups.ErrorLog() << zebra.Log();
    ExpectLabel(*document, {432, 200}, "ZD-421");
}

} // namespace
} // namespace glyph
