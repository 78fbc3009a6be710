/*
 * Holds one document's label-stock, page-layout, printer and print-run settings, together with an
 * integer-keyed property bag, and writes and reads them as one archive record. Store and Load walk
 * the same field order: the header texts, 28 layout ints, the data-source texts, the printer ints,
 * a length-prefixed DEVMODE block, colours and the id counter, then the bag. Before the bag is
 * written, the block, exclude and page-number records are turned into bag text; after it is read,
 * that text is parsed back into those records. The layout methods use the rows, columns, gaps,
 * margins, start corner, direction and optional blocks to map a label index to its grid cell and
 * then to its page or device position.
 */
#include "document/LabelFormat.h"

#include "services/PrinterServices.h"
#include "services/PrivateBase64.h"
#include "services/PropertyBag.h"
#include "services/Resources.h"
#include "services/StringUtil.h"
#include "document/UserInteraction.h"
#include "objects/DrawLine.h"
#include "objects/DrawObj.h"
#include "objects/DrawRect.h"
#include "platform/gdi/DeviceContext.h"
#include "printing/PortSettings.h"
#include "printing/languages/SettingsForm.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace glyph {

GLYPH_IMPLEMENT_SERIAL(CLabelFormat, nullptr, 0)

void RegisterLabelFormatClass() { CRuntimeClass::Register(&CLabelFormat::classRecord); }

