// The queue settings dialog without its window, over a PPD queue of a private
// scheduler: what it lists, what OK writes into the settings block and the label
// format, the job that follows, and what Cancel and a vanished queue leave alone.
#include "dialogs/QueueSettingsDlg.h"
#include "dialogs/PrinterSettingsTestSupport.h"
#include "document/LabelFormat.h"
#include "printing/DriverModeJob.h"
#include "printing/SpoolPrinter.h"
#include "services/PrinterServices.h"
#include "support/CupsFixture.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <map>

namespace glyph {
namespace {


// The attributes the scheduler keeps for a job, as text.
std::map<std::string, std::string> JobAttributes(int jobId)
{
    std::map<std::string, std::string> out;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[256];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/jobs/%d",
                     jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        char value[1024];
        if (ippGetName(a) && ippAttributeString(a, value, sizeof value) > 0)
            out[ippGetName(a)] = value;
    }
    ippDelete(response);
    return out;
}

class QueueSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        cups.AddQueue({.name = "office", .ppd = test::QueuePpd("Office Colour"), .makeAndModel = "Office Colour"});
        ASSERT_TRUE(cups.Start()) << cups.ErrorText();
        format.m_strPrinterName = "office";
        format.m_nPrinterLanguage = 0; // printed through the queue's driver
    }

    test::CupsScheduler cups;
    CLabelFormat format;
};

TEST_F(QueueSettings, A5LandscapeGoesIntoTheBlockThePageAndTheJob)
{
    CQueueSettingsDlg dlg(format, ReadQueueCapabilities);
    ASSERT_TRUE(dlg.Open());
    dlg.Create();
    const auto& papers = dlg.Control(IDC_QUEUE_PAPER).items;
    ASSERT_EQ(papers.size(), 2u);
    EXPECT_GE(dlg.Control(IDC_QUEUE_PAPER).selection, 0) << "the queue's default paper";
    EXPECT_EQ(dlg.Control(IDC_QUEUE_RESOLUTION).items, (std::vector<std::string>{"300 dpi", "600 dpi"}));
    EXPECT_EQ(dlg.Control(IDC_QUEUE_RESOLUTION).selection, 0) << "the queue's default resolution shows";
    EXPECT_EQ(dlg.Control(IDC_QUEUE_COLOR).items.size(), 2u) << "a colour printer";
    EXPECT_EQ(dlg.Control(IDC_QUEUE_DUPLEX).items.size(), 3u);
    EXPECT_EQ(dlg.Control(IDC_QUEUE_COPIES).text, "1");

    dlg.SetSelection(IDC_QUEUE_PAPER, papers[0] == "A5" ? 0 : 1);
    dlg.SetSelection(IDC_QUEUE_ORIENTATION, 1);
    dlg.SetSelection(IDC_QUEUE_RESOLUTION, 1);
    dlg.SetSelection(IDC_QUEUE_DUPLEX, 2);
    dlg.Handle(IDC_QUEUE_COPIES_SPIN, PageEvent::SpinUp);
    EXPECT_EQ(dlg.Control(IDC_QUEUE_COPIES).text, "2");
    ASSERT_TRUE(dlg.OnOK());

    const CDevMode* block = format.GetDevMode();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->DeviceName(), "office");
    EXPECT_EQ(block->GetShort(CDevMode::offPaperSize), DMPAPER_A5);
    EXPECT_EQ(block->GetShort(CDevMode::offPaperWidth), 1480);
    EXPECT_EQ(block->GetShort(CDevMode::offPaperLength), 2100);
    EXPECT_EQ(block->GetShort(CDevMode::offOrientation), 2);
    EXPECT_EQ(block->GetShort(CDevMode::offPrintQuality), 600);
    EXPECT_EQ(block->GetShort(CDevMode::offDuplex), 3);
    EXPECT_EQ(block->GetShort(CDevMode::offCopies), 2);
    EXPECT_EQ(format.m_nPaperId, DMPAPER_A5);
    EXPECT_EQ(format.m_sizePage, (CSize{21000, 14800})) << "the page lies across the paper";
    EXPECT_EQ(format.m_nOrientation, 2);

    // A driver-mode job of the label format asks the queue for that paper.
    CSpoolPrinter queue("office", "A5 job");
    queue.SetDocumentFormat("application/pdf");
    queue.SetJobOptions(DriverJobOptions(format));
    const std::string pdf = "%PDF-1.4\n%%EOF\n";
    ASSERT_EQ(queue.Open(), SINKOPEN_DONE);
    ASSERT_TRUE(queue.Write(pdf.data(), pdf.size()));
    ASSERT_TRUE(queue.Close());
    const auto attributes = JobAttributes(queue.GetLastJobId());
    EXPECT_EQ(attributes.at("media"), "iso_a5_148x210mm");
    EXPECT_EQ(attributes.at("orientation-requested"), "landscape");
}

TEST_F(QueueSettings, ThePrivateBytesStayAndCancelWritesNothing)
{
    CDevMode stored;
    stored.SetDeviceName("office");
    const std::vector<std::uint8_t> vendor{'V', 'N', 'D', 0, 7, 0xFF, 0x80, 1, 2, 3};
    stored.SetPrivatePart(vendor);
    stored.SetShort(CDevMode::offColor, 2);
    stored.SetDriverVersion(0x1234);
    format.SetDevMode(&stored);

    {
        CQueueSettingsDlg cancelled(format, ReadQueueCapabilities);
        ASSERT_TRUE(cancelled.Open());
        cancelled.Create();
        EXPECT_EQ(cancelled.Control(IDC_QUEUE_COLOR).selection, 1) << "the block's colour";
        // What the block leaves open shows as the queue's defaults.
        EXPECT_GE(cancelled.Control(IDC_QUEUE_PAPER).selection, 0);
        EXPECT_EQ(cancelled.Control(IDC_QUEUE_RESOLUTION).selection, 0) << "300 dpi";
        cancelled.SetSelection(IDC_QUEUE_COLOR, 0);
        cancelled.SetSelection(IDC_QUEUE_ORIENTATION, 1);
    } // Cancel: OnOK never runs.
    EXPECT_EQ(*format.GetDevMode(), stored);
    EXPECT_EQ(format.m_nOrientation, 1);

    CQueueSettingsDlg dlg(format, ReadQueueCapabilities);
    ASSERT_TRUE(dlg.Open());
    dlg.Create();
    dlg.SetSelection(IDC_QUEUE_COLOR, 0);
    ASSERT_TRUE(dlg.OnOK());
    const CDevMode& written = *format.GetDevMode();
    EXPECT_EQ(std::vector<std::uint8_t>(written.PrivatePart().begin(), written.PrivatePart().end()), vendor);
    EXPECT_EQ(written.DriverVersion(), 0x1234);
    EXPECT_EQ(written.GetShort(CDevMode::offColor), 1);
    EXPECT_TRUE(written.Fields() & CDevMode::DM_COLOR);
}

TEST_F(QueueSettings, AQueueThatHasGoneChangesNothing)
{
    CLabelFormat elsewhere;
    elsewhere.m_strPrinterName = "removed";
    CQueueSettingsDlg missing(elsewhere, ReadQueueCapabilities);
    EXPECT_FALSE(missing.Open());

    CQueueSettingsDlg dlg(format, ReadQueueCapabilities);
    ASSERT_TRUE(dlg.Open());
    dlg.Create();
    dlg.SetSelection(IDC_QUEUE_ORIENTATION, 1);
    cups.Stop();
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(format.GetDevMode(), nullptr);
    EXPECT_EQ(format.m_nOrientation, 1);
}

} // namespace
} // namespace glyph
