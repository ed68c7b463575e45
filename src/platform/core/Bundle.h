#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// The app's read-only resources (interface files, images, property lists) and its
// information values. Resources are compiled in under ":/"; tests may point the
// bundle at a folder of their own.
namespace Bundle {

// Path of "name.type" among the resources, or empty when there is none.
QString pathForResource(const QString& name, const QString& type);
// Path of "name.type" inside a resource sub-folder (for example "ui").
QString pathForResource(const QString& name, const QString& type, const QString& folder);

// Information values: "CFBundleVersion", "CFBundleShortVersionString", "CFBundleName".
QVariant infoValue(const QString& key);

void setResourceRoot(const QString& root);  // ":/" unless changed
QString resourceRoot();

}  // namespace Bundle
}  // namespace platform
