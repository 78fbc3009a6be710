// The application's printer catalogue: the queues of the CUPS scheduler, local ones
// before those of other servers, followed by the printers built into the program.
#pragma once

#include "printing/CatalogPrinter.h"

#include <deque>
#include <string_view>
#include <vector>

namespace glyph {

class CPrinterEnum {
public:
    // Appends the scheduler's queues and the built-in printers; it does not empty
    // the catalogue first. Always true: the built-in printers are never missing.
    bool Refresh();
    // Why the last Refresh found no queues: the scheduler could not be reached, did
    // not answer in time, or a stop was requested; a fault of none when it answered.
    const SchedulerTrouble& GetSchedulerTrouble() const { return m_schedulerTrouble; }
    // Asks the scheduler for its queues again when the catalogue holds none because
    // the last reading did not get the scheduler's answer (unreachable, silent,
    // stopped, closed): the queues it lists now go before the entries held, which stay
    // in place, so that pointers to them stay valid. A catalogue holding queues, or
    // whose scheduler answered with none, is kept as it is. True when it asked.
    bool RefreshIfUnanswered();
    // Appends these queues, local ones first, each group in the given order.
    void AddQueues(const std::vector<CupsQueueInfo>& queues);
    void AddBuiltInPrinters();
    // Appends the printer of one built-in row; the row must outlive the catalogue.
    void AddBuiltInPrinter(const BUILTINPRINTER& row);
    // Appends the stand-in entry used when no printer is installed.
    void AddPlaceholderPrinter();

    int GetCount() const { return static_cast<int>(m_printers.size()); }
    // Nothing outside the catalogue.
    CGMPrn* GetAt(int index);
    // The entry of the scheduler's default destination, else the first entry;
    // nothing when the catalogue is empty.
    CGMPrn* GetDefaultPrinter();
    CGMPrn* GetDefaultPrinter(std::string_view defaultName);
    // The printer that takes a document whose own printer is missing: the queue of
    // the default destination (the user's lpoptions or LPDEST choice counts) when the
    // catalogue lists it, else the built-in picture printer. Unlike GetDefaultPrinter
    // it never falls back to the first queue: a queue no one chose, perhaps for
    // another printer language, would only waste labels. The first entry only when
    // the catalogue has no picture printer.
    CGMPrn* GetStandInPrinter();
    CGMPrn* GetStandInPrinter(std::string_view defaultName);
    // The entry of that queue name (case-sensitive). When no queue has the name, the
    // one queue whose description equals it, so that a document naming its printer
    // by the description still finds it; nothing when none or several do.
    CGMPrn* FindPrinter(std::string_view name);

    // Set by the application when it found no printer installed.
    bool m_bNoPrinterInstalled = false;

private:
    // A deque keeps entries in place, so pointers handed out stay valid as it grows.
    std::deque<CGMPrn> m_printers;
    int m_queueCount = 0;
    SchedulerTrouble m_schedulerTrouble;
};

} // namespace glyph
