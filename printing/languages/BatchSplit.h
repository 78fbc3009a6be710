// A batch of label rows cut into label formats whose print counts fit a language's
// fixed-width number fields. Each piece is its own label format carrying the data of
// its first label, so a printer-counted serial still shows the value of every row.
#pragma once

#include <cstdint>
#include <vector>

namespace glyph {

struct BatchPiece {
    int firstRow = 0; // label rows before the piece's first label
    int sets = 0;
    int copies = 0;   // rows of one counted value
};

// `sets` x `copies` rows in pieces of at most `maxCopies` rows of one value and at most
// `maxRows` rows in all. A set of more copies than `maxCopies` goes set by set, in
// pieces of one value each. Nothing for an empty batch.
std::vector<BatchPiece> SplitBatch(int sets, int copies, int maxCopies, std::int64_t maxRows);

} // namespace glyph
