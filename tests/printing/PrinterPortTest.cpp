#include "printing/PrinterPort.h"

#include "document/LabelFormat.h"
#include "printing/PortSettings.h"
#include "printing/PrinterCatalog.h"
#include "support/CupsFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace glyph {
namespace {

// The port a document's printer shows: the picture printer's folder, a queue's own
// device (without credentials), a built-in port printer's port from the document, or
// the device of the queue the document names for a spooler port.
TEST(PrinterPort, ThePortShownForEachKindOfPrinter)
{
    test::CupsScheduler cups;
    cups.AddQueue({.name = "GlyphQueue", .deviceUri = "socket://bob:secret@127.0.0.1:9"});
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();

    CPrinterEnum printers;
    printers.AddBuiltInPrinters();
    const std::string picturePrinter = printers.GetAt(0)->GetName();
    CLabelFormat format;
    PORTSETTINGS port;
    port.m_nPortCode = PORTKIND_COM * 65536 + 1;
    format.SetProperty(LFPROP_PORTSETTINGS, port.Format());
    EXPECT_EQ(GetPrinterPort(printers, picturePrinter, format), "Image");
    EXPECT_EQ(GetPrinterPort(printers, "GlyphQueue", format), "socket://127.0.0.1:9") << "a queue's own device";
    EXPECT_EQ(GetPrinterPort(printers, "NoSuchQueue", format), "");

    BUILTINPRINTER row = BuiltInPrinters()[0];
    row.name = "Port Printer";
    row.kind = PL_ZPL;
    row.flags = 0;
    printers.AddBuiltInPrinter(row);
    EXPECT_EQ(GetPrinterPort(printers, "Port Printer", format), "COM2");
    port.m_nPortCode = PORTKIND_SPOOLER * 65536;
    format.SetProperty(LFPROP_PORTSETTINGS, port.Format());
    format.SetProperty(LFPROP_SPOOLERPRINTER, "GlyphQueue");
    EXPECT_EQ(GetPrinterPort(printers, "Port Printer", format), "socket://127.0.0.1:9");

    printers.m_bNoPrinterInstalled = true;
    EXPECT_EQ(GetPrinterPort(printers, "GlyphQueue", format), "") << "no printer installed: no queue port";
    EXPECT_EQ(GetPrinterPort(printers, picturePrinter, format), "Image");
}

} // namespace
} // namespace glyph
