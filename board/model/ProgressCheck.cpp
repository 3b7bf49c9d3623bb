/*
 * Checks a saved existence string against the tile cells a level's shapes produce. Area records
 * are parsed one at a time, and a single tile index runs on through all of them to pair each cell
 * with its character. Faces are counted per area, and leftover characters are checked last. The
 * first failure fixes the reason, and later ones are ignored.
 */
#include "board/model/ProgressCheck.h"

#include <algorithm>
#include <array>
#include <memory>
#include <span>

namespace mj {

namespace {

// Calls fn(record, cells) for every tile area of the level, with its shape parsed into `cells`.
template <class Fn>
void ForEachArea(const LevelFields& level, const std::vector<std::string>& shapes, Fn&& fn)
{
    if (!level.HasAreas()) return;
    auto cells = std::make_unique<OneSegmentGrid>();
    std::string ignoredErrors; // the build reports shape errors itself
    const int records = level.RecordCount();
    for (int r = 0; r < records; ++r) {
        if (level.Kind(r) != LevelRecordKind::Area) continue;
        const auto values = level.Record(r);
        CopyShapeToSegment(shapes, values[2], r, *cells, std::span<int>(), ignoredErrors);
        fn(r, *cells);
    }
}

} // namespace

bool IsFaceType(int face) { return std::find(std::begin(FaceTypes), std::end(FaceTypes), face) != std::end(FaceTypes); }

ProgressFit CheckProgressFits(const LevelFields& level, const std::vector<std::string>& shapes,
                              std::string_view existence)
{
    ProgressFit fit;
    auto fail = [&](std::string reason) {
        if (fit.Fits) {
            fit.Fits = false;
            fit.Reason = std::move(reason);
        }
    };

    int tileIndex = 0;
    ForEachArea(level, shapes, [&](int record, const OneSegmentGrid& cells) {
        std::array<int, 256> faceCounts{};
        ForEachTileCell(cells, [&](int, int, int) {
            const int i = tileIndex++;
            // The index has already advanced, so the count still covers every tile cell after a
            // failure or past the string's end. Cells without a character count as removed, so an
            // empty string fits.
            if (!fit.Fits || i >= static_cast<int>(existence.size())) return;
            const int code = static_cast<unsigned char>(existence[static_cast<std::size_t>(i)]);
            if (code == '0') return;
            // For example 'A' is 65 and gives face 17, while ':' is 58 and gives 10, which is not
            // in the table.
            const int face = code - '0';
            if (!IsFaceType(face)) {
                fail("character " + std::to_string(code) + " at tile " + std::to_string(i) + " is no face");
                return;
            }
            ++faceCounts[static_cast<std::size_t>(face)];
        });
        // Two equal faces split over two areas fail here, since each area counts one.
        for (int face = 0; face < 256 && fit.Fits; ++face)
            if (faceCounts[static_cast<std::size_t>(face)] % 2 != 0)
                fail("face " + std::to_string(face) + " occurs " +
                     std::to_string(faceCounts[static_cast<std::size_t>(face)]) + " times in record " +
                     std::to_string(record));
    });

    // Trailing '0' characters are accepted: with 4 tile cells "110000" passes this loop, but
    // "110011" fails at tile 4.
    for (int i = tileIndex; fit.Fits && i < static_cast<int>(existence.size()); ++i)
        if (existence[static_cast<std::size_t>(i)] != '0')
            fail("tile " + std::to_string(i) + " lies beyond the level's " + std::to_string(tileIndex) + " tile cells");
    return fit;
}

} // namespace mj
