// The questions a document asks its printer driver about what the printer can do.
// The driver answers through GetCapability; the document answers for objects, with
// what no printer offers when it has no driver.
#pragma once

#include <climits>

namespace glyph {

// Capability questions (PRNCAP, the first argument of GetCapability).
inline constexpr int PRNCAP_NATIVE_MODULE = 1;        // largest native module in dots for a printer symbology
inline constexpr int PRNCAP_NATIVE_SYMBOLOGY = 2;     // 1: the printer has a command for the printer symbology
inline constexpr int PRNCAP_REVERSE_TEXT = 3;         // reverse text in a resident font prints reversed
inline constexpr int PRNCAP_COLOURS = 4;              // objects print in their colours and fills
inline constexpr int PRNCAP_SHAPES = 5;               // rounded rectangles and ellipses print as such
inline constexpr int PRNCAP_KEEPS_GRAPHICS = 8;       // a graphic downloaded once stays for the job
inline constexpr int PRNCAP_SEPARATE_READABLE = 9;    // the interpretation line prints as its own field
inline constexpr int PRNCAP_MAX_MODULE = 10;          // largest module in dots for a symbology
inline constexpr int PRNCAP_RFID = 11;                // encodes RFID tags
inline constexpr int PRNCAP_NO_SERIAL_COUNT = 12;     // cannot count serials: layout mode 1 becomes 2
inline constexpr int PRNCAP_GRAPHIC_NAME_LENGTH = 13; // longest graphic name
inline constexpr int PRNCAP_SLANTED_LINES = 15;       // draws slanted lines natively
inline constexpr int PRNCAP_DRIVER_MODE_OUTPUT = 16;  // prints by itself even in driver mode
inline constexpr int PRNCAP_PRINTER_CLOCK = 17;       // date and time may come from the printer's clock
inline constexpr int PRNCAP_FORM_RUN = 18;            // the print dialog offers running a stored form
inline constexpr int PRNCAP_FORM_DELETE = 19;         // ... deleting the stored forms
inline constexpr int PRNCAP_FORM_AUTORUN = 20;        // ... the autorun form command
inline constexpr int PRNCAP_FORM_QUANTITY = 21;       // quantity and copies stay editable in form mode

// The answer without a printer driver: nothing is offered, and a module has no
// printer limit.
constexpr int NoPrinterCapability(int what) { return what == PRNCAP_MAX_MODULE ? INT_MAX : 0; }

} // namespace glyph
