// tessary_compare_pictures: whether PNG files show the same pixels, whatever their bytes.
// Usage: tessary_compare_pictures first.png second.png [first.png second.png ...]
// Exits 0 when every pair decodes to the same size and the same RGBA pixels, 1 when a pair
// differs (saying where), 2 when a file cannot be decoded.
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Decoded {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<png_byte> rgba;
};

// Palette, grey and RGB files alike come out as 8-bit RGBA, so only the pixels are compared.
bool Decode(const char* path, Decoded& decoded) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        std::fprintf(stderr, "%s: %s\n", path, image.message);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    decoded.width = image.width;
    decoded.height = image.height;
    decoded.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "%s: %s\n", path, image.message);
        png_image_free(&image);
        return false;
    }
    return true;
}

// 0 the same, 1 different, 2 unreadable.
int ComparePair(const char* first, const char* second) {
    Decoded a, b;
    if (!Decode(first, a) || !Decode(second, b)) return 2;
    if (a.width != b.width || a.height != b.height) {
        std::printf("%s is %ux%u, %s is %ux%u\n", first, a.width, a.height, second, b.width,
                    b.height);
        return 1;
    }
    for (std::size_t i = 0; i < a.rgba.size(); ++i) {
        if (a.rgba[i] != b.rgba[i]) {
            const std::size_t pixel = i / 4;
            std::printf("%s and %s differ first at pixel (%zu, %zu)\n", first, second,
                        pixel % a.width, pixel / a.width);
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: %s first.png second.png [first.png second.png ...]\n",
                     argv[0]);
        return 2;
    }
    int worst = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const int result = ComparePair(argv[i], argv[i + 1]);
        if (result > worst) worst = result;
    }
    return worst;
}
