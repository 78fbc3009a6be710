// The driver of the system printer driver: the view draws and previews the labels
// itself, so this driver only answers capability questions and never prints.
#pragma once

#include "printing/PrnProcessor.h"

namespace glyph {

class CGDIPrinter : public CPrnProcessor {
public:
    using CPrnProcessor::CPrnProcessor;

    bool Print(const std::string& printerName, bool toFile) override;
    int GetCapability(int what, int argument) const override;
};

} // namespace glyph
