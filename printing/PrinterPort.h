// The port text shown for a printer: in the print status, the label setup and the
// printer pages.
#pragma once

#include <string>
#include <string_view>

namespace glyph {

class CLabelFormat;
class CPrinterEnum;

// "Image" for the built-in picture printer, the label format's output port for
// another built-in printer; for a queue its port (the device without credentials)
// while printers are installed, empty when the catalogue found none.
std::string GetPrinterPort(CPrinterEnum& printers, std::string_view printerName, const CLabelFormat& format);
// The same over the application's catalogue; without one, the queue's port.
std::string GetPrinterPort(std::string_view printerName, const CLabelFormat& format);

} // namespace glyph
