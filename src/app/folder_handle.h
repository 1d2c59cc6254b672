#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <limits>
#include <memory>

class QFile;

namespace gridora::app {
class SafeSaveFile;
class WriteBackPacer;
} // namespace gridora::app

// Confinement of file operations to a folder the user chose: judged on real paths (links followed as the
// file system follows them), never on the text of a path, and, for writing, done through the folder opened
// once, so that what happens to the names meanwhile cannot lead a write elsewhere.

namespace gridora::app {

// The real path of `path` as the file system resolves it: every link followed and every ".." taken after
// the link before it, as the system itself does when it opens the path. A dangling link gives the real
// place of its target. A file that does not exist is placed in the real path of its folder; empty when
// that folder does not exist either.
QString realPathOf(const QString& path);

class ConfinedFolder {
public:
    // `folder` is judged by its real path; a folder that does not exist holds nothing.
    explicit ConfinedFolder(const QString& folder);

    // A real path (see realPathOf) that lies inside the folder.
    bool contains(const QString& realPath) const;
    // The folder's real path, ending in "/"; empty when it does not exist.
    const QString& realPath() const { return real_; }

private:
    QString real_; // ends in "/"; empty when the folder does not exist
};

// Which file an entry is and how it was at its last change, links not followed: a file still bearing the
// same stamp is still exactly the one that was looked at.
struct EntryStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0; // the last change, in nanoseconds since the epoch
    bool operator==(const EntryStamp&) const = default;
};

// A folder opened once, and every file in it and in its sub-folders made, replaced, read and removed
// relative to the open folder, one step at a time, never following a link. Where another user may write
// the folder (a shared images folder), a link put at a name, or in place of a sub-folder, while the program
// works is refused rather than written through: whatever happens to the names meanwhile, nothing is written
// outside the folder. Safe to use from several threads at once.
class FolderHandle {
public:
    FolderHandle() = default; // opens nothing
    // Opens `folder` ("/" or "\" between folders): the folder the user chose may itself be reached through
    // links, and it is its real place that is opened, once.
    explicit FolderHandle(const QString& folder);
    ~FolderHandle();
    FolderHandle(FolderHandle&& other) noexcept;
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    bool isOpen() const;
    // The folder as it was named, "/" between folders and at the end (for texts, and for telling the part of
    // a path below it).
    const QString& path() const { return path_; }

    // The folder `relative` below this one ("a/b/", "/" between folders; empty: this folder again), entered
    // a step at a time; with `make` missing folders are made. A step that is a link, "." or "..", or
    // anything but a folder gives a folder that is not open.
    FolderHandle folder(QStringView relative, bool make) const;

    // What bears a name in the folder, links not followed.
    enum class Entry { None, File, Folder, Other }; // Other: a link, or anything else
    Entry entry(const QString& name, qint64* size = nullptr) const;
    // A name is taken when anything bears it, a link too, even one whose target is gone.
    bool taken(const QString& name) const { return entry(name) != Entry::None; }
    // Makes an empty file under a name that nothing bears.
    bool makeEmptyFile(const QString& name) const;
    // Removes the file `name` when it is a file (an empty one only, with `onlyEmpty`); links and folders
    // stay.
    bool removeFile(const QString& name, bool onlyEmpty = false) const;
    // The bytes of the file `name` (not a link), at most `maxBytes`; false when it cannot be read or is
    // bigger.
    bool readFile(const QString& name, QByteArray& bytes, qint64 maxBytes) const;
    // Opens the file `name` (a regular file, not a link) for reading into `file`; false when it is not so.
    bool openFile(const QString& name, QFile& file) const;
    // Gives the file `from` (a regular file, not a link) the name `to`, which nothing may bear but that file
    // itself (in another letter case where the file system ignores it); both names are in this folder.
    bool renameFile(const QString& from, const QString& to) const;

    // `name` is one plain name: not empty, no folder separator, neither "." nor "..".
    static bool plainName(QStringView name);

    // ---- The program's own folders, and the clean-ups of what it left in them ----

