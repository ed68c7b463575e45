#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

class FrameRecord;
class RenderedRecord;

// A "Projects" record: one per capture.
class ProjectRecord : public platform::store::ManagedObject {
public:
    using ManagedObject::ManagedObject;

    static ProjectRecord* insertNew(platform::store::ManagedObjectContext& context);
    // Every project, newest first.
    static QList<ProjectRecord*> fetchNewestFirst(platform::store::ManagedObjectContext& context, QString* error = nullptr);
    // The projects [offset, offset + limit) of that order, and how many there are
    // (-1 when the store cannot say), read without fetching the others.
    static QList<ProjectRecord*> fetchNewestFirst(platform::store::ManagedObjectContext& context, qsizetype offset,
                                                  qsizetype limit, QString* error = nullptr);
    static qsizetype countAll(platform::store::ManagedObjectContext& context, QString* error = nullptr);
    // The number of clips of every project that has any, by row id, in one pass; none
    // while the context holds unsaved changes.
    static std::optional<QHash<qint64, qsizetype>> clipCounts(platform::store::ManagedObjectContext& context);

    QString title() const;
    void setTitle(const QString& title);
    QDateTime timestamp() const;
    void setTimestamp(const QDateTime& timestamp);
    QString resolution() const;
    void setResolution(const QString& resolution);
    QString directory() const;
    void setDirectory(const QString& directory);
    // The folder directly under Projects that "directory" names ("24122013_101530" of
    // "Projects/24122013_101530"); none for a directory that names no such folder
    // (empty, "Projects/" alone, "..", a deeper path).
    std::optional<QString> folderName() const;
    // Absent until the capture has stopped.
    std::optional<QString> thumbpath() const;
    void setThumbpath(const std::optional<QString>& thumbpath);

    // The stored stills in capture order.
    QList<FrameRecord*> frames() const;
    QList<RenderedRecord*> rendered() const;
    // Counted in the store when the records are not read yet.
    qsizetype frameCount() const;
    qsizetype renderedCount() const;
};
