// QR Code Model 2 (versions 1-40): segmentation into numeric, alphanumeric and byte
// segments, version choice, error correction, module placement and masking.
//
// Data bytes are never read as Shift JIS Kanji: the library's data is GB18030 or
// UTF-8, and Kanji segments would make readers decode it as Japanese text. Byte
// mode keeps the bytes as they are.
#pragma once

#include "barcode/ModuleGrid.h"

#include <cstdint>
#include <vector>

namespace glyph {

enum QrMode : int { kQrNumeric = 0, kQrAlphanumeric = 1, kQrByte = 2 };
enum QrLevel : int { kQrLevelL = 0, kQrLevelM = 1, kQrLevelQ = 2, kQrLevelH = 3 };

struct QrSegment {
    int mode = kQrByte;
    int length = 0; // bytes of data it holds
};

// Count-indicator widths differ for versions 1-9, 10-26 and 27-40: group 0, 1, 2.
int QrVersionGroup(int version);

// Bits of one segment including its 4-bit mode indicator.
int QrCountBits(int mode, int length, int group);

// The segments of the data for one version group: runs of one character class,
// then neighbours joined where that saves bits.
std::vector<QrSegment> QrSegmentSource(const std::uint8_t* data, int length, int group);

// Data codewords a version holds at a level.
int QrDataCodewords(int version, int level);

struct QrSymbol {
    int version = 0;
    int mask = 0;
    ModuleGrid modules; // side x side, 1 = dark
};

// Encodes the data at the level into the smallest version that holds it. mask -1
// chooses the mask of lowest penalty, 0-7 forces one. False when the data fits no
// version, the level is not 0-3 or the data is empty.
bool QrEncode(const std::uint8_t* data, int length, int level, int mask, QrSymbol& out);

// The penalty score of a finished matrix (the four rules of the standard).
int QrScorePenalty(const ModuleGrid& modules);

} // namespace glyph
