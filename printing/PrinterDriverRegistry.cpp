#include "printing/PrinterDriverRegistry.h"

#include "document/Document.h"
#include "printing/GDIPrinter.h"
#include "printing/languages/BWPICPrinter.h"
#include "printing/languages/DPLPrinter.h"
#include "printing/languages/EPLPrinter.h"
#include "printing/languages/EZPLPrinter.h"
#include "printing/languages/IPLPrinter.h"
#include "printing/languages/ImagePrinter.h"
#include "printing/languages/PICPrinter.h"
#include "printing/languages/PPLPrinter.h"
#include "printing/languages/SATOPrinter.h"
#include "printing/languages/TECPrinter.h"
#include "printing/languages/TSPLPrinter.h"
#include "printing/languages/ZPLPrinter.h"

#include <map>
#include <mutex>

namespace glyph {

namespace {

// The registration call of every printer language the program has.
constexpr void (*kLanguageRegistrations[])() = {
    &RegisterZplPrinter,
    &RegisterDplPrinters,
    &RegisterEplPrinters,
    &RegisterTsplPrinters,
    &RegisterPplPrinter,
    &RegisterEzplPrinter,
    &RegisterSatoPrinters,
    &RegisterIplPrinter,
    &RegisterTecPrinter,
    &RegisterPicPrinter,
    &RegisterBwPicPrinter,
    &RegisterImagePrinter,
};

std::mutex g_mutex;
std::map<PRINTLANGUAGE, PrinterDriverMaker>& Makers()
{
    static std::map<PRINTLANGUAGE, PrinterDriverMaker> makers;
    return makers;
}

} // namespace

void RegisterPrinterDriver(PRINTLANGUAGE language, PrinterDriverMaker maker)
{
    std::lock_guard lock(g_mutex);
    Makers()[language] = std::move(maker);
}

void UnregisterPrinterDriver(PRINTLANGUAGE language)
{
    std::lock_guard lock(g_mutex);
    Makers().erase(language);
}

bool HasPrinterDriver(PRINTLANGUAGE language)
{
    std::lock_guard lock(g_mutex);
    return Makers().contains(language);
}

std::unique_ptr<CPrnProcessor> CreatePrinterDriverFor(CGMDoc& doc, PRINTLANGUAGE language)
{
    PrinterDriverMaker maker;
    {
        std::lock_guard lock(g_mutex);
        if (auto it = Makers().find(language); it != Makers().end())
            maker = it->second;
    }
    if (maker) {
        if (auto driver = maker(doc))
            return driver;
    }
    return std::make_unique<CGDIPrinter>(doc);
}

void InstallPrinterDrivers()
{
    for (const auto registration : kLanguageRegistrations)
        registration();
    SetPrinterDriverFactory(&CreatePrinterDriverFor);
}

} // namespace glyph
