// The ZPL II driver (printer language 1). The job flow, the label loops and the
// per-label emission are the base's; this class writes them as ZPL: one job header
// format, one label format per printed row of labels with its ^PQ quantity, ~DG
// graphic downloads, and the final cut of a cutter that cuts once per job.
//
// Every command is plain text written back to back; each field starts with the SI
// byte (0x0F) before ^FO. Positions and sizes are printer dots.
#pragma once

#include "printing/PrnProcessor.h"

namespace glyph {

// Positions of the driver's DRIVERSETTINGS. A "write" switch of 0 makes the header
// carry the command; any other value leaves the printer's own setting alone.
enum ZplSetting : int {
    ZPLS_WRITE_SPEEDS = 0,       // ^PR
    ZPLS_PRINT_SPEED = 1,        // inches per second
    ZPLS_SLEW_SPEED = 2,
    ZPLS_BACKFEED_SPEED = 3,
    ZPLS_WRITE_DARKNESS = 4,     // ^MD or ^SD
    ZPLS_RELATIVE_DARKNESS = 5,
    ZPLS_DARKNESS_IS_RELATIVE = 6, // 1 ^MD, 0 ^SD
    ZPLS_ABSOLUTE_DARKNESS = 7,
    ZPLS_WRITE_MEDIA_TYPE = 8,   // ^MT
    ZPLS_MEDIA_TYPE = 9,         // 0 direct thermal, 1 thermal transfer
    ZPLS_WRITE_TRACKING = 10,    // ^MN
    ZPLS_TRACKING = 11,          // 0 continuous, 1 web (gap), 2 mark
    ZPLS_PRINT_MODE = 13,        // 1 tear-off, 2 peel-off, 3 rewind, 4 cutter
    ZPLS_WRITE_LABEL_TOP = 14,   // ^LT
    ZPLS_LABEL_TOP = 15,
    ZPLS_WRITE_TEAR_OFF = 16,    // ~TA
    ZPLS_TEAR_OFF = 17,
    ZPLS_CUT_MODE = 22,          // cutter: 0 every row, 1 each copy group, 2 once per job, 3 every n labels
    ZPLS_CUT_COUNT = 23,
    ZPLS_NO_PAUSE_OVERRIDE = 24, // cutter: 1 "N", 0 "Y" in ^PQ
    ZPLS_PAUSE_COUNT = 25,
    ZPLS_BACKFEED = 27,          // 0-3 ~JSN ~JSB ~JSA ~JSO, 4 ~JS with a percentage
    ZPLS_BACKFEED_PERCENT = 28,
    ZPLS_PAUSE_MODE = 37,        // 0/2 none, 1 every row, 3 every n labels, 4 each copy group
    ZPLS_COMPRESS_GRAPHICS = 39,
    ZPLS_REPRINT = 40,           // 0 ^JZY, 1 ^JZN
    ZPLS_WRITE_MEDIA_FEED = 41,  // ^MF
    ZPLS_FEED_AT_POWER_UP = 42,  // 0 feed, 1 no motion, 2 length, 3 calibrate
    ZPLS_FEED_AT_HEAD_CLOSE = 43,
};

class CZPLPrinter : public CPrnProcessor {
public:
    explicit CZPLPrinter(CGMDoc& doc) : CPrnProcessor(doc) {}

    bool LoadSettings(bool builtInPrinter) override;
    int GetCapability(int what, int argument) const override;
    bool EndJob(CPrinter& printer) override;
    bool PrintLabels(CPrinter& printer, const CLabelNo& first, int columns, int sets, int copies,
                     int batchKind) override;
    bool DownloadGraphic(CPrinter& printer, const std::string& name, const CMonoBitmap& bitmap) override;
    void ApplyLabelOrigin(CPoint& point, int column) override;
    void AdjustPoint(CPoint& point) override;
    void ToDeviceUnits(CPoint& point) override;
    CPoint GetReferencePoint(const CRect& rect, int rotation) const override;
    bool WriteJobHeader(CPrinter& printer) override;
    std::string ConvertCode128Data(std::string_view data, int code128Mode) const override;
    // compress: non-zero for ZPL's compressed form; the second int is not read.
    std::string GetGraphicText(const CMonoBitmap& bitmap, int compress, int unused) const override;
    bool EmitBarcode(CPrinter& printer, CDrawBarcode& barcode, int x, int y, const CLabelNo& label,
                     int batchKind) override;
    bool EmitText(CPrinter& printer, int x, int y, CDrawObj& object, const std::string& text, int batchKind) override;
    bool EmitLine(CPrinter& printer, int x, int y, int width, int height, int direction) override;
    bool EmitBox(CPrinter& printer, int x, int y, int width, int height, int border) override;
    bool EmitGraphic(CPrinter& printer, CDrawObj& object, int x, int y, const std::string& name) override;

    // The settings the job runs with when no maker's record is there: every command
    // that would override the printer's own set-up is left out.
    static void SetPrinterOwnSettings(DRIVERSETTINGS& s);
    // Reads a maker's settings record of the block into zeroed settings; false when
    // the block carries none. dpi: the horizontal resolution for lengths in 1/1000 mm.
    static bool ReadVendorSettings(DRIVERSETTINGS& s, const CDevMode* devMode, int dpi);

private:
    // The ^FD or ^SN part of a field for an object.
    void AppendData(std::string& out, const CDrawObj& object, std::string_view data, int batchKind) const;
    const DRIVERSETTINGS& S() const { return *m_pSettings; }
};

struct SettingsForm;
// The settings a user chooses for a ZPL printer, as the short record the driver reads.
const SettingsForm& ZplSettingsForm();

// Makes the driver registry create CZPLPrinter for printer language 1, with its
// settings form.
void RegisterZplPrinter();

} // namespace glyph
