// A document that has no printer driver (none could be made for it) neither prints
// nor previews, and says why instead of ending quietly; nothing is counted.
#include "printing/PrintingTestSupport.h"

#include "document/Document.h"
#include "document/LabelFormat.h"
#include "editor/PrintCommand.h"

#include <gtest/gtest.h>

namespace glyph::test {
namespace {

class NoWindowsHost : public IPrintCommandHost {
public:
    int RunPrintDialog(CGMDoc&, bool&) override { return PRINTDLG_OK; }
    void RunQuickPrintDialog(CPrintCommand& command) override { command.PrintQuick(); }
    void RunPreview(CPrintCommand& command) override
    {
        int pages = 0;
        previewed = command.BeginPreview(pages);
    }
    void AskPromptedValues(CGMDoc&) override {}
    void ChangeDataAfterPrint(CGMDoc&, const PrintedCounts&) override {}
    bool previewed = true;
};

TEST(PrintWithoutDriver, PrintAndPreviewSayWhyAndCountNothing)
{
    RecordingProgress progress;
    RecordingInteraction interaction;
    ScopedPrintServices services(progress, interaction);
    CGMDoc doc;
    ASSERT_EQ(doc.GetPrinterDriver(), nullptr);
    NoWindowsHost host;
    CPrintCommand command(doc, host);

    command.OnFilePrint(ID_FILE_PRINT);
    EXPECT_EQ(interaction.messages, std::vector<int>{MSG_PRINTER_FAILED});
    command.OnFilePrint(ID_FILE_PRINT_DIRECT);
    EXPECT_EQ(interaction.messages.size(), 2u);
    EXPECT_EQ(doc.GetLabelFormat().GetProperty(LFPROP_PRINTTOTAL), "") << "nothing printed, nothing counted";

    command.OnFilePrintPreview();
    EXPECT_FALSE(host.previewed);
    EXPECT_EQ(interaction.messages, (std::vector<int>{MSG_PRINTER_FAILED, MSG_PRINTER_FAILED, MSG_PRINTER_FAILED}));
}

} // namespace
} // namespace glyph::test
