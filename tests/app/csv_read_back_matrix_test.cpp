#include "csv_read_back_matrix.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>

namespace {

// Over the whole matrix of dialects, each with tables of its own awkward texts: the check warns for every
// table that would lose a cell, and for no table that would come back whole.
TEST(CsvReadBackMatrix, TheCheckWarnsExactlyWhereARoundTripLosesACell) {
    QTemporaryDir dir;
    // GRIDORA_READ_BACK_TABLES sets the tables per dialect for a longer run.
    const int tables = qEnvironmentVariableIsSet("GRIDORA_READ_BACK_TABLES")
                           ? qEnvironmentVariableIntValue("GRIDORA_READ_BACK_TABLES")
                           : 10;
    const readback::Tally tally = readback::runMatrix(dir.path(), tables);
    std::printf("dialects %d, tables %d, whole %d, silent losses %d, false alarms %d\n", tally.dialects,
                tally.tables, tally.lossless, tally.silentLosses, tally.falseAlarms);
    EXPECT_EQ(tally.dialects, 504);
    EXPECT_GT(tally.lossless, tally.tables / 2);
    EXPECT_EQ(tally.silentLosses, 0) << tally.silentExamples.join(u'\n').toStdString();
    EXPECT_EQ(tally.falseAlarms, 0) << tally.falseAlarmExamples.join(u'\n').toStdString();
}

} // namespace
