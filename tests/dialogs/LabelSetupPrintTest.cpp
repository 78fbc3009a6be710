// The label-setup sheet against a real print: a grid edited through the sheet's pages
// (label size, gaps, columns, rows, margins, direction and fine offsets) by the
// label-setup command is where a driver-mode job puts the labels. The job goes
// through a private scheduler's queue; poppler renders the PDF the printer received
// and zxing reads each label's barcode at the place the typed numbers give.
#include "dialogs/LabelSetupSheet.h"
#include "editor/EditorTestSupport.h"
#include "editor/FakeDocumentDialogs.h"
#include "printing/PrintCommandTestSupport.h"
#include "printing/PrintingTestSupport.h"
#include "printing/SheetDocumentSupport.h"

#include "document/LabelFormat.h"
#include "editor/DocumentCommands.h"
#include "editor/PrintCommand.h"
#include "objects/ObjectFonts.h"
#include "platform/TestEnvironment.h"
#include "printing/PrinterCatalog.h"
#include "printing/PrinterDriverRegistry.h"
#include "services/AppOptions.h"
#include "support/CupsFixture.h"
#include "support/PdfRender.h"
#include "support/ZXingDecode.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <optional>

namespace glyph {
namespace {

constexpr int kDpi = 300;

int Px(long long hundredthsMm) { return static_cast<int>((hundredthsMm * kDpi + 1270) / 2540); }

// The sheet's questions are not asked here.
class NoQuestions : public ILabelSetupServices {
public:
    bool AskYesNo(int) override { return false; }
    std::optional<std::string> AskLabelName(const std::string&) override { return std::nullopt; }
    int ChooseStock(CLabelFormat&, bool) override { return CHOOSER_CANCEL; }
    bool HasPrinterSettings() const override { return false; }
    void OpenPrinterSettings(CGMPrn&, CLabelFormat&) override {}
};

// Where the black of a page lies inside one rectangle of pixels.
struct InkBox {
    int left = -1;
    int top = -1;
};

InkBox FindInk(const CMonoBitmap& page, int x0, int y0, int width, int height)
{
    InkBox box;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (page.IsBlack(x0 + x, y0 + y)) {
                box.left = box.left < 0 ? x : std::min(box.left, x);
                box.top = box.top < 0 ? y : box.top;
            }
    return box;
}

// A document on an A4 queue of the scheduler whose labels carry a Code 128 serial
// from 1001, with the program's view and the sheet answering the label-setup command.
class SheetThenPrint : public test::EditorTest {
protected:
    SheetThenPrint() : services(progress, interaction)
    {
        signal(SIGPIPE, SIG_IGN);
        RegisterCatalogFontService();
        InstallPrinterDrivers();
        AppOptions() = CAppOptions{};
        test::MakeSheetDocument(doc, kDpi, "sheet");
        test::AddCode128(doc, CRect(500, 800, 5500, 3200), VARKIND_SERIAL, "1001");
    }
    ~SheetThenPrint() override
    {
        SetApplicationPrinters(nullptr);
        SetObjectFontService(nullptr);
        AppOptions() = CAppOptions{};
    }
    void SetUp() override
    {
        cups.AddQueue(test::SocketQueue("sheet", listener));
        ASSERT_TRUE(cups.Start()) << cups.ErrorText();
        CupsQueueInfo sheet;
        sheet.name = "sheet";
        sheet.dpiX = sheet.dpiY = kDpi;
        sheet.media = {"iso_a4_210x297mm", "custom_min_50x50mm", "custom_max_216x356mm"};
        printers.AddQueues({sheet});
        SetApplicationPrinters(&printers);
        doc.CreatePrinterDriver();
    }
    CLabelFormat& Format() { return doc.GetLabelFormat(); }

    // Prints one sheet and renders what the printer received.
    CMonoBitmap PrintOneSheet()
    {
        Format().m_nQuantity = Format().GetLabelsPerPage();
        command.OnFilePrint(ID_FILE_PRINT);
        const std::string pdf = listener.WaitForJob().value_or("");
        EXPECT_TRUE(pdf.starts_with("%PDF"));
        return test::RenderPdfBytes(pdf, 1, kDpi);
    }

    static void Type(CControlPage& page, int id, const std::string& text)
    {
        page.SetText(id, text);
        page.Handle(id, PageEvent::Changed);
    }

