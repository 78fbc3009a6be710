// The printer-driver base class as far as the document and the variables use it.
// Each document owns one driver, made for its printer language and deleted through
// the virtual destructor when the printer or its language changes. The printing
// engine completes this class with the job flow, the label loops and the emitters.
#pragma once

#include <ctime>
#include <string>

namespace glyph {

class IScriptEngine;

// PRINTFORM: how the printer receives an object, written into it at the start of a job.
inline constexpr int PRINTFORM_NATIVE = 0;         // printer commands of its own
inline constexpr int PRINTFORM_WHOLE = 1;          // one graphic of symbol and text
inline constexpr int PRINTFORM_TEXT_GRAPHIC = 2;   // native symbol, its text as a graphic
inline constexpr int PRINTFORM_SYMBOL_GRAPHIC = 3; // symbol as a graphic, native text

// Capability questions (the first argument of GetCapability).
inline constexpr int PRNCAP_REVERSE_TEXT = 3;        // reverse text in a resident font prints reversed
inline constexpr int PRNCAP_COLOURS = 4;             // objects print in their colours and fills
inline constexpr int PRNCAP_SHAPES = 5;              // rounded rectangles and ellipses print as such
inline constexpr int PRNCAP_MAX_MODULE = 10;         // largest module in dots for a symbology
inline constexpr int PRNCAP_DRIVER_MODE_OUTPUT = 16; // prints by itself even in driver mode
inline constexpr int PRNCAP_PRINTER_CLOCK = 17;      // date and time may come from the printer's clock

class CPrnProcessor {
public:
    virtual ~CPrnProcessor() = default;

    // Text of the printer-clock time or date format of that number for the time.
    virtual std::string GetClockTimeText(int /*format*/, std::time_t /*time*/) const { return {}; }
    virtual std::string GetClockDateText(int /*format*/, std::time_t /*time*/) const { return {}; }
    // The answer to a capability question; 0 when the driver has no such ability.
    virtual int GetCapability(int /*what*/, int /*argument*/) const { return 0; }

    // The script engine of the running job, or nullptr outside a job.
    virtual IScriptEngine* GetScriptEngine() { return nullptr; }
};

} // namespace glyph
