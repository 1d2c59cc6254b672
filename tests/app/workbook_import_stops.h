#pragma once

// Stops asked at points along an import of a workbook, and what each kept.
#include "app/csv_file_load.h"
#include "app/grid_primitives.h"
#include "app/workspace.h"
#include "app/xlsx_exchange.h"
#include "csv_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>

// Imports `file` (a sheet of `rows` rows) into a fresh tab once for each stop point, Stop asked once the
// gauge passes it. Each stop keeps every row read before it, a part named as such; one that comes once the
// last row was read is too late: the whole sheet, said so. A later stop never keeps fewer rows, and the
// last point is past the reading.
inline void expectLaterStopsKeepNoFewerRows(const QString& file, int rows,
                                            std::initializer_list<int> points) {
    using namespace gridora::app;
    int kept = 0;
    for (const int stopAbove : points) {
        SCOPED_TRACE(stopAbove);
        Workspace workspace;
        const int slot = workspace.createBlankSheet();
        RecordingProgress progress(stopAbove);
        RecordingNotifier notifier;
        const XlsxImportResult result = Xls_To_StringGrid(workspace, slot, file, progress, notifier);
        const Sheet& sheet = workspace.sheet(slot);
        const int rowsKept = GETLastRow(sheet.grid());
        std::printf("[ info ] a stop above %d %% kept %d of %d rows\n", stopAbove, rowsKept, rows);
        EXPECT_GE(rowsKept, kept);
        kept = rowsKept;
        if (result == XlsxImportResult::Imported) {
            EXPECT_EQ(rowsKept, rows);
            EXPECT_EQ(notifier.messages, QStringList{lateStopMessage(rows)});
            EXPECT_TRUE(sheet.partOfFile().isEmpty());
        } else {
            EXPECT_EQ(result, XlsxImportResult::Stopped);
            EXPECT_LT(rowsKept, rows);
            EXPECT_EQ(notifier.messages, QStringList{stoppedLoadMessage(file, rowsKept)});
        }
    }
    EXPECT_EQ(kept, rows);
}
