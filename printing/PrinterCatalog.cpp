#include "printing/PrinterCatalog.h"

namespace glyph {

bool CPrinterEnum::Refresh()
{
    AddQueues(ReadCupsQueues(&m_schedulerTrouble));
    AddBuiltInPrinters();
    return true;
}

namespace {

// The queues in catalogue order: local ones first, each group in the given order.
std::vector<const CupsQueueInfo*> CatalogueOrder(const std::vector<CupsQueueInfo>& queues)
{
    std::vector<const CupsQueueInfo*> ordered;
    for (const bool remote : {false, true})
        for (const auto& queue : queues)
            if (queue.remote == remote)
                ordered.push_back(&queue);
    return ordered;
}

} // namespace

bool CPrinterEnum::RefreshIfUnanswered()
{
    if (m_queueCount > 0 || m_schedulerTrouble.fault == SchedulerFault::none)
        return false;
    SchedulerTrouble trouble;
    const std::vector<CupsQueueInfo> queues = ReadCupsQueues(&trouble);
    m_schedulerTrouble = trouble;
    // Added at the front, last first: a deque keeps its other entries in place.
    const std::vector<const CupsQueueInfo*> ordered = CatalogueOrder(queues);
    for (auto queue = ordered.rbegin(); queue != ordered.rend(); ++queue)
        m_printers.emplace_front().LoadFromQueue(**queue);
    m_queueCount += static_cast<int>(ordered.size());
    return true;
}

void CPrinterEnum::AddQueues(const std::vector<CupsQueueInfo>& queues)
{
    for (const CupsQueueInfo* queue : CatalogueOrder(queues))
        m_printers.emplace_back().LoadFromQueue(*queue);
    m_queueCount += static_cast<int>(queues.size());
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

CGMPrn* CPrinterEnum::GetStandInPrinter()
{
    // Without queues there is no default to ask the scheduler for.
    return GetStandInPrinter(m_queueCount > 0 ? DefaultCupsQueue() : std::string());
}

CGMPrn* CPrinterEnum::GetStandInPrinter(std::string_view defaultName)
{
    if (!defaultName.empty())
        for (auto& printer : m_printers)
            if (!printer.IsBuiltInPrinter() && printer.GetName() == defaultName)
                return &printer;
    for (auto& printer : m_printers)
        if (printer.IsPictureOutput())
            return &printer;
    return m_printers.empty() ? nullptr : &m_printers.front();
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
