#include "printing/DriverSettings.h"
#include "printing/GDIPrinter.h"
#include "printing/PrinterDriverRegistry.h"

#include "barcode/Symbology.h"
#include "document/Document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace glyph {
namespace {

TEST(DriverSettings, ParseReadsUpTo51FieldsLikeAtoi)
{
    DRIVERSETTINGS settings;
    settings.Parse("3, 7,-2,x9,,12abc");
    EXPECT_EQ(settings[0], 3);
    EXPECT_EQ(settings[1], 7);
    EXPECT_EQ(settings[2], -2);
    EXPECT_EQ(settings[3], 0) << "no leading digits";
    EXPECT_EQ(settings[4], 0);
    EXPECT_EQ(settings[5], 12);
    EXPECT_EQ(settings[50], 0);

    std::string text = "1";
    for (int i = 2; i <= 60; ++i)
        text += "," + std::to_string(i);
    settings.Parse(text);
    EXPECT_EQ(settings[50], 51) << "fields past 51 are ignored";

    DRIVERSETTINGS copy;
    copy.Parse(settings.Format());
    EXPECT_EQ(copy, settings);
    const std::string formatted = copy.Format();
    EXPECT_EQ(std::count(formatted.begin(), formatted.end(), ','), 50);
}

// A driver standing in for a language in the registry.
class MarkerDriver : public CPrnProcessor {
public:
    MarkerDriver(CGMDoc& doc, int marker) : CPrnProcessor(doc), m_marker(marker) {}
    int GetCapability(int what, int argument) const override
    {
        return what == 999 ? m_marker : CPrnProcessor::GetCapability(what, argument);
    }

private:
    int m_marker;
};

TEST(DriverRegistry, RegisteredLanguagesGetTheirDriverOthersTheSystemDriver)
{
    RegisterPrinterDriver(PL_ZPL, [](CGMDoc& doc) { return std::make_unique<MarkerDriver>(doc, 1); });
    RegisterPrinterDriver(PL_DPL4, [](CGMDoc& doc) { return std::make_unique<MarkerDriver>(doc, 4); });
    CGMDoc doc;
    struct Row {
        PRINTLANGUAGE language;
        int marker; // 0: the system-driver stand-in
    };
    const Row rows[] = {
        {PL_ZPL, 1}, {PL_DPL4, 4}, {PL_WINDOWS, 0}, {12, 0}, {13, 0}, {PL_LEDEN, 0}, {PL_NONE, 0}, {-5, 0},
    };
    for (const Row& row : rows) {
        std::unique_ptr<CPrnProcessor> driver = CreatePrinterDriverFor(doc, row.language);
        ASSERT_NE(driver, nullptr);
        if (row.marker == 0)
            EXPECT_NE(dynamic_cast<CGDIPrinter*>(driver.get()), nullptr) << row.language;
        else
            EXPECT_EQ(driver->GetCapability(999, 0), row.marker) << row.language;
    }
    UnregisterPrinterDriver(PL_ZPL);
    UnregisterPrinterDriver(PL_DPL4);
    EXPECT_FALSE(HasPrinterDriver(PL_ZPL));
    EXPECT_NE(dynamic_cast<CGDIPrinter*>(CreatePrinterDriverFor(doc, PL_ZPL).get()), nullptr);
}

TEST(DriverRegistry, DocumentsMakeTheirDriverThroughTheRegistry)
{
    // An id that no language driver installs, so the marker stays registered.
    constexpr PRINTLANGUAGE kUnusedLanguage = 13;
    RegisterPrinterDriver(kUnusedLanguage, [](CGMDoc& doc) { return std::make_unique<MarkerDriver>(doc, 11); });
    InstallPrinterDrivers();
    CGMDoc doc;
    doc.GetLabelFormat().m_nPrinterLanguage = kUnusedLanguage;
    doc.CreatePrinterDriver();
    EXPECT_EQ(doc.GetPrinterDriver()->GetCapability(999, 0), 11);
    UnregisterPrinterDriver(kUnusedLanguage);
    SetPrinterDriverFactory({});
}

TEST(DriverCapabilities, BaseAndSystemDriverAnswers)
{
    CGMDoc doc;
    doc.GetLabelFormat().m_nDpiX = 203;
    CPrnProcessor base(doc);
    CGDIPrinter gdi(doc);
    struct Row {
        int what;
        int argument;
        int base;
        int gdi;
    };
    const Row rows[] = {
        {PRNCAP_NATIVE_SYMBOLOGY, SYM_CODE128, 1, 1},
        {PRNCAP_NATIVE_SYMBOLOGY, SYM_PDF417, 0, 0},
        {PRNCAP_NATIVE_SYMBOLOGY, SYM_DATABAR, 0, 0},
        {PRNCAP_NATIVE_SYMBOLOGY, 99, 0, 0}, // EAN/UPC with an add-on
        {PRNCAP_NATIVE_SYMBOLOGY, SYM_EAN13, 1, 1},
        {PRNCAP_MAX_MODULE, SYM_CODE39, 20, 20}, // 203 dpi x 100 / 1000
        {PRNCAP_NATIVE_MODULE, SYM_CODE39, 0, 20},
        {PRNCAP_KEEPS_GRAPHICS, 0, 1, 1},
        {PRNCAP_GRAPHIC_NAME_LENGTH, 0, 8, 8},
        {PRNCAP_REVERSE_TEXT, 0, 0, 1},
        {PRNCAP_COLOURS, 0, 0, 1},
        {PRNCAP_SHAPES, 0, 0, 1},
        {PRNCAP_DRIVER_MODE_OUTPUT, 0, 0, 0},
        {PRNCAP_NO_SERIAL_COUNT, 0, 0, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(base.GetCapability(row.what, row.argument), row.base) << row.what << "/" << row.argument;
        EXPECT_EQ(gdi.GetCapability(row.what, row.argument), row.gdi) << row.what << "/" << row.argument;
    }
    EXPECT_FALSE(gdi.Print("any", false));
    EXPECT_EQ(base.GetFormName(), "GMFORM");
}

// Answers the graphic-name length it is given.
class NameLengthDriver : public CPrnProcessor {
public:
    NameLengthDriver(CGMDoc& doc, int length) : CPrnProcessor(doc), m_length(length) {}
    int GetCapability(int what, int argument) const override
    {
        return what == PRNCAP_GRAPHIC_NAME_LENGTH ? m_length : CPrnProcessor::GetCapability(what, argument);
    }

private:
    int m_length;
};

TEST(GraphicNames, NumbersInBase36AfterAsMuchOfGraphicAsFits)
{
    CGMDoc doc;
    doc.GetLabelFormat().m_nColumns = 1;
    NameLengthDriver driver(doc, 8);
    std::vector<std::string> names;
    for (int id = 1; id <= 37; ++id)
        names.push_back(driver.GetGraphicName(id, 0));
    EXPECT_EQ(names[0], "GRAPHIC1");
    EXPECT_EQ(names[9], "GRAPHICA");
    EXPECT_EQ(names[35], "GRAPHI10");
    EXPECT_EQ(names[36], "GRAPHI11");
    EXPECT_EQ(driver.GetGraphicName(1, 0), "GRAPHIC1") << "a key keeps its number";

    NameLengthDriver shortNames(doc, 1);
    for (int id = 1; id <= 36; ++id)
        names[static_cast<std::size_t>(id - 1)] = shortNames.GetGraphicName(id, 0);
    EXPECT_EQ(names[0], "1");
    EXPECT_EQ(names[35], "0") << "the last digits when the number is longer than the name";

    NameLengthDriver longNames(doc, 16);
    EXPECT_EQ(longNames.GetGraphicName(5, 0), "GRAPHIC1");
}

TEST(GraphicNames, KeysCountColumnsPerObject)
{
    CGMDoc doc;
    doc.GetLabelFormat().m_nColumns = 3;
    CPrnProcessor driver(doc);
    EXPECT_EQ(driver.GetGraphicName(1, 0), "GRAPHIC1"); // key 3
    EXPECT_EQ(driver.GetGraphicName(0, 3), "GRAPHIC1") << "key 3 again";
    EXPECT_EQ(driver.GetGraphicName(1, 1), "GRAPHIC2");
}

} // namespace
} // namespace glyph
