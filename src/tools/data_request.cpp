/*
 * Fixes the columns and prompt text of a split or join request from plain column numbers, and
 * turns a request's columns into list text for the join.
 */
#include "tools/data_request.h"

#include "text/string_core.h"

namespace gridora::tools {

QString ColumnToolRequest::columnListText() const {
    QString list;
    // List order is kept because the first column receives the others.
    for (int c : columns)
        list = text::StrPlusStr(list, u",", QString::number(c));
    return list;
}

DataRequest prepareDataRequest(DataRequestAction action, int currentColumn, int selectionLeft,
                               int selectionRight) {
    DataRequest request;
    request.action = action;
    if (action == DataRequestAction::splitColumn) {
        const int column = currentColumn > 0 ? currentColumn : 1;
        request.columns = {column};
        request.prompt = QStringLiteral("Разбить столбец ") + QString::number(column) +
                         QStringLiteral(" на несколько (по указанному ниже символу)");
        return request;
    }
    // Edges 2 and 4 give columns 2, 3, 4 and the prompt "2->4"; edges 3 and 3, or a left edge of
    // 0, leave both columns and prompt empty.
    if (selectionRight > selectionLeft && selectionLeft >= 1) {
        for (int c = selectionLeft; c <= selectionRight; ++c)
            request.columns.append(c);
        request.prompt = QStringLiteral("Объединить столбцы ") + QString::number(selectionLeft) +
                         QStringLiteral("->") + QString::number(selectionRight) +
                         QStringLiteral(" в один (с указанным ниже разделителем)");
    }
    return request;
}

} // namespace gridora::tools
