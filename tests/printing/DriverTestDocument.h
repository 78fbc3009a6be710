// A small label document for printer-driver tests: a 50 x 30 mm label at a
// resolution, with the language's resident fonts, its objects bound to constants (or
// a serial), printed through the driver the registry makes for the language into a
// memory sink or a sink of the test's own. And a document file of one box for the
// tests that print a file with the program.
#pragma once

#include "document/Document.h"
#include "document/PrintLanguage.h"
#include "printing/DriverSettings.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glyph {

class CDrawBarcode;
class CDrawText;
class CPrinter;
class CPrnProcessor;
class CVariable;

namespace test {

class DriverDocument {
public:
    DriverDocument(PRINTLANGUAGE language, int dpi, int columns = 1);
    ~DriverDocument();
    DriverDocument(const DriverDocument&) = delete;
    DriverDocument& operator=(const DriverDocument&) = delete;

    CDrawText& AddText(CRect rect, const char* face, int size, std::string_view value, int rotation = 0);
    // A single-line text of a decimal serial the printer can count.
    CDrawText& AddSerialText(CRect rect, const char* face, std::string_view start, int step = 1);
    // Barcodes show the printer's own interpretation line (text position 0).
    CDrawBarcode& AddBarcode(int symbology, CRect rect, std::string_view value);
    // A decimal serial the printer can count, starting at the value.
    CDrawBarcode& AddSerialBarcode(int symbology, CRect rect, std::string_view start);
    // A text of database fields (name, column) joined by "|".
    CDrawText& AddFieldText(CRect rect, const char* face, int size, const std::vector<std::pair<std::string, int>>& fields);
    void AddBox(CRect rect, int border);
    void AddLine(CRect rect, int direction, int width);

    // Runs the job: settings from property 300 when given (as for a built-in
    // printer), else the driver's own choice without a DEVMODE.
    std::string Print(int quantity, int copies = 1, const DRIVERSETTINGS* settings = nullptr);
    // The same job into a sink of the caller's (opened and closed by the caller).
    void PrintTo(CPrinter& sink, int quantity, int copies = 1, const DRIVERSETTINGS* settings = nullptr);
    // The same job spooled to a raw socket queue of a scheduler of the test's own: the
    // bytes the printer receives, or nothing (the test failed) when they never come.
    std::optional<std::string> PrintThroughCups(const char* queue, int quantity);

    CPrnProcessor& Driver();

    CGMDoc doc;
    // Total labels of the last job.
    int totalLabels = 0;

private:
    CVariable* Constant(std::string_view value);
};

// A label of one box for the ZPL printer `printer` at 203 dpi, one to print, in
// `columns` columns (2 is the label format's own), saved at `path`; false when it
// was not saved.
bool SaveZplBoxLabel(const std::string& path, const std::string& printer, int columns = 2);

// A label of 40 x 20 mm at 203 dpi for the picture printer, one to print, writing BMP
// files numbered from 00001 into `folder`, with each picture file linked by a picture
// object filling the rectangle given (in 0.01 mm), saved at `path`; false when it
// was not saved.
bool SavePictureFilesLabel(const std::string& path, const std::string& folder,
                           const std::vector<std::pair<std::string, CRect>>& pictures);

} // namespace test
} // namespace glyph
