// Every stored setting comes back from the file: one row per setting of the label
// format, of a variable of each kind and of each kind of object, changed away from
// its default on a sample document. The file must differ from the unchanged
// sample's (the setting reached it), and a fresh process that opens the file and
// saves it again must write the same bytes (the setting came back whole).
#include "DocumentFileTestSupport.h"

#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawGroup.h"
#include "objects/DrawLine.h"
#include "objects/DrawPicture.h"
#include "objects/DrawRect.h"
#include "objects/DrawRfid.h"
#include "objects/DrawText.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace glyph {
namespace {

using test::DocumentFileEnvironment;
using test::MessageRecorder;
using test::ReadBytes;
using test::TempFolder;

// The sample: a label for the ZPL queue with one object of each kind (a group holding
// a text) and one variable of each kind, bound to the text.
struct Sample {
    // The document owns every object and variable; the pointers below point into it and live as
    // long as doc.
    CGMDoc doc;
    CLabelFormat* format = nullptr;
    CDrawText* text = nullptr;
    CDrawBarcode* barcode = nullptr;
    CDrawRect* rect = nullptr;
    CDrawLine* line = nullptr;
    CDrawRfid* rfid = nullptr;
    CDrawPicture* picture = nullptr;
    CDrawGroup* group = nullptr;
    // Indexed by the kind value itself, which matches the push order only while VARKIND_CONSTANT
    // is 0.
    std::vector<CVariable*> variables; // by kind

