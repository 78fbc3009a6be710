// The raster printer (printer language 100): each row of labels is drawn into one
// 1-bpp page and sent as rows of raster data framed by ESC commands, for printers of
// the "Farsun" driver family. A page starts with its header (margin, print mode,
// label length, heat), then one command per pixel row with the row's bytes up to its
// last black one, and ends with a form feed.
#pragma once

#include "printing/languages/PagePrinter.h"

#include <string>

namespace glyph {

// Positions of the driver's DRIVERSETTINGS, named by the command they feed. Without
// the maker's settings record they are all 0.
enum PicSetting : int {
    PICS_VENDOR_BYTE = 1, // taken from the maker's record; no command of its own
    PICS_H_VALUE = 5,     // ESC "H"
    PICS_T_MODE = 9,      // 0: ESC "T0", 1: ESC "T1"
    PICS_Q_MODE = 11,     // 1: ESC "q" with the label pitch, 2: with the label height and "-"
    PICS_RF_SWITCH = 13,  // 1: ESC "R" before and ESC "f" after each page; 0: one ESC at the job's end
    PICS_MODE_A = 16,     // the maker's three-way choice, one switch each
    PICS_RF_VALUE = 17,   // value of ESC "R" and ESC "f"
    PICS_MODE_B = 18,
    PICS_MODE_C = 20,
};

class CPICPrinter : public CPagePrinter {
public:
    using CPagePrinter::CPagePrinter;

    // The base's settings; for a printer that is not built in, the maker's record of
    // the job's DEVMODE when it carries one (each value read only when it lies
    // inside the block).
    bool LoadSettings(bool builtInPrinter) override;
    // Allocates the page (CPageUnavailable when it cannot be had) and works out the
    // margin value.
    bool WriteJobHeader(CPrinter& printer) override;
    // One raster page per set and copy.
    bool PrintLabels(CPrinter& printer, const CLabelNo& first, int columns, int sets, int copies,
                     int batchKind) override;
    // A single ESC unless every page ended with its own command; frees the page.
    bool EndJob(CPrinter& printer) override;

    // The value of ESC "M": 54 minus half the page width in millimetres, rounded.
    int GetMarginValue() const { return m_nMargin; }
    // The raster commands of the page's pixel rows, read as if the page were inverted
    // (1 = black): rows are (width + 7) / 8 bytes, cut after their last black byte.
    // At 203 dpi a row of up to 98 bytes is ESC "G" with its count in two decimals,
    // a longer one ESC "L" with the bytes centred in 104 by zero bytes; at other
    // resolutions ESC "G" with the count in two hex digits. An empty row is ESC "G00".
    void AppendRasterRows(std::string& out) const;

private:
    void AppendPageHeader(std::string& out) const;

    int m_nMargin = 0;
};

// Makes the driver registry create the raster printer for its printer language.
void RegisterPicPrinter();

} // namespace glyph
