#include "dialogs/PrintSetupDlg.h"

#include "dialogs/DialogText.h"
#include "printing/PrintDocumentFile.h"
#include "printing/PrinterCatalog.h"
#include "services/MessageText.h"

#include <algorithm>

namespace glyph {

CPrintSetupDlg::CPrintSetupDlg(CPrinterEnum& printers, const PRINTSETUP& current)
{
    // A print system that did not answer before may answer now; a list it gave is kept.
    printers.RefreshIfUnanswered();
    for (int i = 0; i < printers.GetCount(); ++i) {
        CGMPrn* printer = printers.GetAt(i);
        if (printer->IsBuiltInPrinter())
            continue;
        m_printers.push_back(printer);
        m_printerNames.push_back(printer->GetName());
    }
    std::string name = current.printer;
    if (name.empty() || std::ranges::find(m_printerNames, name) == m_printerNames.end())
        if (const CGMPrn* fallback = printers.GetDefaultPrinter(); fallback && !fallback->IsBuiltInPrinter())
            name = fallback->GetName();
    const auto found = std::ranges::find(m_printerNames, name);
    if (found != m_printerNames.end())
        m_nPrinter = static_cast<int>(found - m_printerNames.begin());
    else if (!m_printerNames.empty())
        m_nPrinter = 0;
    LoadPapers(current.paper);
    const SchedulerTrouble& trouble = printers.GetSchedulerTrouble();
    if (m_printerNames.empty() &&
        (trouble.fault == SchedulerFault::unreachable || trouble.fault == SchedulerFault::silent))
        m_strNotice = LoadMessageText(IDS_SCHEDULER_SILENT, {trouble.server}, MessageMedium::window);
}

std::vector<std::string> CPrintSetupDlg::PrinterEntries() const
{
    return ShownNames(m_printerNames);
}

std::vector<std::string> CPrintSetupDlg::PaperEntries() const
{
    return ShownNames(m_paperNames);
}

void CPrintSetupDlg::SelectPrinter(int index)
{
    if (index < 0 || index >= static_cast<int>(m_printers.size()) || index == m_nPrinter)
        return;
    const std::string keep = m_nPaper >= 0 ? m_paperNames[static_cast<std::size_t>(m_nPaper)] : std::string();
    m_nPrinter = index;
    LoadPapers(keep);
}

void CPrintSetupDlg::SelectPaper(int index)
{
    if (index >= 0 && index < static_cast<int>(m_paperNames.size()))
        m_nPaper = index;
}

PRINTSETUP CPrintSetupDlg::GetResult() const
{
    PRINTSETUP result;
    if (m_nPrinter >= 0)
        result.printer = m_printerNames[static_cast<std::size_t>(m_nPrinter)];
    if (m_nPaper >= 0)
        result.paper = m_paperNames[static_cast<std::size_t>(m_nPaper)];
    return result;
}

void CPrintSetupDlg::LoadPapers(const std::string& keep)
{
    m_paperNames.clear();
    m_nPaper = -1;
    if (m_nPrinter < 0)
        return;
    CGMPrn& printer = *m_printers[static_cast<std::size_t>(m_nPrinter)];
    printer.LoadPapers();
    for (const CGMPaper& paper : printer.GetPapers())
        m_paperNames.push_back(paper.GetName());
    const auto found = std::ranges::find(m_paperNames, keep);
    if (found != m_paperNames.end())
        m_nPaper = static_cast<int>(found - m_paperNames.begin());
    else if (!m_paperNames.empty())
        m_nPaper = 0;
}

} // namespace glyph