    test::RecordingProgress progress;
    test::RecordingInteraction interaction;
    test::ScopedPrintServices services;
    test::CupsScheduler cups;
    test::RawJobListener listener;
    CPrinterEnum printers;
    std::vector<LABELGROUP> groups;
    test::TempFolder folder;
    NoQuestions questions;
    test::FakeDialogs dialogs;
    test::FakeHost host;
    CPrintCommand command{doc, host};
};

TEST_F(SheetThenPrint, TheGridTypedIntoTheSheetIsWhereTheJobPutsTheBarcodes)
{
    host.toFile = false;
    // Where the barcode's ink starts inside a label, read from a job on the
    // document's first grid (2 x 4 labels of 100 x 70 mm).
    const CMonoBitmap first = PrintOneSheet();
    ASSERT_FALSE(first.IsEmpty());
    const CPoint firstOrigin = Format().GetLabelOrigin(0);
    const InkBox inLabel = FindInk(first, Px(firstOrigin.x), Px(firstOrigin.y), Px(10000), Px(7000));
    ASSERT_GE(inLabel.left, 0) << "the first job has its barcode";

    // The label-setup command runs the sheet as the program does: the working copy
    // edited page by page, the top offset typed and confirmed by OK.
    dialogs.labelSetup = [this](CLabelFormat& working) {
        CLabelFormatSheet sheet(printers, groups, folder.Path() + "/user.lft", questions);
        sheet.m_labelFormat.Assign(working);
        sheet.OnInitDialog(nullptr);
        CPageFormatPage& page = sheet.PageFormatPage();
        sheet.Activate(page);
        Type(page, IDC_MARGIN_LEFT, "12");
        Type(page, IDC_MARGIN_TOP, "15");
        CLabelFormatPage& label = sheet.LabelPage();
        sheet.Activate(label);
        Type(label, IDC_LABEL_WIDTH, "60");
        Type(label, IDC_LABEL_HEIGHT, "40");
        Type(label, IDC_COLUMN_GAP, "5");
        Type(label, IDC_ROW_GAP, "8");
        Type(label, IDC_COLUMNS, "3");
        Type(label, IDC_ROWS, "5");
        CLabelOtherPage& other = sheet.OtherPage();
        sheet.Activate(other);
        other.SetSelection(IDC_DIRECTION, 1); // down the columns first
        other.Handle(IDC_DIRECTION, PageEvent::Changed);
        other.SetText(IDC_OFFSET_LEFT, "1.5");
        other.Handle(IDC_OFFSET_LEFT, PageEvent::KillFocus);
        other.SetText(IDC_OFFSET_TOP, "-2");
        EXPECT_FALSE(sheet.Status().warning) << sheet.Status().text;
        sheet.OnOK(IDC_OFFSET_TOP);
        working.Assign(sheet.m_labelFormat);
        return true;
    };
    ASSERT_TRUE(OnDocumentCommand(view, ID_LABEL_SETUP));
    ASSERT_TRUE(History().CanUndo()) << "the setup is one undo step";
    ASSERT_EQ(Format().GetLabelsPerPage(), 15);
    ASSERT_EQ(Format().m_nDirection, 1);

    const CMonoBitmap page = PrintOneSheet();
    ASSERT_FALSE(page.IsEmpty());
    // The typed numbers alone give each label's place: 12 mm + 1.5 mm from the left,
    // 15 mm - 2 mm from the top, 65 mm per column and 48 mm per row, down first.
    const int labelW = Px(6000);
    const int labelH = Px(4000);
    for (int q = 0; q < 15; ++q) {
        const int column = q / 5;
        const int row = q % 5;
        const int x0 = Px(1200 + 150 + column * 6500);
        const int y0 = Px(1500 - 200 + row * 4800);
        const test::ZXingResult read =
            test::DecodeWithZXing(test::CutOut(page, x0, y0, labelW, labelH), {.formats = ZXing::BarcodeFormat::Code128});
        EXPECT_TRUE(read.valid) << "label " << q;
        EXPECT_EQ(read.text, std::to_string(1001 + q)) << "label " << q;
        // Within two dots (0.17 mm): positions are rounded to dots when drawn and
        // again when poppler renders the page.
        const InkBox ink = FindInk(page, x0, y0, labelW, labelH);
        EXPECT_NEAR(ink.left, inLabel.left, 2) << "label " << q << " lies where its column starts";
        EXPECT_NEAR(ink.top, inLabel.top, 2) << "label " << q << " lies where its row starts";
    }
    EXPECT_EQ(command.GetLastPrinted(), (PrintedCounts{15, 15}));
}

} // namespace
} // namespace glyph
