// The board grids: 210 x 40 x 210 cells indexed [x, y, z] (x column, y layer, z row), one grid per
// piece of cell data (tile index, face type, area).
//
// A grid holds 1,764,000 cells, so each is stored in the narrowest type that holds its values: tile
// indexes (-1 to 1569) in 16 bits, face types (-1 to 55) and areas (0 to 39) in 8 bits. That keeps the
// three grids at 7 MB instead of 21 MB. Every access is bounds-checked: a read outside the grid reads as
// a cell that never held a tile, a write outside the grid is dropped. The pair rules read neighbours at
// x - 2 ... x + 2 and z - 2 ... z + 2 of edge cells, and those reads must stay inside the allocation.
//
// A cell is stored as its value minus the grid's start value, so zeroed memory is a fresh grid: the
// grids come from calloc, whose large blocks are fresh zero pages the system maps in only when a cell
// of them is written. Making a board therefore costs no 7 MB of writes, only the pages near the level's
// areas are ever touched, and resetting a grid that nobody wrote to since its last reset is skipped.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace mj {

template <class T>
class BoardGrid {
public:
    static constexpr int SizeX = 210;
    static constexpr int SizeY = 40;
    static constexpr int SizeZ = 210;
    static constexpr std::size_t CellCount = static_cast<std::size_t>(SizeX) * SizeY * SizeZ;

    // All cells start as `initial`; reads outside the grid give `outside`.
    BoardGrid(int initial, int outside)
        : cells_(static_cast<T*>(std::calloc(CellCount, sizeof(T)))), base_(initial), outside_(outside)
    {
        if (!cells_) throw std::bad_alloc();
    }
    BoardGrid(const BoardGrid&) = delete;
    BoardGrid& operator=(const BoardGrid&) = delete;

    static constexpr bool InBounds(int x, int y, int z)
    {
        return static_cast<unsigned>(x) < static_cast<unsigned>(SizeX) &&
               static_cast<unsigned>(y) < static_cast<unsigned>(SizeY) &&
               static_cast<unsigned>(z) < static_cast<unsigned>(SizeZ);
    }

    int Get(int x, int y, int z) const
    {
        return InBounds(x, y, z) ? static_cast<int>(cells_[Index(x, y, z)]) + base_ : outside_;
    }

    // Values beyond the storage type saturate (only malformed levels produce them).
    void Set(int x, int y, int z, int value)
    {
        if (!InBounds(x, y, z)) return;
        cells_[Index(x, y, z)] = Narrow(value - base_);
        written_ = true;
    }

    // Every cell becomes `value`.
    void Fill(int value)
    {
        if (value == base_) {
            if (written_) std::memset(cells_.get(), 0, Bytes());
            written_ = false;
        } else {
            std::fill_n(cells_.get(), CellCount, Narrow(value - base_));
            written_ = true;
        }
    }

    static constexpr std::size_t Bytes() { return CellCount * sizeof(T); }

private:
    struct Free {
        void operator()(T* p) const { std::free(p); }
    };
    static constexpr std::size_t Index(int x, int y, int z)
    {
        return (static_cast<std::size_t>(x) * SizeY + static_cast<std::size_t>(y)) * SizeZ +
               static_cast<std::size_t>(z);
    }
    static T Narrow(int v)
    {
        return static_cast<T>(std::clamp<int>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    }

    std::unique_ptr<T[], Free> cells_;
    int base_;
    int outside_;
    bool written_ = false; // some cell may differ from the start value
};

// childCubeObjIdx: tile index of a cell, -1 for none.
using TileIndexGrid = BoardGrid<std::int16_t>;
// childCubeObjType: face type; 0 = never held a tile, -1 = its tile was removed.
using FaceTypeGrid = BoardGrid<std::int8_t>;
// childCubeObjMastId: area of the tile in a cell.
using AreaGrid = BoardGrid<std::int8_t>;

// A tile with tiles of its own area on all six sides: no camera can see it, so it need not be drawn.
inline bool TileEnclosed(const TileIndexGrid& tiles, const AreaGrid& areas, int x, int y, int z)
{
    static constexpr int kSides[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const int area = areas.Get(x, y, z);
    for (const auto& d : kSides) {
        const int nx = x + d[0], ny = y + d[1], nz = z + d[2];
        if (tiles.Get(nx, ny, nz) < 0 || areas.Get(nx, ny, nz) != area) return false;
    }
    return tiles.Get(x, y, z) >= 0;
}

} // namespace mj
