// Message 11006 for output that did not reach its destination. Where the failure
// lies in a file (the output file, a picture file, a temporary file), a second line
// names it and gives the system's reason ("No space left on device").
#pragma once

#include <string>

namespace glyph {

inline constexpr int IDS_OUTPUT_FILE_FAILED = 19183; // "%1" the file, "%2" the system's reason

struct OutputFailure {
    std::string file;   // empty when no file is to blame
    std::string reason; // the system's reason

    // The failure of a file with the system's error number (errno).
    static OutputFailure OfFile(std::string file, int osError);
    bool NamesAFile() const { return !file.empty(); }
};

// Shows message 11006 and, for a file, the line that names it.
void ReportPrinterFailure(const OutputFailure& failure = {});

} // namespace glyph
