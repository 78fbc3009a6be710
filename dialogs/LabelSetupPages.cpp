// The five pages of the label-setup sheet. Pages keep no copy of the values: they
// read the working label format when they come forward and write it on every change.
#include "dialogs/DialogText.h"
#include "dialogs/LabelSetupSheet.h"

#include "document/DocumentFile.h"
#include "document/LabelStock.h"
#include "document/LabelSubRecords.h"
#include "printing/CatalogPrinter.h"
#include "printing/PrinterCatalog.h"
#include "services/PrinterServices.h"
#include "services/Resources.h"

#include <algorithm>

namespace glyph {

namespace {

constexpr int IDS_ORDINARY_PRINTER = 14020;
constexpr int IDS_LABEL_PRINTER = 14019;
constexpr int IDS_GRAPHIC_LABEL_PRINTER = 14153;
// Each array is loaded by Texts in order, so a drop-list index equals the position in the array;
// for example, m_nShape 1 selects the entry loaded from the second id in IDS_SHAPES.
constexpr int IDS_SHAPES[] = {14157, 14158, 14159};
constexpr int IDS_HOLES[] = {14160, 14161, 14162};
constexpr int IDS_CORNERS[] = {14104, 14105, 14106, 14107};
constexpr int IDS_DRIVER_DIRECTIONS[] = {14108, 14109};
constexpr int IDS_COMMAND_DIRECTIONS[] = {14174, 14175};
// Cleared from m_dwPrintFlags whenever the user switches between driver and command output.
constexpr int kFormOutputBit = 1 << 28;
// Upper bound Stepped keeps a spun count within; the lower bound is 1.
constexpr int kMaxCount = 256;

// Picture paths given as control text; ShowOrientation shows exactly one of the two pictures at a
// time.
constexpr const char* kPortraitPicture = "bitmaps/page_portrait.png";
constexpr const char* kLandscapePicture = "bitmaps/page_landscape.png";

// Unit labels beside the length edits.
constexpr int IDC_PAGE_WIDTH_UNIT = 1080;
constexpr int IDC_PAGE_HEIGHT_UNIT = 1081;
constexpr int IDC_MARGIN_LEFT_UNIT = 1082;
constexpr int IDC_MARGIN_TOP_UNIT = 1083;
constexpr int IDC_LABEL_WIDTH_UNIT = 1052;
constexpr int IDC_LABEL_HEIGHT_UNIT = 1053;
constexpr int IDC_COLUMN_GAP_UNIT = 1054;
constexpr int IDC_ROW_GAP_UNIT = 1055;
constexpr int IDC_HOLE_SIZE_UNIT = 1056;
constexpr int IDC_BLOCK_ROW_GAP_UNIT = 2708;
constexpr int IDC_BLOCK_COLUMN_GAP_UNIT = 2709;
constexpr int IDC_OFFSET_LEFT_UNIT = 1058;
constexpr int IDC_OFFSET_TOP_UNIT = 1057;

// Loads the strings in array order, so the list built from them keeps the same indices as the id
// array.
template <std::size_t N>
std::vector<std::string> Texts(const int (&ids)[N])
{
    std::vector<std::string> texts;
    for (int id : ids)
        texts.push_back(LoadResourceString(id));
    return texts;
}

// One step of an up-down control over a count edit, kept within 1 to 256.
int Stepped(int value, PageEvent event)
{
    // Any event other than SpinUp counts as a step down, so callers must filter events before
    // calling. Worked numbers: SpinUp at 256 stays 256, SpinDown at 1 stays 1, and SpinUp at 3
    // gives 4.
    return std::clamp(value + (event == PageEvent::SpinUp ? 1 : -1), 1, kMaxCount);
}

} // namespace

// ---- printer page ----

CSelectPrinterPage::CSelectPrinterPage(CLabelFormatSheet& sheet) : CSetupPage(sheet, IDD_SETUP_PRINTER_PAGE) {}

std::vector<PageRow> CSelectPrinterPage::Layout() const
{
    return {{0, IDC_PRINTER_LIST, IDC_PRINTER_SETTINGS},
            {IDC_OUTPUT_CAPTION, IDC_USE_DRIVER},
            {0, IDC_USE_COMMANDS},
            {0, IDC_PRINTER_TEXT, 0, 0, true}};
}

void CSelectPrinterPage::CreateControls()
{
    Add(IDC_PRINTER_LIST, CtlKind::DropList);
    Add(IDC_PRINTER_SETTINGS, CtlKind::Button);
    Add(IDC_OUTPUT_CAPTION, CtlKind::Label);
    Add(IDC_USE_DRIVER, CtlKind::Radio);
    Add(IDC_USE_COMMANDS, CtlKind::Radio);
    Add(IDC_PRINTER_TEXT, CtlKind::Label);
}

// Runs once: it fills the list in catalogue order, which OnSetActive and ChoosePrinter index into,
// and records the document's printer name and driver settings.
void CSelectPrinterPage::OnInitDialog()
{
    CPrinterEnum& printers = Sheet().Printers();
    std::vector<std::string> names;
    for (int i = 0; i < printers.GetCount(); ++i)
        names.push_back(printers.GetAt(i)->GetName());
    Fill(IDC_PRINTER_LIST, ShownNames(names));
    // Fixed here for the life of the page; ChoosePrinter compares every later choice against this
    // name.
    m_strOrigPrinter = Format().m_strPrinterName;
    SaveDevMode();
    // The settings button is turned off in three cases: no printer is installed, the services
    // offer no settings dialog, or either output-option flag equals 1.
    if (printers.m_bNoPrinterInstalled) {
        Enable(IDC_PRINTER_LIST, false);
        Enable(IDC_PRINTER_SETTINGS, false);
    }
    if (!Sheet().Services().HasPrinterSettings())
        Enable(IDC_PRINTER_SETTINGS, false);
    COutputOptionInfo output;
    output.FromText(Format().GetProperty(LFPROP_OUTPUTOPTIONS));
    if (output.m_bUseDriverDefaults == 1 || output.m_bUseDeviceDefaults == 1)
        Enable(IDC_PRINTER_SETTINGS, false);
}

void CSelectPrinterPage::OnSetActive()
{
    // The entries show the queues' names replaced: the document's queue is found by
    // its own name in the catalogue, whose order the list keeps.
    CPrinterEnum& printers = Sheet().Printers();
    // If the document's printer is not in the catalogue, index stays -1. ChoosePrinter only
    // changes the format when the selection is not negative.
    int index = -1;
    for (int i = 0; i < printers.GetCount() && index < 0; ++i)
        if (printers.GetAt(i)->GetName() == Format().m_strPrinterName)
            index = i;
    Select(IDC_PRINTER_LIST, index);
    ChoosePrinter();
}

void CSelectPrinterPage::OnCommand(int id, PageEvent event)
{
    switch (id) {
    case IDC_PRINTER_LIST:
        if (event == PageEvent::Changed)
            ChoosePrinter();
        break;
    case IDC_USE_DRIVER:
    case IDC_USE_COMMANDS: {
        // Non-click events are dropped. A PL_WINDOWS printer is also skipped, since ChoosePrinter
        // leaves only the driver radio usable there and the mode must not change.
        if (event != PageEvent::Clicked || Format().m_nPrinterLanguage == PL_WINDOWS)
            break;
        const bool driver = id == IDC_USE_DRIVER;
        SetChecked(IDC_USE_DRIVER, driver);
        SetChecked(IDC_USE_COMMANDS, !driver);
        // The choice goes straight into the working format, so later pages read the new mode
        // through IsDriverMode when they come forward.
        Format().SetProperty(LFPROP_USEDRIVER, driver ? "Y" : "");
        Format().m_dwPrintFlags &= ~kFormOutputBit;
        // The description text follows the radio just clicked, matching what ChoosePrinter shows
        // for the same mode.
        SetText(IDC_PRINTER_TEXT, LoadResourceString(driver ? IDS_GRAPHIC_LABEL_PRINTER : IDS_LABEL_PRINTER));
        Sheet().UpdatePreview();
        break;
    }
    case IDC_PRINTER_SETTINGS:
        // m_pPrinter stays null until ChoosePrinter first accepts a selection, so the settings
        // dialog cannot open before that.
        if (event == PageEvent::Clicked && Sheet().m_pPrinter != nullptr)
            Sheet().Services().OpenPrinterSettings(*Sheet().m_pPrinter, Format());
        break;
    default: break;
    }
}

void CSelectPrinterPage::ChoosePrinter()
{
    const int index = Selection(IDC_PRINTER_LIST);
    // A negative selection or a missing catalogue entry leaves the format and m_pPrinter
    // untouched.
    CGMPrn* printer = index >= 0 ? Sheet().Printers().GetAt(index) : nullptr;
    if (printer == nullptr)
        return;
    CLabelFormat& format = Format();
    // Leaving the document's own printer keeps the driver settings edited for it.
    if (Sheet().m_pPrinter != nullptr && Sheet().m_pPrinter->GetName() == m_strOrigPrinter)
        SaveDevMode();
    Sheet().m_pPrinter = printer;
    // The saved copy is used only for the document's own printer, and only if the document had
    // driver settings; otherwise the catalogue printer's settings are used, or none.
    if (printer->GetName() == m_strOrigPrinter && m_savedDevMode)
        format.SetDevMode(&*m_savedDevMode);
    else
        format.SetDevMode(printer->GetDevMode() ? &*printer->GetDevMode() : nullptr);
    // Name, language and resolution are copied into the format, so IsDriverMode and the other
    // pages reflect the new printer.
    format.m_strPrinterName = printer->GetName();
    format.m_nPrinterLanguage = printer->GetLanguage();
    format.m_nDpiX = printer->GetDpiX();
    format.m_nDpiY = printer->GetDpiY();

    // Read after the language is stored, so the mode matches the printer just chosen.
    const bool driver = format.IsDriverMode();
    int textId = driver ? IDS_GRAPHIC_LABEL_PRINTER : IDS_LABEL_PRINTER;
    // For a PL_WINDOWS printer all three output controls show, but only driver output can be
    // picked. For other printers, a built-in printer hides the choice entirely.
    if (printer->GetLanguage() == PL_WINDOWS) {
        Show(IDC_USE_DRIVER, true);
        Show(IDC_OUTPUT_CAPTION, true);
        Show(IDC_USE_COMMANDS, true);
        Enable(IDC_USE_COMMANDS, false);
        textId = IDS_ORDINARY_PRINTER;
    } else {
        const bool builtIn = printer->IsBuiltInPrinter();
        Show(IDC_USE_DRIVER, !builtIn);
        Show(IDC_OUTPUT_CAPTION, !builtIn);
        Show(IDC_USE_COMMANDS, !builtIn);
        Enable(IDC_USE_COMMANDS, true);
    }
    SetChecked(IDC_USE_DRIVER, driver);
    SetChecked(IDC_USE_COMMANDS, !driver);
    SetText(IDC_PRINTER_TEXT, LoadResourceString(textId));
    // Papers are loaded lazily, only the first time, so the page page can list them.
    if (printer->GetPaperCount() == 0)
        printer->LoadPapers();
    Sheet().UpdatePreview();
}

// Keeps an owned copy of the format's current driver settings. A null pointer empties the copy, so
// no earlier copy can be restored later.
void CSelectPrinterPage::SaveDevMode()
{
    const CDevMode* current = Format().GetDevMode();
    if (current == nullptr)
        m_savedDevMode.reset();
    else
        m_savedDevMode = *current;
}

// ---- page page ----

CPageFormatPage::CPageFormatPage(CLabelFormatSheet& sheet) : CSetupPage(sheet, IDD_SETUP_PAGE_PAGE) {}

std::vector<PageRow> CPageFormatPage::Layout() const
{
    return {{0, IDC_PAPER_LIST},
            {0, IDC_PAGE_WIDTH, 0, IDC_PAGE_WIDTH_UNIT},
            {IDC_PAGE_HEIGHT_CAPTION, IDC_PAGE_HEIGHT, 0, IDC_PAGE_HEIGHT_UNIT},
            {0, IDC_MARGIN_LEFT, 0, IDC_MARGIN_LEFT_UNIT},
            {IDC_MARGIN_TOP_CAPTION, IDC_MARGIN_TOP, 0, IDC_MARGIN_TOP_UNIT},
            {0, IDC_PORTRAIT, IDC_PORTRAIT_ICON},
            {0, IDC_LANDSCAPE, IDC_LANDSCAPE_ICON},
            {0, IDC_CALC_PAGE}};
}

void CPageFormatPage::CreateControls()
{
    Add(IDC_PAPER_LIST, CtlKind::DropList);
    for (int id : {IDC_PAGE_WIDTH, IDC_PAGE_HEIGHT, IDC_MARGIN_LEFT, IDC_MARGIN_TOP})
        Add(id, CtlKind::Edit);
    for (int id : {IDC_PAGE_HEIGHT_CAPTION, IDC_MARGIN_TOP_CAPTION, IDC_PAGE_WIDTH_UNIT, IDC_PAGE_HEIGHT_UNIT,
                   IDC_MARGIN_LEFT_UNIT, IDC_MARGIN_TOP_UNIT})
        Add(id, CtlKind::Label);
    Add(IDC_PORTRAIT, CtlKind::Radio);
    Add(IDC_LANDSCAPE, CtlKind::Radio);
    Add(IDC_PORTRAIT_ICON, CtlKind::Picture).text = kPortraitPicture;
    Add(IDC_LANDSCAPE_ICON, CtlKind::Picture).text = kLandscapePicture;
    Add(IDC_CALC_PAGE, CtlKind::Button);
}

// Orientation radios start disabled; OnSetActive enables them only in driver mode.
void CPageFormatPage::OnInitDialog()
{
    ShowUnitNames({IDC_PAGE_WIDTH_UNIT, IDC_PAGE_HEIGHT_UNIT, IDC_MARGIN_LEFT_UNIT, IDC_MARGIN_TOP_UNIT});
    Enable(IDC_PORTRAIT, false);
    Enable(IDC_LANDSCAPE, false);
}

// The paper list is rebuilt each time the page comes forward, because the printer page may have
// changed the printer since the last visit.
void CPageFormatPage::OnSetActive()
{
    CLabelFormat& format = Format();
    CGMPrn* printer = Sheet().Printers().FindPrinter(format.m_strPrinterName);
    std::vector<std::string> names;
    if (printer != nullptr) {
        if (printer->GetPaperCount() == 0)
            printer->LoadPapers();
        for (const CGMPaper& paper : printer->GetPapers())
            names.push_back(paper.GetName());
    }
    Fill(IDC_PAPER_LIST, ShownNames(names));
    // The list shows ShownNames of the papers, so the raw names are kept in the same order.
    // ChoosePaper maps the selected index back through this vector.
    m_paperNames = names;
    // A paper id with no name falls back to the user-paper string. A name absent from the list
    // leaves no selection (-1).
    std::string wanted = printer != nullptr ? printer->GetPaperName(format.m_nPaperId) : std::string();
    if (wanted.empty())
        wanted = LoadResourceString(IDS_USER_PAPER);
    const auto it = std::find(names.begin(), names.end(), wanted);
    Select(IDC_PAPER_LIST, it == names.end() ? -1 : static_cast<int>(it - names.begin()));

    // In command mode, the top margin and page height are disabled, and the top-margin edit is
    // blanked rather than filled from the format.
    const bool driver = format.IsDriverMode();
    Enable(IDC_PORTRAIT, driver);
    Enable(IDC_LANDSCAPE, driver);
    ShowOrientation();
    for (int id : {IDC_MARGIN_TOP, IDC_MARGIN_TOP_CAPTION, IDC_MARGIN_TOP_UNIT, IDC_PAGE_HEIGHT_CAPTION,
                   IDC_PAGE_HEIGHT_UNIT})
        Enable(id, driver);
    SetText(IDC_MARGIN_LEFT, ShowLength(format.m_rectMargins.left));
    SetText(IDC_MARGIN_TOP, driver ? ShowLength(format.m_rectMargins.top) : std::string());
    // Brings the page size and its edits in line with the selection just made.
    ChoosePaper();
}

void CPageFormatPage::ShowOrientation()
{
    // Landscape is shown only when the format is in driver mode and its orientation is 2; every
    // other case shows portrait.
    const bool landscape = Format().IsDriverMode() && Format().m_nOrientation == 2;
    SetChecked(IDC_PORTRAIT, !landscape);
    SetChecked(IDC_LANDSCAPE, landscape);
    Show(IDC_PORTRAIT_ICON, !landscape);
    Show(IDC_LANDSCAPE_ICON, landscape);
}

void CPageFormatPage::ShowPageSize()
{
    SetText(IDC_PAGE_WIDTH, ShowSize(Format().m_sizePage.cx));
    SetText(IDC_PAGE_HEIGHT, ShowSize(Format().m_sizePage.cy));
}

// With no printer, no selection or an unknown paper, only the stored size is shown. User paper
// makes the width editable, and the height too in driver mode. Any other paper fixes the size from
// the catalogue.
void CPageFormatPage::ChoosePaper()
{
    CLabelFormat& format = Format();
    const CGMPrn* printer = Sheet().Printers().FindPrinter(format.m_strPrinterName);
    const int index = Selection(IDC_PAPER_LIST);
    const CGMPaper* paper =
        printer != nullptr && index >= 0 ? printer->FindPaper(m_paperNames[static_cast<std::size_t>(index)]) : nullptr;
    if (paper == nullptr) {
        ShowPageSize();
        Sheet().UpdatePreview();
        return;
    }
    if (paper->GetId() == DMPAPER_USER) {
        Enable(IDC_PAGE_WIDTH, true);
        Enable(IDC_PAGE_HEIGHT, format.IsDriverMode());
    } else {
        Enable(IDC_PAGE_WIDTH, false);
        Enable(IDC_PAGE_HEIGHT, false);
        // The catalogue size is multiplied by 10 into the format's units; for example, 210 x 297
        // becomes 2100 x 2970, then 2970 x 2100 if landscape is checked.
        CSize size{paper->GetSize().cx * 10, paper->GetSize().cy * 10};
        // Uses the checked radio, not m_nOrientation; ShowOrientation keeps the two in step.
        if (Checked(IDC_LANDSCAPE))
            std::swap(size.cx, size.cy);
        format.m_sizePage = size;
    }
    format.m_nPaperId = paper->GetId();
    ShowPageSize();
    Sheet().UpdatePreview();
}

// Swaps every width/height pair only when the orientation really changes, so the whole layout
// turns with the page. Clicking the current radio again swaps nothing. For example, going from 1
// to 2 turns a 2100 x 2970 page of 3 columns and 8 rows into 2970 x 2100 with 8 columns and 3
// rows.
void CPageFormatPage::SetOrientation(int orientation)
{
    CLabelFormat& format = Format();
    if (format.m_nOrientation != orientation) {
        format.m_nOrientation = orientation;
        std::swap(format.m_sizePage.cx, format.m_sizePage.cy);
        std::swap(format.m_rectMargins.left, format.m_rectMargins.top);
        std::swap(format.m_nRows, format.m_nColumns);
        std::swap(format.m_nRowGap, format.m_nColumnGap);
        std::swap(format.m_sizeLabel.cx, format.m_sizeLabel.cy);
        std::swap(format.m_ptOffset.x, format.m_ptOffset.y);
    }
    ShowOrientation();
    ShowPageSize();
    SetText(IDC_MARGIN_LEFT, ShowLength(format.m_rectMargins.left));
    SetText(IDC_MARGIN_TOP, ShowLength(format.m_rectMargins.top));
    Sheet().UpdatePreview();
}

// Sets the page to the size the label layout needs and switches to user paper. If the sizes
// already match, nothing changes, including the paper.
void CPageFormatPage::CalcPageSize()
{
    CLabelFormat& format = Format();
    const CSize content = format.GetPageContentSize();
    if (content == format.m_sizePage)
        return;
    format.m_sizePage = content;
    format.m_nPaperId = DMPAPER_USER;
    const CGMPrn* printer = Sheet().Printers().FindPrinter(format.m_strPrinterName);
    const std::string name = printer != nullptr ? printer->GetPaperName(DMPAPER_USER) : std::string();
    const std::vector<std::string>& names = m_paperNames;
    const auto it = std::find(names.begin(), names.end(), name);
    // When the printer lists no user paper, the selection becomes -1, and ChoosePaper then only
    // shows the new size.
    Select(IDC_PAPER_LIST, name.empty() || it == names.end() ? -1 : static_cast<int>(it - names.begin()));
    ChoosePaper();
}

void CPageFormatPage::OnCommand(int id, PageEvent event)
{
    CLabelFormat& format = Format();
    switch (id) {
    case IDC_PAPER_LIST:
        if (event == PageEvent::Changed)
            ChoosePaper();
        break;
    case IDC_PAGE_WIDTH:
    case IDC_PAGE_HEIGHT:
        if (event == PageEvent::Changed) {
            // Only positive sizes are stored; zero, negative or unreadable input keeps the
            // previous value and skips the redraw.
            if (const int value = ReadLength(id); value > 0) {
                (id == IDC_PAGE_WIDTH ? format.m_sizePage.cx : format.m_sizePage.cy) = value;
                Sheet().UpdatePreview();
            }
        }
        break;
    case IDC_MARGIN_LEFT:
    case IDC_MARGIN_TOP:
        if (event == PageEvent::Changed) {
            (id == IDC_MARGIN_LEFT ? format.m_rectMargins.left : format.m_rectMargins.top) = ReadLength(id);
            Sheet().UpdatePreview();
        }
        break;
    case IDC_PORTRAIT:
    case IDC_LANDSCAPE:
        if (event == PageEvent::Clicked)
            SetOrientation(id == IDC_PORTRAIT ? 1 : 2);
        break;
    case IDC_CALC_PAGE:
        if (event == PageEvent::Clicked)
            CalcPageSize();
        break;
    default: break;
    }
}

// ---- label page ----

CLabelFormatPage::CLabelFormatPage(CLabelFormatSheet& sheet) : CSetupPage(sheet, IDD_SETUP_LABEL_PAGE) {}

std::vector<PageRow> CLabelFormatPage::Layout() const
{
    return {{0, IDC_LABEL_WIDTH, 0, IDC_LABEL_WIDTH_UNIT},
            {0, IDC_LABEL_HEIGHT, 0, IDC_LABEL_HEIGHT_UNIT},
            {0, IDC_COLUMN_GAP, 0, IDC_COLUMN_GAP_UNIT},
            {0, IDC_ROW_GAP, 0, IDC_ROW_GAP_UNIT},
            {0, IDC_COLUMNS, IDC_COLUMNS_SPIN},
            {IDC_ROWS_CAPTION, IDC_ROWS, IDC_ROWS_SPIN},
            {0, IDC_SHAPE},
            {0, IDC_HOLE_KIND},
            {0, IDC_HOLE_SIZE, 0, IDC_HOLE_SIZE_UNIT}};
}

void CLabelFormatPage::CreateControls()
{
    for (int id : {IDC_LABEL_WIDTH, IDC_LABEL_HEIGHT, IDC_COLUMN_GAP, IDC_ROW_GAP, IDC_HOLE_SIZE})
        Add(id, CtlKind::Edit);
    Add(IDC_COLUMNS, CtlKind::NumberEdit);
    Add(IDC_ROWS, CtlKind::NumberEdit);
    Add(IDC_COLUMNS_SPIN, CtlKind::Spin);
    Add(IDC_ROWS_SPIN, CtlKind::Spin);
    Add(IDC_SHAPE, CtlKind::DropList);
    Add(IDC_HOLE_KIND, CtlKind::DropList);
    for (int id : {IDC_ROWS_CAPTION, IDC_LABEL_WIDTH_UNIT, IDC_LABEL_HEIGHT_UNIT, IDC_COLUMN_GAP_UNIT, IDC_ROW_GAP_UNIT,
                   IDC_HOLE_SIZE_UNIT})
        Add(id, CtlKind::Label);
}

void CLabelFormatPage::OnInitDialog()
{
    // Both lists are filled once; OnSetActive and ChooseHole only select and read them.
    Fill(IDC_SHAPE, Texts(IDS_SHAPES));
    Fill(IDC_HOLE_KIND, Texts(IDS_HOLES));
    ShowUnitNames(
        {IDC_LABEL_WIDTH_UNIT, IDC_LABEL_HEIGHT_UNIT, IDC_COLUMN_GAP_UNIT, IDC_ROW_GAP_UNIT, IDC_HOLE_SIZE_UNIT});
}

// Columns are always shown. Rows are disabled and blanked in command mode, where only columns
// apply.
void CLabelFormatPage::OnSetActive()
{
    const CLabelFormat& format = Format();
    SetText(IDC_COLUMN_GAP, ShowLength(format.m_nColumnGap));
    SetText(IDC_ROW_GAP, ShowLength(format.m_nRowGap));
    SetText(IDC_LABEL_WIDTH, ShowSize(format.m_sizeLabel.cx));
    SetText(IDC_LABEL_HEIGHT, ShowSize(format.m_sizeLabel.cy));
    SetText(IDC_COLUMNS, std::to_string(format.m_nColumns));
    const bool driver = format.IsDriverMode();
    for (int id : {IDC_ROWS, IDC_ROWS_CAPTION, IDC_ROWS_SPIN})
        Enable(id, driver);
    SetText(IDC_ROWS, driver ? std::to_string(format.m_nRows) : std::string());
    Select(IDC_SHAPE, format.m_nShape);
    Select(IDC_HOLE_KIND, format.m_nHoleKind);
    // Called last, so the hole-size edit state follows the hole kind just selected.
    ChooseHole();
}

void CLabelFormatPage::ChooseHole()
{
    CLabelFormat& format = Format();
    // No selection (-1) becomes kind 0. Kind 0 disables and blanks the hole-size edit but keeps
    // m_nHoleSize.
    format.m_nHoleKind = std::max(Selection(IDC_HOLE_KIND), 0);
    const bool hole = format.m_nHoleKind != 0;
    Enable(IDC_HOLE_SIZE, hole);
    Enable(IDC_HOLE_SIZE_UNIT, hole);
    SetText(IDC_HOLE_SIZE, hole ? ShowLength(format.m_nHoleSize) : std::string());
    Sheet().UpdatePreview();
}

// Counts below 1 are ignored, so the format keeps its last accepted count. TrimExclusions runs
// after each accepted count and before the preview redraws.
void CLabelFormatPage::SetCount(int id, int value)
{
    if (value < 1)
        return;
    (id == IDC_COLUMNS ? Format().m_nColumns : Format().m_nRows) = value;
    Format().TrimExclusions();
    Sheet().UpdatePreview();
}

void CLabelFormatPage::OnCommand(int id, PageEvent event)
{
    CLabelFormat& format = Format();
    if (id == IDC_COLUMNS_SPIN || id == IDC_ROWS_SPIN) {
        const int edit = id == IDC_COLUMNS_SPIN ? IDC_COLUMNS : IDC_ROWS;
        // Only spin steps reach Stepped, because Changed, KillFocus and Clicked are filtered out
        // here. A disabled edit, such as rows in command mode, ignores the spin.
        if (event == PageEvent::Changed || event == PageEvent::KillFocus || event == PageEvent::Clicked ||
            !Control(edit).enabled)
            return;
        const int value = Stepped(edit == IDC_COLUMNS ? format.m_nColumns : format.m_nRows, event);
        // The edit text is set before SetCount, so the shown number and the stored count agree.
        SetText(edit, std::to_string(value));
        SetCount(edit, value);
        return;
    }
    // Every other control on this page acts only on Changed.
    if (event != PageEvent::Changed)
        return;
    switch (id) {
    case IDC_LABEL_WIDTH:
    case IDC_LABEL_HEIGHT:
        // Label width and height must be positive, while gaps and hole size may be zero.
        if (const int value = ReadLength(id); value > 0) {
            (id == IDC_LABEL_WIDTH ? format.m_sizeLabel.cx : format.m_sizeLabel.cy) = value;
            Sheet().UpdatePreview();
        }
        break;
    case IDC_COLUMN_GAP:
    case IDC_ROW_GAP:
        if (const int value = ReadLength(id); value >= 0) {
            (id == IDC_COLUMN_GAP ? format.m_nColumnGap : format.m_nRowGap) = value;
            Sheet().UpdatePreview();
        }
        break;
    case IDC_COLUMNS:
    case IDC_ROWS: SetCount(id, ReadCount(id)); break;
    case IDC_SHAPE:
        // A missing selection maps to shape 0.
        format.m_nShape = std::max(Selection(IDC_SHAPE), 0);
        Sheet().UpdatePreview();
        break;
    case IDC_HOLE_KIND: ChooseHole(); break;
    case IDC_HOLE_SIZE:
        if (const int value = ReadLength(id); value >= 0) {
            format.m_nHoleSize = value;
            Sheet().UpdatePreview();
        }
        break;
    default: break;
    }
}

// ---- blocks page ----

namespace {
// Every control of the page except the use-blocks check; they are enabled and disabled together.
constexpr int kBlockControls[] = {IDC_BLOCK_FIRST,      IDC_BLOCK_ROWS,         IDC_BLOCK_ROW_GAP,
                                  IDC_BLOCK_COLUMNS,    IDC_BLOCK_COLUMN_GAP,   IDC_BLOCK_ROWS_SPIN,
                                  IDC_BLOCK_COLUMNS_SPIN, IDC_BLOCK_ROW_GAP_UNIT, IDC_BLOCK_COLUMN_GAP_UNIT};
}

CLabelBlockPage::CLabelBlockPage(CLabelFormatSheet& sheet) : CSetupPage(sheet, IDD_SETUP_BLOCK_PAGE) {}

std::vector<PageRow> CLabelBlockPage::Layout() const
{
    return {{0, IDC_USE_BLOCKS, 0, 0, true},
            {0, IDC_BLOCK_FIRST, 0, 0, true},
            {0, IDC_BLOCK_ROWS, IDC_BLOCK_ROWS_SPIN},
            {0, IDC_BLOCK_COLUMNS, IDC_BLOCK_COLUMNS_SPIN},
            {0, IDC_BLOCK_ROW_GAP, 0, IDC_BLOCK_ROW_GAP_UNIT},
            {0, IDC_BLOCK_COLUMN_GAP, 0, IDC_BLOCK_COLUMN_GAP_UNIT}};
}

void CLabelBlockPage::CreateControls()
{
    Add(IDC_USE_BLOCKS, CtlKind::Check);
    Add(IDC_BLOCK_FIRST, CtlKind::Check);
    Add(IDC_BLOCK_ROWS, CtlKind::NumberEdit);
    Add(IDC_BLOCK_COLUMNS, CtlKind::NumberEdit);
    Add(IDC_BLOCK_ROWS_SPIN, CtlKind::Spin);
    Add(IDC_BLOCK_COLUMNS_SPIN, CtlKind::Spin);
    Add(IDC_BLOCK_ROW_GAP, CtlKind::Edit);
    Add(IDC_BLOCK_COLUMN_GAP, CtlKind::Edit);
    Add(IDC_BLOCK_ROW_GAP_UNIT, CtlKind::Label);
    Add(IDC_BLOCK_COLUMN_GAP_UNIT, CtlKind::Label);
}

void CLabelBlockPage::OnInitDialog()
{
    ShowUnitNames({IDC_BLOCK_ROW_GAP_UNIT, IDC_BLOCK_COLUMN_GAP_UNIT});
}

void CLabelBlockPage::EnableBlockControls(bool enable)
{
    for (int id : kBlockControls)
        Enable(id, enable);
}

// In driver mode the stored block values are shown, and the detail controls follow the use-blocks
// flag. In command mode everything is blanked, unchecked and disabled, but m_blockInfo itself is
// left unchanged.
void CLabelBlockPage::OnSetActive()
{
    const CLabelBlockInfo& blocks = Format().m_blockInfo;
    if (Format().IsDriverMode()) {
        Enable(IDC_USE_BLOCKS, true);
        SetText(IDC_BLOCK_ROWS, std::to_string(blocks.m_nBlockRows));
        SetText(IDC_BLOCK_COLUMNS, std::to_string(blocks.m_nBlockColumns));
        SetText(IDC_BLOCK_ROW_GAP, ShowLength(blocks.m_nBlockRowGap));
        SetText(IDC_BLOCK_COLUMN_GAP, ShowLength(blocks.m_nBlockColumnGap));
        SetChecked(IDC_USE_BLOCKS, blocks.m_bBlocks != 0);
        SetChecked(IDC_BLOCK_FIRST, blocks.m_bBlockOrder != 0);
        EnableBlockControls(blocks.m_bBlocks != 0);
    } else {
        for (int id : {IDC_BLOCK_ROWS, IDC_BLOCK_COLUMNS, IDC_BLOCK_ROW_GAP, IDC_BLOCK_COLUMN_GAP})
            SetText(id, std::string());
        SetChecked(IDC_USE_BLOCKS, false);
        SetChecked(IDC_BLOCK_FIRST, false);
        Enable(IDC_USE_BLOCKS, false);
        EnableBlockControls(false);
    }
}

// Same rule as the label page: values below 1 are ignored. No exclusion trimming happens here.
void CLabelBlockPage::SetCount(int id, int value)
{
    if (value < 1)
        return;
    (id == IDC_BLOCK_ROWS ? Format().m_blockInfo.m_nBlockRows : Format().m_blockInfo.m_nBlockColumns) = value;
    Sheet().UpdatePreview();
}

void CLabelBlockPage::OnCommand(int id, PageEvent event)
{
    CLabelBlockInfo& blocks = Format().m_blockInfo;
    switch (id) {
    case IDC_USE_BLOCKS:
        // The two check boxes act on any event and store 1 or 0 from the current check state.
        blocks.m_bBlocks = Checked(id) ? 1 : 0;
        EnableBlockControls(Checked(id));
        Sheet().UpdatePreview();
        break;
    case IDC_BLOCK_FIRST:
        blocks.m_bBlockOrder = Checked(id) ? 1 : 0;
        Sheet().UpdatePreview();
        break;
    case IDC_BLOCK_ROWS:
    case IDC_BLOCK_COLUMNS:
        if (event == PageEvent::Changed)
            SetCount(id, ReadCount(id));
        break;
    case IDC_BLOCK_ROWS_SPIN:
    case IDC_BLOCK_COLUMNS_SPIN: {
        // Unlike the label page, only SpinUp and SpinDown pass this test, so every event given to
        // Stepped is a step.
        if (event != PageEvent::SpinUp && event != PageEvent::SpinDown)
            break;
        const int edit = id == IDC_BLOCK_ROWS_SPIN ? IDC_BLOCK_ROWS : IDC_BLOCK_COLUMNS;
        if (!Control(edit).enabled)
            break;
        const int value = Stepped(edit == IDC_BLOCK_ROWS ? blocks.m_nBlockRows : blocks.m_nBlockColumns, event);
        SetText(edit, std::to_string(value));
        SetCount(edit, value);
        break;
    }
    case IDC_BLOCK_ROW_GAP:
    case IDC_BLOCK_COLUMN_GAP:
        if (event != PageEvent::Changed)
            break;
        // Gaps accept zero and above; negative or unreadable values keep the old gap.
        if (const int value = ReadLength(id); value >= 0) {
            (id == IDC_BLOCK_ROW_GAP ? blocks.m_nBlockRowGap : blocks.m_nBlockColumnGap) = value;
            Sheet().UpdatePreview();
        }
        break;
    default: break;
    }
}

// ---- other page ----

CLabelOtherPage::CLabelOtherPage(CLabelFormatSheet& sheet) : CSetupPage(sheet, IDD_SETUP_OTHER_PAGE) {}

std::vector<PageRow> CLabelOtherPage::Layout() const
{
    return {{IDC_START_CORNER_CAPTION, IDC_START_CORNER},
            {0, IDC_DIRECTION},
            {0, IDC_OFFSET_LEFT, 0, IDC_OFFSET_LEFT_UNIT},
            {0, IDC_OFFSET_TOP, 0, IDC_OFFSET_TOP_UNIT},
            {0, IDC_IMPORT, IDC_SAVE_PRESET}};
}

void CLabelOtherPage::CreateControls()
{
    Add(IDC_START_CORNER_CAPTION, CtlKind::Label);
    Add(IDC_START_CORNER, CtlKind::DropList);
    Add(IDC_DIRECTION, CtlKind::DropList);
    Add(IDC_OFFSET_LEFT, CtlKind::Edit);
    Add(IDC_OFFSET_TOP, CtlKind::Edit);
    Add(IDC_OFFSET_LEFT_UNIT, CtlKind::Label);
    Add(IDC_OFFSET_TOP_UNIT, CtlKind::Label);
    Add(IDC_IMPORT, CtlKind::Button);
    Add(IDC_SAVE_PRESET, CtlKind::Button);
}

void CLabelOtherPage::OnInitDialog()
{
    // The corner list is filled once. The direction list is refilled in OnSetActive, because its
    // texts differ between driver and command mode.
    Fill(IDC_START_CORNER, Texts(IDS_CORNERS));
    ShowUnitNames({IDC_OFFSET_LEFT_UNIT, IDC_OFFSET_TOP_UNIT});
}

void CLabelOtherPage::OnSetActive()
{
    const CLabelFormat& format = Format();
    SetText(IDC_OFFSET_LEFT, ShowLength(format.m_ptOffset.x));
    SetText(IDC_OFFSET_TOP, ShowLength(format.m_ptOffset.y));
    const bool driver = format.IsDriverMode();
    Fill(IDC_DIRECTION, driver ? Texts(IDS_DRIVER_DIRECTIONS) : Texts(IDS_COMMAND_DIRECTIONS));
    Enable(IDC_START_CORNER, driver);
    Enable(IDC_START_CORNER_CAPTION, driver);
    // In command mode the first corner is shown while m_nStartCorner is left as stored. A
    // direction change then writes corner 0, because both selections are read together.
    Select(IDC_START_CORNER, driver ? format.m_nStartCorner : 0);
    Select(IDC_DIRECTION, format.m_nDirection);
}

// Offsets are taken on KillFocus, not while typing. In command mode a negative value becomes 0 and
// the edit is rewritten to "0"; driver mode keeps negative offsets.
void CLabelOtherPage::TakeOffset(int id)
{
    int value = ReadLength(id);
    if (!Format().IsDriverMode() && value < 0) {
        value = 0;
        SetText(id, "0");
    }
    (id == IDC_OFFSET_LEFT ? Format().m_ptOffset.x : Format().m_ptOffset.y) = value;
}

void CLabelOtherPage::OnCommand(int id, PageEvent event)
{
    switch (id) {
    case IDC_START_CORNER:
    case IDC_DIRECTION:
        if (event != PageEvent::Changed)
            break;
        // Both selections are read whichever list changed, so the two fields always match what the
        // lists show.
        Format().m_nStartCorner = std::max(Selection(IDC_START_CORNER), 0);
        Format().m_nDirection = std::max(Selection(IDC_DIRECTION), 0);
        Sheet().UpdatePreview();
        break;
    case IDC_OFFSET_LEFT:
    case IDC_OFFSET_TOP:
        if (event == PageEvent::KillFocus)
            TakeOffset(id);
        break;
    case IDC_IMPORT:
        if (event == PageEvent::Clicked)
            Import();
        break;
    case IDC_SAVE_PRESET:
        if (event == PageEvent::Clicked)
            SaveAs();
        break;
    default: break;
    }
}

// The chooser gets a blank format carrying only the current printer name and mode. Anything other
// than CHOOSER_OK leaves the working format untouched.
void CLabelOtherPage::Import()
{
    CLabelFormat chosen;
    chosen.m_strPrinterName = Format().m_strPrinterName;
    if (Sheet().Services().ChooseStock(chosen, Format().IsDriverMode()) != CHOOSER_OK)
        return;
    CopyStockLayout(Format(), chosen, true);
    // The exclusions come from the chosen stock's property text, read after its layout has been
    // copied in.
    Format().m_excludeInfo.FromText(chosen.GetProperty(LFPROP_EXCLUDE));
    Sheet().UpdatePreview();
}

void CLabelOtherPage::SaveAs()
{
    // The dialog starts from the current name; cancelling returns no value and nothing is saved.
    const std::optional<std::string> name = Sheet().Services().AskLabelName(Format().m_strName);
    if (!name)
        return;
    ILabelSetupServices& services = Sheet().Services();
    // SaveUserPreset asks through the callback when the name already exists. A false result leaves
    // the format's name and the status unchanged.
    if (!SaveUserPreset(Sheet().Groups(), Format(), *name, [&services] { return services.AskYesNo(MSG_LABEL_EXISTS); }))
        return;
    // The rename happens only after the preset is stored, and before the status summary is built
    // from the format.
    Format().m_strName = *name;
    Sheet().SetStatus({LabelSetupSummary(Format()), false});
    // Writes the user label groups to the user file after each successful save.
    SaveUserLabels(Sheet().Groups(), Sheet().UserFile());
}

} // namespace glyph
