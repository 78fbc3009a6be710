#include "printing/languages/BWPICPrinter.h"

#include "document/Document.h"
#include "platform/ControlCharacters.h"
#include "platform/FileUtil.h"
#include "platform/image/Image.h"
#include "platform/image/PictureBudget.h"
#include "platform/image/ImageTypes.h"
#include "platform/image/PictureFileFacts.h"
#include "printing/GDIPrinter.h"
#include "printing/OutputFailure.h"
#include "printing/Printer.h"
#include "printing/PrintProgress.h"
#include "printing/PrinterDriverRegistry.h"
#include "services/MessageText.h"

#include <cstdint>
#include <sys/stat.h>
#include <vector>

namespace glyph {

namespace {

// The comment every picture carries where its type keeps one, by which a later job
// knows its own pictures whatever their size.
constexpr std::string_view kPictureMark = "Glyphmill BW Picture Printer";

// True when the file at a picture's name is one this printer wrote, so that a job may
// replace it: it carries the mark, or it is a picture of the same type, size and depth
// as the one to be written (for types that keep no comment). A photo, a text file or
// a picture of another size without the mark is never replaced.
bool IsOwnPicture(const FileDescriptor& existing, const PictureFileFacts& written, const std::string& path)
{
    struct stat st {};
    if (::fstat(existing.Get(), &st) != 0 || static_cast<std::uint64_t>(st.st_size) > picture_budget::kMaxFileBytes)
        return false;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const std::size_t n = ReadSome(existing, bytes.data() + got, bytes.size() - got, path);
        if (n == 0)
            break;
        got += n;
    }
    bytes.resize(got);
    const PictureFileFacts facts = ReadPictureFileFacts(bytes, kPictureMark);
    return facts.type != IMAGE_FORMAT_UNKNOWN && (facts.commented || facts.SameLayout(written));
}

} // namespace

// The job's sink: nothing goes through it, it only carries the job's failure to the
// label loop, which stops after the batch of a failed sink.
class CBWPICPrinter::JobSink : public CPrinter {
public:
    int Open() override { return SINKOPEN_DONE; }
    bool Close() override { return !HasFailed(); }
    void Cancel() override {}
    bool IsOpen() const override { return true; }
    void Fail() { SetFailed(); }

private:
    bool WriteBytes(const void* /*data*/, std::size_t /*count*/) override { return true; }
};

bool CBWPICPrinter::Print(const std::string& /*printerName*/, bool /*toFile*/)
{
    SetJobOutcome(PrintOutcome::failed);
    m_strFailedPath.clear();
    m_strFailedReason.clear();
    JobSink sink;
    m_pJobSink = &sink;
    struct SinkGuard {
        JobSink*& sink;
        ~SinkGuard() { sink = nullptr; }
    } guard{m_pJobSink};

    bool completed = false;
    try {
        WriteJobHeader(sink);
        completed = PrintLabelRun(sink);
        EndJob(sink);
    } catch (...) {
        // No page, or the drawing failed: nothing written for it.
        FreePage();
        ReportPrinterFailure();
        return false;
    }
    // Where the pictures went and how many, also when the job stopped at a file.
    PrintProgress().TellOutput(IDS_PICTURES_WRITTEN, {m_nFileCount, MarkedName(m_pictures.m_strFolder)});
    if (!m_strFailedPath.empty()) {
        // The message names the file, so that the user knows which pictures exist.
        ReportPrinterFailure({m_strFailedPath, m_strFailedReason});
        return false;
    }
    SetJobOutcome(completed ? PrintOutcome::done : PrintOutcome::cancelled);
    return true;
}

int CBWPICPrinter::GetCapability(int what, int argument) const { return DrawnLabelCapability(*this, what, argument); }

bool CBWPICPrinter::WriteJobHeader(CPrinter& /*printer*/)
{
    // A page the picture library would refuse fails here rather than at each file.
    AllocatePage(picture_budget::kMaxDecodedPixels, picture_budget::kMaxSide);
    m_nFileCount = 0;
    m_strFailedPath.clear();
    m_strFailedReason.clear();
    m_pictures = IMAGEOUTPUTSETTINGS::FromLabelFormat(*m_pLabelFormat);
    // A folder that cannot be made shows as its first file not saved, with the
    // folder and the reason it could not be made.
    m_strFolderFailure.clear();
    try {
        m_pictures.CreateFolder();
    } catch (const CFileException& e) {
        m_strFolderFailure = e.what();
    }
    return true;
}

bool CBWPICPrinter::PrintLabels(CPrinter& printer, const CLabelNo& first, int columns, int sets, int copies,
                                int batchKind)
{
    if (!m_strFailedPath.empty())
        return false;
    m_page.Clear();
    EmitColumns(printer, first, 0, columns, batchKind, copies);

    // Why no picture can be saved at all, told with the first file.
    std::string refused;
    if (!m_pictures.HasPlainName())
        refused = LoadMessageText(IDS_PICTURE_NAME_REFUSED, {});
    else if (!m_strFolderFailure.empty())
        refused = m_strFolderFailure;

    CImage image;
    std::vector<std::uint8_t> bytes;
    bool encoded = refused.empty() && image.CreateFromMonoBitmap(m_page);
    if (encoded) {
        image.SetXDPI(m_pLabelFormat->m_nDpiX);
        image.SetYDPI(m_pLabelFormat->m_nDpiY);
        if (m_pictures.m_nType == PICTYPE_JPG)
            encoded = image.IncreaseBpp(8) && image.GrayScale();
        image.SetComment(std::string(kPictureMark));
    }
    encoded = encoded && image.Encode(m_pictures.GetImageFormat(), bytes);
    const PictureFileFacts written = ReadPictureFileFacts(bytes, kPictureMark);

    for (int set = 0; set < sets; ++set) {
        const std::string path = m_pictures.FilePath(m_nFileCount);
        bool saved = encoded;
        std::string reason = refused;
        if (saved) {
            try {
                // The folder may be one a received document named: a link there, a
                // file of someone else or one this printer did not write is refused,
                // never written through or replaced.
                m_pictures.SaveFile(m_nFileCount, bytes, [&](const FileDescriptor& existing) {
                    return IsOwnPicture(existing, written, path);
                });
            } catch (const CFileException& e) {
                saved = false;
                // A refused folder on the way is named with its reason; a file this
                // printer did not write, with the picture printer's own reason.
                if (e.GetCause() == CFileException::notReplaceable)
                    reason = LoadMessageText(IDS_PICTURE_NOT_REPLACED, {});
                else if (e.GetCause() == CFileException::nameTaken)
                    reason = LoadMessageText(IDS_PICTURE_NAME_TAKEN, {});
                else
                    reason = e.GetFileName() == path ? e.GetReason() : e.what();
            }
        }
        if (!saved) {
            m_strFailedPath = path;
            m_strFailedReason = std::move(reason);
            if (m_pJobSink != nullptr)
                m_pJobSink->Fail();
            return false;
        }
        ++m_nFileCount;
    }
    return true;
}

bool CBWPICPrinter::EndJob(CPrinter& /*printer*/)
{
    if (m_pictures.m_nAdvance != 0) {
        m_pictures.m_strName = IMAGEOUTPUTSETTINGS::AdvanceName(m_pictures.m_strName, m_nFileCount);
        m_pictures.StoreIn(*m_pLabelFormat);
    }
    FreePage();
    return true;
}

void RegisterBwPicPrinter()
{
    RegisterPrinterDriver(PL_PICTURE_FILES, [](CGMDoc& doc) { return std::make_unique<CBWPICPrinter>(doc); });
}

} // namespace glyph
