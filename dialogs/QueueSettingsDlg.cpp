#include "dialogs/QueueSettingsDlg.h"

#include "dialogs/PageValues.h"
#include "document/LabelFormat.h"
#include "services/PrinterServices.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace glyph {

namespace {

// Settings-block values.
constexpr std::int16_t kLandscape = 2;
constexpr std::int16_t kColor = 2;
constexpr std::int16_t kLongEdge = 2;
constexpr std::int16_t kShortEdge = 3;

// The public fields the dialog sets, each with its dmFields bit.
struct Field {
    std::size_t offset;
    std::uint32_t bit;
};
constexpr Field kShortFields[] = {
    {CDevMode::offOrientation, CDevMode::DM_ORIENTATION}, {CDevMode::offPaperSize, CDevMode::DM_PAPERSIZE},
    {CDevMode::offPaperLength, CDevMode::DM_PAPERLENGTH}, {CDevMode::offPaperWidth, CDevMode::DM_PAPERWIDTH},
    {CDevMode::offCopies, CDevMode::DM_COPIES},           {CDevMode::offPrintQuality, CDevMode::DM_PRINTQUALITY},
    {CDevMode::offYResolution, CDevMode::DM_YRESOLUTION}, {CDevMode::offColor, CDevMode::DM_COLOR},
    {CDevMode::offDuplex, CDevMode::DM_DUPLEX},
};

// The scheduler's names of the duplex list's entries.
constexpr const char* kSides[] = {"one-sided", "two-sided-long-edge", "two-sided-short-edge"};

std::string ResolutionText(const std::pair<int, int>& dpi)
{
    return dpi.first == dpi.second ? std::to_string(dpi.first) + " dpi"
                                   : std::to_string(dpi.first) + "x" + std::to_string(dpi.second) + " dpi";
}

// Sizes in the block are in 0.1 mm; a paper matches within a millimetre.
bool SameSize(const QueuePaper& paper, const CDevMode& block)
{
    return std::abs(paper.width - block.GetShort(CDevMode::offPaperWidth) * 10) <= 100
           && std::abs(paper.length - block.GetShort(CDevMode::offPaperLength) * 10) <= 100;
}

} // namespace

CQueueSettingsDlg::CQueueSettingsDlg(CLabelFormat& format, Lookup lookup)
    : CControlPage(IDD_QUEUE_SETTINGS), m_pLabelFormat(&format), m_lookup(std::move(lookup))
{
}

bool CQueueSettingsDlg::Open()
{
    auto caps = m_lookup ? m_lookup(m_pLabelFormat->m_strPrinterName) : std::nullopt;
    if (!caps)
        return false;
    m_caps = std::move(*caps);
    return true;
}

std::vector<PageRow> CQueueSettingsDlg::Layout() const
{
    return {{0, IDC_QUEUE_PAPER},      {0, IDC_QUEUE_ORIENTATION}, {0, IDC_QUEUE_RESOLUTION},
            {0, IDC_QUEUE_COLOR},      {0, IDC_QUEUE_DUPLEX},      {0, IDC_QUEUE_COPIES, IDC_QUEUE_COPIES_SPIN}};
}

void CQueueSettingsDlg::CreateControls()
{
    for (int id : {IDC_QUEUE_PAPER, IDC_QUEUE_ORIENTATION, IDC_QUEUE_RESOLUTION, IDC_QUEUE_COLOR, IDC_QUEUE_DUPLEX})
        Add(id, CtlKind::DropList);
    Add(IDC_QUEUE_COPIES, CtlKind::NumberEdit);
    Add(IDC_QUEUE_COPIES_SPIN, CtlKind::Spin);
}

void CQueueSettingsDlg::OnInitDialog()
{
    const CDevMode& block = m_pLabelFormat->GetDevMode() ? *m_pLabelFormat->GetDevMode() : m_caps.defaults;

    std::vector<std::string> papers;
    int paper = -1;
    const std::string form = block.FormName();
    for (const QueuePaper& p : m_caps.papers) {
        if (paper < 0 && !form.empty() && (form == p.name || form == p.keyword))
            paper = static_cast<int>(papers.size());
        papers.push_back(p.name);
    }
    for (std::size_t i = 0; paper < 0 && i < m_caps.papers.size(); ++i)
        if (SameSize(m_caps.papers[i], block))
            paper = static_cast<int>(i);
    for (std::size_t i = 0; paper < 0 && i < m_caps.papers.size(); ++i)
        if (m_caps.papers[i].keyword == m_caps.defaultPaper)
            paper = static_cast<int>(i);
    // A raw queue offers no papers and no resolutions: those rows are not shown.
    Show(IDC_QUEUE_PAPER, !papers.empty());
    Fill(IDC_QUEUE_PAPER, std::move(papers));
    Select(IDC_QUEUE_PAPER, paper);

    FillFixed(IDC_QUEUE_ORIENTATION);
    Select(IDC_QUEUE_ORIENTATION, block.GetShort(CDevMode::offOrientation) == kLandscape ? 1 : 0);

    // The block's resolution; one it leaves open shows as the queue's default.
    const auto resolutionIndex = [this](const CDevMode& settings) {
        for (std::size_t i = 0; i < m_caps.resolutions.size(); ++i)
            if (m_caps.resolutions[i].first == settings.GetShort(CDevMode::offPrintQuality)
                && m_caps.resolutions[i].second == settings.GetShort(CDevMode::offYResolution))
                return static_cast<int>(i);
        return -1;
    };
    std::vector<std::string> resolutions;
    for (const auto& dpi : m_caps.resolutions)
        resolutions.push_back(ResolutionText(dpi));
    int resolution = resolutionIndex(block);
    if (resolution < 0 && block.GetShort(CDevMode::offPrintQuality) <= 0)
        resolution = resolutionIndex(m_caps.defaults);
    if (resolution < 0 && m_caps.resolutions.size() == 1)
        resolution = 0;
    Show(IDC_QUEUE_RESOLUTION, !resolutions.empty());
    Fill(IDC_QUEUE_RESOLUTION, std::move(resolutions));
    Select(IDC_QUEUE_RESOLUTION, resolution);

    FillFixed(IDC_QUEUE_COLOR);
    FillFixed(IDC_QUEUE_DUPLEX);
    // A queue offers only what it can do.
    if (!m_caps.color)
        Fill(IDC_QUEUE_COLOR, {Control(IDC_QUEUE_COLOR).items.front()});
    if (!m_caps.twoSided)
        Fill(IDC_QUEUE_DUPLEX, {Control(IDC_QUEUE_DUPLEX).items.front()});
    Select(IDC_QUEUE_COLOR, block.GetShort(CDevMode::offColor) == kColor && m_caps.color ? 1 : 0);
    const std::int16_t duplex = block.GetShort(CDevMode::offDuplex);
    Select(IDC_QUEUE_DUPLEX, !m_caps.twoSided ? 0 : duplex == kLongEdge ? 1 : duplex == kShortEdge ? 2 : 0);

    const int copies = std::clamp<int>(block.GetShort(CDevMode::offCopies), 1, m_caps.maxCopies);
    SetText(IDC_QUEUE_COPIES, std::to_string(copies));
}

