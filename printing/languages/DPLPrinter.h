// The DPL driver family: DPL (printer languages 2, 4 and 16), BPLA (8) and PPLA (5).
// All three write label formats in DPL's record syntax: STX "L" opens a format, each
// field is one record ended by CR, "Q" orders the quantity and "E" ends the format.
// Positions and sizes are hundredths of an inch, counted from the bottom of the label.
//
// CDPLBasePrinter holds what the three share: units, field records for barcodes,
// resident-font texts, lines, boxes and graphics, the Code 128 form, the cutting of a
// quantity into formats that fit DPL's fixed fields, and six record formatters. The
// dialects differ in the job header, the label-format header, the graphic download,
// the scalable-font record and the end of the job.
#pragma once

#include "printing/PrnProcessor.h"
#include "printing/languages/BatchSplit.h"
#include "printing/languages/ScalableSize.h"

#include <optional>
#include <span>

namespace glyph {

// The settings record of the DPL maker's system driver, read from a job's DEVMODE.
struct DplVendorRecord {
    char printSpeed = 0;   // speed letters "A"-"Z"; any other byte is not written
    char feedSpeed = 0;
    char reverseSpeed = 0;
    char slewSpeed = 0;
    int startAdjust = 0;   // start-of-print adjustment, already in 0.01 inch
    int present1 = 0;      // present distances of media modes 1, 2 and 4, 0.01 inch
    int present2 = 0;
    int present4 = 0;
    int cutCount = 0;      // labels per cut
    int heat = 0;
    std::uint32_t flags = 0;

    int MediaMode() const { return static_cast<int>((flags >> 16) & 7U); }
    int CutPolicy() const { return static_cast<int>((flags >> 7) & 3U); } // 2: cut once after the job
    bool AddsJ() const { return (flags & (1U << 15)) != 0; }
    int Sensing() const { return static_cast<int>((flags >> 5) & 3U); }   // 1 gap, 2 reflective, 3 continuous
    bool HeatGiven() const { return (flags & (1U << 10)) != 0; }
    bool SelectsD() const { return (flags & 1U) != 0; }                  // STX "d" rather than STX "s"
    bool CutsOnceAtEnd() const { return MediaMode() == 2 && CutPolicy() == 2; }
};

class CDPLBasePrinter : public CPrnProcessor {
public:
    explicit CDPLBasePrinter(CGMDoc& doc) : CPrnProcessor(doc) {}

    int GetCapability(int what, int argument) const override;
    // One or more label formats: a quantity or a copy count wider than DPL's fields
    // is cut into formats that fit, each carrying the data of its first label.
    bool PrintLabels(CPrinter& printer, const CLabelNo& first, int columns, int sets, int copies,
                     int batchKind) override;
    bool DownloadGraphic(CPrinter& printer, const std::string& name, const CMonoBitmap& bitmap) override;
    void ApplyLabelOrigin(CPoint& point, int column) override;
    // Dots to hundredths of an inch.
    void AdjustPoint(CPoint& point) override;
    // 0.01 mm to hundredths of an inch.
    void ToDeviceUnits(CPoint& point) override;
    CPoint GetReferencePoint(const CRect& rect, int rotation) const override;
    std::string ConvertCode128Data(std::string_view data, int code128Mode) const override;
    bool EmitBarcode(CPrinter& printer, CDrawBarcode& barcode, int x, int y, const CLabelNo& label,
                     int batchKind) override;
    bool EmitText(CPrinter& printer, int x, int y, CDrawObj& object, const std::string& text, int batchKind) override;
    bool EmitLine(CPrinter& printer, int x, int y, int width, int height, int direction) override;
    bool EmitBox(CPrinter& printer, int x, int y, int width, int height, int border) override;
    bool EmitGraphic(CPrinter& printer, CDrawObj& object, int x, int y, const std::string& name) override;

