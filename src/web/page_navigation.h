#pragma once

#include "web/page_preview_settings.h"

#include <QString>
#include <QUrl>

// How the web page preview turns one link of a cell into a page address: through a URL template, or as
// a local file under the folder prefix.
namespace gridora::web {

inline const QString kPreviewCaption = QStringLiteral("Webpage Preview");
// "Webpage Preview (" + detail + ")".
QString previewCaption(const QString& detail);

// The address URL template `urlTemplate` makes of `link`: the template trimmed and without its CR LF
// pairs (a template without "[CELL]" is "[CELL]"), every "[CELL]" replaced by the link, in which each
// "&amp;" (any letter case) and then each "&" became "%26".
QString templateAddress(const QString& urlTemplate, const QString& link);

// Where one link leads in the preview's current mode.
struct PageTarget {
    enum class Kind {
        None,      // nothing to load (an empty link, a template address that is not http(s), or a mode
                   // that shows no links)
        Web,       // an http(s) address: loaded through the auto-wait when it is on
        LocalFile, // a file on disk: loaded at once
    };
    Kind kind = Kind::None;
    QUrl url;
    QString caption; // the window's caption for the page; empty: the caption stays
};

// The target of `link` in `settings.mode` (the template modes and "L"; None for "HTML" and "IMG").
PageTarget linkTarget(const PagePreviewSettings& settings, const QString& link);

} // namespace gridora::web
