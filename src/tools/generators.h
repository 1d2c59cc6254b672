#pragma once

#include "tools/table_tool_frame.h"

#include <QList>
#include <QString>
#include <functional>

namespace gridora::text {
class RandomSource;
}

// The text generators of the table tools window: descriptions from a template over the cells of each row,
// and "[GROUP]:" blocks of paged links for the clipboard.
namespace gridora::tools {

struct DescriptionSettings {
    QString pattern = QStringLiteral("{CELL(1)}"); // "{CELL(N)}" inserts column N; "{a|b}" chooses
    bool overwrite = false;                        // also write over target cells that hold text
    bool skipInvalid = true;                       // leave rows with an empty inserted cell alone
};

// The template filled for one row: every "{CELL(N)}" replaced by the trimmed cell of column N (inserted
// texts are not scanned again); `valid` turns false when N is not a number or the cell is empty.
QString fillDescriptionPattern(const QString& pattern, const app::Grid& grid, int row, bool& valid);

// Fills the frame's column from the template over the frame's rows; returns the rows with an empty
// inserted cell, in order.
QList<int> generateDescriptions(TableToolRun& run, const DescriptionSettings& settings,
                                text::RandomSource& random);

struct GroupLinksSettings {
    int urlColumn = 2;
    int countColumn = 3;
    int perPage = 12; // 0 counts as 10
    QString linkPattern = QStringLiteral("[URL]?page={num}");
};

inline const QString kGroupLinksCopiedMessage =
    QStringLiteral("Сгенерированная информация скопирована в буфер обмена системы!");
// One group gets links for at most this many pages; more is cut with a message.
inline constexpr qint64 kGroupPagesMax = 10000;
QString groupPagesCutMessage(const QString& groups);

// The "[GROUP]:" blocks of the frame's rows (group names in the frame's column). When there are any,
// hands them to `putOnClipboard` and says so. Returns the text.
QString generateGroupLinks(TableToolRun& run, const GroupLinksSettings& settings,
                           const std::function<void(const QString&)>& putOnClipboard);

} // namespace gridora::tools
