// The counters of one printed label, which the printing loops fill and objects pass
// unchanged to their variables.
#pragma once

namespace glyph {

class CLabelNo {
public:
    virtual ~CLabelNo() = default;
    virtual void CopyFrom(const CLabelNo& other)
    {
        m_nIndex = other.m_nIndex;
        m_nLabel = other.m_nLabel;
        m_nCopy = other.m_nCopy;
    }

    int m_nIndex = 0; // running index of the label in the job, from 0
    int m_nLabel = 0; // the distinct label shown: index / copies, or the record group
    int m_nCopy = 0;  // which copy of it: index % copies, or the place in the record group
};

} // namespace glyph