    explicit Sample(DocumentFileEnvironment& environment)
    {
        format = &doc.GetLabelFormat();
        // The printer is set before any object is added, so objects are made for zm400.
        environment.UsePrinter(*format, "zm400");
        format->m_sizeLabel = {6000, 4000};
        // AddObject hands back the stored object as a base pointer; the cast is sound because the
        // object was just made of that type.
        text = static_cast<CDrawText*>(doc.AddObject(std::make_unique<CDrawText>(CRect(100, 100, 2000, 400))));
        barcode = static_cast<CDrawBarcode*>(doc.AddObject(std::make_unique<CDrawBarcode>(CRect(100, 500, 3000, 1500))));
        rect = static_cast<CDrawRect*>(doc.AddObject(std::make_unique<CDrawRect>(CRect(100, 1600, 900, 2000))));
        line = static_cast<CDrawLine*>(doc.AddObject(std::make_unique<CDrawLine>(CRect(100, 2100, 2000, 2130))));
        rfid = static_cast<CDrawRfid*>(doc.AddObject(std::make_unique<CDrawRfid>(CRect(100, 2200, 900, 2500))));
        picture = static_cast<CDrawPicture*>(doc.AddObject(std::make_unique<CDrawPicture>(CRect(3000, 100, 3500, 600))));
        // The group gets its text member before it goes to the document, so the text is reached
        // only through the group.
        auto made = std::make_unique<CDrawGroup>();
        made->AddMember(std::make_unique<CDrawText>(CRect(3000, 2000, 4000, 2300)));
        group = static_cast<CDrawGroup*>(doc.AddObject(std::move(made)));
        // One variable of every kind from VARKIND_CONSTANT to VARKIND_SCRIPT, named v plus its
        // kind and all bound to the top text, so each kind's settings reach the file through a
        // binding.
        for (int kind = VARKIND_CONSTANT; kind <= VARKIND_SCRIPT; ++kind) {
            CVariable* variable = doc.AddVariable(std::make_unique<CVariable>(kind));
            variable->m_strName = "v" + std::to_string(kind);
            text->AddVariable(variable);
            variables.push_back(variable);
        }
        // The barcode and the RFID object carry bindings too, so the stored bindings name more
        // than one object.
        barcode->AddVariable(variables[VARKIND_CONSTANT]);
        rfid->AddVariable(variables[VARKIND_SERIAL]);
    }
};

// One setting to change on a fresh sample; setting names the row in the failure trace.
struct Row {
    const char* setting;
    std::function<void(Sample&)> change;
};

// Rows over the variable of one kind: each setting the variable pages edit.
std::vector<Row> VariableRows()
{
    // Rows are pushed in order, and that order numbers the row files and the trace names.
    std::vector<Row> rows;
    // Each row keeps its own copy of change, since the parameter ends when each returns; rows is
    // captured by reference to append.
    const auto each = [&rows](const char* setting, std::function<void(CVariable&)> change) {
        for (int kind = VARKIND_CONSTANT; kind <= VARKIND_SCRIPT; ++kind)
            rows.push_back({setting, [kind, change](Sample& s) { change(*s.variables[kind]); }});
    };
    // The name mixes Chinese and Latin text, so characters beyond ASCII must survive the file.
    each("variable name", [](CVariable& v) { v.m_strName = "名称 name"; });
    // A date's and a time's value is the clock's, made again at every save.
    for (int kind : {VARKIND_CONSTANT, VARKIND_SERIAL, VARKIND_DATABASE, VARKIND_KEYBOARD, VARKIND_SCRIPT})
        rows.push_back({"variable value", [kind](Sample& s) { s.variables[kind]->m_strValue = "A-0001 ü\r\nsecond"; }});
    // Changes the kind of the constant variable; its other settings stay at the sample's values.
    rows.push_back({"variable kind", [](Sample& s) { s.variables[VARKIND_CONSTANT]->m_nKind = VARKIND_TIME; }});
    each("serial base", [](CVariable& v) { v.m_nSerialBase = 2; });
    each("serial step", [](CVariable& v) { v.m_nStep = -3; });
    each("serial repeat", [](CVariable& v) { v.m_nRepeat = 4; });
    each("serial mode", [](CVariable& v) { v.m_nSerialMode = 1; });
    each("serial alphabet", [](CVariable& v) { v.m_strAlphabet = "ABCDEF"; });
    each("reserved text 1", [](CVariable& v) { v.m_strReserved1 = "r1"; });
    each("reserved text 2", [](CVariable& v) { v.m_strReserved2 = "r2"; });
    // The field name holds a line break, which must come back as it is.
    each("database field", [](CVariable& v) { v.m_strField = "Price\n3"; });
    each("date format", [](CVariable& v) { v.m_nFormat = 5; });
    each("date offset", [](CVariable& v) { v.m_nOffset = 86400 * 3; });
    each("reserved text 3", [](CVariable& v) { v.m_strReserved3 = "r3"; });
    each("prompt", [](CVariable& v) { v.m_strPrompt = "Batch?"; });
    each("reserved text 4", [](CVariable& v) { v.m_strReserved4 = "r4"; });
    // The value sets bits in both the high and the low byte.
    each("text flags", [](CVariable& v) { v.m_nTextFlags = 0x01000003; });
    each("minimum length", [](CVariable& v) { v.m_nMinLength = 4; });
    each("pad side", [](CVariable& v) { v.m_nPadSide = 1; });
    // Pad and replace characters are stored as character codes.
    each("pad character", [](CVariable& v) { v.m_nPadChar = '*'; });
    each("maximum length", [](CVariable& v) { v.m_nMaxLength = 12; });
    each("cut side", [](CVariable& v) { v.m_nCutSide = 1; });
    each("reserved int", [](CVariable& v) { v.m_nReserved = 7; });
    each("drop left", [](CVariable& v) { v.m_nDropLeft = 2; });
    each("drop right", [](CVariable& v) { v.m_nDropRight = 3; });
    each("keep mode", [](CVariable& v) { v.m_nKeepMode = 2; });
    each("keep count", [](CVariable& v) { v.m_nKeepCount = 5; });
    each("allowed set", [](CVariable& v) { v.m_nAllowedSet = 2; });
    each("allowed characters", [](CVariable& v) { v.m_strAllowedChars = "0123-"; });
    each("illegal action", [](CVariable& v) { v.m_nIllegalAction = 1; });
    each("replace character", [](CVariable& v) { v.m_nReplaceChar = '#'; });
    // Script text and serial reset live in the variable's properties, not in fields.
    each("script text", [](CVariable& v) { v.SetProperty(VARPROP_SCRIPT, "Value = \"7\""); });
    each("serial reset", [](CVariable& v) { v.SetProperty(VARPROP_SERIALRESET, "1"); });
    return rows;
}

// Rows over the label format: layout, data source, print settings and the records
// kept in its properties. The printer's name, resolution, language and settings
// block are not among them: opening takes them from the printer.
std::vector<Row> LabelFormatRows()
{
    // Wraps a change of the format into a Row that applies it to the sample's format.
    const auto row = [](const char* setting, std::function<void(CLabelFormat&)> change) {
        return Row{setting, [change](Sample& s) { change(*s.format); }};
    };
    return {
        row("reserved text A", [](CLabelFormat& f) { f.m_strReservedA = "A"; }),
        row("creator stamp", [](CLabelFormat& f) { f.m_strCreated = "PC,user,2020-01-01 10:00:00"; }),
        row("reserved text D", [](CLabelFormat& f) { f.m_strReservedD = "D"; }),
        row("remark", [](CLabelFormat& f) { f.m_strRemark = "NRemark with 中文"; }),
        row("label name", [](CLabelFormat& f) { f.m_strName = "Shelf 60 x 40"; }),
        row("reserved ints", [](CLabelFormat& f) { f.m_nReserved8[2] = 11; f.m_nReserved8[3] = 12; }),
        row("paper id", [](CLabelFormat& f) { f.m_nPaperId = 256; }),
        row("page size", [](CLabelFormat& f) { f.m_sizePage = {10400, 7000}; }),
        row("margins", [](CLabelFormat& f) { f.m_rectMargins = {150, 250, 350, 450}; }),
        row("orientation", [](CLabelFormat& f) { f.m_nOrientation = 2; }),
        row("rows and columns", [](CLabelFormat& f) { f.m_nRows = 3; f.m_nColumns = 5; }),
        row("gaps", [](CLabelFormat& f) { f.m_nRowGap = 310; f.m_nColumnGap = 320; }),
        row("label size", [](CLabelFormat& f) { f.m_sizeLabel = {5000, 3000}; }),
        row("sensor", [](CLabelFormat& f) { f.m_nDplSensor = 3; }),
        row("shape", [](CLabelFormat& f) { f.m_nShape = 2; }),
        row("hole", [](CLabelFormat& f) { f.m_nHoleKind = 1; f.m_nHoleSize = 400; }),
        row("offset", [](CLabelFormat& f) { f.m_ptOffset = {-120, 130}; }),
        row("start corner and direction", [](CLabelFormat& f) { f.m_nStartCorner = 2; f.m_nDirection = 1; }),
        row("reserved int 34", [](CLabelFormat& f) { f.m_nReserved34 = 9; }),
        row("data source kind", [](CLabelFormat& f) { f.m_nDataSourceKind = 2; }),
        row("field list", [](CLabelFormat& f) { f.m_strFieldList = "Name,Price"; }),
        row("start record search", [](CLabelFormat& f) { f.m_strStartRecordSearch = "Name=Tea"; }),
        row("data file", [](CLabelFormat& f) { f.m_strDataFile = "/srv/data/标签.csv"; }),
        row("text format", [](CLabelFormat& f) { f.m_strTextFormat = ";\n1"; }),
        row("table", [](CLabelFormat& f) { f.m_strTable = "Sheet2"; }),
        row("connection", [](CLabelFormat& f) { f.m_strConnection = "DSN=shop;UID=clerk;PWD=secret"; }),
        row("quantity and copies", [](CLabelFormat& f) { f.m_nQuantity = 25; f.m_nCopies = 3; }),
        row("reserved int 43", [](CLabelFormat& f) { f.m_nReserved43 = 4; }),
        row("start record", [](CLabelFormat& f) { f.m_nStartRecord = 7; }),
        row("reserved texts B and C", [](CLabelFormat& f) { f.m_strReservedB = "B"; f.m_strReservedC = "C"; }),
        row("heat", [](CLabelFormat& f) { f.m_nDplHeat = 22; }),
        row("top offset", [](CLabelFormat& f) { f.m_nDplTopOffset = -15; }),
        row("after print", [](CLabelFormat& f) { f.m_nDplAfterPrint = 2; }),
        row("reserved int 57", [](CLabelFormat& f) { f.m_nReserved57 = 5; }),
        row("print flags", [](CLabelFormat& f) { f.m_dwPrintFlags = 0x0B; }),
        row("feed offset", [](CLabelFormat& f) { f.m_nDplFeedOffset = 40; }),
        row("colours", [](CLabelFormat& f) { f.m_crLabel = 0x00EEDDCC; f.m_crBackground = 0x00112233; }),
        row("reserved ints 63", [](CLabelFormat& f) { f.m_nReserved63[0] = 1; f.m_nReserved63[3] = 2; }),
        row("data texts", [](CLabelFormat& f) { f.m_strDataText1 = "/srv/book.xlsx"; f.m_strDataText2 = "1;0"; }),
        row("blocks", [](CLabelFormat& f) { f.SetProperty(LFPROP_BLOCKS, "1,2,3,100,200,0"); f.m_blockInfo.FromText("1,2,3,100,200,0"); }),
        row("page marks", [](CLabelFormat& f) { f.SetProperty(LFPROP_PAGEMARKS, "1,0,0,0,0,0,0,0,0,0,0,0,0"); }),
        row("rotation", [](CLabelFormat& f) { f.SetRotation(3); }),
        row("output options", [](CLabelFormat& f) { f.SetProperty(LFPROP_OUTPUTOPTIONS, "1,0,1,1,0,0"); }),
        row("document script", [](CLabelFormat& f) { f.SetProperty(LFPROP_SCRIPT, "Function OnBeginPrint()\r\nEnd Function"); }),
        row("password", [](CLabelFormat& f) { f.SetProperty(LFPROP_PASSWORD, "0C9A8074F8640985DA6ABE73BA57ACCD"); }),
    };
}

// Rows over the objects: the common record and each kind's own settings.
std::vector<Row> ObjectRows()
{
    // Each row changes one object, or one kind's group of settings, away from its default.
    return {
        {"object flags", [](Sample& s) { s.rect->m_dwFlags = OBJFLAG_LOCKED | 4; }},
        {"object rotation", [](Sample& s) { s.text->m_nRotation = 1; }},
        {"object transparency", [](Sample& s) { s.rect->m_bTransparent = 0; }},
        {"object remark", [](Sample& s) { s.line->m_strRemark = "备注"; }},
        {"object reserved", [](Sample& s) { s.rect->m_nReserved = 3; }},
        {"object property", [](Sample& s) { s.rect->SetProperty(270, "kept"); }},
        {"group fields", [](Sample& s) { s.group->m_strRemark = "group"; s.group->m_dwFlags = OBJFLAG_LOCKED; }},
        {"text mode", [](Sample& s) { s.text->m_nTextMode = TEXTMODE_MULTILINE; }},
        {"text alignment and clipping", [](Sample& s) { s.text->m_nAlign = 2; s.text->m_nClipMode = 1; }},
        {"text spacing", [](Sample& s) { s.text->m_nLineSpacing = 3; s.text->m_nLineGap = 120; s.text->m_nCharSpacing = 15; }},
        {"text template", [](Sample& s) { s.text->m_bUseTemplate = 1; s.text->m_strTemplate = "?? ??"; }},
        {"text font", [](Sample& s) { s.text->m_strFaceName = "DejaVu Serif"; s.text->m_nFontStyle = 3; s.text->m_nFontSize = 1450; }},
        {"text font details", [](Sample& s) { s.text->m_nCharSet = 134; s.text->m_nWidthScale = 8000; s.text->m_nPitchAndFamily = 34; }},
        {"text lines", [](Sample& s) { s.text->m_bStrikeOut = 1; s.text->m_bUnderline = 1; }},
        {"text colours", [](Sample& s) { s.text->m_crColor = 0x000000FF; s.text->m_crColor2 = 0x0000FF00; }},
        {"barcode symbology", [](Sample& s) { s.barcode->m_nSymbology = SYM_CODE128; }},
        {"barcode modules", [](Sample& s) { s.barcode->m_nModuleWidth = 1300; s.barcode->m_nRatio = 250; s.barcode->m_nHeight = 1500; }},
        {"barcode readable line", [](Sample& s) { s.barcode->m_nTextPosition = BCTEXT_ABOVE; s.barcode->m_nTextAlign = 0; s.barcode->m_nTextGap = 50; }},
        {"barcode spacing and offset", [](Sample& s) { s.barcode->m_nCharSpacing = 10; s.barcode->m_nTextOffsetX = 30; s.barcode->m_nReduction = 2; }},
        {"barcode template", [](Sample& s) { s.barcode->m_bUseTemplate = 1; s.barcode->m_strTemplate = "(?? )??"; }},
        {"barcode font", [](Sample& s) { s.barcode->m_strFaceName = "DejaVu Sans Mono"; s.barcode->m_nFontSize = 1100; s.barcode->m_nFontStyle = 1; }},
        {"barcode colours", [](Sample& s) { s.barcode->m_crColor = 0x00FF0000; s.barcode->m_crColor2 = 0x0000FFFF; }},
        {"barcode check and start/stop", [](Sample& s) { s.barcode->m_nCheckOption = 1; s.barcode->m_bShowStartStop = 1; }},
        {"barcode 128 set and GS1", [](Sample& s) { s.barcode->m_nCode128Set = 2; s.barcode->m_bGS1 = 1; }},
        {"barcode codabar", [](Sample& s) { s.barcode->m_nCodabarStart = 2; s.barcode->m_nCodabarStop = 3; }},
        {"barcode PDF417", [](Sample& s) { s.barcode->m_nPdfColumns = 4; s.barcode->m_nPdfRows = 9; s.barcode->m_nPdfEcc = 3; s.barcode->m_bPdfCompact = 1; }},
        {"barcode QR", [](Sample& s) { s.barcode->m_nQrEcc = 2; }},
        {"barcode add-on", [](Sample& s) { s.barcode->m_nAddOn = 2; }},
        {"barcode Han Xin", [](Sample& s) { s.barcode->m_nHanXinEcc = 2; s.barcode->m_nHanXinVersion = 12; }},
        {"barcode ITF-14", [](Sample& s) { s.barcode->m_nItf14Bearer = 2; s.barcode->m_nItf14BearerWidth = 8; s.barcode->m_nItf14Option3 = 12; s.barcode->m_bItf14CheckDigit = 0; }},
        {"barcode DataBar", [](Sample& s) { s.barcode->m_nDataBarVariant = 3; s.barcode->m_nDataBarSegments = 6; s.barcode->m_nDataBarOption3 = 14; s.barcode->m_nDataBarOption4 = 1; }},
        {"barcode reserved", [](Sample& s) { s.barcode->m_nReserved1 = 1; s.barcode->m_nReserved3 = 2; s.barcode->m_nReserved8 = 3; s.barcode->m_nReserved11 = 4; s.barcode->m_strReserved = "x"; }},
        {"rectangle shape", [](Sample& s) { s.rect->m_nShape = RECTSHAPE_ELLIPSE; s.rect->m_sizeCorner = {350, 420}; }},
        {"rectangle outline", [](Sample& s) { s.rect->m_nLineWidth = 55; s.rect->m_nLineStyle = 2; s.rect->m_crLineColor = 0x00FF00FF; }},
        {"rectangle fill", [](Sample& s) { s.rect->m_bFill = 1; s.rect->m_crFillColor = 0x00C0C0C0; s.rect->m_nShapeOption = 1; }},
        {"line direction", [](Sample& s) { s.line->m_nDirection = LINEDIR_VERTICAL; s.line->m_rect = CRect(100, 2100, 130, 3000); }},
        {"line width and colour", [](Sample& s) {
             s.line->m_nLineWidth = 45; // a straight line is as thick as its width
             // Keeps the height equal to the new width: with top 2100 the bottom becomes 2145,
             // where the sample's line was 2100 to 2130.
             s.line->m_rect.bottom = s.line->m_rect.top + 45;
             s.line->m_nLineStyle = 1;
             s.line->m_crColor = 0x00336699;
         }},
        {"RFID reader and memory", [](Sample& s) { s.rfid->m_nReaderType = 1; s.rfid->m_nMemoryBank = 2; s.rfid->m_nStartBlock = 3; s.rfid->m_nDataType = 1; }},
        {"RFID locks", [](Sample& s) { s.rfid->m_nEpcLock = 1; s.rfid->m_nUserLock = 2; s.rfid->m_nTidLock = 3; s.rfid->m_nAccessPwdLock = 1; s.rfid->m_nKillPwdLock = 2; s.rfid->m_bModifyKillPwd = 1; }},
        {"RFID passwords", [](Sample& s) { s.rfid->m_strNewAccessPwd = "11223344"; s.rfid->m_strOldAccessPwd = "00000000"; s.rfid->m_strKillPwd = "DEADBEEF"; }},
        {"picture file and scaling", [](Sample& s) { s.picture->m_strFileName = std::string(GLYPH_TEST_FIXTURES) + "/pictures/pattern.png"; s.picture->m_nScaling = 0; s.picture->m_bKeepAspect = 0; }},
        {"picture size", [](Sample& s) { s.picture->m_nImageWidth = 1234; s.picture->m_nImageHeight = 567; }},
        {"picture processing and alignment", [](Sample& s) { s.picture->m_nProcessing = 3; s.picture->m_nAlign = 1; s.picture->m_nInvalidAction = 1; }},
    };
}

// Brings the sample into the state the editor keeps, saves it and returns the file's bytes for
// comparing.
std::vector<std::uint8_t> SaveSample(Sample& sample, const std::string& path)
{
    // As the editor holds a document: every object sized for its printer.
    sample.doc.OnPrinterChanged();
    // Each object in the document's list recomputes its rectangle for the printer just applied.
    for (CDrawObj* object : sample.doc.GetObjectList())
        object->RecalcRect();
    // EXPECT, not ASSERT: a failed save still lets the bytes be read, and the comparisons then
    // fail.
    EXPECT_TRUE(OnSaveDocument(sample.doc, path));
    return ReadBytes(path);
}

// Opens the file and saves it under the other name in a child process; true when
// both succeeded.
bool OpenAndSaveInAFreshProcess(const std::string& from, const std::string& to)
{
    // The child gets its own copy of the process, so whatever opening and saving change in
    // process-wide state ends with it and cannot reach the parent or later rows.
    const pid_t pid = ::fork();
    // In the child, _exit ends the process at once without atexit handlers or static destructors,
    // so the child never runs the test framework's teardown; exit code 0 means open and save both
    // succeeded.
    if (pid == 0) {
        CGMDoc doc;
        ::_exit(OnOpenDocument(doc, from) && OnSaveDocument(doc, to) ? 0 : 1);
    }
    int status = 0;
    // False when fork failed (pid -1), when waiting failed, when the child ended by a signal or
    // when it exited nonzero.
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(DocumentFileRoundTrip, EverySettingComesBackFromTheFile)
{
    DocumentFileEnvironment environment;
    // Catches every message raised in the parent during the whole test; each one fails the test at
    // the end.
    MessageRecorder messages;
    TempFolder folder("roundtrip-settings");
    // The plain sample is built and destroyed inside the lambda, so the rows start from no
    // leftover document.
    const std::vector<std::uint8_t> plain = [&] {
        Sample sample(environment);
        return SaveSample(sample, folder / "plain.gmd");
    }();
    // The baseline must hold first: if the unchanged sample did not come back byte for byte, every
    // row would fail for that reason alone.
    ASSERT_TRUE(OpenAndSaveInAFreshProcess(folder / "plain.gmd", folder / "plain-again.gmd"));
    ASSERT_EQ(ReadBytes(folder / "plain-again.gmd"), plain) << "the unchanged sample comes back whole";

    // Label format rows first, then variable rows, then object rows; index runs on across all
    // three.
    std::vector<Row> rows = LabelFormatRows();
    // Pointers to the two row builders; each is called once and its rows are moved onto the list.
    for (auto* more : {&VariableRows, &ObjectRows})
        for (Row& row : more())
            rows.push_back(std::move(row));
    int index = 0;
    for (const Row& row : rows) {
        // Names the setting and its row number in any failure inside this pass.
        SCOPED_TRACE(std::string(row.setting) + " (row " + std::to_string(index) + ")");
        const std::string saved = folder / ("row" + std::to_string(index) + ".gmd");
        const std::string again = folder / ("row" + std::to_string(index) + "-again.gmd");
        ++index;
        // A fresh sample per row, so the row's setting is the only difference from the plain file.
        Sample sample(environment);
        row.change(sample);
        const std::vector<std::uint8_t> bytes = SaveSample(sample, saved);
        // Equal bytes would mean the changed setting never reached the file, or was written as its
        // default.
        EXPECT_NE(bytes, plain) << "the setting reached the file";
        // ASSERT ends the whole test at the first row that could not be opened and saved again.
        ASSERT_TRUE(OpenAndSaveInAFreshProcess(saved, again));
        const std::vector<std::uint8_t> back = ReadBytes(again);
        // The four-iterator mismatch also handles files of different length: both iterators reach
        // their ends only when the files are identical. If back stops after 100 of 120 equal
        // bytes, a ends at offset 100.
        const auto [a, b] = std::mismatch(bytes.begin(), bytes.end(), back.begin(), back.end());
        // On failure the message gives the first differing offset and both file sizes.
        EXPECT_TRUE(a == bytes.end() && b == back.end())
            << "saved again differently from byte " << (a - bytes.begin()) << " of " << bytes.size() << " and "
            << back.size();
    }
    // Reports each recorded message as a failure with its id and its first argument read as a
    // string.
    for (const auto& message : messages.messages)
        ADD_FAILURE() << "message " << message.id << ": " << (message.args.empty() ? "" : std::get<std::string>(message.args[0]));
}

} // namespace
} // namespace glyph
