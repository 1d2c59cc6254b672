// Every message box, question and line-of-text question of the program goes through the shared helper
// (app/ui/message_box_notifier), which gives it the window that asked as its owner and the keyboard back
// to that window afterwards. A box made anywhere else (Qt's static boxes, a box of its own, the browser's
// own script dialogs) would be owned by whatever window Qt picks, and keys typed after it could land in a
// table cell: this check over the sources keeps new ones from slipping in.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QString kProgramSources = QStringLiteral(GRIDORA_SOURCE_DIR "/src");
const QString kBoxHelperSource = QStringLiteral("app/ui/message_box_notifier.cpp");

// The places in `text` that show a box of their own, as "line: text".
QStringList boxesOfTheirOwn(const QString& text) {
    static const QRegularExpression box(
        QStringLiteral(R"(\bQ(MessageBox|InputDialog|ErrorMessage)\b|)"
                       R"(\bQWebEnginePage::javaScript(Alert|Confirm|Prompt)\s*\()"));
    QStringList found;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(box))
            found.append(QStringLiteral("%1: %2").arg(i + 1).arg(lines[i].trimmed()));
    return found;
}

} // namespace

TEST(MessageBoxSources, TheCheckFindsEveryKindOfBoxOfItsOwn) {
    const struct {
        const char* line;
        bool found;
    } cases[] = {
        {"QMessageBox::information(this, title, text);", true},
        {"QMessageBox box(parent);", true},
        {"#include <QMessageBox>", true},
        {"const QString name = QInputDialog::getText(this, t, l);", true},
        {"auto* e = new QErrorMessage(this);", true},
        {"return QWebEnginePage::javaScriptConfirm(origin, msg);", true},
        {"QWebEnginePage::javaScriptPrompt (origin, msg, value, result);", true},
        {"notifier.show(text, MessageKind::Error);", false},
        {"app::ui::showMessageBox(owner, text, kind);", false},
        {"void PreviewPage::javaScriptAlert(const QUrl& origin, const QString& msg) {", false},
        {"QMessageBoxes are shown by the helper", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!boxesOfTheirOwn(QString::fromUtf8(c.line)).isEmpty(), c.found) << c.line;
}

TEST(MessageBoxSources, NoBoxIsShownOutsideTheSharedHelper) {
    QStringList offenders;
    int read = 0;
    QDirIterator files(kProgramSources, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = path.mid(kProgramSources.size() + 1);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++read;
        if (relative == kBoxHelperSource)
            continue;
        for (const QString& place : boxesOfTheirOwn(QString::fromUtf8(file.readAll())))
            offenders.append(relative + u':' + place);
    }
    EXPECT_GT(read, 100) << "the sources were not found under " << kProgramSources.toStdString();
    EXPECT_TRUE(offenders.isEmpty()) << "boxes shown without the shared helper:\n"
                                     << offenders.join(u'\n').toStdString();
}
