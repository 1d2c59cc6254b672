#pragma once

#include <QString>

// Confinement of file operations to a folder the user chose, judged on real paths (links followed as the
// file system follows them), never on the text of a path: a link inside the folder, or a ".." after one,
// leads wherever the file system takes it.

namespace gridora::web {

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
    // A file may be written (created or replaced) at `path`: no link stands there, not even a dangling one,
    // and the real path of the deepest folder of `path` that exists lies inside the folder, the folders
    // still to be made holding no ".." step.
    bool mayWrite(const QString& path) const;

    // Files may be made in `folder`: it is the folder itself, or a folder inside it that mayWrite() allows.
    bool mayMakeFilesIn(const QString& folder) const;

private:
    QString real_; // ends in "/"; empty when the folder does not exist
};

} // namespace gridora::web
