#include "barcode/Maxicode.h"

#include "barcode/ReedSolomon.h"

#include <algorithm>

namespace glyph {
namespace {

// Module sequence of the symbol (ISO/IEC 16023 figure 5): for each grid position the
// number (1-864) of the codeword bit it shows, bit 1 being the most significant bit
// of codeword 0; 0 for positions outside the data (bullseye area, orientation
// modules, the missing last module of odd rows).
static constexpr std::uint16_t kModuleSequence[kMaxiRows][kMaxiColumns] = {
    {122, 121, 128, 127, 134, 133, 140, 139, 146, 145, 152, 151, 158, 157, 164, 163, 170, 169, 176, 175, 182, 181, 188, 187, 194, 193, 200, 199, 0, 0},
    {124, 123, 130, 129, 136, 135, 142, 141, 148, 147, 154, 153, 160, 159, 166, 165, 172, 171, 178, 177, 184, 183, 190, 189, 196, 195, 202, 201, 817, 0},
    {126, 125, 132, 131, 138, 137, 144, 143, 150, 149, 156, 155, 162, 161, 168, 167, 174, 173, 180, 179, 186, 185, 192, 191, 198, 197, 204, 203, 819, 818},
    {284, 283, 278, 277, 272, 271, 266, 265, 260, 259, 254, 253, 248, 247, 242, 241, 236, 235, 230, 229, 224, 223, 218, 217, 212, 211, 206, 205, 820, 0},
    {286, 285, 280, 279, 274, 273, 268, 267, 262, 261, 256, 255, 250, 249, 244, 243, 238, 237, 232, 231, 226, 225, 220, 219, 214, 213, 208, 207, 822, 821},
    {288, 287, 282, 281, 276, 275, 270, 269, 264, 263, 258, 257, 252, 251, 246, 245, 240, 239, 234, 233, 228, 227, 222, 221, 216, 215, 210, 209, 823, 0},
    {290, 289, 296, 295, 302, 301, 308, 307, 314, 313, 320, 319, 326, 325, 332, 331, 338, 337, 344, 343, 350, 349, 356, 355, 362, 361, 368, 367, 825, 824},
    {292, 291, 298, 297, 304, 303, 310, 309, 316, 315, 322, 321, 328, 327, 334, 333, 340, 339, 346, 345, 352, 351, 358, 357, 364, 363, 370, 369, 826, 0},
    {294, 293, 300, 299, 306, 305, 312, 311, 318, 317, 324, 323, 330, 329, 336, 335, 342, 341, 348, 347, 354, 353, 360, 359, 366, 365, 372, 371, 828, 827},
    {410, 409, 404, 403, 398, 397, 392, 391, 80, 79, 0, 0, 14, 13, 38, 37, 3, 0, 45, 44, 110, 109, 386, 385, 380, 379, 374, 373, 829, 0},
    {412, 411, 406, 405, 400, 399, 394, 393, 82, 81, 41, 0, 16, 15, 40, 39, 4, 0, 0, 46, 112, 111, 388, 387, 382, 381, 376, 375, 831, 830},
    {414, 413, 408, 407, 402, 401, 396, 395, 84, 83, 42, 0, 0, 0, 0, 0, 6, 5, 48, 47, 114, 113, 390, 389, 384, 383, 378, 377, 832, 0},
    {416, 415, 422, 421, 428, 427, 104, 103, 56, 55, 17, 0, 0, 0, 0, 0, 0, 0, 21, 20, 86, 85, 434, 433, 440, 439, 446, 445, 834, 833},
    {418, 417, 424, 423, 430, 429, 106, 105, 58, 57, 0, 0, 0, 0, 0, 0, 0, 0, 23, 22, 88, 87, 436, 435, 442, 441, 448, 447, 835, 0},
    {420, 419, 426, 425, 432, 431, 108, 107, 60, 59, 0, 0, 0, 0, 0, 0, 0, 0, 0, 24, 90, 89, 438, 437, 444, 443, 450, 449, 837, 836},
    {482, 481, 476, 475, 470, 469, 49, 0, 31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 54, 53, 464, 463, 458, 457, 452, 451, 838, 0},
    {484, 483, 478, 477, 472, 471, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 466, 465, 460, 459, 454, 453, 840, 839},
    {486, 485, 480, 479, 474, 473, 52, 51, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 43, 468, 467, 462, 461, 456, 455, 841, 0},
    {488, 487, 494, 493, 500, 499, 98, 97, 62, 61, 0, 0, 0, 0, 0, 0, 0, 0, 0, 27, 92, 91, 506, 505, 512, 511, 518, 517, 843, 842},
    {490, 489, 496, 495, 502, 501, 100, 99, 64, 63, 0, 0, 0, 0, 0, 0, 0, 0, 29, 28, 94, 93, 508, 507, 514, 513, 520, 519, 844, 0},
    {492, 491, 498, 497, 504, 503, 102, 101, 66, 65, 18, 0, 0, 0, 0, 0, 0, 0, 19, 30, 96, 95, 510, 509, 516, 515, 522, 521, 846, 845},
    {560, 559, 554, 553, 548, 547, 542, 541, 74, 73, 33, 0, 0, 0, 0, 0, 0, 11, 68, 67, 116, 115, 536, 535, 530, 529, 524, 523, 847, 0},
    {562, 561, 556, 555, 550, 549, 544, 543, 76, 75, 0, 0, 8, 7, 36, 35, 12, 0, 70, 69, 118, 117, 538, 537, 532, 531, 526, 525, 849, 848},
    {564, 563, 558, 557, 552, 551, 546, 545, 78, 77, 0, 34, 10, 9, 26, 25, 0, 0, 72, 71, 120, 119, 540, 539, 534, 533, 528, 527, 850, 0},
    {566, 565, 572, 571, 578, 577, 584, 583, 590, 589, 596, 595, 602, 601, 608, 607, 614, 613, 620, 619, 626, 625, 632, 631, 638, 637, 644, 643, 852, 851},
    {568, 567, 574, 573, 580, 579, 586, 585, 592, 591, 598, 597, 604, 603, 610, 609, 616, 615, 622, 621, 628, 627, 634, 633, 640, 639, 646, 645, 853, 0},
    {570, 569, 576, 575, 582, 581, 588, 587, 594, 593, 600, 599, 606, 605, 612, 611, 618, 617, 624, 623, 630, 629, 636, 635, 642, 641, 648, 647, 855, 854},
    {728, 727, 722, 721, 716, 715, 710, 709, 704, 703, 698, 697, 692, 691, 686, 685, 680, 679, 674, 673, 668, 667, 662, 661, 656, 655, 650, 649, 856, 0},
    {730, 729, 724, 723, 718, 717, 712, 711, 706, 705, 700, 699, 694, 693, 688, 687, 682, 681, 676, 675, 670, 669, 664, 663, 658, 657, 652, 651, 858, 857},
    {732, 731, 726, 725, 720, 719, 714, 713, 708, 707, 702, 701, 696, 695, 690, 689, 684, 683, 678, 677, 672, 671, 666, 665, 660, 659, 654, 653, 859, 0},
    {734, 733, 740, 739, 746, 745, 752, 751, 758, 757, 764, 763, 770, 769, 776, 775, 782, 781, 788, 787, 794, 793, 800, 799, 806, 805, 812, 811, 861, 860},
    {736, 735, 742, 741, 748, 747, 754, 753, 760, 759, 766, 765, 772, 771, 778, 777, 784, 783, 790, 789, 796, 795, 802, 801, 808, 807, 814, 813, 862, 0},
    {738, 737, 744, 743, 750, 749, 756, 755, 762, 761, 768, 767, 774, 773, 780, 779, 786, 785, 792, 791, 798, 797, 804, 803, 810, 809, 816, 815, 864, 863},
};

// Modules that are always dark: the orientation patterns around the bullseye and the
// two filler modules at the top right.
static constexpr int kOrientationModules[][2] = {
    {0, 28},  {0, 29},  {9, 10},  {9, 11},  {10, 11}, {15, 7},  {16, 8},
    {16, 20}, {17, 20}, {22, 10}, {22, 17}, {23, 10}, {23, 17},
};

// Code sets A-E (ISO/IEC 16023 table 3): the byte each codeword value stands for, -1
// for the function values (shifts, latches, ECI, NS, pads). Set A's value 0 (CR) is
// left out: readers disagree on it, while set E's CR (value 13) reads the same
// everywhere.
static constexpr int kCodeSets[5][64] = {
    { // A
          -1, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
        0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A,   -1, 0x1C, 0x1D, 0x1E,   -1,
        0x20,   -1, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
        0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A,   -1,   -1,   -1,   -1,   -1,
    },
    { // B
        0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
        0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A,   -1, 0x1C, 0x1D, 0x1E,   -1,
        0x7B,   -1, 0x7D, 0x7E, 0x7F, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x20,
        0x2C, 0x2E, 0x2F, 0x3A, 0x40, 0x21, 0x7C,   -1,   -1,   -1,   -1,   -1,   -1,   -1,   -1,   -1,
    },
    { // C
        0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
        0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA,   -1, 0x1C, 0x1D, 0x1E,   -1,
        0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xAA, 0xAC, 0xB1, 0xB2, 0xB3, 0xB5, 0xB9, 0xBA, 0xBC, 0xBD, 0xBE,
        0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,   -1, 0x20,   -1,   -1,   -1,   -1,
    },
    { // D
        0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
        0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA,   -1, 0x1C, 0x1D, 0x1E,   -1,
        0xFB, 0xFC, 0xFD, 0xFE, 0xFF, 0xA1, 0xA8, 0xAB, 0xAF, 0xB0, 0xB4, 0xB7, 0xB8, 0xBB, 0xBF, 0x8A,
        0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x91, 0x92, 0x93, 0x94,   -1, 0x20,   -1,   -1,   -1,   -1,
    },
    { // E
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
        0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A,   -1,   -1,   -1, 0x1B,   -1,
        0x1C, 0x1D, 0x1E, 0x1F, 0x9F, 0xA0, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA9, 0xAD, 0xAE, 0xB6,
        0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E,   -1, 0x20,   -1,   -1,   -1,   -1,
    },
};

enum CodeSet : int { SET_A, SET_B, SET_C, SET_D, SET_E };

// Function codeword values.
constexpr std::uint8_t kNumericShift = 31; // any set: nine digits in the next six codewords
constexpr std::uint8_t kPadAB = 33;        // pad in sets A and B
constexpr std::uint8_t kShiftAB = 59;      // A: shift to B for one character; B: shift to A
constexpr std::uint8_t kLatchAFromCDE = 58;
constexpr std::uint8_t kLatchOther = 63;   // A: latch B; B: latch A; C, D, E: latch B
constexpr std::uint8_t kShiftC = 60;       // 60, 61, 62 shift to C, D, E from any set, and
                                           // lock a set in when given inside it
constexpr std::uint8_t kMode4 = 4;

constexpr int kPrimaryData = 10; // mode + 9 message codewords
constexpr int kPrimaryEcc = 10;
constexpr int kSecondaryData = 84;
constexpr int kSecondaryEcc = 40;

using ValueTable = std::array<std::array<std::int16_t, 256>, 5>;

constexpr ValueTable BuildValueTable()
{
    ValueTable table{};
    for (auto& set : table)
        set.fill(-1);
    for (int s = 0; s < 5; ++s)
        for (int v = 0; v < 64; ++v)
            if (kCodeSets[s][v] >= 0)
                table[s][kCodeSets[s][v]] = static_cast<std::int16_t>(v);
    return table;
}
static constexpr ValueTable kValues = BuildValueTable();

int ValueIn(int set, char byte) { return kValues[set][static_cast<unsigned char>(byte)]; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t DigitRun(std::string_view data, std::size_t from)
{
    std::size_t end = from;
    while (end < data.size() && IsDigit(data[end]))
        ++end;
    return end - from;
}

// The one of sets C, D and E that holds the byte (every byte outside A and B is in
// exactly one of them).
int UpperSetOf(char byte)
{
    for (int set = SET_C; set <= SET_E; ++set)
        if (ValueIn(set, byte) >= 0)
            return set;
    return -1;
}

struct Message {
    std::vector<std::uint8_t> codewords;
    int finalSet = SET_A;
};

Message EncodeMessage(std::string_view data)
{
    Message m;
    std::vector<std::uint8_t>& out = m.codewords;
    int& set = m.finalSet;
    std::size_t i = 0;
    // Past the capacity of mode 4 the rest of the data cannot matter: stop, so that
    // a long block costs no more than a short one.
    while (i < data.size() && out.size() <= static_cast<std::size_t>(kMaxiMode4Message)) {
        // Nine digits take six codewords after NS, in any set.
        if (DigitRun(data, i) >= 9) {
            std::uint32_t number = 0;
            for (std::size_t k = 0; k < 9; ++k)
                number = number * 10 + static_cast<std::uint32_t>(data[i + k] - '0');
            out.push_back(kNumericShift);
            for (int shift = 24; shift >= 0; shift -= 6)
                out.push_back(static_cast<std::uint8_t>((number >> shift) & 0x3F));
            i += 9;
            continue;
        }
        const char byte = data[i];
        if (const int value = ValueIn(set, byte); value >= 0) {
            out.push_back(static_cast<std::uint8_t>(value));
            ++i;
            continue;
        }
        if (set == SET_A || set == SET_B) {
            const int other = set == SET_A ? SET_B : SET_A;
            if (const int value = ValueIn(other, byte); value >= 0) {
                // Latch when the next character needs the other set as well.
                const bool latch = i + 1 < data.size() && ValueIn(set, data[i + 1]) < 0 &&
                                   ValueIn(other, data[i + 1]) >= 0;
                out.push_back(latch ? kLatchOther : kShiftAB);
                if (latch)
                    set = other;
                out.push_back(static_cast<std::uint8_t>(value));
                ++i;
                continue;
            }
        } else if (ValueIn(SET_A, byte) >= 0) {
            out.push_back(kLatchAFromCDE);
            set = SET_A;
            continue;
        } else if (ValueIn(SET_B, byte) >= 0) {
            out.push_back(kLatchOther);
            set = SET_B;
            continue;
        }
        // The byte lives in another of C, D, E: lock that set in for a run of three or
        // more of its characters, else shift for this one.
        const int target = UpperSetOf(byte);
        std::size_t run = 0;
        while (i + run < data.size() && run < 3 && ValueIn(target, data[i + run]) >= 0)
            ++run;
        const auto shift = static_cast<std::uint8_t>(kShiftC + (target - SET_C));
        out.push_back(shift);
        if (run >= 3) {
            out.push_back(shift);
            set = target;
            continue;
        }
        out.push_back(static_cast<std::uint8_t>(ValueIn(target, byte)));
        ++i;
    }
    return m;
}

const CGaloisField& MaxicodeField()
{
    static const CGaloisField field(6, 0x43); // x^6 + x + 1
    return field;
}

} // namespace

std::optional<std::vector<std::uint8_t>> EncodeMaxicodeMessage(std::string_view data)
{
    Message m = EncodeMessage(data);
    if (m.codewords.size() > static_cast<std::size_t>(kMaxiMode4Message))
        return std::nullopt;
    return std::move(m.codewords);
}

std::optional<std::array<std::uint8_t, kMaxiCodewords>> MaxicodeCodewords(std::string_view data)
{
    Message m = EncodeMessage(data);
    std::vector<std::uint8_t>& message = m.codewords;
    if (message.size() > static_cast<std::size_t>(kMaxiMode4Message))
        return std::nullopt;
    // Pads exist only in sets A and B (and E): return to A first.
    if (message.size() < static_cast<std::size_t>(kMaxiMode4Message) && m.finalSet >= SET_C)
        message.push_back(kLatchAFromCDE);
    message.resize(kMaxiMode4Message, kPadAB);

    std::array<std::uint8_t, kMaxiCodewords> cw{};
    cw[0] = kMode4;
    std::copy(message.begin(), message.begin() + (kPrimaryData - 1), cw.begin() + 1);
    std::copy(message.begin() + (kPrimaryData - 1), message.end(), cw.begin() + kPrimaryData + kPrimaryEcc);

    const CGaloisField& field = MaxicodeField();
    CachedReedSolomon(field, kPrimaryEcc, 1).Encode(cw.data(), kPrimaryData, cw.data() + kPrimaryData);

    // The secondary message is corrected in two halves, its even and its odd
    // codewords, whose correction codewords interleave the same way.
    const std::uint8_t* secondary = cw.data() + kPrimaryData + kPrimaryEcc;
    std::uint8_t* secondaryEcc = cw.data() + kPrimaryData + kPrimaryEcc + kSecondaryData;
    const CReedSolomon& rs = CachedReedSolomon(field, kSecondaryEcc / 2, 1);
    for (int half = 0; half < 2; ++half) {
        std::array<std::uint8_t, kSecondaryData / 2> data{};
        std::array<std::uint8_t, kSecondaryEcc / 2> ecc{};
        for (int k = 0; k < kSecondaryData / 2; ++k)
            data[k] = secondary[2 * k + half];
        rs.Encode(data.data(), static_cast<int>(data.size()), ecc.data());
        for (int k = 0; k < kSecondaryEcc / 2; ++k)
            secondaryEcc[2 * k + half] = ecc[k];
    }
    return cw;
}

MaxiGrid MaxicodeModules(const std::array<std::uint8_t, kMaxiCodewords>& codewords)
{
    MaxiGrid grid{};
    for (int r = 0; r < kMaxiRows; ++r) {
        for (int c = 0; c < kMaxiColumns; ++c) {
            const int bit = kModuleSequence[r][c] - 1;
            if (bit >= 0)
                grid[r][c] = ((codewords[bit / 6] >> (5 - bit % 6)) & 1) != 0;
        }
    }
    for (const auto& module : kOrientationModules)
        grid[module[0]][module[1]] = true;
    return grid;
}

} // namespace glyph
