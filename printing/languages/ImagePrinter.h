// The image output of a built-in printer (printer language 200): the job only counts
// its pages in the print status, one after another, and writes nothing.
#pragma once

#include "printing/languages/PagePrinter.h"

namespace glyph {

class CImagePrinter : public CPagePrinter {
public:
    using CPagePrinter::CPagePrinter;

    // Counts the pages of the job (its labels after the start position, by the labels
    // of a page) in the status; false when the user cancelled.
    bool Print(const std::string& printerName, bool toFile) override;
    // As the system driver, and it prints by itself in driver mode.
    int GetCapability(int what, int argument) const override;

    // Pages of the prepared job.
    std::int64_t GetPageCount() const;
};

// Makes the driver registry create the image output for its printer language.
void RegisterImagePrinter();

} // namespace glyph
