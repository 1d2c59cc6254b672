/*
 * Builds local file names for images from addresses, cell texts and existing files, and finds one
 * that no file in the target folder bears. A name passes through three stages: a body and an
 * extension are chosen, the body is cleaned and cut, and numbered suffixes are tried until a name
 * is free. The cleaning is shared, so downloads and copy or move operations follow the same
 * character rules. No state is kept here: the numbers already used live in the memory the caller
 * passes in, which is read and written without a lock.
 */
#include "web/image_file_names.h"

#include "app/folder_handle.h"
#include "text/letter_classes.h"
#include "text/string_core.h"
#include "web/file_extensions.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace gridora::web {

using text::ClearStringTails;
using text::FastReplace;
using text::lowerCaseUnits;

namespace {

// Windows keeps a full path within 260 characters; names are cut so that folder and name stay within 230.
constexpr int kMaximalFolderAndName = 230;

QString withoutCrLfPairs(QStringView s) {
    return FastReplace(s.toString(), u"\r\n", u"");
}

// Steps of the name cleaning after the folder separators were dealt with.
QString cleanedName(QString s, QStringView replaceSpace, bool fancyNames, bool toTranslite) {
    // Spaces are replaced before the filter, which would otherwise drop them. The replacement is
    // filtered too, so with "+" as the replacement "a b" becomes "ab", while "-" gives "a-b".
    if (fancyNames) {
        s = FastReplace(s, u" ", replaceSpace);
        QString kept;
        kept.reserve(s.size());
        for (const QChar c : s)
            if (text::isLetterChar(c) || text::isDigitChar(c) || c == u'/' || c == u'.' || c == u'-' ||
                c == u'_')
                kept.append(c);
        s = FastReplace(kept, u"--", u"-");
        s = FastReplace(s, u"--", u"-");
    }
    // Runs after the filter, so its output is not filtered again; callers cut to length
    // afterwards, so their limits apply to the transliterated text.
    if (toTranslite)
        s = text::rustotranslit(s);
    return s;
}

// Compares the files themselves, not the spelling of their paths. An error, such as a path that
// does not exist, counts as "not the same".
bool sameFile(const QString& a, const QString& b) {
    std::error_code error;
    return std::filesystem::equivalent(std::filesystem::path(a.toStdU16String()),
                                       std::filesystem::path(b.toStdU16String()), error) &&
           !error;
}

} // namespace

// exists() follows links and is false for a link whose target is gone; isSymLink() makes such a
// link count as taken as well.
bool nameTaken(const QString& path) {
    const QFileInfo file(path);
    return file.exists() || file.isSymLink();
}

// With NoFolder the separators vanish ("a/b" gives "ab"); without it they become "/" and survive
// the cleaning.
QString MakeFancyFileName(QStringView str, QStringView ReplaceSpaceCharWith, bool FancyNames,
                          bool ToTranslite, bool NoFolder) {
    QString s = str.toString();
    s.replace(u'\\', u'/');
    if (NoFolder)
        s.remove(u'/');
    return cleanedName(s, ReplaceSpaceCharWith, FancyNames, ToTranslite);
}

// Unlike MakeFancyFileName, NoFolder turns separators into hyphens ("a/b" gives "a-b"). The tails
// are cleared after the cut, so an end exposed by the cut is cleaned too. A limit of 0 or less
// means no limit.
QString MakeFancyFileName_New(QStringView Str, QStringView ReplaceSpaceCharWith, int LengthLimit,
                              bool FancyNames, bool ToTranslite, bool NoFolder) {
    QString s = Str.toString();
    s.replace(u'\\', u'/');
    if (NoFolder)
        s.replace(u'/', u'-');
    s = cleanedName(s, ReplaceSpaceCharWith, FancyNames, ToTranslite);
    if (LengthLimit > 0 && s.size() > LengthLimit)
        s.truncate(LengthLimit);
    return ClearStringTails(s);
}

// Returns the longest beginning that fits maxBytes in UTF-8 without splitting a surrogate pair.
// For units of 1, 2 and 4 bytes and a limit of 6, the sum reaches 3, the last would make 7, and
// the first two are kept.
QString cutToUtf8Bytes(QStringView name, qsizetype maxBytes) {
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < name.size()) {
        const QChar c = name[end];
        const bool pair = c.isHighSurrogate() && end + 1 < name.size() && name[end + 1].isLowSurrogate();
        // A lone surrogate is written as U+FFFD, three bytes.
        const qsizetype width = pair ? 4 : c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : 3;
        if (bytes + width > maxBytes)
            break;
        bytes += width;
        end += pair ? 2 : 1;
    }
    return name.left(end).toString();
}

int GETLocalPathSegmentsCOUNT(QStringView Path) {
    QStringView s = ClearStringTails(Path);
    if (s.size() >= 2 && s[1] == u':')
        s = s.mid(2);
    int count = 0;
    bool nonBlank = false;
    for (const QChar c : s) {
        if (c == u'/' || c == u'\\') {
            count += nonBlank ? 1 : 0;
            nonBlank = false;
        } else if (!text::isBlankChar(c)) {
            nonBlank = true;
        }
    }
    return count + (nonBlank ? 1 : 0);
}

// Text that is not a number, or does not fit 64 bits, counts as 0 and gives "1"; "007" gives "8".
QString INCINTAsStrVALUE(QStringView INTAsStr) {
    bool ok = false;
    const qlonglong value = INTAsStr.toLongLong(&ok);
    return QString::number((ok ? value : 0) + 1);
}

