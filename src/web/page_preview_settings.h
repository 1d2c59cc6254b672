#pragma once

#include "app/content_folder.h"

#include <QString>
#include <array>

namespace gridora::web {

// How the web page preview turns the text of a selected cell into a page. The numbers are the ones the
// project file stores for the active mode.
enum class PreviewMode {
    Template1 = 1,
    Template2 = 2,
    LocalFile = 3, // "L": a local path under the folder prefix, or a web address as it is
    Html = 4,      // the cell text itself shown as a document
    Template3 = 5,
    Template4 = 6,
    Template5 = 7,
    Images = 8, // "IMG": a gallery of the cell's image addresses
};
constexpr int kPreviewModeCount = 8;
constexpr int kPreviewTemplateCount = 5;
constexpr int kPreviewScriptCount = 2;

// Index 0..4 of the URL template a mode uses, or -1 for the modes without one.
int templateIndexOf(PreviewMode mode);
// The mode of URL template 0..4.
PreviewMode templateMode(int index);
// Index 0..1 of the script (and its result column) of a mode: templates 1 and 2 have one, others -1.
int scriptIndexOf(PreviewMode mode);

inline const QString kCellMarker = QStringLiteral("[CELL]");

constexpr int kPreviewWindowWidthMin = 100;
constexpr int kPreviewWindowWidthMax = 3000;
constexpr int kPreviewWindowHeightMin = 100;
constexpr int kPreviewWindowHeightMax = 7000;
constexpr int kPreviewColumnFilterMax = 77777777;
constexpr int kPreviewResultColumnMax = 777777777;

// The settings of the web page preview with their defaults. The project file keeps the mode, the link
// separator, the templates, the scripts, the result columns and the column filter; the options file the
// window size and the local folder prefix.
struct PagePreviewSettings {
    PreviewMode mode = PreviewMode::Template1;
    int windowWidth = 700;
    int windowHeight = 500;
    int columnFilter = 0; // 0: every column; otherwise only cells of this column load pages
    QString linkSeparator = QStringLiteral(","); // between several links in a cell; "{br}": a line break
    std::array<QString, kPreviewTemplateCount> templates{kCellMarker, kCellMarker, kCellMarker, kCellMarker,
                                                         kCellMarker};
    std::array<QString, kPreviewScriptCount> scripts;         // JavaScript of templates 1 and 2
    std::array<int, kPreviewScriptCount> resultColumns{1, 2}; // where each script's answer goes
    QString localPrefix = app::contentPath(QStringLiteral("Images/"));
};

} // namespace gridora::web
