#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testing_support {

// Starts `program` with `arguments` in a mount namespace of its own (an unprivileged
// user's, or root's) where `folder` lies on a tmpfs of `size` (such as "300k"), to stage
// a full disk. False when the system allows no such namespace; the caller skips then.
bool startOnSmallDisk(QProcess& process, const QString& folder, const QString& size, const QString& program,
                      const QStringList& arguments);

// Starts `program` with `arguments` in a mount namespace of its own once the shell
// commands `mounts` have run there; the commands find `mountArguments` in "$1", "$2"
// and so on. False when the system allows no such namespace.
bool startInMountNamespace(QProcess& process, const QString& mounts, const QStringList& mountArguments,
                           const QString& program, const QStringList& arguments);

}  // namespace testing_support
