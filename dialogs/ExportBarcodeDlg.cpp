#include "dialogs/ExportBarcodeDlg.h"

#include "document/UserInteraction.h"
#include "objects/DrawBarcode.h"
#include "platform/CodePage.h"
#include "platform/ControlCharacters.h"
#include "platform/Geometry.h"
#include "platform/MonoBitmap.h"
#include "platform/Settings.h"
#include "platform/image/Image.h"
#include "platform/image/ImageTypes.h"
#include "services/AppOptions.h"
#include "services/LengthUnits.h"
#include "services/Resources.h"
#include "services/StringUtil.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace glyph {

namespace {

// The list reaches 100 mil: dpi x 100 / 1000 entries.
constexpr int kModuleListMils = 100;
constexpr int kMilsPerInch = 1000;
// Hundredths of a millimetre per inch, times ten.
constexpr int kTenthHundredthsMmPerInch = 25402;

std::atomic<ExportBarcodeRunner> g_runner{nullptr};

int ClampDpi(int dpi) { return std::clamp(dpi, kExportMinDpi, kExportMaxDpi); }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// "text|pattern|text|pattern|...||" as (text, pattern) pairs.
std::vector<FileFilter> ParseFilterList(std::string_view list)
{
    std::vector<FileFilter> filters;
    const std::vector<std::string> fields = SplitString(list, '|');
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        if (fields[i].empty() && fields[i + 1].empty())
            break;
        filters.push_back({fields[i], fields[i + 1]});
    }
    return filters;
}

// The extensions of a filter's ';'-separated "*.ext" patterns, in order.
std::vector<std::string> PatternExtensions(const FileFilter& filter)
{
    std::vector<std::string> extensions;
    for (const std::string& pattern : SplitString(filter.pattern, ';'))
        if (pattern.starts_with("*."))
            extensions.push_back(pattern.substr(2));
    return extensions;
}

void ShowLibraryError(const CImage& image)
{
    if (!image.GetLastError().empty())
        UserInteraction().ShowMessage(MSG_PLAIN_TEXT, {image.GetLastError()}, MessageButtons::ok,
                                      MessageIcon::warning);
}

} // namespace

CExportBarcodeDlg::CExportBarcodeDlg(CSettingsStore& store) : CControlPage(IDD_EXPORT_BARCODE), m_store(store) {}

CExportBarcodeDlg::CExportBarcodeDlg() : CExportBarcodeDlg(CSettingsStore::Global()) {}

std::vector<PageRow> CExportBarcodeDlg::Layout() const
{
    return {
        {0, IDC_EXPORT_PATH, IDC_EXPORT_BROWSE, 0, false},
        {0, IDC_EXPORT_DPI, 0, 0, false},
        {0, IDC_EXPORT_MODULE, 0, 0, false},
        // The unit names stand right behind their fields, under Browse.
        {0, IDC_EXPORT_WIDTH, IDC_EXPORT_WIDTH_UNIT, 0, false},
        {0, IDC_EXPORT_HEIGHT, IDC_EXPORT_HEIGHT_UNIT, 0, false},
        {IDC_EXPORT_REDUCTION_LABEL, IDC_EXPORT_REDUCTION, 0, 0, false},
    };
}

void CExportBarcodeDlg::CreateControls()
{
    Add(IDC_EXPORT_PATH, CtlKind::Edit);
    Add(IDC_EXPORT_BROWSE, CtlKind::Button);
    Add(IDC_EXPORT_DPI, CtlKind::NumberEdit);
    Add(IDC_EXPORT_MODULE, CtlKind::DropList);
    Add(IDC_EXPORT_WIDTH, CtlKind::Edit).enabled = false;
    Add(IDC_EXPORT_HEIGHT, CtlKind::Edit);
    Add(IDC_EXPORT_WIDTH_UNIT, CtlKind::Label);
    Add(IDC_EXPORT_HEIGHT_UNIT, CtlKind::Label);
    Add(IDC_EXPORT_REDUCTION_LABEL, CtlKind::Label);
    Add(IDC_EXPORT_REDUCTION, CtlKind::DropList);
}

