#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

// Names of local image files: cleaning a text into a file or folder name, choosing (and reserving) the
// file of a downloaded image, and the new name of a renamed one. Folder separators may be written as "/"
// or "\"; paths come back with "/" between folders, which every platform of the program accepts.

namespace gridora::app {
class FolderHandle;
} // namespace gridora::app

namespace gridora::web {

// Cleans a text into a file or folder name: "\" read as "/"; NoFolder removes every "/"; FancyNames turns
// spaces into ReplaceSpaceCharWith, keeps only letters, digits and "/", ".", "-", "_", and shortens runs
// of "-"; ToTranslite transliterates Cyrillic letters. Neither trimmed nor limited in length.
QString MakeFancyFileName(QStringView str, QStringView ReplaceSpaceCharWith, bool FancyNames,
                          bool ToTranslite, bool NoFolder);

// The same cleaning for the image picker: NoFolder turns each "/" into "-", a positive LengthLimit cuts the
// result, which is trimmed.
QString MakeFancyFileName_New(QStringView Str, QStringView ReplaceSpaceCharWith, int LengthLimit,
                              bool FancyNames, bool ToTranslite, bool NoFolder);

// The most bytes a file or folder name may take on the file systems the program writes to (UTF-8 names).
inline constexpr qsizetype kMaxNameBytes = 255;
// The name cut to at most `maxBytes` bytes of UTF-8, never inside a character.
QString cutToUtf8Bytes(QStringView name, qsizetype maxBytes = kMaxNameBytes);

// A file name is taken when anything bears it, a link too, even one whose target is gone (writing a new
// file under its name would write where the link points).
bool nameTaken(const QString& path);

// The folders of a path that hold a non-blank character, without a drive prefix ("C:").
int GETLocalPathSegmentsCOUNT(QStringView Path);

// The decimal text of the integer plus one; a text that is no integer counts as 0.
QString INCINTAsStrVALUE(QStringView INTAsStr);

// Remembers, per folder, name and extension, the next number to try for a numbered name, so that the
// ten-thousandth image of one name does not test ten thousand names first. Used by one run at a time.
using NumberedNameMemory = QHash<QString, int>;

// What GETLocalImageFN chose.
struct LocalImageFile {
    QString path;          // DirPath + the file name
    QString onlyName;      // the file name alone
    bool existed = false;  // the file was there before the call (it will be overwritten)
    bool reserved = false; // an empty placeholder was written under the name by this call
};

// Chooses the local file of a downloaded image in DirPath: the name from StrForFN or else from the
// address, cleaned, cut to MaximalNameLength, with the image extension of the address (DefaultExt when it
// has none; "jpg" for an image with ConvertToJPGEnabled). A taken name gets "_" and a number from
// RenameIndexStartValue on when MakeRename (or when the name was empty and became "image"); without it
// the existing file is returned. With SaveDummy a new name is reserved by an empty placeholder file. Given
// `in`, the folder DirPath opened, names are looked up and the placeholder made in it (never through a link).
LocalImageFile GETLocalImageFN(QStringView URLStr, QStringView StrForFN, QStringView DefaultExt,
                               QStringView DirPath, bool SaveDummy, int MaximalNameLength, bool MakeRename,
                               bool ToTranslite, QStringView SpaceReplaceChar, int RenameIndexStartValue,
                               bool ConvertToJPGEnabled, NumberedNameMemory* memory = nullptr,
                               const app::FolderHandle* in = nullptr);

// The new name of the existing file FNSource after NameStr, in FNSourceFolderPath, keeping its extension:
// the file's own path when it already bears the name, else the first free name (numbered from "_2").
QString GETNewLocalImageFNForCopyMoveOperations(QStringView FNSource, QStringView NameStr,
                                                int MaximalFNLength, QStringView FNSourceFolderPath,
                                                QString& OnlyFN);

} // namespace gridora::web
