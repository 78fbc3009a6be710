// Small ZPL documents for the driver tests, and the golden-stream harness.
//
// A ZplDocument is a 203 dpi label of 50 x 30 mm with the ZPL printer's resident
// fonts, its objects bound to constants (or a serial), printed through the driver
// the registry makes for language 1 into a memory sink.
//
// Golden streams live in tests/fixtures/zpl/<name>.zpl. A stream that differs is
// reported command by command; GLYPH_REGENERATE_GOLDEN=1 rewrites them, on purpose
// only, and the difference then shows in review.
#pragma once

#include "document/Document.h"
#include "printing/DriverSettings.h"
#include "printing/languages/ZPLPrinter.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class CDrawBarcode;
class CPrinter;
class CDrawText;
class CVariable;

namespace test {

class ZplDocument {
public:
    static constexpr int kDpi = 203;

    explicit ZplDocument(int columns = 1);
    ~ZplDocument();

    CDrawText& AddText(CRect rect, const char* face, int size, std::string_view value, int rotation = 0);
    // Barcodes show the printer's own interpretation line (text position 0).
    CDrawBarcode& AddBarcode(int symbology, CRect rect, std::string_view value);
    // A decimal serial the printer can count, starting at the value.
    CDrawBarcode& AddSerialBarcode(int symbology, CRect rect, std::string_view start);
    void AddBox(CRect rect, int border);
    void AddLine(CRect rect, int direction, int width);

    // Runs the job: settings from property 300 when given (as for a built-in
    // printer), else the driver's own choice without a DEVMODE.
    std::string Print(int quantity, int copies = 1, const DRIVERSETTINGS* settings = nullptr);
    // The same job into a sink of the caller's (opened and closed by the caller).
    void PrintTo(CPrinter& sink, int quantity, int copies = 1, const DRIVERSETTINGS* settings = nullptr);

    CZPLPrinter& Driver();
    CGMDoc doc;
    // Total labels of the last job.
    int totalLabels = 0;

private:
    CVariable* Constant(std::string_view value);
};

// Settings with every write switch on, as a built-in printer keeps them.
DRIVERSETTINGS WrittenSettings();

// The commands of a stream: split before each '^', '~' and SI byte.
std::vector<std::string> ZplCommands(std::string_view stream);

// Labels a stream orders: per label format, its ^PQ quantity times the label
// columns its fields occupy (columns `pitch` dots apart; 0 for one column).
int CountZplLabels(std::string_view stream, int pitch);

// Compares with the golden stream of that name, command by command.
void ExpectGoldenStream(const std::string& name, std::string_view stream);

} // namespace test
} // namespace glyph
