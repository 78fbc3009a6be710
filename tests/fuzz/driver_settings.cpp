// Settings records of printer drivers come from DEVMODE blocks that documents and
// system drivers hand over. Any bytes must read without harm: a block the readers
// take whole, cut, or of another layout.
#include "printing/languages/DPLPrinter.h"
#include "printing/languages/EPLPrinter.h"
#include "printing/languages/EZPLPrinter.h"
#include "printing/languages/PPLPrinter.h"
#include "printing/languages/SATOPrinter.h"
#include "printing/languages/TECPrinter.h"
#include "printing/languages/TSPLPrinter.h"
#include "services/DevMode.h"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace glyph;
    const std::optional<CDevMode> devMode = CDevMode::FromBytes(std::span(data, size));
    if (!devMode)
        return 0;
    (void)CDPLPrinter::ReadVendorRecord(&*devMode);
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
    return 0;
}
