#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include "support/TestDirs.h"

namespace settings_test {

// Private XDG folders for the user and the system, so that which applications the
// desktop has is up to the test: none until it installs some. GIO reads the XDG
// variables once per process, so every DesktopFolders of a process is the same
// folder, emptied when it comes and goes; GIO sees its files change by itself.
class DesktopFolders {
public:
    DesktopFolders() : m_dir(QDir(testing_support::testHome()).filePath(QStringLiteral("desktop")))
    {
        clear();
        for (const auto& [variable, folder] : variables()) {
            m_saved.append({variable, qgetenv(variable), qEnvironmentVariableIsSet(variable)});
            if (folder)
                qputenv(variable, path(QString::fromLatin1(folder)).toUtf8());
            else
                qunsetenv(variable);
        }
    }
    ~DesktopFolders()
    {
        clear();
        for (const Saved& saved : m_saved) {
            if (saved.wasSet)
                qputenv(saved.variable, saved.value);
            else
                qunsetenv(saved.variable);
        }
    }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    // Only files go: GIO keeps watching the folders it knows.
    void clear() const
    {
        for (const char* folder : {"user/data/applications", "system/data/applications", "user/config", "system/config"}) {
            QDir dir(path(QString::fromLatin1(folder)));
            dir.mkpath(QStringLiteral("."));
            for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
                if (entry.isDir())
                    QDir(entry.filePath()).removeRecursively();
                else
                    QFile::remove(entry.filePath());
            }
        }
    }

    void write(const QString& relative, const QString& text) const
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        out.open(QIODevice::WriteOnly | QIODevice::Text);
        out.write(text.toUtf8());
    }

    // A desktop file in "user" (the XDG data home) or "system" (the XDG data dirs),
    // listed in that folder's mimeinfo.cache as update-desktop-database would.
    void installApp(const QString& id, const QString& mimeTypes, const QString& where = QStringLiteral("user"),
                    bool hidden = false, bool cached = true) const
    {
        const QString folder = where + QStringLiteral("/data/applications/");
        write(folder + id, QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=true %u\n").arg(id)
                               + (mimeTypes.isEmpty() ? QString() : QStringLiteral("MimeType=%1\n").arg(mimeTypes))
                               + (hidden ? QStringLiteral("Hidden=true\n") : QString()));
        if (!cached || mimeTypes.isEmpty())
            return;
        QString cache = QStringLiteral("[MIME Cache]\n");
        for (const QString& type : mimeTypes.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            cache += type + QLatin1Char('=') + id + QStringLiteral(";\n");
        write(folder + QStringLiteral("mimeinfo.cache"), cache);
    }
    void installMailProgram() const { installApp(QStringLiteral("mailer.desktop"), QStringLiteral("x-scheme-handler/mailto;")); }

private:
    struct Saved {
        const char* variable;
        QByteArray value;
        bool wasSet;
    };
    static QList<std::pair<const char*, const char*>> variables()
    {
        return {{"XDG_DATA_HOME", "user/data"},
                {"XDG_CONFIG_HOME", "user/config"},
                {"XDG_DATA_DIRS", "system/data"},
                {"XDG_CONFIG_DIRS", "system/config"},
                {"XDG_CURRENT_DESKTOP", nullptr}};
    }

    QDir m_dir;
    QList<Saved> m_saved;
};

}  // namespace settings_test