void CExportBarcodeDlg::OnInitDialog()
{
    m_nDpi = ClampDpi(m_store.GetInt(CSettingsStore::kSettingsSection, OPT_EXPORT_DRIVER_DPI, kExportDefaultDpi));
    SetText(IDC_EXPORT_DPI, IntToText(m_nDpi));
    // The reduction is always 0 here: its list and caption stay hidden.
    Show(IDC_EXPORT_REDUCTION, false);
    Show(IDC_EXPORT_REDUCTION_LABEL, false);
    const std::string unitName = GetUnitName(Unit());
    SetText(IDC_EXPORT_WIDTH_UNIT, unitName);
    SetText(IDC_EXPORT_HEIGHT_UNIT, unitName);
    if (m_pBarcode == nullptr)
        return;
    SetText(IDC_EXPORT_PATH, ProposedFileName(m_pBarcode->GetDisplayText()));
    FillModuleWidths();
    SetText(IDC_EXPORT_HEIGHT, FormatLength(m_pBarcode->m_nHeight, 2, Unit()));
    RecalcSize();
}

void CExportBarcodeDlg::OnCommand(int id, PageEvent event)
{
    if (id == IDC_EXPORT_BROWSE && event == PageEvent::Clicked)
        OnBrowse();
    else if (id == IDC_EXPORT_MODULE && event == PageEvent::Changed)
        RecalcSize();
    // A height typed or a reduction chosen changes nothing until the export.
}

void CExportBarcodeDlg::FillModuleWidths()
{
    const int count = m_nDpi * kModuleListMils / kMilsPerInch;
    std::vector<std::string> items;
    for (int dots = 1; dots <= count; ++dots)
        items.push_back(FormatFixed2(static_cast<double>(dots) * kMilsPerInch / m_nDpi) + " mil");
    Fill(IDC_EXPORT_MODULE, std::move(items));
    if (m_pBarcode != nullptr)
        Select(IDC_EXPORT_MODULE, MulDiv(m_pBarcode->m_nModuleWidth, m_nDpi, kModuleUnitsPerInch) - 1);
}

int CExportBarcodeDlg::ChosenModuleWidth() const
{
    const int selection = Selection(IDC_EXPORT_MODULE);
    return selection < 0 ? 0 : MulDiv(selection + 1, kModuleUnitsPerInch, m_nDpi);
}

void CExportBarcodeDlg::RecalcSize()
{
    const int module = ChosenModuleWidth();
    const int height = ParseLength(Text(IDC_EXPORT_HEIGHT), Unit());
    int width = 0;
    if (m_pBarcode != nullptr && module > 0)
        width = m_pBarcode->GetSymbolSize(m_nDpi, module, height, 0).cx;
    SetText(IDC_EXPORT_WIDTH, FormatLength(MulDiv(width, kTenthHundredthsMmPerInch, m_nDpi * 10), 2, Unit()));
}

void CExportBarcodeDlg::OnOK(int focusedId)
{
    if (focusedId != IDC_EXPORT_DPI)
        return;
    int dpi = AtoI(Text(IDC_EXPORT_DPI));
    if (dpi == m_nDpi)
        return;
    if (dpi != ClampDpi(dpi)) {
        UserInteraction().ShowMessage(MSG_EXPORT_DPI_RANGE, {kExportMinDpi, kExportMaxDpi}, MessageButtons::ok,
                                      MessageIcon::warning);
        dpi = ClampDpi(dpi);
        SetText(IDC_EXPORT_DPI, IntToText(dpi));
    }
    m_nDpi = dpi;
    FillModuleWidths();
    RecalcSize();
    m_store.WriteInt(CSettingsStore::kSettingsSection, OPT_EXPORT_DRIVER_DPI, m_nDpi);
}

void CExportBarcodeDlg::OnBrowse()
{
    if (!m_chooseFile)
        return;
    ExportFileRequest request;
    request.title = LoadResourceString(IDS_EXPORT_CHOOSER_TITLE);
    request.path = Text(IDC_EXPORT_PATH);
    request.filters = ExportFilters();
    request.selectedFilter = FilterForPath(request.filters, request.path);
    const std::optional<ExportFileAnswer> answer = m_chooseFile(request);
    if (!answer)
        return;
    std::string path = answer->path;
    if (answer->filter >= 0 && answer->filter < static_cast<int>(request.filters.size()))
        path = WithFilterExtension(path, request.filters[answer->filter]);
    SetText(IDC_EXPORT_PATH, path);
    OnExport();
}