namespace {

// Each scrambled text is stored in encoded form and read back through the matching decoder, so the
// two must stay paired field for field.
void WriteScrambled(CArchive& ar, std::string_view utf8) { ar.WriteByteString(EncodePrivateText(utf8)); }
std::string ReadScrambled(CArchive& ar) { return DecodePrivateText(ar.ReadByteString()); }

// Colours travel as a fixed 32-bit unsigned value whatever the width of COLORREF, and ReadColor
// reads exactly that width back.
void WriteColor(CArchive& ar, COLORREF c) { ar << static_cast<std::uint32_t>(c); }
COLORREF ReadColor(CArchive& ar)
{
    std::uint32_t v = 0;
    ar >> v;
    return v;
}

// Layout arithmetic divides by these counts; a stored or typed 0 (or less) counts as 1.
int AtLeastOne(int v) { return v < 1 ? 1 : v; }

// Layout sums are formed in 64 bits, so that absurd stored values saturate instead
// of overflowing.
int ClampToInt(long long v)
{
    // Clamps to the 32-bit range; for example 3,000,000,000 becomes 2,147,483,647 rather than
    // wrapping to a negative int.
    return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

} // namespace

CLabelFormat::CLabelFormat()
{
    // A new format starts with the resource's untitled name and the default script in the bag;
    // Load overwrites the name, and the script survives only if the file's bag lacks it.
    m_strName = LoadResourceString(IDS_UNTITLED_LABEL);
    SetProperty(LFPROP_SCRIPT, LoadScriptResource(IDR_SCRIPT_DEFAULT));
}

// --- stored form

void CLabelFormat::Serialize(CArchive& ar)
{
    // One entry point for both directions; the archive's mode alone decides whether the fields are
    // written or read.
    if (ar.IsStoring())
        Store(ar);
    else
        Load(ar);
}

void CLabelFormat::Store(CArchive& ar)
{
    // The version goes first so that Load can refuse a file from a newer major version before
    // reading anything else.
    WriteInt(ar, kVersion);
    ar << m_strReservedA;
    WriteScrambled(ar, m_strCreated);
    WriteScrambled(ar, m_strModified);
    WriteScrambled(ar, m_strReservedD);
    ar << m_strRemark;
    ar << m_strName;

    // The order of these 28 values is the file format, and it must match the pointer array in Load
    // exactly; moving, adding or removing an entry shifts every later field.
    const int layout[28] = {m_nReserved8[0], m_nReserved8[1], m_nReserved8[2], m_nReserved8[3],
                            m_nPaperId, m_sizePage.cx, m_sizePage.cy,
                            m_rectMargins.left, m_rectMargins.top, m_rectMargins.right, m_rectMargins.bottom,
                            m_nOrientation, m_nRows, m_nColumns, m_nRowGap, m_nColumnGap,
                            m_sizeLabel.cx, m_sizeLabel.cy, m_nDplSensor, m_nShape, m_nHoleKind, m_nHoleSize,
                            m_ptOffset.x, m_ptOffset.y, m_nStartCorner, m_nDirection, m_nReserved34,
                            m_nDataSourceKind};
    for (int v : layout)
        WriteInt(ar, v);

    ar << m_strFieldList << m_strStartRecordSearch << m_strDataFile << m_strTextFormat << m_strTable;
    WriteScrambled(ar, m_strConnection);
    for (int v : {m_nQuantity, m_nReserved43, m_nCopies, m_nStartRecord})
        WriteInt(ar, v);
    ar << m_strReservedB;
    ar << m_strPrinterName << m_strReservedC;
    for (int v : {m_nDpiX, m_nDpiY, m_nPrinterLanguage, m_nDplSpeed, m_nDplHeat, m_nDplTopOffset, m_nDplAfterPrint,
                  m_nReserved57, m_dwPrintFlags, m_nDplFeedOffset})
        WriteInt(ar, v);

    // The block is stored as a length followed by that many raw bytes; a length of 0 means no
    // block, which Load turns back into an empty optional.
    if (m_devMode) {
        WriteInt(ar, static_cast<int>(m_devMode->TotalSize()));
        ar.Write(m_devMode->Bytes().data(), m_devMode->TotalSize());
    } else {
        WriteInt(ar, 0);
    }

    WriteColor(ar, m_crLabel);
    WriteColor(ar, m_crBackground);
    for (int v : m_nReserved63)
        WriteInt(ar, v);
    // The id counter is saved so that NewId keeps handing out ids after the document is reopened.
    WriteInt(ar, m_nNextId);

    // The member records travel in the bag.
    SetProperty(LFPROP_BLOCKS, m_blockInfo.ToText());
    // The records are copied into the bag just before it is written, so the bag always carries
    // their current state; an empty text removes the id instead of storing an empty entry.
    SetProperty(LFPROP_DATATEXT1, m_strDataText1);
    SetProperty(LFPROP_DATATEXT2, m_strDataText2);
    SetProperty(LFPROP_EXCLUDE, m_excludeInfo.ToText());
    SetProperty(LFPROP_PAGENUMBER, m_pageNumber.ToText());
    StoreBagItems(ar, m_properties);
}

void CLabelFormat::Load(CArchive& ar)
{
    m_nVersion = ReadInt(ar);
    // The major version is the top byte: 0x01000001 / 0x1000000 = 1 is read, while a file stamped
    // 0x02000000 gives 2 and is refused.
    const int major = m_nVersion / 0x1000000;
    if (major > 1) {
        throw CRefusedInput(MSG_NEWER_FILE_VERSION,
                            {std::string(kProgramName), std::string(kProgramName), major});
    }
    ar >> m_strReservedA;
    m_strCreated = ReadScrambled(ar);
    m_strModified = ReadScrambled(ar);
    m_strReservedD = ReadScrambled(ar);
    ar >> m_strRemark;
    ar >> m_strName;

    // Same 28 fields in the same order as Store's value array, read straight into the members
    // through their addresses.
    int* const layout[28] = {&m_nReserved8[0], &m_nReserved8[1], &m_nReserved8[2], &m_nReserved8[3],
                             &m_nPaperId, &m_sizePage.cx, &m_sizePage.cy,
                             &m_rectMargins.left, &m_rectMargins.top, &m_rectMargins.right, &m_rectMargins.bottom,
                             &m_nOrientation, &m_nRows, &m_nColumns, &m_nRowGap, &m_nColumnGap,
                             &m_sizeLabel.cx, &m_sizeLabel.cy, &m_nDplSensor, &m_nShape, &m_nHoleKind,
                             &m_nHoleSize, &m_ptOffset.x, &m_ptOffset.y, &m_nStartCorner, &m_nDirection,
                             &m_nReserved34, &m_nDataSourceKind};
    for (int* v : layout)
        *v = ReadInt(ar);

    ar >> m_strFieldList >> m_strStartRecordSearch >> m_strDataFile >> m_strTextFormat >> m_strTable;
    m_strConnection = ReadScrambled(ar);
    for (int* v : {&m_nQuantity, &m_nReserved43, &m_nCopies, &m_nStartRecord})
        *v = ReadInt(ar);
    ar >> m_strReservedB;
    ar >> m_strPrinterName >> m_strReservedC;
    for (int* v : {&m_nDpiX, &m_nDpiY, &m_nPrinterLanguage, &m_nDplSpeed, &m_nDplHeat, &m_nDplTopOffset,
                   &m_nDplAfterPrint, &m_nReserved57, &m_dwPrintFlags, &m_nDplFeedOffset})
        *v = ReadInt(ar);

    // The length is checked before any allocation: a negative value is refused, and a value larger
    // than the bytes left in the archive is refused too.
    const int devModeLength = ReadInt(ar);
    if (devModeLength < 0)
        throw CArchiveException(CArchiveException::tooLarge, "negative DEVMODE length");
    // Any block left from before is dropped first, so a stored length of 0 leaves the format
    // without one.
    m_devMode.reset();
    if (devModeLength > 0) {
        if (static_cast<std::size_t>(devModeLength) > ar.Remaining())
            throw CArchiveException(CArchiveException::endOfFile, "DEVMODE block past the end of the data");
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(devModeLength));
        ar.ReadExact(bytes.data(), bytes.size());
        // A block whose own size fields disagree with its stored length is dropped:
        // the document then takes the printer's current settings when it opens.
        m_devMode = CDevMode::FromBytes(bytes);
    }