void CQueueSettingsDlg::OnCommand(int id, PageEvent event)
{
    if (id != IDC_QUEUE_COPIES_SPIN || (event != PageEvent::SpinUp && event != PageEvent::SpinDown))
        return;
    const int step = event == PageEvent::SpinUp ? 1 : -1;
    SetText(IDC_QUEUE_COPIES,
            std::to_string(std::clamp(ParseInt(Text(IDC_QUEUE_COPIES), 1) + step, 1, m_caps.maxCopies)));
}

std::vector<std::pair<std::string, std::string>> CQueueSettingsDlg::ChosenOptions() const
{
    std::vector<std::pair<std::string, std::string>> options;
    if (const int paper = Selection(IDC_QUEUE_PAPER); paper >= 0)
        options.emplace_back("media", m_caps.papers[static_cast<std::size_t>(paper)].keyword);
    options.emplace_back("orientation-requested", Selection(IDC_QUEUE_ORIENTATION) == 1 ? "4" : "3");
    options.emplace_back("copies", std::to_string(std::clamp(ParseInt(Text(IDC_QUEUE_COPIES), 1), 1, m_caps.maxCopies)));
    if (const int resolution = Selection(IDC_QUEUE_RESOLUTION); resolution >= 0) {
        const auto& dpi = m_caps.resolutions[static_cast<std::size_t>(resolution)];
        options.emplace_back("printer-resolution", std::to_string(dpi.first) + "x" + std::to_string(dpi.second) + "dpi");
    }
    options.emplace_back("print-color-mode", Selection(IDC_QUEUE_COLOR) == 1 ? "color" : "monochrome");
    options.emplace_back("sides", kSides[std::clamp(Selection(IDC_QUEUE_DUPLEX), 0, 2)]);
    return options;
}

bool CQueueSettingsDlg::OnOK()
{
    CLabelFormat& format = *m_pLabelFormat;
    if (!m_lookup || !m_lookup(format.m_strPrinterName))
        return false;
    const CDevMode chosen = MakeDevModeFromOptions(format.m_strPrinterName, ChosenOptions());
    // The format's own block keeps its private bytes and the fields this dialog does
    // not show; a format without one starts from the queue's defaults.
    CDevMode block = format.GetDevMode() ? *format.GetDevMode() : m_caps.defaults;
    if (block.DeviceName().empty())
        block.SetDeviceName(format.m_strPrinterName);
    const std::uint32_t set = chosen.Fields();
    for (const Field& field : kShortFields)
        if (set & field.bit)
            block.SetShort(field.offset, chosen.GetShort(field.offset));
    if (set & CDevMode::DM_FORMNAME)
        block.SetFormName(chosen.FormName());
    block.SetFields(block.Fields() | set);
    format.SetDevMode(&block);

    if (format.IsDriverMode()) {
        if (const int paper = Selection(IDC_QUEUE_PAPER); paper >= 0) {
            const QueuePaper& p = m_caps.papers[static_cast<std::size_t>(paper)];
            format.m_nPaperId = (set & CDevMode::DM_PAPERSIZE) ? chosen.GetShort(CDevMode::offPaperSize) : DMPAPER_USER;
            format.m_sizePage = CSize{p.width, p.length};
        }
        const int orientation = Selection(IDC_QUEUE_ORIENTATION) == 1 ? 2 : 1;
        // The page is the paper as it lies: landscape across it.
        const bool across = format.m_sizePage.cx > format.m_sizePage.cy;
        if ((orientation == 2) != across)
            std::swap(format.m_sizePage.cx, format.m_sizePage.cy);
        format.m_nOrientation = orientation;
    }
    return true;
}

} // namespace glyph