LocalImageFile GETLocalImageFN(QStringView URLStr, QStringView StrForFN, QStringView DefaultExt,
                               QStringView DirPath, bool SaveDummy, int MaximalNameLength, bool MakeRename,
                               bool ToTranslite, QStringView SpaceReplaceChar, int RenameIndexStartValue,
                               bool ConvertToJPGEnabled, NumberedNameMemory* memory,
                               const app::FolderHandle* in) {
    QString url = withoutCrLfPairs(ClearStringTails(URLStr));
    url.replace(u'\\', u'/');
    const QString nameText = withoutCrLfPairs(ClearStringTails(StrForFN));
    const QString defaultExt = lowerCaseUnits(ClearStringTails(DefaultExt));
    QString dir = DirPath.toString();
    dir.replace(u'\\', u'/');
    if (!dir.isEmpty() && !dir.endsWith(u'/'))
        dir.append(u'/');

    QString body = nameText;
    if (body.isEmpty()) {
        body = GETIMGExtFromURL(url, true);
        body = body.mid(body.lastIndexOf(u'/') + 1);
        const qsizetype query = body.lastIndexOf(u'?');
        if (query >= 0)
            body.truncate(query);
    }
    QString ext = GETIMGExtFromURL(url, false);
    if (ext.isEmpty())
        ext = defaultExt;
    // Settled before the search below, so the name tested is the one the converted file will bear.
    if (ConvertToJPGEnabled && IsItImageExtension(ext))
        ext = QStringLiteral("jpg");

    body = MakeFancyFileName(body, SpaceReplaceChar, true, ToTranslite, true);
    if (MaximalNameLength > 0 && body.size() > MaximalNameLength)
        body.truncate(MaximalNameLength);
    bool rename = MakeRename;
    // Unrelated images can all end up as "image", so numbering is forced here even if the caller
    // turned it off; otherwise the second would be reported as existing.
    if (body.isEmpty()) {
        body = QStringLiteral("image");
        rename = true;
    }
    // The extension and number suffix are not counted. A folder of 210 characters leaves 20 for
    // the body; at least one is kept however long the folder is.
    if (dir.size() + body.size() > kMaximalFolderAndName)
        body.truncate(std::max<qsizetype>(1, kMaximalFolderAndName - dir.size()));
    if (!ext.isEmpty() && !ext.startsWith(u'.'))
        ext.prepend(u'.');
    body.replace(u'.', u'-');

    LocalImageFile out;
    // The key leaves out the suffix, so all numbered variants of a name share one counter.
    const QString memoryKey = lowerCaseUnits(dir + body + ext);
    QString suffix;
    int n = RenameIndexStartValue;
    bool memoryUsed = false;
    // With a start value of 2 and "a.jpg" and "a_2.jpg" taken, the passes try the plain name, then
    // "_2", then "_3", which is free; n is then 4.
    for (;;) {
        out.onlyName = body + suffix + ext;
        out.path = dir + out.onlyName;
        // A folder that could not be opened holds nothing to look at, and nothing is made in it.
        if (in && !in->isOpen())
            return out;
        if (in ? !in->taken(out.onlyName) : !nameTaken(out.path))
            break;
        if (!rename) {
            out.existed = true;
            return out;
        }
        // The plain name is taken: go on from the number the last call of this run stopped at.
        if (!memoryUsed && memory) {
            memoryUsed = true;
            n = std::max(n, memory->value(memoryKey, n));
        }
        suffix = QStringLiteral("_") + QString::number(n);
        ++n;
    }
    // n is already one past the suffix used, so the next call tests the plain name and then goes
    // straight to this number.
    if (memory && !suffix.isEmpty())
        memory->insert(memoryKey, n);
    if (SaveDummy) {
        // Made only where nothing bears the name: a name another program took in the meantime is not emptied.
        if (in) {
            out.reserved = in->makeEmptyFile(out.onlyName);
        } else {
            if (!dir.isEmpty())
                QDir().mkpath(dir);
            out.reserved =
                app::FolderHandle(dir.isEmpty() ? QStringLiteral(".") : dir).makeEmptyFile(out.onlyName);
        }
    }
    return out;
}

// Returns the full path and puts the bare name into OnlyFN. The folder is joined as given, so it
// must end with a separator. No file is created.
QString GETNewLocalImageFNForCopyMoveOperations(QStringView FNSource, QStringView NameStr,
                                                int MaximalFNLength, QStringView FNSourceFolderPath,
                                                QString& OnlyFN) {
    QString source = FNSource.toString();
    source.replace(u'\\', u'/');
    QString folder = FNSourceFolderPath.toString();
    folder.replace(u'\\', u'/');
    const qsizetype dot = source.lastIndexOf(u'.');
    // A dot before the last slash belongs to a folder: "a.b/file" has no extension.
    const QString ext = dot > source.lastIndexOf(u'/') ? source.mid(dot) : QString();

    QString body = MakeFancyFileName(NameStr, u"-", true, true, true);
    if (MaximalFNLength > 0 && body.size() > MaximalFNLength)
        body.truncate(MaximalFNLength);
    if (body.isEmpty())
        body = QStringLiteral("image");
    if (folder.size() + body.size() > kMaximalFolderAndName)
        body.truncate(std::max<qsizetype>(1, kMaximalFolderAndName - folder.size()));
    body.replace(u'.', u'-');

    QString suffix;
    for (int n = 2;; ++n) {
        OnlyFN = body + suffix + ext;
        const QString candidate = folder + OnlyFN;
        // A name is free when no file has it, or when the file that has it is the source itself (the same
        // name, or one in another letter case where the file system ignores case). Another file whose name
        // differs only in case is another file where case counts, and keeps its name.
        if (!nameTaken(candidate) || sameFile(candidate, source))
            return candidate;
        suffix = QStringLiteral("_") + QString::number(n);
    }
}

} // namespace gridora::web
