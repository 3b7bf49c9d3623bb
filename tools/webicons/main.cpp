// webicons: writes the web app's icons, drawn by the game's art, into a folder.
//
//   webicons OUT_DIR
//
// Writes icon-192.png and icon-512.png (the sizes a web app manifest names for a phone's home screen
// and its splash screen). Exit code 2 with one line on stderr when a file cannot be written or the
// game's font is missing (the tiles would be blank).
#include "art/AppIcon.h"
#include "art/Fonts.h"

#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: webicons OUT_DIR\n");
        return 2;
    }
    if (auto err = mj::art::CheckFonts()) {
        std::fprintf(stderr, "webicons: %s\n", err->c_str());
        return 2;
    }
    const std::filesystem::path dir(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (int size : {192, 512}) {
        const engine::ImageData img = mj::art::DrawAppIcon(size);
        const std::string path = (dir / ("icon-" + std::to_string(size) + ".png")).string();
        if (!stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4)) {
            std::fprintf(stderr, "webicons: cannot write %s\n", path.c_str());
            return 2;
        }
    }
    return 0;
}
