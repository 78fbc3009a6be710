// The IPL driver (printer language 7). Every command is a frame STX ... ETX. A label
// format is defined in program mode (STX ESC "P" ETX ... STX "R" ETX) as numbered
// fields of format 3, then selected and printed with RS (the count of values) and US
// (the labels of each value); printer-counted data and data that program mode cannot
// carry follow the selection in print mode. Field origins are turned against the
// label: (label height - y, x) in dots.
#pragma once

#include "printing/PrnProcessor.h"

#include <string>
#include <vector>

namespace glyph {

class CIPLPrinter : public CPrnProcessor {
public:
    explicit CIPLPrinter(CGMDoc& doc) : CPrnProcessor(doc) {}

    int GetCapability(int what, int argument) const override;
    int GetDriverSetting(int setting) const override;
    bool PrintLabels(CPrinter& printer, const CLabelNo& first, int columns, int sets, int copies,
                     int batchKind) override;
    bool DownloadGraphic(CPrinter& printer, const std::string& name, const CMonoBitmap& bitmap) override;
    void ApplyLabelOrigin(CPoint& point, int column) override;
    void AdjustPoint(CPoint& point) override;
    void ToDeviceUnits(CPoint& point) override;
    CPoint GetReferencePoint(const CRect& rect, int rotation) const override;
    bool WriteJobHeader(CPrinter& printer) override;
    bool EmitBarcode(CPrinter& printer, CDrawBarcode& barcode, int x, int y, const CLabelNo& label,
                     int batchKind) override;
    bool EmitText(CPrinter& printer, int x, int y, CDrawObj& object, const std::string& text, int batchKind) override;
    bool EmitLine(CPrinter& printer, int x, int y, int width, int height, int direction) override;
    bool EmitBox(CPrinter& printer, int x, int y, int width, int height, int border) override;
    bool EmitGraphic(CPrinter& printer, CDrawObj& object, int x, int y, const std::string& name) override;

    // The header frame: label height, heat, sensor, print method and speed from the
    // label format.
    std::string Header() const;
    // The ratio code of the printer's barcode fields for a narrow and a wide element.
    static int RatioCode(int narrow, int wide);
    // A graphic's columns as the printer takes them: per pixel column one character
    // per band of six rows, 0x40 + the band's black pixels (its top row in bit 0).
    static std::vector<std::string> GraphicColumns(const CMonoBitmap& bitmap);

private:
    // The number of the next field, or 0 when the format is full: the field is then
    // left out and the format not printed.
    int TakeField();
    int LabelHeight() const; // dots
    // The origin of a field at (x, y) in the printer's order: (label height - y, x).
    CPoint Origin(int x, int y) const;
    // Ends a counted field (adding its counter frame), a field of fixed data, or one
    // whose data is entered in print mode (adding its data frame).
    void EndField(std::string& out, int field, const CDrawObj& object, const std::string& data, int batchKind);

    int m_nField = 1;                       // the next field of the format being defined
    bool m_bFormatFull = false;             // a field of this format found no number
    std::vector<std::string> m_graphics;    // graphics downloaded in this job; the index is the number
    std::string m_printModeData;            // counter and data frames of the format being defined
};

// Makes the driver registry create the driver for its printer language.
void RegisterIplPrinter();

} // namespace glyph
