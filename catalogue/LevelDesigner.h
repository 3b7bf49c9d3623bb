// The level designer: writes the level text and the shape text of every level of the catalogue, and of
// the tutorial, from the level's name alone. The same name always gives the same bytes.
//
// A name such as "3-14_T28" is read as theme 3, level 14 and the code T28. The letter picks a group of
// shape families (T: towers and buildings, S: silhouettes, L: lattices, rings and patterned layers), the
// number a family of that group and its variant. The theme and the level's position in the theme set the
// level's size: the tile count, the number of areas and how dense the layers are.
//
// tools/levelgen writes the texts into resources/LevelTab; tests compare the committed files with them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mj {

// The two texts of one level.
struct LevelTexts {
    std::string LevelText;
    std::string ShapeText;
};

// A generated text resource: its path under the resource folder, ".txt" included, and its content.
struct DesignedFile {
    std::string Path;
    std::string Content;
};

// What the designer aimed at for a level (for reports and tests).
struct LevelPlan {
    std::string Name;
    int Theme = 0; // 0 to 7; -1 for the tutorial
    int Level = 0; // index within the theme
    int TargetTiles = 0;
    int Areas = 0;
    std::vector<std::string> Families; // family name of each distinct shape, in shape list order
};

class LevelDesigner {
public:
    // Level n (from 0) of theme t (from 0) of the catalogue; empty texts when the catalogue has no such level.
    static LevelTexts Design(int t, int n);
    // The tutorial level: three small areas.
    static LevelTexts DesignTutorial();
    // The plan behind Design(t, n) (t = -1 for the tutorial).
    static LevelPlan Plan(int t, int n);

    // Every file of resources/LevelTab: level and shape text of each catalogue level at the catalogue's
    // resource paths, and the tutorial's two texts. Paths are relative to the resource folder, such as
    // "LevelTab/1-1/level/1-1_T34_mj_level.txt".
    static std::vector<DesignedFile> AllFiles();

    // Names of all shape families, by group letter, for reports.
    static std::vector<std::string> FamilyNames(char letter);
};

} // namespace mj
