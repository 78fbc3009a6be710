// A text object in a 203 dpi document whose font catalogue holds a ZPL printer's
// resident fonts, bound to one variable that gives its text.
#pragma once

#include "document/FontsEnum.h"
#include "document/Document.h"
#include "document/PrintLanguage.h"
#include "document/Variable.h"
#include "objects/DrawText.h"
#include "objects/ObjectFonts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace glyph::test {

class TextInZplDocument : public ::testing::Test {
protected:
    TextInZplDocument(CRect rect, int fontSize, std::string_view initial)
        : value(initial), text(rect)
    {
        RegisterCatalogFontService();
        auto& format = doc.GetLabelFormat();
        format.m_nDpiX = format.m_nDpiY = 203;
        format.m_nPrinterLanguage = PL_ZPL;
        auto fonts = std::make_unique<CFontsEnum>(&format);
        fonts->Enumerate();
        fonts->AddPrinterFonts(PL_ZPL, 203, "");
        doc.SetFontCatalog(std::move(fonts));
        text.m_pDocument = &doc;
        text.m_strFaceName = "Arial";
        text.m_nFontSize = fontSize;
        text.AddVariable(&value);
    }
    ~TextInZplDocument() override { SetObjectFontService(nullptr); }

    CGMDoc doc;
    CVariable value;
    CDrawText text;
};

} // namespace glyph::test