    m_crLabel = ReadColor(ar);
    m_crBackground = ReadColor(ar);
    for (int& v : m_nReserved63)
        v = ReadInt(ar);
    m_nNextId = ReadInt(ar);

    // Stored items are merged into the bag: ids the file lacks keep their values.
    MergeBagItems(ar, m_properties);

    // An absent id arrives as empty text, and then the member record keeps its present value
    // instead of being parsed from nothing.
    if (const auto blocks = GetProperty(LFPROP_BLOCKS); !blocks.empty())
        m_blockInfo.FromText(blocks);
    m_strDataText1 = GetProperty(LFPROP_DATATEXT1);
    m_strDataText2 = GetProperty(LFPROP_DATATEXT2);
    if (const auto exclude = GetProperty(LFPROP_EXCLUDE); !exclude.empty())
        m_excludeInfo.FromText(exclude);
    if (const auto pageNumber = GetProperty(LFPROP_PAGENUMBER); !pageNumber.empty())
        m_pageNumber.FromText(pageNumber);

    // The start position and the set count are not part of the stored form, so every load resets
    // them to the first position and one set.
    m_nStartPosition = 0;
    m_nSets = 1;
}

// --- copy and comparison

void CLabelFormat::Assign(const CLabelFormat& other)
{
    if (&other == this)
        return;
    // The default operator= copies every field, so the set count and the page-number record are
    // saved first and put back afterwards.
    const int sets = m_nSets;
    CPageNumberInfo pageNumber = std::move(m_pageNumber);
    *this = other;
    m_nSets = sets;
    m_pageNumber = std::move(pageNumber);
}

bool CLabelFormat::IsEqual(const CLabelFormat& o) const
{
    // Comparing a record with itself short-circuits to true before any field is read.
    if (&o == this)
        return true;
    // Left out on purpose: the version, the stamps, the remark, reserved texts A and
    // D, the reserved ints after the name and before the data source, the print-run
    // counts, the start position, the sets and the page numbering.
    const bool layout = m_strName == o.m_strName && m_nPaperId == o.m_nPaperId && m_sizePage == o.m_sizePage
        && m_rectMargins == o.m_rectMargins && m_nOrientation == o.m_nOrientation && m_nRows == o.m_nRows
        && m_nColumns == o.m_nColumns && m_nRowGap == o.m_nRowGap && m_nColumnGap == o.m_nColumnGap
        && m_sizeLabel == o.m_sizeLabel && m_nDplSensor == o.m_nDplSensor && m_nShape == o.m_nShape
        && m_nHoleKind == o.m_nHoleKind && m_nHoleSize == o.m_nHoleSize && m_ptOffset == o.m_ptOffset
        && m_nStartCorner == o.m_nStartCorner && m_nDirection == o.m_nDirection;
    const bool data = m_nDataSourceKind == o.m_nDataSourceKind && m_strFieldList == o.m_strFieldList
        && m_strStartRecordSearch == o.m_strStartRecordSearch && m_strDataFile == o.m_strDataFile
        && m_strTextFormat == o.m_strTextFormat && m_strTable == o.m_strTable
        && m_strConnection == o.m_strConnection && m_strDataText1 == o.m_strDataText1
        && m_strDataText2 == o.m_strDataText2;
    const bool printer = m_strReservedB == o.m_strReservedB && m_strPrinterName == o.m_strPrinterName
        && m_strReservedC == o.m_strReservedC && m_nDpiX == o.m_nDpiX && m_nDpiY == o.m_nDpiY
        && m_nPrinterLanguage == o.m_nPrinterLanguage && m_nDplSpeed == o.m_nDplSpeed
        && m_nDplHeat == o.m_nDplHeat && m_nDplTopOffset == o.m_nDplTopOffset
        && m_nDplAfterPrint == o.m_nDplAfterPrint && m_nReserved57 == o.m_nReserved57
        && m_dwPrintFlags == o.m_dwPrintFlags && m_nDplFeedOffset == o.m_nDplFeedOffset;
    // DEVMODE blocks count only when both records hold one.
    const bool devMode = !m_devMode || !o.m_devMode || *m_devMode == *o.m_devMode;
    const bool tail = m_crLabel == o.m_crLabel && m_crBackground == o.m_crBackground
        && std::equal(std::begin(m_nReserved63), std::end(m_nReserved63), std::begin(o.m_nReserved63))
        && m_nNextId == o.m_nNextId;
    return layout && data && printer && devMode && tail && m_blockInfo == o.m_blockInfo
        && m_excludeInfo == o.m_excludeInfo && m_properties == o.m_properties;
}

