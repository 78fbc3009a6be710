// ZPL II test helpers: fixture documents at 203 dpi, settings that write every
// command, the stream cut into commands for the golden files, and the labels a
// stream orders.
#pragma once

#include "DriverTestDocument.h"
#include "GoldenStream.h"

#include "printing/languages/ZPLPrinter.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyph::test {

class ZplDocument : public DriverDocument {
public:
    static constexpr int kDpi = 203;
    explicit ZplDocument(int columns = 1) : DriverDocument(PL_ZPL, kDpi, columns) {}
    CZPLPrinter& Driver() { return dynamic_cast<CZPLPrinter&>(DriverDocument::Driver()); }
};

// Settings with every write switch on, as a built-in printer keeps them.
DRIVERSETTINGS WrittenSettings();

// The commands of a stream: split before each '^', '~' and SI byte.
std::vector<std::string> ZplCommands(std::string_view stream);

// Labels a stream orders: per label format, its ^PQ quantity times the label
// columns its fields occupy (columns `pitch` dots apart; 0 for one column).
int CountZplLabels(std::string_view stream, int pitch);

extern const GoldenLanguage kZplGolden;

} // namespace glyph::test
