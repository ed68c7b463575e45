#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testing_support {

// The private home every test process runs in: XDG data, config and documents
// folders under one temporary directory, so no test touches the user's files.
QString testHome();

// A fresh empty folder under the test home, removed when the object goes.
class ScratchDir {
public:
    ScratchDir();
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

}  // namespace testing_support