bool CExportBarcodeDlg::OnExport()
{
    const int module = ChosenModuleWidth();
    const int height = ParseLength(Text(IDC_EXPORT_HEIGHT), Unit());
    const std::string path = Text(IDC_EXPORT_PATH);
    if (path.empty()) {
        UserInteraction().ShowMessage(MSG_EXPORT_EMPTY_PATH, {}, MessageButtons::ok, MessageIcon::warning);
        return false;
    }
    CMonoBitmap bitmap;
    // No module width chosen, no height, or a symbol beyond what the picture library
    // takes gives no bitmap (and the export fails), rather than a huge allocation.
    if (m_pBarcode != nullptr && module > 0 && height > 0) {
        const CSize size = m_pBarcode->GetSymbolSize(m_nDpi, module, height, 0);
        if (static_cast<std::int64_t>(size.cx) * size.cy <= CImage::kMaxPixels)
            bitmap = m_pBarcode->CreateSymbolBitmap(m_nDpi, module, height, 0);
    }
    const bool saved = !bitmap.IsEmpty() && SaveBarcodeImage(path, bitmap, m_nDpi);
    UserInteraction().ShowMessage(saved ? MSG_EXPORT_DONE : MSG_EXPORT_FAILED, {MarkedName(path)}, MessageButtons::ok,
                                  saved ? MessageIcon::information : MessageIcon::warning);
    return saved;
}

std::string CExportBarcodeDlg::ProposedFileName(std::string_view displayText)
{
    std::string name = CutToCodePageBytes(displayText, kExportNameBytes);
    for (char& c : name)
        if (c == '/' || (static_cast<unsigned char>(c) < 0x20) || c == 0x7F)
            c = '_';
    return name + ".bmp";
}

std::vector<FileFilter> CExportBarcodeDlg::ExportFilters()
{
    std::vector<FileFilter> filters = ParseFilterList(LoadResourceString(IDS_PICTURE_FILTERS));
    if (!filters.empty())
        filters.erase(filters.begin());
    return filters;
}

int CExportBarcodeDlg::FilterForPath(const std::vector<FileFilter>& filters, std::string_view path)
{
    const std::string extension = FileNameExtension(path);
    if (extension.empty())
        return 0;
    for (std::size_t i = 0; i < filters.size(); ++i) {
        const std::vector<std::string> extensions = PatternExtensions(filters[i]);
        if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end())
            return static_cast<int>(i);
    }
    return 0;
}

std::string CExportBarcodeDlg::WithFilterExtension(std::string_view path, const FileFilter& filter)
{
    const std::vector<std::string> extensions = PatternExtensions(filter);
    if (extensions.empty())
        return std::string(path);
    const std::string extension = FileNameExtension(path);
    if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end())
        return std::string(path);
    const std::size_t nameStart = path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1;
    const std::size_t dot = path.rfind('.');
    const std::string_view stem = dot != std::string_view::npos && dot >= nameStart ? path.substr(0, dot) : path;
    return std::string(stem) + "." + extensions.front();
}

std::string CExportBarcodeDlg::FileNameExtension(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return GetFileExtension(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool CExportBarcodeDlg::SaveBarcodeImage(const std::string& path, const CMonoBitmap& bitmap, int dpi)
{
    std::string extension = FileNameExtension(path);
    if (extension.empty())
        return false;
    std::transform(extension.begin(), extension.end(), extension.begin(), LowerAscii);
    const int type = ImageTypeFromExtension(extension);
    CImage image;
    if (!image.CreateFromMonoBitmap(bitmap)) {
        ShowLibraryError(image);
        return false;
    }
    image.SetXDPI(dpi);
    image.SetYDPI(dpi);
    bool saved = image.Save(path, type);
    // A writer that refuses a picture's depth gets it again at 24 bits per pixel.
    if (!saved && type != IMAGE_FORMAT_WMF && !image.IsGrayScale() && image.IncreaseBpp(24))
        saved = image.Save(path, type);
    if (!saved)
        ShowLibraryError(image);
    return saved;
}

void SetExportBarcodeRunner(ExportBarcodeRunner runner) { g_runner.store(runner); }

void RunExportBarcodeDialog(CDrawBarcode& barcode)
{
    const ExportBarcodeRunner runner = g_runner.load();
    if (runner == nullptr)
        return;
    CExportBarcodeDlg dialog;
    dialog.SetBarcode(&barcode);
    runner(dialog);
}

} // namespace glyph
