// The program-wide options the options sheet edits; the shell reads the options in use
// into this record and takes over the chosen ones from it.
#pragma once

namespace glyph {

// What the options sheet edits.
struct SystemOptions {
    int language = 0;
    bool showTemplateOnNew = false;
    bool outputNoPrintObjects = false;
    bool dontSelectNoPrintObjects = false;
    bool enableScript = false;
    int unit = 0;
    bool printOnly = false;
    bool quickPrintDialog = false;
    bool setOutFileOnPrint = false;
};

} // namespace glyph
