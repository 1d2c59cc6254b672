// The program finds its own files (the web-windows library, the help pages) beside its real executable: a
// copy of a program (the probe) is run from folders of the test's own, as a user would start a program
// unpacked somewhere.
#include "app/executable_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

const QString kProbe = QStringLiteral(GRIDORA_OWN_FILES_PROBE);

// What the probe says, by its line's name.
struct Found {
    QString folder, help, candidates, web;
};

// Runs the probe at `probe` (found by the shell's pattern `pattern` from `root`, so that a path Qt cannot
// name can be started) and reads its lines.
Found runProbe(const QString& root, const QString& pattern) {
    QProcess process;
    process.setWorkingDirectory(root);
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec ") + pattern});
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    Found found;
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')) {
        const QString value = line.section(u':', 1);
        if (line.startsWith(QLatin1String("folder:")))
            found.folder = value;
        else if (line.startsWith(QLatin1String("help:")))
            found.help = value;
        else if (line.startsWith(QLatin1String("candidates:")))
            found.candidates = value;
        else if (line.startsWith(QLatin1String("web:")))
            found.web = value;
    }
    return found;
}

// The probe copied into `folder` (its bytes as the system names it), with the web-windows library and a
// help folder beside it when asked.
void placeProbe(const fs::path& folder, bool withOwnFiles) {
    fs::create_directories(folder);
    fs::copy_file(QFile::encodeName(kProbe).toStdString(), folder / "own_files_probe");
    if (!withOwnFiles)
        return;
    fs::copy_file(QFile::encodeName(QStringLiteral(GRIDORA_WEB_WINDOWS_LIBRARY)).toStdString(),
                  folder / QFileInfo(QStringLiteral(GRIDORA_WEB_WINDOWS_LIBRARY)).fileName().toStdString());
    fs::create_directories(folder / "help");
    std::FILE* index = std::fopen((folder / "help" / "index.html").c_str(), "w");
    ASSERT_NE(index, nullptr);
    std::fputs("<html><body>help</body></html>\n", index);
    std::fclose(index);
}

} // namespace

// In the build tree the program (here the probe beside the tests) reads the source tree's help pages, as a
// build that was not installed does.
TEST(OwnFiles, InTheBuildTreeTheSourceHelpIsFound) {
    const Found found = runProbe(QFileInfo(kProbe).absolutePath(), QStringLiteral("./own_files_probe"));
    EXPECT_EQ(found.folder, QFileInfo(kProbe).canonicalPath());
    EXPECT_EQ(QFileInfo(found.help).canonicalFilePath(),
              QFileInfo(QStringLiteral(GRIDORA_SOURCE_HELP_FOLDER)).canonicalFilePath());
}

// A copied program finds the files beside it, and without them says which file is missing where; it never
// takes the build machine's source folder for its help.
TEST(OwnFiles, ACopiedProgramFindsItsFilesBesideItAndNoneOfTheBuildMachines) {
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("Программа без справки"));
    placeProbe(QFile::encodeName(folder).toStdString(), false);
    Found found = runProbe(root.path(), QStringLiteral("./Программа*/own_files_probe"));
    EXPECT_EQ(found.folder, folder);
    EXPECT_EQ(found.help, QString());
    EXPECT_FALSE(found.candidates.contains(QStringLiteral(GRIDORA_SOURCE_HELP_FOLDER)))
        << found.candidates.toStdString();
    EXPECT_TRUE(found.web.startsWith(QStringLiteral("нет файла ") + folder + u'/'))
        << found.web.toStdString();

    QTemporaryDir second;
    const QString withHelp = second.filePath(QStringLiteral("Программа"));
    placeProbe(QFile::encodeName(withHelp).toStdString(), true);
    found = runProbe(second.path(), QStringLiteral("./Программа/own_files_probe"));
    EXPECT_EQ(found.help, withHelp + QStringLiteral("/help"));
    EXPECT_EQ(found.web, QString()); // loaded
}

// From a folder whose name is not in UTF-8 no path to the program's files can be made: the program says why
// and what to do, and blames no file that is there nor opens another help folder.
TEST(OwnFiles, FromAFolderNotInUtf8TheProgramSaysToMoveIt) {
    QTemporaryDir root;
    const fs::path folder =
        fs::path(QFile::encodeName(root.path()).toStdString()) / "\xc1\xe8\xeb\xe5\xf2\xfb";
    placeProbe(folder, true);
    const Found found = runProbe(root.path(), QStringLiteral("./*/own_files_probe"));
    // Qt cannot name this folder, so it could not remove it with the temporary one.
    fs::remove_all(folder);
    EXPECT_EQ(found.folder, QString());
    EXPECT_EQ(found.help, QString());
    EXPECT_EQ(found.candidates, QString());
    EXPECT_EQ(found.web, gridora::app::kExecutableFolderUnknown);
}
