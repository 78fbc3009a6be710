#include "objects/DrawPicture.h"

#include "services/PathUtil.h"
#include "document/DocumentFile.h"
#include "document/UserInteraction.h"
#include "objects/CompressedFile.h"
#include "objects/ObjectUnits.h"
#include "objects/ObjectView.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/image/PictureStop.h"

#include <algorithm>
#include <system_error>

namespace glyph {

GLYPH_IMPLEMENT_SERIAL(CDrawPicture, &CDrawObj::classRecord, 0)

void RegisterPictureClass() { CRuntimeClass::Register(&CDrawPicture::classRecord); }

namespace {

// Bytes of a stored compressed picture besides its coded bits: the stream header,
// and the 16 bytes after the bits that hold the end code and zeros.
constexpr std::size_t kStreamHeader = 16;
constexpr std::size_t kStreamTail = 16;
// Compressed pictures decode in runs of this size, the buffer growing run by run.
constexpr std::size_t kDecodeChunk = std::size_t{1} << 20;

// The picture's size in a frame by the scaling rule: `picture` is the new picture's
// size, `oldPicture` the size the frame was made for.
CSize ScaledSize(int scaling, bool keepAspect, CSize picture, CSize oldPicture, CSize frame)
{
    switch (scaling) {
    case PICSCALE_NATURAL:
        return picture;
    case PICSCALE_PROPORTIONAL:
        // Without an old size there is no scale to carry over: the picture's own.
        return {oldPicture.cx > 0 ? MulDiv(picture.cx, frame.cx, oldPicture.cx) : picture.cx,
                oldPicture.cy > 0 ? MulDiv(picture.cy, frame.cy, oldPicture.cy) : picture.cy};
    case PICSCALE_FIT:
        if (!keepAspect)
            return frame;
        if (MulDiv(frame.cy, 10000, picture.cy) < MulDiv(frame.cx, 10000, picture.cx))
            return {MulDiv(frame.cy, picture.cx, picture.cy), frame.cy};
        return {frame.cx, MulDiv(frame.cx, picture.cy, picture.cx)};
    default:
        return frame;
    }
}

// A rectangle of that size placed in the frame by the alignment.
CRect AlignInFrame(const CRect& frame, CSize size, int align)
{
    CRect r;
    switch (align) {
    case PICALIGN_CENTER:
    case PICALIGN_TOP:
    case PICALIGN_BOTTOM:
        r.left = frame.left + (frame.Width() - size.cx) / 2;
        break;
    case PICALIGN_TOPRIGHT:
    case PICALIGN_RIGHT:
    case PICALIGN_BOTTOMRIGHT:
        r.left = frame.right - size.cx;
        break;
    default:
        r.left = frame.left;
        break;
    }
    switch (align) {
    case PICALIGN_CENTER:
    case PICALIGN_RIGHT:
    case PICALIGN_LEFT:
        r.top = frame.top + (frame.Height() - size.cy) / 2;
        break;
    case PICALIGN_BOTTOMRIGHT:
    case PICALIGN_BOTTOM:
    case PICALIGN_BOTTOMLEFT:
        r.top = frame.bottom - size.cy;
        break;
    default:
        r.top = frame.top;
        break;
    }
    r.right = r.left + size.cx;
    r.bottom = r.top + size.cy;
    return r;
}

// The file a data-source picture's text names. Fixed-width text columns of
// databases pad their values with spaces, and files named by them are meant without
// the padding (the names a system whose file names cannot end in blanks takes).
std::string DataPicturePath(const CGMDoc* doc, std::string text)
{
    text.erase(text.find_last_not_of(" \t\r\n") + 1);
    return ResolveDataFilePath(doc, text);
}

void ShowText(const std::string& text)
{
    UserInteraction().ShowMessage(MSG_PLAIN_TEXT, {text}, MessageButtons::ok, MessageIcon::warning);
}

} // namespace

CDrawPicture::CDrawPicture() : CDrawPicture(CRect()) {}

CDrawPicture::CDrawPicture(const CRect& rect) : CDrawObj(rect), m_pImage(std::make_unique<CImageObject>())
{
    m_nKind = OBJKIND_PICTURE;
    m_bTransparent = 0;
    m_pImage->LoadResource(IDB_PICTURE_PLACEHOLDER);
    m_nImageWidth = m_pImage->m_nWidthMM;
    m_nImageHeight = m_pImage->m_nHeightMM;
}

CDrawPicture::~CDrawPicture() = default;

// ---- stored form ----

void CDrawPicture::Serialize(CArchive& ar)
{
    CDrawObj::Serialize(ar);
    if (ar.IsStoring()) {
        WriteInt(ar, m_nSource);
        ar << m_strFileName;
        for (int v : {m_nScaling, m_bKeepAspect, m_nImageWidth, m_nImageHeight, m_nProcessing, m_nInvalidAction,
                      m_nReserved1, m_nAlign})
            WriteInt(ar, v);
        if (m_nSource == PICSOURCE_EMBEDDED)
            StorePicture(ar);
        return;
    }
    m_nSource = ReadInt(ar);
    ar >> m_strFileName;
    for (int* v : {&m_nScaling, &m_bKeepAspect, &m_nImageWidth, &m_nImageHeight, &m_nProcessing, &m_nInvalidAction,
                   &m_nReserved1, &m_nAlign})
        *v = ReadInt(ar);
    m_label = {};
    if (m_nSource == PICSOURCE_EMBEDDED) {
        LoadPicture(ar);
    } else {
        // Linked and data-source pictures are read again by RecalcRect.
        m_pImage->Free();
    }
}

namespace {

// Codes the picture into a zero-filled buffer of `capacity` bytes; the stored bytes
// (header, coded bits and the tail after them), or nothing when they do not fit.
std::vector<std::uint8_t> CodePicture(const std::vector<std::uint8_t>& dib, int kind, std::size_t capacity)
{
    std::vector<std::uint8_t> work(capacity, 0);
    std::unique_ptr<CCompressedFile> stream = CCompressedFile::Create("", kind);
    if (!stream->OpenMemory(work.data(), work.size(), CCompressedFile::modeWrite) ||
        !stream->WriteData(dib.data(), dib.size()))
        return {};
    // The count before Close: the end code lands in the tail that follows.
    const auto coded = static_cast<std::size_t>(stream->GetCompressedSize());
    stream->Close();
    const std::size_t length = kStreamHeader + coded + kStreamTail;
    if (stream->IsDamaged() || length > work.size())
        return {};
    work.resize(length);
    return work;
}

} // namespace

void CDrawPicture::StorePicture(CArchive& ar)
{
    const std::vector<std::uint8_t>& dib = m_pImage->GetDib();
    if (m_nCompression >= CCompressedFile::kindLzw && m_nCompression <= CCompressedFile::kindHuffman && !dib.empty()) {
        // Pictures code to far less than twice their size: a buffer of that size
        // first, the full work buffer only when that is not enough. The result is
        // the same as with the full buffer alone.
        const std::size_t first = std::min(kWorkBufferSize, 2 * dib.size() + 4096);
        std::vector<std::uint8_t> stored = CodePicture(dib, m_nCompression, first);
        if (stored.empty() && first < kWorkBufferSize)
            stored = CodePicture(dib, m_nCompression, kWorkBufferSize);
        if (!stored.empty()) {
            WriteInt(ar, m_nCompression);
            WriteInt(ar, static_cast<int>(stored.size()));
            ar.Write(stored.data(), stored.size());
            m_nStoredLength = static_cast<int>(stored.size());
            return;
        }
        // The coded form does not fit the work buffer: the picture goes uncompressed.
        WriteInt(ar, CCompressedFile::kindPlain);
    } else {
        // Kinds other than 1-3 are plain copies, stored as they are named.
        WriteInt(ar, m_nCompression);
    }
    WriteInt(ar, static_cast<int>(dib.size()));
    ar.Write(dib.data(), dib.size());
    m_nStoredLength = static_cast<int>(dib.size());
}

void CDrawPicture::LoadPicture(CArchive& ar)
{
    m_nCompression = ReadInt(ar);
    const int length = ReadInt(ar);
    if (length < 0 || static_cast<std::size_t>(length) > ar.Remaining())
        throw CArchiveException(CArchiveException::endOfFile, "picture bytes past the end of the data");
    std::vector<std::uint8_t> stored(static_cast<std::size_t>(length));
    ar.ReadExact(stored.data(), stored.size());
    m_nStoredLength = length;

    std::vector<std::uint8_t> dib;
    if (m_nCompression == CCompressedFile::kindPlain) {
        dib = std::move(stored);
    } else {
        std::unique_ptr<CCompressedFile> stream = CCompressedFile::Create("", m_nCompression);
        if (stream->OpenMemory(stored.data(), stored.size(), CCompressedFile::modeRead)) {
            const auto size = static_cast<std::size_t>(stream->GetUncompressedSize());
            // The buffer grows with what the bits yield: a header claiming far more
            // than the bits hold allocates nothing up front.
            while (dib.size() < size) {
                const std::size_t used = dib.size();
                const std::size_t want = std::min(kDecodeChunk, size - used);
                dib.resize(used + want);
                const std::size_t got = stream->Read(dib.data() + used, want);
                dib.resize(used + got);
                if (got < want)
                    break;
            }
            // Older writers end the bits without the end code: a full read is enough.
            if (size == 0 || dib.size() != size)
                dib = {};
            stream->Close();
        }
    }
    // Damaged picture bytes, or a picture past the document's budget, leave the
    // object without a picture; the rest of the document is still read.
    if (m_pImage->Attach(std::move(dib)))
        m_pImage->m_nDegrees = m_nRotation * 90; // the stored pixels are turned already
    else if (CPictureBudget::FirstRefusal())
        ShowText(m_pImage->GetLastError());
}

// ---- loading and sizing ----

void CDrawPicture::LoadBySource()
{
    CImageObject& image = *m_pImage;
    switch (m_nSource) {
    case PICSOURCE_EMBEDDED:
        if (!m_strFileName.empty()) {
            if (!image.Load(m_strFileName))
                image.Free();
            m_strFileName.clear();
        }
        break;
    case PICSOURCE_LINKED: {
        if (image.Load(m_strFileName, false))
            break;
        const std::string firstError = image.GetLastError();
        // A file moved together with its document is found next to the document; a
        // run asked to stop reads no second file.
        const std::string resolved = ResolveDataFilePath(m_pDocument, GetFileNameFromPath(m_strFileName));
        if (!PictureStopRequested() && image.Load(resolved, false)) {
            m_strFileName = resolved;
            break;
        }
        const bool first = !firstError.empty();
        if (first || !image.GetLastError().empty())
            ShowPictureNotRead(first ? m_strFileName : resolved, first ? firstError : image.GetLastError());
        if (!m_strFileName.empty())
            image.Free();
        break;
    }
    case PICSOURCE_DATA:
        if (!image.Load(DataPicturePath(m_pDocument, GetDisplayText())))
            image.Free();
        break;
    default:
        break;
    }
}

void CDrawPicture::RecalcRect()
{
    m_rect.NormalizeRect();
    if (!m_pImage)
        return;
    LoadBySource();
    CImageObject& image = *m_pImage;
    if (!image.IsValid())
        return; // no picture: the frame stays, so that the crossed box can be found
    const int degrees = m_nRotation * 90;
    if (degrees != image.m_nDegrees)
        image.Rotate((degrees - image.m_nDegrees + 360) % 360);

    const CSize picture{image.m_nWidthMM, image.m_nHeightMM};
    if (picture.cx <= 0 || picture.cy <= 0)
        return;
    const CSize size = ScaledSize(m_nScaling, m_bKeepAspect != 0, picture, {m_nImageWidth, m_nImageHeight},
                                  m_rect.Size());
    m_nImageWidth = picture.cx;
    m_nImageHeight = picture.cy;
    m_rect = AlignInFrame(m_rect, size, m_nAlign);
}

CImageObject* CDrawPicture::LabelImage(const CLabelNo* label, int clockMode) const
{
    // The data text belongs to the variables, which the base reads through a
    // non-const interface; it leaves the object as it is. Without a label (a preview
    // of the design) the editor's text serves.
    auto* self = const_cast<CDrawPicture*>(this);
    const std::string text = label ? self->GetPrintText(label, clockMode) : self->GetDisplayText();
    const std::string path = DataPicturePath(m_pDocument, text);
    std::error_code error;
    const std::filesystem::path file(path);
    std::optional<std::filesystem::file_time_type> modified;
    if (const auto time = std::filesystem::last_write_time(file, error); !error)
        modified = time;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    const std::uintmax_t fileSize = error ? 0 : size;
    if (m_label.valid && m_label.path == path && m_label.modified == modified && m_label.size == fileSize &&
        m_label.rotation == m_nRotation)
        return m_label.image.get();

    auto image = std::make_unique<CImageObject>();
    if (!image->Load(path, false)) {
        // One message per failing file and job, not one per label.
        if (!image->GetLastError().empty() && m_reportedFailures.insert(path).second)
            ShowPictureNotRead(path, image->GetLastError());
        image.reset();
    } else if (m_nRotation != 0) {
        image->Rotate(m_nRotation * 90);
    }
    m_label.valid = true;
    m_label.path = path;
    m_label.modified = modified;
    m_label.size = fileSize;
    m_label.rotation = m_nRotation;
    m_label.image = std::move(image);
    return m_label.image.get();
}

CImageObject* CDrawPicture::OutputImage(const CLabelNo* label, int clockMode) const
{
    if (m_nSource == PICSOURCE_DATA)
        return LabelImage(label, clockMode);
    return m_pImage && m_pImage->IsValid() ? m_pImage.get() : nullptr;
}

int CDrawPicture::GetDataVariability()
{
    m_label = {};
    m_reportedFailures.clear();
    return CDrawObj::GetDataVariability();
}

CRect CDrawPicture::GetDeviceRect(const CDC* dc, const CLabelNo* label) const
{
    const CRect frame = CDrawObj::GetDeviceRect(dc, label);
    if (m_nSource != PICSOURCE_DATA || label == nullptr)
        return frame;
    const CImageObject* image = LabelImage(label, 0);
    if (image == nullptr)
        return frame;
    const CSize dpi = DeviceDpi(dc, m_pDocument);
    const CSize picture = MmToDeviceSize({image->m_nWidthMM, image->m_nHeightMM}, dpi);
    if (picture.cx <= 0 || picture.cy <= 0)
        return frame;
    const CSize stored = MmToDeviceSize({m_nImageWidth, m_nImageHeight}, dpi);
    return AlignInFrame(frame, ScaledSize(m_nScaling, m_bKeepAspect != 0, picture, stored, frame.Size()), m_nAlign);
}

// ---- turning, drawing, handles ----

void CDrawPicture::Rotate(int turns, int cx, int cy, const CRect* label)
{
    const int quarter = ((turns % 4) + 4) % 4;
    if (quarter != 0 && m_pImage && m_pImage->IsValid())
        m_pImage->Rotate(quarter * 90);
    if (quarter % 2 == 1)
        std::swap(m_nImageWidth, m_nImageHeight);
    m_label = {};
    CDrawObj::Rotate(turns, cx, cy, label);
}

CMonoBitmap CDrawPicture::CreateMonoBitmap(const CLabelNo* label, int clockMode)
{
    if (m_nSource != PICSOURCE_DATA && (!m_pImage || !m_pImage->IsValid()))
        return {};
    const CRect r = GetDeviceRect(nullptr, label);
    if (r.IsRectEmpty())
        return {};
    CDC dc = CDC::CreateMono(r.Width(), r.Height());
    dc.SetBkMode(OPAQUE);
    // The halftone pattern follows the label's dots, not the bitmap's corner, so that
    // neighbouring pictures and every copy of the label share one grid.
    dc.SetBrushOrg({-r.left, -r.top});
    // A data-source label whose file cannot be read gives a blank bitmap.
    if (CImageObject* image = OutputImage(label, clockMode))
        image->Draw(dc, 0, 0, r.Width(), r.Height(), false, GetMirrorMode(), m_nRotation, m_nProcessing);
    return dc.GetMonoBitmap();
}

void CDrawPicture::Draw(CDC& dc, IObjectView* view)
{
    const CRect r = view ? view->DocToLogicalRect(m_rect) : m_rect.Normalized();
    if (m_pImage && m_pImage->IsValid()) {
        m_pImage->Draw(dc, r, m_bTransparent != 0, GetMirrorMode(), m_nRotation, m_nProcessing);
        return;
    }
    // No picture: a crossed box.
    const CBrush brush = dc.SelectObject(CBrush::Hollow());
    dc.Rectangle(r);
    dc.MoveTo(r.left, r.top);
    dc.LineTo(r.right, r.bottom);
    dc.MoveTo(r.left, r.bottom);
    dc.LineTo(r.right, r.top);
    dc.SelectObject(brush);
}

void CDrawPicture::DrawForPrint(CDC& dc, const CLabelNo* label, CPoint origin, bool /*strokeThinLines*/,
                                int clockMode)
{
    CImageObject* image = OutputImage(label, clockMode);
    if (image == nullptr)
        return;
    CRect r = GetDeviceRect(&dc, label);
    r.OffsetRect(origin);
    image->Draw(dc, r, m_bTransparent != 0, GetMirrorMode(), m_nRotation, m_nProcessing);
}

void CDrawPicture::MoveHandleTo(int n, CPoint point, unsigned keyFlags, IObjectView* view)
{
    if (m_nScaling == PICSCALE_NATURAL)
        return;
    const int W = m_nImageWidth, H = m_nImageHeight;
    if (!m_bKeepAspect || W <= 0 || H <= 0) {
        CDrawObj::MoveHandleTo(n, point, keyFlags, view);
        return;
    }
    CRect r = MoveHandleEdge(m_rect, n, point);
    const float t = static_cast<float>(r.Width()) / static_cast<float>(W);
    const float u = static_cast<float>(r.Height()) / static_cast<float>(H);
    auto times = [](int length, float scale) { return static_cast<int>(static_cast<float>(length) * scale); };
    if (t != u) {
        switch (n) {
        case 1:
            if (t > u)
                r.left = r.right - times(W, u);
            else
                r.top = r.bottom - times(H, t);
            break;
        case 3:
            if (t > u)
                r.right = r.left + times(W, u);
            else
                r.top = r.bottom - times(H, t);
            break;
        case 5:
            if (t > u)
                r.right = r.left + times(W, u);
            else
                r.bottom = r.top + times(H, t);
            break;
        case 7:
            if (t > u)
                r.left = r.right - times(W, u);
            else
                r.bottom = r.top + times(H, t);
            break;
        case 4:
        case 8: {
            const int middle = (m_rect.top + m_rect.bottom) / 2, height = times(H, t);
            r.top = middle - height / 2;
            r.bottom = r.top + height;
            break;
        }
        case 2:
        case 6: {
            const int middle = (m_rect.left + m_rect.right) / 2, width = times(W, u);
            r.left = middle - width / 2;
            r.right = r.left + width;
            break;
        }
        default:
            break;
        }
    }
    MoveTo(r, view);
}

// ---- copies ----

std::unique_ptr<CDrawObj> CDrawPicture::Clone() const
{
    auto clone = std::make_unique<CDrawPicture>(m_rect);
    clone->CopyFrom(*this);
    return clone;
}

void CDrawPicture::CopyFrom(const CDrawObj& source)
{
    CDrawObj::CopyFrom(source);
    const auto* picture = dynamic_cast<const CDrawPicture*>(&source);
    if (picture == nullptr || picture == this)
        return;
    m_nSource = picture->m_nSource;
    m_strFileName = picture->m_strFileName;
    m_nScaling = picture->m_nScaling;
    m_bKeepAspect = picture->m_bKeepAspect;
    m_nImageWidth = picture->m_nImageWidth;
    m_nImageHeight = picture->m_nImageHeight;
    m_nProcessing = picture->m_nProcessing;
    m_nInvalidAction = picture->m_nInvalidAction;
    m_nReserved1 = picture->m_nReserved1;
    m_nAlign = picture->m_nAlign;
    m_nCompression = picture->m_nCompression;
    m_nStoredLength = picture->m_nStoredLength;
    m_pImage->CopyFrom(*picture->m_pImage);
    m_label = {};
}

bool CDrawPicture::IsEqual(const CDrawObj& other) const
{
    if (&other == this)
        return true;
    const auto* picture = dynamic_cast<const CDrawPicture*>(&other);
    return picture != nullptr && CDrawObj::IsEqual(other) && m_nSource == picture->m_nSource &&
           m_strFileName == picture->m_strFileName && m_nScaling == picture->m_nScaling &&
           m_bKeepAspect == picture->m_bKeepAspect && m_nImageWidth == picture->m_nImageWidth &&
           m_nImageHeight == picture->m_nImageHeight && m_nProcessing == picture->m_nProcessing &&
           m_nInvalidAction == picture->m_nInvalidAction && m_nReserved1 == picture->m_nReserved1 &&
           m_nAlign == picture->m_nAlign && m_nCompression == picture->m_nCompression &&
           m_nStoredLength == picture->m_nStoredLength && m_pImage->IsEqual(*picture->m_pImage);
}

} // namespace glyph
