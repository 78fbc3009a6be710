// The label stock, page layout, printer and print-run record of a document, with its
// integer-keyed property bag for the rarer settings. Every document owns one; dialogs
// work on copies made with Assign. All lengths are hundredths of a millimetre.
#pragma once

#include "document/LabelSubRecords.h"
#include "platform/Archive.h"
#include "platform/Geometry.h"
#include "services/DevMode.h"

#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class CDC;
class CDrawObj;

// Property ids of the label format's bag (one numbering with objects and variables).
inline constexpr int LFPROP_PAGENUMBER = 257;      // CPageNumberInfo text
inline constexpr int LFPROP_DATACOPIES = 258;      // CDataCopiesInfo text
inline constexpr int LFPROP_USEDRIVER = 259;       // "Y": print through the system driver
inline constexpr int LFPROP_SCRIPT = 260;          // the document's script
inline constexpr int LFPROP_PAGEMARKS = 262;       // CPageMarksInfo text
inline constexpr int LFPROP_BLOCKS = 263;          // CLabelBlockInfo text
inline constexpr int LFPROP_AUTOSTART = 264;       // "Y": advance the start position after a driver job
inline constexpr int LFPROP_ROTATION = 266;        // display rotation "%d", 0-3
inline constexpr int LFPROP_OUTPUTOPTIONS = 267;   // COutputOptionInfo text
inline constexpr int LFPROP_EXCLUDE = 277;         // CLabelExcludeInfo text
inline constexpr int LFPROP_STOCKSHAPES = 285;     // background shapes of the stock
inline constexpr int LFPROP_DATATEXT1 = 286;
inline constexpr int LFPROP_DATATEXT2 = 287;
inline constexpr int LFPROP_DRIVERSETTINGS = 300;
inline constexpr int LFPROP_PORTSETTINGS = 301;
inline constexpr int LFPROP_SPOOLERPRINTER = 302;
inline constexpr int LFPROP_PICTURESETTINGS = 307;
inline constexpr int LFPROP_PRINTTOTAL = 313;      // running total of labels printed
inline constexpr int LFPROP_PASSWORD = 314;        // password digest
inline constexpr int LFPROP_STOCK318 = 318;        // opaque text of a label stock
inline constexpr int LFPROP_MAGIC = 32767;         // the document magic line

class CLabelFormat : public CObject {
    GLYPH_DECLARE_SERIAL(CLabelFormat)

public:
    static constexpr int kVersion = 0x01000001; // major version in the top byte

    CLabelFormat();
    // Copies go through Assign, which leaves the sets and the page numbering out.
    CLabelFormat(const CLabelFormat&) = delete;

    void Serialize(CArchive& ar) override;

    // Copies everything but the number of sets and the page-numbering record.
    void Assign(const CLabelFormat& other);
    // Whether the label setup changed anything a user can see (see the .cpp for the list).
    bool IsEqual(const CLabelFormat& other) const;

    std::string GetProperty(int id) const;
    // Stores the value and answers the previous one; an empty value removes the id.
    std::string SetProperty(int id, std::string_view value);
    const std::map<int, std::string>& Properties() const { return m_properties; }

    // True when the label prints through the system driver: printer language 0, or
    // property 259 exactly "Y".
    bool IsDriverMode() const;
    // The display rotation in quarter turns, 0-3 (0 when property 266 is empty).
    int GetRotation() const;
    void SetRotation(int quarterTurns);

    // The id for a new object or variable; objects and variables share the counter.
    // A counter read from a file may stand at the largest int: it stays there
    // instead of overflowing.
    int NewId() { return m_nNextId < INT_MAX ? m_nNextId++ : m_nNextId; }

    // rows x columns, each counted as at least 1.
    int GetLabelsPerPage() const;
    CRect GetLabelRect() const { return CRect(0, 0, m_sizeLabel.cx, m_sizeLabel.cy); }
    CSize GetLabelSize() const { return m_sizeLabel; }
    // The page that the label grid needs.
    CSize GetPageContentSize() const;
    // (column, row) of a label index on the page, as x and y.
    CPoint GetLabelCell(int index) const;
    // Top-left corner of that label from the page origin.
    CPoint GetLabelOrigin(int index) const;
    // The same in device pixels of the context, less its unprintable offset.
    CPoint GetLabelOriginOnDevice(const CDC& dc, int index) const;

    // The port a built-in printer writes to: the port of the settings in property 301,
    // or for a spooler printer used as a port (kind 4) the port of the printer named
    // in property 302.
    std::string GetOutputPortName() const;

