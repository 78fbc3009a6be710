#include "DriverTestDocument.h"

#include "document/DocumentFile.h"
#include "document/FontsEnum.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawLine.h"
#include "objects/DrawPicture.h"
#include "objects/DrawRect.h"
#include "objects/DrawText.h"
#include "objects/ObjectFonts.h"
#include "printing/Printer.h"
#include "printing/PrinterDriverRegistry.h"
#include "printing/PrnProcessor.h"
#include "printing/SpoolPrinter.h"
#include "support/CupsFixture.h"

#include <gtest/gtest.h>

namespace glyph::test {

DriverDocument::DriverDocument(PRINTLANGUAGE language, int dpi, int columns)
{
    RegisterCatalogFontService();
    InstallPrinterDrivers();
    CLabelFormat& f = doc.GetLabelFormat();
    f.m_nDpiX = f.m_nDpiY = dpi;
    f.m_nPrinterLanguage = language;
    f.m_sizeLabel = {5000, 3000};
    f.m_rectMargins = CRect(0, 0, 0, 0);
    f.m_nColumns = columns;
    f.m_nColumnGap = 200;
    f.m_nRowGap = 300;
    auto fonts = std::make_unique<CFontsEnum>(&f);
    fonts->Enumerate();
    fonts->AddPrinterFonts(language, dpi, "");
    doc.SetFontCatalog(std::move(fonts));
    doc.CreatePrinterDriver();
}

DriverDocument::~DriverDocument() { SetObjectFontService(nullptr); }

CPrnProcessor& DriverDocument::Driver() { return *doc.GetPrinterDriver(); }

CVariable* DriverDocument::Constant(std::string_view value)
{
    return doc.AddVariable(std::make_unique<CVariable>(value));
}

CDrawText& DriverDocument::AddText(CRect rect, const char* face, int size, std::string_view value, int rotation)
{
    auto* text = static_cast<CDrawText*>(doc.AddObject(std::make_unique<CDrawText>(rect)));
    text->m_strFaceName = face;
    text->m_nFontSize = size;
    text->m_nRotation = rotation;
    text->AddVariable(Constant(value));
    text->OnPrinterChanged(&doc);
    return *text;
}

CDrawText& DriverDocument::AddFieldText(CRect rect, const char* face, int size,
                                        const std::vector<std::pair<std::string, int>>& fields)
{
    CDrawText& text = AddText(rect, face, size, "");
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text.AddVariable(Constant("|"));
        CVariable* field = doc.AddVariable(std::make_unique<CVariable>(VARKIND_DATABASE));
        field->m_strName = "field" + std::to_string(i + 1);
        field->m_strField = fields[i].first + "\n" + std::to_string(fields[i].second);
        text.AddVariable(field);
    }
    return text;
}

CDrawBarcode& DriverDocument::AddBarcode(int symbology, CRect rect, std::string_view value)
{
    auto* barcode = static_cast<CDrawBarcode*>(doc.AddObject(std::make_unique<CDrawBarcode>(rect)));
    barcode->m_nSymbology = symbology;
    barcode->m_nTextPosition = 0; // the printer's own interpretation line
    barcode->AddVariable(Constant(value));
    barcode->OnPrinterChanged(&doc);
    return *barcode;
}

CDrawText& DriverDocument::AddSerialText(CRect rect, const char* face, std::string_view start, int step)
{
    auto* text = static_cast<CDrawText*>(doc.AddObject(std::make_unique<CDrawText>(rect)));
    text->m_strFaceName = face;
    text->m_nFontSize = 900;
    CVariable* serial = doc.AddVariable(std::make_unique<CVariable>(VARKIND_SERIAL));
    serial->m_strValue = std::string(start);
    serial->m_nStep = step;
    text->AddVariable(serial);
    text->OnPrinterChanged(&doc);
    return *text;
}

CDrawBarcode& DriverDocument::AddSerialBarcode(int symbology, CRect rect, std::string_view start)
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

void DriverDocument::AddBox(CRect rect, int border)
{
    auto* box = static_cast<CDrawRect*>(doc.AddObject(std::make_unique<CDrawRect>(rect)));
    box->m_nLineWidth = border;
}

void DriverDocument::AddLine(CRect rect, int direction, int width)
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

std::string DriverDocument::Print(int quantity, int copies, const DRIVERSETTINGS* settings)
{
    std::vector<std::uint8_t> bytes;
    CMemoryPrinter sink(bytes);
    PrintTo(sink, quantity, copies, settings);
    return std::string(bytes.begin(), bytes.end());
}

void DriverDocument::PrintTo(CPrinter& sink, int quantity, int copies, const DRIVERSETTINGS* settings)
{
    CLabelFormat& f = doc.GetLabelFormat();
    f.m_nQuantity = quantity;
    f.m_nCopies = copies;
    f.SetProperty(LFPROP_DRIVERSETTINGS, settings != nullptr ? settings->Format() : "");
    CPrnProcessor& driver = Driver();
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

std::optional<std::string> DriverDocument::PrintThroughCups(const char* queue, int quantity)
{
    RawJobListener printer;
    CupsScheduler cups;
    cups.AddQueue(SocketQueue(queue, printer));
    if (!cups.Start()) {
        ADD_FAILURE() << cups.ErrorText();
        return std::nullopt;
    }
    CSpoolPrinter spool(queue, std::string(queue) + " job");
    if (spool.Open() != SINKOPEN_DONE) {
        ADD_FAILURE() << "the spooler queue " << queue << " does not open";
        return std::nullopt;
    }
    PrintTo(spool, quantity);
    if (!spool.Close()) {
        ADD_FAILURE() << "the spooled job does not close";
        return std::nullopt;
    }
    std::optional<std::string> received = printer.WaitForJob();
    if (!received)
        ADD_FAILURE() << cups.ErrorLog();
    return received;
}

bool SaveZplBoxLabel(const std::string& path, const std::string& printer, int columns)
{
    CGMDoc doc;
    CLabelFormat& format = doc.GetLabelFormat();
    format.m_strPrinterName = printer;
    format.m_nPrinterLanguage = PL_ZPL;
    format.m_nDpiX = format.m_nDpiY = 203;
    format.m_nColumns = columns;
    format.m_nQuantity = 1;
    doc.AddObject(std::make_unique<CDrawRect>(CRect(200, 200, 3000, 1500)));
    return OnSaveDocument(doc, path);
}

bool SavePictureFilesLabel(const std::string& path, const std::string& folder,
                           const std::vector<std::pair<std::string, CRect>>& pictures)
{
    CGMDoc doc;
    CLabelFormat& format = doc.GetLabelFormat();
    format.m_strPrinterName = "Glyphmill BW Picture Printer";
    format.m_nPrinterLanguage = PL_PICTURE_FILES;
    format.m_nDpiX = format.m_nDpiY = 203;
    format.m_nColumns = 1;
    format.m_sizeLabel = CSize(4000, 2000);
    format.m_nQuantity = 1;
    format.SetProperty(LFPROP_PICTURESETTINGS, folder + "/\t00001\t0\t1");
    for (const auto& [file, rect] : pictures) {
        auto object = std::make_unique<CDrawPicture>(rect);
        object->m_nSource = PICSOURCE_LINKED;
        object->m_strFileName = file;
        object->m_nScaling = PICSCALE_FIT; // the picture fills the frame
        object->m_bKeepAspect = 0;
        doc.AddObject(std::move(object));
    }
    return OnSaveDocument(doc, path);
}

} // namespace glyph::test
