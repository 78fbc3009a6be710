#include "ZplTestSupport.h"

#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawLine.h"
#include "objects/DrawRect.h"
#include "objects/DrawText.h"
#include "objects/ObjectFonts.h"
#include "printing/Printer.h"
#include "printing/PrinterDriverRegistry.h"
#include "services/FontsEnum.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace glyph::test {

ZplDocument::ZplDocument(int columns)
{
    RegisterCatalogFontService();
    InstallPrinterDrivers();
    CLabelFormat& f = doc.GetLabelFormat();
    f.m_nDpiX = f.m_nDpiY = kDpi;
    f.m_nPrinterLanguage = PL_ZPL;
    f.m_sizeLabel = {5000, 3000};
    f.m_rectMargins = CRect(0, 0, 0, 0);
    f.m_nColumns = columns;
    f.m_nColumnGap = 200;
    f.m_nRowGap = 300;
    auto fonts = std::make_unique<CFontsEnum>(&f);
    fonts->Enumerate();
    fonts->AddPrinterFonts(PL_ZPL, kDpi, "");
    doc.SetFontCatalog(std::move(fonts));
    doc.CreatePrinterDriver();
}

ZplDocument::~ZplDocument() { SetObjectFontService(nullptr); }

CZPLPrinter& ZplDocument::Driver() { return dynamic_cast<CZPLPrinter&>(*doc.GetPrinterDriver()); }

CVariable* ZplDocument::Constant(std::string_view value)
{
    return doc.AddVariable(std::make_unique<CVariable>(value));
}

CDrawText& ZplDocument::AddText(CRect rect, const char* face, int size, std::string_view value, int rotation)
{
    auto* text = static_cast<CDrawText*>(doc.AddObject(std::make_unique<CDrawText>(rect)));
    text->m_strFaceName = face;
    text->m_nFontSize = size;
    text->m_nRotation = rotation;
    text->AddVariable(Constant(value));
    text->OnPrinterChanged(&doc);
    return *text;
}

CDrawBarcode& ZplDocument::AddBarcode(int symbology, CRect rect, std::string_view value)
{
    auto* barcode = static_cast<CDrawBarcode*>(doc.AddObject(std::make_unique<CDrawBarcode>(rect)));
    barcode->m_nSymbology = symbology;
    barcode->m_nTextPosition = 0; // the printer's own interpretation line
    barcode->AddVariable(Constant(value));
    barcode->OnPrinterChanged(&doc);
    return *barcode;
}

CDrawBarcode& ZplDocument::AddSerialBarcode(int symbology, CRect rect, std::string_view start)
{
    auto* barcode = static_cast<CDrawBarcode*>(doc.AddObject(std::make_unique<CDrawBarcode>(rect)));
    barcode->m_nSymbology = symbology;
    barcode->m_nTextPosition = 0;
    CVariable* serial = doc.AddVariable(std::make_unique<CVariable>(VARKIND_SERIAL));
    serial->m_strValue = std::string(start);
    barcode->AddVariable(serial);
    barcode->OnPrinterChanged(&doc);
    return *barcode;
}

void ZplDocument::AddBox(CRect rect, int border)
{
    auto* box = static_cast<CDrawRect*>(doc.AddObject(std::make_unique<CDrawRect>(rect)));
    box->m_nLineWidth = border;
}

void ZplDocument::AddLine(CRect rect, int direction, int width)
{
    // A straight line's rectangle is as thick as the line.
    if (direction == LINEDIR_VERTICAL)
        rect.right = rect.left + width;
    else
        rect.bottom = rect.top + width;
    auto* line = static_cast<CDrawLine*>(doc.AddObject(std::make_unique<CDrawLine>(rect)));
    line->m_nDirection = direction;
    line->m_nLineWidth = width;
}

std::string ZplDocument::Print(int quantity, int copies, const DRIVERSETTINGS* settings)
{
    std::vector<std::uint8_t> bytes;
    CMemoryPrinter sink(bytes);
    PrintTo(sink, quantity, copies, settings);
    return std::string(bytes.begin(), bytes.end());
}

