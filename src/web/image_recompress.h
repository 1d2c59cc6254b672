#pragma once

#include <QString>

namespace gridora::app {
class FolderHandle;
} // namespace gridora::app

namespace gridora::web {

// How the target size of an image is found.
enum class ResizeMode {
    MaximalWidth = 1,  // narrower images only, proportions kept
    MaximalHeight = 2, // lower images only, proportions kept
    BothMaximal = 3,   // within both limits, proportions kept, never enlarged
    SetSize = 4,       // the size given, enlarging too
};

// The settings of the image processing window, with their defaults.
struct ImageProcessingSettings {
    bool resize = true;
    ResizeMode mode = ResizeMode::MaximalWidth;
    int width = 500;
    int height = 500;
    bool keepProportions = true;
    bool widthLeads = true;
    int jpegQuality = 75; // 0..100
    bool mirror = false;
    bool convertToJpg = false;

    bool operator==(const ImageProcessingSettings&) const = default;
};

inline constexpr int kImageSideMin = 1;
inline constexpr int kImageSideMax = 777777777;

// The target size of a W x H image; quotients rounded to the nearest integer, halves to even. A source
// of zero size leaves the sizes reached so far.
void GETNEWDFIMAGEDIMENSIONS(const ImageProcessingSettings& settings, int W, int H, int& NewW, int& NewH);

// Re-encodes an image file in place: scaled to the target size with smooth interpolation, mirrored left
// to right when asked, written with the encoder of `ext` ("jpg" for every image when converting; then
// transparent parts turn white) and the JPEG quality. Returns the extension used. An image that cannot be
// read or written (webp, gif, an unknown extension, a broken file, a link, anything but a regular file)
// leaves the file as it was; `ok` says whether the file was rewritten; `failed` is set when the file's type
// is one the program re-encodes but the file could not be read, scaled or written. The file (the last part of
// FilePath) is read and replaced in `folder`, the open folder it was written to, never through a link.
QString ReCompressDownloadedImage(const app::FolderHandle& folder, const QString& FilePath,
                                  const QString& ext, const ImageProcessingSettings& settings,
                                  bool* ok = nullptr, bool* failed = nullptr);

} // namespace gridora::web
