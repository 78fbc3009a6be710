// The driver of the system printer driver: the view draws and previews the labels
// itself, so this driver only answers capability questions and never prints.
#pragma once

#include "printing/PrnProcessor.h"

namespace glyph {

// The capability answers of a driver whose labels are drawn whole, as the system
// driver draws them: native modules up to the largest module, and reverse text,
// colours and shapes drawn as they are; every other answer is the base's.
int DrawnLabelCapability(const CPrnProcessor& driver, int what, int argument);

class CGDIPrinter : public CPrnProcessor {
public:
    using CPrnProcessor::CPrnProcessor;

    bool Print(const std::string& printerName, bool toFile) override;
    int GetCapability(int what, int argument) const override;
};

} // namespace glyph