void ZplDocument::PrintTo(CPrinter& sink, int quantity, int copies, const DRIVERSETTINGS* settings)
{
    CLabelFormat& f = doc.GetLabelFormat();
    f.m_nQuantity = quantity;
    f.m_nCopies = copies;
    f.SetProperty(LFPROP_DRIVERSETTINGS, settings != nullptr ? settings->Format() : "");
    CZPLPrinter& driver = Driver();
    if (!driver.BeginPrint(true)) {
        ADD_FAILURE() << "the job does not start";
        return;
    }
    totalLabels = driver.GetTotalLabels();
    driver.LoadSettings(settings != nullptr);
    driver.WriteJobHeader(sink);
    driver.PrintLabelRun(sink);
    driver.EndJob(sink);
    driver.EndPrint();
}

DRIVERSETTINGS WrittenSettings()
{
    DRIVERSETTINGS s;
    s[ZPLS_PRINT_SPEED] = 4;
    s[ZPLS_SLEW_SPEED] = 6;
    s[ZPLS_BACKFEED_SPEED] = 2;
    s[ZPLS_RELATIVE_DARKNESS] = 5;
    s[ZPLS_DARKNESS_IS_RELATIVE] = 1;
    s[ZPLS_MEDIA_TYPE] = 1;
    s[ZPLS_TRACKING] = 1;
    s[ZPLS_PRINT_MODE] = 1;
    s[ZPLS_LABEL_TOP] = -3;
    s[ZPLS_TEAR_OFF] = 2;
    s[ZPLS_BACKFEED] = 4;
    s[ZPLS_BACKFEED_PERCENT] = 90;
    s[ZPLS_FEED_AT_POWER_UP] = 3;
    s[ZPLS_FEED_AT_HEAD_CLOSE] = 1;
    s[ZPLS_COMPRESS_GRAPHICS] = 1;
    return s;
}

std::vector<std::string> ZplCommands(std::string_view stream)
{
    std::vector<std::string> commands;
    for (const char c : stream) {
        if (commands.empty() || c == '^' || c == '~' || c == '\x0F')
            commands.emplace_back();
        commands.back() += c;
    }
    return commands;
}

int CountZplLabels(std::string_view stream, int pitch)
{
    int labels = 0;
    std::size_t at = 0;
    while ((at = stream.find("^XA", at)) != std::string_view::npos) {
        const std::size_t end = stream.find("^XZ", at);
        const std::string_view format = stream.substr(at, end == std::string_view::npos ? end : end - at);
        at = end == std::string_view::npos ? stream.size() : end;
        const std::size_t pq = format.find("^PQ");
        if (pq == std::string_view::npos)
            continue;
        std::set<int> columns;
        for (std::size_t fo = format.find("^FO"); fo != std::string_view::npos; fo = format.find("^FO", fo + 3)) {
            const int x = std::atoi(std::string(format.substr(fo + 3, 12)).c_str());
            columns.insert(pitch > 0 && x > 0 ? x / pitch : 0);
        }
        labels += std::atoi(std::string(format.substr(pq + 3, 12)).c_str()) * static_cast<int>(columns.size());
    }
    return labels;
}

namespace {

std::string Shown(std::string_view command)
{
    std::string text;
    for (const char c : command) {
        if (c == '\x0F')
            text += "<SI>";
        else if (c == '\n')
            text += "\\n";
        else
            text += c;
    }
    return text;
}

} // namespace

void ExpectGoldenStream(const std::string& name, std::string_view stream)
{
    const std::filesystem::path path = std::filesystem::path(GLYPH_TEST_FIXTURES) / "zpl" / (name + ".zpl");
    if (const char* regenerate = std::getenv("GLYPH_REGENERATE_GOLDEN"); regenerate != nullptr && *regenerate == '1') {
        std::ofstream(path, std::ios::binary) << stream;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path << " is missing; GLYPH_REGENERATE_GOLDEN=1 writes it";
    std::ostringstream golden;
    golden << in.rdbuf();
    const std::vector<std::string> expected = ZplCommands(golden.str());
    const std::vector<std::string> actual = ZplCommands(stream);
    for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const std::string want = i < expected.size() ? Shown(expected[i]) : "(end)";
        const std::string got = i < actual.size() ? Shown(actual[i]) : "(end)";
        if (want != got) {
            ADD_FAILURE() << name << ": command " << i << " differs\n  golden: " << want << "\n  stream: " << got;
            return;
        }
    }
}

} // namespace glyph::test