    // DEVMODE block: nullptr releases it; otherwise a copy is stored.
    void SetDevMode(const CDevMode* devMode);
    const CDevMode* GetDevMode() const { return m_devMode ? &*m_devMode : nullptr; }
    // True when a block is stored and the printer's block has the same device name
    // and dmSize, and either the same dmSpecVersion, dmDriverVersion and dmDriverExtra
    // or the stored block carries the settings form of the format's printer language
    // (the record a user chose for this printer in the program).
    bool MatchesPrinterDevMode(const CDevMode* printerDevMode) const;

    // Drops excluded positions from the end of the list that lie beyond the page.
    void TrimExclusions() { m_excludeInfo.DropOutOfRange(GetLabelsPerPage()); }

    // Deletes every shape of the list, then builds the stock's background shapes
    // from property 285 ('|'-separated items "kind,left,top,right,bottom,..."): a
    // line for kind 4, a rectangle for kind 5, in order; other kinds are skipped.
    // False when property 285 is empty.
    bool CreateStockShapes(std::vector<std::unique_ptr<CDrawObj>>& shapes) const;

    // Fields, in stored order.
    int m_nVersion = kVersion;
    std::string m_strReservedA;
    std::string m_strCreated;    // "computer,user,time" of the document's creation
    std::string m_strModified;   // the same for the last save
    std::string m_strRemark;     // 'Y' or 'N' (show on open), then the remark
    std::string m_strReservedD;
    std::string m_strName;
    int m_nReserved8[4] = {35000, 35000, 0, 0};
    int m_nPaperId = 9;          // DMPAPER id; 256 = user-defined
    CSize m_sizePage{21000, 29700};
    CRect m_rectMargins{400, 550, 400, 550}; // layout uses left and top
    int m_nOrientation = 1;      // 1 portrait, 2 landscape
    int m_nRows = 4;
    int m_nColumns = 2;
    int m_nRowGap = 200;
    int m_nColumnGap = 200;
    CSize m_sizeLabel{10000, 7000};
    int m_nDplSensor = 0;        // 1 continuous, 2 gap, 3 reflective
    int m_nShape = 1;            // 0 square, 1 rounded, 2 ellipse
    int m_nHoleKind = 0;         // 0 none, 1 round, 2 rectangular
    int m_nHoleSize = 0;
    CPoint m_ptOffset;
    int m_nStartCorner = 0;      // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left
    int m_nDirection = 0;        // 0 fill a row first, 1 a column first
    int m_nReserved34 = 0;
    int m_nDataSourceKind = 1;   // 0 ODBC, 1 text file, 2 spreadsheet
    std::string m_strFieldList;
    std::string m_strStartRecordSearch;
    std::string m_strDataFile;
    std::string m_strTextFormat;
    std::string m_strTable;
    std::string m_strConnection;
    int m_nQuantity = 0;
    int m_nReserved43 = 1;
    int m_nCopies = 1;
    int m_nStartRecord = 1;      // 1-based
    std::string m_strReservedB;
    int m_nStartPosition = 0;    // first label position used on the first sheet; not stored
    std::string m_strPrinterName;
    std::string m_strReservedC;
    int m_nDpiX = 600;
    int m_nDpiY = 600;
    int m_nPrinterLanguage = 0;
    int m_nDplSpeed = 20;        // tenths of an inch per second
    int m_nDplHeat = 15;
    int m_nDplTopOffset = 0;
    int m_nDplAfterPrint = 0;
    int m_nReserved57 = 0;
    int m_dwPrintFlags = 0;      // bit 0 update data after printing, bit 1 border, bits 2-3 print method
    int m_nDplFeedOffset = 0;
    std::optional<CDevMode> m_devMode;
    COLORREF m_crLabel = 0x00FFFFFF;
    COLORREF m_crBackground = 0x00808000;
    int m_nReserved63[4] = {0, 0, 1000, 0};
    int m_nNextId = 1;
    int m_nSets = 1;             // not stored
    std::string m_strDataText1;  // spreadsheet workbook path
    std::string m_strDataText2;  // spreadsheet options
    CLabelBlockInfo m_blockInfo;
    CLabelExcludeInfo m_excludeInfo;
    CPageNumberInfo m_pageNumber;

private:
    CLabelFormat& operator=(const CLabelFormat&) = default; // every field; Assign's base
    void Store(CArchive& ar);
    void Load(CArchive& ar);

    std::map<int, std::string> m_properties;
};

// Registers the serializable class by name for archive readers; loaders call it.
void RegisterLabelFormatClass();

} // namespace glyph
