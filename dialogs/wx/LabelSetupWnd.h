// The windows of the label setup: the label-setup sheet with its preview band and
// status line, the label-stock chooser and the label-name dialog.
#pragma once

#include "dialogs/LabelSetupSheet.h"
#include "dialogs/LabelStockChooser.h"
#include "document/DocumentFile.h"

#include <memory>

class wxWindow;

namespace glyph {

class CColorText;
class CLabelPreviewPanel;
class CPageSheetWnd;

// The sheet's window over its GUI-free sheet; the sheet's services are answered
// with the program's dialogs.
class CLabelFormatSheetWnd : public ILabelSetupServices {
public:
    CLabelFormatSheetWnd(wxWindow* parent, CPrinterEnum& printers, std::vector<LABELGROUP>& groups,
                         std::string userFile);
    ~CLabelFormatSheetWnd() override;

    CLabelFormatSheet& Sheet() { return m_sheet; }
    CPageSheetWnd& Window() { return *m_window; }
    // Opens the sheet's first page; then run Window().ShowModal().
    void Start();

    bool AskYesNo(int messageId) override;
    std::optional<std::string> AskLabelName(const std::string& name) override;
    int ChooseStock(CLabelFormat& chosen, bool driverMode) override;
    bool HasPrinterSettings() const override;
    void OpenPrinterSettings(CGMPrn& printer, CLabelFormat& format) override;

private:
    void ShowStatus();

    CLabelFormatSheet m_sheet;
    CPageSheetWnd* m_window = nullptr; // destroyed by the destructor
    CLabelPreviewPanel* m_preview = nullptr;
    CColorText* m_status = nullptr;
};

// Runs the label-setup sheet (caption 14001) on a working copy of `format`, over the
// application's catalogue and label-stock groups; on OK the copy is assigned back
// and true answered, on Cancel nothing changes.
bool RunLabelSetupSheet(wxWindow* parent, CLabelFormat& format);

// Runs the label-stock chooser on `chosen` (a printer name in it fixes the printer);
// answers CHOOSER_OK, CHOOSER_NEW (chosen filled as for OK) or CHOOSER_CANCEL.
int RunLabelStockChooser(wxWindow* parent, CLabelFormat& chosen, bool driverMode);

// The chooser of a new document (it starts on the default printer) as the new-
// document path wants its answer; `stock` takes the chosen stock on OK and New.
StockChoice ChooseNewLabelStock(wxWindow* parent, CLabelFormat& stock);

} // namespace glyph
