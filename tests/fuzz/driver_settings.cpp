// Settings records of printer drivers come from DEVMODE blocks that documents and
// system drivers hand over. Any bytes must read without harm: a block the readers
// take whole, cut, or of another layout. Each language's reader takes the block on
// its own, and each language's driver runs a job with it as the job's settings block,
// as Print hands it over: the settings loaded from it, the job header written from
// them, one label of a small document and the job's end, into memory. A language's
// settings page reads the block through its form and writes back what it read: the
// same values must read again.
#include "document/Document.h"
#include "document/LabelFormat.h"
#include "objects/DrawLine.h"
#include "objects/DrawRect.h"
#include "printing/Printer.h"
#include "printing/PrinterDriverRegistry.h"
#include "printing/languages/DPLPrinter.h"
#include "printing/languages/EPLPrinter.h"
#include "printing/languages/EZPLPrinter.h"
#include "printing/languages/IPLPrinter.h"
#include "printing/languages/PICPrinter.h"
#include "printing/languages/PPLPrinter.h"
#include "printing/languages/SATOPrinter.h"
#include "printing/languages/SettingsForm.h"
#include "printing/languages/TECPrinter.h"
#include "printing/languages/TSPLPrinter.h"
#include "printing/languages/ZPLPrinter.h"
#include "services/DevMode.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

namespace {

using namespace glyph;

// A job of a driver with the block as its settings block: the steps of Print after
// the sink opened, into a memory sink.
class SettingsJob {
public:
    virtual ~SettingsJob() = default;
    virtual void Run(const CDevMode& block, CPrinter& sink) = 0;
};

template <class Driver>
class DriverJob final : public Driver, public SettingsJob {
public:
    using Driver::Driver;
    void Run(const CDevMode& block, CPrinter& sink) override
    {
        if (!this->BeginPrint(true))
            return;
        this->m_pJobDevMode = &block;
        try {
            this->LoadSettings(false);
            this->WriteJobHeader(sink);
            this->PrintLabelRun(sink);
            this->EndJob(sink);
        } catch (const CPageUnavailable&) {
            // A raster page too large for memory: Print fails the job the same way.
        }
        this->m_pJobDevMode = nullptr;
        this->EndPrint();
    }
};

template <class Driver>
PrinterDriverMaker MakerOf()
{
    return [](CGMDoc& doc) -> std::unique_ptr<CPrnProcessor> { return std::make_unique<DriverJob<Driver>>(doc); };
}

struct Language {
    PRINTLANGUAGE id;
    PrinterDriverMaker maker;
};

// Every language whose driver writes a job header, the three DPL model lines apart.
const std::vector<Language>& Languages()
{
    static const std::vector<Language> languages = {
        {PL_ZPL, MakerOf<CZPLPrinter>()},   {PL_DPL, MakerOf<CDPLPrinter>()},   {PL_DPL4, MakerOf<CDPLPrinter>()},
        {PL_DPL16, MakerOf<CDPLPrinter>()}, {PL_BPLA, MakerOf<CBPLAPrinter>()}, {PL_PPLA, MakerOf<CPPLAPrinter>()},
        {PL_EPL, MakerOf<CEPLPrinter>()},   {PL_PPLB, MakerOf<CPPLBPrinter>()}, {PL_PPL, MakerOf<CPPLPrinter>()},
        {PL_TSPL, MakerOf<CTPSLPrinter>()}, {PL_TSC, MakerOf<CTSCPrinter>()},   {PL_EZPL, MakerOf<CEZPLPrinter>()},
        {PL_SATO, MakerOf<CSATOPrinter>()}, {PL_FASA, MakerOf<CFASAPrinter>()}, {PL_TEC, MakerOf<CTECPrinter>()},
        {PL_IPL, MakerOf<CIPLPrinter>()},   {PL_RASTER, MakerOf<CPICPrinter>()},
    };
    return languages;
}

// A 50 x 30 mm label at 203 dpi with a box and a line, one label a job, whose driver
// is the job of its language.
class LanguageDocument {
public:
    explicit LanguageDocument(const Language& language)
    {
        CLabelFormat& f = m_doc.GetLabelFormat();
        f.m_nDpiX = f.m_nDpiY = 203;
        f.m_nPrinterLanguage = language.id;
        f.m_sizeLabel = {5000, 3000};
        f.m_rectMargins = CRect(0, 0, 0, 0);
        f.m_nRowGap = 300;
        f.m_nQuantity = 1;
        f.m_nCopies = 1;
        auto* box = static_cast<CDrawRect*>(m_doc.AddObject(std::make_unique<CDrawRect>(CRect(200, 200, 3000, 1500))));
        box->m_nLineWidth = 30;
        auto* line = static_cast<CDrawLine*>(m_doc.AddObject(std::make_unique<CDrawLine>(CRect(200, 2000, 4000, 2030))));
        line->m_nDirection = LINEDIR_HORIZONTAL;
        line->m_nLineWidth = 30;
        RegisterPrinterDriver(language.id, language.maker);
        m_doc.CreatePrinterDriver();
        m_job = dynamic_cast<SettingsJob*>(m_doc.GetPrinterDriver());
    }

