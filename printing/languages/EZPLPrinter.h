// The EZPL driver (printer language 6). One command per line, each ended by CR LF:
// set-up commands begin with "^", fields with a letter ("A" text, "B" barcode, "Y"
// graphic, "R" box, "Lo" line, "C" counter). A batch is "^P sets", "^C copies", "^L",
// its fields, "E". The printer counts serials in its own counters, at most ten per
// label format, numbered from 0 in every format. Positions are printer dots.
#pragma once

#include "printing/PrnProcessor.h"

#include <optional>
#include <string>

namespace glyph {

class CEZPLPrinter : public CPrnProcessor {
public:
    // The system driver's settings the header reads.
    struct HeaderSettings {
        int continuous = 0; // 1: continuous media
        int blackMark = 0;  // nonzero: black-mark media
        int darkness = 0;
        int speed = 0;
        int flags = 0;      // bit 2 stop position on, bit 0 cutter on
        int stopPosition = 0;
        int mValue = 0;
        int bValue = 0;
        int cutCount = 0;
    };

    explicit CEZPLPrinter(CGMDoc& doc) : CPrnProcessor(doc) {}

    bool LoadSettings(bool builtInPrinter) override;
    int GetCapability(int what, int argument) const override;
    // The base's choice; a counted layout needing more than ten counters in one label
    // format (every column's) is printed label by label instead.
    int ChooseLayoutMode() override;
    bool PrintLabels(CPrinter& printer, const CLabelNo& first, int columns, int sets, int copies,
                     int batchKind) override;
    bool DownloadGraphic(CPrinter& printer, const std::string& name, const CMonoBitmap& bitmap) override;
    void ApplyLabelOrigin(CPoint& point, int column) override;
    void AdjustPoint(CPoint& point) override;
    void ToDeviceUnits(CPoint& point) override;
    CPoint GetReferencePoint(const CRect& rect, int rotation) const override;
    bool WriteJobHeader(CPrinter& printer) override;
    std::string ConvertCode128Data(std::string_view data, int code128Mode) const override;
    bool EmitBarcode(CPrinter& printer, CDrawBarcode& barcode, int x, int y, const CLabelNo& label,
                     int batchKind) override;
    bool EmitText(CPrinter& printer, int x, int y, CDrawObj& object, const std::string& text, int batchKind) override;
    bool EmitLine(CPrinter& printer, int x, int y, int width, int height, int direction) override;
    bool EmitBox(CPrinter& printer, int x, int y, int width, int height, int border) override;
    bool EmitGraphic(CPrinter& printer, CDrawObj& object, int x, int y, const std::string& name) override;

    // The settings of a DEVMODE when it holds them all; nothing otherwise.
    static std::optional<HeaderSettings> ReadHeaderSettings(const CDevMode* devMode);
    // The header from the system driver's settings, or without them: only the media
    // and width lines, the media from the label format's sensor.
    std::string Header(const std::optional<HeaderSettings>& settings) const;

private:
    // A counted field: the counter line into `out`, and the field's data becomes its
    // prefix and the counter reference. Does nothing for other fields.
    void CountedField(std::string& out, const CDrawObj& object, std::string& data, int batchKind);
};

struct SettingsForm;
// The settings a user chooses for an EZPL printer, as the system driver's settings
// at their offsets of a dmSpecVersion 0x0401 DEVMODE.
const SettingsForm& EzplSettingsForm();

// Makes the driver registry create the driver for its printer language, with its
// settings form.
void RegisterEzplPrinter();

} // namespace glyph
