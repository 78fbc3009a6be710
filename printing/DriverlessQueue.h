// Queues whose printer receives the page size itself: driverless queues, whose PPD
// the scheduler or cups-filters made from the printer's own IPP attributes (a queue
// made with `lpadmin -m everywhere`, one the scheduler makes by itself for an IPP
// Everywhere printer, one made with cups-filters' `driverless` or by cups-browsed).
// Their last filter hands the page to the printer with the job's size, and a size
// the printer has no paper for is refused there: unlike a queue with a driver of its
// own, which prints on its default paper, they have nothing to fall back on.
#pragma once

#include <string_view>

namespace glyph {

class SchedulerConnection;

// Whether the PPD text is one made from a printer's IPP attributes: its PCFileName
// is that of the scheduler's IPP Everywhere PPDs ("ippeve.ppd") or of cups-filters'
// driverless ones ("drvless.ppd").
bool IsDriverlessPpd(std::string_view ppdText);

// Whether the scheduler's PPD of the queue is such a one; false when the queue has
// none (a raw queue) or the scheduler does not hand it out within its bounds.
bool IsDriverlessQueue(SchedulerConnection& connection, std::string_view queueName);

} // namespace glyph
