// The .xls reader over FreeXL. FreeXL turns date cells into ISO texts of the
// workbook's own date system; they go through the same date text as .xlsx dates.
// Before FreeXL sees a file, its workbook stream is read here and every record
// checked (FreeXL itself reads past its buffers on records longer than the format
// allows, and sets aside room for the whole box of cells a sheet names). FreeXL
// gives no value for a formula and reports Boolean and error cells as the integers
// they are stored as, so those cells are taken from the workbook stream too: a
// formula gives the result stored with it (a number, or a date where the cell's
// format shows one; the text of the STRING record after it; a Boolean; an error),
// Booleans print as "True"/"False" and errors as nothing, as in .xlsx workbooks.
#include "platform/CodePage.h"
#include "platform/FileUtil.h"
#include "platform/spreadsheet/CellText.h"
#include "platform/spreadsheet/CompoundFile.h"
#include "platform/spreadsheet/Workbook.h"

#include <freexl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace glyph {

namespace {

struct XlsHandle {
    const void* handle = nullptr;
    ~XlsHandle()
    {
        if (handle != nullptr)
            freexl_close(handle);
    }
};

// Longest record data the format allows (BIFF8; BIFF5 records are shorter).
constexpr std::size_t kMaxRecordData = 8224;

// BIFF record ids.
constexpr std::uint16_t kFormula = 0x0006;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kFormat = 0x041E;
constexpr std::uint16_t kLabel = 0x0204;
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kBoolErr = 0x0205;
constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kDimension = 0x0200;
constexpr std::uint16_t kMulRk = 0x00BD;
constexpr std::uint16_t kMulBlank = 0x00BE;
constexpr std::uint16_t kString = 0x0207;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kDateMode = 0x0022;
// Records that may stand between a FORMULA record and the STRING record of its result.
constexpr std::uint16_t kFormulaParts[] = {0x04BC, 0x0221, 0x0236}; // SHRFMLA, ARRAY, TABLE
// Records of one cell each, starting with its row and column.
constexpr std::uint16_t kCellRecords[] = {kFormula, 0x00D6, 0x00FD, 0x0201, 0x0203, kLabel, kBoolErr, 0x027E};

using CellTexts = std::map<std::pair<unsigned, unsigned>, std::string>; // (row, column) -> text

// A record of the workbook stream, or none at its end or when it is cut off.
struct Record {
    std::uint16_t id;
    std::string_view data;
};

std::optional<Record> RecordAt(std::string_view stream, std::size_t& pos)
{
    if (pos + 4 > stream.size())
        return std::nullopt;
    const std::uint16_t id = LittleEndian16(stream, pos);
    const std::size_t length = LittleEndian16(stream, pos + 2);
    if (length > kMaxRecordData || pos + 4 + length > stream.size())
        return std::nullopt;
    const Record record{id, stream.substr(pos + 4, length)};
    pos += 4 + length;
    return record;
}

// Latin-1 bytes as UTF-8.
std::string Latin1ToUtf8(std::string_view bytes)
{
    std::string text;
    for (const char c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
            text += c;
        } else {
            text += static_cast<char>(0xC0 | code >> 6);
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
}

// `count` characters of a BIFF8 string, 8-bit Latin-1 or UTF-16LE by the flags;
// fewer when the bytes end first.
std::string CharactersAsUtf8(std::string_view bytes, std::size_t count, bool utf16)
{
    if (utf16)
        return Utf16LeToUtf8(bytes.substr(0, std::min(count, bytes.size() / 2) * 2));
    return Latin1ToUtf8(bytes.substr(0, count));
}

// A sheet name of a BOUNDSHEET record as UTF-8: BIFF8 stores it as 8-bit Latin-1 or
// UTF-16LE, BIFF5 in the workbook's code page.
std::string SheetName(std::string_view data, bool biff8)
{
    if (data.size() < 7)
        return {};
    const std::size_t count = static_cast<unsigned char>(data[6]);
    if (!biff8)
        return FromCodePage(data.substr(7, count));
    if (data.size() < 8)
        return {};
    return CharactersAsUtf8(data.substr(8), count, data[7] & 1);
}

// The text of a STRING record (the result of the formula before it) and of the
// CONTINUE records that carry the rest of its characters, each of those starting
// with flags of its own (BIFF8). BIFF5 stores the text in the workbook's code page.
std::string StringRecordText(const std::vector<std::string_view>& parts, bool biff8)
{
    const std::string_view first = parts.front();
    if (first.size() < 2)
        return {};
    std::size_t left = LittleEndian16(first, 0);
    if (!biff8)
        return FromCodePage(first.substr(2, left));
    std::string text;
    for (std::size_t i = 0, at = 2; i < parts.size() && left > 0; ++i, at = 0) {
        const std::string_view part = parts[i];
        if (at >= part.size())
            break;
        const bool utf16 = part[at] & 1;
        const std::string_view bytes = part.substr(at + 1);
        const std::size_t taken = std::min(left, utf16 ? bytes.size() / 2 : bytes.size());
        text += CharactersAsUtf8(bytes, taken, utf16);
        left -= taken;
    }
    return text;
}

// What the workbook's globals tell about cell values: which cell formats (XF
// records, by index) show dates, and the date system.
struct CellFormats {
    std::vector<bool> dateXfs;
    bool date1904 = false;

    bool IsDate(std::size_t xf) const { return xf < dateXfs.size() && dateXfs[xf]; }
};

CellFormats ReadCellFormats(std::string_view stream, bool biff8)
{
    CellFormats formats;
    std::map<int, std::string> codes; // number format id -> format code
    std::size_t pos = 0;
    int depth = 0;
    while (const std::optional<Record> record = RecordAt(stream, pos)) {
        const std::string_view data = record->data;
        if (record->id == kBof && ++depth > 1)
            break; // the globals end where the first sheet begins
        if (record->id == kFormat && biff8 && data.size() >= 5)
            codes[LittleEndian16(data, 0)] = CharactersAsUtf8(data.substr(5), LittleEndian16(data, 2), data[4] & 1);
        else if (record->id == kFormat && !biff8 && data.size() >= 3)
            codes[LittleEndian16(data, 0)] = FromCodePage(data.substr(3, static_cast<unsigned char>(data[2])));
        else if (record->id == kXf && data.size() >= 4) {
            const int format = LittleEndian16(data, 2);
            const auto code = codes.find(format);
            formats.dateXfs.push_back(IsDateNumberFormat(format, code == codes.end() ? std::string_view{} : code->second));
        } else if (record->id == kDateMode && data.size() >= 2)
            formats.date1904 = LittleEndian16(data, 0) == 1;
        else if (record->id == kEof)
            break;
    }
    return formats;
}

double LittleEndianDouble(std::string_view data, std::size_t at)
{
    const std::uint64_t bits = LittleEndian32(data, at) | static_cast<std::uint64_t>(LittleEndian32(data, at + 4)) << 32;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The cells of the sheet whose BOF starts at `pos` that FreeXL cannot give: plain
// Boolean and error cells, and the results of formulas. Cells of embedded charts
// are left alone.
CellTexts StreamCells(std::string_view stream, std::size_t pos, bool biff8, const CellFormats& formats)
{
    CellTexts cells;
    CellTexts::iterator pendingString = cells.end(); // a formula whose text comes in the next STRING record
    int depth = 0;
    while (const std::optional<Record> record = RecordAt(stream, pos)) {
        const std::string_view data = record->data;
        const bool formulaPart = std::find(std::begin(kFormulaParts), std::end(kFormulaParts), record->id) != std::end(kFormulaParts);
        if (record->id == kString && depth == 1 && pendingString != cells.end()) {
            std::vector<std::string_view> parts{data};
            for (std::size_t next = pos; const std::optional<Record> more = RecordAt(stream, next); pos = next) {
                if (more->id != kContinue)
                    break;
                parts.push_back(more->data);
            }
            pendingString->second = StringRecordText(parts, biff8);
        }
        if (!formulaPart)
            pendingString = cells.end();
        if (record->id == kBof) {
            ++depth;
        } else if (record->id == kEof) {
            if (--depth <= 0)
                break;
        } else if (depth == 1 && record->id == kBoolErr && data.size() >= 8) {
            cells[{LittleEndian16(data, 0), LittleEndian16(data, 2)}] = data[7] ? std::string{} : BoolCellText(data[6] != 0);
        } else if (depth == 1 && record->id == kFormula && data.size() >= 14) {
            std::string& text = cells[{LittleEndian16(data, 0), LittleEndian16(data, 2)}];
            if (LittleEndian16(data, 12) != 0xFFFF) {
                const double value = LittleEndianDouble(data, 6);
                text = formats.IsDate(LittleEndian16(data, 4)) ? DateCellText(value, formats.date1904) : NumberCellText(value);
            } else if (data[6] == 0) {
                // A text: the STRING record after the formula holds it.
                text.clear();
                pendingString = cells.find({LittleEndian16(data, 0), LittleEndian16(data, 2)});
            } else if (data[6] == 1) {
                text = BoolCellText(data[8] != 0);
            } else {
                text.clear(); // an error, or an empty text
            }
        }
        if (depth <= 0)
            break;
    }
    return cells;
}

// True when every record from `pos` on is whole and of a length the format allows;
// zero bytes may pad the stream after its records.
bool RecordsAreWhole(std::string_view stream, std::size_t pos)
{
    while (pos < stream.size())
        if (!RecordAt(stream, pos))
            return stream.find_first_not_of('\0', pos) == std::string_view::npos;
    return true;
}

// Where a BIFF8 string of `count` characters at `at` ends: after its flags byte, the
// rich-text run count and extension size it announces, and the characters.
std::size_t UnicodeStringEnd(std::string_view data, std::size_t at, std::size_t count)
{
    if (at >= data.size())
        return std::string_view::npos;
    const auto flags = static_cast<unsigned char>(data[at]);
    return at + 1 + (flags & 0x08 ? 2 : 0) + (flags & 0x04 ? 4 : 0) + count * (flags & 0x01 ? 2 : 1);
}

// True when the text of every sheet, format and text-cell record lies within the
// record. FreeXL takes the lengths these records give as they stand (from what an
// earlier record left in its buffer, when the record is too short to hold them) and
// copies that many bytes, past the record when a length is damaged.
bool StringsFitTheirRecords(std::string_view stream, bool biff8)
{
    constexpr std::size_t kTooShort = std::string_view::npos;
    std::size_t pos = 0;
    while (const std::optional<Record> record = RecordAt(stream, pos)) {
        const std::string_view data = record->data;
        std::size_t end = 0; // where the record's text ends
        if (record->id == kBoundSheet) {
            if (data.size() < (biff8 ? 8u : 7u))
                end = kTooShort;
            else
                end = biff8 ? 8 + static_cast<unsigned char>(data[6]) * (data[7] ? 2 : 1) : 7 + static_cast<unsigned char>(data[6]);
        } else if (record->id == kFormat) {
            if (data.size() < 4)
                end = kTooShort;
            else
                end = biff8 ? UnicodeStringEnd(data, 4, LittleEndian16(data, 2)) : 3 + static_cast<unsigned char>(data[3]);
        } else if (record->id == kLabel) {
            if (data.size() < 8)
                end = kTooShort;
            else
                end = biff8 ? UnicodeStringEnd(data, 8, LittleEndian16(data, 6)) : 8 + LittleEndian16(data, 6);
        }
        if (end > data.size())
            return false;
    }
    return true;
}

// True when every sheet dimensions record is as long as the format makes it (14
// bytes in BIFF8, 10 in BIFF5). FreeXL reads a shorter one past its data, and a short
// one after the sheet's first crashes it as it opens the file.
bool DimensionsAreWhole(std::string_view stream, bool biff8)
{
    std::size_t pos = 0;
    while (const std::optional<Record> record = RecordAt(stream, pos))
        if (record->id == kDimension && record->data.size() < (biff8 ? 14u : 10u))
            return false;
    return true;
}

// True when the shared-string table (an SST record and the CONTINUE records after
// it) reads within its records the way FreeXL walks it: each string's header whole in
// one record; characters that run on into the next record finishing there; the
// rich-text runs and extension block after a string skipped past a record's end only
// as far as the next record reaches; and as many strings as the table counts.
bool SharedStringsFit(const std::vector<std::string_view>& parts, std::uint32_t count)
{
    std::size_t part = 0, at = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at >= parts[part].size()) {
            // What the string before leaves to skip is skipped in the next record.
            at -= parts[part].size();
            if (++part == parts.size())
                return false;
        }
        std::string_view data = parts[part];
        if (at + 3 > data.size())
            return false;
        const std::size_t characters = LittleEndian16(data, at);
        const auto flags = static_cast<unsigned char>(data[at + 2]);
        const std::size_t runsAt = at + 3, extensionAt = runsAt + (flags & 0x08 ? 2 : 0);
        const std::size_t header = extensionAt + (flags & 0x04 ? 4 : 0) - at;
        if (at + header > data.size())
            return false;
        const std::size_t skip = (flags & 0x08 ? LittleEndian16(data, runsAt) * std::size_t{4} : 0)
                                 + (flags & 0x04 ? LittleEndian32(data, extensionAt) : 0);
        at += header;
        const std::size_t width = flags & 0x01 ? 2 : 1;
        if (characters * width <= data.size() - at) {
            at += characters * width + skip;
            continue;
        }
        // The characters run on into the next record, which starts with flags of its own.
        const std::size_t available = data.size() - at;
        if (available % width != 0 || ++part == parts.size())
            return false;
        data = parts[part];
        const std::size_t rest = characters - available / width;
        if (data.empty() || rest * (data[0] & 0x01 ? 2 : 1) > data.size() - 1)
            return false;
        at = 1 + rest * (data[0] & 0x01 ? 2 : 1) + skip;
        if (at > data.size())
            return false;
    }
    return true;
}

bool SharedStringTablesFit(std::string_view stream)
{
    std::size_t pos = 0;
    while (const std::optional<Record> record = RecordAt(stream, pos)) {
        if (record->id != kSst)
            continue;
        if (record->data.size() < 8)
            return false;
        std::vector<std::string_view> parts{record->data.substr(8)};
        for (std::size_t next = pos; const std::optional<Record> more = RecordAt(stream, next);) {
            if (more->id != kContinue)
                break;
            parts.push_back(more->data);
            pos = next;
        }
        if (!SharedStringsFit(parts, LittleEndian32(record->data, 4)))
            return false;
    }
    return true;
}

// True when the sheets' cell boxes stay within the workbook's cell budget. FreeXL
// sets aside room for every cell of a sheet's box as it opens the file, so the boxes
// are reckoned here first: each sheet's box reaches the largest row and column any of
// its cell records or its dimensions name, and the boxes of all sheets together must
// fit the budget. A sheet is everything from one outermost BOF record to the next
// (a chart embedded in a sheet, BOF to EOF inside it, stays part of the sheet).
bool WithinCellBudget(std::string_view stream)
{
    std::size_t rows = 0, columns = 0, total = 0, depth = 0;
    // Adds the box of the sheet read so far to the total; false past the budget.
    const auto close = [&] {
        if (rows > kMaxWorkbookCells || columns > kMaxWorkbookCells || rows * columns > kMaxWorkbookCells - total)
            return false;
        total += rows * columns;
        rows = columns = 0;
        return true;
    };
    std::size_t pos = 0;
    while (const std::optional<Record> record = RecordAt(stream, pos)) {
        const std::string_view data = record->data;
        const auto take = [&](std::size_t lastRow, std::size_t lastColumn) {
            rows = std::max(rows, lastRow + 1);
            columns = std::max(columns, lastColumn + 1);
        };
        if (record->id == kBof) {
            if (depth++ == 0 && !close())
                return false;
        } else if (record->id == kEof) {
            depth -= depth > 0 ? 1 : 0;
        } else if (record->id == kDimension && data.size() >= 14) { // BIFF8: rows in 32 bits, the ends exclusive
            take(LittleEndian32(data, 4), LittleEndian16(data, 10));
        } else if (record->id == kDimension && data.size() >= 10) {
            take(LittleEndian16(data, 2), LittleEndian16(data, 6));
        } else if ((record->id == kMulRk || record->id == kMulBlank) && data.size() >= 6) {
            take(LittleEndian16(data, 0), LittleEndian16(data, data.size() - 2));
        } else if (data.size() >= 4 && std::find(std::begin(kCellRecords), std::end(kCellRecords), record->id) != std::end(kCellRecords)) {
            take(LittleEndian16(data, 0), LittleEndian16(data, 2));
        }
    }
    return close();
}

// A sheet as the workbook stream lists it: whether it is a worksheet (not a chart,
// macro or dialog sheet) and the cells FreeXL cannot give.
struct StreamSheet {
    bool worksheet = true;
    CellTexts cells;
};

// Checks the workbook stream of the file and reads its sheets (StreamCells) by name.
// None for a file that is no BIFF5 or BIFF8 workbook or whose records are damaged;
// raises CWorkbookError for sheets larger than the cell budget.
std::optional<std::map<std::string, StreamSheet>> ReadStreamCells(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadWholeFile(path, kMaxWorkbookFileBytes);
    } catch (const CFileException&) {
        return std::nullopt;
    }
    const std::string_view file(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::optional<std::string> stream = ReadCompoundStream(file, "Workbook");
    if (!stream)
        stream = ReadCompoundStream(file, "Book");
    if (!stream || !RecordsAreWhole(*stream, 0))
        return std::nullopt;
    if (!WithinCellBudget(*stream))
        throw CWorkbookError("used range too large");
    std::size_t pos = 0;
    const std::optional<Record> bof = RecordAt(*stream, pos);
    if (!bof || bof->id != kBof || bof->data.size() < 2 || (LittleEndian16(bof->data, 0) != 0x0600 && LittleEndian16(bof->data, 0) != 0x0500))
        return std::nullopt;
    const bool biff8 = LittleEndian16(bof->data, 0) == 0x0600;
    if (!StringsFitTheirRecords(*stream, biff8) || !DimensionsAreWhole(*stream, biff8)
        || (biff8 && !SharedStringTablesFit(*stream)))
        return std::nullopt;
    const CellFormats formats = ReadCellFormats(*stream, biff8);
    std::map<std::string, StreamSheet> sheets;
    while (const std::optional<Record> record = RecordAt(*stream, pos)) {
        if (record->id == kEof)
            break;
        if (record->id == kBoundSheet && record->data.size() >= 4) {
            const std::size_t start = LittleEndian16(record->data, 0) | static_cast<std::size_t>(LittleEndian16(record->data, 2)) << 16;
            if (start >= stream->size())
                return std::nullopt;
            // The sheet's kind is the record's sixth byte: 0 for a worksheet.
            const bool worksheet = record->data.size() < 6 || record->data[5] == 0;
            sheets[SheetName(record->data, biff8)] = {worksheet, StreamCells(*stream, start, biff8, formats)};
        }
    }
    return sheets;
}

} // namespace

