#include "printing/PrinterCatalog.h"

namespace glyph {

bool CPrinterEnum::Refresh()
{
    AddQueues(ReadCupsQueues(&m_schedulerTrouble));
    AddBuiltInPrinters();
    return true;
}

void CPrinterEnum::AddQueues(const std::vector<CupsQueueInfo>& queues)
{
    for (const bool remote : {false, true}) {
        for (const auto& queue : queues) {
            if (queue.remote != remote)
                continue;
            m_printers.emplace_back().LoadFromQueue(queue);
        }
    }
}

void CPrinterEnum::AddBuiltInPrinters()
{
    for (const auto& row : BuiltInPrinters())
        AddBuiltInPrinter(row);
}

void CPrinterEnum::AddBuiltInPrinter(const BUILTINPRINTER& row) { m_printers.emplace_back().LoadBuiltIn(row); }

void CPrinterEnum::AddPlaceholderPrinter() { m_printers.emplace_back().LoadPlaceholder(); }

CGMPrn* CPrinterEnum::GetAt(int index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return &m_printers[static_cast<std::size_t>(index)];
}

CGMPrn* CPrinterEnum::GetDefaultPrinter() { return GetDefaultPrinter(DefaultCupsQueue()); }

CGMPrn* CPrinterEnum::GetDefaultPrinter(std::string_view defaultName)
{
    if (m_printers.empty())
        return nullptr;
    for (auto& printer : m_printers)
        if (!printer.IsBuiltInPrinter() && printer.GetName() == defaultName)
            return &printer;
    return &m_printers.front();
}

CGMPrn* CPrinterEnum::FindPrinter(std::string_view name)
{
    for (auto& printer : m_printers)
        if (printer.GetName() == name)
            return &printer;
    CGMPrn* found = nullptr;
    for (auto& printer : m_printers) {
        if (printer.IsBuiltInPrinter() || printer.GetDescription().empty() || printer.GetDescription() != name)
            continue;
        if (found)
            return nullptr;
        found = &printer;
    }
    return found;
}

} // namespace glyph
