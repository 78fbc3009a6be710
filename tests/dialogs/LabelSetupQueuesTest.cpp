// The label-setup sheet over queues of a private CUPS scheduler: the paper list
// follows the chosen queue's PPD media, and the document's own driver settings
// survive switching to another queue and back.
#include "dialogs/LabelSetupTestSupport.h"

#include "platform/TestEnvironment.h"
#include "services/Resources.h"
#include "support/CupsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace glyph {
namespace {

// A PPD with the given model, page sizes ("name w h" in points) and an optional
// custom size range.
std::string Ppd(const std::string& model, const std::vector<std::tuple<std::string, int, int>>& sizes, bool custom)
{
    std::string text = "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                       "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"t.ppd\"\n"
                       "*Manufacturer: \"Test\"\n*Product: \"(" + model + ")\"\n*ModelName: \"" + model + "\"\n"
                       "*ShortNickName: \"" + model + "\"\n*NickName: \"" + model + "\"\n"
                       "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n"
                       "*DefaultColorSpace: Gray\n*FileSystem: False\n*Throughput: \"8\"\n"
                       "*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n";
    const std::string first = std::get<0>(sizes.front());
    for (const char* key : {"PageSize", "PageRegion"}) {
        text += std::string("*OpenUI *") + key + "/Media Size: PickOne\n*OrderDependency: 10 AnySetup *" + key +
                "\n*Default" + key + ": " + first + "\n";
        for (const auto& [name, w, h] : sizes)
            text += std::string("*") + key + " " + name + "/" + name + ": \"<</PageSize[" + std::to_string(w) + " " +
                    std::to_string(h) + "]>>setpagedevice\"\n";
        text += std::string("*CloseUI: *") + key + "\n";
    }
    text += "*DefaultImageableArea: " + first + "\n*DefaultPaperDimension: " + first + "\n";
    for (const auto& [name, w, h] : sizes) {
        text += "*ImageableArea " + name + "/" + name + ": \"0 0 " + std::to_string(w) + " " + std::to_string(h) +
                "\"\n";
        text += "*PaperDimension " + name + "/" + name + ": \"" + std::to_string(w) + " " + std::to_string(h) + "\"\n";
    }
    text += "*HWMargins: 0 0 0 0\n";
    if (custom)
        text += "*MaxMediaWidth: \"576\"\n*MaxMediaHeight: \"3600\"\n"
                "*CustomPageSize True: \"pop pop pop <</PageSize[5 -2 roll]>>setpagedevice\"\n"
                "*ParamCustomPageSize Width: 1 points 36 576\n*ParamCustomPageSize Height: 2 points 36 3600\n"
                "*ParamCustomPageSize WidthOffset: 3 points 0 0\n*ParamCustomPageSize HeightOffset: 4 points 0 0\n"
                "*ParamCustomPageSize Orientation: 5 int 0 0\n";
    text += "*OpenUI *Resolution/Resolution: PickOne\n*OrderDependency: 10 AnySetup *Resolution\n"
            "*DefaultResolution: 300dpi\n*Resolution 300dpi/300dpi: \"<</HWResolution[300 300]>>setpagedevice\"\n"
            "*CloseUI: *Resolution\n";
    return text;
}

class SheetOverQueues : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_cups = std::make_unique<test::CupsScheduler>();
        test::CupsQueueSpec office{.name = "office", .info = "Office laser"};
        office.ppd = Ppd("Generic PostScript Printer", {{"A4", 595, 842}, {"Letter", 612, 792}}, false);
        office.makeAndModel = "Generic PostScript Printer";
        test::CupsQueueSpec zpl{.name = "zpl", .info = "Shipping labels"};
        zpl.ppd = Ppd("Zebra ZPL Label Printer", {{"w288h432", 288, 432}, {"A5", 420, 595}}, true);
        zpl.makeAndModel = "Zebra ZPL Label Printer";
        s_cups->AddQueue(office);
        s_cups->AddQueue(zpl);
        s_cups->SetDefault("office");
        s_started = s_cups->Start();
    }
    static void TearDownTestSuite() { s_cups.reset(); }
    void SetUp() override
    {
        ASSERT_TRUE(s_started) << s_cups->ErrorText();
        printers.AddQueues(ReadCupsQueues());
        ASSERT_NE(printers.FindPrinter("office"), nullptr);
        ASSERT_NE(printers.FindPrinter("zpl"), nullptr);
    }
    std::vector<std::string> Papers(const CControlPage& page) { return page.Control(IDC_PAPER_LIST).items; }
    std::string Selected(const CControlPage& page)
    {
        const CtlState& list = page.Control(IDC_PAPER_LIST);
        return list.selection < 0 ? std::string() : list.items[list.selection];
    }
    void ChoosePrinter(const std::string& name)
    {
        CSelectPrinterPage& page = sheet.PrinterPage();
        const auto& items = page.Control(IDC_PRINTER_LIST).items;
        page.SetSelection(IDC_PRINTER_LIST, static_cast<int>(std::find(items.begin(), items.end(), name) - items.begin()));
        page.Handle(IDC_PRINTER_LIST, PageEvent::Changed);
    }

    static std::unique_ptr<test::CupsScheduler> s_cups;
    static bool s_started;
    CPrinterEnum printers;
    std::vector<LABELGROUP> groups;
    test::SetupCatalogue unused; // answers of the sheet's dialogs only
    test::FixedSetupServices services{unused};
    test::TempFolder folder;
    CLabelFormatSheet sheet{printers, groups, folder.Path() + "/user.lft", services};
};

