// A raster picture on the label (kind 3): embedded in the document, linked to a file,
// or taken per label from a data field whose value names the file. The picture sits
// in its frame by a scaling rule and an alignment; embedded pictures travel in the
// document through the compressed memory streams.
#pragma once

#include "objects/DrawObj.h"
#include "objects/PictureImage.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace glyph {

// Sources.
inline constexpr int PICSOURCE_EMBEDDED = 0;
inline constexpr int PICSOURCE_LINKED = 1;
inline constexpr int PICSOURCE_DATA = 2;

// Scaling rules.
inline constexpr int PICSCALE_NATURAL = 0;      // the picture's own size
inline constexpr int PICSCALE_PROPORTIONAL = 1; // the old scale carried over to a new picture
inline constexpr int PICSCALE_FIT = 2;          // the frame

// What printing does with a picture that cannot be loaded (kept for the picture page).
inline constexpr int PICINVALID_STOP = 0;
inline constexpr int PICINVALID_ASK = 1;
inline constexpr int PICINVALID_MARK = 2;
inline constexpr int PICINVALID_IGNORE = 3;

// Alignments of the picture in its frame.
inline constexpr int PICALIGN_CENTER = 0;
inline constexpr int PICALIGN_TOPLEFT = 1;
inline constexpr int PICALIGN_TOP = 2;
inline constexpr int PICALIGN_TOPRIGHT = 3;
inline constexpr int PICALIGN_RIGHT = 4;
inline constexpr int PICALIGN_BOTTOMRIGHT = 5;
inline constexpr int PICALIGN_BOTTOM = 6;
inline constexpr int PICALIGN_BOTTOMLEFT = 7;
inline constexpr int PICALIGN_LEFT = 8;

class CDrawPicture : public CDrawObj {
    GLYPH_DECLARE_SERIAL(CDrawPicture)

public:
    // A compressed picture is coded into a buffer of this size; a picture whose coded
    // form would not fit is stored uncompressed.
    static constexpr std::size_t kWorkBufferSize = 10485760;

    // A linked, proportional, centred picture holding the placeholder.
    CDrawPicture();
    explicit CDrawPicture(const CRect& rect);
    ~CDrawPicture() override;

    void Serialize(CArchive& ar) override;
    // For a data-source picture and a label: where that label's picture lies.
    CRect GetDeviceRect(const CDC* dc, const CLabelNo* label = nullptr) const override;
    void Rotate(int turns, int cx, int cy, const CRect* label) override;
    // The start of a print job: the next labels load their pictures afresh, and a
    // failing picture is reported again once.
    int GetDataVariability() override;
    CMonoBitmap CreateMonoBitmap(const CLabelNo* label, int clockMode = 0) override;
    void Draw(CDC& dc, IObjectView* view) override;
    void DrawForPrint(CDC& dc, const CLabelNo* label, CPoint origin, bool strokeThinLines,
                      int clockMode = 0) override;
    void MoveHandleTo(int n, CPoint point, unsigned keyFlags, IObjectView* view) override;
    // Loads the picture as the source demands and sizes the frame.
    void RecalcRect() override;
    using CDrawObj::Clone;
    std::unique_ptr<CDrawObj> Clone() const override;
    void CopyFrom(const CDrawObj& source) override;
    bool IsEqual(const CDrawObj& other) const override;

    CImageObject& GetImage() { return *m_pImage; }
    const CImageObject& GetImage() const { return *m_pImage; }

    // Fields, in stored order.
    int m_nSource = PICSOURCE_LINKED;
    std::string m_strFileName;     // linked: the file; embedded: a file still to be read
    int m_nScaling = PICSCALE_PROPORTIONAL;
    int m_bKeepAspect = 1;
    int m_nImageWidth = 0;         // 0.01 mm
    int m_nImageHeight = 0;
    int m_nProcessing = 0;         // PICTURE_MIRROR | PICTURE_FLIP | PICTURE_INVERT
    int m_nInvalidAction = PICINVALID_IGNORE;
    int m_nReserved1 = 0;
    int m_nAlign = PICALIGN_CENTER;
    int m_nCompression = 2;        // of the stored bytes: 0 none, 1 LZW, 2 LZSS, 3 adaptive Huffman
    int m_nStoredLength = 0;       // bytes of the last store or load

private:
    // The picture of one printed label: loaded once while the file stays the same.
    struct LabelPicture {
        bool valid = false;
        std::string path;
        std::optional<std::filesystem::file_time_type> modified;
        std::uintmax_t size = 0;
        int rotation = 0;
        std::unique_ptr<CImageObject> image; // nullptr when the file cannot be read
    };
    CImageObject* LabelImage(const CLabelNo* label, int clockMode) const;
    // The picture that output of this label draws: the label's for a data source,
    // else the held one; nullptr when there is none.
    CImageObject* OutputImage(const CLabelNo* label, int clockMode) const;
    void LoadBySource();
    void StorePicture(CArchive& ar);
    void LoadPicture(CArchive& ar);

    std::unique_ptr<CImageObject> m_pImage;
    mutable LabelPicture m_label;
    mutable std::set<std::string> m_reportedFailures; // label pictures reported in this job
};

// Registers the serializable class by name for archive readers; loaders call it.
void RegisterPictureClass();

} // namespace glyph
