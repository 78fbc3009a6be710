// The picture-file printer (printer language 201, the built-in "Glyphmill BW Picture
// Printer"): each row of labels is drawn into one 1-bpp page and saved as a numbered
// monochrome picture file, once per set, in the folder of label-format property 307.
// No sink, settings or port are used. With the advance flag the name after the last
// file written is stored back into property 307 after the job.
//
// A picture replaces only a regular file of the effective user that this printer
// wrote: one carrying its mark (the comment every picture gets where its type keeps
// one), or a picture of the job's type at the page's size and depth. A link at its
// name (whoever made it), a file of another user, a photo, a text file or anything
// else there is refused, and the job stops at that file. Every job tells the print
// progress where its pictures went and how many (IDS_PICTURES_WRITTEN).
// A file that cannot be saved ends the job: the user sees message 11006 with that
// file's path and the reason (the system's, the folder's that could not be made, or
// the printer's own for a name it does not write), Print answers false, and the name
// counter stops at that file.
#pragma once

#include "printing/ImageOutputSettings.h"
#include "printing/languages/PagePrinter.h"

#include <string>

namespace glyph {

inline constexpr int IDS_PICTURES_WRITTEN = 20960;     // "%1" how many, "%2" the folder
inline constexpr int IDS_PICTURE_NOT_REPLACED = 20961; // why a file at a picture's name stays
inline constexpr int IDS_PICTURE_NAME_REFUSED = 21150; // why a name with '/' (or NUL) is not written
inline constexpr int IDS_PICTURE_NAME_TAKEN = 21151;   // why a file swapped in at the name stays

class CBWPICPrinter : public CPagePrinter {
public:
    using CPagePrinter::CPagePrinter;

    // The job: header, label run and end, writing pictures instead of a stream.
    bool Print(const std::string& printerName, bool toFile) override;
    int GetCapability(int what, int argument) const override;
    // Allocates the page within the picture library's limits (CPageUnavailable when it
    // cannot be had), starts the file counter, reads property 307 and creates the folder.
    bool WriteJobHeader(CPrinter& printer) override;
    // Draws the row of labels and saves it `sets` times (copies are not multiplied:
    // the loops give this driver one copy per set). False once a file cannot be saved.
    bool PrintLabels(CPrinter& printer, const CLabelNo& first, int columns, int sets, int copies,
                     int batchKind) override;
    // Stores the next name when the advance flag is set; frees the page.
    bool EndJob(CPrinter& printer) override;

    const IMAGEOUTPUTSETTINGS& GetPictureSettings() const { return m_pictures; }
    // Files written in the current or last job.
    int GetFileCount() const { return m_nFileCount; }
    // The first file of the job that could not be saved; empty when none.
    const std::string& GetFailedPath() const { return m_strFailedPath; }

private:
    class JobSink;

    IMAGEOUTPUTSETTINGS m_pictures;
    std::string m_strFailedPath;
    std::string m_strFailedReason; // the system's reason, when it gave one
    std::string m_strFolderFailure; // the folder that could not be made and why; empty when made
    // The sink of the running Print, failed at the first file not saved so that the
    // label loop stops; nullptr outside Print.
    JobSink* m_pJobSink = nullptr;
};

// Makes the driver registry create the picture-file printer for its printer language.
void RegisterBwPicPrinter();

} // namespace glyph