    // "0"-"9" for 0-9, then "A" for 10, "B" for 11 and so on.
    virtual char GetSizeChar(int n) const;
    // The DPL barcode id; lower case when the program prints the readable line.
    virtual char GetBarcodeId(int symbology, int textPosition) const;
    virtual std::string FormatTextRecord(char rotation, char id, char narrow, char wide, int height, int x, int y,
                                         std::string_view data) const;
    // EAN/UPC without add-on: the data cut to the digits the printer takes.
    virtual std::string FormatBarcodeRecord(char rotation, char id, int addOn, char narrow, char wide, int height,
                                            int x, int y, std::string_view data) const;
    // The scalable font by one of its listed sizes times whole multipliers.
    virtual std::string FormatScalableTextRecord(char rotation, std::string_view code, int size, int widthScale,
                                                 int y, int x, std::string_view text) const;
    virtual std::string FormatFontRecord(char rotation, std::string_view code, char widthChar, char heightChar,
                                         int y, int x, std::string_view text) const;

    // The label formats one batch is written as.
    using FormatPiece = BatchPiece;
    static std::vector<FormatPiece> SplitQuantity(int sets, int copies);
    // How a dialect ends a label format: the copies record (with "^nn" only above one
    // copy) and the quantity record with the end record, line ends included.
    struct FormatEnd {
        const char* copies;
        const char* quantity;
    };

protected:
    // The dialect's label-format header before the columns.
    virtual void BeginLabelFormat(CPrinter& printer, int columns) = 0;
    virtual const FormatEnd& GetFormatEnd() const = 0;
    int Language() const;
    // A scalable-font record: `format` takes the rotation, code, width and height
    // characters, the size field, y, x; the text and `end` follow.
    std::string ScalableRecord(const char* format, char rotation, std::string_view code, const ScalableSize& size,
                               int sizeField, int y, int x, std::string_view text, const char* end) const;
    // A graphic download: `commands` (the name in each of its two %s), the image, `after`.
    void WriteImage(CPrinter& printer, const char* commands, const std::string& name,
                    const std::vector<std::uint8_t>& image, const char* after) const;
};

class CDPLPrinter : public CDPLBasePrinter {
public:
    using CDPLBasePrinter::CDPLBasePrinter;

    bool EndJob(CPrinter& printer) override;
    bool DownloadGraphic(CPrinter& printer, const std::string& name, const CMonoBitmap& bitmap) override;
    bool WriteJobHeader(CPrinter& printer) override;

    // The maker's record of a DEVMODE: at byte 1272 of a 0x0400 block or 1388 of a
    // 0x0401 block, 40 bytes; nothing when the block does not hold it whole.
    static std::optional<DplVendorRecord> ReadVendorRecord(const CDevMode* devMode);

protected:
    void BeginLabelFormat(CPrinter& printer, int columns) override;
    const FormatEnd& GetFormatEnd() const override;

private:
    std::optional<DplVendorRecord> Record() const { return ReadVendorRecord(m_pJobDevMode); }
};

class CBPLAPrinter : public CDPLBasePrinter {
public:
    using CDPLBasePrinter::CDPLBasePrinter;

    bool DownloadGraphic(CPrinter& printer, const std::string& name, const CMonoBitmap& bitmap) override;
    bool WriteJobHeader(CPrinter& printer) override;
    std::string FormatScalableTextRecord(char rotation, std::string_view code, int size, int widthScale, int y,
                                         int x, std::string_view text) const override;

protected:
    void BeginLabelFormat(CPrinter& printer, int columns) override;
    const FormatEnd& GetFormatEnd() const override;
};

class CPPLAPrinter : public CDPLBasePrinter {
public:
    using CDPLBasePrinter::CDPLBasePrinter;

    bool WriteJobHeader(CPrinter& printer) override;
    std::string FormatScalableTextRecord(char rotation, std::string_view code, int size, int widthScale, int y,
                                         int x, std::string_view text) const override;

protected:
    void BeginLabelFormat(CPrinter& printer, int columns) override;
    const FormatEnd& GetFormatEnd() const override;
};

struct SettingsForm;
// The settings form of DPL (languages 2, 4 and 16): the maker's record as a page.
const SettingsForm& DplSettingsForm();

// Makes the driver registry create the family's drivers for their printer languages,
// and registers DPL's settings form.
void RegisterDplPrinters();

} // namespace glyph
