// The level catalogue: level names by theme and level index, and the resource paths of a level's texts.
#pragma once

#include <string>
#include <string_view>

namespace mj {

class TableName {
public:
    static constexpr int Themes = 8;
    static constexpr int Columns = 33;

    // Tab0[t][n]: name of level n + 1 of theme t + 1, such as "1-1_T34"; columns past a theme's last
    // level are empty. Constant-initialised, so it can be read from any other static initialiser.
    static const std::string_view Tab0[Themes][Columns];

    // Resources of the tutorial level.
    static constexpr std::string_view DemoLevelTextPath = "LevelTab/demo_mj_level";
    static constexpr std::string_view DemoShapeTextPath = "LevelTab/demo_mj_shape";

    // Name of level n of theme t; empty when t or n is out of range.
    static std::string_view Name(int t, int n);
    // Number of levels of theme t (0 for a theme out of range).
    static int LevelCount(int t);
    // "LevelTab/" + (t + 1) + "-1/level/" + name + "_mj_level"; empty when the level has no name.
    static std::string LevelTextPath(int t, int n);
    // "LevelTab/" + (t + 1) + "-1/shape/" + name + "_mj_shape"; empty when the level has no name.
    static std::string ShapeTextPath(int t, int n);
};

} // namespace mj
