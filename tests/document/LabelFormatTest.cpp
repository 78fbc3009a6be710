#include "document/LabelFormat.h"

#include "services/PrivateBase64.h"
#include "services/ResourcePack.h"
#include "services/Resources.h"
#include "document/UserInteraction.h"
#include "objects/DrawLine.h"
#include "objects/DrawRect.h"
#include "platform/gdi/DeviceContext.h"
#include "printing/PortSettings.h"
#include "printing/languages/SettingsForm.h"
#include "printing/languages/ZPLPrinter.h"
#include "support/CupsFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

namespace glyph {
namespace {

// --- helpers

// The stored bytes, built by hand in the order of the record's fields.
class Bytes {
public:
    Bytes& Int(std::int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& Ints(std::initializer_list<std::int32_t> values)
    {
        for (auto v : values)
            Int(v);
        return *this;
    }
    Bytes& Word(std::uint16_t v)
    {
        m_bytes.push_back(static_cast<std::uint8_t>(v));
        m_bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        return *this;
    }
    // An archive string of code-page bytes (short form: one length byte).
    Bytes& Str(std::string_view codePageBytes)
    {
        m_bytes.push_back(static_cast<std::uint8_t>(codePageBytes.size()));
        m_bytes.insert(m_bytes.end(), codePageBytes.begin(), codePageBytes.end());
        return *this;
    }
    Bytes& Scrambled(std::string_view codePageBytes) { return Str(EncodePrivateBase64(codePageBytes)); }
    Bytes& Raw(const std::vector<std::uint8_t>& raw)
    {
        m_bytes.insert(m_bytes.end(), raw.begin(), raw.end());
        return *this;
    }
    const std::vector<std::uint8_t>& Get() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// A DEVMODE block written out byte by byte: device name, dmSpecVersion 0x0401,
// dmSize, dmDriverExtra, then zeros and `extra` private bytes.
std::vector<std::uint8_t> DevModeBytes(std::string_view name, std::uint16_t size, std::uint16_t extra,
                                       std::size_t total)
{
    std::vector<std::uint8_t> bytes(total, 0);
    std::copy(name.begin(), name.end(), bytes.begin());
    bytes[32] = 0x01;
    bytes[33] = 0x04;
    bytes[36] = static_cast<std::uint8_t>(size);
    bytes[37] = static_cast<std::uint8_t>(size >> 8);
    bytes[38] = static_cast<std::uint8_t>(extra);
    bytes[39] = static_cast<std::uint8_t>(extra >> 8);
    return bytes;
}

struct Fixture {
    int version = 0x01000001;
    std::string created;
    std::string remark;
    std::string printer;
    std::vector<std::uint8_t> devMode;
    std::optional<int> devModeLength; // when it is to differ from the block's size
    int nextId = 1;
    std::vector<std::string> bag;
};

// The stored form of a record with the constructor's values except what the fixture names.
std::vector<std::uint8_t> StoredBytes(const Fixture& f)
{
    Bytes b;
    b.Int(f.version).Str("").Scrambled(f.created).Scrambled("").Scrambled("").Str(f.remark);
    b.Str("\xCE\xB4\xC3\xFC\xC3\xFB"); // the default name in the code page
    b.Ints({35000, 35000, 0, 0, 9, 21000, 29700, 400, 550, 400, 550, 1, 4, 2, 200, 200, 10000, 7000, 0, 1, 0, 0,
            0, 0, 0, 0, 0, 1});
    b.Str("").Str("").Str("").Str("").Str("").Scrambled("");
    b.Ints({0, 1, 1, 1}).Str("").Str(f.printer).Str("");
    b.Ints({600, 600, 0, 20, 15, 0, 0, 0, 0, 0});
    b.Int(f.devModeLength.value_or(static_cast<int>(f.devMode.size()))).Raw(f.devMode);
    b.Ints({0x00FFFFFF, 0x00808000, 0, 0, 1000, 0, f.nextId});
    b.Word(static_cast<std::uint16_t>(f.bag.size()));
    for (const auto& item : f.bag)
        b.Scrambled(item);
    return b.Get();
}

std::vector<std::uint8_t> Store(CLabelFormat& format)
{
    CArchive ar;
    format.Serialize(ar);
    return ar.TakeBytes();
}

void Load(CLabelFormat& format, std::vector<std::uint8_t> bytes)
{
    CArchive ar(std::move(bytes));
    format.Serialize(ar);
    EXPECT_EQ(ar.Remaining(), 0u);
}

class ScriptSource : public IResourceSource {
public:
    std::optional<std::string> String(int) const override { return std::nullopt; }
    std::optional<std::string> Script(int id) const override
    {
        if (id == IDR_SCRIPT_DEFAULT)
            return std::string("Function OnGetData()\r\nEnd Function\r\n\0tail", 42);
        return std::nullopt;
    }
};

class FakeInteraction : public IUserInteraction {
public:
    FakeInteraction() { SetUserInteraction(this); }
    ~FakeInteraction() override { SetUserInteraction(nullptr); }
    MessageAnswer ShowMessage(int id, const std::vector<MessageArg>& args, MessageButtons buttons,
                              MessageIcon) override
    {
        messages.push_back(id);
        lastArgs = args;
        lastButtons = buttons;
        return MessageAnswer::ok;
    }
    std::vector<int> messages;
    std::vector<MessageArg> lastArgs;
    MessageButtons lastButtons = MessageButtons::yesNo;
};

// A record with a value of its own in every field.
void FillEveryField(CLabelFormat& f)
{
    f.m_strReservedA = "A";
    f.m_strCreated = "PC,创建,2024-01-02 03:04:05";
    f.m_strModified = "PC2,user,2024-02-03 04:05:06";
    f.m_strRemark = "Y备注 with text";
    f.m_strReservedD = "D";
    f.m_strName = "Shelf label 货架";
    int n = 100;
    for (int* v : {&f.m_nReserved8[0], &f.m_nReserved8[1], &f.m_nReserved8[2], &f.m_nReserved8[3], &f.m_nPaperId,
                   &f.m_sizePage.cx, &f.m_sizePage.cy, &f.m_rectMargins.left, &f.m_rectMargins.top,
                   &f.m_rectMargins.right, &f.m_rectMargins.bottom, &f.m_nOrientation, &f.m_nRows, &f.m_nColumns,
                   &f.m_nRowGap, &f.m_nColumnGap, &f.m_sizeLabel.cx, &f.m_sizeLabel.cy, &f.m_nDplSensor,
                   &f.m_nShape, &f.m_nHoleKind, &f.m_nHoleSize, &f.m_ptOffset.x, &f.m_ptOffset.y,
                   &f.m_nStartCorner, &f.m_nDirection, &f.m_nReserved34, &f.m_nDataSourceKind, &f.m_nQuantity,
                   &f.m_nReserved43, &f.m_nCopies, &f.m_nStartRecord, &f.m_nDpiX, &f.m_nDpiY,
                   &f.m_nPrinterLanguage, &f.m_nDplSpeed, &f.m_nDplHeat, &f.m_nDplTopOffset, &f.m_nDplAfterPrint,
                   &f.m_nReserved57, &f.m_dwPrintFlags, &f.m_nDplFeedOffset, &f.m_nReserved63[0],
                   &f.m_nReserved63[1], &f.m_nReserved63[2], &f.m_nReserved63[3], &f.m_nNextId})
        *v = n++;
    f.m_strFieldList = "F1,F2";
    f.m_strStartRecordSearch = "search";
    f.m_strDataFile = "/data/stock.csv";
    f.m_strTextFormat = "fmt";
    f.m_strTable = "Sheet1$";
    f.m_strConnection = "DSN=Stock;UID=sa;PWD=secret;";
    f.m_strReservedB = "B";
    f.m_strPrinterName = "Zebra ZM400";
    f.m_strReservedC = "C";
    f.m_crLabel = 0x00123456;
    f.m_crBackground = 0x00654321;
    f.m_strDataText1 = "/data/book.xlsx";
    f.m_strDataText2 = "opts";
    f.m_blockInfo = CLabelBlockInfo{1, 0, 2, 3, 700, 800};
    f.m_excludeInfo = CLabelExcludeInfo{1, {2, 4}};
    f.m_pageNumber.m_bPrint = 1;
    f.m_pageNumber.m_strTemplate = "P &P, of &F";
    CDevMode dm;
    dm.SetDeviceName("Zebra ZM400");
    const std::uint8_t extra[] = {1, 2, 3, 4, 5};
    dm.SetPrivatePart(extra);
    f.SetDevMode(&dm);
    f.SetProperty(LFPROP_DRIVERSETTINGS, "1,2,3");
    f.SetProperty(LFPROP_STOCK318, "opaque");
    f.SetProperty(4000, "unknown id, carried");
    f.m_nStartPosition = 3;
    f.m_nSets = 4;
}

// --- stored form

TEST(LabelFormatStore, WritesTheFieldsInStoredOrder)
{
    // Made while a pack without scripts is in use, the formats hold no document script.
    const CResourcePack noScripts;
    SetResourceSource(&noScripts);
    CLabelFormat format;
    CLabelFormat loaded;
    SetResourceSource(nullptr);
    format.m_strCreated = "PC,user,2024-01-02 03:04:05";
    format.m_strRemark = "Ytest";
    format.m_strPrinterName = "Zebra";
    CDevMode dm;
    dm.SetDeviceName("Zebra");
    format.SetDevMode(&dm);
    format.SetProperty(LFPROP_DRIVERSETTINGS, "1,2");
    format.m_nNextId = 7;

    Fixture f;
    f.created = format.m_strCreated;
    f.remark = "Ytest";
    f.printer = "Zebra";
    f.devMode = DevModeBytes("Zebra", 156, 0, 156);
    f.nextId = 7;
    // The member records are folded into the bag before it is written.
    f.bag = {"257=0,0,0,0,0,900,0,1,,&D &T &F - &P", "263=0|1|1|1|500|500", "277=0|", "300=1,2"};
    const auto expected = StoredBytes(f);
    EXPECT_EQ(Store(format), expected);

    Load(loaded, expected);
    EXPECT_TRUE(loaded.IsEqual(format));
    EXPECT_EQ(loaded.m_strCreated, format.m_strCreated);
    EXPECT_EQ(loaded.m_strRemark, "Ytest");
    ASSERT_TRUE(loaded.GetDevMode());
    EXPECT_EQ(loaded.GetDevMode()->Bytes(), f.devMode);
}

TEST(LabelFormatStore, EveryStoredFieldRoundTrips)
{
    CLabelFormat source;
    FillEveryField(source);
    const auto bytes = Store(source);

    CLabelFormat loaded;
    Load(loaded, bytes);
    EXPECT_TRUE(loaded.IsEqual(source));
    EXPECT_EQ(loaded.m_strCreated, source.m_strCreated);
    EXPECT_EQ(loaded.m_strRemark, source.m_strRemark);
    EXPECT_EQ(loaded.m_strConnection, source.m_strConnection);
    EXPECT_EQ(loaded.m_pageNumber, source.m_pageNumber);
    EXPECT_EQ(loaded.m_nStartPosition, 0) << "not stored";
    EXPECT_EQ(loaded.m_nSets, 1) << "not stored";
    // Stored again, the record gives the same bytes: nothing was lost on the way.
    EXPECT_EQ(Store(loaded), bytes);
}

TEST(LabelFormatStore, ScrambledItemsAreNotPlainInTheFile)
{
    CLabelFormat format;
    format.m_strConnection = "DSN=Stock;PWD=secret;";
    format.SetProperty(LFPROP_DRIVERSETTINGS, "secret settings");
    const auto bytes = Store(format);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find("secret"), std::string::npos);
}

TEST(LabelFormatStore, BagIsMergedIntoTheExistingOne)
{
    ScriptSource scripts;
    SetResourceSource(&scripts);
    CLabelFormat format;
    SetResourceSource(nullptr);
    const std::string script = "Function OnGetData()\r\nEnd Function\r\n";
    EXPECT_EQ(format.GetProperty(LFPROP_SCRIPT), script) << "the built-in script, cut at its NUL";
    format.SetProperty(LFPROP_PAGEMARKS, "kept");

    Fixture f;
    f.bag = {"300=9,8", "no equals sign", "5=", "263=1|0|2|2|300|400", "286=/b.xlsx", "277=1|3", "257=1,0,0,0,0,900,0,4,,P"};
    Load(format, StoredBytes(f));
    EXPECT_EQ(format.GetProperty(LFPROP_SCRIPT), script) << "a file without 260 keeps the built-in script";
    EXPECT_EQ(format.GetProperty(LFPROP_PAGEMARKS), "kept");
    EXPECT_EQ(format.GetProperty(LFPROP_DRIVERSETTINGS), "9,8");
    EXPECT_EQ(format.GetProperty(0), "no equals sign");
    EXPECT_EQ(format.m_blockInfo, (CLabelBlockInfo{1, 0, 2, 2, 300, 400}));
    EXPECT_EQ(format.m_strDataText1, "/b.xlsx");
    EXPECT_EQ(format.m_strDataText2, "");
    EXPECT_EQ(format.m_excludeInfo, (CLabelExcludeInfo{1, {3}}));
    EXPECT_EQ(format.m_pageNumber.m_nStartPage, 4);
    EXPECT_EQ(format.m_pageNumber.m_strTemplate, "P");
}

TEST(LabelFormatStore, NewerMajorVersionIsReportedAndStopsTheLoad)
{
    {
        CLabelFormat format;
        Fixture f;
        f.version = 0x01000005;
        Load(format, StoredBytes(f));
        EXPECT_EQ(format.m_nVersion, 0x01000005);
    }
    // Refused with the message, which the document's open shows with the file's name.
    FakeInteraction user;
    CLabelFormat format;
    Fixture f;
    f.version = 0x02000000;
    CArchive ar(StoredBytes(f));
    try {
        format.Serialize(ar);
        ADD_FAILURE() << "a newer record loaded";
    } catch (const CRefusedInput& refusal) {
        EXPECT_EQ(refusal.GetMessageId(), MSG_NEWER_FILE_VERSION);
        EXPECT_EQ(refusal.GetArgs(), (std::vector<MessageArg>{std::string("Glyphmill"), std::string("Glyphmill"), 2}));
    }
    EXPECT_TRUE(user.messages.empty());
}

TEST(LabelFormatStore, DevModeBlockMustMatchItsStoredLength)
{
    struct Case {
        const char* why;
        std::vector<std::uint8_t> block;
        std::optional<int> length;
        bool kept;
    };
    const Case cases[] = {
        {"public part and private part as declared", DevModeBytes("P", 156, 20, 176), {}, true},
        {"an older, smaller public part", DevModeBytes("P", 64, 0, 64), {}, true},
        {"declares 256 bytes, 200 stored", DevModeBytes("P", 156, 100, 200), {}, false},
        {"declares fewer bytes than stored", DevModeBytes("P", 156, 0, 180), {}, false},
        {"too short for its own header", std::vector<std::uint8_t>(20, 0), {}, false},
        {"no block", {}, {}, false},
    };
    for (const auto& c : cases) {
        CLabelFormat format;
        CDevMode previous;
        format.SetDevMode(&previous);
        Fixture f;
        f.devMode = c.block;
        f.nextId = 42;
        Load(format, StoredBytes(f));
        EXPECT_EQ(format.GetDevMode() != nullptr, c.kept) << c.why;
        if (c.kept) {
            EXPECT_EQ(format.GetDevMode()->Bytes(), c.block) << c.why;
        }
        EXPECT_EQ(format.m_nNextId, 42) << c.why << ": the fields after the block are read in place";
    }
}

TEST(LabelFormatStore, DamagedDataRaisesArchiveErrors)
{
    Fixture past;
    past.devMode = DevModeBytes("P", 156, 0, 156);
    past.devModeLength = 100000;
    Fixture negative;
    negative.devModeLength = -4;
    const Fixture plain;
    auto cut = StoredBytes(plain);
    cut.resize(cut.size() / 2);

    for (const auto& bytes : {StoredBytes(past), StoredBytes(negative), cut}) {
        CLabelFormat format;
        CArchive ar(bytes);
        EXPECT_THROW(format.Serialize(ar), CArchiveException);
    }
}

// --- copying, comparing, properties

TEST(LabelFormat, AssignCopiesAllButSetsAndPageNumbering)
{
    CLabelFormat source;
    FillEveryField(source);
    CLabelFormat target;
    target.m_nSets = 9;
    target.m_pageNumber.m_nX = 77;
    target.SetProperty(999, "dropped: the bag is emptied first");
    target.Assign(source);
    EXPECT_TRUE(target.IsEqual(source));
    EXPECT_EQ(target.GetProperty(999), "");
    EXPECT_EQ(target.m_nSets, 9);
    EXPECT_EQ(target.m_pageNumber.m_nX, 77);
    EXPECT_EQ(target.m_nStartPosition, 3);
    EXPECT_EQ(target.m_strCreated, source.m_strCreated);
    EXPECT_EQ(target.m_nQuantity, source.m_nQuantity);
    ASSERT_TRUE(target.GetDevMode());
    EXPECT_EQ(*target.GetDevMode(), *source.GetDevMode());
}

TEST(LabelFormat, IsEqualWeighsOnlyWhatTheSetupShows)
{
    struct Case {
        const char* what;
        std::function<void(CLabelFormat&)> change;
        bool equal;
    };
    CDevMode other;
    other.SetDeviceName("Other");
    const Case cases[] = {
        {"creator stamp", [](CLabelFormat& f) { f.m_strCreated += "x"; }, true},
        {"remark", [](CLabelFormat& f) { f.m_strRemark += "x"; }, true},
        {"version", [](CLabelFormat& f) { f.m_nVersion = 0x01000002; }, true},
        {"reserved int", [](CLabelFormat& f) { f.m_nReserved8[0] = 1; }, true},
        {"quantity", [](CLabelFormat& f) { f.m_nQuantity = 50; }, true},
        {"copies", [](CLabelFormat& f) { f.m_nCopies = 5; }, true},
        {"start position", [](CLabelFormat& f) { f.m_nStartPosition = 2; }, true},
        {"sets", [](CLabelFormat& f) { f.m_nSets = 2; }, true},
        {"page numbering", [](CLabelFormat& f) { f.m_pageNumber.m_nX = 5; }, true},
        {"DEVMODE on one side only", [](CLabelFormat& f) { f.SetDevMode(nullptr); }, true},
        {"label name", [](CLabelFormat& f) { f.m_strName += "x"; }, false},
        {"rows", [](CLabelFormat& f) { f.m_nRows = 9; }, false},
        {"connection", [](CLabelFormat& f) { f.m_strConnection += "x"; }, false},
        {"data text 2", [](CLabelFormat& f) { f.m_strDataText2 += "x"; }, false},
        {"feed offset", [](CLabelFormat& f) { f.m_nDplFeedOffset = 1; }, false},
        {"next id", [](CLabelFormat& f) { f.m_nNextId++; }, false},
        {"blocks", [](CLabelFormat& f) { f.m_blockInfo.m_nBlockRows = 9; }, false},
        {"exclusions", [](CLabelFormat& f) { f.m_excludeInfo.m_positions.push_back(1); }, false},
        {"bag", [](CLabelFormat& f) { f.SetProperty(LFPROP_STOCK318, "y"); }, false},
        {"DEVMODE bytes", [&](CLabelFormat& f) { f.SetDevMode(&other); }, false},
    };
    CLabelFormat base;
    FillEveryField(base);
    EXPECT_TRUE(base.IsEqual(base));
    for (const auto& c : cases) {
        CLabelFormat changed;
        changed.Assign(base);
        c.change(changed);
        EXPECT_EQ(changed.IsEqual(base), c.equal) << c.what;
        EXPECT_EQ(base.IsEqual(changed), c.equal) << c.what;
    }
}

TEST(LabelFormat, PropertiesDriverModeAndRotation)
{
    CLabelFormat format;
    EXPECT_EQ(format.SetProperty(LFPROP_STOCK318, "a"), "");
    EXPECT_EQ(format.SetProperty(LFPROP_STOCK318, "b"), "a");
    EXPECT_EQ(format.SetProperty(LFPROP_STOCK318, ""), "b");
    EXPECT_EQ(format.Properties().count(LFPROP_STOCK318), 0u) << "an empty value removes the id";

    EXPECT_EQ(format.GetRotation(), 0);
    format.SetRotation(3);
    EXPECT_EQ(format.GetProperty(LFPROP_ROTATION), "3");
    EXPECT_EQ(format.GetRotation(), 3);
    // Values outside 0-3 from a damaged file or preset stay within one turn, so that
    // turning to the display rotation and back cancels out.
    for (const auto& [text, rotation] : {std::pair{"5", 1}, {"-1", 3}, {"8", 0}, {"x", 0}}) {
        format.SetProperty(LFPROP_ROTATION, text);
        EXPECT_EQ(format.GetRotation(), rotation) << text;
    }

    struct Case { int language; const char* useDriver; bool driverMode; };
    const Case cases[] = {
        {0, "", true}, {0, "N", true}, {1, "Y", true}, {1, "YES", false}, {1, "y", false}, {1, "", false},
    };
    for (const auto& c : cases) {
        format.m_nPrinterLanguage = c.language;
        format.SetProperty(LFPROP_USEDRIVER, c.useDriver);
        EXPECT_EQ(format.IsDriverMode(), c.driverMode) << c.language << " " << c.useDriver;
    }

    const int first = format.NewId();
    EXPECT_EQ(format.NewId(), first + 1) << "objects and variables draw from one counter";
    format.m_nNextId = INT32_MAX; // as a damaged file may store it
    EXPECT_EQ(format.NewId(), INT32_MAX);
    EXPECT_EQ(format.NewId(), INT32_MAX) << "the counter stops instead of overflowing";
}

// --- layout

void SetGrid(CLabelFormat& f, int rows, int columns, int direction, int corner, CLabelBlockInfo blocks = {})
{
    f.m_nRows = rows;
    f.m_nColumns = columns;
    f.m_nDirection = direction;
    f.m_nStartCorner = corner;
    f.m_blockInfo = blocks;
}

TEST(LabelLayout, CellsOfIndexes)
{
    struct Case { int rows, columns, direction, corner; CLabelBlockInfo blocks; int index; CPoint cell; };
    const CLabelBlockInfo none;
    const CLabelBlockInfo twoByTwo{1, 1, 2, 2, 500, 500};
    const Case cases[] = {
        {4, 2, 0, 0, none, 3, {1, 1}},
        {4, 2, 0, 2, none, 3, {0, 2}},
        {4, 2, 0, 0, none, 9, {1, 3}},   // clamped to the last label
        {4, 2, 0, 0, none, -5, {0, 0}},
        {4, 2, 1, 0, none, 5, {1, 1}},
        {4, 2, 0, 1, none, 0, {1, 0}},
        {4, 2, 0, 3, none, 0, {0, 3}},
        {4, 4, 0, 0, twoByTwo, 1, {1, 0}},
        {4, 4, 0, 0, twoByTwo, 2, {0, 1}},
        {4, 4, 0, 0, twoByTwo, 3, {1, 1}},
        {4, 4, 0, 0, twoByTwo, 4, {2, 0}},
        {4, 4, 1, 0, twoByTwo, 1, {0, 1}},
        {4, 4, 1, 0, twoByTwo, 2, {1, 0}},
        {4, 4, 1, 0, twoByTwo, 4, {0, 2}},
        {4, 4, 0, 0, CLabelBlockInfo{1, 0, 2, 2, 500, 500}, 4, {0, 1}}, // blocks that do not set the order
        {5, 3, 0, 0, twoByTwo, 4, {2, 0}},  // the narrow last block column
        {5, 3, 0, 0, twoByTwo, 14, {2, 4}}, // the short last block row
    };
    for (const auto& c : cases) {
        CLabelFormat f;
        SetGrid(f, c.rows, c.columns, c.direction, c.corner, c.blocks);
        EXPECT_EQ(f.GetLabelCell(c.index), c.cell)
            << c.rows << "x" << c.columns << " dir " << c.direction << " corner " << c.corner << " index " << c.index;
    }
}

TEST(LabelLayout, EveryCellIsUsedOnce)
{
    for (int rows = 1; rows <= 6; ++rows)
        for (int columns = 1; columns <= 6; ++columns)
            for (int p = 1; p <= 4; ++p)
                for (int q = 1; q <= 4; ++q)
                    for (int direction = 0; direction <= 1; ++direction)
                        for (int corner = 0; corner <= 3; ++corner) {
                            CLabelFormat f;
                            SetGrid(f, rows, columns, direction, corner, CLabelBlockInfo{1, 1, p, q, 500, 500});
                            std::set<std::pair<int, int>> cells;
                            for (int i = 0; i < rows * columns; ++i) {
                                const CPoint c = f.GetLabelCell(i);
                                ASSERT_TRUE(c.x >= 0 && c.x < columns && c.y >= 0 && c.y < rows);
                                cells.insert({c.x, c.y});
                            }
                            ASSERT_EQ(cells.size(), static_cast<std::size_t>(rows * columns))
                                << rows << "x" << columns << " blocks " << p << "x" << q << " dir " << direction
                                << " corner " << corner;
                        }
}

TEST(LabelLayout, ZeroCountsCountAsOne)
{
    CLabelBlockInfo parsed;
    parsed.FromText("1|1|2"); // two rows per block, zero columns per block
    CLabelFormat f;
    SetGrid(f, 4, 2, 0, 0, parsed);
    for (int i = 0; i < 8; ++i) {
        const CPoint c = f.GetLabelCell(i);
        EXPECT_TRUE(c.x >= 0 && c.x < 2 && c.y >= 0 && c.y < 4);
    }
    // Index 5 is in the second block row: column 0, row 3, one block boundary above.
    EXPECT_EQ(f.GetLabelOrigin(5), (CPoint{400, 3 * 7000 + 2 * 200 + 0 + 550}));
    EXPECT_EQ(f.GetPageContentSize().cx, 2 * 10000 + 200 + 800 - 200) << "block column gap 0 at each column";

    CLabelFormat empty;
    SetGrid(empty, 0, 0, 1, 2, CLabelBlockInfo{1, 1, 0, 0, 500, 500});
    EXPECT_EQ(empty.GetLabelsPerPage(), 1) << "callers divide by it";
    SetGrid(empty, 3, -2, 1, 2, CLabelBlockInfo{1, 1, 0, 0, 500, 500});
    EXPECT_EQ(empty.GetLabelsPerPage(), 3);
    SetGrid(empty, 0, 0, 1, 2, CLabelBlockInfo{1, 1, 0, 0, 500, 500});
    EXPECT_EQ(empty.GetLabelCell(3), (CPoint{0, 0}));
    EXPECT_EQ(empty.GetLabelOrigin(0), (CPoint{400, 550}));
    EXPECT_EQ(empty.GetPageContentSize(), (CSize{10000 + 800, 7000 + 1100}));
}

TEST(LabelLayout, OriginsWithAndWithoutBlocks)
{
    CLabelFormat plain; // 4 x 2 labels of 100 x 70 mm, gaps 2 mm, margins 4 and 5.5 mm
    EXPECT_EQ(plain.GetLabelOrigin(3), (CPoint{10600, 7750}));
    plain.m_ptOffset = CPoint{10, -20};
    EXPECT_EQ(plain.GetLabelOrigin(0), (CPoint{410, 530}));
    // (10610, 7730) hundredths of a mm at 600 x 300 dpi, less the unprintable offset.
    CDC printer;
    printer.SetResolution(600, 300);
    printer.SetPhysicalPage(CSize{4960, 3508}, CPoint{5, 7});
    EXPECT_EQ(plain.GetLabelOriginOnDevice(printer, 3), (CPoint{2506 - 5, 913 - 7}));

    // 3 columns of 10 mm, gap 1 mm, blocks of two columns with a 5 mm block gap.
    CLabelFormat f;
    SetGrid(f, 1, 3, 0, 0, CLabelBlockInfo{1, 1, 1, 2, 500, 500});
    f.m_sizeLabel = CSize{1000, 1000};
    f.m_nColumnGap = 100;
    f.m_rectMargins = CRect{0, 0, 0, 0};
    EXPECT_EQ(f.GetLabelOrigin(1).x, 1100);
    EXPECT_EQ(f.GetLabelOrigin(2).x, 2600) << "block boundary after the second column";
    f.m_nStartCorner = 1; // counted from the right, the single column is on the left
    EXPECT_EQ(f.GetLabelOrigin(2).x, 0);
    EXPECT_EQ(f.GetLabelOrigin(1).x, 1500) << "block boundary after the first column";
    EXPECT_EQ(f.GetLabelOrigin(0).x, 2600);
}

TEST(LabelLayout, PageContentSize)
{
    CLabelFormat f;
    EXPECT_EQ(f.GetPageContentSize(), (CSize{21000, 29700}));

    SetGrid(f, 4, 4, 0, 0, CLabelBlockInfo{1, 1, 2, 2, 500, 400});
    f.m_sizeLabel = CSize{1000, 1000};
    f.m_nColumnGap = 100;
    f.m_nRowGap = 100;
    // 4 labels, 3 gaps and twice the left (top) margin; in driver mode one block
    // boundary per axis widens a gap to the block gap.
    EXPECT_EQ(f.GetPageContentSize(), (CSize{5100 + 300, 5400 + 400}));
    f.m_nPrinterLanguage = 1;
    EXPECT_EQ(f.GetPageContentSize(), (CSize{5100, 5400}));
}

TEST(LabelFormat, StockShapesFromTheirText)
{
    CLabelFormat f;
    std::vector<std::unique_ptr<CDrawObj>> shapes;
    shapes.push_back(std::make_unique<CDrawRect>());
    EXPECT_FALSE(f.CreateStockShapes(shapes));
    EXPECT_TRUE(shapes.empty()) << "the list is emptied even when there is nothing to build";

    f.SetProperty(LFPROP_STOCKSHAPES, "4,0,0,1000,0,1,25,255|9,1,1,2,2|5,100,100,900,600,2,10,0,1,65280|x|");
    shapes.push_back(std::make_unique<CDrawRect>());
    ASSERT_TRUE(f.CreateStockShapes(shapes));
    ASSERT_EQ(shapes.size(), 2u) << "kinds other than 4 and 5 are skipped; the old shape is gone";
    const auto* line = dynamic_cast<const CDrawLine*>(shapes[0].get());
    const auto* rect = dynamic_cast<const CDrawRect*>(shapes[1].get());
    ASSERT_TRUE(line && rect);
    EXPECT_EQ(line->m_rect, CRect(0, 0, 1000, 0));
    EXPECT_EQ(line->m_nLineWidth, 25) << "the shape reads its own fields of the item";
    EXPECT_EQ(rect->m_rect, CRect(100, 100, 900, 600));
    EXPECT_EQ(rect->m_nShape, 2);
    EXPECT_EQ(rect->m_crFillColor, 0x00FF00u);
    for (const auto& shape : shapes) {
        EXPECT_TRUE(shape->m_dwFlags & OBJFLAG_STOCK);
        EXPECT_EQ(shape->m_nId, 0) << "stock shapes take no id";
    }
}

TEST(LabelFormat, ExclusionsAndDevModeMatch)
{
    CLabelFormat f;
    f.m_nRows = 2;
    f.m_nColumns = 2;
    f.m_excludeInfo.m_positions = {1, 5, 4};
    f.TrimExclusions();
    EXPECT_EQ(f.m_excludeInfo.m_positions, std::vector<int>{1});

    CDevMode printer;
    printer.SetDeviceName("Zebra");
    EXPECT_FALSE(f.MatchesPrinterDevMode(&printer)) << "no stored block";
    CDevMode stored = printer;
    stored.SetShort(CDevMode::offCopies, 5); // settings may differ
    f.SetDevMode(&stored);
    EXPECT_TRUE(f.MatchesPrinterDevMode(&printer));
    CDevMode renamed = printer;
    renamed.SetDeviceName("Zebra2");
    EXPECT_FALSE(f.MatchesPrinterDevMode(&renamed));
    CDevMode newerDriver = printer;
    newerDriver.SetDriverVersion(2);
    EXPECT_FALSE(f.MatchesPrinterDevMode(&newerDriver));
    CDevMode withPrivate = printer;
    const std::uint8_t extra[] = {1};
    withPrivate.SetPrivatePart(extra);
    EXPECT_FALSE(f.MatchesPrinterDevMode(&withPrivate));
    f.SetDevMode(f.GetDevMode()); // the stored block itself: left alone
    ASSERT_TRUE(f.GetDevMode());
    EXPECT_EQ(*f.GetDevMode(), stored);
    f.SetDevMode(nullptr);
    EXPECT_FALSE(f.GetDevMode());
}

TEST(LabelFormat, AChosenPrinterRecordMatchesItsOwnQueueOnly)
{
    RegisterSettingsForm(PL_ZPL, ZplSettingsForm());
    CDevMode queue;
    queue.SetDeviceName("zm400");
    const CDevMode chosen = WriteSettingsForm(ZplSettingsForm(), InitialSettings(ZplSettingsForm()), queue);
    CDevMode renamed = queue;
    renamed.SetDeviceName("zm400-2");

    struct Case {
        PRINTLANGUAGE language;
        const CDevMode* printer;
        bool keeps;
    };
    const Case cases[] = {
        {PL_ZPL, &queue, true},      // the queue's block has no private part: the record stays
        {PL_ZPL, &renamed, false},   // another queue
        {PL_WINDOWS, &queue, false}, // a language without that record
    };
    for (const Case& c : cases) {
        CLabelFormat f;
        f.m_nPrinterLanguage = c.language;
        f.SetDevMode(&chosen);
        EXPECT_EQ(f.MatchesPrinterDevMode(c.printer), c.keeps) << c.language << " " << c.printer->DeviceName();
    }
}

// --- output port

TEST(OutputPort, SettingsTextAndPortNames)
{
    PORTSETTINGS serial;
    serial.Parse("65537,0,8,0,0,1");
    EXPECT_EQ(serial, (PORTSETTINGS{65537, 0, 8, 0, 0, PORTFLOW_HARDWARE, 0, 0, 0})) << "missing fields are 0";
    EXPECT_EQ(serial.GetPortKind(), PORTKIND_COM);
    EXPECT_EQ(serial.GetPortName(), "COM2");
    EXPECT_EQ(serial.Format(), "65537,0,8,0,0,1,0,0,0");

    PORTSETTINGS full{2 * 65536, 19200, 7, 2, 1, PORTFLOW_XONXOFF, static_cast<int>(0xC0A80001u), 0, 1};
    PORTSETTINGS back;
    back.m_nSpare = 5;
    back.Parse(full.Format() + ",99");
    EXPECT_EQ(back, full) << "every field survives its text; a tenth field is ignored";

    struct Case { int code; int address; const char* name; };
    const Case cases[] = {
        {0, 0, "LPT1"},
        {65536 + 1, 0, "COM2"},
        {2 * 65536, static_cast<int>(0xC0A80001u), "IP_192.168.0.1"},
        {3 * 65536 + 4, 0, "USB0005"},
        {4 * 65536, 0, ""},     // a spooler printer: named by the label format
        {7 * 65536, 0, ""},
        {-1, 0, ""},
    };
    for (const auto& c : cases) {
        PORTSETTINGS port;
        port.m_nAddress = c.address;
        EXPECT_EQ(port.FormatPortName(c.code), c.name) << c.code;

        CLabelFormat format;
        port.m_nPortCode = c.code;
        format.SetProperty(LFPROP_PORTSETTINGS, port.Format());
        EXPECT_EQ(format.GetOutputPortName(), c.name) << c.code;
    }
    CLabelFormat none;
    EXPECT_EQ(none.GetOutputPortName(), "LPT1") << "no settings read as port code 0";
}

TEST(OutputPort, SpoolerPrinterUsedAsAPort)
{
    test::CupsScheduler cups;
    cups.AddQueue({.name = "Office", .deviceUri = "socket://bob:secret@127.0.0.1:9100"});
    if (!cups.Start())
        FAIL() << "no private CUPS scheduler: " << cups.ErrorText();

    CLabelFormat format;
    format.SetProperty(LFPROP_PORTSETTINGS, "262144,9600,8,0,0,0,0,0,0");
    EXPECT_EQ(format.GetOutputPortName(), "") << "no printer named";
    format.SetProperty(LFPROP_SPOOLERPRINTER, "Office");
    EXPECT_EQ(format.GetOutputPortName(), "socket://127.0.0.1:9100") << "its port, without the credentials";
    format.SetProperty(LFPROP_SPOOLERPRINTER, "Gone");
    EXPECT_EQ(format.GetOutputPortName(), "");
}

} // namespace
} // namespace glyph
