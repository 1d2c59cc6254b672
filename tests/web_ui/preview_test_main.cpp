// The preview's tests run Qt WebEngine offscreen: without the GPU and, as tests run as root, without the
// browser's sandbox. As in the program, nothing of the browser is asked for before the application object:
// the page scheme and the shared OpenGL context come with the first browser control.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
void setDefault(const char* name, const char* value) {
    if (qgetenv(name).isEmpty())
        qputenv(name, value);
}
} // namespace

int main(int argc, char** argv) {
    setDefault("QT_QPA_PLATFORM", "offscreen");
    setDefault("QTWEBENGINE_DISABLE_SANDBOX", "1");
    setDefault("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    // Every temporary folder of the process inside one that is removed after the application, and the
    // browser with it, has ended: the browser's profile lives as long as the process and writes its files
    // into the folder of the first window that made it, also after a test has removed that folder.
    QTemporaryDir tests(QDir::tempPath() + u'/' + QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() +
                        QStringLiteral("-XXXXXX"));
    if (tests.isValid())
        qputenv("TMPDIR", QFile::encodeName(tests.path()));
    int result = 1;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
