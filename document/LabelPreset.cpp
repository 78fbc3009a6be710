#include "document/LabelPreset.h"

#include "services/StringUtil.h"
#include "document/LabelFormat.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace glyph {

namespace {

constexpr std::string_view kBuiltInGroupName = "瑞文不干胶标签纸";

constexpr BuiltInPresetLine kBuiltInLines[] = {
    {20401, "RV-8R=0,9,210,297,100,70,2,4,2,2,4,5.5,1"},
    {20402, "RV-27R=0,9,210,297,65,30,3,9,2,2,5.5,4.5,1"},
    {20403, "RV-48R=0,9,210,297,48,22,4,12,2,2,6,5.5,1"},
    {20404, "RV-30(3*10)=0,9,210,297,66,28.5,3,10,0,0,6,6,0"},
    {20405, "RV-30(5*6)=0,9,210,297,37,46,5,6,0,0,12.5,10.5,0"},
    {20406, "RV-50=0,9,210,297,40,28.5,5,10,0,0,5,6,0"},
    {20407, "RV-60=0,9,210,297,50,18,4,15,0,0,5,13.5,0"},
    {20408, "RV-85=0,9,210,297,38.5,16,5,17,0,0,9,10,0"},
    {20409, "地址标签(RV-10R)=0,9,297,210,140,39,2,5,2,2,7.5,3.5,1,0,0,1"},
    {20410, "磁盘签3.5寸(RV-12RB)=0,9,297,210,70,53,4,3,2,2,5.5,22.5,1,0,0,1"},
    {20411, "地址标签(RV-14R)=0,9,210,297,100,39,2,7,2,2,4,6,1"},
    {20412, "地址标签(RV-16R)=0,9,210,297,100,34,2,8,2,2,4,5.5,1"},
    {20413, "80X50 单排=1,80,50,1,2,3,1"},
    {20414, "32X23 双排=1,32,23,2,2,3,1"},
    {20415, "50X18 双排=1,50,18,2,2,3,1"},
    {20416, "30X24 双排=1,30,24,2,2,3,1"},
    {20417, "32X19.5 双排=1,32,19.5,2,2,3,1"},
    {20418, "40X25 双排=1,40,25,2,2,3,1"},
    {20419, "50X20 双排=1,50,22,2,2,3,1"},
    {20420, "43X9 双排=1,43,9,2,2,3,1"},
    {20421, "60X25 单排=1,60,25,1,2,3,1"},
    {20422, "50X20 单排=1,50,20,1,2,3,1"},
    {20423, "60X31 单排=1,60,31,1,2,3,1"},
    {20424, "78X35 单排=1,78,35,1,2,3,1"},
    {20425, "名片纸=0,9,210,297,90,55,2,5,0,0,15,11,1"},
    {20426, "100X100 单排=1,100,100,1,2,3,1"},
    {20427, "100X120 单排=1,100,120,1,2,3,1"},
    {20428, "光盘标签 = 0,256,140,270,118,118,1,2,2,10,11,12,2,1,41"},
    {20429, "RV-4R=0,9,210,297,100,142,2,2,2,2,4,5.5,1"},
    {20430, "RV-2R=0,9,210,297,202,142,1,2,2,2,4,5.5,1"},
    {20431, "RV-1R=0,9,210,297,202,286,1,1,2,2,5.5,4,1"},
};

// Millimetres as a float -> hundredths of a millimetre, to the nearest: 2.1 mm is
// 209.99998 hundredths in single precision and must come back as 210, or a stock
// saved as a preset and applied again shrinks by 0.01 mm each time.
int MmToHundredths(float mm)
{
    const double v = std::round(static_cast<double>(mm) * 100.0);
    if (!(v == v))
        return 0;
    return static_cast<int>(std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

float HundredthsToMm(int v) { return static_cast<float>(v) / 100.0f; }

// A line stores the orientation counting from 0, the preset from 1. The shift
// saturates at the int limits: a hostile line must not overflow it either way.
int OrientationFromPiece(int piece) { return piece == INT_MAX ? INT_MAX : piece + 1; }
int PieceFromOrientation(int orientation) { return orientation == INT_MIN ? INT_MIN : orientation - 1; }

class Pieces {
public:
    explicit Pieces(std::string_view values) : m_pieces(SplitString(values, ','))
    {
        for (auto& piece : m_pieces)
            PREDEFINELABEL::FilterNumberText(piece);
    }
    const std::string& Text(std::size_t i) const
    {
        static const std::string empty;
        return i < m_pieces.size() ? m_pieces[i] : empty;
    }
    int Int(std::size_t i) const { return AtoI(Text(i)); }
    float Float(std::size_t i) const { return static_cast<float>(AtoF(Text(i))); }

private:
    std::vector<std::string> m_pieces;
};

void AppendInt(std::string& text, int v)
{
    text += ',';
    text += IntToText(v);
}

void AppendFloat(std::string& text, float v)
{
    text += ',';
    text += PREDEFINELABEL::FormatFloat(v);
}

} // namespace

std::string PREDEFINELABEL::FormatFloat(float value)
{
    return TrimDecimalZeros(FormatFixed2(value));
}

void PREDEFINELABEL::FilterNumberText(std::string& text)
{
    std::erase_if(text, [](char c) { return !((c >= '0' && c <= '9') || c == ',' || c == '.' || c == '|'); });
}

std::string PREDEFINELABEL::ToText() const
{
    std::string text = m_strName + '=' + IntToText(m_nRoll);
    if (m_nRoll == 0) {
        AppendInt(text, m_nPaperId);
        AppendFloat(text, m_fPageWidth);
        AppendFloat(text, m_fPageHeight);
        AppendFloat(text, m_fLabelWidth);
        AppendFloat(text, m_fLabelHeight);
        AppendInt(text, m_nColumns);
        AppendInt(text, m_nRows);
        AppendFloat(text, m_fColumnGap);
        AppendFloat(text, m_fRowGap);
        AppendFloat(text, m_fLeftMargin);
        AppendFloat(text, m_fTopMargin);
        AppendInt(text, m_nShape);
        AppendInt(text, m_nHoleKind);
        AppendFloat(text, m_fHoleSize);
        AppendInt(text, PieceFromOrientation(m_nOrientation));
        text += ',' + m_blockInfo.ToText();
        text += ',' + m_marksInfo.ToText();
        AppendInt(text, m_nRotation);
    } else {
        AppendFloat(text, m_fLabelWidth);
        AppendFloat(text, m_fLabelHeight);
        AppendInt(text, m_nColumns);
        AppendFloat(text, m_fColumnGap);
        AppendFloat(text, m_fRowGap);
        AppendInt(text, m_nShape);
        AppendFloat(text, m_fLeftMargin);
        AppendFloat(text, m_fTopMargin);
        AppendInt(text, m_nHoleKind);
        AppendFloat(text, m_fHoleSize);
        AppendInt(text, m_nRotation);
        text += ',' + FormatFixed2(m_fPageWidth); // the page width keeps both decimals
    }
    if (!m_strShapes.empty())
        text += '\n' + m_strShapes;
    return text;
}

bool PREDEFINELABEL::FromText(std::string_view text)
{
    if (text.empty())
        return false;

    // The first line holds the values; a second line, when there is one, the shapes.
    std::string_view line = text;
    m_strShapes.clear();
    if (const auto lf = text.find('\n'); lf != std::string_view::npos) {
        line = text.substr(0, lf);
        std::string_view second = text.substr(lf + 1);
        m_strShapes = std::string(second.substr(0, second.find('\n')));
    }

    const auto eq = line.find('=');
    m_strName = TrimBlanks(line.substr(0, eq));
    std::string_view values;
    if (eq != std::string_view::npos) {
        values = line.substr(eq + 1);
        values = values.substr(0, values.find('='));
    }
    const Pieces p(values);
    m_nRoll = p.Int(0);

    if (m_nRoll != 0) {
        m_fLabelWidth = p.Float(1);
        m_fLabelHeight = p.Float(2);
        m_nColumns = p.Int(3);
        m_fColumnGap = p.Float(4);
        m_fRowGap = p.Float(5);
        m_nShape = p.Int(6);
        m_fLeftMargin = p.Float(7);
        m_fTopMargin = p.Float(8);
        m_nHoleKind = p.Int(9);
        m_fHoleSize = p.Float(10);
        m_nRotation = p.Int(11);
        m_fPageWidth = p.Float(12);
        // A roll is one row of labels on a user-sized page around them.
        m_nPaperId = 256;
        if (m_fLeftMargin == 0.0f)
            m_fLeftMargin = 1.0f;
        m_fTopMargin = 1.0f;
        if (m_fPageWidth == 0.0f)
            m_fPageWidth = static_cast<float>(m_nColumns - 1) * m_fColumnGap
                + static_cast<float>(m_nColumns) * m_fLabelWidth + 2 * m_fLeftMargin;
        m_nRows = 1;
        m_fPageHeight = m_fLabelHeight + 2.0f;
        return true;
    }

    m_nPaperId = p.Int(1);
    m_fPageWidth = p.Float(2);
    m_fPageHeight = p.Float(3);
    m_fLabelWidth = p.Float(4);
    m_fLabelHeight = p.Float(5);
    m_nColumns = p.Int(6);
    m_nRows = p.Int(7);
    m_fColumnGap = p.Float(8);
    m_fRowGap = p.Float(9);
    m_fLeftMargin = p.Float(10);
    m_fTopMargin = p.Float(11);
    m_nShape = p.Int(12);
    m_nHoleKind = p.Int(13);
    m_fHoleSize = p.Float(14);
    m_nOrientation = OrientationFromPiece(p.Int(15));
    if (!p.Text(16).empty())
        m_blockInfo.FromText(p.Text(16));
    if (!p.Text(17).empty())
        m_marksInfo.FromText(p.Text(17));
    m_nRotation = p.Int(18);
    return true;
}

void PREDEFINELABEL::ToLabelFormat(CLabelFormat& format) const
{
    format.m_strName = m_strName;
    format.m_nPaperId = m_nPaperId;
    format.m_nRows = m_nRows;
    format.m_nColumns = m_nColumns;
    format.m_nShape = m_nShape;
    format.m_nHoleKind = m_nHoleKind;
    format.m_nOrientation = m_nOrientation;
    format.m_sizePage = CSize{MmToHundredths(m_fPageWidth), MmToHundredths(m_fPageHeight)};
    format.m_sizeLabel = CSize{MmToHundredths(m_fLabelWidth), MmToHundredths(m_fLabelHeight)};
    format.m_rectMargins.left = MmToHundredths(m_fLeftMargin);
    format.m_rectMargins.top = MmToHundredths(m_fTopMargin);
    format.m_nRowGap = MmToHundredths(m_fRowGap);
    format.m_nColumnGap = MmToHundredths(m_fColumnGap);
    format.m_nHoleSize = MmToHundredths(m_fHoleSize);
    format.m_blockInfo = m_blockInfo;
    format.SetProperty(LFPROP_PAGEMARKS, m_marksInfo.ToText());
    format.SetRotation(m_nRotation);
    format.SetProperty(LFPROP_STOCKSHAPES, m_strShapes);
}

void PREDEFINELABEL::FromLabelFormat(const CLabelFormat& format)
{
    m_strName = format.m_strName;
    m_nRoll = format.IsDriverMode() ? 0 : 1;
    m_nPaperId = format.m_nPaperId;
    m_nRows = format.m_nRows;
    m_nColumns = format.m_nColumns;
    m_nShape = format.m_nShape;
    m_nHoleKind = format.m_nHoleKind;
    m_nOrientation = format.m_nOrientation;
    m_fPageWidth = HundredthsToMm(format.m_sizePage.cx);
    m_fPageHeight = HundredthsToMm(format.m_sizePage.cy);
    m_fLabelWidth = HundredthsToMm(format.m_sizeLabel.cx);
    m_fLabelHeight = HundredthsToMm(format.m_sizeLabel.cy);
    m_fLeftMargin = HundredthsToMm(format.m_rectMargins.left);
    m_fTopMargin = HundredthsToMm(format.m_rectMargins.top);
    m_fRowGap = HundredthsToMm(format.m_nRowGap);
    m_fColumnGap = HundredthsToMm(format.m_nColumnGap);
    m_fHoleSize = HundredthsToMm(format.m_nHoleSize);
    m_blockInfo = format.m_blockInfo;
    if (const auto marks = format.GetProperty(LFPROP_PAGEMARKS); !marks.empty())
        m_marksInfo.FromText(marks);
    m_nRotation = format.GetRotation();
    m_strShapes = format.GetProperty(LFPROP_STOCKSHAPES);
}

void LABELGROUP::Add(const PREDEFINELABEL& preset)
{
    (preset.m_nRoll == 0 ? m_sheets : m_rolls).push_back(preset);
}

std::span<const BuiltInPresetLine> BuiltInPresetLines() { return kBuiltInLines; }

std::string_view BuiltInLabelGroupName() { return kBuiltInGroupName; }

LABELGROUP MakeBuiltInLabelGroup()
{
    LABELGROUP group;
    group.m_strName = std::string(kBuiltInGroupName);
    for (const auto& entry : kBuiltInLines) {
        const std::string line = TrimBlanks(entry.line);
        if (line.empty() || line.front() == ';' || line.find('=') == std::string::npos || line.front() == '=')
            continue;
        PREDEFINELABEL preset;
        if (preset.FromText(line))
            group.Add(preset);
    }
    return group;
}

} // namespace glyph