std::unique_ptr<test::CupsScheduler> SheetOverQueues::s_cups;
bool SheetOverQueues::s_started = false;

TEST_F(SheetOverQueues, PapersFollowTheQueueAndTheOwnSettingsComeBack)
{
    CLabelFormat& f = sheet.m_labelFormat;
    CGMPrn& office = *printers.FindPrinter("office");
    CGMPrn& zpl = *printers.FindPrinter("zpl");
    ASSERT_TRUE(office.GetDevMode().has_value());
    f.m_strPrinterName = "office";
    f.m_nPrinterLanguage = office.GetLanguage();
    f.m_nPaperId = 9;
    CDevMode own = *office.GetDevMode();
    own.SetShort(CDevMode::offCopies, 3);
    f.SetDevMode(&own);
    sheet.OnInitDialog(nullptr);

    sheet.Activate(sheet.PageFormatPage());
    EXPECT_EQ(Papers(sheet.PageFormatPage()), (std::vector<std::string>{"A4", "Letter"}));
    EXPECT_EQ(Selected(sheet.PageFormatPage()), "A4");
    EXPECT_EQ(f.m_sizePage, (CSize{21000, 29700}));

    sheet.Activate(sheet.PrinterPage());
    ChoosePrinter("zpl");
    EXPECT_EQ(*f.GetDevMode(), *zpl.GetDevMode()) << "another queue starts on its own defaults";
    f.SetProperty(LFPROP_USEDRIVER, "Y");
    sheet.Activate(sheet.PageFormatPage());
    const auto zplPapers = Papers(sheet.PageFormatPage());
    EXPECT_NE(std::find(zplPapers.begin(), zplPapers.end(), "A5"), zplPapers.end());
    EXPECT_EQ(zplPapers.back(), LoadResourceString(IDS_USER_PAPER)) << "the queue takes custom sizes";
    EXPECT_EQ(Selected(sheet.PageFormatPage()), LoadResourceString(IDS_USER_PAPER)) << "no A4 on this queue";
    EXPECT_TRUE(sheet.PageFormatPage().Control(IDC_PAGE_WIDTH).enabled);

    sheet.Activate(sheet.PrinterPage());
    ChoosePrinter("office");
    EXPECT_EQ(f.GetDevMode()->GetShort(CDevMode::offCopies), 3) << "the document's own settings";
    sheet.Activate(sheet.PageFormatPage());
    EXPECT_EQ(Papers(sheet.PageFormatPage()), (std::vector<std::string>{"A4", "Letter"}));
}

} // namespace
} // namespace glyph
