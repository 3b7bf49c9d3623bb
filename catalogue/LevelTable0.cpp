#include "catalogue/LevelTable0.h"

#include <cstdio>

namespace mj {

namespace {

// The shortest of the earlier-form descriptions: two areas and the closing record.
constexpr const char* ShortDescription =
    "000,005,004,003,002,001,001,002,000,000,000,100,009,130,045,045,000,000,000,000,000,000,003,100,000,130,"
    "000,000,000,000,000,000,999,000,000,000,000,100,000,000,000,000,000,000,";

void AppendField(std::string& text, int value)
{
    char field[8];
    std::snprintf(field, sizeof field, "%03d,", value % 1000);
    text += field;
}

// An earlier-form description: a header of 8 fields, then `sections` sections of `areas` area records of
// 12 fields each, every section closed by a record beginning "999". The areas of a section stand in a row
// of three columns, climbing by three layers every third area.
std::string EarlierForm(int sections, int areas, int firstShape)
{
    std::string text;
    for (int value : {0, sections, areas, 3, 2, 1, 1, 2}) AppendField(text, value);
    for (int s = 0; s < sections; ++s) {
        for (int j = 0; j < areas; ++j) {
            const int record[12] = {0,
                                    0,
                                    (firstShape + s * areas + j) % 25,
                                    100 + 12 * (j % 3 - 1),
                                    3 * (j / 3),
                                    130 - 9 * j,
                                    45 * (j % 2),
                                    45 * (s % 2),
                                    0,
                                    (s * 7 + j * 3) % 79,
                                    0,
                                    0};
            for (int value : record) AppendField(text, value);
        }
        for (int value : {999, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0}) AppendField(text, value);
    }
    return text;
}

} // namespace

const std::array<std::string, LevelTable0::Entries>& LevelTable0::TabDef()
{
    static const std::array<std::string, Entries> table = {
        EarlierForm(4, 7, 0), // 1568 characters
        "z",
        ShortDescription, // 176 characters
        "z",
        EarlierForm(3, 4, 5), // 752 characters
        "z",
        EarlierForm(2, 2, 9), // 320 characters
        "z",
        "999",
    };
    return table;
}

} // namespace mj