// --- properties

std::string CLabelFormat::GetProperty(int id) const { return GetBagProperty(m_properties, id); }

std::string CLabelFormat::SetProperty(int id, std::string_view value) { return SetBagProperty(m_properties, id, value); }

bool CLabelFormat::IsDriverMode() const
{
    // Printer language 0 always counts as driver mode; for any other language, only the exact text
    // "Y" in property 259 does.
    return m_nPrinterLanguage == 0 || GetProperty(LFPROP_USEDRIVER) == "Y";
}

// For example, a stored 6 gives 2 and a stored -1 gives 3, because the sum with 4 makes C++'s
// negative remainder positive.
int CLabelFormat::GetRotation() const
{
    // A stored value outside 0-3 (a damaged file or preset line) is taken as the same
    // number of quarter turns within one turn: turning the objects to the display
    // rotation on opening and back on saving must cancel out.
    return ((AtoI(GetProperty(LFPROP_ROTATION)) % 4) + 4) % 4;
}

void CLabelFormat::SetRotation(int quarterTurns) { SetProperty(LFPROP_ROTATION, IntToText(quarterTurns)); }

// --- layout

int CLabelFormat::GetLabelsPerPage() const
{
    // As the layout counts them: a page has at least one row and one column, so that
    // callers may divide by the answer.
    return ClampToInt(static_cast<long long>(AtLeastOne(m_nRows)) * AtLeastOne(m_nColumns));
}

CSize CLabelFormat::GetPageContentSize() const
{
    // With the defaults (2 columns of 10000 plus one 200 gap plus 2 x 400 margin, and 4 rows of
    // 7000 plus three 200 gaps plus 2 x 550) the content comes to 21000 x 29700, the default page
    // size.
    const long long columns = AtLeastOne(m_nColumns);
    const long long rows = AtLeastOne(m_nRows);
    long long width = columns * m_sizeLabel.cx + (columns - 1) * m_nColumnGap + 2LL * m_rectMargins.left;
    long long height = rows * m_sizeLabel.cy + (rows - 1) * m_nRowGap + 2LL * m_rectMargins.top;
    // In driver mode with blocks, each block boundary replaces one ordinary gap with the block
    // gap; for example, 4 rows in blocks of 2 have (4-1)/2 = 1 boundary, which adds the block row
    // gap minus the row gap once.
    if (IsDriverMode() && m_blockInfo.m_bBlocks) {
        height += ((rows - 1) / AtLeastOne(m_blockInfo.m_nBlockRows))
            * (static_cast<long long>(m_blockInfo.m_nBlockRowGap) - m_nRowGap);
        width += ((columns - 1) / AtLeastOne(m_blockInfo.m_nBlockColumns))
            * (static_cast<long long>(m_blockInfo.m_nBlockColumnGap) - m_nColumnGap);
    }
    return CSize{ClampToInt(width), ClampToInt(height)};
}