WorkbookData ReadXlsWorkbook(const std::string& path)
{
    const std::optional<std::map<std::string, StreamSheet>> streamCells = ReadStreamCells(path);
    if (!streamCells)
        throw CWorkbookError("damaged workbook");
    XlsHandle xls;
    if (freexl_open(path.c_str(), &xls.handle) != FREEXL_OK)
        throw CWorkbookError("damaged workbook");
    unsigned int sheetCount = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK)
        throw CWorkbookError("damaged workbook");
    WorkbookData data;
    std::size_t budget = kMaxWorkbookCells;
    for (unsigned int index = 0; index < sheetCount && index < 0xFFFF; ++index) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(xls.handle, static_cast<unsigned short>(index), &name) != FREEXL_OK)
            throw CWorkbookError("damaged workbook");
        const std::string sheetName = name ? name : "";
        const auto found = streamCells->find(sheetName);
        if (found != streamCells->end() && !found->second.worksheet)
            continue; // a chart, macro or dialog sheet: no worksheet, as the spreadsheet lists them
        if (freexl_select_active_worksheet(xls.handle, static_cast<unsigned short>(index)) != FREEXL_OK)
            throw CWorkbookError("damaged workbook");
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(xls.handle, &rows, &columns) != FREEXL_OK)
            throw CWorkbookError("damaged workbook");
        if (static_cast<std::size_t>(rows) * columns > budget)
            throw CWorkbookError("too many cells");
        budget -= static_cast<std::size_t>(rows) * columns;
        static const CellTexts none;
        const CellTexts& overrides = found == streamCells->end() ? none : found->second.cells;
        CSheetBuilder builder;
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                if (const auto cell = overrides.find({r, c}); cell != overrides.end()) {
                    if (!cell->second.empty())
                        builder.SetCell(r, c, cell->second);
                    continue;
                }
                FreeXL_CellValue value;
                if (freexl_get_cell_value(xls.handle, r, c, &value) != FREEXL_OK)
                    continue;
                std::string text;
                switch (value.type) {
                case FREEXL_CELL_INT:
                    text = NumberCellText(value.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    text = NumberCellText(value.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    text = value.value.text_value ? value.value.text_value : "";
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    text = value.value.text_value ? IsoDateCellText(value.value.text_value) : std::string{};
                    break;
                default:
                    break;
                }
                if (!text.empty())
                    builder.SetCell(r, c, std::move(text));
            }
        }
        data.sheets.push_back(std::move(builder).Build(sheetName));
    }
    return data;
}

} // namespace glyph
