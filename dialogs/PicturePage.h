// The picture page of the object property sheet: where the picture comes from, the
// file, the size in length units and in percent of the picture's own size, the
// scaling mode, the alignment and the action for a picture that cannot be loaded.
#pragma once

#include "dialogs/ObjectPage.h"
#include "objects/ObjectAttribs.h"

namespace glyph {

inline constexpr int IDC_PIC_WIDTH_PERCENT = 1300;
inline constexpr int IDC_PIC_HEIGHT_PERCENT = 1301;
inline constexpr int IDC_PIC_WIDTH = 1304;
inline constexpr int IDC_PIC_HEIGHT = 1305;
inline constexpr int IDC_PIC_BROWSE = 1310;
inline constexpr int IDC_PIC_KEEP_ASPECT = 1311;
inline constexpr int IDC_PIC_SOURCE = 1312;
inline constexpr int IDC_PIC_FILE = 1313;
inline constexpr int IDC_PIC_SCALING = 1314;
inline constexpr int IDC_PIC_ALIGN = 1315;
inline constexpr int IDC_PIC_INVALID = 1316;
inline constexpr int IDC_PIC_GROUP = 1317;
inline constexpr int IDC_PIC_INVALID_LABEL = 1318;
inline constexpr int IDC_PIC_ALIGN_LABEL = 1319;
inline constexpr int IDC_PIC_WIDTH_UNIT = 1320;
inline constexpr int IDC_PIC_HEIGHT_UNIT = 1321;

// Sizes of a picture in its frame, from the frame and natural size the page opened
// with (w0, h0, n0w, n0h) and the current natural size (nw, nh). A rule that would
// divide by a zero size leaves that value as it is.
struct PictureScale {
    int w0 = 0, h0 = 0, n0w = 0, n0h = 0;

    // Each side keeps its own opening scale.
    void Separate(int nw, int nh, int& width, int& height) const;
    // Both sides take the smaller opening scale.
    void Common(int nw, int nh, int& width, int& height) const;
    // The opening frame filled as far as the picture's proportions allow.
    void FitWithAspect(int nw, int nh, int& width, int& height) const;
};

class CPicturePage : public CObjectPage {
public:
    explicit CPicturePage(CObjectSheet& sheet) : CObjectPage(sheet, IDD_PICTURE_PAGE) {}

    void OnSetActive() override;
    void OnApply() override;
    std::vector<PageRow> Layout() const override;
    const PICTUREATTRIB& Record() const { return m_attrib; }
    // Loads the file as the new picture; false (and nothing changed) when it cannot be,
    // with the reason kept for the message that tells it.
    bool LoadPreview(const std::string& path);

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    void OnSelchangeSource();
    void OnSelchangeScaling();
    void OnKeepAspect();
    void OnBrowse();
    void SizeTyped(int id);
    // Width and height by the scaling mode for the current natural size.
    void ApplyScaling();
    void ShowSizes(int skip = 0);

    PICTUREATTRIB m_attrib;
    PictureScale m_scale;
    std::string m_strLoadError;
};

} // namespace glyph