CPoint CLabelFormat::GetLabelCell(int index) const
{
    const int C = AtLeastOne(m_nColumns);
    const int R = AtLeastOne(m_nRows);
    const long long last = static_cast<long long>(C) * R - 1;
    // An out-of-range index is clamped into the page; with 2 columns and 4 rows an index of 9
    // becomes the last cell, 7, and a negative index becomes 0.
    long long d = std::clamp<long long>(index, 0, last);
    long long column = 0;
    long long row = 0;

    // In block order, labels fill one block before moving on. Blocks are clipped to the page, and
    // the last block in a row or column takes whatever columns or rows are left.
    if (m_blockInfo.m_bBlocks && m_blockInfo.m_bBlockOrder) {
        const long long P = AtLeastOne(m_blockInfo.m_nBlockRows);
        const long long Q = AtLeastOne(m_blockInfo.m_nBlockColumns);
        const long long q = std::min<long long>(C, Q);
        const long long p = std::min<long long>(R, P);
        const long long lastBlockRow = (R - 1) / p;
        const long long lastBlockColumn = (C - 1) / q;
        if (m_nDirection == 1) {
            const long long m = d / (R * q); // block column
            const long long width = m < lastBlockColumn ? Q : C - Q * m;
            d %= R * q;
            const long long r = d / (p * width); // block row inside it
            d %= p * width;
            const long long height = r >= lastBlockRow ? R - P * r : P;
            column = d / height + q * m;
            row = d % height + p * r;
        } else {
            // Row-first blocks: with 4 x 4 labels in 2 x 2 blocks, index 5 has block row m = 0 and
            // block column r = 1, with width 2. The remainder 1 gives column 3, row 0, so the
            // second block's second label.
            const long long m = d / (C * p); // block row
            const long long height = m < lastBlockRow ? P : R - P * m;
            d %= C * p;
            const long long r = d / (q * height); // block column inside it
            const long long width = r < lastBlockColumn ? Q : C - Q * r;
            d %= q * height;
            column = q * r + d % width;
            row = d / width + p * m;
        }
    } else if (m_nDirection == 1) {
        // Plain column-first order: with 4 rows, index 5 is column 1, row 1.
        column = d / R;
        row = d % R;
    } else {
        // Plain row-first order: with 2 columns, index 5 is column 1, row 2.
        column = d % C;
        row = d / C;
    }

    // The cell is computed as if filling began top-left and is then mirrored. Corners 1 and 2 flip
    // the column, and 2 and 3 flip the row, so with corner 2 on a 2 x 4 page cell (1, 2) becomes
    // (0, 1).
    if (m_nStartCorner == 1 || m_nStartCorner == 2)
        column = C - 1 - column;
    if (m_nStartCorner == 2 || m_nStartCorner == 3)
        row = R - 1 - row;
    return CPoint{static_cast<int>(column), static_cast<int>(row)};
}

CPoint CLabelFormat::GetLabelOrigin(int index) const
{
    const CPoint cell = GetLabelCell(index);
    const long long c = cell.x;
    const long long r = cell.y;
    long long x = 0;
    long long y = 0;
    if (!m_blockInfo.m_bBlocks) {
        // Without blocks every label sits one label-plus-gap pitch further along; column 1 with a
        // 10000 label and a 200 gap starts at 10200 before the offset and the margin are added.
        x = c * (static_cast<long long>(m_sizeLabel.cx) + m_nColumnGap);
        y = r * (static_cast<long long>(m_sizeLabel.cy) + m_nRowGap);
    } else {
        // Block boundaries are counted from the start corner's side.
        const long long C = AtLeastOne(m_nColumns);
        const long long R = AtLeastOne(m_nRows);
        const long long Q = AtLeastOne(m_blockInfo.m_nBlockColumns);
        const long long P = AtLeastOne(m_blockInfo.m_nBlockRows);
        const bool fromRight = m_nStartCorner == 1 || m_nStartCorner == 2;
        const bool fromBottom = m_nStartCorner == 2 || m_nStartCorner == 3;
        // kc counts the block boundaries crossed before column c. From the left it is c / Q. From
        // the right it is counted from the far edge: with 4 columns in blocks of 2, c = 1 gives 1
        // - 2/2 = 0 and c = 3 gives 1 - 0/2 = 1.
        const long long kc = fromRight ? (C - 1) / Q - (C - 1 - c) / Q : c / Q;
        const long long kr = fromBottom ? (R - 1) / P - (R - 1 - r) / P : r / P;
        x = c * m_sizeLabel.cx + (c - kc) * m_nColumnGap + kc * m_blockInfo.m_nBlockColumnGap;
        y = r * m_sizeLabel.cy + (r - kr) * m_nRowGap + kr * m_blockInfo.m_nBlockRowGap;
    }
    // The stock offset and only the left and top margins shift the grid; the right and bottom
    // margins play no part in the position.
    x += static_cast<long long>(m_ptOffset.x) + m_rectMargins.left;
    y += static_cast<long long>(m_ptOffset.y) + m_rectMargins.top;
    return CPoint{ClampToInt(x), ClampToInt(y)};
}

