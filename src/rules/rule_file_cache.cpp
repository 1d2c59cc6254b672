/*
 * Replaces the load lines of a rule text with the contents of the files they name, keeping each
 * file's text in the engine's cache. The free functions pick the engine in use on the calling
 * thread and work on its state or forward to the methods. The engine's lock guards the cache; it
 * is recursive, so a thread that already holds it may still expand or count.
 */
#include "rules/rule_file_cache.h"

#include "rules/rule_engine_state.h"
#include "text/string_core.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <optional>

namespace gridora::rules {

namespace {

constexpr QStringView kLoadMarker = u"[LOADFROMFILE]:";

// A drive-letter path names nothing on a system without drive letters.
bool isForeignDrivePath(const QString& name) {
#ifdef Q_OS_WIN
    Q_UNUSED(name);
    return false;
#else
    // The size test comes first because the next tests index up to the third character. Without
    // this check "C:\a.txt" would be taken as a relative file name.
    return name.size() >= 3 && name[1] == u':' && (name[2] == u'\\' || name[2] == u'/') &&
           name[0].unicode() < 128 && name[0].isLetter();
#endif
}

// Relative names depend on the current directory, so the absolute path is the key. Windows ignores
// letter case in paths, hence the lower-casing there.
QString cacheKey(const QString& name) {
    const QString path = QFileInfo(name).absoluteFilePath();
#ifdef Q_OS_WIN
    return path.toLower();
#else
    return path;
#endif
}

std::optional<QString> readRuleFile(const QString& name) {
    if (isForeignDrivePath(name))
        return std::nullopt;
    QFile file(name);
    if (!QFileInfo(name).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll reports a failure only through error(); without this test a partly read file would
    // be cached as whole.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    // The default flags drop a leading byte order mark, which would otherwise become part of the
    // first rule line.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Default);
    const QString decoded = decoder(bytes);
    QString text;
    text.reserve(decoded.size() + 16);
    for (const QString& line : text::splitLines(decoded)) {
        text += line;
        text += u"\r\n";
    }
    return text;
}

} // namespace

// The mutex belongs to the engine in use at the time of the call; inside another RuleEngineScope a
// further call may give a different one.
std::recursive_mutex& SRSection() {
    return currentEngineState().section;
}

void MakeResetSRFileCACHEPROc() {
    RuleEngine::State& engine = currentEngineState();
    if (!engine.ruleFiles.isEmpty())
        engine.ruleFiles.clear();
}

int srFileCACHECount() {
    return RuleEngine::current().ruleFileCount();
}

QString expandRuleFiles(const QString& ruleText) {
    return RuleEngine::current().expandRuleFiles(ruleText);
}

void RuleEngine::resetRuleFiles() const {
    if (!state_->ruleFiles.isEmpty())
        state_->ruleFiles.clear();
}

int RuleEngine::ruleFileCount() const {
    std::lock_guard lock(state_->section);
    return int(state_->ruleFiles.size());
}

QString RuleEngine::expandRuleFiles(const QString& ruleText) const {
    // Held over the file reads too, so two threads never load the same file at once and no reset
    // falls in the middle.
    std::lock_guard lock(state_->section);
    QString out;
    // The separator goes in front of a piece, so empty pieces at the start leave no trace. A
    // file's text already ends in CR LF, so an empty line follows it when another piece comes
    // after.
    auto appendPiece = [&out](QStringView piece) {
        if (!out.isEmpty())
            out += u"\r\n";
        out += piece;
    };
    for (const QString& line : text::splitLines(ruleText)) {
        if (!line.contains(kLoadMarker)) {
            appendPiece(line);
            continue;
        }
        const QString name = text::ClearStringTails(line.mid(kLoadMarker.size()));
        if (name.isEmpty())
            continue;
        const QString key = cacheKey(name);
        auto& cache = state_->ruleFiles;
        // Cached text is used without looking at the file again, so a change on disk shows only
        // after a reset. Load lines inside a loaded file are not expanded.
        if (auto it = cache.constFind(key); it != cache.constEnd()) {
            appendPiece(*it);
            continue;
        }
        // A failed read is not cached, so the next expansion tries the file again.
        if (auto text = readRuleFile(name)) {
            cache.insert(key, *text);
            appendPiece(*text);
        }
    }
    return out;
}

} // namespace gridora::rules
