#include "catalogue/LevelTable2.h"

#include "catalogue/LayoutPattern.h"
#include "catalogue/LevelTable1.h"

#include <cstddef>

namespace mj {

namespace {

std::array<std::string, LevelTable2::Entries> Build()
{
    // The variants go on after those of table 1, so no layout repeats one of it.
    std::array<std::string, LevelTable2::Entries> table;
    for (std::size_t i = 0; i < LevelTable2::Shapes; ++i)
        table[i] = MakeLayoutShape(11, LevelTable2::TileCounts[i], static_cast<int>(i) + LevelTable1::Shapes);
    for (std::size_t i = LevelTable2::Shapes; i < LevelTable2::Entries; ++i) table[i] = "z";
    return table;
}

} // namespace

const std::array<std::string, LevelTable2::Entries>& LevelTable2::TabDef0()
{
    static const std::array<std::string, Entries> table = Build();
    return table;
}

} // namespace mj