    // Nobody but the user (and the superuser) can rename or remove what the folder holds: it is the user's
    // or the superuser's, and where the group or others may write it, only the owners of its entries may
    // remove or rename them (its sticky bit). Where this holds, no other user can put a link in place of
    // an entry of the user's between a look at it and its removal.
    bool othersCannotChange() const;
    // The folder is the user's own and nobody else may enter, read or write it.
    bool forUserAlone() const;
    // Every name the folder holds ("." and ".." left out); false when it cannot be listed.
    bool names(QStringList& out) const;
    // The regular file `name` of the user's own (not a link): how it is now.
    bool ownFileStamp(const QString& name, EntryStamp& stamp) const;
    // Removes the regular file `name` of the user's own when it is still exactly as `stamp` says.
    bool removeFileIfUnchanged(const QString& name, const EntryStamp& stamp) const;
    // Removes the folder `name` with all it holds, when it is a real folder of the user's own that nobody
    // else may enter, holding only regular files and such folders of the user's own, none of them changed
    // since `changedBeforeNs` (nanoseconds since the epoch). Entered a step at a time through the opened
    // folders, links never followed; anything else inside (a link, a pipe, another user's file, a recent
    // change) keeps the whole folder.
    bool removeOwnFolder(const QString& name,
                         qint64 changedBeforeNs = std::numeric_limits<qint64>::max()) const;
    // Removes `name` when it is a socket of the user's own (a local server's, left by a process that ended).
    bool removeOwnSocket(const QString& name) const;
    // Replaces the regular file `name` (made empty, for the user alone, when missing) with what `change`
    // makes of its bytes (at most `maxBytes` read), holding a lock on it meanwhile, so that processes that
    // update it take turns and none loses what another added. False when it could not be read or replaced.
    bool updateFile(const QString& name, qint64 maxBytes,
                    const std::function<QByteArray(const QByteArray&)>& change) const;

private:
    friend class FolderFile;
    QString path_;
#if defined(Q_OS_UNIX)
    int fd_ = -1;
#else
    bool open_ = false; // a plain fallback: every step by path, links looked for before each
#endif
};

// Anything bears the last name of `path`: a file, a folder, a link (one whose target is gone too).
bool pathTaken(const QString& path);

// The folder of the file `filePath` opened (see FolderHandle), and the file's own name put in `name`: how a
// writer given a path makes its file through the folder. A path without a name gives a folder not open.
FolderHandle openFolderOf(const QString& filePath, QString& name);

// A file written into an open folder: its bytes go to a temporary file made for it alone in the folder, each
// write checked; commit() syncs it, checks its size and gives it the name. Only the name itself is replaced,
// never a link's target. Thrown away unless committed.
class FolderFile {
public:
    FolderFile(const FolderHandle& folder, const QString& name);
    // The file keeps the folder it is written into: a folder that ends with the statement that named it
    // (`FolderFile file(save.folder("sub/", true), name)`) would be gone before the file is written.
    FolderFile(const FolderHandle&& folder, const QString& name) = delete;
    ~FolderFile();
    FolderFile(const FolderFile&) = delete;
    FolderFile& operator=(const FolderFile&) = delete;

    bool begin();
    bool writeAll(QByteArrayView bytes);
    // Replace: the file takes the place of a file of that name, or of none; a link or a folder bearing the
    // name fails it. NewName: the name must still be free; one taken meanwhile fails it.
    enum class Put { Replace, NewName };
    bool commit(Put put);
    // A new name, the first free one of a row: `nameAt(n)` for n from `first` to `last`. Each name is taken
    // only where nothing bears it, in one step, so a name anything bears (a file, a folder, a link, a
    // dangling one too) or that something takes meanwhile is passed over, and nothing is ever written
    // through a link. name() and path() then tell the name given; false when none was free or the file
    // could not be put in place.
    using NameAt = std::function<QString(qint64 n)>;
    bool commitFree(const NameAt& nameAt, qint64 first, qint64 last);
    void cancel();
    // The file's name in the folder (the one given by commitFree once it succeeded) and its path.
    const QString& name() const { return name_; }
    const QString& path() const { return shownPath_; }
    qint64 bytesWritten() const { return written_; }
    // Why it failed, in Russian and naming the file.
    const QString& errorText() const { return errorText_; }
    // Why it failed, in Russian, without the file's name (for a text that names the file itself).
    const QString& reason() const { return reason_; }

private:
    bool canBegin();
    void fail(int systemError);
    void failTaken();
    void failWith(const QString& reason);
    bool placedFree(bool placed); // the end of commitFree

    bool finishWriting();
    void setName(const QString& name);

    const FolderHandle& folder_;
    QString name_;
    QString shownPath_;
    QString errorText_;
    QString reason_;
    qint64 written_ = 0;
    bool failed_ = false;
#if defined(Q_OS_UNIX)
    QByteArray temporary_;
    int fd_ = -1;
    std::unique_ptr<WriteBackPacer> pacer_;
#else
    std::unique_ptr<SafeSaveFile> file_;
    QString temporary_; // the name commitFree's file is first saved under
#endif
};

// Opens the regular file `path` for reading (links followed) without ever waiting: what stands at the path
// now, a pipe or a device put there meanwhile too, is opened without waiting for a writer and refused unless
// it is a regular file. For reading by path the files of a folder the user chose, which another user may
// write, on a thread that must not hang.
bool openRegularFile(const QString& path, QFile& file);
// The bytes of the regular file `path` (see openRegularFile), at most `maxBytes`; false when it cannot be
// read or is bigger.
bool readRegularFile(const QString& path, QByteArray& bytes, qint64 maxBytes);

// The text of a file not written because a link, or something else, took its place or its folder's.
QString linkRaceMessage(const QString& path);

} // namespace gridora::app
