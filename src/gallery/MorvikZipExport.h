#pragma once

#include <QString>
#include <QUrl>

// The work of a project's ZIP export, without a screen: every plain file directly in
// the project folder goes into the archive under its bare name, in the folder's
// order (by name); sub-folders (the rendered clips) are left out. The archive is
// written under a hidden temporary name in the target's folder (".<name>.zip.XXXXXX",
// with the mode a new file gets under the user's umask) and renamed into place only
// when complete, so an earlier archive is replaced by a whole new one or not at all;
// a failed export leaves no partial file. Runs on any thread; logs "Initing deflate
// <folder>", "Pushing <file>" for each file and "Finished deflating".
namespace MorvikZipExport {

// Documents/<folder name>.zip for a project folder.
QString archivePathFor(const QUrl& projectFolder, const QUrl& documentsFolder);

// False, with `error` set, when the folder is missing, holds a file whose name an
// archive cannot hold (no UTF-8 text), a file cannot be read or the archive cannot
// be written in full. What earlier exports that were killed left in the target's
// folder is removed first.
bool writeArchive(const QUrl& projectFolder, const QString& archivePath, QString* error);

// Whether a file name is that of an export's temporary archive, and removing those
// plain files from a folder (at launch and before each export; the app runs once per
// user's data, and one export at a time). Returns how many went.
bool isLeftover(const QString& fileName);
int removeLeftovers(const QString& folder);

}  // namespace MorvikZipExport
