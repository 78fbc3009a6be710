// Settings records of the system drivers' DEVMODEs, read by each language only when
// the block holds what the language needs: a record one byte short is not read at
// all, so the driver keeps its fallback instead of settings made of missing bytes.
#include "printing/languages/DPLPrinter.h"
#include "printing/languages/EPLPrinter.h"
#include "printing/languages/EZPLPrinter.h"
#include "printing/languages/PPLPrinter.h"
#include "printing/languages/SATOPrinter.h"
#include "printing/languages/TECPrinter.h"
#include "printing/languages/TSPLPrinter.h"
#include "printing/languages/ZPLPrinter.h"
#include "services/DevMode.h"

#include <gtest/gtest.h>

#include <vector>

namespace glyph {
namespace {

constexpr std::size_t kPublicPart = 156;

// A block of `total` bytes: the public part and a zeroed private part.
CDevMode BlockOf(std::uint16_t spec, std::uint16_t driver, std::size_t total)
{
    CDevMode dm;
    dm.SetSpecVersion(spec);
    dm.SetDriverVersion(driver);
    dm.SetPrivatePart(std::vector<std::uint8_t>(total - kPublicPart, 0));
    return dm;
}

// Settings a reader may write into; what it writes is not looked at.
DRIVERSETTINGS& Scratch()
{
    static DRIVERSETTINGS settings;
    return settings;
}

TEST(VendorSettings, EachLanguageReadsItsRecordOnlyWhole)
{
    using Reader = bool (*)(const CDevMode*);
    const Reader zpl = [](const CDevMode* dm) { return CZPLPrinter::ReadVendorSettings(Scratch(), dm, 203); };
    const Reader dpl = [](const CDevMode* dm) { return CDPLPrinter::ReadVendorRecord(dm).has_value(); };
    const Reader epl = [](const CDevMode* dm) { return CEPLPrinter::ReadVendorSettings(Scratch(), dm); };
    const Reader pplb = [](const CDevMode* dm) { return CPPLBPrinter::ReadPplbSettings(Scratch(), dm); };
    const Reader tsplB = [](const CDevMode* dm) { return CTPSLPrinter::ReadBlockB(dm).has_value(); };
    const Reader tsplC = [](const CDevMode* dm) { return CTPSLPrinter::ReadBlockC(dm).has_value(); };
    const Reader ezpl = [](const CDevMode* dm) { return CEZPLPrinter::ReadHeaderSettings(dm).has_value(); };
    const Reader sato = [](const CDevMode* dm) { return CSATOPrinter::ReadBlockSettings(dm).has_value(); };
    const Reader fasa = [](const CDevMode* dm) { return CFASAPrinter::ReadFasaSettings(Scratch(), dm); };
    const Reader tec = [](const CDevMode* dm) { return CTECPrinter::ReadSettingsBlock(Scratch(), dm); };
    const struct {
        const char* what;
        std::uint16_t spec;
        std::uint16_t driver;
        std::size_t whole; // dmSize + dmDriverExtra that holds the record
        Reader read;
    } cases[] = {
        {"ZPL long record at 1380", 0x0401, 0x0600, 1380 + 73, zpl},
        {"ZPL long record at 1272", 0x0400, 0x0600, 1272 + 73, zpl},
        {"DPL record at 1388", 0x0401, 0x0600, 1388 + 40, dpl},
        {"DPL record at 1272", 0x0400, 0x0600, 1272 + 40, dpl},
        {"EPL record R at 1380", 0x0401, 0x0600, 1380 + 40, epl},
        {"PPLB layout P0", 0x0401, 0x0600, 1417, pplb},
        {"TSPL block B at 1380", 0x0401, 0x0600, 1380 + 44, tsplB},
        {"TSPL block C at 516", 0x0401, 0x0600, 516 + 120, tsplC},
        {"EZPL settings of 0x0401", 0x0401, 0x0600, 1464, ezpl},
        {"EZPL settings of 0x0400", 0x0400, 0x0600, 1508, ezpl},
        {"SATO block at 1392", 0x0401, 0x0600, 1392 + 36, sato},
        {"FASA settings", 0x0401, 0x0600, 968, fasa},
        {"TEC layout 0 at 1380", 0x0401, 0x0600, 1380 + 56, tec},
        {"TEC layout 0 at 1272", 0x0400, 0x0600, 1272 + 56, tec},
    };
    for (const auto& c : cases) {
        const CDevMode whole = BlockOf(c.spec, c.driver, c.whole);
        const CDevMode cut = BlockOf(c.spec, c.driver, c.whole - 1);
        EXPECT_TRUE(c.read(&whole)) << c.what;
        EXPECT_FALSE(c.read(&cut)) << c.what << ": one byte short";
        EXPECT_FALSE(c.read(nullptr)) << c.what;
    }
}

TEST(VendorSettings, PplReadsFieldByField)
{
    // Layout one: darkness at 214, media at 204, the speed index at 216-219.
    for (const std::size_t total : {220u, 219u}) {
        CDevMode dm = BlockOf(0x0401, 0x0600, total);
        ASSERT_TRUE(dm.Write<std::int16_t>(214, 9));
        ASSERT_TRUE(dm.Write<std::int32_t>(204, 280));
        dm.Write<std::int32_t>(216, 2); // only in the whole block
        EXPECT_EQ(CPPLPrinter::ReadDriverSetting(&dm, 0, 203), total == 220 ? 35 : -1) << total;
        EXPECT_EQ(CPPLPrinter::ReadDriverSetting(&dm, 1, 203), 9) << total;
        EXPECT_EQ(CPPLPrinter::ReadDriverSetting(&dm, 2, 203), 1) << total;
    }
}

} // namespace
} // namespace glyph
