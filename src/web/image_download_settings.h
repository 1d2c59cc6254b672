#pragma once

#include "app/content_folder.h"

#include <QString>

namespace gridora::web {

// The settings of the image download window, with their defaults.
struct ImageDownloadSettings {
    int urlColumn = 3; // absolute image addresses
    int startRow = 2;
    int namesColumn = 0;                     // 0: file names from the addresses
    QString separator = QStringLiteral(","); // "in[OUT]out" gives separate input and output separators
    QString saveFolder = app::contentPath(QStringLiteral("Images/"));
    QString referencePrefix = QStringLiteral("images/");
    QString urlPrefix;           // turns relative addresses into absolute ones
    int maximalNameLength = 100; // 1..200
    int threadCount = 10;        // 1..50
    bool numberedRenaming = true;
    int imagesPerFolder = 0; // 0: no limit
    int foldersColumn = 0;   // 0: no folder per row
    QString spaceReplacement = QStringLiteral("-");
    bool transliterate = true;
    bool recompress = false;
    bool uploadToFtp = false;
    bool useCache = true; // not kept in the project files
    bool saveCache = false;
    // Off: an address that failed to download stays in its cell. Not kept in the project files, so the
    // removal is chosen for a run, never carried in by a project.
    bool dropFailedAddresses = false;
    QString cacheFile = app::contentPath(QStringLiteral("downloaddata.txt"));

    bool operator==(const ImageDownloadSettings&) const = default;
};

inline constexpr int kImageDownloadColumnMax = 77777777;
inline constexpr int kImageDownloadNameLengthMin = 1;
inline constexpr int kImageDownloadNameLengthMax = 200;
inline constexpr int kImageDownloadThreadsMin = 1;
inline constexpr int kImageDownloadThreadsMax = 50;

} // namespace gridora::web
