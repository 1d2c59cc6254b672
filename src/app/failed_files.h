#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace gridora::app {

// The files a run over many files failed on, gathered so that the user is told once, at the end, instead
// of once per file.
class FailedFiles {
public:
    static constexpr int kNamedPaths = 5;   // paths the summary names; the rest are counted
    static constexpr int kNamedReasons = 3; // different reasons the summary names

    void add(const QString& path, const QString& reason);
    bool isEmpty() const { return paths_.isEmpty(); }
    qsizetype count() const { return paths_.size(); }
    const QStringList& paths() const { return paths_; }

    // One message for all of them: `heading` ("Не удалось сохранить файлы"), how many of `total` failed,
    // why (the different reasons, the most frequent first), and the first few paths:
    //   "<heading>: 3 из 500.\r\nПричина: кончилось место на диске.\r\n<path>\r\n...\r\n... и ещё 1"
    QString summary(const QString& heading, qsizetype total) const;

private:
    QStringList paths_;
    QStringList reasons_;    // the different reasons, in the order first met
    QList<int> reasonCount_; // how many files each reason was given for
};

} // namespace gridora::app