    void Run(const CDevMode& block)
    {
        if (m_job == nullptr)
            return;
        std::vector<std::uint8_t> bytes;
        CMemoryPrinter sink(bytes);
        m_job->Run(block, sink);
    }

private:
    CGMDoc m_doc;
    SettingsJob* m_job = nullptr;
};

std::vector<std::unique_ptr<LanguageDocument>>& Documents()
{
    static std::vector<std::unique_ptr<LanguageDocument>> documents = [] {
        InstallPrinterDrivers(); // the registry and every language's settings form
        std::vector<std::unique_ptr<LanguageDocument>> made;
        for (const Language& language : Languages())
            made.push_back(std::make_unique<LanguageDocument>(language));
        // The real drivers again for anything made later.
        InstallPrinterDrivers();
        return made;
    }();
    return documents;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<CDevMode> devMode = CDevMode::FromBytes(std::span(data, size));
    if (!devMode)
        return 0;
    // The readers on their own, each at a resolution they scale by.
    (void)CDPLPrinter::ReadVendorRecord(&*devMode);
    DRIVERSETTINGS zpl;
    CZPLPrinter::ReadVendorSettings(zpl, &*devMode, 203);
    DRIVERSETTINGS epl;
    CEPLPrinter::ReadVendorSettings(epl, &*devMode);
    DRIVERSETTINGS pplb;
    CPPLBPrinter::ReadPplbSettings(pplb, &*devMode);
    DRIVERSETTINGS tspl;
    CTPSLPrinter::ReadBlockA(tspl, &*devMode);
    (void)CTPSLPrinter::ReadBlockB(&*devMode);
    (void)CTPSLPrinter::ReadBlockC(&*devMode);
    (void)CEZPLPrinter::ReadHeaderSettings(&*devMode);
    (void)CSATOPrinter::ReadBlockSettings(&*devMode);
    DRIVERSETTINGS fasa;
    CFASAPrinter::ReadFasaSettings(fasa, &*devMode);
    DRIVERSETTINGS tec;
    CTECPrinter::ReadSettingsBlock(tec, &*devMode);
    for (int setting = 0; setting <= 4; ++setting)
        (void)CPPLPrinter::ReadDriverSetting(&*devMode, setting, 203);
    // Every language's job with the block.
    for (const std::unique_ptr<LanguageDocument>& document : Documents())
        document->Run(*devMode);
    // Every settings page's reading, and its writing back unchanged.
    for (const Language& language : Languages()) {
        const SettingsForm* form = SettingsFormFor(language.id);
        if (form == nullptr)
            continue;
        const std::optional<SettingsValues> values = ReadSettingsForm(*form, *devMode);
        if (!values)
            continue;
        if (ReadSettingsForm(*form, WriteSettingsForm(*form, *values, *devMode)) != values)
            std::abort();
    }
    return 0;
}
