// Printers of the printer settings tests: a catalogue entry of a queue by its model
// name, and a PPD for test queues.
#pragma once

#include "printing/CatalogPrinter.h"

#include <string>

namespace glyph::test {

// The catalogue entry of a queue "shop" whose model the catalogue reads the
// printer's language from.
inline CGMPrn QueuePrinter(const char* makeAndModel)
{
    CupsQueueInfo queue;
    queue.name = "shop";
    queue.makeAndModel = makeAndModel;
    CGMPrn printer;
    printer.LoadFromQueue(queue);
    return printer;
}

// A colour PostScript printer with A4 and A5, 300 and 600 dpi and two-sided printing,
// under the model name given.
inline std::string QueuePpd(const std::string& model)
{
    std::string text = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "office.ppd"
*Manufacturer: "Test"
*Product: "(NAME)"
*ModelName: "NAME"
*ShortNickName: "NAME"
*NickName: "NAME"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "8"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize A5/A5: "<</PageSize[420 595]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion A5/A5: "<</PageSize[420 595]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*ImageableArea A5/A5: "0 0 420 595"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension A5/A5: "420 595"
*OpenUI *Resolution/Resolution: PickOne
*OrderDependency: 10 AnySetup *Resolution
*DefaultResolution: 300dpi
*Resolution 300dpi/300 dpi: "<</HWResolution[300 300]>>setpagedevice"
*Resolution 600dpi/600 dpi: "<</HWResolution[600 600]>>setpagedevice"
*CloseUI: *Resolution
*OpenUI *Duplex/Two-Sided: PickOne
*OrderDependency: 10 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long Edge: "<</Duplex true/Tumble false>>setpagedevice"
*Duplex DuplexTumble/Short Edge: "<</Duplex true/Tumble true>>setpagedevice"
*CloseUI: *Duplex
)PPD";
    for (std::size_t at = text.find("NAME"); at != std::string::npos; at = text.find("NAME", at + model.size()))
        text.replace(at, 4, model);
    return text;
}

} // namespace glyph::test
