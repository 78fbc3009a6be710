// Driverless queues, judged against the real parts: IPP label printers on loopback
// (ippeveprinter) behind a private scheduler's queues made as an administrator
// makes them (`lpadmin -m everywhere`, `lpadmin -m driverless:URI` of cups-filters),
// beside a queue of a stock PPD driver and a raw queue.
#include "printing/DriverModeJob.h"
#include "printing/PrintableArea.h"
#include "printing/PrinterCatalog.h"
#include "support/CupsFixture.h"
#include "support/CupsRaster.h"
#include "support/IppPrinter.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

const std::vector<test::IppMedia> kLabelRolls = {
    {"oe_4x6-label_4x6in", 10160, 15240},
    {"om_100x150mm_100x150mm", 10000, 15000},
    {"oe_2.25x1.25-label_2.25x1.25in", 5715, 3175},
    {"om_54x25mm_54x25mm", 5400, 2500},
};

// Which queues hand the page size to their printer: those whose PPD the scheduler
// or cups-filters made from the printer's attributes, not a queue with a driver of
// its own nor a raw queue. The papers are the printer's.
TEST(DriverlessQueue, IsToldByThePpdMadeFromThePrintersAttributes)
{
    test::IppPrinter printer({.media = kLabelRolls});
    ASSERT_TRUE(printer.Start()) << printer.ErrorText();
    test::CupsScheduler cups;
    const std::string ppd = test::RasterPassThroughPpd("drv:///sample.drv/dymo.ppd");
    ASSERT_FALSE(ppd.empty()) << "the CUPS sample driver dymo.ppd (package cups) cannot be read";
    cups.AddQueue({.name = "dymo", .ppd = ppd, .makeAndModel = "DYMO Label Printer"});
    cups.AddQueue({.name = "raw", .deviceUri = printer.Uri()});
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();
    ASSERT_TRUE(cups.AddPrinterQueue("everywhere", printer.Uri())) << cups.ErrorText();
    ASSERT_TRUE(cups.AddPrinterQueue("filters", printer.Uri(), "driverless:" + printer.Uri())) << cups.ErrorText();

    struct Case {
        const char* queue;
        bool printerGetsSize;
    };
    for (const Case c : {Case{"everywhere", true}, Case{"filters", true}, Case{"dymo", false}, Case{"raw", false}}) {
        SCOPED_TRACE(c.queue);
        const std::optional<QueueSheets> sheets = ReadQueueSheets(c.queue);
        if (!sheets) {
            EXPECT_FALSE(c.printerGetsSize) << "a driverless queue tells its papers";
            continue;
        }
        EXPECT_EQ(sheets->printerGetsSize, c.printerGetsSize);
        if (!c.printerGetsSize)
            continue;
        std::vector<CSize> sizes;
        for (const QueueSheet& paper : sheets->papers)
            sizes.push_back({paper.width, paper.length});
        for (const test::IppMedia& roll : kLabelRolls)
            EXPECT_NE(std::find(sizes.begin(), sizes.end(), (CSize{roll.width, roll.length})), sizes.end())
                << roll.keyword;
        EXPECT_FALSE(sheets->customMin) << "the printer takes no custom sizes";
        EXPECT_FALSE(ChooseJobSheet(*sheets, 7000, 2000)) << "no paper, and no default to fall back on";
        const std::optional<QueueSheet> held = ChooseJobSheet(*sheets, 5400, 2500);
        ASSERT_TRUE(held);
        EXPECT_EQ((CSize{held->width, held->length}), (CSize{5400, 2500}));
    }
}

// A queue whose name says ZPL ("Zebra ", as cups-filters names a discovered Zebra)
// is taken for a ZPL printer only when its printer takes raw data; one that lists
// only raster formats prints through the system driver.
TEST(DriverlessQueue, AZebraThatTakesNoRawDataPrintsThroughTheSystemDriver)
{
    const std::string model = "Zebra ZD421-203dpi ZPL";
    test::IppPrinter rasterOnly({.makeAndModel = model, .media = kLabelRolls, .documentFormats = {"image/pwg-raster"}});
    test::IppPrinter takesRaw({.makeAndModel = model, .media = kLabelRolls});
    ASSERT_TRUE(rasterOnly.Start()) << rasterOnly.ErrorText();
    ASSERT_TRUE(takesRaw.Start()) << takesRaw.ErrorText();
    test::CupsScheduler cups;
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();
    ASSERT_TRUE(cups.AddPrinterQueue("raster", rasterOnly.Uri(), "driverless:" + rasterOnly.Uri())) << cups.ErrorText();
    ASSERT_TRUE(cups.AddPrinterQueue("zpl", takesRaw.Uri(), "driverless:" + takesRaw.Uri())) << cups.ErrorText();

    CPrinterEnum catalog;
    ASSERT_TRUE(catalog.Refresh());
    struct Case {
        const char* queue;
        PRINTLANGUAGE language;
    };
    for (const Case c : {Case{"raster", PL_WINDOWS}, Case{"zpl", PL_ZPL}}) {
        SCOPED_TRACE(c.queue);
        const CGMPrn* printer = catalog.FindPrinter(c.queue);
        ASSERT_NE(printer, nullptr);
        EXPECT_TRUE(printer->GetDriverName().starts_with(model + ", driverless")) << printer->GetDriverName();
        EXPECT_EQ(printer->GetLanguage(), c.language);
    }
}

} // namespace
} // namespace glyph
