#include "printing/PrinterFonts.h"

#include <array>
#include <climits>

namespace glyph {

namespace {

// Name, face, code, character set and pitch, then the cell height and width, the
// gap, the width-scale flag, weight, size-list kind, largest magnifications and the
// width and height limits of scalable fonts. Cells are in dots of the band's
// resolution, from the printers' programming manuals.

constexpr std::array<PRINTERFONT, 8> kZpl152{{
    {"Zebra Scalable", "Arial", "0", 0x2200, 36, 36, 0, 1, 700, 3, 1, 1, 10, 1500, 10, 1500},
    {"Zebra Font A", "Courier New", "A", 0x3200, 9, 5, 1, 1, 400, 1, 10, 10, 0, 0, 0, 0},
    {"Zebra Font B", "Courier New", "B", 0x3200, 11, 7, 2, 1, 400, 1, 10, 10, 0, 0, 0, 0},
    {"Zebra Font C", "Courier New", "C", 0x3200, 18, 10, 2, 1, 400, 1, 10, 10, 0, 0, 0, 0},
    {"Zebra Font F", "Courier New", "F", 0x3200, 26, 13, 3, 1, 400, 1, 10, 10, 0, 0, 0, 0},
    {"Zebra Font G", "Courier New", "G", 0x3200, 60, 40, 8, 1, 400, 1, 10, 10, 0, 0, 0, 0},
    {"Zebra OCR A", "Courier New", "H", 0x3200, 17, 11, 4, 1, 400, 1, 10, 10, 0, 0, 0, 0},
    {"Zebra OCR B", "OCR-B 10 Pitch BT", "E", 0x3200, 23, 12, 3, 1, 400, 1, 10, 10, 0, 0, 0, 0},
}};

constexpr std::array<PRINTERFONT, 8> kZpl203{{
    {"Zebra Scalable", "Arial", "0", 0x2200, 36, 36, 0, 1, 700, 3, 1, 1, 10, 1500, 10, 1500},
    {"Zebra Font A", "Courier New", "A", 0x3200, 9, 5, 1, 1, 400, 1, 10, 10, 0, 0, 0, 0},
    {"Zebra Font B", "Courier New", "B", 0x3200, 11, 7, 2, 1, 400, 1, 10, 10, 0, 0, 0, 0},
    {"Zebra Font C", "Courier New", "C", 0x3200, 18, 10, 2, 1, 400, 1, 10, 10, 0, 0, 0, 0},
    {"Zebra Font F", "Courier New", "F", 0x3200, 26, 13, 3, 1, 400, 1, 10, 10, 0, 0, 0, 0},
    {"Zebra Font G", "Courier New", "G", 0x3200, 60, 40, 8, 1, 400, 1, 10, 10, 0, 0, 0, 0},
    {"Zebra OCR A", "Courier New", "H", 0x3200, 21, 13, 6, 1, 400, 1, 10, 10, 0, 0, 0, 0},
    {"Zebra OCR B", "OCR-B 10 Pitch BT", "E", 0x3200, 28, 15, 5, 1, 400, 1, 10, 10, 0, 0, 0, 0},
}};

constexpr std::array<PRINTERFONT, 8> kZpl300{{
    {"Zebra Scalable", "Arial", "0", 0x2200, 36, 36, 0, 1, 700, 3, 1, 1, 10, 1500, 10, 1500},
    {"Zebra Font A", "Courier New", "A", 0x3200, 9, 5, 1, 1, 400, 1, 10, 10, 0, 0, 0, 0},
    {"Zebra Font B", "Courier New", "B", 0x3200, 11, 7, 2, 1, 400, 1, 10, 10, 0, 0, 0, 0},
    {"Zebra Font C", "Courier New", "C", 0x3200, 18, 10, 2, 1, 400, 1, 10, 10, 0, 0, 0, 0},
    {"Zebra Font F", "Courier New", "F", 0x3200, 26, 13, 3, 1, 400, 1, 10, 10, 0, 0, 0, 0},
    {"Zebra Font G", "Courier New", "G", 0x3200, 60, 40, 8, 1, 400, 1, 10, 10, 0, 0, 0, 0},
    {"Zebra OCR A", "Courier New", "H", 0x3200, 34, 22, 8, 1, 400, 1, 10, 10, 0, 0, 0, 0},
    {"Zebra OCR B", "OCR-B 10 Pitch BT", "E", 0x3200, 42, 20, 8, 1, 400, 1, 10, 10, 0, 0, 0, 0},
}};

constexpr std::array<PRINTERFONT, 10> kDpl203{{
    {"Datamax Scalable", "Arial", "9", 0x2200, 36, 14, 0, 1, 400, 4, 24, 24, 0, 0, 0, 0},
    {"Datamax Font 0", "Courier New", "0", 0x3200, 7, 5, 1, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"Datamax Font 1", "Courier New", "1", 0x3200, 13, 7, 2, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"Datamax Font 2", "Courier New", "2", 0x3200, 18, 10, 2, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"Datamax Font 3", "Courier New", "3", 0x3200, 27, 14, 2, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"Datamax Font 4", "Courier New", "4", 0x3200, 36, 18, 3, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"Datamax Font 5", "Courier New", "5", 0x3200, 52, 18, 3, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"Datamax Font 6", "Courier New", "6", 0x3200, 64, 32, 4, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"Datamax OCR A", "Courier New", "7", 0x3200, 27, 15, 3, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"Datamax OCR B", "OCR-B 10 Pitch BT", "8", 0x3200, 28, 15, 3, 1, 400, 1, 24, 24, 0, 0, 0, 0},
}};

constexpr std::array<PRINTERFONT, 10> kDpl300{{
    {"Datamax Scalable", "Arial", "9", 0x2200, 36, 14, 0, 1, 400, 4, 24, 24, 0, 0, 0, 0},
    {"Datamax Font 0", "Courier New", "0", 0x3200, 10, 8, 2, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"Datamax Font 1", "Courier New", "1", 0x3200, 20, 10, 3, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"Datamax Font 2", "Courier New", "2", 0x3200, 27, 15, 3, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"Datamax Font 3", "Courier New", "3", 0x3200, 40, 21, 3, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"Datamax Font 4", "Courier New", "4", 0x3200, 54, 27, 4, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"Datamax Font 5", "Courier New", "5", 0x3200, 78, 27, 4, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"Datamax Font 6", "Courier New", "6", 0x3200, 96, 48, 6, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"Datamax OCR A", "Courier New", "7", 0x3200, 40, 22, 4, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"Datamax OCR B", "OCR-B 10 Pitch BT", "8", 0x3200, 42, 22, 4, 1, 400, 1, 24, 24, 0, 0, 0, 0},
}};

constexpr std::array<PRINTERFONT, 5> kTspl{{
    {"Tsc Font 1", "Courier New", "1", 0x3200, 12, 8, 0, 1, 400, 1, 10, 10, 0, 0, 0, 0},
    {"TSc Font 2", "Courier New", "2", 0x3200, 20, 12, 0, 1, 400, 1, 10, 10, 0, 0, 0, 0},
    {"Tsc Font 3", "Courier New", "3", 0x3200, 24, 16, 0, 1, 400, 1, 10, 10, 0, 0, 0, 0},
    {"Tsc Font 4", "Courier New", "4", 0x3200, 32, 24, 0, 1, 400, 1, 10, 10, 0, 0, 0, 0},
    {"TSc Font 5", "Courier New", "5", 0x3200, 48, 32, 0, 1, 400, 1, 10, 10, 0, 0, 0, 0},
}};

constexpr std::array<PRINTERFONT, 10> kPpla{{
    {"Argox Scalable", "Arial", "9", 0x2200, 36, 14, 0, 1, 400, 4, 24, 24, 0, 0, 0, 0},
    {"Argox Font 0", "Courier New", "0", 0x3200, 7, 5, 1, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"Argox Font 1", "Courier New", "1", 0x3200, 13, 7, 2, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"Argox Font 2", "Courier New", "2", 0x3200, 18, 10, 2, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"Argox Font 3", "Courier New", "3", 0x3200, 27, 14, 2, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"Argox Font 4", "Courier New", "4", 0x3200, 36, 18, 3, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"Argox Font 5", "Courier New", "5", 0x3200, 52, 18, 3, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"Argox Font 6", "Courier New", "6", 0x3200, 64, 32, 4, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"Argox OCR A", "Courier New", "7", 0x3200, 27, 15, 3, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"Argox OCR B", "OCR-B 10 Pitch BT", "8", 0x3200, 28, 15, 3, 1, 400, 1, 24, 24, 0, 0, 0, 0},
}};

constexpr std::array<PRINTERFONT, 2> kEzpl{{
    {"EZ CG Triumvirate", "Arial", "9", 0x2200, 36, 14, 0, 1, 400, 6, 24, 24, 0, 0, 0, 0},
    {"EZ Font I", "Courier New", "I", 0x3200, 20, 12, 1, 1, 400, 1, 8, 8, 0, 0, 0, 0},
}};

constexpr std::array<PRINTERFONT, 9> kIpl203{{
    {"Intermec Font 0", "Courier New", "0", 0x3200, 12, 8, 2, 1, 400, 1, 8, 8, 0, 0, 0, 0},
    {"Intermec OCR", "Courier New", "1", 0x3200, 28, 16, 4, 1, 400, 1, 8, 8, 0, 0, 0, 0},
    {"Intermec Font 2", "Courier New", "2", 0x3200, 16, 10, 2, 1, 400, 1, 8, 8, 0, 0, 0, 0},
    {"Intermec Font 7", "Courier New", "7", 0x3200, 28, 16, 4, 1, 400, 1, 8, 8, 0, 0, 0, 0},
    {"Intermec Font 20", "Courier New", "20", 0x3200, 10, 6, 2, 1, 400, 1, 8, 8, 0, 0, 0, 0},
    {"Intermec Font 21", "Courier New", "21", 0x3200, 20, 12, 2, 1, 400, 1, 8, 8, 0, 0, 0, 0},
    {"Intermec Font 22", "Courier New", "22", 0x3200, 36, 20, 4, 1, 400, 1, 8, 8, 0, 0, 0, 0},
    {"Intermec OCR-A", "Courier New", "23", 0x3200, 26, 16, 4, 1, 400, 1, 8, 8, 0, 0, 0, 0},
    {"Intermec OCR-B", "OCR-B 10 Pitch BT", "24", 0x3200, 26, 16, 4, 1, 400, 1, 8, 8, 0, 0, 0, 0},
}};

constexpr std::array<PRINTERFONT, 9> kIpl300{{
    {"Intermec Font 0", "Courier New", "0", 0x3200, 18, 12, 3, 1, 400, 1, 8, 8, 0, 0, 0, 0},
    {"Intermec OCR", "Courier New", "1", 0x3200, 42, 24, 6, 1, 400, 1, 8, 8, 0, 0, 0, 0},
    {"Intermec Font 2", "Courier New", "2", 0x3200, 24, 15, 3, 1, 400, 1, 8, 8, 0, 0, 0, 0},
    {"Intermec Font 7", "Courier New", "7", 0x3200, 42, 24, 6, 1, 400, 1, 8, 8, 0, 0, 0, 0},
    {"Intermec Font 20", "Courier New", "20", 0x3200, 15, 9, 3, 1, 400, 1, 8, 8, 0, 0, 0, 0},
    {"Intermec Font 21", "Courier New", "21", 0x3200, 30, 18, 3, 1, 400, 1, 8, 8, 0, 0, 0, 0},
    {"Intermec Font 22", "Courier New", "22", 0x3200, 54, 30, 6, 1, 400, 1, 8, 8, 0, 0, 0, 0},
    {"Intermec OCR-A", "Courier New", "23", 0x3200, 39, 24, 6, 1, 400, 1, 8, 8, 0, 0, 0, 0},
    {"Intermec OCR-B", "OCR-B 10 Pitch BT", "24", 0x3200, 39, 24, 6, 1, 400, 1, 8, 8, 0, 0, 0, 0},
}};

constexpr std::array<PRINTERFONT, 10> kBpla{{
    {"BY Scalable", "Arial", "9", 0x2200, 36, 14, 0, 1, 400, 4, 24, 24, 0, 0, 0, 0},
    {"BY Font 0", "Courier New", "0", 0x3200, 7, 5, 1, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"BY Font 1", "Courier New", "1", 0x3200, 13, 7, 2, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"BY Font 2", "Courier New", "2", 0x3200, 18, 10, 2, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"BY Font 3", "Courier New", "3", 0x3200, 27, 14, 2, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"BY Font 4", "Courier New", "4", 0x3200, 36, 18, 3, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"BY Font 5", "Courier New", "5", 0x3200, 52, 18, 3, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"BY Font 6", "Courier New", "6", 0x3200, 64, 32, 4, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"BY OCR A", "Courier New", "7", 0x3200, 27, 15, 3, 1, 400, 1, 24, 24, 0, 0, 0, 0},
    {"BY OCR B", "OCR-B 10 Pitch BT", "8", 0x3200, 28, 15, 3, 1, 400, 1, 24, 24, 0, 0, 0, 0},
}};

constexpr std::array<PRINTERFONT, 12> kSato203{{
    {"SATO Font U", "Courier New", "U", 0x3200, 9, 5, 1, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"SATO Font S", "Courier New", "S", 0x3200, 15, 8, 2, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"SATO Font M", "Courier New", "M", 0x3200, 20, 13, 3, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"SATO Font WB", "Courier New", "WB1", 0x3200, 30, 18, 3, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"SATO Font WL", "Courier New", "WL1", 0x3200, 52, 28, 4, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"SATO Font XB", "Courier New", "XB1", 0x3200, 48, 48, 4, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"SATO Font XL", "Courier New", "XL1", 0x3200, 48, 48, 4, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"SATO Font XM", "Courier New", "XM", 0x3200, 24, 24, 2, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"SATO Font XS", "Courier New", "XS", 0x3200, 17, 17, 2, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"SATO Font XU", "Courier New", "XU", 0x3200, 9, 5, 1, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"SATO OCR A", "Courier New", "OA", 0x3200, 22, 15, 2, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"SATO OCR B", "OCR-B 10 Pitch BT", "OB", 0x3200, 24, 20, 2, 1, 400, 1, 12, 12, 0, 0, 0, 0},
}};

constexpr std::array<PRINTERFONT, 12> kSato300{{
    {"SATO Font U", "Courier New", "U", 0x3200, 14, 8, 2, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"SATO Font S", "Courier New", "S", 0x3200, 22, 12, 3, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"SATO Font M", "Courier New", "M", 0x3200, 30, 20, 4, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"SATO Font WB", "Courier New", "WB1", 0x3200, 45, 27, 4, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"SATO Font WL", "Courier New", "WL1", 0x3200, 78, 42, 6, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"SATO Font XB", "Courier New", "XB1", 0x3200, 72, 72, 6, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"SATO Font XL", "Courier New", "XL1", 0x3200, 72, 72, 6, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"SATO Font XM", "Courier New", "XM", 0x3200, 36, 36, 3, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"SATO Font XS", "Courier New", "XS", 0x3200, 26, 26, 3, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"SATO Font XU", "Courier New", "XU", 0x3200, 14, 8, 2, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"SATO OCR A", "Courier New", "OA", 0x3200, 33, 22, 3, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"SATO OCR B", "OCR-B 10 Pitch BT", "OB", 0x3200, 36, 30, 3, 1, 400, 1, 12, 12, 0, 0, 0, 0},
}};

constexpr std::array<PRINTERFONT, 20> kTec203{{
    {"TEC Font A", "Courier New", "A", 0x3200, 12, 8, 2, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font B", "Courier New", "B", 0x3200, 24, 16, 2, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font C", "Courier New", "C", 0x3200, 20, 10, 2, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font D", "Courier New", "D", 0x3200, 20, 12, 2, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font E", "Courier New", "E", 0x3200, 28, 16, 2, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font F", "Courier New", "F", 0x3200, 32, 18, 2, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font G", "Courier New", "G", 0x3200, 36, 20, 2, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font H", "Courier New", "H", 0x3200, 24, 12, 2, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font I", "Courier New", "I", 0x3200, 24, 16, 2, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font J", "Courier New", "J", 0x3200, 32, 20, 2, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font K", "Courier New", "K", 0x3200, 44, 28, 2, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font L", "Courier New", "L", 0x3200, 48, 32, 2, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font M", "Courier New", "M", 0x3200, 16, 10, 2, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font N", "Courier New", "N", 0x3200, 22, 14, 2, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font O", "Courier New", "O", 0x3200, 30, 18, 2, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font P", "Courier New", "P", 0x3200, 40, 24, 2, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font Q", "Courier New", "Q", 0x3200, 52, 32, 2, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font R", "Courier New", "R", 0x3200, 64, 40, 2, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC OCR-A", "Courier New", "S", 0x3200, 22, 15, 2, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC OCR-B", "OCR-B 10 Pitch BT", "T", 0x3200, 24, 16, 2, 1, 400, 1, 9, 9, 0, 0, 0, 0},
}};

constexpr std::array<PRINTERFONT, 20> kTec300{{
    {"TEC Font A", "Courier New", "A", 0x3200, 18, 12, 3, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font B", "Courier New", "B", 0x3200, 36, 24, 3, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font C", "Courier New", "C", 0x3200, 30, 15, 3, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font D", "Courier New", "D", 0x3200, 30, 18, 3, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font E", "Courier New", "E", 0x3200, 42, 24, 3, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font F", "Courier New", "F", 0x3200, 48, 27, 3, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font G", "Courier New", "G", 0x3200, 54, 30, 3, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font H", "Courier New", "H", 0x3200, 36, 18, 3, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font I", "Courier New", "I", 0x3200, 36, 24, 3, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font J", "Courier New", "J", 0x3200, 48, 30, 3, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font K", "Courier New", "K", 0x3200, 66, 42, 3, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font L", "Courier New", "L", 0x3200, 72, 48, 3, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font M", "Courier New", "M", 0x3200, 24, 15, 3, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font N", "Courier New", "N", 0x3200, 33, 21, 3, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font O", "Courier New", "O", 0x3200, 45, 27, 3, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font P", "Courier New", "P", 0x3200, 60, 36, 3, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font Q", "Courier New", "Q", 0x3200, 78, 48, 3, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font R", "Courier New", "R", 0x3200, 96, 60, 3, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC OCR-A", "Courier New", "S", 0x3200, 33, 22, 3, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC OCR-B", "OCR-B 10 Pitch BT", "T", 0x3200, 36, 24, 3, 1, 400, 1, 9, 9, 0, 0, 0, 0},
}};

constexpr std::array<PRINTERFONT, 20> kTec600{{
    {"TEC Font A", "Courier New", "A", 0x3200, 36, 24, 6, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font B", "Courier New", "B", 0x3200, 72, 48, 6, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font C", "Courier New", "C", 0x3200, 60, 30, 6, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font D", "Courier New", "D", 0x3200, 60, 36, 6, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font E", "Courier New", "E", 0x3200, 84, 48, 6, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font F", "Courier New", "F", 0x3200, 96, 54, 6, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font G", "Courier New", "G", 0x3200, 108, 60, 6, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font H", "Courier New", "H", 0x3200, 72, 36, 6, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font I", "Courier New", "I", 0x3200, 72, 48, 6, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font J", "Courier New", "J", 0x3200, 96, 60, 6, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font K", "Courier New", "K", 0x3200, 132, 84, 6, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font L", "Courier New", "L", 0x3200, 144, 96, 6, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font M", "Courier New", "M", 0x3200, 48, 30, 6, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font N", "Courier New", "N", 0x3200, 66, 42, 6, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font O", "Courier New", "O", 0x3200, 90, 54, 6, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font P", "Courier New", "P", 0x3200, 120, 72, 6, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font Q", "Courier New", "Q", 0x3200, 156, 96, 6, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC Font R", "Courier New", "R", 0x3200, 192, 120, 6, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC OCR-A", "Courier New", "S", 0x3200, 66, 45, 6, 1, 400, 1, 9, 9, 0, 0, 0, 0},
    {"TEC OCR-B", "OCR-B 10 Pitch BT", "T", 0x3200, 72, 48, 6, 1, 400, 1, 9, 9, 0, 0, 0, 0},
}};

constexpr std::array<PRINTERFONT, 5> kEpl203{{
    {"Intermec Font 1", "Courier New", "1", 0x3200, 12, 8, 2, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Intermec Font 2", "Courier New", "2", 0x3200, 16, 10, 2, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Intermec Font 3", "Courier New", "3", 0x3200, 20, 12, 2, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Intermec Font 4", "Courier New", "4", 0x3200, 24, 14, 2, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Intermec Font 5", "Courier New", "5", 0x3200, 48, 32, 4, 1, 400, 1, 8, 9, 0, 0, 0, 0},
}};

constexpr std::array<PRINTERFONT, 5> kEpl300{{
    {"Intermec Font 1", "Courier New", "1", 0x3200, 20, 12, 2, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Intermec Font 2", "Courier New", "2", 0x3200, 28, 16, 2, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Intermec Font 3", "Courier New", "3", 0x3200, 36, 20, 2, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Intermec Font 4", "Courier New", "4", 0x3200, 44, 24, 2, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Intermec Font 5", "Courier New", "5", 0x3200, 80, 48, 4, 1, 400, 1, 8, 9, 0, 0, 0, 0},
}};

constexpr std::array<PRINTERFONT, 7> kPpl203{{
    {"Postek Font 1", "Courier New", "1", 0x3200, 12, 8, 2, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Postek Font 2", "Courier New", "2", 0x3200, 16, 10, 2, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Postek Font 3", "Courier New", "3", 0x3200, 20, 12, 2, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Postek Font 4", "Courier New", "4", 0x3200, 24, 14, 2, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Postek Font 5", "Courier New", "5", 0x3200, 48, 32, 4, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Postek Font 6", "Courier New", "6", 0x3200, 22, 14, 2, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Postek Font 6(Turetype)", "黑体", "6", 0x2200, 24, 12, 2, 0, 400, 7, 1, 1, 10, 1500, 10, 1500},
}};

constexpr std::array<PRINTERFONT, 7> kPpl300{{
    {"Postek Font 1", "Courier New", "1", 0x3200, 20, 12, 2, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Postek Font 2", "Courier New", "2", 0x3200, 28, 16, 2, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Postek Font 3", "Courier New", "3", 0x3200, 36, 20, 2, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Postek Font 4", "Courier New", "4", 0x3200, 44, 24, 2, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Postek Font 5", "Courier New", "5", 0x3200, 80, 48, 4, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Postek Font 6", "Courier New", "6", 0x3200, 33, 21, 3, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Postek Font 6(Turetype)", "黑体", "6", 0x2200, 24, 12, 2, 0, 400, 7, 1, 1, 10, 1500, 10, 1500},
}};

constexpr std::array<PRINTERFONT, 12> kFasa203{{
    {"FARSUN Font U", "Courier New", "U", 0x3200, 9, 5, 1, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"FARSUN Font S", "Courier New", "S", 0x3200, 15, 8, 2, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"FARSUN Font M", "Courier New", "M", 0x3200, 20, 13, 3, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"FARSUN Font WB", "Courier New", "WB1", 0x3200, 30, 18, 3, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"FARSUN Font WL", "Courier New", "WL1", 0x3200, 52, 28, 4, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"FARSUN Font XB", "Courier New", "XB1", 0x3200, 48, 48, 4, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"FARSUN Font XL", "Courier New", "XL1", 0x3200, 48, 48, 4, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"FARSUN Font XM", "Courier New", "XM", 0x3200, 24, 24, 2, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"FARSUN Font XS", "Courier New", "XS", 0x3200, 17, 17, 2, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"FARSUN Font XU", "Courier New", "XU", 0x3200, 9, 5, 1, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"FARSUN OCR A", "Courier New", "OA", 0x3200, 22, 15, 2, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"FARSUN OCR B", "OCR-B 10 Pitch BT", "OB", 0x3200, 24, 20, 2, 1, 400, 1, 12, 12, 0, 0, 0, 0},
}};

constexpr std::array<PRINTERFONT, 12> kFasa300{{
    {"FARSUN Font U", "Courier New", "U", 0x3200, 14, 8, 2, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"FARSUN Font S", "Courier New", "S", 0x3200, 22, 12, 3, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"FARSUN Font M", "Courier New", "M", 0x3200, 30, 20, 4, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"FARSUN Font WB", "Courier New", "WB1", 0x3200, 45, 27, 4, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"FARSUN Font WL", "Courier New", "WL1", 0x3200, 78, 42, 6, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"FARSUN Font XB", "Courier New", "XB1", 0x3200, 72, 72, 6, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"FARSUN Font XL", "Courier New", "XL1", 0x3200, 72, 72, 6, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"FARSUN Font XM", "Courier New", "XM", 0x3200, 36, 36, 3, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"FARSUN Font XS", "Courier New", "XS", 0x3200, 26, 26, 3, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"FARSUN Font XU", "Courier New", "XU", 0x3200, 14, 8, 2, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"FARSUN OCR A", "Courier New", "OA", 0x3200, 33, 22, 3, 1, 400, 1, 12, 12, 0, 0, 0, 0},
    {"FARSUN OCR B", "OCR-B 10 Pitch BT", "OB", 0x3200, 36, 30, 3, 1, 400, 1, 12, 12, 0, 0, 0, 0},
}};

constexpr std::array<PRINTERFONT, 5> kPplb203{{
    {"Argox Font 1", "Courier New", "1", 0x3200, 12, 8, 2, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Argox Font 2", "Courier New", "2", 0x3200, 16, 10, 2, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Argox Font 3", "Courier New", "3", 0x3200, 20, 12, 2, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Argox Font 4", "Courier New", "4", 0x3200, 24, 14, 2, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Argox Font 5", "Courier New", "5", 0x3200, 48, 32, 4, 1, 400, 1, 8, 9, 0, 0, 0, 0},
}};

constexpr std::array<PRINTERFONT, 5> kPplb300{{
    {"Argox Font 1", "Courier New", "1", 0x3200, 20, 12, 2, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Argox Font 2", "Courier New", "2", 0x3200, 28, 16, 2, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Argox Font 3", "Courier New", "3", 0x3200, 36, 20, 2, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Argox Font 4", "Courier New", "4", 0x3200, 44, 24, 2, 1, 400, 1, 8, 9, 0, 0, 0, 0},
    {"Argox Font 5", "Courier New", "5", 0x3200, 80, 48, 4, 1, 400, 1, 8, 9, 0, 0, 0, 0},
}};

// A group of rows for one language over an inclusive resolution range; the first
// matching entry wins, so the 300-dpi band comes before the catch-all of its language.
struct FontGroup {
    PRINTLANGUAGE language;
    int minDpi;
    int maxDpi;
    std::span<const PRINTERFONT> rows;
};

constexpr int kAny = INT_MAX;
constexpr int kNone = INT_MIN;

const std::array<FontGroup, 29> kGroups{{
    {PL_ZPL, kNone, 179, kZpl152},
    {PL_ZPL, 180, 249, kZpl203},
    {PL_ZPL, 250, kAny, kZpl300},
    {PL_DPL, 250, 350, kDpl300},
    {PL_DPL, kNone, kAny, kDpl203},
    {PL_DPL4, 250, 350, kDpl300},
    {PL_DPL4, kNone, kAny, kDpl203},
    {PL_DPL16, 250, 350, kDpl300},
    {PL_DPL16, kNone, kAny, kDpl203},
    {PL_TSPL, kNone, kAny, kTspl},
    {PL_TSC, kNone, kAny, kTspl},
    {PL_PPLA, kNone, kAny, kPpla},
    {PL_EZPL, kNone, kAny, kEzpl},
    {PL_IPL, 250, 350, kIpl300},
    {PL_IPL, kNone, kAny, kIpl203},
    {PL_BPLA, kNone, kAny, kBpla},
    {PL_SATO, 250, 350, kSato300},
    {PL_SATO, kNone, kAny, kSato203},
    {PL_TEC, 250, 350, kTec300},
    {PL_TEC, 600, kAny, kTec600},
    {PL_TEC, kNone, kAny, kTec203},
    {PL_EPL, 250, 350, kEpl300},
    {PL_EPL, kNone, kAny, kEpl203},
    {PL_PPL, 250, 350, kPpl300},
    {PL_PPL, kNone, kAny, kPpl203},
    {PL_FASA, 250, 350, kFasa300},
    {PL_FASA, kNone, kAny, kFasa203},
    {PL_PPLB, 250, 350, kPplb300},
    {PL_PPLB, kNone, kAny, kPplb203},
}};

} // namespace

std::span<const PRINTERFONT> GetPrinterFonts(PRINTLANGUAGE language, int dpi)
{
    for (const auto& group : kGroups)
        if (group.language == language && dpi >= group.minDpi && dpi <= group.maxDpi)
            return group.rows;
    return {};
}

std::string PrinterFontShownName(std::string_view name, std::string_view brand)
{
    const auto space = name.find(' ', 1);
    if (brand.empty() || space == std::string_view::npos)
        return std::string(name);
    std::string shown(brand);
    shown += name.substr(space);
    return shown;
}

void AddPrinterFonts(PRINTLANGUAGE language, int dpi, std::string_view brand,
                     const std::function<void(const PRINTERFONT& row, const std::string& shownName)>& add)
{
    for (const auto& row : GetPrinterFonts(language, dpi))
        add(row, PrinterFontShownName(row.name, brand));
}

} // namespace glyph
