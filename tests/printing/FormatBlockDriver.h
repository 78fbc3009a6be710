// A language's driver printing one label of a document with the label format's
// settings block as its job's DEVMODE, as Print hands it over, into memory: the job
// header the block makes and the label, as the printer would receive them.
#pragma once

#include "printing/Printer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace glyph::test {

template <class Driver>
class WithFormatBlock : public Driver {
public:
    using Driver::Driver;
    std::string Run()
    {
        this->m_pLabelFormat->m_nQuantity = 1;
        EXPECT_TRUE(this->BeginPrint(true));
        this->m_pJobDevMode = this->m_pLabelFormat->GetDevMode();
        std::vector<std::uint8_t> bytes;
        CMemoryPrinter sink(bytes);
        this->LoadSettings(false);
        this->WriteJobHeader(sink);
        this->PrintLabelRun(sink);
        this->EndJob(sink);
        this->m_pJobDevMode = nullptr;
        this->EndPrint();
        return std::string(bytes.begin(), bytes.end());
    }
};

} // namespace glyph::test
