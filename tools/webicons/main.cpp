// webicons: writes the game's app icon, drawn by the game's art, into a folder.
//
//   webicons OUT_DIR [SIZE...]
//
// Writes icon-SIZE.png for each size (16 to 1024 pixels): by default 192 and 512, the sizes a web app
// manifest names for a phone's home screen and its splash screen; the Linux install asks for the
// desktop's icon-theme sizes. Exit code 2 with one line on stderr for a bad size, when a file cannot be
// written or when the game's font is missing (the tiles would be blank).
#include "art/AppIcon.h"
#include "art/Fonts.h"

#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: webicons OUT_DIR [SIZE...]\n");
        return 2;
    }
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        int size = 0;
        if (arg.empty() || arg.size() > 4 || arg.find_first_not_of("0123456789") != std::string::npos ||
            (size = std::stoi(arg)) < 16 || size > 1024) {
            std::fprintf(stderr, "webicons: '%s' is no icon size (16 to 1024)\n", argv[i]);
            return 2;
        }
        sizes.push_back(size);
    }
    if (sizes.empty()) sizes = {192, 512};
    if (auto err = mj::art::CheckFonts()) {
        std::fprintf(stderr, "webicons: %s\n", err->c_str());
        return 2;
    }
    const std::filesystem::path dir(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (int size : sizes) {
        const engine::ImageData img = mj::art::DrawAppIcon(size);
        const std::string path = (dir / ("icon-" + std::to_string(size) + ".png")).string();
        if (!stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4)) {
            std::fprintf(stderr, "webicons: cannot write %s\n", path.c_str());
            return 2;
        }
    }
    return 0;
}
