#include "printing/PrinterPort.h"

#include "document/Document.h"
#include "document/LabelFormat.h"
#include "printing/PrinterCatalog.h"
#include "services/PrinterServices.h"

namespace glyph {

std::string GetPrinterPort(CPrinterEnum& printers, std::string_view printerName, const CLabelFormat& format)
{
    const CGMPrn* printer = printers.FindPrinter(printerName);
    if (printer && printer->IsBuiltInPrinter())
        return printer->IsPictureOutput() ? "Image" : format.GetOutputPortName();
    if (printers.m_bNoPrinterInstalled)
        return {};
    // A queue's device as the catalogue read it, without asking the scheduler again.
    if (printer && !printer->GetPort().empty())
        return printer->GetPort();
    return GetPrinterPortName(printerName);
}

std::string GetPrinterPort(std::string_view printerName, const CLabelFormat& format)
{
    if (CPrinterEnum* printers = ApplicationPrinters())
        return GetPrinterPort(*printers, printerName, format);
    return GetPrinterPortName(printerName);
}

} // namespace glyph