CPoint CLabelFormat::GetLabelOriginOnDevice(const CDC& dc, int index) const
{
    // The page position is scaled by the context's dots per inch on each axis, and the device's
    // physical offset is taken off so that the result is relative to the printable area.
    const CPoint origin = GetLabelOrigin(index);
    // dpi x 10 in 64 bits: the product of MulDiv's first two factors is taken there.
    const auto dots = [](int v, int dpi) {
        // MulDiv works with a 64-bit intermediate product and rounds, so the only overflow risk is
        // the dpi x 10 factor itself, which is clamped here.
        return MulDiv(v, ClampToInt(static_cast<long long>(dpi) * 10), 25402);
    };
    return CPoint{dots(origin.x, dc.GetDeviceCaps(LOGPIXELSX)) - dc.GetDeviceCaps(PHYSICALOFFSETX),
                  dots(origin.y, dc.GetDeviceCaps(LOGPIXELSY)) - dc.GetDeviceCaps(PHYSICALOFFSETY)};
}

// --- output port

std::string CLabelFormat::GetOutputPortName() const
{
    PORTSETTINGS port;
    // The port settings text is parsed from the bag; when it names the spooler kind, the port
    // comes from the spooler printer named in property 302 rather than from the settings.
    port.Parse(GetProperty(LFPROP_PORTSETTINGS));
    if (port.GetPortKind() == PORTKIND_SPOOLER)
        return GetPrinterPortName(GetProperty(LFPROP_SPOOLERPRINTER));
    return port.GetPortName();
}

// --- DEVMODE

void CLabelFormat::SetDevMode(const CDevMode* devMode)
{
    if (!devMode) {
        m_devMode.reset();
        return;
    }
    // Passing back the pointer that GetDevMode returned would assign the optional onto itself, so
    // that case returns without copying.
    if (devMode == GetDevMode())
        return;
    m_devMode = *devMode;
}

bool CLabelFormat::MatchesPrinterDevMode(const CDevMode* printerDevMode) const
{
    if (!m_devMode || !printerDevMode)
        return false;
    const CDevMode& a = *m_devMode;
    const CDevMode& b = *printerDevMode;
    // Blocks for a different device name or of a different base size never match, whatever else
    // they hold.
    if (a.DeviceNameBytes() != b.DeviceNameBytes() || a.Size() != b.Size())
        return false;
    // The queue's own block never carries the record the settings page writes, so a
    // document keeps its record on the queue it was chosen for.
    if (const SettingsForm* form = SettingsFormFor(m_nPrinterLanguage); form && CarriesSettingsForm(*form, a))
        return true;
    return a.SpecVersion() == b.SpecVersion() && a.DriverVersion() == b.DriverVersion()
        && a.DriverExtra() == b.DriverExtra();
}

// --- stock shapes

bool CLabelFormat::CreateStockShapes(std::vector<std::unique_ptr<CDrawObj>>& shapes) const
{
    // Every existing shape is handed to CDrawObj::Remove before the list is cleared, so the list
    // is empty even when the property turns out empty and false is returned.
    for (auto& shape : shapes)
        CDrawObj::Remove(std::move(shape));
    shapes.clear();
    const std::string text = GetProperty(LFPROP_STOCKSHAPES);
    if (text.empty())
        return false;
    for (const std::string& item : SplitString(text, '|')) {
        std::unique_ptr<CDrawObj> shape;
        // The kind is the text before the first comma; an item with no comma is parsed whole,
        // because find then returns npos and substr takes the entire string.
        switch (AtoI(item.substr(0, item.find(',')))) {
        case OBJKIND_LINE:
            shape = std::make_unique<CDrawLine>();
            break;
        case OBJKIND_RECT:
            shape = std::make_unique<CDrawRect>();
            break;
        default:
            continue;
        }
        // The whole item: the shape skips the kind and reads its rectangle and looks.
        shape->SetRectFromString(item);
        shape->m_dwFlags |= OBJFLAG_STOCK;
        shapes.push_back(std::move(shape));
    }
    // True means the property was present, even if every item had an unknown kind and no shape was
    // made.
    return true;
}

} // namespace glyph
